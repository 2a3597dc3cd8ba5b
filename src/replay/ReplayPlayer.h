// Plays a recording back on an engine set up from it (fresh in-memory store
// seeded with the recorded entries, the same adverts switch, device memory,
// step cap and fixed step): the recorded frame times, each car's input per
// physics step, and each driver call at the point of the frame it was made.
// The players' own input reaches nothing while it plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "replay/ReplayRecord.h"
#include "replay/RunEnd.h"

namespace blinker {

class Engine;
class ReplayClock;
class Scene;
class SettingsStore;

class ReplayPlayer {
public:
    /// A store holding what the recording started from.
    static std::unique_ptr<SettingsStore> storeFor(const ReplayRecord& record);
    /// Sets the engine as the recording's run had it (all but the store).
    static void setUpEngine(Engine& engine, const ReplayRecord& record);

    /// Hooks into `engine`; call after its frame loop's input hook is set.
    ReplayPlayer(Engine& engine, ReplayRecord record);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Loads the first scene; false when it could not be built.
    bool start();
    /// Plays the next recorded frame; false once every frame has been played.
    bool playFrame();
    std::size_t framesPlayed() const { return frame_; }
    const ReplayRecord& record() const { return record_; }

    /// How the replay ended against how the recording did.
    RunEnd end() const;
    RunEnd recordedEnd() const;
    /// The first thing the replay could not do as recorded ("" when none).
    std::string fault() const;

private:
    void beginFrame();
    void applyStoreWrites();
    void performDue(ReplayPhase phase);
    void noteFault(const std::string& fault);

    Engine& engine_;
    ReplayRecord record_;
    std::function<void()> input_;
    std::function<void(Scene&)> loaded_;
    std::size_t frame_ = 0;  // frames played
    std::size_t nextInput_ = 0;
    std::size_t nextCall_ = 0;
    std::size_t nextLoad_ = 0;
    std::size_t nextWrite_ = 0;
    std::size_t extraInputs_ = 0;  // steps the cars asked for beyond the recording
    std::uint64_t stepsAtFrameStart_ = 0;
    std::string fault_;
};

}  // namespace blinker
