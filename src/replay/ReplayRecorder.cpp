/*
 * Builds a ReplayRecord while the game runs, by wrapping the engine's input and render hooks and
 * listening to its taps. The input hook opens a frame: it stores the frame's time and step count,
 * then looks for store changes since the last render. Car inputs, handler calls and scene requests
 * join the record as they happen, the last two stamped with a frame index taken from the length of
 * record_.frames. finish() adds the run's end to a copy.
 */
#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <bit>

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiCallTap.h"
#include "platform/vehicle/DriverInputTap.h"
#include "replay/ReplayCallSite.h"
#include "replay/RunEnd.h"

namespace blinker {

ReplayRecorder::ReplayRecorder(Engine& engine, std::string source, int firstScene) : engine_(engine) {
    record_.source = std::move(source);
    record_.firstScene = firstScene;
    record_.storeInts = engine.store().ints();
    record_.storeFloats = engine.store().floats();
    record_.adsShown = engine.service<AdService>().enabled();
    record_.systemMemoryMB = engine.device().systemMemoryMB;

    ints_ = record_.storeInts;
    floats_ = record_.storeFloats;
    render_ = std::move(engine.onRender);
    // The snapshot is taken after rendering, so what the game wrote during the frame counts as
    // known and only later writes show up as differences at the next input.
    engine.onRender = [this] {
        if (render_) render_();
        ints_ = engine_.store().ints();
        floats_ = engine_.store().floats();
    };
    input_ = std::move(engine.onInput);
    engine.onInput = [this] {
        beginFrame();
        inInput_ = true;
        // Clears the flag however input_ is left, by an exception too; left set, it would mark
        // step and update calls as Input.
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inInput_};
        if (input_) input_();
    };
    engine.service<DriverInputTap>().onStep = [this](CarController&, DriverInput& input) {
        // Neither car nor step is stored, so playback relies on the cars asking in the same order.
        record_.inputs.push_back(input.clamped());
    };
    engine.service<UiCallTap>().onDriverCall = [this](const Binding& handler, double value) {
        addCall(handler, value);
    };
    engine.scenes().onAskedBetweenFrames = [this](int scene) {
        // Asked before the next frame, which is the one that changes to it.
        record_.sceneLoads.push_back({static_cast<std::uint32_t>(record_.frames.size()), scene});
    };
}

// The hooks capture this and must not stay on the engine after the recorder is gone.
ReplayRecorder::~ReplayRecorder() {
    engine_.onInput = std::move(input_);
    engine_.onRender = std::move(render_);
    engine_.service<DriverInputTap>().onStep = nullptr;
    engine_.service<UiCallTap>().onDriverCall = nullptr;
    engine_.scenes().onAskedBetweenFrames = nullptr;
}

void ReplayRecorder::beginFrame() {
    if (record_.frames.empty()) {
        // As the frame loop runs them: its step cap is set once it starts.
        record_.maxStepsPerFrame = engine_.maxFixedStepsPerFrame();
        record_.fixedStep = engine_.time().fixedDeltaTime();
    }
    // Pushed before noteStoreWrites, which takes size() - 1 as the current frame; on an empty list
    // that would wrap round to 4294967295.
    record_.frames.push_back(engine_.time().preciseUnscaledDeltaTime());
    stepsAtFrameStart_ = ReplayCallSite::stepsTaken(engine_);
    noteStoreWrites();
}

void ReplayRecorder::noteStoreWrites() {
    // What changed since the last frame's end. Writes the game itself made then (a
    // scene's start) come along too: the replay makes them anyway, so setting them
    // again changes nothing.
    const std::uint32_t frame = static_cast<std::uint32_t>(record_.frames.size() - 1);
    const Ints ints = engine_.store().ints();
    // Key and value are compared as a pair: an entry that stood at 3 and is now 4 is not found, so
    // it is noted with 4, as is a new key.
    for (const auto& entry : ints)
        if (std::find(ints_.begin(), ints_.end(), entry) == ints_.end())
            record_.storeWrites.push_back({frame, entry.first, false, entry.second, 0.0f});
    const Floats floats = engine_.store().floats();
    for (const auto& entry : floats)
        if (std::find_if(floats_.begin(), floats_.end(), [&](const auto& e) {
                // Compared by bits, since == would take 0.0 and -0.0 as equal and would find a NaN
                // changed on every frame.
                return e.first == entry.first &&
                       std::bit_cast<std::uint32_t>(e.second) == std::bit_cast<std::uint32_t>(entry.second);
            }) == floats_.end())
            record_.storeWrites.push_back({frame, entry.first, true, 0, entry.second});
    // Renewed here as well, so a change is not noted twice if no render comes before the next
    // frame.
    ints_ = ints;
    floats_ = floats;
}

void ReplayRecorder::addCall(const Binding& handler, double value) {
    if (record_.frames.empty()) return;  // before the first frame: part of the set-up, made again by the replay
    ReplayCall call = ReplayCallSite::describe(handler, value);
    call.frame = static_cast<std::uint32_t>(record_.frames.size() - 1);
    // The input flag is tested first, then the engine's fixed step; whatever is left belongs to
    // Frame. The step is counted from the frame's start, so 502 steps taken against 500 gives 2.
    if (inInput_) {
        call.phase = ReplayPhase::Input;
    } else if (engine_.time().inFixedStep()) {
        call.phase = ReplayPhase::Step;
        call.step = static_cast<std::uint32_t>(ReplayCallSite::stepsTaken(engine_) - stepsAtFrameStart_);
    } else {
        call.phase = ReplayPhase::Frame;
    }
    record_.calls.push_back(std::move(call));
}

// Works on a copy, so recording can go on and finish() can be called again later.
ReplayRecord ReplayRecorder::finish() const {
    ReplayRecord record = record_;
    const RunEnd end = RunEnd::of(engine_);
    record.outcome = end.outcome;
    record.poseHash = end.poseHash;
    record.gameTime = end.gameTime;
    return record;
}

}  // namespace blinker
