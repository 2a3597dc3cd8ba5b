// The event-order fuzzer: plays each of the thirty levels headless through
// random sequences of what a level can receive, and checks after every frame
// and every handler call the rules that hold in any order of events:
//
//   - coins change only by the win's own pay (what the win panel shows, as the
//     panel appears) and by the doubled reward (twice the balance, on its button);
//   - the stored unlock of the level's mode rises by at most one per level played,
//     and no other mode's unlock moves;
//   - every stored index stays in the range the game's own writers keep it in;
//   - the log has no "set-up fault" line and no engine error;
//   - the game throws nothing (and, in the sanitizer build, the sanitizers find nothing);
//   - a level has one outcome: once the win or the fail panel has shown, the
//     other never shows, and after a fail nothing pays, unlocks or plays the win
//     sound (after a win, no fail sound);
//   - once the level has an outcome, the countdown's red warning stays off (its
//     own switch, while the timer's canvas is up).
//
// The last two can be switched off, one by one, to look past a fault of theirs
// (CMake: -DBLINKER_FUZZ_OUTCOME_RULES=OFF for both): --no-first-outcome-stands and
// --no-warning-off-after-outcome.
//
// What a level receives, as a player could give it: the buttons a finger can
// press now (panel buttons, engine start and seat belt, indicators, gears,
// checkpoint return, the adverts' own: whatever shows and is not covered), its
// tagged trigger volumes (enter, stay, leave, with or without a speed reading)
// and tagged solid objects (collisions at a speed) once the car can reach them
// (a frame after the driving controls first show), the pedals and the wheel
// while the driving controls show (let go when they hide), time passing in
// frames of 1 ms to 0.5 s (one frame time per sequence, as a scenario file has
// one), and time scale changes. Each sequence starts from a store a player's
// save could hold, on the level the menu would load from it.
//
// Every sequence comes from the run's seed and its own number, so a run is the
// same on every machine and any sequence can be played again alone. On a broken
// rule the fuzzer shrinks the sequence to the shortest it finds that still
// breaks the same rule, writes it as a scenario file (closed by an "expect" of
// what the rule wanted, so the file fails until the fault is fixed), checks that
// `blinker --scenario FILE` fails on it, and prints it.
//
//   event_fuzz [--mode parking|drift|stunt|all] [--levels A-B] [--sequences N] [--seed S]
//              [--events N] [--sequence K] [--out DIR] [--max-failures N]
//              [--no-first-outcome-stands] [--no-warning-off-after-outcome]
//              [--contacts-while-leaving] [--verbose]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzRun.h"
#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Log.h"

using namespace blinker;
using namespace blinker::fuzz;

namespace {

// ---- random numbers that are the same everywhere ---------------------------------

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() { return splitmix(state_); }
    /// 0 to n - 1.
    std::int64_t below(std::int64_t n) { return n <= 1 ? 0 : static_cast<std::int64_t>(next() % std::uint64_t(n)); }
    /// lo to hi, both included.
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<std::int64_t>(items.size())))];
    }
    /// An index by weight.
    std::size_t weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    std::uint64_t state_;
};

std::uint64_t sequenceSeed(std::uint64_t runSeed, std::uint64_t sequence) {
    std::uint64_t state = runSeed * 0x100000001b3ULL + sequence;
    splitmix(state);
    return splitmix(state);
}

// ---- what a sequence starts from and what happens in it --------------------------

struct Options {
    std::vector<Level> levels;
    std::int64_t sequences = 300;
    std::uint64_t seed = 1;
    int events = 50;
    std::int64_t only = -1;
    std::string out = ".";
    int maxFailures = 8;
    int shrinkRuns = 600;  // runs one failure's shrinking may take
    int replayEvery = 25;  // every so many sequences, check that its scenario file replays it
    Rules rules;
    bool verbose = false;
};

/// A store as a player's save could hold it when the menu loads this level.
Start startFor(const Level& level, Random& r) {
    Start start;
    struct Frame {
        double seconds;
        double weight;
    };
    const std::vector<Frame> frames = {{0.001, 2}, {0.005, 4}, {1.0 / 60, 26}, {0.02, 30}, {1.0 / 30, 12},
                                       {0.05, 10}, {0.1, 8},   {0.25, 5},      {0.5, 3}};
    std::vector<double> weights;
    for (const Frame& f : frames) weights.push_back(f.weight);
    start.frame = frames[r.weighted(weights)].seconds;
    start.memoryMB = r.chance(0.15) ? 2048 : 8192;

    auto& ints = start.ints;
    const std::int64_t car = r.between(0, 5);
    ints.emplace_back("Cars", car);
    ints.emplace_back("Cars0", 1);
    for (int i = 1; i < 6; ++i) ints.emplace_back("Cars" + std::to_string(i), i == car || r.chance(0.3) ? 1 : 0);
    const std::vector<std::int64_t> coins = {0, 100, 1000, 25000};
    ints.emplace_back("Coins", r.chance(0.6) ? r.pick(coins) : r.between(0, 200000));
    const char* levelKeys[] = {"ParkingRuleLevels", "DriftLevels", "StuntLevels"};
    const char* unlockKeys[] = {"UnlockParking", "UnlockDrift", "UnlockStunt"};
    const int own = static_cast<int>(level.mode);
    for (int m = 0; m < 3; ++m) {
        ints.emplace_back(levelKeys[m], m == own ? level.index : r.between(0, 9));
        // The menu offers the levels up to the unlock: this one is among them.
        const std::int64_t unlock =
            m == own ? (r.chance(0.6) ? level.index : r.between(level.index, 10)) : r.between(0, 10);
        ints.emplace_back(unlockKeys[m], unlock);
    }
    ints.emplace_back("Modes", level.mode == Mode::Drift ? 1 : level.mode == Mode::Stunt ? 2 : r.between(0, 2));
    ints.emplace_back("ArrowControl", r.between(0, 1));
    ints.emplace_back("Controlers", r.between(0, 1));
    return start;
}

/// The next event, among what the level offers now.
Event nextEvent(const Offers& offers, const Start& start, Random& r) {
    enum Choice { Advance, Press, Enter, Exit, Stay, Collide, Scale, Input };
    std::vector<double> weights = {30, 24, 12, 4, 8, 8, 3, 8};
    if (offers.buttons.empty()) weights[Press] = 0;
    if (offers.triggerTags.empty()) weights[Enter] = weights[Exit] = weights[Stay] = 0;
    if (offers.timeScale <= 0) weights[Stay] = 0;
    if (offers.solidTags.empty()) weights[Collide] = 0;
    if (!offers.drivingControls) weights[Input] = 0;
    Event e;
    const auto choice = static_cast<Choice>(r.weighted(weights));
    switch (choice) {
        case Advance: {
            // Moments, seconds, and now and then long enough for a countdown to run out.
            const std::vector<double> spans = {15, 35, 30, 15, 5};
            double seconds = 0;
            switch (r.weighted(spans)) {
                case 0:
                    seconds = 0;
                    break;
                case 1:
                    seconds = r.range(0.05, 0.5);
                    break;
                case 2:
                    seconds = r.range(0.5, 3);
                    break;
                case 3:
                    seconds = r.range(3, 8);
                    break;
                default:
                    seconds = r.range(8, 25);
                    break;
            }
            e.kind = Event::Kind::Advance;
            e.frames = std::clamp<std::int64_t>(std::llround(seconds / start.frame), 1, 20000);
            break;
        }
        case Press:
            e.kind = Event::Kind::Press;
            e.name = r.pick(offers.buttons);
            break;
        case Enter:
        case Exit: {
            e.kind = choice == Exit ? Event::Kind::Exit : Event::Kind::Enter;
            e.name = r.pick(offers.triggerTags);
            if (r.chance(0.5)) {
                const std::vector<double> speeds = {0, 10, 14.9, 15, 19.9, 20, 30, 60};
                e.withSpeed = true;
                e.value = r.pick(speeds);
            }
            break;
        }
        case Stay: {
            e.kind = Event::Kind::Stay;
            e.name = r.pick(offers.triggerTags);
            const std::vector<double> spans = {10, 30, 40, 20};
            switch (r.weighted(spans)) {
                case 0:
                    e.seconds = 0.02;
                    break;
                case 1:
                    e.seconds = r.range(0.1, 0.5);
                    break;
                case 2:
                    e.seconds = r.range(0.5, 2.5);
                    break;
                default:
                    e.seconds = r.range(2.5, 5);
                    break;
            }
            e.seconds = std::round(e.seconds * 100) / 100;
            break;
        }
        case Collide: {
            e.kind = Event::Kind::Collide;
            e.name = r.pick(offers.solidTags);
            const std::vector<double> speeds = {0, 5, 14.9, 15, 20, 40, 76, 120};
            e.withSpeed = true;
            e.value = r.pick(speeds);
            break;
        }
        case Scale: {
            const std::vector<double> scales = {0, 0.5, 1, 1, 1, 2, 5};
            e.kind = Event::Kind::TimeScale;
            e.value = r.pick(scales);
            break;
        }
        case Input: {
            struct Channel {
                const char* name;
                std::vector<double> values;
            };
            const std::vector<Channel> channels = {{"car.throttle", {0, 0.6, 1, 1}},
                                                   {"car.steer", {-1, -0.4, 0, 0, 0.4, 1}},
                                                   {"car.brake", {0, 0, 1}},
                                                   {"car.handbrake", {0, 0, 1}}};
            const Channel& c = r.pick(channels);
            e.kind = Event::Kind::Input;
            e.name = c.name;
            e.value = r.pick(c.values);
            break;
        }
    }
    return e;
}

// ---- one sequence, its shrinking and its report -----------------------------------

struct Played {
    std::optional<Violation> violation;
    std::vector<Event> events;  // what ran, up to the broken rule
    Json scenario;
};

/// Plays `events` from `start`, skipping those the level does not offer at
/// their turn, up to the first broken rule.
Played replay(const Start& start, const Level& level, const Rules& rules, const std::vector<Event>& events) {
    Run run(start, level, rules);
    for (const Event& e : events) {
        if (run.violation() || run.over()) break;
        run.play(e);
    }
    return Played{run.violation(), run.played(), run.scenario()};
}

bool sameFailure(const std::optional<Violation>& a, const Violation& b) {
    return a && a->rule == b.rule && a->detail == b.detail;
}

/// The shortest sequence found that still breaks the same rule: chunks of
/// events dropped while it fails, then waits and stays shortened.
Played shrink(const Start& start, const Level& level, const Rules& rules, Played failing, int budget) {
    const Violation wanted = *failing.violation;
    int runs = 0;
    auto tryEvents = [&](const std::vector<Event>& candidate) -> bool {
        if (runs >= budget) return false;
        ++runs;
        Played p = replay(start, level, rules, candidate);
        if (!sameFailure(p.violation, wanted)) return false;
        failing = std::move(p);
        return true;
    };
    std::size_t parts = 2;
    while (failing.events.size() >= 2 && runs < budget) {
        const std::vector<Event> events = failing.events;
        const std::size_t chunk = (events.size() + parts - 1) / parts;
        bool dropped = false;
        // From the end first: what comes after the fault's cause goes first.
        for (std::size_t end = events.size(); end > 0 && !dropped;) {
            const std::size_t begin = end > chunk ? end - chunk : 0;
            std::vector<Event> candidate(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(begin));
            candidate.insert(candidate.end(), events.begin() + static_cast<std::ptrdiff_t>(end), events.end());
            if (tryEvents(candidate)) {
                dropped = true;
                parts = std::max<std::size_t>(parts - 1, 2);
            }
            end = begin;
        }
        if (!dropped) {
            if (parts >= events.size()) break;
            parts = std::min(events.size(), parts * 2);
        }
    }
    // Runs of waits as one wait.
    for (std::size_t i = 0; i + 1 < failing.events.size() && runs < budget;) {
        const std::vector<Event>& events = failing.events;
        if (events[i].kind != Event::Kind::Advance || events[i + 1].kind != Event::Kind::Advance) {
            ++i;
            continue;
        }
        std::vector<Event> candidate = events;
        candidate[i].frames += candidate[i + 1].frames;
        candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (!tryEvents(candidate)) ++i;
    }
    // Shorter waits and stays, each down as far as it still fails.
    for (std::size_t i = 0; i < failing.events.size() && runs < budget; ++i) {
        for (;;) {
            std::vector<Event> candidate = failing.events;
            if (i >= candidate.size()) break;
            Event& e = candidate[i];
            if (e.kind == Event::Kind::Advance && e.frames > 1)
                e.frames /= 2;
            else if (e.kind == Event::Kind::Stay && e.seconds > 0.04)
                e.seconds = std::round(e.seconds * 50) / 100;
            else
                break;
            if (!tryEvents(candidate)) break;
        }
    }
    return failing;
}

/// The scenario file as a developer reads it: one step a line.
std::string scenarioText(const Json& scenario) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : scenario.items()) {
        if (!first) text += ",\n";
        first = false;
        text += "  " + Json(key).dump() + ": ";
        if (key != "steps") {
            text += value.dump();
            continue;
        }
        text += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
        text += "  ]";
    }
    return text + "\n}\n";
}

/// Does `blinker --scenario` fail on the file, as the fuzzer did?
bool scenarioFails(const std::string& label, const std::string& text) {
    std::ostringstream out, err;
    ScenarioRunner runner(setUpScenarioEngine, out, err);
    const ScenarioReport report = runner.runText(label, text);
    return report.exitCode() != 0;
}

bool parseLevels(const std::string& mode, std::vector<Level>& levels) {
    const std::vector<std::pair<std::string, Mode>> modes = {
        {"parking", Mode::Parking}, {"drift", Mode::Drift}, {"stunt", Mode::Stunt}};
    for (const auto& [name, m] : modes)
        if (mode == name || mode == "all")
            for (int i = 0; i < 10; ++i) levels.push_back(Level{m, i});
    return !levels.empty();
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "event_fuzz: %s\n"
                 "usage: event_fuzz [--mode parking|drift|stunt|all] [--levels A-B] [--sequences N] [--seed S]\n"
                 "                  [--events N] [--sequence K] [--out DIR] [--max-failures N]\n"
                 "                  [--no-first-outcome-stands] [--no-warning-off-after-outcome]\n"
                 "                  [--contacts-while-leaving] [--verbose]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string mode = "all";
    int firstLevel = 0, lastLevel = 9;
    std::string levelsText;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto whole = [&](std::int64_t& into) {
            const char* v = value();
            if (!v) return false;
            char* end = nullptr;
            into = std::strtoll(v, &end, 10);
            return *end == '\0';
        };
        std::int64_t n = 0;
        if (arg == "--mode") {
            const char* v = value();
            if (!v) return usage("--mode wants parking, drift, stunt or all");
            mode = v;
        } else if (arg == "--levels") {
            const char* v = value();
            int a = -1, b = -1;
            char tail = 0;
            const int got = v ? std::sscanf(v, "%d-%d%c", &a, &b, &tail) : 0;
            if (got == 1) b = a;
            if ((got != 1 && got != 2) || a < 0 || b > 9 || a > b) return usage("--levels wants N or A-B, 0 to 9");
            firstLevel = a;
            lastLevel = b;
            levelsText = v;
        } else if (arg == "--sequences") {
            if (!whole(n) || n < 1) return usage("--sequences wants a count");
            o.sequences = n;
        } else if (arg == "--seed") {
            if (!whole(n) || n < 0) return usage("--seed wants a whole number");
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--events") {
            if (!whole(n) || n < 1 || n > 10000) return usage("--events wants 1 to 10000");
            o.events = static_cast<int>(n);
        } else if (arg == "--sequence") {
            if (!whole(n) || n < 0) return usage("--sequence wants a sequence number");
            o.only = n;
        } else if (arg == "--out") {
            const char* v = value();
            if (!v) return usage("--out wants a folder");
            o.out = v;
        } else if (arg == "--max-failures") {
            if (!whole(n) || n < 1) return usage("--max-failures wants a count");
            o.maxFailures = static_cast<int>(n);
        } else if (arg == "--first-outcome-stands" || arg == "--no-first-outcome-stands") {
            o.rules.firstOutcomeStands = arg == "--first-outcome-stands";
        } else if (arg == "--warning-off-after-outcome" || arg == "--no-warning-off-after-outcome") {
            o.rules.warningOffAfterOutcome = arg == "--warning-off-after-outcome";
        } else if (arg == "--contacts-while-leaving") {
            o.rules.contactsWhileLeaving = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (!parseLevels(mode, o.levels)) return usage("--mode wants parking, drift, stunt or all");
    std::erase_if(o.levels, [&](const Level& l) { return l.index < firstLevel || l.index > lastLevel; });

    Log::get().setEcho(false);
    std::printf("event fuzzer: seed %llu, %lld sequences of up to %d events over %zu levels (%s%s)%s%s\n",
                static_cast<unsigned long long>(o.seed), static_cast<long long>(o.sequences), o.events, o.levels.size(),
                mode.c_str(), levelsText.empty() ? "" : (" " + levelsText).c_str(),
                o.rules.firstOutcomeStands ? "" : ", without the first-outcome rule",
                o.rules.warningOffAfterOutcome ? "" : ", without the warning rule");
    std::fflush(stdout);

    const auto began = std::chrono::steady_clock::now();
    std::set<std::string> reported;
    int failures = 0;
    std::int64_t events = 0;
    for (std::int64_t k = 0; k < o.sequences; ++k) {
        if (o.only >= 0 && k != o.only) continue;
        const Level& level = o.levels[static_cast<std::size_t>(k) % o.levels.size()];
        Random r(sequenceSeed(o.seed, static_cast<std::uint64_t>(k)));
        const Start start = startFor(level, r);
        const int length = static_cast<int>(r.between(std::max(1, o.events / 6), o.events));
        std::vector<Event> sequence;
        std::optional<Violation> broken;
        Json ending;  // the sequence's scenario and the state it ended on, when its replay is checked
        {
            Run run(start, level, o.rules);
            for (int e = 0; e < length && !run.violation() && !run.over(); ++e) {
                Event event = nextEvent(run.offers(), start, r);
                run.play(event);
            }
            broken = run.violation();
            sequence = run.played();
            if (!broken && o.replayEvery > 0 && k % o.replayEvery == 0) {
                ending = run.scenario();
                ending["steps"].push_back(Json{{"expect", run.stateNow()}});
            }
            events += static_cast<std::int64_t>(sequence.size());
            if (o.verbose) {
                std::printf("sequence %lld (%s, frame %g s): %zu events%s\n", static_cast<long long>(k),
                            levelName(level).c_str(), start.frame, sequence.size(),
                            broken ? (": " + broken->message).c_str() : "");
                for (const Event& e : sequence) std::printf("    %s\n", e.describe().c_str());
            }
        }
        // Now and then the fuzzer's own check: the sequence as a scenario file ends
        // where the run ended, so that a failure's file replays what was found.
        if (!ending.is_null()) {
            const std::string text = scenarioText(ending);
            if (scenarioFails("sequence " + std::to_string(k), text)) {
                const std::string path = o.out + "/fuzz-events-" + modeName(level.mode) + "-seed" +
                                         std::to_string(o.seed) + "-" + std::to_string(k) + "-replay.json";
                std::ofstream(path) << text;
                std::printf(
                    "\nFAILED: seed %llu, sequence %lld, %s: the scenario runner plays the sequence to "
                    "another end: %s\n",
                    static_cast<unsigned long long>(o.seed), static_cast<long long>(k), levelName(level).c_str(),
                    path.c_str());
                std::fflush(stdout);
                ++failures;
            }
        }
        if (!broken) continue;
        const std::string signature = std::string(modeName(level.mode)) + ": " + broken->rule + ": " + broken->detail;
        if (!reported.insert(signature).second) continue;
        ++failures;

        Played found{broken, sequence, Json()};
        const std::size_t before = found.events.size();
        Played shortest = shrink(start, level, o.rules, std::move(found), o.shrinkRuns);
        const std::string text = scenarioText(shortest.scenario);
        const std::string file = o.out + "/fuzz-events-" + modeName(level.mode) + "-seed" + std::to_string(o.seed) +
                                 "-" + std::to_string(k) + ".json";
        std::ofstream(file) << text;
        const bool replays = scenarioFails(file, text);
        std::printf("\nFAILED: seed %llu, sequence %lld, %s: %s\n", static_cast<unsigned long long>(o.seed),
                    static_cast<long long>(k), levelName(level).c_str(), shortest.violation->message.c_str());
        std::printf("  shortest sequence found: %zu events (from %zu)\n", shortest.events.size(), before);
        for (const Event& e : shortest.events) std::printf("    %s\n", e.describe().c_str());
        std::printf("  as a scenario (%s; replay: blinker --scenario %s):\n%s",
                    replays ? "it fails as it should" : "WARNING: the scenario runner does not fail on it",
                    file.c_str(), text.c_str());
        std::printf(
            "  this sequence alone: event_fuzz --seed %llu --sequences %lld --mode %s%s --sequence %lld"
            "%s%s%s\n",
            static_cast<unsigned long long>(o.seed), static_cast<long long>(o.sequences), mode.c_str(),
            levelsText.empty() ? "" : (" --levels " + levelsText).c_str(), static_cast<long long>(k),
            o.rules.firstOutcomeStands ? "" : " --no-first-outcome-stands",
            o.rules.warningOffAfterOutcome ? "" : " --no-warning-off-after-outcome",
            o.rules.contactsWhileLeaving ? " --contacts-while-leaving" : "");
        std::fflush(stdout);
        if (failures >= o.maxFailures) {
            std::printf("\nstopping after %d distinct failures\n", failures);
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("event fuzzer: seed %llu, %lld events played in %.1f s: %d distinct failure%s\n",
                static_cast<unsigned long long>(o.seed), static_cast<long long>(events), seconds, failures,
                failures == 1 ? "" : "s");
    return failures == 0 ? 0 : 1;
}
