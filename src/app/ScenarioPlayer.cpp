// The scenario player: runs parsed steps in a fresh engine, one frame time at
// a time, and checks what they expect (the format is in docs/SCENARIOS.md).
#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>
#include <ostream>

#include "app/ScenarioJson.h"
#include "app/ScenarioScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "scenes/LevelFaultScreen.h"

namespace blinker::scenario {

namespace {

constexpr std::int64_t MaxStaySteps = 10'000'000;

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
        if (!car)
            fail("there is no player car in scene " + std::to_string(s.number()) + " (no active object tagged Player)");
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
        if (engine_.time().timeScale() <= 0) fail("\"trigger\": \"stay\" needs game time to pass, but time.scale is 0");
        if (steps > MaxStaySteps)
            fail("\"trigger\": \"stay\" would take more than " + std::to_string(MaxStaySteps) + " physics steps");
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
                    // A level whose files have a fault shows the fault screen in its place, as the
                    // game does; for the file it is a scene that could not be built all the same.
                    if (const LevelFaultScreen* screen =
                            engine_.scene() ? engine_.scene()->findComponent<LevelFaultScreen>() : nullptr)
                        fail("scene " + std::to_string(step.count) + " could not be built: " + screen->fault);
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

}  // namespace

void play(const Scenario& scenario, const ScenarioRunner::Setup& setup, const std::string& label, std::ostream& out,
          std::ostream& err, ScenarioReport& report) {
    Play run(scenario, setup, label, out, err, report);
    run.run();
}

}  // namespace blinker::scenario
