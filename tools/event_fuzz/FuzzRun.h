// One play of one level for the event-order fuzzer (see EventFuzz.cpp).
//
// A Run is a fresh engine set up exactly as the scenario runner sets one up
// (setUpScenarioEngine, a private in-memory store seeded before anything runs),
// with one level loaded. Every event it plays is done the way the scenario step
// it is written as would do it (docs/SCENARIOS.md), so the steps a Run collects
// are a scenario file that replays it: `blinker --scenario FILE`.
//
// The run reaches the game only through its outside names: the registered class,
// field and method names, trigger tags, store keys and the scene's object names.
// After every frame and every handler call it checks the rules that hold in any
// order of events (Run::Watch, in FuzzRun.cpp); the first rule broken ends the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ScenarioNames.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace blinker {
class AudioSource;
class BoxCollider;
class Button;
class GameObject;
}  // namespace blinker

namespace blinker::fuzz {

enum class Mode { Parking, Drift, Stunt };

struct Level {
    Mode mode = Mode::Parking;
    int index = 0;  // 0 to 9
};

const char* modeName(Mode mode);
/// "parking 3".
std::string levelName(const Level& level);
/// The scene a mode plays in: 2 parking, 3 drift and stunt.
int sceneOf(Mode mode);

/// What the level starts from: the store as a player's save would hold it, the
/// device's memory and the frame time every frame of the run takes.
struct Start {
    std::vector<std::pair<std::string, std::int64_t>> ints;
    int memoryMB = 8192;
    double frame = 0.02;
};

/// One thing that happens to the level.
struct Event {
    enum class Kind {
        Advance,    // frames pass: {"frames": n} (time passing at the run's frame time)
        TimeScale,  // {"set": "time.scale", "value": v}
        Enter,      // {"trigger": "enter", "tag": T}, with a speed reading when withSpeed
        Exit,       // {"trigger": "exit", "tag": T}
        Stay,       // {"trigger": "stay", "tag": T, "seconds": s}
        Collide,    // {"collide": T, "speed": v}
        Press,      // a button pressed and let go: a call of each handler it is bound to
        Input,      // {"set": "car.throttle", "value": v} and the other driver inputs
    };
    Kind kind = Kind::Advance;
    std::int64_t frames = 0;  // Advance
    double seconds = 0;       // Stay
    double value = 0;         // TimeScale, Input; the speed reading of Enter, Exit, Collide
    bool withSpeed = false;
    std::string name;  // the tag, the button's object path or the input's name

    /// How it reads in a report: "press Canvas/PausePanel/Resume", "stay FinalPoint 1.5 s".
    std::string describe() const;
};

/// Which of the rules that can be switched off a run checks (see EventFuzz.cpp),
/// and what it lets happen.
struct Rules {
    bool firstOutcomeStands = true;      ///< one outcome per level; nothing after it pays, unlocks or sounds the other
    bool warningOffAfterOutcome = true;  ///< the countdown's red warning stays off once the level has an outcome
    /// Contacts still come while the level waits to be left (the 3 s after retry,
    /// next, final or home): off, they stop when one of those is pressed.
    bool contactsWhileLeaving = false;
};

/// A rule broken, with what the replay's last step should expect instead.
struct Violation {
    std::string rule;    ///< "coins", "unlock", "range", "set-up fault", ... (what the shrinker keeps)
    std::string detail;  ///< what tells this failure from another of the same rule
    std::string message;
    Json expect;  ///< {name: wanted} for the scenario's closing "expect" step (may be empty)
};

/// What a level offers the player now.
struct Offers {
    std::vector<std::string> triggerTags;  ///< volumes of the level the car can enter, stay in and leave
    std::vector<std::string> solidTags;    ///< tagged solid objects the car can run into
    std::vector<std::string> buttons;      ///< object paths of the buttons a finger can press now
    double timeScale = 1.0;
    bool drivingControls = false;  ///< the pedals and the wheel show
};

class Run {
public:
    /// Sets up the engine and loads the level (the scenario's first step).
    Run(const Start& start, const Level& level, const Rules& rules);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// What the player can do now.
    Offers offers();
    /// Plays one event. False, with nothing done, when the event is not one the
    /// player could do now (a button that does not show, a stay while time stands
    /// still); true otherwise, even when a rule broke on the way (see violation()).
    bool play(const Event& event);

    /// The first rule broken, if any: the run stops there.
    const std::optional<Violation>& violation() const { return violation_; }
    /// The level scene has been left (the menu is loaded): nothing more to play.
    bool over() const;
    /// The steps played so far, as the scenario file's "steps"; after a
    /// violation the last event is cut where the rule broke.
    const std::vector<Json>& steps() const { return steps_; }
    /// The events played, in order, as the steps above hold them (an event cut
    /// short by a violation holds the part that ran).
    const std::vector<Event>& played() const { return played_; }

    /// The whole scenario file: the store, the device, the frame time, the steps
    /// and, after a violation, an "expect" step of what the rule wanted.
    Json scenario() const;
    /// What the level holds now, by outside name (the scene, the stored progress,
    /// the outcome panels, the car's speed): what a replay must end on too.
    Json stateNow() const;

private:
    struct Watch;

    void frames(std::int64_t count, Event* cut);
    void stay(GameObject& car, GameObject& other, std::int64_t steps, Event* cut);
    void call(const Json& step);
    bool pressable(Button& button, std::vector<Json>* calls);
    void survey();
    bool contactsOpen() const;
    bool drawn();
    void releaseHiddenInputs();
    GameObject* buttonAt(const std::string& path);
    GameObject& volume(const std::string& tag, GameObject& car);
    void check(const char* after);

    Start start_;
    Level level_;
    Rules rules_;
    Engine engine_;
    ScenarioNames names_;
    std::unique_ptr<Watch> watch_;
    std::vector<Json> steps_;
    std::vector<Event> played_;
    std::optional<Violation> violation_;
    std::uint64_t loads_ = 0;
    std::string lastCall_;                        // the handler the last check followed ("" after a frame)
    std::uint64_t surveyed_ = ~std::uint64_t{0};  // the load the lists below belong to
    std::vector<std::pair<std::string, Ref<GameObject>>> buttons_;
    std::vector<Ref<BoxCollider>> boxes_;
    std::set<std::string> held_;   // driver inputs a "set" holds
    bool leaving_ = false;         // a scene change has been asked for by the level's buttons
    std::uint64_t loadFrame_ = 0;  // the frame count when the scene last loaded
    std::uint64_t heldLoad_ = 0;
};

}  // namespace blinker::fuzz
