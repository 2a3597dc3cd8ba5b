#include "replay/ReplayRecorder.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiCallTap.h"
#include "platform/vehicle/DriverInputTap.h"
#include "replay/ReplayCallSite.h"
#include "replay/RunEnd.h"

namespace blinker {

namespace {

std::uint64_t stepsOf(Engine& engine) {
    Scene* scene = engine.scene();
    const PhysicsWorld* world = scene ? PhysicsWorld::find(*scene) : nullptr;
    return world ? world->stepCount() : 0;
}

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, std::string source, int firstScene) : engine_(engine) {
    record_.source = std::move(source);
    record_.firstScene = firstScene;
    record_.storeInts = engine.store().ints();
    record_.storeFloats = engine.store().floats();
    record_.adsShown = engine.service<AdService>().enabled();
    record_.systemMemoryMB = engine.device().systemMemoryMB;
    record_.maxStepsPerFrame = engine.maxFixedStepsPerFrame();
    record_.fixedStep = engine.time().fixedDeltaTime();

    input_ = std::move(engine.onInput);
    engine.onInput = [this] {
        beginFrame();
        inInput_ = true;
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inInput_};
        if (input_) input_();
    };
    engine.service<DriverInputTap>().onStep = [this](CarController&, DriverInput& input) {
        record_.inputs.push_back(input.clamped());
    };
    engine.service<UiCallTap>().onDriverCall = [this](const Binding& handler, double value) { addCall(handler, value); };
}

ReplayRecorder::~ReplayRecorder() {
    engine_.onInput = std::move(input_);
    engine_.service<DriverInputTap>().onStep = nullptr;
    engine_.service<UiCallTap>().onDriverCall = nullptr;
}

void ReplayRecorder::beginFrame() {
    record_.frames.push_back(engine_.time().preciseUnscaledDeltaTime());
    stepsAtFrameStart_ = stepsOf(engine_);
}

void ReplayRecorder::addCall(const Binding& handler, double value) {
    if (record_.frames.empty()) return;  // before the first frame: part of the set-up, made again by the replay
    ReplayCall call = ReplayCallSite::describe(handler, value);
    call.frame = static_cast<std::uint32_t>(record_.frames.size() - 1);
    if (inInput_) {
        call.phase = ReplayPhase::Input;
    } else if (engine_.time().inFixedStep()) {
        call.phase = ReplayPhase::Step;
        call.step = static_cast<std::uint32_t>(stepsOf(engine_) - stepsAtFrameStart_);
    } else {
        call.phase = ReplayPhase::Frame;
    }
    record_.calls.push_back(std::move(call));
}

ReplayRecord ReplayRecorder::finish() const {
    ReplayRecord record = record_;
    const RunEnd end = RunEnd::of(engine_);
    record.outcome = end.outcome;
    record.poseHash = end.poseHash;
    record.gameTime = end.gameTime;
    return record;
}

}  // namespace blinker
