/*
 * Turns the selector, the pedals and the road speed into one signed crank-to-wheel ratio. Each
 * update runs down the change timer and times the held brake, then lets the pedals move the
 * selector at a standstill, and last considers a ratio change. The forward index counts only in
 * Drive, and while the timer is above zero the clutch is open and no further change starts. All of
 * it relies on the constructor leaving at least one positive ratio and a down-shift point below
 * the up-shift point.
 */
#include "platform/vehicle/Transmission.h"

#include <algorithm>
#include <cmath>

namespace blinker {

namespace {

// Below this the car counts as standing: the selector may change direction.
constexpr float StandstillSpeed = 0.3f;  // m/s, about 1 km/h
constexpr float PedalPressed = 0.1f;

float positiveOr(float value, float fallback) { return std::isfinite(value) && value > 0.0f ? value : fallback; }

}  // namespace

Transmission::Transmission(const TransmissionSettings& settings) : settings_(settings) {
    // Bad ratios go first, so that the list can be tested for being empty and its first entry can
    // stand in for a missing reverse ratio.
    std::erase_if(settings_.gearRatios, [](float r) { return !std::isfinite(r) || r <= 0.0f; });
    if (settings_.gearRatios.empty()) settings_.gearRatios = {1.0f};
    settings_.reverseRatio = positiveOr(settings_.reverseRatio, settings_.gearRatios.front());
    settings_.finalDrive = positiveOr(settings_.finalDrive, 1.0f);
    settings_.shiftUpRpm = positiveOr(settings_.shiftUpRpm, 6000.0f);
    // Held to at most 80% of the up-shift point, so the span in upShiftRpm stays positive: with
    // shiftUpRpm at 3000, a down-shift point of 2600 becomes 2400.
    settings_.shiftDownRpm = std::min(positiveOr(settings_.shiftDownRpm, 2500.0f), settings_.shiftUpRpm * 0.8f);
    settings_.shiftTime = std::isfinite(settings_.shiftTime) ? std::clamp(settings_.shiftTime, 0.0f, 2.0f) : 0.2f;
    settings_.efficiency = std::clamp(positiveOr(settings_.efficiency, 0.9f), 0.01f, 1.0f);
    settings_.rearShare = std::isfinite(settings_.rearShare) ? std::clamp(settings_.rearShare, 0.0f, 1.0f) : 1.0f;
    settings_.reverseDelay =
        std::isfinite(settings_.reverseDelay) ? std::clamp(settings_.reverseDelay, 0.0f, 5.0f) : 0.4f;
}

void Transmission::setGear(Gear gear) {
    if (gear != Gear::Reverse && gear != Gear::Neutral && gear != Gear::Drive) return;
    // Asking for the gear already engaged leaves the ratio and a running change alone. Pressing R
    // in a reverse chosen by the brake only ends the swapped pedals.
    if (gear == gear_) {
        pedalReverse_ = false;  // the button takes over from the pedal
        return;
    }
    gear_ = gear;
    pedalReverse_ = false;
    forward_ = 0;
    shiftTimer_ = 0.0f;
}

int Transmission::gearIndex() const {
    switch (gear_) {
        case Gear::Reverse:
            return -1;
        case Gear::Neutral:
            return 0;
        case Gear::Drive:
            return forward_ + 1;
    }
    return 0;
}

float Transmission::forwardRatio(int index) const {
    const int last = static_cast<int>(settings_.gearRatios.size()) - 1;
    return settings_.gearRatios[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

float Transmission::ratio() const {
    switch (gear_) {
        case Gear::Reverse:
            return -settings_.reverseRatio * settings_.finalDrive;
        case Gear::Neutral:
            return 0.0f;
        case Gear::Drive:
            return forwardRatio(forward_) * settings_.finalDrive;
    }
    return 0.0f;
}

void Transmission::shiftTo(int index) {
    if (index == forward_) return;
    forward_ = index;
    shiftTimer_ = settings_.shiftTime;
}

void Transmission::update(const GearboxDemand& d, float dt) {
    const float step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
    shiftTimer_ = std::max(0.0f, shiftTimer_ - step);
    const float speed = std::isfinite(d.forwardSpeed) ? d.forwardSpeed : 0.0f;
    const bool standing = std::fabs(speed) < StandstillSpeed;
    const bool throttle = d.throttle > PedalPressed;
    const bool brake = d.brake > PedalPressed;
    // A driver braking to a stop is not asking to back up: reverse waits until
    // the car has stood on the brake a moment.
    brakeHeld_ = standing && brake && !throttle ? brakeHeld_ + step : 0.0f;

    // The selector: at a standstill the pedals may change direction.
    if (standing && d.engineRunning) {
        // The small tolerance absorbs rounding in the summed steps, so 0.4 s of 0.02 s steps is
        // not held up for one step more.
        if (d.autoReverse && gear_ == Gear::Drive && brake && !throttle &&
            brakeHeld_ >= settings_.reverseDelay - 1e-4f) {
            gear_ = Gear::Reverse;
            pedalReverse_ = true;
        } else if (gear_ == Gear::Reverse && throttle && !brake && (pedalReverse_ || d.autoSelect)) {
            // A reverse the brake chose can be left by the throttle even with autoSelect off; one
            // chosen through setGear needs autoSelect.
            gear_ = Gear::Drive;
            pedalReverse_ = false;
            forward_ = 0;
        } else if (gear_ == Gear::Neutral && throttle && d.autoSelect) {
            gear_ = Gear::Drive;
            forward_ = 0;
        }
    }

    if (gear_ != Gear::Drive || shiftTimer_ > 0.0f) return;
    const float roadRpm = std::isfinite(d.roadRpm) ? std::fabs(d.roadRpm) : 0.0f;
    // Worked out from the rolling road rpm, not the engine's own, so wheelspin or an open clutch
    // does not set off a change.
    const float engineRpm = roadRpm * forwardRatio(forward_) * settings_.finalDrive;
    const int last = static_cast<int>(settings_.gearRatios.size()) - 1;
    // A light foot changes up early, a heavy one holds the gear to the top.
    const float up = upShiftRpm(std::isfinite(d.throttle) ? std::clamp(d.throttle, 0.0f, 1.0f) : 0.0f);
    if (engineRpm > up && forward_ < last) {
        shiftTo(forward_ + 1);
    } else if (engineRpm < settings_.shiftDownRpm && forward_ > 0) {
        // Only when the lower gear does not land straight back above the up-shift point.
        const float lower = roadRpm * forwardRatio(forward_ - 1) * settings_.finalDrive;
        // With the default settings, 305 road rpm in second is about 2500 engine rpm, below the
        // down-shift point, and first would give about 4045. Off the throttle the limit is 0.95 *
        // 4130 = 3924, so second is kept; at full throttle it is 5700, so first is taken.
        if (lower < up * 0.95f) shiftTo(forward_ - 1);
    }
}

// Runs from 45% of the span at no throttle to all of it at full throttle: 4130 to 6000 rpm with
// the default settings.
float Transmission::upShiftRpm(float throttle) const {
    const float span = settings_.shiftUpRpm - settings_.shiftDownRpm;
    return settings_.shiftDownRpm + span * (0.45f + 0.55f * throttle);
}

// Takes the lowest gear that stays under the full-throttle up-shift point, or the last gear if
// none does. At 500 road rpm the default first gear would give 6630 engine rpm, so second is
// picked at 4095. The timer is cleared so the clutch is closed at once.
void Transmission::matchRoadRpm(float roadRpm) {
    if (gear_ != Gear::Drive || !std::isfinite(roadRpm)) return;
    roadRpm = std::fabs(roadRpm);
    const int last = static_cast<int>(settings_.gearRatios.size()) - 1;
    int pick = last;
    for (int i = 0; i <= last; ++i) {
        if (roadRpm * forwardRatio(i) * settings_.finalDrive < settings_.shiftUpRpm) {
            pick = i;
            break;
        }
    }
    forward_ = pick;
    shiftTimer_ = 0.0f;
}

void Transmission::restoreState(const State& state) {
    // A saved state is fitted to this gearbox's own settings: an unknown gear becomes Drive, and
    // the index is clamped because the state may come from one with more ratios.
    gear_ = state.gear == Gear::Reverse || state.gear == Gear::Neutral ? state.gear : Gear::Drive;
    const int last = static_cast<int>(settings_.gearRatios.size()) - 1;
    forward_ = std::clamp(state.forward, 0, last);
    shiftTimer_ = std::isfinite(state.shiftTimer) ? std::clamp(state.shiftTimer, 0.0f, settings_.shiftTime) : 0.0f;
    pedalReverse_ = state.pedalReverse && gear_ == Gear::Reverse;
    brakeHeld_ = std::isfinite(state.brakeHeld) ? std::clamp(state.brakeHeld, 0.0f, 60.0f) : 0.0f;
}

}  // namespace blinker
