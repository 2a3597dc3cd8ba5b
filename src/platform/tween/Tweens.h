// Moves and turns scene objects over time: a position (world or local) to a
// target, or a rotation (world or local) to Euler angles, the shortest way
// round. Tweens run in the frame's tween phase, after LateUpdate, on scaled
// time, so a delayed call and the tween it starts share one clock.
//
//     Tweens::of(scene).rotate(camera, Space::Local, {0, 0, 0}, 2.0f, Ease::InOutSine);
//
// A duration of 0 s (or less) is an immediate jump, made in the call. A new
// tween of an object's position replaces the one running on it (likewise for
// rotation), so a later jump is never undone by an older tween. A tween of an
// object destroyed meanwhile ends quietly.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Scene.h"

namespace blinker {

enum class Ease : std::uint8_t {
    Default,    ///< ease out (quadratic): quick start, soft arrival
    InOutSine,  ///< soft start and soft arrival
    Linear,
};

enum class Space : std::uint8_t { World, Local };

/// How far along an eased tween is, for progress t in [0, 1].
float easeValue(Ease ease, float t);

class Tweens : public SceneSystem {
public:
    explicit Tweens(Scene&) {}
    static Tweens& of(Scene& scene) { return scene.system<Tweens>(); }

    void move(GameObject& object, Space space, const glm::vec3& target, float seconds, Ease ease = Ease::Default);
    /// Turns to the Euler angles (degrees, as Transform reads them) along the
    /// shorter arc between the two orientations.
    void rotate(GameObject& object, Space space, const glm::vec3& eulerDegrees, float seconds,
                Ease ease = Ease::Default);

    /// Tweens still running.
    std::size_t running() const { return tweens_.size(); }
    bool isTweening(const GameObject& object) const;

    void afterLateUpdate(float deltaTime) override;

private:
    enum class Property : std::uint8_t { Position, Rotation };
    struct Running {
        Handle object;
        Property property;
        Space space;
        Ease ease;
        float duration;
        float elapsed = 0.0f;
        glm::vec3 fromPosition{0.0f}, toPosition{0.0f};
        glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    };
    void replace(Running running);
    static void apply(GameObject& object, const Running& tween, float amount);

    std::vector<Running> tweens_;
};

}  // namespace blinker
