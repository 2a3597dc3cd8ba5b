#include "car_controls/IndicatorTick.h"

#include "platform/core/Time.h"

namespace blinker {

void IndicatorTick::Update() {
    AudioSource* source = sound.get();
    if (!indicatorOn || !source || !indicatorOn()) {
        untilNext_ = 0.0f;  // the first tick comes the moment a side goes on
        tock_ = false;
        return;
    }
    untilNext_ -= time().deltaTime();
    if (untilNext_ > 0.0f) return;
    untilNext_ += halfPeriod;
    source->setClip(tock_ ? "tock" : "tick");
    source->play();
    tock_ = !tock_;
}

}  // namespace blinker
