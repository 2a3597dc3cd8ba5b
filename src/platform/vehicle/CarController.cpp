#include "platform/vehicle/CarController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DriverInputTap.h"
#include "platform/vehicle/VehicleSettings.h"

namespace blinker {

namespace {

constexpr float KmhPerMs = 3.6f;
constexpr float DegToRad = glm::pi<float>() / 180.0f;
constexpr float RpmPerRadPerSecond = 60.0f / (2.0f * glm::pi<float>());
constexpr float DriftMinSpeed = 10.0f / KmhPerMs;
constexpr float MaxDownAcceleration = 2.0f * 9.81f;
constexpr float Gravity = 9.81f;
constexpr float ReverseDrive = 0.6f;   // share of the engine's drive that reverse gets
constexpr float RollRateLimit = 0.8f;  // rad/s of body roll a car on its wheels may reach
constexpr float LampPedal = 0.1f;      // the brake pressed past this lights the lamps

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Moves toward `target` by at most `up` when growing in size and `down` when shrinking.
float approach(float current, float target, float up, float down) {
    const bool growing = std::fabs(target) > std::fabs(current) && target * current >= 0.0f;
    const float step = growing ? up : down;
    if (target > current) return std::min(target, current + step);
    return std::max(target, current - step);
}

CarSettings sanitised(CarSettings s) {
    auto positive = [](float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; };
    s.mass = std::clamp(positive(s.mass, 1300.0f), 1.0f, 1e6f);
    s.maxSpeedKmh = std::clamp(positive(s.maxSpeedKmh, 200.0f), 1.0f, 1000.0f);
    s.maxReverseKmh = std::clamp(positive(s.maxReverseKmh, 35.0f), 1.0f, 1000.0f);
    s.airDrag = std::isfinite(s.airDrag) ? std::clamp(s.airDrag, 0.0f, 100.0f) : 0.4f;
    s.downForce = std::isfinite(s.downForce) ? std::clamp(s.downForce, 0.0f, 1e6f) : 0.0f;
    s.rollStability = std::isfinite(s.rollStability) ? std::clamp(s.rollStability, 0.0f, 1.0f) : 0.35f;
    s.boostTorqueFactor = std::clamp(positive(s.boostTorqueFactor, 3.0f), 1.0f, 100.0f);
    if (!finite(s.centerOfMass)) s.centerOfMass = {0.0f, 0.5f, 0.0f};
    return s;
}

}  // namespace

/// What the drivetrain gives the wheels this step.
struct CarController::Drive {
    float wheelTorque = 0.0f;  // at the wheels, all driven wheels together (Nm), signed
    float dragTorque = 0.0f;   // engine braking at the wheels (Nm)
    float rearShare = 1.0f;
    bool allDriven = false;  // the preset drives both axles
    float brakePedal = 0.0f;
    float maxSpin = 400.0f;
    float targetRpm = 0.0f;
};

void CarController::reflect(Reflect<CarController, ClassInfo>& r) {
    // Buttons may bind straight to the engine.
    r.method("startEngine", &CarController::startEngine).method("stopEngine", &CarController::stopEngine);
}

CarController::CarController() : CarController(CarSettings{}) {}

CarController::CarController(const CarSettings& settings)
    : settings_(sanitised(settings)), engine_(settings_.engine), transmission_(settings_.transmission) {
    downForce_ = settings_.downForce;
    rebuild();
}

void CarController::setSettings(const CarSettings& settings) {
    const bool running = engine_.running();
    settings_ = sanitised(settings);
    engine_ = VehicleEngine(settings_.engine);
    if (running) engine_.start();
    transmission_ = Transmission(settings_.transmission);
    downForce_ = settings_.downForce;
    rebuild();
}

void CarController::rebuild() {
    wheels_.clear();
    rear_.clear();
    antiRollPairs_.clear();
    for (const WheelSettings& w : settings_.wheels) wheels_.emplace_back(w);

    float meanZ = 0.0f;
    for (const Wheel& w : wheels_) meanZ += w.settings().position.z;
    if (!wheels_.empty()) meanZ /= static_cast<float>(wheels_.size());
    glm::vec3 front(0.0f), rear(0.0f);
    int fronts = 0, rears = 0;
    fullLock_ = 0.0f;
    meanRadius_ = 0.0f;
    for (const Wheel& w : wheels_) {
        const bool isRear = w.settings().position.z < meanZ - 1e-3f;
        rear_.push_back(isRear);
        (isRear ? rear : front) += w.settings().position;
        ++(isRear ? rears : fronts);
        fullLock_ = std::max(fullLock_, std::fabs(w.settings().steerAngle));
        meanRadius_ += w.settings().radius;
    }
    meanRadius_ = wheels_.empty() ? 0.32f : meanRadius_ / static_cast<float>(wheels_.size());
    frontAxle_ = fronts ? front / static_cast<float>(fronts) : settings_.centerOfMass;
    rearAxle_ = rears ? rear / static_cast<float>(rears) : settings_.centerOfMass;
    wheelbase_ = std::max(0.5f, frontAxle_.z - rearAxle_.z);
    frontPeak_ = 0.0f;
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        if (!rear_[i]) frontPeak_ = std::max(frontPeak_, wheels_[i].settings().peakSlipAngle);

    // An anti-roll bar joins the left and right wheel of each axle.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        for (std::size_t j = i + 1; j < wheels_.size(); ++j) {
            const glm::vec3& a = wheels_[i].settings().position;
            const glm::vec3& b = wheels_[j].settings().position;
            const bool taken = std::any_of(antiRollPairs_.begin(), antiRollPairs_.end(), [&](const auto& p) {
                return p.first == int(i) || p.second == int(i) || p.first == int(j) || p.second == int(j);
            });
            if (!taken && rear_[i] == rear_[j] && std::fabs(a.z - b.z) < 0.05f && a.x * b.x < 0.0f)
                antiRollPairs_.emplace_back(int(i), int(j));
        }
    }
}

VehicleSettings& CarController::shared() {
    if (!shared_) shared_ = &engine().service<VehicleSettings>();
    return *shared_;
}

Rigidbody* CarController::body() const { return getComponent<Rigidbody>(); }

void CarController::OnEnable() {
    if (shared().runEngineAtStart) engine_.start();
}

DriverInput CarController::effectiveInput() const {
    DriverInput in = input_;
    if (heldInput_[0]) in.steer = *heldInput_[0];
    if (heldInput_[1]) in.throttle = *heldInput_[1];
    if (heldInput_[2]) in.brake = *heldInput_[2];
    if (heldInput_[3]) in.handbrake = *heldInput_[3];
    return in.clamped();
}

void CarController::startEngine() { engine_.start(); }

void CarController::stopEngine() { engine_.stop(); }

void CarController::setEngineTorque(float nm) {
    if (!engine_.setTorqueLimit(nm, settings_.boostTorqueFactor * settings_.engine.maxTorque))
        Log::get().error("CarController on \"" + gameObject().name() + "\": engine torque NaN refused");
}

float CarController::speed() const {
    if (heldSpeed_) return *heldSpeed_;
    const Rigidbody* rb = body();
    return rb ? glm::length(rb->velocity()) * KmhPerMs : 0.0f;
}

float CarController::forwardSpeed() const {
    const Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().forward()) * KmhPerMs : 0.0f;
}

void CarController::setSpeed(float kmh) {
    Rigidbody* rb = body();
    if (std::isnan(kmh) || !rb) {
        Log::get().error("CarController on \"" + gameObject().name() + "\": setSpeed(" + std::to_string(kmh) +
                         ") refused: it needs a number and a Rigidbody");
        return;
    }
    const float target = std::clamp(kmh, -settings_.maxSpeedKmh, settings_.maxSpeedKmh) / KmhPerMs;
    const glm::vec3 forward = transform().forward();
    glm::vec3 velocity = rb->velocity();
    velocity += forward * (target - glm::dot(velocity, forward));
    rb->setVelocity(velocity);
    for (Wheel& w : wheels_) w.matchRoad(target);
    transmission_.matchRoadRpm(std::fabs(target) / meanRadius_ * RpmPerRadPerSecond);
}

bool CarController::drifting() const { return heldDrifting_ ? *heldDrifting_ : drifting_; }

void CarController::setDownForce(float n) {
    if (!std::isfinite(n) || n < 0.0f) {
        Log::get().error("CarController on \"" + gameObject().name() + "\": down force " + std::to_string(n) +
                         " refused, it must be finite and >= 0");
        return;
    }
    downForce_ = n;
}

void CarController::holdInput(InputChannel channel, std::optional<float> value) {
    const auto index = static_cast<std::size_t>(channel);
    if (index >= heldInput_.size()) return;
    if (value && std::isnan(*value)) value.reset();
    heldInput_[index] =
        value ? std::optional<float>(DriverInput::clampUnit(*value, index == 0 ? -1.0f : 0.0f)) : std::nullopt;
}

std::optional<float> CarController::heldInput(InputChannel channel) const {
    const auto index = static_cast<std::size_t>(channel);
    return index < heldInput_.size() ? heldInput_[index] : std::nullopt;
}

void CarController::holdSpeedReading(std::optional<float> kmh) {
    if (kmh && !std::isfinite(*kmh)) kmh.reset();
    heldSpeed_ = kmh;
}

// ---- the physics step ---------------------------------------------------------

void CarController::updatePedals(const VehiclePreset& preset, float dt) {
    const DriverInput in = effectiveInput();
    const float rise = dt / std::max(preset.pedalRiseTime, 1e-3f);
    const float fall = dt / std::max(preset.pedalFallTime, 1e-3f);
    throttle_ = approach(throttle_, in.throttle, rise, fall);
    brake_ = approach(brake_, in.brake, rise, fall);
}

void CarController::measureSlip(const VehiclePreset& preset, const Chassis& c, float dt) {
    auto slipAt = [&](const glm::vec3& local) {
        const glm::vec3 v = c.pointVelocity(c.toWorld(local));
        const float along = glm::dot(v, c.forward());
        const float across = glm::dot(v, c.right());
        if (along * along + across * across < 0.25f) return 0.0f;
        return std::atan2(across, std::fabs(along)) / DegToRad;
    };
    const float last = slipAngle_;
    slipAngle_ = slipAt(rearAxle_);
    slipRate_ = std::clamp((slipAngle_ - last) / dt, -2000.0f, 2000.0f);
    // The front tyres against their own heading: past the peak they slide wide.
    // Rolling backwards the folded angle meets the mirrored steer; standing, nothing slides.
    const glm::vec3 front = c.pointVelocity(c.toWorld(frontAxle_));
    const float heading = glm::dot(front, c.forward()) < 0.0f ? -steer_ : steer_;
    const float slip = slipAt(frontAxle_);
    frontSlide_ = glm::dot(front, front) < 0.25f ? 0.0f : std::max(0.0f, std::fabs(slip - heading) - frontPeak_);
    const glm::vec3 planar = c.velocity - c.up() * glm::dot(c.velocity, c.up());
    bool rearDown = false;
    for (std::size_t i = 0; i < wheels_.size(); ++i) rearDown = rearDown || (rear_[i] && wheels_[i].grounded());
    const bool was = drifting_;
    drifting_ = rearDown && glm::length(planar) > DriftMinSpeed && std::fabs(slipAngle_) > preset.driftThreshold;
    // The speed a drift holds: where it began, or lower while the handbrake scrubs it on purpose.
    if (drifting_ && (!was || effectiveInput().handbrake > 0.5f))
        driftSpeed_ = was ? std::min(driftSpeed_, glm::length(planar)) : glm::length(planar);
}

void CarController::updateSteering(const VehiclePreset& preset, const Chassis& c, float dt) {
    if (fullLock_ <= 0.0f) return;
    const float steer = effectiveInput().steer;
    const glm::vec3 planar = c.velocity - c.up() * glm::dot(c.velocity, c.up());
    const float kmh = glm::length(planar) * KmhPerMs;
    // Less lock the faster the car goes, so a full key press stays a sane turn at speed.
    const float fade = smoothstep(0.0f, std::max(1.0f, preset.steerFadeSpeed), kmh);
    const float lock = fullLock_ * (1.0f + (std::clamp(preset.highSpeedSteer, 0.05f, 1.0f) - 1.0f) * fade);
    lockNow_ = lock;
    float target = steer * lock;
    // A rear sliding out to one side is caught by steering to that side.
    const bool forwards = glm::dot(c.velocity, c.forward()) > 1.0f;
    const float slide = std::fabs(slipAngle_) - 3.0f;
    if (forwards && slide > 0.0f) {
        // Steering into a slide is never cut back by speed: the driver can always catch it.
        if (steer * slipAngle_ > 0.0f)
            target = steer * std::max(lock, std::min(fullLock_, std::fabs(slipAngle_) + 5.0f));
        target += std::clamp(preset.counterSteerAssist, 0.0f, 1.0f) * std::copysign(slide, slipAngle_);
    }
    target = std::clamp(target, -fullLock_, fullLock_);
    // The same time to any lock: at speed the wheel moves fewer degrees, as gently as it turns.
    const float span = std::max(lock, std::fabs(target));
    steer_ = approach(steer_, target, span * dt / std::max(preset.steerTime, 0.01f),
                      span * dt / std::max(preset.steerReturnTime, 0.01f));
    for (Wheel& w : wheels_) w.setSteer(steer_ * w.settings().steerAngle / fullLock_);
}

CarController::Drive CarController::updateDrivetrain(const VehiclePreset& preset, const Chassis& c, float dt) {
    Drive d;
    const float forward = glm::dot(c.velocity, c.forward());
    const VehicleSettings& vs = shared();
    GearboxDemand demand;
    demand.forwardSpeed = forward;
    demand.roadRpm = std::fabs(forward) / meanRadius_ * RpmPerRadPerSecond;
    demand.throttle = throttle_;
    demand.brake = brake_;
    demand.autoSelect = vs.autoGear && settings_.transmission.automatic;
    demand.autoReverse = vs.autoReverse;
    demand.engineRunning = engine_.running();
    transmission_.update(demand, dt);

    // Reversing on the brake pedal: the brake drives and the throttle brakes.
    // With the engine stopped there is nothing to drive, so the brake brakes.
    const bool swapped = pedalsSwapped();
    drivePedal_ = swapped ? brake_ : throttle_;
    d.brakePedal = swapped ? throttle_ : brake_;

    d.allDriven = preset.rearDriveShare >= 0.0f;
    bool frontDriven = false, rearDriven = false;
    float spin = 0.0f;
    int driven = 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!d.allDriven && !wheels_[i].settings().driven) continue;
        (rear_[i] ? rearDriven : frontDriven) = true;
        spin += wheels_[i].spinSpeed();
        ++driven;
    }
    if (d.allDriven)
        d.rearShare = std::clamp(preset.rearDriveShare, 0.0f, 1.0f);
    else
        d.rearShare = frontDriven && rearDriven ? transmission_.settings().rearShare : rearDriven ? 1.0f : 0.0f;
    if (driven) spin /= static_cast<float>(driven);

    const float ratio = transmission_.ratio();
    const bool clutch = transmission_.clutchEngaged();
    const float wheelRpm = std::fabs(spin * ratio) * RpmPerRadPerSecond;
    d.targetRpm = engine_.drivetrainRpm(wheelRpm, drivePedal_, clutch);
    d.maxSpin = settings_.engine.maxRpm / std::max(std::fabs(ratio), 0.1f) / RpmPerRadPerSecond;
    if (!clutch || driven == 0) return d;

    const EngineOutput out = engine_.output(d.targetRpm, drivePedal_);
    // The governor fades the drive out over the last few km/h below the cap.
    // Backing up is slower to come and eases into its cap: a parking speed, not a launch.
    const bool backwards = ratio < 0.0f;
    const float cap = (backwards ? settings_.maxReverseKmh : settings_.maxSpeedKmh) / KmhPerMs;
    const float along = backwards ? -forward : forward;
    const float band = backwards ? 0.35f * cap : 0.03f * cap + 0.5f;
    const float governor = std::clamp((cap - along) / band, 0.0f, 1.0f) * (backwards ? ReverseDrive : 1.0f);
    // Front tyres sliding wide cannot use the drive: the stability system takes it
    // away (as a road car's does), so the scrub of a full lock slows the car.
    float cut = std::clamp(preset.understeerCut, 0.0f, 1.0f) * smoothstep(0.0f, 5.0f, frontSlide_);
    // A drift is held at the speed it began at: the throttle holds the angle, not a launch.
    if (drifting_ && !backwards) {
        const float planar = glm::length(c.velocity - c.up() * glm::dot(c.velocity, c.up()));
        cut =
            std::max(cut, std::clamp(preset.driftSpeedHold, 0.0f, 1.0f) * std::clamp(planar - driftSpeed_, 0.0f, 1.0f));
    }
    d.wheelTorque = out.driveTorque * ratio * transmission_.settings().efficiency * governor * (1.0f - cut);
    d.dragTorque = out.dragTorque * std::fabs(ratio);
    return d;
}

void CarController::applyAssists(const VehiclePreset& preset, const Chassis& c, btRigidBody& body, int grounded) {
    if (grounded < 3) return;
    const glm::vec3 up = c.up();
    const glm::vec3 planar = c.velocity - up * glm::dot(c.velocity, up);
    const float speed = glm::length(planar);
    if (speed < 2.0f) return;
    const btVector3 axis = toBt(up);
    const float inverse = axis.dot(body.getInvInertiaTensorWorld() * axis);
    if (!(inverse > 0.0f) || !std::isfinite(inverse)) return;
    const float inertia = 1.0f / inverse;

    const float yawRate = glm::dot(c.angularVelocity, up);
    const float forward = glm::dot(c.velocity, c.forward());
    // What the steering asks for, as a bicycle would turn, within what grip allows.
    float desired = forward * std::tan(steer_ * DegToRad) / wheelbase_;
    const float gripLimit = 1.2f * Gravity / std::max(speed, 1.0f);
    desired = std::clamp(desired, -gripLimit, gripLimit);

    float change = 0.0f;
    const float assist = std::clamp(preset.stabilityAssist, 0.0f, 1.0f) * std::min(1.0f, 6.0f * c.dt);
    const float excess = yawRate - desired;
    // Yawing past the steering is corrected fully; turning less than asked only gently.
    const bool over = std::fabs(yawRate) > std::fabs(desired) && yawRate * desired >= 0.0f;
    change -= excess * assist * (over || yawRate * desired < 0.0f ? 1.0f : 0.3f);

    if (preset.slideRecovery > 0.0f && forward > 0.0f && effectiveInput().handbrake < 0.5f) {
        // The heading is swung onto the slip the driver holds, firmly and without
        // overshoot (the slip and its growth both count): a slide nobody holds
        // straightens out; counter-steer with throttle holds an angle the throttle
        // picks. The handbrake is the driver asking for the slide: it is left alone.
        // Steering into the slide with the throttle on is no hold: that is a spin starting.
        const float steer = effectiveInput().steer * (slipAngle_ >= 0.0f ? 1.0f : -1.0f);
        const float gas = smoothstep(0.1f, 0.5f, drivePedal_);
        const float centred = 1.0f - smoothstep(0.1f, 0.4f, -steer);
        const float angle = std::clamp(preset.heldDriftAngle, 0.0f, 80.0f) * driftHeld_ * (0.35f + 0.65f * drivePedal_);
        const float w = preset.slideRecovery *
                        (1.0f - std::clamp(preset.throttleHold, 0.0f, 1.0f) * gas * centred * (1.0f - driftHeld_));
        // The rear axle's slip answers a change of yaw rate at once, by lever / speed
        // (s), so the damping on the slip's growth feeds back on itself from step to
        // step; at low speed that loop would rock the car into a slow, endless slide.
        // Its gain is held under one half.
        const float lever = std::fabs(glm::dot(c.toWorld(rearAxle_) - c.centre, c.forward()));
        const float loop = 2.0f * w * lever / std::max(forward, 0.5f);
        const float damping = 2.0f * w * slipRate_ * std::min(1.0f, 0.5f / std::max(loop, 1e-6f));
        change += c.dt * (w * w * (slipAngle_ - std::copysign(angle, slipAngle_)) + damping) * DegToRad;
    }
    if (preset.spinLimit > 0.0f && std::fabs(slipAngle_) > preset.spinLimit) {
        // Past the limit the heading is pulled back toward the path.
        const float beyond = std::min((std::fabs(slipAngle_) - preset.spinLimit) / 15.0f, 1.0f);
        change += std::copysign(beyond * 0.08f, slipAngle_);
    }
    // As a torque over the step, not an impulse now: game code may still set the
    // body's velocity this frame, and that must not wipe the correction out.
    if (change != 0.0f) body.applyTorque(axis * (inertia * change / c.dt));
}

float CarController::heldDrift() const {
    if (!drifting_ || slipAngle_ == 0.0f) return 0.0f;
    const DriverInput in = effectiveInput();
    const float counter = smoothstep(0.0f, 0.1f, in.steer * (slipAngle_ > 0.0f ? 1.0f : -1.0f));
    return counter * smoothstep(0.1f, 0.5f, drivePedal_);
}

void CarController::levelInTheAir(const VehiclePreset& preset, const Chassis& c, btRigidBody& body) {
    const float control = std::clamp(preset.airControl, 0.0f, 1.0f);
    // A car lying still on its roof is left for the game to put back; only a flying one is levelled.
    if (control <= 0.0f || glm::length(c.velocity) < 3.0f) return;
    const glm::vec3 skyward = glm::length(c.gravity) > 0.0f ? -glm::normalize(c.gravity) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Yaw is the driver's business; pitch and roll are damped and pulled toward level.
    const glm::vec3 tumble = c.angularVelocity - skyward * glm::dot(c.angularVelocity, skyward);
    const glm::vec3 level = glm::cross(c.up(), skyward);
    const glm::vec3 change = control * c.dt * (3.0f * level - 3.0f * tumble);
    const btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
    const btVector3 torque = inertia * (toBt(change) / c.dt);
    if (std::isfinite(torque.x()) && std::isfinite(torque.y()) && std::isfinite(torque.z())) body.applyTorque(torque);
}

void CarController::guardRoll(const Chassis& c, btRigidBody& body) {
    // A wheel tripping on a kerb or a bump can flick the body into a roll faster
    // than any corner does: that extra roll rate is taken out while a wheel is
    // down, so a slide into a kerb rocks the car but leaves it on its wheels.
    const glm::vec3 axis = c.forward();
    const float rate = glm::dot(c.angularVelocity, axis);
    const float excess = std::fabs(rate) - RollRateLimit;
    if (excess <= 0.0f) return;
    const btVector3 along = toBt(axis);
    const float inverse = along.dot(body.getInvInertiaTensorWorld() * along);
    if (!(inverse > 0.0f) || !std::isfinite(inverse)) return;
    const float change = -std::copysign(excess * 0.8f, rate);
    body.applyTorque(along * (change / inverse / c.dt));
}

void CarController::idle(float dt) {
    drifting_ = false;
    slipAngle_ = slipRate_ = frontSlide_ = 0.0f;
    brakeLamps_ = brake_ > LampPedal;
    engine_.update(engine_.drivetrainRpm(0.0f, throttle_, false), dt);
}

float CarController::steering() const {
    const float lock = lockNow_ > 0.0f ? lockNow_ : fullLock_;
    return lock > 0.0f ? std::clamp(steer_ / lock, -1.0f, 1.0f) : 0.0f;
}

void CarController::FixedUpdate() {
    const float dt = time().fixedDeltaTime();
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    if (feed_) feed_();
    if (DriverInputTap* tap = engine().findService<DriverInputTap>(); tap && tap->onStep) {
        tap->onStep(*this, input_);
        input_ = input_.clamped();
    }
    const VehiclePreset& preset = shared().preset();
    updatePedals(preset, dt);

    Rigidbody* rb = body();
    Scene* sc = scene();
    btRigidBody* bt = nullptr;
    if (rb && sc && rb->isActiveAndEnabled() && !rb->isKinematic()) bt = PhysicsWorld::of(*sc).bodyOf(*rb);
    if (!bt) {
        idle(dt);
        return;
    }
    bt->activate(true);  // its wheels push on the ground every step: a car never sleeps
    PhysicsWorld& world = PhysicsWorld::of(*sc);

    // The body as the world will step it: its own pose, unless game code moved the
    // object since the last step (the world pushes that move before stepping).
    Chassis c;
    const btTransform& pose = bt->getWorldTransform();
    c.centre = toGlm(pose.getOrigin());
    const btMatrix3x3& basis = pose.getBasis();
    c.basis = glm::mat3(toGlm(basis.getColumn(0)), toGlm(basis.getColumn(1)), toGlm(basis.getColumn(2)));
    c.comLocal = rb->centerOfMass();
    if (!poseRestored_) {
        const Transform& t = transform();
        const glm::vec3 centre = t.position() + t.rotation() * c.comLocal;
        if (glm::distance(centre, c.centre) > 1e-3f ||
            std::fabs(glm::dot(t.rotation(), toGlm(pose.getRotation()))) < 1.0f - 1e-6f) {
            c.centre = centre;
            c.basis = glm::mat3_cast(t.rotation());
        }
    }
    poseRestored_ = false;
    c.velocity = rb->velocity();
    c.angularVelocity = rb->angularVelocity();
    c.gravity = rb->useGravity() ? world.gravity() : glm::vec3(0.0f);
    c.mass = rb->mass();
    c.massScale = std::clamp(c.mass / settings_.mass, 0.02f, 50.0f);
    c.dt = dt;

    btCollisionWorld& collision = world.bullet();
    for (Wheel& w : wheels_) w.probe(collision, bt, c);
    for (const auto& [i, j] : antiRollPairs_) {
        Wheel& a = wheels_[std::size_t(i)];
        Wheel& b = wheels_[std::size_t(j)];
        const float rate = 0.5f * (a.settings().antiRoll + b.settings().antiRoll) * c.massScale;
        const float push = rate * (a.compression() - b.compression());
        a.addLoad(push);
        b.addLoad(-push);
    }
    float totalLoad = 0.0f;
    int grounded = 0;
    for (const Wheel& w : wheels_) {
        totalLoad += w.load();
        grounded += w.grounded() ? 1 : 0;
    }

    measureSlip(preset, c, dt);
    updateSteering(preset, c, dt);
    const Drive drive = updateDrivetrain(preset, c, dt);
    driftHeld_ = heldDrift();
    brakeLamps_ = drive.brakePedal > LampPedal;

    // The differential sends each axle's torque to its wheels by the load they
    // carry, as a limited-slip one does: the unloaded inside wheel is not spun up.
    float drivenLoad[2] = {0.0f, 0.0f};
    int drivenCount[2] = {0, 0};
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!drive.allDriven && !wheels_[i].settings().driven) continue;
        drivenLoad[rear_[i] ? 1 : 0] += wheels_[i].load();
        ++drivenCount[rear_[i] ? 1 : 0];
    }
    const float handbrake = effectiveInput().handbrake;
    const btVector3 centre = toBt(c.centre);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        Wheel& w = wheels_[i];
        const WheelSettings& ws = w.settings();
        const bool driven = drive.allDriven || ws.driven;
        const int axle = rear_[i] ? 1 : 0;
        float split = 0.0f;
        if (driven && drivenCount[axle] > 0)
            split =
                drivenLoad[axle] > 0.0f ? w.load() / drivenLoad[axle] : 1.0f / static_cast<float>(drivenCount[axle]);
        split *= rear_[i] ? drive.rearShare : 1.0f - drive.rearShare;
        const float torque = drive.wheelTorque * split;
        const float drag = drive.dragTorque * split;
        const float brakeTorque = drive.brakePedal * ws.brakeTorque * c.massScale + drag;
        if (!w.grounded()) {
            // In the air the handbrake still stops its wheels turning.
            const float lock = ws.handbrake && handbrake > 0.5f ? 1e6f : 0.0f;
            w.spinFree(torque, brakeTorque + lock, drive.maxSpin, dt);
            continue;
        }
        TyreDemand demand;
        demand.driveForce = torque / ws.radius;
        demand.brakeForce = brakeTorque / ws.radius;
        demand.handbrake = handbrake;
        demand.lockedGrip = preset.handbrakeGrip;
        // A drift held with counter-steer and throttle keeps its rear loose, as spinning tyres would.
        const float looser = 1.0f - (1.0f - std::clamp(preset.driftRearGrip, 0.0f, 1.0f)) * driftHeld_;
        demand.sideGripScale = rear_[i] ? preset.rearGrip * looser : preset.frontGrip;
        demand.slideScale = preset.slideGrip;
        demand.tractionControl = preset.tractionControl;
        demand.massShare = totalLoad > 0.0f ? c.mass * w.load() / totalLoad : 0.0f;
        demand.rollStability = settings_.rollStability;
        demand.maxSpin = drive.maxSpin;
        const TyreForce tyre = w.tyre(c, demand);
        const glm::vec3 suspension = w.contactNormal() * w.load();
        bt->applyForce(toBt(suspension), toBt(w.contactPoint()) - centre);
        bt->applyForce(toBt(tyre.force), toBt(tyre.point) - centre);
    }

    // Air: drag against the motion, down force with forward speed.
    const float speed = glm::length(c.velocity);
    glm::vec3 air = -settings_.airDrag * speed * c.velocity;
    const float forward = glm::dot(c.velocity, c.forward());
    air -= c.up() * (c.mass * std::min(downForce_ * 0.001f * std::fabs(forward), MaxDownAcceleration));
    if (finite(air)) bt->applyCentralForce(toBt(air));
    if (grounded == 0 && !wheels_.empty()) {
        levelInTheAir(preset, c, *bt);
    } else {
        applyAssists(preset, c, *bt, grounded);
        guardRoll(c, *bt);
    }
    engine_.update(drive.targetRpm, dt);
}

// ---- replay -------------------------------------------------------------------

CarState CarController::saveState() const {
    CarState s;
    s.input = input_;
    s.throttle = throttle_;
    s.brake = brake_;
    s.steer = steer_;
    s.downForce = downForce_;
    s.slipAngle = slipAngle_;
    s.drifting = drifting_;
    s.driftSpeed = driftSpeed_;
    s.engine = engine_.saveState();
    s.transmission = transmission_.saveState();
    for (const Wheel& w : wheels_) s.wheels.push_back(w.saveState());
    Rigidbody* rb = body();
    Scene* sc = scene();
    if (rb && sc && rb->isActiveAndEnabled()) {
        if (btRigidBody* bt = PhysicsWorld::of(*sc).bodyOf(*rb)) {
            const btTransform& pose = bt->getWorldTransform();
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) s.pose[std::size_t(row * 3 + col)] = pose.getBasis()[row][col];
            for (int k = 0; k < 3; ++k) s.pose[std::size_t(9 + k)] = pose.getOrigin()[k];
            s.velocity = rb->velocity();
            s.angularVelocity = rb->angularVelocity();
            s.hasBody = true;
        }
    }
    return s;
}

void CarController::restoreState(const CarState& s) {
    input_ = s.input.clamped();
    throttle_ = std::clamp(finiteOr(s.throttle, 0.0f), 0.0f, 1.0f);
    brake_ = std::clamp(finiteOr(s.brake, 0.0f), 0.0f, 1.0f);
    steer_ = std::clamp(finiteOr(s.steer, 0.0f), -fullLock_, fullLock_);
    downForce_ = std::isfinite(s.downForce) && s.downForce >= 0.0f ? s.downForce : downForce_;
    slipAngle_ = finiteOr(s.slipAngle, 0.0f);
    drifting_ = s.drifting;
    driftSpeed_ = std::isfinite(s.driftSpeed) ? std::max(0.0f, s.driftSpeed) : 0.0f;
    engine_.restoreState(s.engine);
    transmission_.restoreState(s.transmission);
    for (std::size_t i = 0; i < wheels_.size() && i < s.wheels.size(); ++i) wheels_[i].restoreState(s.wheels[i]);
    if (!s.hasBody) return;
    Rigidbody* rb = body();
    Scene* sc = scene();
    if (!rb || !sc || !rb->isActiveAndEnabled()) return;
    btRigidBody* bt = PhysicsWorld::of(*sc).bodyOf(*rb);
    const bool usable = std::all_of(s.pose.begin(), s.pose.end(), [](float v) { return std::isfinite(v); }) &&
                        finite(s.velocity) && finite(s.angularVelocity);
    if (!bt || !usable) return;
    const auto& p = s.pose;
    const btTransform pose(btMatrix3x3(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]),
                           btVector3(p[9], p[10], p[11]));
    // Velocities first: setting the frame copies them into the interpolation state,
    // and it recomputes the world inertia, as a step of the world would.
    bt->setLinearVelocity(toBt(s.velocity));
    bt->setAngularVelocity(toBt(s.angularVelocity));
    bt->setCenterOfMassTransform(pose);
    rb->setVelocity(s.velocity);
    rb->setAngularVelocity(s.angularVelocity);
    poseRestored_ = true;
}

}  // namespace blinker
