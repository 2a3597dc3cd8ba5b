/*
 * Models an engine as a torque curve over its rev range, with its own rpm that eases towards a
 * target. drivetrainRpm gives the speed the wheels and throttle ask for, output turns an rpm into
 * drive and drag torque, and update moves the stored rpm; none of them calls another, so the
 * caller joins them up. The constructor puts the settings in order once, and the later divisions
 * and clamps depend on that.
 */
#include "platform/vehicle/VehicleEngine.h"

#include <algorithm>
#include <cmath>

namespace blinker {

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

VehicleEngine::VehicleEngine(const EngineSettings& settings) : settings_(settings) {
    // Settings come from data files and reflection: keep every figure usable.
    settings_.maxTorque = std::max(0.0f, finiteOr(settings_.maxTorque, 0.0f));
    settings_.minRpm = std::clamp(finiteOr(settings_.minRpm, 900.0f), 100.0f, 20000.0f);
    // Each limit builds on the one before: maxRpm stays at least 100 above minRpm, so the rev span
    // is never zero, and launchRpm is then clamped between the two.
    settings_.maxRpm = std::clamp(finiteOr(settings_.maxRpm, 6500.0f), settings_.minRpm + 100.0f, 30000.0f);
    settings_.launchRpm =
        std::clamp(finiteOr(settings_.launchRpm, settings_.minRpm), settings_.minRpm, settings_.maxRpm);
    settings_.engineBraking = std::max(0.0f, finiteOr(settings_.engineBraking, 0.0f));
    settings_.rpmResponse = std::clamp(finiteOr(settings_.rpmResponse, 10.0f), 0.1f, 1000.0f);
    std::erase_if(settings_.torqueCurve,
                  [](const TorquePoint& p) { return !std::isfinite(p.rpm) || !std::isfinite(p.torque); });
    // curve walks the points in rising order and would pick the wrong segment in an unsorted list.
    std::sort(settings_.torqueCurve.begin(), settings_.torqueCurve.end(),
              [](const TorquePoint& a, const TorquePoint& b) { return a.rpm < b.rpm; });
    torqueLimit_ = settings_.maxTorque;
}

// NaN is refused and the old limit kept, while an infinite request ends at the ceiling. The
// ceiling may lie above maxTorque, which is only the fallback for a ceiling that is not finite.
bool VehicleEngine::setTorqueLimit(float nm, float ceiling) {
    if (std::isnan(nm)) return false;
    torqueLimit_ = std::clamp(nm, 0.0f, std::max(0.0f, finiteOr(ceiling, settings_.maxTorque)));
    return true;
}

// x is the share of the way from minRpm to maxRpm, and so is each point's rpm here. Outside the
// points the end values hold, and an empty curve means full torque throughout. Between (0.2, 0.6)
// and (0.6, 1.0), x = 0.3 gives 0.7.
float VehicleEngine::curve(float x) const {
    const auto& points = settings_.torqueCurve;
    if (points.empty()) return 1.0f;
    if (x <= points.front().rpm) return std::clamp(points.front().torque, 0.0f, 1.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (x <= points[i].rpm) {
            const TorquePoint& a = points[i - 1];
            const TorquePoint& b = points[i];
            const float span = b.rpm - a.rpm;
            // Points almost on top of each other take the later torque instead of dividing by a
            // tiny span.
            const float t = span > 1e-6f ? (x - a.rpm) / span : 1.0f;
            return std::clamp(a.torque + (b.torque - a.torque) * t, 0.0f, 1.0f);
        }
    }
    return std::clamp(points.back().torque, 0.0f, 1.0f);
}

EngineOutput VehicleEngine::output(float rpm, float throttle) const {
    EngineOutput out;
    if (!running_ || !std::isfinite(rpm)) return out;
    throttle = std::clamp(finiteOr(throttle, 0.0f), 0.0f, 1.0f);
    const float span = settings_.maxRpm - settings_.minRpm;
    const float x = std::clamp((rpm - settings_.minRpm) / span, 0.0f, 1.0f);
    // The limiter cuts fuel at maxRpm; the engine still drags.
    if (rpm < settings_.maxRpm) out.driveTorque = throttle * torqueLimit_ * curve(x);
    // Drag grows with revs and fades with throttle: from 900 to 6500 rpm, 3700 is x = 0.5, so a
    // quarter throttle leaves 0.75 * 0.5 = 0.375 of engineBraking.
    out.dragTorque = (1.0f - throttle) * settings_.engineBraking * x;
    return out;
}

float VehicleEngine::peakPowerKw() const {
    // Sampled finely enough for a figure shown whole: the curve is straight between its points.
    constexpr int Steps = 200;
    float best = 0.0f;
    for (int i = 0; i <= Steps; ++i) {
        const float x = static_cast<float>(i) / Steps;
        const float rpm = settings_.minRpm + x * (settings_.maxRpm - settings_.minRpm);
        // Power is torque times angular speed, hence 2 pi / 60: 200 Nm at 6000 rpm is about 126
        // kW. It uses maxTorque, so setTorqueLimit does not alter the figure.
        const float watts = settings_.maxTorque * curve(x) * rpm * (2.0f * 3.14159265f / 60.0f);
        best = std::max(best, watts);
    }
    return best / 1000.0f;
}

// wheelRpm is compared directly with engine speeds, so it must already include the gear ratio; its
// sign is dropped for reverse.
float VehicleEngine::drivetrainRpm(float wheelRpm, float throttle, bool clutchEngaged) const {
    wheelRpm = std::fabs(finiteOr(wheelRpm, 0.0f));
    throttle = std::clamp(finiteOr(throttle, 0.0f), 0.0f, 1.0f);
    const float idle = settings_.minRpm;
    // Free revving (neutral, mid-shift): the throttle alone sets the rpm.
    if (!clutchEngaged) return idle + throttle * (settings_.maxRpm * 0.9f - idle);
    // The clutch slips at low speed so the engine can pull away: with idle at 900 and launchRpm at
    // 3000, half throttle holds at least 1950. The cap lies 5% above maxRpm, which lets output's
    // limiter act.
    const float slipping = idle + throttle * (settings_.launchRpm - idle);
    return std::min(std::max({wheelRpm, idle, slipping}), settings_.maxRpm * 1.05f);
}

void VehicleEngine::update(float targetRpm, float dt) {
    const float target =
        running_ ? std::clamp(finiteOr(targetRpm, settings_.minRpm), 0.0f, settings_.maxRpm * 1.05f) : 0.0f;
    // Capped at 1 so a long step lands on the target instead of overshooting; a response of 10
    // over 0.02 s closes a fifth of the gap.
    const float blend = std::clamp(settings_.rpmResponse * finiteOr(dt, 0.0f), 0.0f, 1.0f);
    rpm_ += (target - rpm_) * blend;
    // Winding down ends in silence, not in an ever smaller hum.
    if (!running_ && rpm_ < 1.0f) rpm_ = 0.0f;
}

void VehicleEngine::restoreState(const State& state) {
    running_ = state.running;
    rpm_ = std::clamp(finiteOr(state.rpm, 0.0f), 0.0f, settings_.maxRpm * 1.05f);
    torqueLimit_ = std::max(0.0f, finiteOr(state.torqueLimit, settings_.maxTorque));
}

}  // namespace blinker
