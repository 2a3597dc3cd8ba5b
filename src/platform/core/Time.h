// Frame time, time scale and the fixed physics step.
#pragma once

#include <cstdint>
#include <limits>

namespace blinker {

class Time {
public:
    /// Scaled time of this frame, or the fixed step while fixed steps run.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Scaled seconds since the engine started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// This frame's scaled time in full precision: what the game clock adds up.
    double preciseDeltaTime() const { return preciseDeltaTime_; }
    /// This frame's unscaled time exactly as the frame loop gave it (a replay keeps it).
    double preciseUnscaledDeltaTime() const { return preciseUnscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    /// Negative or non-finite scales are refused; 0 freezes scaled time.
    void setTimeScale(float scale);
    void setFixedDeltaTime(float seconds);

    // Driven by the engine's frame loop: no more than `mostScaledSeconds` of
    // game time pass in the frame (the physics step cap of the window's loop).
    void beginFrame(double unscaledSeconds, double mostScaledSeconds = std::numeric_limits<double>::infinity());
    void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double preciseDeltaTime_ = 0;
    double preciseUnscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;  // 50 physics steps a second
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace blinker
