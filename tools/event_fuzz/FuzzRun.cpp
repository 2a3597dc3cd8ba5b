/*
 * Plays random or recorded events against one level of the game in an in-memory engine, checks the
 * rules after what it runs, and records the run as a scenario that can be replayed. A Run builds
 * the engine, loads the level and then takes events through play(), which turns each accepted one
 * into JSON steps and drives frames, contacts, inputs or button handlers. Checks go through
 * Run::check() to Watch, which remembers what the last check saw and reports the first broken
 * rule. That first violation ends the run: play() refuses further events, and scenario() closes
 * the step list with what the rule expected. Watch takes its baselines again on each scene load,
 * through the onLoaded hook, so the hook must be in place before the first load.
 */
#include "FuzzRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWidgets.h"

namespace blinker::fuzz {

namespace {

constexpr int MenuScene = 1;
// The window a finger presses in: what the hit test lays the interface out for.
constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Used for readable text; the recorded steps carry the double itself. %g keeps six significant
// digits, so 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

/// The object's path of names from its root: "Canvas/PausePanel/Resume".
std::string pathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

/// Every button of the scene with its path, a "#n" after the path telling apart
/// buttons whose paths are alike (in the scene's order, the same in every run).
std::vector<std::pair<std::string, GameObject*>> buttonsOf(const Scene& scene) {
    std::vector<std::pair<std::string, GameObject*>> buttons;
    std::map<std::string, int> seen;
    for (const auto& owned : scene.objects()) {
        if (!owned->getComponent<Button>()) continue;
        std::string path = pathOf(*owned);
        // The count is read before it is raised, so the first button with a path keeps it bare,
        // the second gets "#1" and the third "#2". The map holds its own copy of the path, so the
        // suffix added here does not disturb the count.
        if (const int n = seen[path]++; n > 0) {
            path += '#';
            path += std::to_string(n);
        }
        buttons.emplace_back(std::move(path), owned.get());
    }
    return buttons;
}

// The object itself counts as inside its root, and a null object is inside nothing. offers()
// relies on both: a hit on a button's own label is a hit on the button, and a hit on nothing is
// not.
bool within(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent())
        if (object == root) return true;
    return false;
}

/// A whole number shown in a text ("500", "0000"); 0 when it shows none.
std::int64_t shownNumber(const Json& text) {
    if (!text.is_string()) return 0;
    try {
        // stoll reads leading digits and ignores what follows, so "0000" gives 0 and "500 pts"
        // gives 500. Text without a number, or with one too large for the type, throws and ends up
        // as 0 below.
        return std::stoll(text.get<std::string>());
    } catch (const std::exception&) {
        return 0;
    }
}

// Both ends are inclusive: a stored value equal to low or high is within the rule.
struct KeyRange {
    const char* key;
    std::int64_t low, high;
};
// Every index the store holds, and the range the game's own writers keep it in.
constexpr KeyRange Ranges[] = {
    {"Cars", 0, 5},           {"ParkingRuleLevels", 0, 9}, {"DriftLevels", 0, 9},  {"StuntLevels", 0, 9},
    {"UnlockParking", 0, 10}, {"UnlockDrift", 0, 10},      {"UnlockStunt", 0, 10}, {"ArrowControl", 0, 1},
};
// The balance rules for levels treat these three apart from the other indices: Watch remembers
// their values at each load and limits how far they may rise from there.
constexpr const char* UnlockKeys[] = {"UnlockParking", "UnlockDrift", "UnlockStunt"};

const char* unlockKeyOf(Mode mode) {
    switch (mode) {
        case Mode::Parking:
            return "UnlockParking";
        case Mode::Drift:
            return "UnlockDrift";
        case Mode::Stunt:
            return "UnlockStunt";
    }
    // Reached only by a value outside the three enumerators; the switch has no default.
    return "";
}

}  // namespace

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::Parking:
            return "parking";
        case Mode::Drift:
            return "drift";
        case Mode::Stunt:
            return "stunt";
    }
    return "";
}

std::string levelName(const Level& level) {
    return std::string(modeName(level.mode)) + " " + std::to_string(level.index);
}

// Drift and stunt share scene 3. Watch::begin() tells them apart by the stored "Modes" value, so
// the start's store has to agree with the level asked for.
int sceneOf(Mode mode) { return mode == Mode::Parking ? 2 : 3; }

// Gives the short text used in messages, such as "enter Coin at 40 km/h" or "stay Coin 0.5 s". The
// speed is added only for contact events that carry one.
std::string Event::describe() const {
    const std::string speed = withSpeed ? " at " + number(value) + " km/h" : "";
    switch (kind) {
        case Kind::Advance:
            return "frames " + std::to_string(frames);
        case Kind::TimeScale:
            return "time scale " + number(value);
        case Kind::Enter:
            return "enter " + name + speed;
        case Kind::Exit:
            return "exit " + name + speed;
        case Kind::Stay:
            return "stay " + name + " " + number(seconds) + " s";
        case Kind::Collide:
            return "collide " + name + speed;
        case Kind::Press:
            return "press " + name;
        case Kind::Input:
            return name + " " + number(value);
    }
    return "";
}

// ---- the rules -------------------------------------------------------------------

/// What the fuzzer watches in the level that runs, and the rules it holds it to.
/// Everything is found by its outside name when a level scene loads.
struct Run::Watch {
    // References to members of the owning Run, which must therefore outlive the Watch and stay at
    // the same address.
    Engine& engine;
    ScenarioNames& names;
    Rules rules;

    // The level run: from one load of a level scene to the next.
    bool levelScene = false;
    Mode mode = Mode::Parking;
    std::string controller;  // "ParkingController" or "DriftStuntController"
    Ref<GameObject> winPanel, failPanel, timesUp, warning, timerCanvas, drivingControls;
    std::string failName;  // which of the fail panels showed
    Ref<AudioSource> winSound, failSound;
    std::string winSoundName, failSoundName;
    // These latch: once a panel has been seen they stay true until the next load, even if the
    // panel is hidden again. The first-outcome rule needs that history.
    bool winShown = false, failShown = false;  // at some point of this run
    // Unlike winShown, this follows the panel down as well as up, so checkCoins() sees an edge
    // each time the panel appears.
    bool winBefore = false;                    // at the last check
    bool winSoundBefore = false, failSoundBefore = false;
    // Copied at the check that first sees a failure. Later checks compare the store with these, so
    // whatever changed up to that check belongs to the baseline.
    std::int64_t coinsAtFail = 0, unlockAtFail = 0;
    bool drivingSeen = false;
    std::uint64_t drivingFrame = 0;  // the frame the driving controls first showed on
    std::map<std::string, std::int64_t> unlockAtStart;

    std::int64_t coins = 0;        // at the last check
    std::vector<std::string> log;  // every line of the run, as the scenario's `log` reads them

    Watch(Engine& e, ScenarioNames& n, const Rules& r) : engine(e), names(n), rules(r) {}

    std::int64_t stored(const char* key) const { return engine.store().getInt(key); }

    // Gives an empty Ref when the name does not resolve to an object or the object is not a T. The
    // rules read an empty Ref as not showing or not playing, so a level without some panel needs
    // no special case.
    template <class T>
    Ref<T> find(const std::string& name) {
        ResolvedPath path = names.resolve(name);
        if (path.node.kind != Node::Kind::Object || !path.node.object) return Ref<T>();
        return Ref<T>(dynamic_cast<T*>(path.node.object));
    }

    /// A scene has loaded: a new level run starts (or the level is left).
    void begin(Scene& scene) {
        // Scenes other than 2 and 3 still get fresh baselines below, since the coin and unlock
        // rules run there too. The panel and sound references keep their old values in that case,
        // which is why their users test levelScene first.
        levelScene = scene.number() == 2 || scene.number() == 3;
        winShown = failShown = winBefore = winSoundBefore = failSoundBefore = drivingSeen = false;
        failName.clear();
        // Taken again on every load, so a second level in the same run may raise its unlock by one
        // from the value it started with.
        for (const char* key : UnlockKeys) unlockAtStart[key] = stored(key);
        coins = stored("Coins");
        if (!levelScene) return;
        if (scene.number() == 2) {
            mode = Mode::Parking;
            controller = "GameManager";
            winSoundName = "GameManager.LevelWin";
            failSoundName = "GameManager.ManShouting";
        } else {
            // One scene serves both modes, so the mode comes from the store as it stands at the
            // load: 1 is drift, anything else is stunt.
            mode = stored("Modes") == 1 ? Mode::Drift : Mode::Stunt;
            controller = "GamePlay2";
            winSoundName = "GamePlay2.WinSound";
            failSoundName = "GamePlay2.FailSOund";
        }
        winPanel = find<GameObject>(controller + ".WinPanel");
        failPanel = find<GameObject>(controller + ".FailPanel");
        drivingControls = find<GameObject>(controller + ".DrvCanvas");
        // The timer objects are looked up for scene 3 alone. For parking the references are
        // emptied, which also drops those of an earlier level.
        timesUp = scene.number() == 3 ? find<GameObject>("Timer.TimesUPPanel") : Ref<GameObject>();
        warning = scene.number() == 3 ? find<GameObject>("Timer.WarningRedBg") : Ref<GameObject>();
        timerCanvas = scene.number() == 3 ? find<GameObject>("GamePlay2.TimerCanvas") : Ref<GameObject>();
        winSound = find<AudioSource>(winSoundName);
        failSound = find<AudioSource>(failSoundName);
    }

    static bool shows(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
    bool drivingControlsShow() const { return levelScene && shows(drivingControls); }
    /// The car can reach the level's volumes and objects: the driving controls have
    /// shown (the opening, the engine and the belt came first) and a frame has run since.
    bool contactsOpen() const { return drivingSeen && engine.time().frameCount() > drivingFrame; }
    static bool playing(const Ref<AudioSource>& source) { return source && source->isPlaying(); }

    /// The pay the win panel shows: what the balance must have gained with it.
    std::int64_t payShown() const {
        auto text = [this](const std::string& name) {
            NameRead read = names.read(name);
            return read.ok() ? shownNumber(read.value) : 0;
        };
        switch (mode) {
            case Mode::Parking:
                return text("GameManager.RulesFollowedReward.text") + text("GameManager.LevelScore.text") +
                       text("GameManager.AvoidCollisionReward.text");
            case Mode::Drift:
                return text("GamePlay2.DriftScore.text") + text("GamePlay2.LevelReward.text");
            case Mode::Stunt:
                return text("GamePlay2.LevelReward.text");
        }
        return 0;
    }

    static Violation broke(std::string rule, std::string detail, std::string message, Json expect) {
        return Violation{std::move(rule), std::move(detail), std::move(message), std::move(expect)};
    }

    /// The log as a replay would read it at the end, without the lines that broke the rule.
    Json logWithout(const char* prefix) const {
        Json lines = Json::array();
        for (const std::string& line : log)
            if (!startsWith(line, prefix)) lines.push_back(line);
        return lines;
    }

    /// Checks every rule; `lastCall` is the handler this check follows ("" after a frame).
    std::optional<Violation> check(const std::string& lastCall) {
        // Latches on the first check that finds the controls showing. contactsOpen() then asks for
        // a higher frame number, so a contact cannot fall on the same frame: first seen on frame
        // 90, contacts open from frame 91.
        if (!drivingSeen && drivingControlsShow()) {
            drivingSeen = true;
            drivingFrame = engine.time().frameCount();
        }
        const std::vector<std::string> fresh = Log::get().take();
        // The new lines join the full log before they are judged, because logWithout() builds the
        // expected log from the whole run, including lines that arrived with the bad one.
        log.insert(log.end(), fresh.begin(), fresh.end());
        for (const std::string& line : fresh) {
            if (startsWith(line, "set-up fault"))
                return broke("set-up fault", line, "the log has a set-up fault: \"" + line + "\"",
                             Json{{"log", logWithout("set-up fault")}});
            if (startsWith(line, "error:"))
                return broke("engine error", line, "the log has an engine error: \"" + line + "\"",
                             Json{{"log", logWithout("error:")}});
        }
        // Runs on every check, in or out of a level, and stops at the first key out of range. The
        // expected value is the nearest allowed one: a stored "UnlockDrift" of 11 gives an
        // expectation of 10.
        for (const KeyRange& range : Ranges) {
            const std::int64_t v = stored(range.key);
            if (v < range.low || v > range.high)
                return broke("range", range.key,
                             std::string("stored \"") + range.key + "\" is " + std::to_string(v) + ", outside " +
                                 std::to_string(range.low) + " to " + std::to_string(range.high),
                             Json{{std::string("store.int.") + range.key, std::clamp(v, range.low, range.high)}});
        }
        // The order decides which rule is named when one change breaks several, since only the
        // first violation is reported. It comes after the range test, so a value outside its range
        // is reported as that and not as a bad unlock.
        if (auto broken = checkCoins(lastCall)) return broken;
        if (auto broken = checkUnlocks()) return broken;
        if (levelScene) {
            if (auto broken = checkOutcome()) return broken;
        }
        return std::nullopt;
    }

    std::optional<Violation> checkCoins(const std::string& lastCall) {
        const std::int64_t before = coins;
        const std::int64_t now = stored("Coins");
        // The baseline moves on before any return below, so each check judges only the change
        // since the one before it.
        coins = now;
        const bool winNow = levelScene && shows(winPanel);
        const bool appeared = winNow && !winBefore;
        winBefore = winNow;
        // On the check where the panel appears, the balance must have grown by exactly the pay
        // shown. With 1000 before and a pay of 700, the store must hold 1700, and the panel's
        // total must read "1700".
        if (appeared) {
            const std::int64_t pay = payShown();
            if (now != before + pay)
                return broke("coins", "win pay",
                             "the win panel shows a pay of " + std::to_string(pay) + ", but the balance went from " +
                                 std::to_string(before) + " to " + std::to_string(now),
                             Json{{"store.int.Coins", before + pay}});
            // The total is compared as text, so it has to match the stored number digit for digit.
            // A total that cannot be read is not held against the level.
            NameRead total = names.read(controller + ".TotalScore.text");
            if (total.ok() && total.value != Json(std::to_string(now)))
                return broke("coins", "win total",
                             "the win panel shows the balance " + total.value.dump() + ", the store holds " +
                                 std::to_string(now),
                             Json{{controller + ".TotalScore.text", std::to_string(now)}});
            return std::nullopt;
        }
        if (now == before) return std::nullopt;
        // The one change allowed without a win panel appearing: this handler may turn 1700 into
        // 3400. It may also leave the balance alone, as an unchanged balance has already returned
        // above.
        if (lastCall == "DoubleReward" && now == 2 * before) return std::nullopt;
        return broke(
            "coins", lastCall.empty() ? "unexplained change" : "after " + lastCall,
            "the balance went from " + std::to_string(before) + " to " + std::to_string(now) +
                (lastCall.empty() ? std::string(" with no win panel showing up") : " in the handler " + lastCall),
            Json{{"store.int.Coins", lastCall == "DoubleReward" ? 2 * before : before}});
    }

    // The running level's mode may go up by one at most, and nothing may go down. Starting at 3,
    // the own mode may hold 3 or 4, so 6 is a violation with 4 expected; another mode's key must
    // still be 3. Outside a level no key counts as own, so all three must stand still.
    std::optional<Violation> checkUnlocks() {
        for (const char* key : UnlockKeys) {
            const std::int64_t start = unlockAtStart[key];
            const std::int64_t now = stored(key);
            const bool own = levelScene && std::string(key) == unlockKeyOf(mode);
            const std::int64_t high = own ? start + 1 : start;
            if (now < start || now > high)
                return broke("unlock", key,
                             std::string("stored \"") + key + "\" went from " + std::to_string(start) + " to " +
                                 std::to_string(now) + " in one " + (own ? "level" : "level of another mode"),
                             Json{{std::string("store.int.") + key, std::clamp(now, start, high)}});
        }
        return std::nullopt;
    }

    std::optional<Violation> checkOutcome() {
        const bool winNow = shows(winPanel);
        const bool failNow = shows(failPanel) || shows(timesUp);
        // The old states are kept before the latches change. The rules below need to know what
        // earlier checks had seen, not only what shows now.
        const bool failedBefore = failShown;
        if (failNow && !failShown) {
            failShown = true;
            // With both fail panels up, the controller's own panel is the one named.
            failName = shows(failPanel) ? controller + ".FailPanel" : "Timer.TimesUPPanel";
            coinsAtFail = stored("Coins");
            unlockAtFail = stored(unlockKeyOf(mode));
        }
        const bool wonBefore = winShown;
        winShown = winShown || winNow;
        // A sound matters on the check where it goes from silent to playing. A win sound already
        // running when the level fails is therefore no violation. The previous states are updated
        // even when the rule is switched off.
        const bool winSoundNow = playing(winSound), failSoundNow = playing(failSound);
        const bool winSoundStarted = winSoundNow && !winSoundBefore;
        const bool failSoundStarted = failSoundNow && !failSoundBefore;
        winSoundBefore = winSoundNow;
        failSoundBefore = failSoundNow;

        if (rules.firstOutcomeStands) {
            // If both panels are first seen on the same check, neither was there before, so
            // winCameSecond is false and the case is reported as a fail after a win, naming the
            // fail panel.
            if (winShown && failShown) {
                // The panel that came second is the one that should never have shown.
                const bool winCameSecond = failedBefore && !wonBefore;
                const std::string second = winCameSecond ? controller + ".WinPanel" : failName;
                return broke("first outcome", winCameSecond ? "win after fail" : "fail after win",
                             std::string(winCameSecond ? "the win panel shows after the level failed"
                                                       : "a fail panel shows after the level was won") +
                                 " (" + second + ")",
                             Json{{second + ".active", false}});
            }
            // checkCoins() lets DoubleReward through, so this comparison is what catches a balance
            // doubled after the level failed. It starts with the check after the failure, as the
            // snapshot is taken on the failing check itself.
            if (failedBefore && stored("Coins") != coinsAtFail)
                return broke("first outcome", "pay after fail",
                             "the balance went from " + std::to_string(coinsAtFail) + " to " +
                                 std::to_string(stored("Coins")) + " after the level failed",
                             Json{{"store.int.Coins", coinsAtFail}});
            // checkUnlocks() allows the running mode to rise by one within a level. After a
            // failure even that one step is too much, so the value is compared with the snapshot.
            if (failedBefore && stored(unlockKeyOf(mode)) != unlockAtFail)
                return broke("first outcome", "unlock after fail",
                             std::string("stored \"") + unlockKeyOf(mode) + "\" went from " +
                                 std::to_string(unlockAtFail) + " to " + std::to_string(stored(unlockKeyOf(mode))) +
                                 " after the level failed",
                             Json{{std::string("store.int.") + unlockKeyOf(mode), unlockAtFail}});
            if (failedBefore && winSoundStarted)
                return broke("first outcome", "win sound after fail", "the win sound plays after the level failed",
                             Json{{"audio." + winSoundName + ".playing", false}});
            if (wonBefore && failSoundStarted)
                return broke("first outcome", "fail sound after win", "the fail sound plays after the level was won",
                             Json{{"audio." + failSoundName + ".playing", false}});
        }
        // The warning's own switch, while the countdown's canvas is up: on drift 9 the
        // times-up step hides the timer's face, and the warning under it lights again.
        if (rules.warningOffAfterOutcome && (winShown || failShown) && warning && warning->activeSelf() &&
            shows(timerCanvas))
            return broke("warning after outcome", "warning", "the countdown's red warning is on after the outcome",
                         Json{{"Timer.WarningRedBg.active", false}});
        return std::nullopt;
    }
};

// ---- the run ---------------------------------------------------------------------

Run::Run(const Start& start, const Level& level, const Rules& rules)
    : start_(start),
      level_(level),
      rules_(rules),
      names_(engine_),
      watch_(std::make_unique<Watch>(engine_, names_, rules)) {
    // As the scenario runner prepares an engine for a file.
    auto store = SettingsStore::inMemory();
    // The store is filled before it is handed over, because ownership moves to the engine and the
    // local pointer is empty afterwards. It must also be in place before the load, when Watch
    // reads its baselines.
    for (const auto& [key, value] : start.ints) store->setInt(key, value);
    engine_.setStore(std::move(store));
    engine_.device().systemMemoryMB = start.memoryMB;
    // The log is shared by the whole process. Lines left from before this run are taken and
    // dropped, so the first check does not charge them to this level.
    Log::get().take();
    Log::get().clearOnce();
    setUpScenarioEngine(engine_, names_);
    // Hooks in after the scenario set-up and keeps the handler that stood there, which is called
    // last. The lambda holds this, so the Run must not move while its engine lives. loads_ serves
    // as the load's identity: survey(), stay() and the held inputs compare it to notice that the
    // scene has changed.
    engine_.scenes().onLoaded = [this, next = engine_.scenes().onLoaded](Scene& scene) {
        ++loads_;
        leaving_ = false;
        loadFrame_ = engine_.time().frameCount();
        watch_->begin(scene);
        if (next) next(scene);
    };

    const int scene = sceneOf(level.mode);
    // Recorded before the load is tried, so the scenario names the scene even when building it
    // fails or throws.
    steps_.push_back(Json{{"load", scene}});
    try {
        if (!engine_.scenes().loadNow(scene)) {
            violation_ = Violation{
                "load", "", "scene " + std::to_string(scene) + " could not be built: " + engine_.scenes().buildError(),
                Json::object()};
            return;
        }
        // Runs the first frame and its check at once, so a level that breaks a rule right after
        // loading already has its violation when the constructor returns. There is no event to
        // shorten, hence the null.
        frames(1, nullptr);
    } catch (const std::exception& e) {
        violation_ =
            Violation{"exception", e.what(), std::string("the game threw an exception: ") + e.what(), Json::object()};
    }
}

// Defined here, where Watch is a complete type, because the unique_ptr's deleter needs one.
Run::~Run() = default;

// True with no scene at all or in any scene but 2 and 3. Callers test this before they use the
// scene as a level.
bool Run::over() const {
    const Scene* scene = engine_.scene();
    return !scene || scene->number() == MenuScene || (scene->number() != 2 && scene->number() != 3);
}

// The first violation stands: later checks do nothing, so its message and the expectation written
// to the scenario stay those of the moment it broke.
void Run::check(const char* after) {
    if (violation_) return;
    if (auto broken = watch_->check(lastCall_)) {
        broken->message += std::string(" (after ") + after + ")";
        violation_ = std::move(broken);
    }
}

// Runs up to count frames with a check after each and stops at the first violation. When cut is
// given, it receives the frames really run: a break on the 42nd of 300 sets it to 42, so the
// replay ends on that frame.
void Run::frames(std::int64_t count, Event* cut) {
    // The scenario runner hands the engine its frame time as a float.
    const auto seconds = static_cast<float>(start_.frame);
    // A balance change during a frame must not be excused by a handler called earlier, so the name
    // is cleared before the first check.
    lastCall_.clear();
    for (std::int64_t i = 0; i < count; ++i) {
        engine_.frame(seconds);
        check("a frame");
        if (violation_) {
            if (cut) cut->frames = i + 1;
            return;
        }
    }
}

GameObject& Run::volume(const std::string& tag, GameObject& car) {
    // The scenario runner's choice: the scene's first object with the tag, else a stand-in.
    Scene& scene = *engine_.scene();
    // The car may carry the tag itself and cannot touch itself, so it is passed over.
    for (GameObject* object : scene.findAllWithTag(tag))
        if (object != &car) return *object;
    GameObject& standIn = scene.create("scenario " + tag);
    standIn.setTag(tag);
    return standIn;
}

// Holds the car in the trigger for a number of physics steps and runs frames until they have
// passed. Frames and physics steps need not match one to one, so the step counter decides the end,
// with a frame limit in case it does not advance. cut must not be null.
void Run::stay(GameObject& car, GameObject& other, std::int64_t steps, Event* cut) {
    PhysicsWorld& physics = PhysicsWorld::of(*engine_.scene());
    const double fixed = engine_.time().fixedDeltaTime();
    const std::uint64_t loadsBefore = loads_;
    const std::uint64_t start = physics.stepCount();
    physics.holdTrigger(car, other, static_cast<int>(steps));
    for (std::int64_t frame = 0; frame < ScenarioRunner::MaxFramesPerStep; ++frame) {
        // Tested before the step count, because physics belongs to the scene that was current at
        // the start and must not be used once another has loaded.
        if (loads_ != loadsBefore) return;
        if (physics.stepCount() - start >= static_cast<std::uint64_t>(steps)) return;
        frames(1, nullptr);
        // Turns the steps done into seconds: 7 steps of 0.02 s give 0.14. After a load the length
        // asked for is kept, as the old step counter can no longer be read.
        if (violation_) {
            // Cut where it broke: the replay's stay ends after that many steps, on this frame.
            if (loads_ == loadsBefore) cut->seconds = static_cast<double>(physics.stepCount() - start) * fixed;
            return;
        }
    }
}

// Runs one handler from a step whose "call" reads "Class.method", split at the first dot. The step
// is recorded first, so a handler that throws is still the last step of the scenario.
void Run::call(const Json& step) {
    steps_.push_back(step);
    const std::string target = step["call"].get<std::string>();
    const std::string className = target.substr(0, target.find('.'));
    const std::string method = target.substr(target.find('.') + 1);
    {
        // As the scenario runner calls it: the live component of the class, the
        // argument as the handler takes it.
        SceneCodeScope busy(engine_);
        Component* component = names_.liveComponent(className);
        const MethodInfo* info = component ? component->classInfo().findMethod(method) : nullptr;
        if (info) {
            std::int64_t i = 0;
            double f = 0;
            if (info->arg == MethodInfo::Arg::Int) i = step["arg"].get<std::int64_t>();
            if (info->arg == MethodInfo::Arg::Float) f = step["arg"].get<double>();
            info->call(*component, i, f);
        }
    }
    // Must be set before the check, which uses the name to tell a DoubleReward from an unexplained
    // change of the balance.
    lastCall_ = method;
    // The level's way out: a scene change follows in 3 s.
    for (const char* way : {"RetryLevel", "NextLevel", "NextFinalbtn", "HomeFn"})
        if (method == way) leaving_ = true;
    check(("call " + target).c_str());
}

// Serves two callers. With calls null it only answers whether each bound handler can be replayed
// as a call by class name; offers() asks that. Otherwise it also gathers the steps that play()
// will run. On false, calls may be partly filled.
bool Run::pressable(Button& button, std::vector<Json>* calls) {
    // A finger's press, release and click: the handlers of the three, in that order.
    for (const UiEvent* event : {&button.onPress, &button.onRelease, &button.onClick}) {
        for (const Binding& binding : event->bindings()) {
            Component* target = binding.target();
            const MethodInfo* method = binding.method();
            // A binding without a target or a method would call nothing, so it neither blocks the
            // press nor adds a step.
            if (!target || !method) continue;
            const std::string className = target->classInfo().name;
            // A scenario's call reaches the live component of the class: it must be this one.
            if (names_.liveComponent(className) != target) return false;
            if (!calls) continue;
            Json step{{"call", className + "." + method->name}};
            const auto [i, f] = binding.arguments(0.0);
            // "arg" is written only for methods that take an int or a float, and call() reads it
            // back by the same two kinds.
            if (method->arg == MethodInfo::Arg::Int) step["arg"] = i;
            if (method->arg == MethodInfo::Arg::Float) step["arg"] = f;
            calls->push_back(std::move(step));
        }
    }
    return true;
}

void Run::survey() {
    // Buttons and tagged boxes are made with the scene: looked for once a load.
    if (surveyed_ == loads_) return;
    // The lists stay as they are until the next load, so a button's "#n" path keeps naming the
    // same object. They hold Refs because objects may be destroyed in the meantime; users test
    // each one before use.
    surveyed_ = loads_;
    buttons_.clear();
    boxes_.clear();
    Scene& scene = *engine_.scene();
    for (auto& [path, object] : buttonsOf(scene)) buttons_.emplace_back(path, Ref<GameObject>(object));
    for (const auto& owned : scene.objects())
        if (!owned->tag().empty() && owned->tag() != "Untagged")
            for (BoxCollider* box : owned->getComponents<BoxCollider>()) boxes_.emplace_back(box);
}

// Once a handler that leaves the level has been called, contacts close until the next load, unless
// the rules ask for them to go on.
bool Run::contactsOpen() const { return watch_->contactsOpen() && (!leaving_ || rules_.contactsWhileLeaving); }

bool Run::drawn() {
    // A finger presses what it sees: the scene's buttons once its first frame is drawn.
    return engine_.time().frameCount() > loadFrame_;
}

// Lists what can be done right now; play() applies the same conditions to contacts and uses this
// list itself for presses. With no scene, outside a level or after a violation only the time scale
// is filled in.
Offers Run::offers() {
    Offers offers;
    offers.timeScale = engine_.time().timeScale();
    Scene* scene = engine_.scene();
    if (!scene || over() || violation_) return offers;
    survey();
    GameObject* car = scene->player();
    // Contacts wait for the drive: before the driving controls first show, the car
    // cannot leave its start (the opening, the engine and the belt come first).
    offers.drivingControls = watch_->drivingControlsShow();
    if (car && contactsOpen()) {
        std::vector<std::string> triggers, solids;
        for (const Ref<BoxCollider>& box : boxes_) {
            if (!box || !box->isActiveAndEnabled()) continue;
            const GameObject& object = box->gameObject();
            // The car's own tagged boxes, on it or on its children, are not things it can run
            // into.
            if (within(&object, car)) continue;
            (box->isTrigger() ? triggers : solids).push_back(object.tag());
        }
        // Several boxes often share a tag, but a contact is addressed by tag alone, so each is
        // offered once. Sorting also makes the list independent of the order of the boxes in the
        // scene.
        for (auto* list : {&triggers, &solids}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
        offers.triggerTags = std::move(triggers);
        offers.solidTags = std::move(solids);
    }

    UiSystem* ui = scene->findSystem<UiSystem>();
    if (ui && drawn()) {
        // The boxes and the hit test below are read for this window size, so the layout has to
        // come first.
        ui->layout(WindowWidth, WindowHeight);
        for (const auto& [path, ref] : buttons_) {
            GameObject* object = ref.get();
            if (!object || !object->activeInHierarchy()) continue;
            Button* button = object->getComponent<Button>();
            if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
            // A button with no handlers on any of its three events would add no step to the run.
            if (button->onPress.empty() && button->onRelease.empty() && button->onClick.empty()) continue;
            const std::optional<UiBox> box = ui->windowBoxOf(*object);
            if (!box || box->width() <= 0 || box->height() <= 0) continue;
            // Only what a finger reaches: nothing drawn over the button's middle.
            if (!within(ui->hitObject(box->center()), object)) continue;
            if (!pressable(*button, nullptr)) continue;
            offers.buttons.push_back(path);
        }
    }
    return offers;
}

// Null when the path is unknown in this load or the object has since been destroyed.
GameObject* Run::buttonAt(const std::string& wanted) {
    survey();
    for (const auto& [path, object] : buttons_)
        if (path == wanted) return object.get();
    return nullptr;
}

// Returns false when the event cannot be carried out now or left no trace, and such an event is
// not added to played_. Otherwise ran, a copy of the event shortened if a violation cut it, is
// what gets kept.
bool Run::play(const Event& event) {
    if (violation_ || over()) return false;
    Event ran = event;
    const std::size_t stepsBefore = steps_.size();
    try {
        Scene& scene = *engine_.scene();
        switch (event.kind) {
            case Event::Kind::Advance:
                if (event.frames <= 0) return false;
                steps_.push_back(Json{{"frames", event.frames}});
                frames(event.frames, &ran);
                // The step was recorded at full length before running, so that it is there if a
                // frame throws. After a violation it is replaced by the length really run.
                if (violation_) steps_.back() = Json{{"frames", ran.frames}};
                break;
            case Event::Kind::TimeScale:
            case Event::Kind::Input: {
                // The pedals and the wheel are the driving controls': only while they show.
                if (event.kind == Event::Kind::Input && !watch_->drivingControlsShow()) return false;
                const std::string name = event.kind == Event::Kind::TimeScale ? "time.scale" : event.name;
                steps_.push_back(Json{{"set", name}, {"value", event.value}});
                {
                    SceneCodeScope busy(engine_);
                    // A name that cannot be written takes its step back out, so a refused event
                    // leaves the scenario as it was.
                    if (std::string error = names_.write(name, event.value); !error.empty()) {
                        steps_.pop_back();
                        return false;
                    }
                }
                // Remembered so that releaseHiddenInputs() can let go of it when the controls
                // hide. The time scale is not held through the controls and is left out.
                if (event.kind == Event::Kind::Input) held_.insert(name);
                lastCall_.clear();
                check(("set " + name).c_str());
                break;
            }
            case Event::Kind::Enter:
            case Event::Kind::Exit:
            case Event::Kind::Collide: {
                GameObject* car = scene.player();
                if (!car || !contactsOpen()) return false;
                GameObject& other = volume(event.name, *car);
                PhysicsWorld& physics = PhysicsWorld::of(scene);
                Json step =
                    event.kind == Event::Kind::Collide
                        ? Json{{"collide", event.name}}
                        : Json{{"trigger", event.kind == Event::Kind::Enter ? "enter" : "exit"}, {"tag", event.name}};
                if (event.withSpeed) step["speed"] = event.value;
                steps_.push_back(step);
                // The given speed applies to this one contact: it is written before the delivery
                // and released with a null afterwards. If the contact loaded another scene, the
                // release is skipped, as the car it was meant for is gone.
                const std::uint64_t loadsBefore = loads_;
                if (event.withSpeed) names_.write("car.speed", event.value);
                {
                    SceneCodeScope busy(engine_);
                    if (event.kind == Event::Kind::Collide) {
                        // Without a given speed the car's current one is used, or 0 if it cannot
                        // be read. The velocity points against the car's forward direction and is
                        // in metres per second: 36 km/h divided by 3.6 gives 10.
                        double kmh = event.value;
                        if (!event.withSpeed) {
                            NameRead reading = names_.read("car.speed");
                            kmh = reading.ok() && reading.value.is_number() ? reading.value.get<double>() : 0.0;
                        }
                        // Head on into a still object, as the scenario runner delivers it.
                        const glm::vec3 velocity = -car->transform().forward() * static_cast<float>(kmh / 3.6);
                        physics.sendCollision(*car, other, velocity);
                    } else {
                        physics.sendTrigger(event.kind == Event::Kind::Enter ? TriggerPhase::Enter : TriggerPhase::Exit,
                                            *car, other);
                    }
                }
                if (event.withSpeed && loads_ == loadsBefore) names_.write("car.speed", Json());
                lastCall_.clear();
                check(event.describe().c_str());
                break;
            }
            case Event::Kind::Stay: {
                GameObject* car = scene.player();
                // A stay is measured in physics steps, so it is refused while the time scale is
                // zero or below.
                if (!car || !contactsOpen() || engine_.time().timeScale() <= 0) return false;
                const double fixed = engine_.time().fixedDeltaTime();
                // Rounds up to whole steps: 0.05 s at 0.02 s a step is 2.5, so 3 steps. The small
                // amount taken off keeps a rounding error from adding one: 0.14 / 0.02 may come
                // out just above 7 and must stay 7, or a cut stay would replay too long. Zero
                // seconds gives no steps and is refused.
                const auto stepCount = static_cast<std::int64_t>(std::ceil(event.seconds / fixed - 1e-6));
                if (stepCount <= 0) return false;
                GameObject& other = volume(event.name, *car);
                steps_.push_back(Json{{"trigger", "stay"}, {"tag", event.name}, {"seconds", event.seconds}});
                stay(*car, other, stepCount, &ran);
                if (violation_) steps_.back()["seconds"] = ran.seconds;
                break;
            }
            case Event::Kind::Press: {
                GameObject* object = buttonAt(event.name);
                if (!object) return false;
                // Asked afresh at the moment of the press, since a button known by path may by now
                // be hidden, disabled or covered.
                const Offers now = offers();
                if (std::find(now.buttons.begin(), now.buttons.end(), event.name) == now.buttons.end()) return false;
                std::vector<Json> calls;
                pressable(*object->getComponent<Button>(), &calls);
                // The steps were gathered before the first handler runs, so the button is not
                // needed again if a handler destroys it. The rest are dropped once a handler
                // breaks a rule or leaves the level.
                for (const Json& step : calls) {
                    if (violation_ || over()) break;
                    call(step);
                }
                break;
            }
        }
    } catch (const std::exception& e) {
        // A violation found before the throw is kept. An exception has an empty expectation, so
        // scenario() adds no expect step for it.
        if (!violation_)
            violation_ = Violation{"exception", e.what(), std::string("the game threw an exception: ") + e.what(),
                                   Json::object()};
    }
    // Catches a press whose bindings had nothing to call: no step was added, so the event counts
    // as not played.
    if (steps_.size() == stepsBefore && !violation_) return false;
    // Any releases are written to steps_ but not to played_: they follow from the state after the
    // event, so playing the same events again brings them about again.
    releaseHiddenInputs();
    played_.push_back(ran);
    return true;
}

void Run::releaseHiddenInputs() {
    // Hidden driving controls let go of the car: so do the inputs held through them.
    // A load ends every held input by itself.
    if (loads_ != heldLoad_) held_.clear();
    // Ties the held inputs to the present load, so they are dropped once when the scene changes
    // and not on later calls.
    heldLoad_ = loads_;
    if (violation_ || held_.empty() || over() || watch_->drivingControlsShow()) return;
    for (const std::string& name : held_) {
        // A null value is how a held input is let go, both in the replayed step and in the write
        // below. Each release is checked on its own, so a violation points at the input that
        // caused it.
        steps_.push_back(Json{{"set", name}, {"value", nullptr}});
        {
            SceneCodeScope busy(engine_);
            names_.write(name, Json());
        }
        lastCall_.clear();
        check(("set " + name + " null").c_str());
        if (violation_) break;
    }
    // Cleared even if a violation stopped the loop, since no further event will be played then.
    held_.clear();
}

// A snapshot by outside name of the stored values and, within a level, the panels and the car's
// speed. Names that cannot be read are left out rather than given a default.
Json Run::stateNow() const {
    std::vector<std::string> names = {"scene.current"};
    for (const KeyRange& range : Ranges) names.push_back(std::string("store.int.") + range.key);
    names.push_back("store.int.Coins");
    // Outside a level there are no such panels, and there may be no scene to ask for its number.
    if (!over()) {
        const std::string controller = engine_.scene()->number() == 2 ? "GameManager" : "GamePlay2";
        names.push_back(controller + ".WinPanel.active");
        names.push_back(controller + ".FailPanel.active");
        names.push_back("car.speed");
    }
    Json state = Json::object();
    for (const std::string& name : names) {
        NameRead read = names_.read(name);
        if (read.ok()) state[name] = read.value;
    }
    return state;
}

// Writes the start conditions and the steps so far as one scenario file. It can be called at any
// point of the run, with or without a violation.
Json Run::scenario() const {
    Json file;
    Json ints = Json::object();
    for (const auto& [key, value] : start_.ints) ints[key] = value;
    file["store"] = Json{{"int", ints}};
    // Written only when it differs from 8192, to keep the usual scenario short.
    if (start_.memoryMB != 8192) file["device"] = Json{{"memoryMB", start_.memoryMB}};
    file["frame"] = start_.frame;
    Json steps = Json::array();
    for (const Json& step : steps_) steps.push_back(step);
    // The expectation comes last and states what the rule demanded, not what was found, so the
    // replay fails on this step while the game still breaks the rule.
    if (violation_ && !violation_->expect.empty()) steps.push_back(Json{{"expect", violation_->expect}});
    file["steps"] = std::move(steps);
    return file;
}

}  // namespace blinker::fuzz
