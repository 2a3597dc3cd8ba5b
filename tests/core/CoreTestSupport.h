// A component that writes every callback it gets into a shared journal, and a
// small engine fixture that builds one scene from a lambda.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace blinker::testing {

using Journal = std::vector<std::string>;

class Recorder : public Behaviour<Recorder> {
public:
    static constexpr const char* typeName = "Recorder";
    explicit Recorder(Journal* journal = nullptr, std::string id = "r") : journal_(journal), id_(std::move(id)) {}

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    // The counter advances even without a journal, so tests that run thousands of frames can count
    // calls and store no lines.
    void Update() override {
        note("Update");
        ++updates;
    }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override {
        note("FixedUpdate");
        ++fixedUpdates;
    }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Ping() {
        note("Ping");
        ++pings;
    }
    void Pong() { note("Pong"); }
    void Count(int n) { note("Count " + std::to_string(n)); }

    // Bindings and delayed calls find these methods by the strings given here, so renaming one
    // breaks the tests that name it.
    static void reflect(Reflect<Recorder, ClassInfo>& r) {
        r.method("Ping", &Recorder::Ping).method("Pong", &Recorder::Pong).method("Count", &Recorder::Count);
        r.field("pings", &Recorder::pings).field("target", &Recorder::target).field("targets", &Recorder::targets);
    }

    int updates = 0;
    int fixedUpdates = 0;
    int pings = 0;
    Ref<GameObject> target;
    RefList<GameObject> targets;

private:
    // Lines have the form id.what, such as "r.Count 4". With a null journal nothing is written.
    void note(const std::string& what) {
        if (journal_) journal_->push_back(id_ + "." + what);
    }
    Journal* journal_;
    std::string id_;
};

/// An engine with one scene (number 0) built by the given function.
struct World {
    Engine engine;
    explicit World(std::function<void(Scene&)> build) {
        Log::get().setEcho(false);
        // The log is shared by the whole process; taking it drops lines left by an earlier test.
        Log::get().take();
        // The build function runs again whenever scene 0 is loaded, so pointers it captures are
        // set anew by each load.
        engine.scenes().registerScene(0, std::move(build));
        engine.scenes().registerScene(1, [](Scene& s) { s.create("other scene"); });
        engine.scenes().loadNow(0);
    }
    Scene& scene() { return *engine.scene(); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 2 s at 0.02 gives 100 frames even if
    // the division lands just under 100.
    void seconds(double s, float dt = 0.02f) { frames(static_cast<int>(s / dt + 0.5), dt); }
};

}  // namespace blinker::testing
