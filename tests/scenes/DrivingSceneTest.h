// A driving scene run headless frame by frame with a fixed 0.02 s frame, on a
// private store with silent audio and no advert calls left over, and the
// player car's meetings with trigger volumes injected the way the physics
// world delivers them; what the scene-2 and scene-3 fixtures share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenes/Scenes.h"

namespace blinker {

class DrivingSceneTest : public ::testing::Test {
protected:
    static constexpr float Frame = 0.02f;

    void SetUp() override {
        Log::get().setEcho(false);
        Log::get().take();
        engine_ = std::make_unique<Engine>();
        AdService::instance().takeCalls();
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

    /// Loads scene `number` and runs its first frame.
    void loadScene(int number, int memoryMB) {
        engine_->device().systemMemoryMB = memoryMB;
        ASSERT_TRUE(engine_->scenes().loadNow(number));
        engine_->frame(Frame);
    }
    void advance(float seconds) { frames(static_cast<int>(std::ceil(seconds / Frame - 1e-4f))); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(Frame);
    }
    /// One frame of new input, as on a screen: `feed` sets this frame's keys, pad or touches.
    void inputFrame(const std::function<void(Input&)>& feed = {}) {
        Input& input = engine_->service<Input>();
        input.beginFrame();
        if (feed) feed(input);
        engine_->frame(Frame);
    }
    /// A key tapped: down for one frame, up the next.
    void tapKey(Key key) {
        inputFrame([key](Input& in) { in.keyDown(key); });
        inputFrame([key](Input& in) { in.keyUp(key); });
    }
    int sceneNumber() const { return engine_->scene() ? engine_->scene()->number() : -1; }
    PhysicsWorld& physics() { return PhysicsWorld::of(*engine_->scene()); }

    /// The player car of the loaded scene and its controller, as the level controller picks them.
    virtual GameObject& carObject() = 0;
    virtual CarController& car() = 0;

    /// The scene's first object with the tag other than the car (with `activeOnly`,
    /// one in an active level), else a bare stand-in carrying it.
    GameObject& firstTagged(const std::string& tag, bool activeOnly) {
        Scene& scene = *engine_->scene();
        for (GameObject* o : scene.findAllWithTag(tag))
            if (o != &carObject() && (!activeOnly || o->activeInHierarchy())) return *o;
        GameObject& standIn = scene.create("test " + tag);
        standIn.setTag(tag);
        return standIn;
    }
    /// The car meets `other`'s trigger volume.
    void trigger(TriggerPhase phase, GameObject& other) { physics().sendTrigger(phase, carObject(), other); }
    /// Runs `deliver` with the car's speed reading held at `kmh`.
    template <class F>
    void atSpeed(float kmh, F&& deliver) {
        car().holdSpeedReading(kmh);
        deliver();
        car().holdSpeedReading(std::nullopt);
    }

    std::vector<std::string> log() { return Log::get().take(); }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    /// Which of a list's objects are active, as "0110".
    static std::string shown(const RefList<GameObject>& list) {
        std::string s;
        for (const Ref<GameObject>& o : list.items()) s += o && o->activeSelf() ? '1' : '0';
        return s;
    }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace blinker
