// The countdown of the timed drift levels, on `GamePlay2::TimerCanvas`: counts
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

class Timer : public Behaviour<Timer> {
public:
    static constexpr const char* typeName = "Timer";
    static void reflect(Reflect<Timer, ClassInfo>& r);

    float timeValue = 90.0f;  ///< seconds left
    Ref<Text> timerText;
    Ref<GameObject> timerbg;
    static Ref<Timer> instance;
    Ref<GameObject> WarningRedBg;
    Ref<GameObject> TimesUPPanel;
    bool Check = false;
    bool Checking = false;
    Ref<AudioSource> SoundBeep;
    Ref<GameObject> Soundbeep;

    void Start() override;
    void Update() override;

    void DisplayTime(float timeToDisplay);
    // Reached as delayed calls.
    void CanvasOff();
    void FailPanel();

private:
    void warn(std::int64_t level);
};

}  // namespace blinker
