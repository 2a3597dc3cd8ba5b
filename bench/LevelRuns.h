// A level of scene 2 or scene 3 brought to driving, for the benches that time
// its frames (the level benches and render_bench). Each run owns its engine,
// with an in-memory store and no sound.
#pragma once

#include "app/GameContent.h"
#include "drift_stunt/DriftStuntController.h"
#include "parking/ParkingController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

/// What every run has: the engine, and start() to bring the level to driving.
struct LevelRun {
    static constexpr float Frame = 1.0f / 60.0f;
    Engine engine;
    LevelRun() {
        Log::get().setEcho(false);
        installGameContent(engine);
        engine.setStore(SettingsStore::inMemory());
        engine.service<AudioSystem>().setHeadless(true);
        registerGameScenes(engine.scenes());
    }
    virtual ~LevelRun() { Log::get().setEcho(true); }
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;
    virtual void start() = 0;
};

/// Scene 2 on one level, driving: engine on, controls up, the car rolling.
struct ParkingRun : LevelRun {
    explicit ParkingRun(int level) { engine.store().setInt(keys::ParkingRuleLevels, level); }
    void start() override {
        engine.scenes().loadNow(ParkingSceneNumber);
        engine.frame(Frame);
        ParkingController& gm = *ParkingController::instance;
        gm.engineStartPressed();
        gm.chosenController()->startEngine();
        gm.seatBeltPressed();
        gm.chosenController()->holdInput(InputChannel::Throttle, 0.3f);
    }
};

/// Scene 3 on one level (mode 1 drift, 2 stunt), driving once started.
struct DriftStuntRun : LevelRun {
    DriftStuntRun(int mode, int level) {
        engine.store().setInt(keys::Modes, mode);
        engine.store().setInt(mode == 1 ? keys::DriftLevels : keys::StuntLevels, level);
    }
    /// Past the opening, engine on, controls up, the car rolling: in circles by the start
    /// in drift (the whole course in view), straight down the track in stunt.
    void start() override {
        engine.scenes().loadNow(DriftStuntSceneNumber);
        for (int i = 0; i < 15 * 60; ++i) engine.frame(Frame);
        DriftStuntController& gp = *DriftStuntController::instance;
        gp.engineStartPressed();
        gp.seatBeltPressed();
        gp.chosenController()->holdInput(InputChannel::Throttle, 0.4f);
        gp.chosenController()->holdInput(InputChannel::Steer, gp.driftMode() ? 0.3f : 0.0f);
    }
};

}  // namespace blinker
