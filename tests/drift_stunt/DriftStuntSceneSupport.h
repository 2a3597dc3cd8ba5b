// Scene 3 driven headless, with trigger events injected the way the physics
// world delivers them.
#pragma once

#include <string>

#include "../scenes/DrivingSceneTest.h"
#include "drift_stunt/DriftCountdown.h"
#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/StuntJudge.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "scenes/DriftStuntScene.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

class DriftStuntSceneTest : public DrivingSceneTest {
protected:
    enum Mode { Drift = 1, Stunt = 2 };

    /// Loads scene 3 in `mode` ("Modes") on `level` with `car` and runs its first frame.
    void load(std::int64_t mode, std::int64_t level, std::int64_t car = 0, int memoryMB = 8192) {
        store().setInt(keys::Modes, mode);
        store().setInt(mode == Drift ? keys::DriftLevels : keys::StuntLevels, level);
        store().setInt(keys::Cars, car);
        loadScene(DriftStuntSceneNumber, memoryMB);
    }
    /// Loads, lets the opening run out and fastens the belt: the player drives.
    void loadDriving(std::int64_t mode, std::int64_t level, std::int64_t car = 0) {
        load(mode, level, car);
        playOpening();
    }
    /// Lets the opening run out and fastens the belt.
    void playOpening() {
        // The opening in coarse frames: the same physics steps and timings, fewer frames.
        for (int i = 0; i < 140; ++i) engine().frame(0.1f);
        advance(0.05f);
        gp().engineStartPressed();
        gp().seatBeltPressed();
        engine().frame(Frame);
    }

    DriftStuntController& gp() { return *DriftStuntController::instance; }
    DriftJudge& drift() { return *carObject().getComponent<DriftJudge>(); }
    StuntJudge& stunt() { return *carObject().getComponent<StuntJudge>(); }
    DriftCountdown& timer() { return *DriftCountdown::instance; }
    CarController& car() override { return *gp().chosenController(); }
    Rigidbody& body() { return *gp().chosenBody(); }
    GameObject& carObject() override { return *engine().scene()->player(); }

    /// The active level's first object with the tag, else a bare stand-in carrying it.
    GameObject& tagged(const std::string& tag) { return firstTagged(tag, true); }
    void enter(GameObject& other) { trigger(TriggerPhase::Enter, other); }
    void enter(const std::string& tag) { enter(tagged(tag)); }

    static float distance(const GameObject& a, const GameObject& b) {
        return glm::length(a.transform().position() - b.transform().position());
    }
};

}  // namespace blinker
