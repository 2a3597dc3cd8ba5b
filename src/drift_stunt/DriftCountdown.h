// The countdown of the timed drift levels, on `DriftStuntController::TimerCanvas`: counts
// while its object is active, warns when little time is left, and at zero
// stops the car, shows the times-up panel and then the fail panel.
#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

/// "MM    :    SS" for a number of seconds; below 0 shows zero.
std::string timerDisplay(float seconds);

class DriftCountdown : public Behaviour<DriftCountdown> {
public:
    static constexpr const char* typeName = "Timer";
    static void reflect(Reflect<DriftCountdown, ClassInfo>& r);

    float timeValue = 90.0f;  ///< seconds left
    Ref<Text> timerText;
    Ref<GameObject> timerBackground;
    static Ref<DriftCountdown> instance;
    Ref<GameObject> warningBackground;
    Ref<GameObject> timesUpPanel;
    bool running = false;
    bool beepArmed = false;
    Ref<AudioSource> beepSound;
    Ref<GameObject> lastBeepSound;

    void Start() override;
    void Update() override;

    void displayTime(float timeToDisplay);
    // Reached as delayed calls.
    void hideCountdown();
    void showFailPanel();

private:
    void warn(std::int64_t level);
};

}  // namespace blinker
