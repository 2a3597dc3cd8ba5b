// The indicator's tick: while either indicator lamp blinks, the scene's indicator
// sound ticks and tocks with it.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace blinker {

class IndicatorTick : public Behaviour<IndicatorTick> {
public:
    static constexpr const char* typeName = "IndicatorTick";

    Ref<AudioSource> sound;
    /// Whether either indicator lamp blinks, asked each frame (scene 2: the chosen
    /// car's lamps); none keeps the sound quiet.
    bool (*indicatorOn)() = nullptr;
    float halfPeriod = 0.4f;  ///< seconds between a tick and its tock (the lamp's on and off)

    void Update() override;

private:
    float untilNext_ = 0.0f;
    bool tock_ = false;
};

}  // namespace blinker
