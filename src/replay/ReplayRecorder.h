// Records a run as it is played: the store it started from, every frame's time,
// every car's input per physics step and every handler a driver called (see
// UiCallTap), then how it ended. Made after the frame loop's input hook is set
// and before the first scene loads; it unhooks itself when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "replay/ReplayRecord.h"

namespace blinker {

class Binding;
class Engine;
class Scene;

class ReplayRecorder {
public:
    ReplayRecorder(Engine& engine, std::string source, int firstScene);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// The recording so far, ended with how the run stands now.
    ReplayRecord finish() const;

private:
    void beginFrame();
    void addCall(const Binding& handler, double value);
    void noteStoreWrites();

    using Ints = std::vector<std::pair<std::string, std::int64_t>>;
    using Floats = std::vector<std::pair<std::string, float>>;

    Engine& engine_;
    ReplayRecord record_;
    std::function<void()> input_;  // the frame loop's own input hooks, called inside ours
    std::function<void()> render_;
    Ints ints_;  // the store as the last frame left it
    Floats floats_;
    std::uint64_t stepsAtFrameStart_ = 0;
    bool inInput_ = false;
};

}  // namespace blinker
