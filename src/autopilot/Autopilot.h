// The autopilot: plays a level as a player would. From the menu it presses the
// buttons that lead to a level (PLAY, SELECT, the mode, the level); in the
// driving scene it presses engine start and seat belt once they show, then
// drives the level's own route (assets/levels/*/NN.json) to its end. It fills
// only the car's DriverInput, through the DriverInputSource the touch controls
// feed (so it drives only while those controls show), and presses on-screen
// buttons through their handlers: indicators, D/R. It never moves the car or
// writes a judge's fields.
//
// One per engine: engine.service<Autopilot>().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelFile.h"
#include "platform/core/EventBus.h"
#include "platform/core/Ref.h"

namespace blinker {

class Engine;
class Scene;
class AutopilotSeat;

enum class PlayMode { Parking, Drift, Stunt };

/// "parking", "drift", "stunt".
std::string_view playModeName(PlayMode mode);
std::optional<PlayMode> playModeNamed(std::string_view name);

struct AutopilotLevel {
    PlayMode mode = PlayMode::Parking;
    int level = 0;  ///< 0..9
};

enum class AutopilotOutcome { Won, Failed, Timeout };

/// "won", "failed", "timeout".
std::string_view outcomeName(AutopilotOutcome outcome);

/// How a level went, read off the scene when it ended.
struct AutopilotResult {
    AutopilotLevel level;
    AutopilotOutcome outcome = AutopilotOutcome::Timeout;
    double gameTime = 0.0;   ///< (s) from the driving scene's load to the win or fail panel
    std::int64_t coins = 0;  ///< coins the level paid
    std::int64_t barrierTouches = 0;
    int ruleGains = 0;              ///< parking: rules kept
    int ruleLosses = 0;             ///< parking: rules broken
    std::int64_t driftPoints = 0;   ///< drift: physics steps spent drifting
    std::optional<float> timeLeft;  ///< (s) timed drift levels: the countdown at the finish
};

class Autopilot {
public:
    explicit Autopilot(Engine& engine);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    /// Plays `level`: the menu (scene 1) is loaded if another scene shows, its
    /// buttons are pressed to the level's button (the level must be unlocked in
    /// the store), and the level is driven to its end. Ends any earlier play.
    void play(AutopilotLevel level);
    /// Drives the driving scene loaded now to its end (its own route, or `route`).
    void drive(std::optional<std::vector<RouteWaypoint>> route = std::nullopt);
    /// Hands control back at once: the car's input is released, nothing more is
    /// pressed, and the scene goes on as the player leaves it.
    void stop();

    /// True from play() or drive() until the level has ended or stop().
    bool active() const { return active_; }
    /// The last level's result, once it has ended (win panel, fail panel, or
    /// `timeLimit` seconds of driving without either).
    const std::optional<AutopilotResult>& result() const { return result_; }
    /// Called once when a level ends, with its result; the autopilot is then inactive.
    std::function<void(const AutopilotResult&)> onFinished;
    /// Called with the object's name each time the autopilot presses a button.
    std::function<void(const std::string& button)> onPress;

    /// (s) game time a level may take before it counts as a timeout.
    double timeLimit = 600.0;

private:
    friend class AutopilotSeat;

    void begin();
    void seatIn(Scene& scene);
    void finish(const AutopilotResult& result);
    void leaveSeat();

    Engine& engine_;
    bool active_ = false;
    bool fromMenu_ = false;                // play(): the menu leads to the level
    bool levelPressed_ = false;            // the level's button has been pressed in this play
    std::optional<AutopilotLevel> level_;  // empty for drive(): read off the scene
    std::optional<std::vector<RouteWaypoint>> route_;
    std::optional<AutopilotResult> result_;
    Ref<AutopilotSeat> seat_;
    double startedAt_ = 0.0;  // (s) game time of play() or drive()
    int ruleGains_ = 0;       // the judges' verdicts heard in the driving scene
    int ruleLosses_ = 0;
    EventBus::Subscription verdicts_;
};

}  // namespace blinker
