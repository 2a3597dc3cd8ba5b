// A test ground for cars: a real Engine with one scene holding a large flat
// static floor and one car from assets/cars.json, driven frame by frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "cars/CarCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace blinker::vehicletest {

inline constexpr float Frame = 0.02f;

inline const CarCatalogue& catalogue() {
    static const CarCatalogue cars = CarCatalogue::load(BLINKER_SOURCE_DIR "/assets/cars.json");
    return cars;
}

inline void addFloor(Scene& s) {
    GameObject& floor = s.create("Floor");
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<BoxCollider>().setSize({4000.0f, 1.0f, 4000.0f});
}

/// One car of the catalogue on the floor, at rest, engine running.
struct TestGround {
    Engine engine;
    GameObject* car = nullptr;
    CarController* controller = nullptr;
    Rigidbody* body = nullptr;

    explicit TestGround(int carIndex, int preset = 4, std::function<void(VehicleSettings&)> configure = {}) {
        Log::get().setEcho(false);
        Log::get().take();
        VehicleSettings& shared = engine.service<VehicleSettings>();
        shared.selectPreset(preset);
        if (configure) configure(shared);
        const CarSettings settings = catalogue().carSettingsFor(carIndex);
        engine.scenes().registerScene(0, [&](Scene& s) {
            addFloor(s);
            car = &s.create("Car");
            car->setTag("Player");
            car->transform().setPosition({0.0f, 0.02f, 0.0f});
            controller = &buildCar(*car, settings);
            body = car->getComponent<Rigidbody>();
        });
        engine.scenes().loadNow(0);
        settle();
    }
    ~TestGround() { Log::get().setEcho(true); }

    /// Lets the suspension find its rest under the car's weight.
    void settle() { run(1.0f, DriverInput{}); }

    void run(float seconds, const DriverInput& input) {
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) {
            controller->setDriverInput(input);
            engine.frame(Frame);
        }
    }
    /// Runs frames while `each` (called before every frame) returns true, up to `seconds`.
    void runWhile(float seconds, const std::function<bool(int frame)>& each) {
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames && each(i); ++i) engine.frame(Frame);
    }

    glm::vec3 position() const { return car->transform().position(); }
    glm::vec3 up() const { return car->transform().up(); }
    float kmh() const { return controller->forwardSpeed(); }
};

/// A drifter's hands and foot: a handbrake entry to the left, then counter-steer
/// that grows with the slide and a throttle that holds the rear at `target`
/// degrees of slip (more throttle swings it out, less lets it come back).
struct DriftDriver {
    float target = 25.0f;
    float entryThrottle = 0.4f;
    bool holding = false;
    float integral = 0.0f;

    DriverInput next(float slip, int frame) {
        if (!holding && (std::fabs(slip) < target || frame < 10) && frame < 100)
            return {-1.0f, entryThrottle, 0.0f, 1.0f};
        holding = true;
        const float side = slip >= 0.0f ? 1.0f : -1.0f;
        const float error = target - std::fabs(slip);  // > 0: too little angle
        integral = std::clamp(integral + error * Frame, -15.0f, 15.0f);
        DriverInput in;
        in.steer = side * std::clamp(0.3f + std::fabs(slip) / 100.0f, 0.0f, 1.0f);
        in.throttle = std::clamp(0.55f + error / 30.0f + integral / 10.0f, 0.2f, 1.0f);
        return in;
    }
};

/// A kerb along z at `x`, `height` high and 0.4 m wide.
inline void addKerb(Scene& s, float x, float height) {
    GameObject& kerb = s.create("Kerb");
    kerb.transform().setPosition({x, height / 2, 0.0f});
    auto& box = kerb.addComponent<BoxCollider>();
    box.setSize({0.4f, height, 30.0f});
    box.setSurface(Surface::Kerb);
}

/// The body's lean to the side (deg).
inline float rollDegrees(const GameObject& car) {
    return std::asin(std::clamp(car.transform().right().y, -1.0f, 1.0f)) * 57.29578f;
}

/// A slide thrown with the handbrake at `kmh` on preset 2, then the wheel
/// centred with the throttle at `throttle`: seconds until the rear slip stays
/// under 10° (huge if never); `most` is the largest slip after the flick.
inline float slideLetGo(int car, float kmh, float throttle, float& most) {
    TestGround g(car, 2);
    g.controller->setSpeed(kmh);
    most = 0.0f;
    float under = -1.0f;
    g.runWhile(6.0f, [&](int f) {
        const bool flick = f < 25;
        g.controller->setDriverInput({flick ? -1.0f : 0.0f, flick ? 0.3f : throttle, 0.0f, flick ? 1.0f : 0.0f});
        if (!flick) {
            const float slip = std::fabs(g.controller->slipAngle());
            most = std::max(most, slip);
            if (slip >= 10.0f)
                under = -1.0f;
            else if (under < 0.0f)
                under = (f - 25) * Frame;
        }
        return true;
    });
    return under < 0.0f ? 1e9f : under;
}

/// A 12 m ramp rising 15° to about 3 m, and a wall 200 m down the run, preset 4.
struct RampGround {
    Engine engine;
    GameObject* car = nullptr;
    CarController* controller = nullptr;

    explicit RampGround(int carIndex) {
        Log::get().setEcho(false);
        engine.service<VehicleSettings>().selectPreset(4);
        engine.scenes().registerScene(0, [&](Scene& s) {
            addFloor(s);
            GameObject& ramp = s.create("Ramp");
            ramp.transform().setPosition({0.0f, 6.0f * std::sin(0.2618f) - 0.3f, 34.0f});
            ramp.transform().setEulerAngles({-15.0f, 0.0f, 0.0f});
            ramp.addComponent<BoxCollider>().setSize({8.0f, 0.6f, 12.0f});
            GameObject& wall = s.create("Wall");
            wall.transform().setPosition({0.0f, 1.0f, 200.0f});
            wall.addComponent<BoxCollider>().setSize({30.0f, 2.0f, 1.0f});
            car = &s.create("Car");
            car->transform().setPosition({0.0f, 0.02f, 0.0f});
            controller = &buildCar(*car, catalogue().carSettingsFor(carIndex));
        });
        engine.scenes().loadNow(0);
        for (int i = 0; i < 50; ++i) engine.frame(Frame);
    }
    ~RampGround() { Log::get().setEcho(true); }
};

/// Mixes every bit of a car's pose and velocity: equal hashes mean bit-equal runs.
inline std::uint64_t poseHash(const GameObject& car, const Rigidbody& body) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    const glm::vec3 p = car.transform().position();
    const glm::quat q = car.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(v);
    for (const glm::vec3& v : {body.velocity(), body.angularVelocity()})
        for (int i = 0; i < 3; ++i) mix(v[i]);
    return h;
}

}  // namespace blinker::vehicletest
