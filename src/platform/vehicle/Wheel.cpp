#include "platform/vehicle/Wheel.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace blinker {

namespace {

constexpr float DegToRad = glm::pi<float>() / 180.0f;
constexpr float BumpStopRate = 6.0f;  // times the spring, once the wheel reaches the top

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Sideways grip for a slip angle, as a fraction of the peak: rises to 1 at the
/// peak angle, then falls off to the sliding fraction.
float lateralCurve(float x, float slide) {
    if (x <= 1.0f) return x * (2.0f - x);
    return 1.0f - (1.0f - slide) * smoothstep(1.0f, 2.5f, x);
}

/// The nearest solid box along the wheel's ray, skipping the car itself.
///
/// Boxes are hit exactly (a slab test in the box's frame): Bullet's general
/// convex ray test loses the surface of large thin boxes such as a road or a
/// floor, and a wheel must never drop through one. Other shapes go to Bullet.
class WheelRay : public btBroadphaseRayCallback {
public:
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : from_(from), to_(to), self_(self) {
        btVector3 dir = to - from;
        length_ = dir.length();
        dir /= length_;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = length_;
    }

    void cast(btCollisionWorld& world) { world.getBroadphase()->rayTest(from_, to_, *this); }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object || object == self_) return true;
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
        // Bullet's default ray filter: triggers leave this group out of their mask.
        if (!(proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter)) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape) return true;
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(object, i, compound->getChildShape(i),
                     object->getWorldTransform() * compound->getChildTransform(i));
        } else {
            test(object, -1, shape, object->getWorldTransform());
        }
        return true;
    }

    bool hit() const { return object_ != nullptr; }
    float distance() const { return fraction_ * length_; }
    const btVector3& normal() const { return normal_; }
    btVector3 point() const { return from_.lerp(to_, fraction_); }
    const btCollisionObject* object() const { return object_; }
    /// The child of a compound shape that was hit; -1 for a shape of its own.
    int part() const { return part_; }

private:
    void test(const btCollisionObject* object, int part, const btCollisionShape* shape, const btTransform& pose) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btTransform inverse = pose.inverse();
            const btVector3 a = inverse * from_;
            const btVector3 d = inverse.getBasis() * (to_ - from_);
            float enter = 0.0f, leave = 1.0f;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (a[i] < -half[i] || a[i] > half[i]) return;
                    continue;
                }
                float t0 = (-half[i] - a[i]) / d[i];
                float t1 = (half[i] - a[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                if (t0 > enter) {
                    enter = t0;
                    axis = i;
                }
                leave = std::min(leave, t1);
                if (enter > leave) return;
            }
            // Starting inside a box is no hit: there is no surface to stand on.
            if (axis < 0 || enter >= fraction_) return;
            btVector3 n(0, 0, 0);
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            fraction_ = enter;
            normal_ = pose.getBasis() * n;
            object_ = object;
            part_ = part;
            return;
        }
        if (!shape->isConvex()) return;
        btCollisionWorld::ClosestRayResultCallback result(from_, to_);
        btCollisionObjectWrapper wrapper(nullptr, shape, object, pose, -1, -1);
        btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from_),
                                                btTransform(btQuaternion::getIdentity(), to_), &wrapper, result);
        if (result.hasHit() && result.m_closestHitFraction < fraction_) {
            fraction_ = result.m_closestHitFraction;
            normal_ = result.m_hitNormalWorld;
            object_ = object;
            part_ = part;
        }
    }

    btVector3 from_, to_;
    float length_ = 1.0f;
    const btCollisionObject* self_;
    float fraction_ = 1.0f;
    btVector3 normal_{0, 1, 0};
    const btCollisionObject* object_ = nullptr;
    int part_ = -1;
};

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

WheelSettings sanitised(WheelSettings s) {
    auto positive = [](float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
        s.position = {0, 0.5f, 0};
    s.radius = std::clamp(positive(s.radius, 0.32f), 0.05f, 3.0f);
    s.suspensionRestLength = std::clamp(positive(s.suspensionRestLength, 0.25f), 0.01f, 3.0f);
    s.stiffness = nonNegative(s.stiffness);
    s.damping = nonNegative(s.damping);
    s.antiRoll = nonNegative(s.antiRoll);
    s.frictionSlip = std::clamp(nonNegative(s.frictionSlip), 0.0f, 5.0f);
    s.sideGrip = std::clamp(positive(s.sideGrip, 1.0f), 0.01f, 3.0f);
    s.peakSlipAngle = std::clamp(positive(s.peakSlipAngle, 8.0f), 0.5f, 45.0f);
    s.slideFriction = std::clamp(positive(s.slideFriction, 0.8f), 0.05f, 1.0f);
    s.steerAngle = std::isfinite(s.steerAngle) ? std::clamp(s.steerAngle, -80.0f, 80.0f) : 0.0f;
    s.brakeTorque = nonNegative(s.brakeTorque);
    s.inertia = std::clamp(positive(s.inertia, 1.2f), 0.01f, 100.0f);
    return s;
}

}  // namespace

glm::vec3 Chassis::pointVelocity(const glm::vec3& point) const {
    return velocity + glm::cross(angularVelocity, point - centre);
}

Wheel::Wheel(const WheelSettings& settings) : settings_(sanitised(settings)) {}

void Wheel::probe(btCollisionWorld& world, const btCollisionObject* self, const Chassis& c) {
    grounded_ = false;
    surface_ = Surface::Asphalt;
    load_ = 0.0f;
    compression_ = 0.0f;
    groundVelocity_ = glm::vec3(0.0f);
    lateralSlip_ = 0.0f;
    longSlip_ = 0.0f;

    const glm::vec3 top = c.toWorld(settings_.position);
    const glm::vec3 down = -c.up();
    const float reach = settings_.suspensionRestLength + settings_.radius;
    const btVector3 from = toBt(top);
    const btVector3 to = toBt(top + down * reach);
    WheelRay ray(from, to, self);
    ray.cast(world);
    if (!ray.hit()) return;

    const float distance = ray.distance();
    glm::vec3 normal = toGlm(ray.normal());
    const float n = glm::length(normal);
    if (!std::isfinite(n) || n < 1e-6f) return;
    normal /= n;
    // A wall or the underside of something: no suspension can stand on it.
    if (glm::dot(normal, c.up()) < 0.2f) return;

    grounded_ = true;
    const BoxCollider* box = PhysicsWorld::colliderOf(*ray.object(), ray.part());
    surface_ = box ? box->surface() : Surface::Asphalt;
    point_ = toGlm(ray.point());
    normal_ = normal;
    if (const btRigidBody* body = btRigidBody::upcast(ray.object()); body && !body->isStaticObject())
        groundVelocity_ = toGlm(body->getVelocityInLocalPoint(ray.point() - body->getCenterOfMassPosition()));

    const float length = std::clamp(distance - settings_.radius, 0.0f, settings_.suspensionRestLength);
    compression_ = settings_.suspensionRestLength - length;
    const float closing = glm::dot(c.pointVelocity(point_) - groundVelocity_, normal_);  // < 0 while compressing
    float force = c.massScale * (settings_.stiffness * compression_ - settings_.damping * closing);
    if (distance < settings_.radius)
        force += c.massScale * settings_.stiffness * BumpStopRate * (settings_.radius - distance);
    // A spring never pulls, and a wild push is cut to what a hard landing gives.
    const float most = 8.0f * c.mass * 9.81f;
    load_ = std::clamp(finiteOr(force, 0.0f), 0.0f, most);
}

void Wheel::addLoad(float newtons) {
    if (!grounded_ || !std::isfinite(newtons)) return;
    load_ = std::max(0.0f, load_ + newtons);
}

TyreForce Wheel::tyre(const Chassis& c, const TyreDemand& d) {
    TyreForce out;
    out.point = point_;
    if (!grounded_ || load_ <= 0.0f) return out;
    const float dt = c.dt;
    const float N = load_;

    // The wheel's axes on the ground plane.
    const float steer = steer_ * DegToRad;
    const glm::vec3 heading = c.forward() * std::cos(steer) + c.right() * std::sin(steer);
    glm::vec3 f = heading - normal_ * glm::dot(heading, normal_);
    const float fl = glm::length(f);
    if (fl < 1e-4f) return out;
    f /= fl;
    const glm::vec3 s = glm::cross(normal_, f);

    const glm::vec3 v = c.pointVelocity(point_) - groundVelocity_;
    const float vl = glm::dot(v, f);
    const float vs = glm::dot(v, s);
    const float speed = std::sqrt(vl * vl + vs * vs);
    const float m = std::max(0.0f, d.massShare);
    // What would bring the patch to rest this step, holding it against the slope too.
    const float stopL = -m * (vl / dt + glm::dot(c.gravity, f));
    const float stopS = -m * (vs / dt + glm::dot(c.gravity, s));

    const TyreSurface& ground = tyreSurface(surface_);
    const float mu = settings_.frictionSlip * ground.grip;
    const float peakL = std::max(1e-3f, mu * N);
    const float peakS = std::max(1e-3f, mu * settings_.sideGrip * std::max(0.0f, d.sideGripScale) * N);
    const float slide = std::clamp(settings_.slideFriction * std::max(0.0f, d.slideScale), 0.05f, 1.0f);

    // Sideways: grip builds with the slip angle; a standing tyre holds fully.
    const float alpha = std::atan2(std::fabs(vs), std::max(std::fabs(vl), 1.0f)) / DegToRad;
    const float standing = 1.0f - smoothstep(0.5f, 3.0f, speed);
    const float limitS = peakS * std::max(lateralCurve(alpha / settings_.peakSlipAngle, slide), standing);
    float Fs = std::clamp(stopS, -limitS, limitS);

    // Forwards: the engine's push, then brakes that resist rolling but never reverse it.
    float Fd = finiteOr(d.driveForce, 0.0f);
    const float rolling = ground.rollingResistance * N;
    const float brakeMax = std::max(0.0f, finiteOr(d.brakeForce, 0.0f)) + rolling;
    // The brakes give no more than the tyre can take beside its sideways load (ABS).
    const float room = peakL * std::sqrt(std::max(0.0f, 1.0f - (Fs / peakS) * (Fs / peakS)));
    const float brakeCap = std::min(brakeMax, std::max(room, rolling));
    float Fb = std::clamp(stopL - Fd, -brakeCap, brakeCap);
    if (d.tractionControl > 0.0f && std::fabs(Fd + Fb) > room && Fd * (Fd + Fb) > 0.0f) {
        const float trimmed = Fd - std::copysign(std::fabs(Fd + Fb) - room, Fd);
        Fd += (trimmed - Fd) * std::clamp(d.tractionControl, 0.0f, 1.0f);
    }
    float Fl = Fd + Fb;

    // A locked wheel slides against the patch's motion.
    const float lock = settings_.handbrake ? std::clamp(finiteOr(d.handbrake, 0.0f), 0.0f, 1.0f) : 0.0f;
    if (lock > 0.0f) {
        float lockedL = std::clamp(stopL, -peakL, peakL);
        float lockedS = Fs;
        if (speed > 0.5f) {
            const float sliding = mu * slide * N * std::max(0.0f, d.lockedGrip);
            lockedL = std::clamp(-sliding * vl / speed, -std::fabs(stopL), std::fabs(stopL));
            lockedS = std::clamp(-sliding * vs / speed, -std::fabs(stopS), std::fabs(stopS));
        }
        Fl += (lockedL - Fl) * lock;
        Fs += (lockedS - Fs) * lock;
    }

    // The friction ellipse: a tyre asked for more than it has slides, and a
    // sliding tyre grips less the faster its patch slides over the road, until
    // the demand falls back within what it has.
    const float demand = std::sqrt((Fl / peakL) * (Fl / peakL) + (Fs / peakS) * (Fs / peakS));
    const float slipSpeed = std::sqrt((vl - spin_ * settings_.radius) * (vl - spin_ * settings_.radius) + vs * vs);
    const float capacity = sliding_ ? 1.0f - (1.0f - slide) * smoothstep(0.5f, 4.0f, slipSpeed) : 1.0f;
    if (demand > capacity) {
        Fl *= capacity / demand;
        Fs *= capacity / demand;
    }
    sliding_ = sliding_ ? demand > capacity : demand > 1.0f;

    out.longitudinal = Fl;
    out.lateral = Fs;
    out.force = f * Fl + s * Fs;
    // Lifting the push toward the centre of mass trims the roll it causes.
    const float height = std::max(0.0f, glm::dot(c.centre - point_, c.up()));
    out.point = point_ + c.up() * (height * std::clamp(d.rollStability, 0.0f, 1.0f));
    lateralSlip_ = vs;

    // The wheel's own spin: rolling with the road, or spun up by surplus drive.
    const float roll = vl / settings_.radius;
    if (lock >= 0.5f) {
        spin_ = 0.0f;
    } else if (sliding_ && std::fabs(Fd) > std::fabs(Fl)) {
        spin_ += (Fd - Fl) * settings_.radius / settings_.inertia * dt;
        spin_ = std::clamp(spin_, -std::fabs(d.maxSpin), std::fabs(d.maxSpin));
        if ((spin_ - roll) * Fd < 0.0f) spin_ = roll;
    } else {
        spin_ = roll;
    }
    spin_ = finiteOr(spin_, 0.0f);
    longSlip_ = vl - spin_ * settings_.radius;
    advanceAngle(dt);
    return out;
}

void Wheel::spinFree(float driveTorque, float brakeTorque, float maxSpin, float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    spin_ += finiteOr(driveTorque, 0.0f) / settings_.inertia * dt;
    const float brake = std::max(0.0f, finiteOr(brakeTorque, 0.0f)) / settings_.inertia * dt + 0.5f * dt;
    spin_ = spin_ > 0.0f ? std::max(0.0f, spin_ - brake) : std::min(0.0f, spin_ + brake);
    maxSpin = std::fabs(finiteOr(maxSpin, 0.0f));
    spin_ = std::clamp(finiteOr(spin_, 0.0f), -maxSpin, maxSpin);
    sliding_ = false;
    advanceAngle(dt);
}

void Wheel::matchRoad(float forwardSpeed) {
    spin_ = finiteOr(forwardSpeed, 0.0f) / settings_.radius;
    sliding_ = false;
}

void Wheel::advanceAngle(float dt) {
    constexpr float Turn = 2.0f * glm::pi<float>();
    angle_ = std::fmod(angle_ + spin_ * dt, Turn);
    if (angle_ < 0.0f) angle_ += Turn;
    if (!std::isfinite(angle_)) angle_ = 0.0f;
}

void Wheel::restoreState(const State& state) {
    spin_ = finiteOr(state.spin, 0.0f);
    angle_ = finiteOr(state.angle, 0.0f);
    steer_ = finiteOr(state.steer, 0.0f);
    sliding_ = state.sliding;
}

}  // namespace blinker
