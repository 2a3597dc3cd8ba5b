// Scene 2 driven headless frame by frame with a fixed 0.02 s frame, on a
// private store, with trigger and collision events injected the way the
// physics world delivers them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levels/ParkingLevelSet.h"
#include "parking/GameManager.h"
#include "parking/PlayerHit.h"
#include "parking/RuleFollow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Vibration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/ads/AdService.h"
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "state/StoreKeys.h"

namespace blinker {

class ParkingSceneTest : public ::testing::Test {
protected:
    static constexpr float Frame = 0.02f;

    void SetUp() override {
        Log::get().setEcho(false);
        Log::get().take();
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

    /// Loads scene 2 on `level` with `car` and runs its first frame.
    void load(std::int64_t level, std::int64_t car = 0, int memoryMB = 8192) {
        store().setInt(keys::ParkingRuleLevels, level);
        store().setInt(keys::Cars, car);
        engine_->device().systemMemoryMB = memoryMB;
        ASSERT_TRUE(engine_->scenes().loadNow(ParkingSceneNumber));
        engine_->frame(Frame);
    }
    void advance(float seconds) {
        const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-4f));
        for (int i = 0; i < frames; ++i) engine_->frame(Frame);
    }
    int sceneNumber() const { return engine_->scene() ? engine_->scene()->number() : -1; }

    GameManager& gm() { return *GameManager::instance; }
    PlayerHit& hit() { return *PlayerHit::instance; }
    RuleFollow& rules() { return *RuleFollow::instance; }
    CarController& car() { return *gm().chosenController(); }
    /// The chosen car; out of range, the stand-in every empty reference reaches.
    GameObject& carObject() { return gm().chosenCar(); }

    /// The scene's first object with the tag, else a bare stand-in carrying it.
    GameObject& tagged(const std::string& tag) {
        Scene& scene = *engine_->scene();
        for (GameObject* o : scene.findAllWithTag(tag))
            if (o != &carObject()) return *o;
        GameObject& standIn = scene.create("test " + tag);
        standIn.setTag(tag);
        return standIn;
    }
    void enter(const std::string& tag, float kmh = 0) {
        withSpeed(kmh, [&] { physics().sendTrigger(TriggerPhase::Enter, carObject(), tagged(tag)); });
    }
    void exit(const std::string& tag, float kmh = 0) {
        withSpeed(kmh, [&] { physics().sendTrigger(TriggerPhase::Exit, carObject(), tagged(tag)); });
    }
    void stay(const std::string& tag, float seconds) {
        GameObject& other = tagged(tag);
        const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-4f));
        for (int i = 0; i < frames; ++i) {
            physics().sendTrigger(TriggerPhase::Stay, carObject(), other);
            engine_->frame(Frame);
        }
    }
    void collide(const std::string& tag, float kmh) {
        withSpeed(kmh, [&] {
            physics().sendCollision(carObject(), tagged(tag), -carObject().transform().forward() * (kmh / 3.6f));
        });
    }

    std::int64_t vibrations() { return engine_->service<Vibration>().requests(); }
    std::vector<std::string> log() { return Log::get().take(); }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    /// Which of a list's objects are active, as "0110".
    static std::string shown(const RefList<GameObject>& list) {
        std::string s;
        for (const Ref<GameObject>& o : list.items()) s += o && o->activeSelf() ? '1' : '0';
        return s;
    }

private:
    PhysicsWorld& physics() { return PhysicsWorld::of(*engine_->scene()); }
    template <class F>
    void withSpeed(float kmh, F&& deliver) {
        car().holdSpeedReading(kmh);
        deliver();
        car().holdSpeedReading(std::nullopt);
    }

    std::unique_ptr<Engine> engine_;
};

}  // namespace blinker
