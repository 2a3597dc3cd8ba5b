/*
 * Feeds a recorded run back into an engine, one recorded frame for each playFrame call. The frame
 * runs through the engine's own loop, and the hooks set by the constructor slip the recorded store
 * writes, car inputs and handler calls in at the points they came from. The lists are read front
 * to back through cursors, with frame_ as the index of the frame being played. Call start first,
 * then playFrame until it returns false; fault() then gives the first departure from the recording
 * that was noticed.
 */
#include "replay/ReplayPlayer.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/DriverInputTap.h"
#include "replay/ReplayCallSite.h"
#include "replay/ReplayClock.h"

namespace blinker {

namespace {

const char* phaseName(ReplayPhase phase) {
    switch (phase) {
        case ReplayPhase::Input:
            return "input";
        case ReplayPhase::Step:
            return "step";
        case ReplayPhase::Frame:
            return "update";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace

std::unique_ptr<SettingsStore> ReplayPlayer::storeFor(const ReplayRecord& record) {
    return SettingsStore::inMemory(record.storeInts, record.storeFloats);
}

void ReplayPlayer::setUpEngine(Engine& engine, const ReplayRecord& record) {
    engine.service<AdService>().setEnabled(record.adsShown);
    engine.device().systemMemoryMB = record.systemMemoryMB;
    engine.setMaxFixedStepsPerFrame(record.maxStepsPerFrame);
    engine.time().setFixedDeltaTime(record.fixedStep);
}

// The input and scene hooks already on the engine are kept and still run inside the new ones. The
// engine must outlive the player, whose destructor hands them back.
ReplayPlayer::ReplayPlayer(Engine& engine, ReplayRecord record) : engine_(engine), record_(std::move(record)) {
    input_ = std::move(engine.onInput);
    engine.onInput = [this] {
        // Writes go first so that the frame's own input hook already sees them. beginFrame has to
        // come before performDue: it sets the step count that performDue measures from and clears
        // overdue calls off the head of the list.
        applyStoreWrites();
        if (input_) input_();
        beginFrame();
        performDue(ReplayPhase::Input);
    };
    // Inputs are matched by order alone, whichever car asks. Past the end of the recording the
    // input is left as it came and the step is counted for fault().
    engine.service<DriverInputTap>().onStep = [this](CarController&, DriverInput& input) {
        if (nextInput_ < record_.inputs.size())
            input = record_.inputs[nextInput_++];
        else
            ++extraInputs_;
    };
    loaded_ = std::move(engine.scenes().onLoaded);
    // Each loaded scene gets its own clock, which is what brings the Step and Frame calls to
    // performDue.
    engine.scenes().onLoaded = [this](Scene& scene) {
        if (loaded_) loaded_(scene);
        ReplayClock& clock = scene.create("ReplayClock").addComponent<ReplayClock>();
        clock.onStep = [this] { performDue(ReplayPhase::Step); };
        clock.onUpdate = [this] { performDue(ReplayPhase::Frame); };
    };
}

// The hooks capture this, so they must be off the engine before the player goes. A hook wrapped
// around these later has to be removed first, or the restore here drops it.
ReplayPlayer::~ReplayPlayer() {
    engine_.onInput = std::move(input_);
    engine_.scenes().onLoaded = std::move(loaded_);
    engine_.service<DriverInputTap>().onStep = nullptr;
}

bool ReplayPlayer::start() { return engine_.scenes().loadNow(record_.firstScene); }

bool ReplayPlayer::playFrame() {
    if (frame_ >= record_.frames.size()) return false;
    while (nextLoad_ < record_.sceneLoads.size() && record_.sceneLoads[nextLoad_].frame <= frame_)
        engine_.scenes().load(record_.sceneLoads[nextLoad_++].scene);
    engine_.frame(record_.frames[frame_]);
    // Raised only after the frame has run, so the hooks inside it compare against its own index.
    ++frame_;
    return true;
}

void ReplayPlayer::beginFrame() {
    stepsAtFrameStart_ = ReplayCallSite::stepsTaken(engine_);
    // A call whose moment went by unmet (its step never came) is a fault; it is skipped.
    while (nextCall_ < record_.calls.size() && record_.calls[nextCall_].frame < frame_) {
        const ReplayCall& missed = record_.calls[nextCall_++];
        noteFault("the call " + missed.className + "." + missed.method + " of frame " + std::to_string(missed.frame) +
                  " (" + phaseName(missed.phase) + ") found no moment to be made");
    }
}

void ReplayPlayer::applyStoreWrites() {
    while (nextWrite_ < record_.storeWrites.size() && record_.storeWrites[nextWrite_].frame <= frame_) {
        const ReplayStoreWrite& write = record_.storeWrites[nextWrite_++];
        if (write.isFloat)
            engine_.store().setFloat(write.key, write.floatValue);
        else
            engine_.store().setInt(write.key, write.intValue);
    }
}

// Looks only at the head of the list, which keeps the recorded order. With 500 steps taken at the
// frame's start and 502 now, step is 2 and a head call for step 3 waits, holding back those behind
// it.
void ReplayPlayer::performDue(ReplayPhase phase) {
    const std::uint32_t step = static_cast<std::uint32_t>(ReplayCallSite::stepsTaken(engine_) - stepsAtFrameStart_);
    while (nextCall_ < record_.calls.size()) {
        const ReplayCall& call = record_.calls[nextCall_];
        if (call.frame != frame_ || call.phase != phase || (phase == ReplayPhase::Step && call.step != step)) return;
        // Moved on before the call is made, so a failing one is noted and not tried again.
        ++nextCall_;
        if (std::string why; !ReplayCallSite::perform(engine_, call, why))
            noteFault("frame " + std::to_string(call.frame) + ": " + why);
    }
}

void ReplayPlayer::noteFault(const std::string& fault) {
    if (fault_.empty()) fault_ = fault;
}

RunEnd ReplayPlayer::end() const { return RunEnd::of(engine_); }

RunEnd ReplayPlayer::recordedEnd() const { return RunEnd::recorded(record_); }

// A fault noted during play outranks the counts. Leftover inputs and calls matter only once the
// last frame has been played; before that they are simply still to come.
std::string ReplayPlayer::fault() const {
    if (!fault_.empty()) return fault_;
    if (extraInputs_ > 0)
        return "the cars asked for " + std::to_string(extraInputs_) + " more step inputs than were recorded";
    if (frame_ >= record_.frames.size() && nextInput_ < record_.inputs.size())
        return std::to_string(record_.inputs.size() - nextInput_) + " recorded step inputs were never asked for";
    if (frame_ >= record_.frames.size() && nextCall_ < record_.calls.size())
        return std::to_string(record_.calls.size() - nextCall_) + " recorded calls were never made";
    return {};
}

}  // namespace blinker
