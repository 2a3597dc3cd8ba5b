// Puts a lost car back on the road: one that fell below the world, or has lain
// on its side or roof for a while, is set down on the last good road it stood
// on, facing the way it was going there, at rest.
//
// buildCar() gives every car one, so every scene has this rule unless it makes
// its own: a scene with its own return (the stunt mode's checkpoints) disables
// the component. It remembers a good place twice a second while all the car's
// wheels stand upright on a road surface (anything but grass and dirt).
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace blinker {

class CarRecovery : public Behaviour<CarRecovery> {
public:
    static constexpr const char* typeName = "CarRecovery";
    static void reflect(Reflect<CarRecovery, ClassInfo>& r);

    float fallDepth =
        12.0f;  ///< this far below the last good place with no ground under it, the car has left the world (m)
    float upsideDownTime = 3.0f;  ///< on its side or roof this long, it is put back (s)
    float sampleInterval = 0.5f;  ///< how often a good place is remembered (s)

    /// Puts the car back now (also what the rules above call).
    void recover();
    /// How many times the car was put back.
    int recoveries() const { return recoveries_; }
    /// The place the car would be put back on now, and its heading there.
    const glm::vec3& returnPosition() const { return back_.position; }
    const glm::quat& returnRotation() const { return back_.rotation; }

    void Start() override;
    void FixedUpdate() override;

private:
    struct Place {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    bool onGoodRoad() const;
    Place here() const;

    // The newest good place, and the one before it: the car goes back to the
    // older one, so a car that left the road at speed is not set down on the brink.
    Place latest_, back_;
    float sinceSample_ = 0.0f;
    float upsideDown_ = 0.0f;
    int recoveries_ = 0;
};

}  // namespace blinker
