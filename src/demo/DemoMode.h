// The demo: the autopilot plays a random unlocked level in front of the player
// (the main menu's Demo button, or 30 s of game time with no input on the main
// menu: MenuIdle, which reaches it through the engine's MenuDemoPlug), until any touch, click, key or pad button hands
// control back to the menu (DemoWatch). The demo plays on a scratch copy of the player's store, so what it wins or
// unlocks is not the player's.
//
// An engine service: `engine.service<DemoMode>()`, made where the game's engine
// is set up so that the menu finds it plugged in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "autopilot/Autopilot.h"
#include "frontend/MenuDemo.h"
#include "platform/core/Ref.h"

namespace blinker {

class DemoWatch;
class Engine;
class Scene;
class SettingsStore;

class DemoMode : public MenuDemo {
public:
    explicit DemoMode(Engine& engine);
    ~DemoMode() override;
    DemoMode(const DemoMode&) = delete;
    DemoMode& operator=(const DemoMode&) = delete;

    double idleSeconds = 30.0;   ///< (s) game time on the main menu with no input before a demo starts
    double resultSeconds = 4.0;  ///< (s) the demo's level shows its end before the menu comes back
    /// Off while a run is recorded or replayed: the idle start hangs on input a
    /// replay does not have, and the autopilot would drive beside the recording.
    bool allowed = true;

    /// Every level the store lets the player choose, mode by mode.
    static std::vector<AutopilotLevel> unlockedLevels(const SettingsStore& store);
    /// One of them, at random.
    AutopilotLevel chooseLevel(const SettingsStore& store);
    /// The level choice repeats from here (tests).
    void seed(std::uint32_t value) { random_.seed(value); }

    /// Starts the autopilot on a random unlocked level; nothing while a demo or
    /// an autoplay runs, or when not allowed.
    void start();
    /// Ends the demo: the autopilot lets go, the player's store is back, the menu loads.
    void handBack();
    bool running() const { return running_; }
    /// The level the demo plays (or played last).
    const std::optional<AutopilotLevel>& level() const { return level_; }
    /// The engine frame the demo started on: the press that started it is not a hand-back.
    std::uint64_t startFrame() const { return startFrame_; }

    // What the menu asks.
    bool drivesNow() const override;
    double idleStart() const override { return idleSeconds; }
    void startFromMenu() override { start(); }

private:
    void watch(Scene& scene);

    Engine& engine_;
    std::mt19937 random_;
    bool running_ = false;
    std::optional<AutopilotLevel> level_;
    std::uint64_t startFrame_ = 0;
    std::unique_ptr<SettingsStore> playerStore_;  // held aside while the demo plays on its copy
    Ref<DemoWatch> watch_;
};

}  // namespace blinker
