// Scene 3 driven headless frame by frame with a fixed 0.02 s frame, on a
// private store, with trigger events injected the way the physics world
// delivers them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "drift_stunt/GamePlay2.h"
#include "drift_stunt/PlayerDrift.h"
#include "drift_stunt/PlayerStunt.h"
#include "drift_stunt/Timer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenes/DriftStuntScene.h"
#include "scenes/Scenes.h"
#include "state/StoreKeys.h"

namespace blinker {

class DriftStuntSceneTest : public ::testing::Test {
protected:
    static constexpr float Frame = 0.02f;
    enum Mode { Drift = 1, Stunt = 2 };

    void SetUp() override {
        Log::get().setEcho(false);
        Log::get().take();
        AdService::instance().takeCalls();
        engine_ = std::make_unique<Engine>();
        engine_->setStore(SettingsStore::inMemory());
        engine_->service<AudioSystem>().setHeadless(true);
        registerGameScenes(engine_->scenes());
    }
    void TearDown() override {
        engine_.reset();
        Log::get().setEcho(true);
    }

    SettingsStore& store() { return engine_->store(); }
    Engine& engine() { return *engine_; }

    /// Loads scene 3 in `mode` ("Modes") on `level` with `car` and runs its first frame.
    void load(std::int64_t mode, std::int64_t level, std::int64_t car = 0, int memoryMB = 8192) {
        store().setInt(keys::Modes, mode);
        store().setInt(mode == Drift ? keys::DriftLevels : keys::StuntLevels, level);
        store().setInt(keys::Cars, car);
        engine_->device().systemMemoryMB = memoryMB;
        ASSERT_TRUE(engine_->scenes().loadNow(DriftStuntSceneNumber));
        engine_->frame(Frame);
    }
    /// Loads, lets the opening run out and fastens the belt: the player drives.
    void loadDriving(std::int64_t mode, std::int64_t level, std::int64_t car = 0) {
        load(mode, level, car);
        playOpening();
    }
    /// Lets the opening run out and fastens the belt.
    void playOpening() {
        // The opening in coarse frames: the same physics steps and timings, fewer frames.
        for (int i = 0; i < 140; ++i) engine_->frame(0.1f);
        advance(0.05f);
        gp().Enginestart();
        gp().Seatbelt();
        engine_->frame(Frame);
    }
    void advance(float seconds) {
        const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-4f));
        for (int i = 0; i < frames; ++i) engine_->frame(Frame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(Frame);
    }
    int sceneNumber() const { return engine_->scene() ? engine_->scene()->number() : -1; }

    GamePlay2& gp() { return *GamePlay2::instance; }
    PlayerDrift& drift() { return *carObject().getComponent<PlayerDrift>(); }
    PlayerStunt& stunt() { return *carObject().getComponent<PlayerStunt>(); }
    Timer& timer() { return *Timer::instance; }
    CarController& car() { return *gp().selectedController(); }
    Rigidbody& body() { return *gp().selectedBody(); }
    GameObject& carObject() { return *engine_->scene()->player(); }

    /// The active level's first object with the tag, else a bare stand-in carrying it.
    GameObject& tagged(const std::string& tag) {
        Scene& scene = *engine_->scene();
        for (GameObject* o : scene.findAllWithTag(tag))
            if (o != &carObject() && o->activeInHierarchy()) return *o;
        GameObject& standIn = scene.create("test " + tag);
        standIn.setTag(tag);
        return standIn;
    }
    void enter(GameObject& other) {
        PhysicsWorld::of(*engine_->scene()).sendTrigger(TriggerPhase::Enter, carObject(), other);
    }
    void enter(const std::string& tag) { enter(tagged(tag)); }

    std::vector<std::string> log() { return Log::get().take(); }
    static int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    /// Which of a list's objects are active, as "0110".
    static std::string shown(const RefList<GameObject>& list) {
        std::string s;
        for (const Ref<GameObject>& o : list.items()) s += o && o->activeSelf() ? '1' : '0';
        return s;
    }
    static float distance(const GameObject& a, const GameObject& b) {
        return glm::length(a.transform().position() - b.transform().position());
    }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace blinker
