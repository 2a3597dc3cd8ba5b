// The autopilot's place in one scene: on a root object "Autopilot" that the
// Autopilot service adds to each scene it plays in. In the menu it presses the
// buttons that lead to the level; in a driving scene it presses engine start
// and seat belt once they show, lets its mode's pilot drive, and reads the
// outcome off the scene when the win or fail panel shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "autopilot/Autopilot.h"
#include "autopilot/Cockpit.h"
#include "autopilot/Pilot.h"
#include "platform/core/Component.h"

namespace blinker {

class CarController;
class GameObject;

class AutopilotSeat : public Behaviour<AutopilotSeat> {
public:
    static constexpr const char* typeName = "AutopilotSeat";
    /// (s) a player's pause before pressing a button that has just shown.
    static constexpr double PressPause = 0.5;

    void Start() override;
    void Update() override;

    /// The car's input for this step (the SeatedDriver's fill).
    DriverInput fill(CarController& car);

private:
    void pressTowardLevel();
    bool startDriving();
    void watchDriving();
    void end(AutopilotOutcome outcome);
    /// Presses the button when it has shown for PressPause; true when pressed.
    bool pressWhenShown(std::string_view name, const GameObject* parent = nullptr);

    Autopilot* pilotService() const;

    std::optional<Cockpit> cockpit_;
    std::unique_ptr<Pilot> pilot_;
    AutopilotLevel level_;
    bool driving_ = false;
    double startedAt_ = 0.0;  // (s) game time the seat began in its scene
    double shownSince_ = -1;  // (s) when the button it waits to press showed; -1 none
    std::string waitingFor_;  // that button's name
    std::int64_t coinsBefore_ = 0;
    std::optional<float> timeLeft_;
};

}  // namespace blinker
