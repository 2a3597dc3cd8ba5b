// The scenario parser: the file's JSON into steps, every type and range
// checked before the first step runs (the format is in docs/SCENARIOS.md).
#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

#include "app/ScenarioJson.h"
#include "app/ScenarioScript.h"
#include "platform/data/JsonText.h"

namespace blinker::scenario {

namespace {

// Used in error messages only. It repeats the keys of actionKeys() by hand, so a new kind of step
// must be added to both.
constexpr const char* StepKinds = "load, advance, frames, call, trigger, collide, set, expect, dump, screenshot";
// Bounds the speed in both directions: parseStep accepts -10000 to 10000.
constexpr double MaxSpeedKmh = 10000;

struct ActionKey {
    const char* key;
    Step::Kind kind;
    std::vector<std::string> extras;  // the other keys such a step may have
};

// Built once and never changed, so parseStep can hold a pointer to an entry. A key missing from
// `extras` is refused before the step's own branch runs.
const std::vector<ActionKey>& actionKeys() {
    static const std::vector<ActionKey> keys = {
        {"load", Step::Kind::Load, {}},
        {"advance", Step::Kind::Advance, {}},
        {"frames", Step::Kind::Frames, {}},
        {"call", Step::Kind::Call, {"arg"}},
        {"trigger", Step::Kind::Trigger, {"tag", "seconds", "speed"}},
        {"collide", Step::Kind::Collide, {"speed"}},
        {"set", Step::Kind::Set, {"value"}},
        {"expect", Step::Kind::Expect, {}},
        {"dump", Step::Kind::Dump, {}},
        {"screenshot", Step::Kind::Screenshot, {"size"}},
    };
    return keys;
}

/// Reads the file's JSON into steps, checking every type and range before anything runs.
class Parser {
public:
    // Throws a Fault at the first thing wrong, so a Scenario is returned only when the whole file
    // has passed.
    Scenario parse(const Json& root) {
        if (!root.is_object()) throw Fault{"wanted a JSON object with \"steps\", got " + kindOf(root)};
        for (const auto& [key, value] : root.items())
            if (key != "store" && key != "device" && key != "frame" && key != "steps")
                throw Fault{"unknown key \"" + key + "\" (wanted store, device, frame, steps)"};

        Scenario scenario;
        if (auto it = root.find("store"); it != root.end()) parseStore(*it, scenario);
        if (auto it = root.find("device"); it != root.end()) parseDevice(*it, scenario);
        if (auto it = root.find("frame"); it != root.end()) {
            if (!it->is_number() || it->get<double>() < 0.001 || it->get<double>() > 1)
                throw Fault{"\"frame\" wanted a frame time from 0.001 to 1 seconds, got " + shortJson(*it)};
            scenario.frame = it->get<double>();
        }
        // Must be set before the steps are parsed: seconds() derives its upper limit from it.
        // Looking "frame" up here also makes its place in the file irrelevant.
        frame_ = scenario.frame;

        auto steps = root.find("steps");
        if (steps == root.end()) throw Fault{"\"steps\" is missing: wanted a list of steps"};
        if (!steps->is_array()) throw Fault{"\"steps\" wanted a list of steps, got " + kindOf(*steps)};
        for (std::size_t i = 0; i < steps->size(); ++i) {
            // Counted from 1, for the messages of fail() and for Step::number.
            step_ = static_cast<int>(i + 1);
            scenario.steps.push_back(parseStep((*steps)[i]));
        }
        return scenario;
    }

private:
    [[noreturn]] void fail(const std::string& text) const {
        throw Fault{"step " + std::to_string(step_) + ": " + text};
    }

    void parseStore(const Json& store, Scenario& scenario) {
        if (!store.is_object())
            throw Fault{"\"store\" wanted an object with \"int\" and \"float\" entries, got " + kindOf(store)};
        for (const auto& [kind, entries] : store.items()) {
            if (kind != "int" && kind != "float")
                throw Fault{"\"store\" has unknown key \"" + kind + "\" (wanted int, float)"};
            if (!entries.is_object())
                throw Fault{"\"store." + kind + "\" wanted an object of KEY: value, got " + kindOf(entries)};
            for (const auto& [key, value] : entries.items()) {
                const std::string where = "\"store." + kind + "." + key + "\"";
                if (kind == "int") {
                    // is_number_integer() is true for unsigned values too, and those can exceed
                    // the signed range, hence the second test. 9223372036854775808 is refused
                    // here, before get<std::int64_t>() could wrap it.
                    const bool fits = value.is_number_integer() &&
                                      (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
                    if (!fits) throw Fault{where + " wanted a whole number, got " + shortJson(value)};
                    scenario.ints.emplace_back(key, value.get<std::int64_t>());
                } else {
                    // The type test must stand first, since get<double>() throws on a text. The
                    // range test keeps the narrowing to float below defined.
                    if (!value.is_number() || std::fabs(value.get<double>()) > FLT_MAX)
                        throw Fault{where + " wanted a number, got " + shortJson(value)};
                    scenario.floats.emplace_back(key, value.get<float>());
                }
            }
        }
    }

    void parseDevice(const Json& device, Scenario& scenario) {
        if (!device.is_object())
            throw Fault{"\"device\" wanted an object such as {\"memoryMB\": 4096}, got " + kindOf(device)};
        for (const auto& [key, value] : device.items()) {
            if (key != "memoryMB") throw Fault{"\"device\" has unknown key \"" + key + "\" (wanted memoryMB)"};
            // The value is compared as a double, so even a huge unsigned number is measured
            // correctly before it is narrowed to int. 4096.0 is refused, as only JSON integers
            // pass.
            if (!value.is_number_integer() || value.get<double>() < 1 || value.get<double>() > INT_MAX)
                throw Fault{"\"device.memoryMB\" wanted a whole number of megabytes from 1 to " +
                            std::to_string(INT_MAX) + ", got " + shortJson(value)};
            scenario.memoryMB = value.get<int>();
        }
    }

    // More lenient than the store's integers: a float without a fraction passes, so 3 and 3.0 both
    // give 3, while 3.5 fails.
    std::int64_t wholeNumber(const Json& json, const std::string& what, std::int64_t low, std::int64_t high) const {
        const bool whole = json.is_number_integer() || (json.is_number_float() && std::isfinite(json.get<double>()) &&
                                                        json.get<double>() == std::floor(json.get<double>()));
        if (!whole || json.get<double>() < static_cast<double>(low) || json.get<double>() > static_cast<double>(high))
            fail(what + " wanted a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                 ", got " + shortJson(json));
        // The cast cannot overflow, because the value has been held between `low` and `high`
        // above.
        return static_cast<std::int64_t>(json.get<double>());
    }

    double number(const Json& json, const std::string& what, double low, double high) const {
        if (!json.is_number() || json.get<double>() < low || json.get<double>() > high) {
            // A stream prints the limits briefly, as in "-10000 to 10000", where std::to_string
            // would add six decimals to each.
            std::ostringstream range;
            range << low << " to " << high;
            fail(what + " wanted a number from " + range.str() + ", got " + shortJson(json));
        }
        return json.get<double>();
    }

    std::string text(const Json& json, const std::string& what) const {
        if (!json.is_string() || json.get<std::string>().empty()) fail(what + " wanted a name, got " + shortJson(json));
        return json.get<std::string>();
    }

    // The limit is the longest time that fits in one step's frames, so it grows with the frame
    // time: a file with "frame" 0.04 may wait twice as long per step as one with 0.02.
    double seconds(const Json& json, const std::string& what) const {
        const double most = static_cast<double>(ScenarioRunner::MaxFramesPerStep) * frame_;
        return number(json, what + " (seconds)", 0, most);
    }

    Step parseStep(const Json& json) {
        if (!json.is_object()) fail("wanted a step object such as {\"advance\": 1.5}, got " + kindOf(json));
        // The kind of a step is the one action key it contains, wherever that key stands. The
        // search goes on after a match so that a second action key is reported.
        const ActionKey* action = nullptr;
        for (const ActionKey& candidate : actionKeys()) {
            if (!json.contains(candidate.key)) continue;
            if (action)
                fail("has both \"" + std::string(action->key) + "\" and \"" + candidate.key +
                     "\": a step does one thing");
            action = &candidate;
        }
        if (!action) {
            std::string keys;
            // Collects the keys as a quoted list, such as "foo", "bar", for the message. The list
            // stays empty only for an empty object, which gets its own wording.
            for (const auto& [key, value] : json.items()) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            fail(keys.empty() ? std::string("is empty: wanted one of ") + StepKinds
                              : "unknown step " + keys + ": wanted one of " + StepKinds);
        }
        // Runs before the values are read, so the branches below can trust that an optional key
        // they find belongs to this kind of step.
        for (const auto& [key, value] : json.items()) {
            if (key == action->key) continue;
            bool allowed = false;
            for (const std::string& extra : action->extras) allowed = allowed || key == extra;
            if (!allowed)
                fail("a \"" + std::string(action->key) + "\" step has unknown key \"" + key + "\"" +
                     (action->extras.empty() ? std::string(" (it takes no other key)")
                                             : " (wanted " + joined(action->extras) + ")"));
        }

        Step step;
        step.kind = action->kind;
        step.number = step_;
        const Json& main = json.at(action->key);
        switch (step.kind) {
            case Step::Kind::Load:
                step.count = wholeNumber(main, "\"load\"", 0, INT_MAX);
                break;
            case Step::Kind::Advance:
                step.seconds = seconds(main, "\"advance\"");
                break;
            case Step::Kind::Frames:
                step.count = wholeNumber(main, "\"frames\"", 0, ScenarioRunner::MaxFramesPerStep);
                break;
            case Step::Kind::Call: {
                step.name = text(main, "\"call\"");
                const std::size_t dot = step.name.find('.');
                // Refuses a name with no dot, with nothing before the first dot, or with nothing
                // after it: "Start", ".Start" and "Menu." all fail, "Menu.Start" passes.
                if (dot == std::string::npos || dot == 0 || dot + 1 == step.name.size())
                    fail("\"call\" wanted \"Class.Method\", got " + shortJson(main));
                if (auto arg = json.find("arg"); arg != json.end()) {
                    if (!arg->is_number()) fail("\"arg\" wanted a number, got " + shortJson(*arg));
                    // Kept as JSON, so whether the number was written as 2 or 2.0 is not lost.
                    step.arg = *arg;
                }
                break;
            }
            case Step::Kind::Trigger: {
                // Anything but a text becomes an empty name, which the next test refuses with the
                // same message as a wrong word.
                step.name = main.is_string() ? main.get<std::string>() : "";
                if (step.name != "enter" && step.name != "stay" && step.name != "exit")
                    fail("\"trigger\" wanted \"enter\", \"stay\" or \"exit\", got " + shortJson(main));
                auto tag = json.find("tag");
                if (tag == json.end()) fail("a \"trigger\" step wants \"tag\": the tag of the volume");
                step.tag = text(*tag, "\"tag\"");
                auto secs = json.find("seconds");
                // The table allows "seconds" for every trigger, so its link to "stay" is enforced
                // here: required with it, refused with "enter" and "exit".
                if (step.name == "stay") {
                    if (secs == json.end()) fail("a \"trigger\": \"stay\" step wants \"seconds\": how long to stay");
                    step.seconds = seconds(*secs, "\"seconds\"");
                } else if (secs != json.end()) {
                    fail("\"seconds\" is for \"trigger\": \"stay\" only");
                }
                break;
            }
            case Step::Kind::Collide:
                step.tag = text(main, "\"collide\"");
                break;
            case Step::Kind::Set: {
                step.name = text(main, "\"set\"");
                auto value = json.find("value");
                if (value == json.end()) fail("a \"set\" step wants \"value\"");
                // Taken as written, of any kind: null is a value too, and only a missing key is a
                // fault.
                step.value = *value;
                break;
            }
            case Step::Kind::Expect:
                if (!main.is_object()) fail("\"expect\" wanted an object of name: value, got " + kindOf(main));
                // The pairs keep the order of the file, since the JSON type is an ordered one. An
                // empty object is accepted and gives a step with no expectations.
                for (const auto& [key, value] : main.items()) {
                    if (key.empty()) fail("\"expect\" has an empty name");
                    step.expects.emplace_back(key, value);
                }
                break;
            case Step::Kind::Dump:
                if (!main.is_array()) fail("\"dump\" wanted a list of names, got " + kindOf(main));
                for (const Json& name : main) step.names.push_back(text(name, "\"dump\""));
                break;
            case Step::Kind::Screenshot: {
                step.path = text(main, "\"screenshot\"");
                if (auto size = json.find("size"); size != json.end()) {
                    // A value that is no text and a text that cannot be parsed both end as
                    // nullopt, so one test covers them and the upper limit. Without "size" the
                    // step keeps its default.
                    const auto parsed = size->is_string() ? parseWindowSize(size->get<std::string>()) : std::nullopt;
                    if (!parsed || parsed->width > 8192 || parsed->height > 8192)
                        fail("\"size\" wanted \"WxH\" up to 8192x8192, such as \"1280x720\", got " + shortJson(*size));
                    step.size = *parsed;
                }
                break;
            }
        }
        // Shared by "trigger" and "collide", so it is read after the switch. For the other kinds
        // the key was refused above.
        if (auto speed = json.find("speed"); speed != json.end())
            step.speed = number(*speed, "\"speed\" (km/h)", -MaxSpeedKmh, MaxSpeedKmh);
        return step;
    }

    int step_ = 0;
    double frame_ = 0.02;
};

/// Copying and printing JSON recurse once per level: a file nested absurdly deep
/// is refused before it is parsed, with where it went too deep.
constexpr int MaxNesting = 64;

/// A field of the file as its faults name it: "step 3: \"advance\"" for a step's
/// key, "\"store.int.Coins\"" for one outside the steps.
std::string fieldName(const std::string& path) {
    // An empty path means the root of the file.
    if (path.empty()) return "the top level";
    if (path.starts_with("steps[")) {
        const std::size_t close = path.find(']');
        if (close != std::string::npos) {
            // Paths count steps from 0 and messages from 1: "steps[2].advance" has its bracket at
            // 7, so "2" becomes "step 3:" and the rest from position 9 is "advance". For
            // "steps[2]" alone nothing follows, and only "step 3:" is returned.
            const std::string step = "step " + std::to_string(std::stoll(path.substr(6, close - 6)) + 1) + ":";
            return close + 2 < path.size() ? step + " \"" + path.substr(close + 2) + "\"" : step;
        }
    }
    return "\"" + path + "\"";
}

}  // namespace

// Faults of the text itself come first: nesting, oversized numbers, bad syntax, then repeated
// keys. Only a text that passes them all reaches Parser, which checks what it means.
Scenario parse(std::string_view text) {
    using ReadFault = jsontext::Read<Json>::Fault;
    const jsontext::Read<Json> read = jsontext::read<Json>(text, MaxNesting);
    switch (read.fault) {
        case ReadFault::None:
            break;
        case ReadFault::TooDeep:
            throw Fault{"too deeply nested: more than " + std::to_string(MaxNesting) + " levels at " + read.where};
        case ReadFault::NumberTooLarge:
            throw Fault{fieldName(read.where) + " wanted a number a double can hold (up to about 1.8e308), got " +
                        jsontext::cut(read.what, 60)};
        case ReadFault::NotJson:
            // Without the whole of a long token the parser quotes.
            throw Fault{"not valid JSON: " + jsontext::cut(read.what, 200)};
    }
    // The parsed value no longer shows that a key was repeated, so this must be caught here. Only
    // the first repeated key is named.
    if (!read.twice.empty())
        throw Fault{fieldName(read.twice.front()) +
                    " is given twice: wanted each key once (the last would silently win)"};
    return Parser().parse(read.value);
}

}  // namespace blinker::scenario
