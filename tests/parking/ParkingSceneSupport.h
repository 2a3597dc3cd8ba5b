// Scene 2 driven headless, with trigger and collision events injected the way
// the physics world delivers them, at a given speed of the car.
#pragma once

#include <string>

#include "../scenes/DrivingSceneTest.h"
#include "levels/ParkingLevelSet.h"
#include "parking/ParkingController.h"
#include "parking/ParkingJudge.h"
#include "parking/TrafficRuleJudge.h"
#include "platform/input/Vibration.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "scenes/ParkingScene.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

class ParkingSceneTest : public DrivingSceneTest {
protected:
    /// Loads scene 2 on `level` with `car` and runs its first frame.
    void load(std::int64_t level, std::int64_t car = 0, int memoryMB = 8192) {
        store().setInt(keys::ParkingRuleLevels, level);
        store().setInt(keys::Cars, car);
        loadScene(ParkingSceneNumber, memoryMB);
    }

    ParkingController& gm() { return *ParkingController::instance; }
    ParkingJudge& hit() { return *ParkingJudge::instance; }
    TrafficRuleJudge& rules() { return *TrafficRuleJudge::instance; }
    CarController& car() override { return *gm().chosenController(); }
    /// The chosen car; out of range, the stand-in every empty reference reaches.
    GameObject& carObject() override { return gm().chosenCar(); }

    /// The scene's first object with the tag (in any level), else a bare stand-in carrying it.
    GameObject& tagged(const std::string& tag) { return firstTagged(tag, false); }
    void enter(const std::string& tag, float kmh = 0) {
        atSpeed(kmh, [&] { trigger(TriggerPhase::Enter, tagged(tag)); });
    }
    void exit(const std::string& tag, float kmh = 0) {
        atSpeed(kmh, [&] { trigger(TriggerPhase::Exit, tagged(tag)); });
    }
    void stay(const std::string& tag, float seconds) {
        GameObject& other = tagged(tag);
        const int n = static_cast<int>(std::ceil(seconds / Frame - 1e-4f));
        for (int i = 0; i < n; ++i) {
            trigger(TriggerPhase::Stay, other);
            engine().frame(Frame);
        }
    }
    void collide(const std::string& tag, float kmh) {
        atSpeed(kmh, [&] {
            physics().sendCollision(carObject(), tagged(tag), -carObject().transform().forward() * (kmh / 3.6f));
        });
    }

    std::int64_t vibrations() { return engine().service<Vibration>().requests(); }
};

}  // namespace blinker
