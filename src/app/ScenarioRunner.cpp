#include "app/ScenarioRunner.h"

#include "platform/window/WindowOptions.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/AdCallRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"

namespace blinker {

namespace {

/// A fault of the file: reported once as "FILE: <text>", and the file stops.
struct Fault {
    std::string text;
};

/// Compact JSON; a game text that is not valid UTF-8 prints with replacement characters.
std::string compact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string shortJson(const Json& json) {
    std::string text = compact(json);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

std::string kindOf(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a number";
        default: return "something else";
    }
}

struct Step {
    enum class Kind { Load, Advance, Frames, Call, Trigger, Collide, Set, Expect, Dump, Screenshot };
    Kind kind = Kind::Load;
    int number = 0;           // 1-based, as messages give it
    std::int64_t count = 0;   // scene to load, frames to run
    double seconds = 0;       // advance, trigger stay
    std::string name;         // call target, set name, trigger phase
    std::string tag;          // trigger and collide
    std::optional<Json> arg;  // call
    std::optional<double> speed;
    Json value;  // set
    std::vector<std::pair<std::string, Json>> expects;
    std::vector<std::string> names;  // dump
    std::string path;                // screenshot
    WindowSize size{1280, 720};      // screenshot
};

struct Scenario {
    std::vector<std::pair<std::string, std::int64_t>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::optional<int> memoryMB;
    double frame = 0.02;
    std::vector<Step> steps;
};

constexpr const char* StepKinds = "load, advance, frames, call, trigger, collide, set, expect, dump, screenshot";
constexpr double MaxSpeedKmh = 10000;
constexpr std::int64_t MaxStaySteps = 10'000'000;

struct ActionKey {
    const char* key;
    Step::Kind kind;
    std::vector<std::string> extras;  // the other keys such a step may have
};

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

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

/// Reads the file's JSON into steps, checking every type and range before anything runs.
class Parser {
public:
    Scenario parse(const Json& root) {
        if (!root.is_object())
            throw Fault{"wanted a JSON object with \"steps\", got " + kindOf(root)};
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
        frame_ = scenario.frame;

        auto steps = root.find("steps");
        if (steps == root.end()) throw Fault{"\"steps\" is missing: wanted a list of steps"};
        if (!steps->is_array()) throw Fault{"\"steps\" wanted a list of steps, got " + kindOf(*steps)};
        for (std::size_t i = 0; i < steps->size(); ++i) {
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
                    const bool fits = value.is_number_integer() &&
                                      (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
                    if (!fits) throw Fault{where + " wanted a whole number, got " + shortJson(value)};
                    scenario.ints.emplace_back(key, value.get<std::int64_t>());
                } else {
                    if (!value.is_number() || std::fabs(value.get<double>()) > FLT_MAX)
                        throw Fault{where + " wanted a number, got " + shortJson(value)};
                    scenario.floats.emplace_back(key, value.get<float>());
                }
            }
        }
    }

    void parseDevice(const Json& device, Scenario& scenario) {
        if (!device.is_object()) throw Fault{"\"device\" wanted an object such as {\"memoryMB\": 4096}, got " + kindOf(device)};
        for (const auto& [key, value] : device.items()) {
            if (key != "memoryMB") throw Fault{"\"device\" has unknown key \"" + key + "\" (wanted memoryMB)"};
            if (!value.is_number_integer() || value.get<double>() < 1 || value.get<double>() > INT_MAX)
                throw Fault{"\"device.memoryMB\" wanted a whole number of megabytes from 1 to " +
                            std::to_string(INT_MAX) + ", got " + shortJson(value)};
            scenario.memoryMB = value.get<int>();
        }
    }

    std::int64_t wholeNumber(const Json& json, const std::string& what, std::int64_t low, std::int64_t high) const {
        const bool whole = json.is_number_integer() ||
                           (json.is_number_float() && std::isfinite(json.get<double>()) &&
                            json.get<double>() == std::floor(json.get<double>()));
        if (!whole || json.get<double>() < static_cast<double>(low) || json.get<double>() > static_cast<double>(high))
            fail(what + " wanted a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", got " +
                 shortJson(json));
        return static_cast<std::int64_t>(json.get<double>());
    }

    double number(const Json& json, const std::string& what, double low, double high) const {
        if (!json.is_number() || json.get<double>() < low || json.get<double>() > high) {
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

    double seconds(const Json& json, const std::string& what) const {
        const double most = static_cast<double>(ScenarioRunner::MaxFramesPerStep) * frame_;
        return number(json, what + " (seconds)", 0, most);
    }

    Step parseStep(const Json& json) {
        if (!json.is_object()) fail("wanted a step object such as {\"advance\": 1.5}, got " + kindOf(json));
        const ActionKey* action = nullptr;
        for (const ActionKey& candidate : actionKeys()) {
            if (!json.contains(candidate.key)) continue;
            if (action)
                fail("has both \"" + std::string(action->key) + "\" and \"" + candidate.key + "\": a step does one thing");
            action = &candidate;
        }
        if (!action) {
            std::string keys;
            for (const auto& [key, value] : json.items()) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            fail(keys.empty() ? std::string("is empty: wanted one of ") + StepKinds
                              : "unknown step " + keys + ": wanted one of " + StepKinds);
        }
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
                if (dot == std::string::npos || dot == 0 || dot + 1 == step.name.size())
                    fail("\"call\" wanted \"Class.Method\", got " + shortJson(main));
                if (auto arg = json.find("arg"); arg != json.end()) {
                    if (!arg->is_number()) fail("\"arg\" wanted a number, got " + shortJson(*arg));
                    step.arg = *arg;
                }
                break;
            }
            case Step::Kind::Trigger: {
                step.name = main.is_string() ? main.get<std::string>() : "";
                if (step.name != "enter" && step.name != "stay" && step.name != "exit")
                    fail("\"trigger\" wanted \"enter\", \"stay\" or \"exit\", got " + shortJson(main));
                auto tag = json.find("tag");
                if (tag == json.end()) fail("a \"trigger\" step wants \"tag\": the tag of the volume");
                step.tag = text(*tag, "\"tag\"");
                auto secs = json.find("seconds");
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
                step.value = *value;
                break;
            }
            case Step::Kind::Expect:
                if (!main.is_object()) fail("\"expect\" wanted an object of name: value, got " + kindOf(main));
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
                    const auto parsed = size->is_string() ? parseWindowSize(size->get<std::string>()) : std::nullopt;
                    if (!parsed || parsed->width > 8192 || parsed->height > 8192)
                        fail("\"size\" wanted \"WxH\" up to 8192x8192, such as \"1280x720\", got " + shortJson(*size));
                    step.size = *parsed;
                }
                break;
            }
        }
        if (auto speed = json.find("speed"); speed != json.end())
            step.speed = number(*speed, "\"speed\" (km/h)", -MaxSpeedKmh, MaxSpeedKmh);
        return step;
    }

    int step_ = 0;
    double frame_ = 0.02;
};

/// One run of one parsed scenario in its own engine.
class Play {
public:
    Play(const Scenario& scenario, const ScenarioRunner::Setup& setup, const std::string& label, std::ostream& out,
         std::ostream& err, ScenarioReport& report)
        : scenario_(scenario), label_(label), out_(out), err_(err), report_(report), names_(engine_) {
        auto store = SettingsStore::inMemory();
        for (const auto& [key, value] : scenario.ints) store->setInt(key, value);
        for (const auto& [key, value] : scenario.floats) store->setFloat(key, value);
        engine_.setStore(std::move(store));
        if (scenario.memoryMB) engine_.device().systemMemoryMB = *scenario.memoryMB;
        // What earlier scenarios left behind is not this one's to read.
        Log::get().take();
        Log::get().clearOnce();
        AdCallRecorder::get().clear();
        if (setup) setup(engine_, names_);
        // Counted so a step can tell its scene was replaced. A load ends every
        // held reading and input: the car that held them is gone.
        engine_.scenes().onLoaded = [this, next = engine_.scenes().onLoaded](Scene& scene) {
            ++loads_;
            heldSpeed_ = Json();
            if (next) next(scene);
        };
    }

    void run() {
        checkNames();
        std::uint64_t checkedLoads = 0;
        for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
            if (loads_ != checkedLoads) {
                checkedLoads = loads_;
                checkNamesInScene(i);
            }
            const Step& step = scenario_.steps[i];
            step_ = step.number;
            runStep(step);
        }
    }

private:
    [[noreturn]] void fail(const std::string& text) const {
        throw Fault{"step " + std::to_string(step_) + ": " + text};
    }

    /// The names a step reads or writes (a call's target is checked apart).
    static std::vector<std::string> namesOf(const Step& step) {
        switch (step.kind) {
            case Step::Kind::Set:
                return {step.name};
            case Step::Kind::Dump:
                return step.names;
            case Step::Kind::Expect: {
                std::vector<std::string> names;
                for (const auto& [name, value] : step.expects) names.push_back(name);
                return names;
            }
            default:
                return {};
        }
    }

    /// Before the first step: every name whose root is known, and the class (and
    /// first field) of every component path and call among the program's classes.
    void checkNames() {
        for (const Step& step : scenario_.steps) {
            step_ = step.number;
            for (const std::string& name : namesOf(step))
                if (NameCheck check = names_.check(name); !check.error.empty()) fail(name + ": " + check.error);
            if (step.kind == Step::Kind::Call) {
                const auto [className, methodName] = splitCall(step.name);
                const ClassInfo* info = findClassInfo(className);
                if (!info) fail(step.name + ": no component class is called \"" + className + "\"");
                methodOf(step.name, *info, methodName);
            }
        }
    }

    /// After a scene change: the component paths and calls of the steps that run
    /// in that scene for certain (up to the first step that may change it again).
    void checkNamesInScene(std::size_t from) {
        const int resume = step_;
        for (std::size_t i = from; i < scenario_.steps.size(); ++i) {
            const Step& step = scenario_.steps[i];
            step_ = step.number;
            for (const std::string& name : namesOf(step)) {
                const std::string path = names_.check(name).scenePath;
                if (path.empty()) continue;
                if (std::string error = names_.checkInScene(path); !error.empty()) fail(name + ": " + error);
            }
            if (step.kind == Step::Kind::Call) handler(step);
            if (step.kind != Step::Kind::Expect && step.kind != Step::Kind::Dump) break;
        }
        step_ = resume;
    }

    static std::pair<std::string, std::string> splitCall(const std::string& name) {
        const std::size_t dot = name.find('.');
        return {name.substr(0, dot), name.substr(dot + 1)};
    }

    const MethodInfo& methodOf(const std::string& call, const ClassInfo& info, const std::string& methodName) const {
        if (const MethodInfo* method = info.findMethod(methodName)) return *method;
        std::vector<std::string> known;
        for (const MethodInfo& m : info.methods) known.push_back(m.name);
        fail(call + ": " + info.name + " has no method \"" + methodName + "\" (it has " +
             (known.empty() ? std::string("none") : joined(known)) + ")");
    }

    /// The live component a call step reaches and its handler, or the fault.
    std::pair<Component*, const MethodInfo*> handler(const Step& step) const {
        const auto [className, methodName] = splitCall(step.name);
        if (!engine_.scene()) fail(step.name + ": no scene is loaded");
        Component* target = names_.liveComponent(className);
        if (!target)
            fail(step.name + ": no live component of scene " + std::to_string(engine_.scene()->number()) +
                 " has class \"" + className + "\"");
        return {target, &methodOf(step.name, target->classInfo(), methodName)};
    }

    void frames(std::int64_t count) {
        const auto seconds = static_cast<float>(scenario_.frame);
        for (std::int64_t i = 0; i < count; ++i) engine_.frame(seconds);
    }

    // Whole frames covering at least `seconds`: a 2 s timer has fired after "advance": 2.
    std::int64_t framesFor(double seconds) const {
        return static_cast<std::int64_t>(std::max(0.0, std::ceil(seconds / scenario_.frame - 1e-6)));
    }

    Scene& scene() const {
        Scene* scene = engine_.scene();
        if (!scene) fail("no scene is loaded: wanted a \"load\" step first");
        return *scene;
    }

    GameObject& player() const {
        Scene& s = scene();
        GameObject* car = s.player();
        if (!car) fail("there is no player car in scene " + std::to_string(s.number()) + " (no active object tagged Player)");
        return *car;
    }

    /// The object of that tag the car meets: a real one of the scene when there
    /// is one, else a bare stand-in carrying the tag.
    GameObject& volume(const std::string& tag, const GameObject& car) const {
        Scene& s = scene();
        for (GameObject* object : s.findAllWithTag(tag))
            if (object != &car) return *object;
        GameObject& standIn = s.create("scenario " + tag);
        standIn.setTag(tag);
        return standIn;
    }

    void write(const std::string& name, const Json& value) {
        std::string error = names_.write(name, value);
        if (!error.empty()) fail(name + ": " + error);
        if (name == "car.speed") heldSpeed_ = value;
    }

    /// Runs `deliver` with the car's speed reading set to the event's, then puts
    /// back whatever a "set" held (null lets the live reading through again).
    template <class F>
    void withSpeed(const Step& step, F&& deliver) {
        if (!step.speed) {
            deliver();
            return;
        }
        const Json held = heldSpeed_;
        const std::uint64_t loadsBefore = loads_;
        write("car.speed", *step.speed);
        deliver();
        // A scene change during the event ended every hold: there is nothing to put back.
        if (loads_ == loadsBefore) write("car.speed", held);
    }

    Json read(const std::string& name) {
        NameRead result = names_.read(name);
        if (!result.ok()) fail(name + ": " + result.error);
        return std::move(result.value);
    }

    void call(const Step& step) {
        const auto [target, method] = handler(step);
        std::int64_t i = 0;
        double f = 0;
        switch (method->arg) {
            case MethodInfo::Arg::None:
                if (step.arg) fail(step.name + " takes no argument, got \"arg\": " + shortJson(*step.arg));
                break;
            case MethodInfo::Arg::Int: {
                const double d = step.arg ? step.arg->get<double>() : 0.5;
                if (!step.arg || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
                    fail(step.name + " wants \"arg\": a whole number" +
                         (step.arg ? ", got " + shortJson(*step.arg) : std::string()));
                i = static_cast<std::int64_t>(d);
                break;
            }
            case MethodInfo::Arg::Float:
                if (!step.arg || std::fabs(step.arg->get<double>()) > FLT_MAX)
                    fail(step.name + " wants \"arg\": a number" +
                         (step.arg ? ", got " + shortJson(*step.arg) : std::string()));
                f = step.arg->get<double>();
                break;
        }
        method->call(*target, i, f);
    }

    void trigger(const Step& step) {
        GameObject& car = player();
        GameObject& other = volume(step.tag, car);
        PhysicsWorld& physics = PhysicsWorld::of(scene());
        withSpeed(step, [&] {
            if (step.name == "enter") {
                SceneCodeScope busy(engine_);
                physics.sendTrigger(TriggerPhase::Enter, car, other);
            } else if (step.name == "exit") {
                SceneCodeScope busy(engine_);
                physics.sendTrigger(TriggerPhase::Exit, car, other);
            } else {
                stay(physics, car, other, step.seconds);
            }
        });
    }

    /// One Stay on each physics step of `seconds` of game time: frames run until
    /// the world has taken that many steps, so no held Stay leaks into later steps.
    void stay(PhysicsWorld& physics, GameObject& car, GameObject& other, double seconds) {
        const double fixed = engine_.time().fixedDeltaTime();
        const auto steps = static_cast<std::int64_t>(std::ceil(seconds / fixed - 1e-6));
        if (steps <= 0) return;
        if (engine_.time().timeScale() <= 0)
            fail("\"trigger\": \"stay\" needs game time to pass, but time.scale is 0");
        if (steps > MaxStaySteps) fail("\"trigger\": \"stay\" would take more than " + std::to_string(MaxStaySteps) + " physics steps");
        const std::uint64_t loadsBefore = loads_;
        const std::uint64_t start = physics.stepCount();
        physics.holdTrigger(car, other, static_cast<int>(steps));
        for (std::int64_t frame = 0; frame < ScenarioRunner::MaxFramesPerStep; ++frame) {
            // A scene change ends the stay: the world and both objects are gone.
            if (loads_ != loadsBefore) return;
            if (physics.stepCount() - start >= static_cast<std::uint64_t>(steps)) return;
            frames(1);
        }
        fail("\"trigger\": \"stay\" ran " + std::to_string(ScenarioRunner::MaxFramesPerStep) +
             " frames without its physics steps: time runs too slowly");
    }

    void collide(const Step& step) {
        GameObject& car = player();
        GameObject& other = volume(step.tag, car);
        PhysicsWorld& physics = PhysicsWorld::of(scene());
        withSpeed(step, [&] {
            double kmh = step.speed.value_or(0.0);
            if (!step.speed) {
                NameRead reading = names_.read("car.speed");
                if (reading.ok() && reading.value.is_number()) kmh = reading.value.get<double>();
            }
            // The car drove head on into a still object: to the car, the other came at it backwards.
            const glm::vec3 velocity = -car.transform().forward() * static_cast<float>(kmh / 3.6);
            SceneCodeScope busy(engine_);
            physics.sendCollision(car, other, velocity);
        });
    }

    void expect(const Step& step) {
        for (const auto& [name, wanted] : step.expects) {
            const Json got = read(name);
            if (jsonMatches(wanted, got)) {
                ++report_.passed;
                continue;
            }
            ++report_.failed;
            err_ << label_ << ": step " << step_ << ": " << name << ": wanted " << compact(wanted) << ", got "
                 << compact(got) << "\n";
        }
    }

    void dump(const Step& step) {
        std::string line = "{";
        for (std::size_t i = 0; i < step.names.size(); ++i) {
            const Json value = read(step.names[i]);
            line += (i ? ", " : "") + compact(Json(step.names[i])) + ": " + compact(value);
        }
        out_ << line << "}\n";
        out_.flush();
    }

    void screenshot(const Step& step) {
        if (!names_.screenshot) fail("screenshot: this runner has no renderer to draw with");
        if (std::string error = names_.screenshot(step.path, step.size.width, step.size.height); !error.empty())
            fail("screenshot: " + error);
    }

    void runStep(const Step& step) {
        try {
            switch (step.kind) {
                case Step::Kind::Load:
                    if (!engine_.scenes().hasScene(static_cast<int>(step.count)))
                        fail("there is no scene " + std::to_string(step.count) + " to load");
                    if (!engine_.scenes().loadNow(static_cast<int>(step.count)))
                        fail("scene " + std::to_string(step.count) +
                             " could not be built: " + engine_.scenes().buildError());
                    frames(1);
                    break;
                case Step::Kind::Advance:
                    frames(framesFor(step.seconds));
                    break;
                case Step::Kind::Frames:
                    frames(step.count);
                    break;
                case Step::Kind::Call: {
                    SceneCodeScope busy(engine_);
                    call(step);
                    break;
                }
                case Step::Kind::Trigger:
                    trigger(step);
                    break;
                case Step::Kind::Collide:
                    collide(step);
                    break;
                case Step::Kind::Set: {
                    SceneCodeScope busy(engine_);
                    write(step.name, step.value);
                    break;
                }
                case Step::Kind::Expect: {
                    SceneCodeScope busy(engine_);
                    expect(step);
                    break;
                }
                case Step::Kind::Dump: {
                    SceneCodeScope busy(engine_);
                    dump(step);
                    break;
                }
                case Step::Kind::Screenshot:
                    screenshot(step);
                    break;
            }
        } catch (const Fault&) {
            throw;
        } catch (const std::exception& e) {
            // Game code that throws is a fault of the run, reported where it happened.
            fail(std::string("the game threw an exception: ") + e.what());
        }
    }

    const Scenario& scenario_;
    const std::string& label_;
    std::ostream& out_;
    std::ostream& err_;
    ScenarioReport& report_;
    Engine engine_;
    ScenarioNames names_;
    Json heldSpeed_;  // null: no reading held
    std::uint64_t loads_ = 0;
    int step_ = 0;
};

/// Copying and printing JSON recurse once per level: a file nested absurdly deep
/// is refused before it is parsed, with where it went too deep.
constexpr int MaxNesting = 64;

void checkNesting(std::string_view text) {
    int depth = 0;
    int line = 1;
    int column = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxNesting)
                throw Fault{"too deeply nested: more than " + std::to_string(MaxNesting) + " levels at line " +
                            std::to_string(line) + ", column " + std::to_string(column)};
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

std::string parseErrorText(const std::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the bracketed id.
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("] ");
        if (close != std::string::npos) text = text.substr(close + 2);
    }
    return "not valid JSON: " + text;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Setup setup, std::ostream& out, std::ostream& err)
    : setup_(std::move(setup)), out_(out), err_(err) {}

ScenarioReport ScenarioRunner::runText(const std::string& label, std::string_view text) {
    ScenarioReport report;
    try {
        Json root;
        checkNesting(text);
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            throw Fault{parseErrorText(e)};
        }
        const Scenario scenario = Parser().parse(root);
        Play play(scenario, setup_, label, out_, err_, report);
        play.run();
    } catch (const Fault& fault) {
        err_ << label << ": " << fault.text << "\n";
        report.malformed = true;
    } catch (const std::exception& e) {
        err_ << label << ": " << e.what() << "\n";
        report.malformed = true;
    }
    return report;
}

ScenarioReport ScenarioRunner::runFile(const std::filesystem::path& file) {
    const std::string label = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        ScenarioReport report;
        report.malformed = true;
        err_ << label << ": "
             << (std::filesystem::exists(file, ec) ? "is not a scenario file (not a regular file)"
                                                   : "no such scenario file")
             << "\n";
        return report;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        ScenarioReport report;
        report.malformed = true;
        err_ << label << ": the file could not be read\n";
        return report;
    }
    return runText(label, text.str());
}

ScenarioReport ScenarioRunner::runFiles(const std::vector<std::string>& files) {
    ScenarioReport total;
    for (const std::string& file : files) total += runFile(file);
    err_ << total.passed << " passed, " << total.failed << " failed\n";
    err_.flush();
    return total;
}

}  // namespace blinker
