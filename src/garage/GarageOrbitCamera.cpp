/*
 * Moves the camera in two stages each frame. Update swings it about a fixed centre, unless the
 * shared drag flag pauses it; LateUpdate then rebuilds its place from the target's current
 * position. With a target set, what survives of the swing is the heading, which LateUpdate reads
 * back as the start of its easing, so the two pull against each other when the heading damping is
 * above zero.
 */
#include "garage/GarageOrbitCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

void GarageOrbitCamera::reflect(Reflect<GarageOrbitCamera, ClassInfo>& r) {
    r.field("speed", &GarageOrbitCamera::speed).field("point", &GarageOrbitCamera::point);
    r.field("target", &GarageOrbitCamera::target).field("height", &GarageOrbitCamera::height);
    r.field("rotationDamping", &GarageOrbitCamera::rotationDamping)
        .field("heightDamping", &GarageOrbitCamera::heightDamping);
    r.field("CameraDistanceSlider", &GarageOrbitCamera::distanceSlider);
}

void GarageOrbitCamera::lookAt(const glm::vec3& at) {
    const glm::vec3 look = at - transform().position();
    // At practically zero distance there is no direction to normalize, so the old rotation stays.
    if (glm::length(look) > 1e-5f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

void GarageOrbitCamera::Awake() {
    // The flag is static and outlives any one camera, so a value left by an earlier one is cleared
    // here.
    isDrag = false;
    distanceSlider->setValue(StartDistance);
}

void GarageOrbitCamera::OnEnable() {
    point = target->transform().position();
    lookAt(point);
}

void GarageOrbitCamera::Update() {
    if (isDrag) return;
    // Around `point` about the world vertical: position and heading both turn.
    const float degrees = time().deltaTime() * OrbitDegreesPerSecond * speed;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    Transform& t = transform();
    t.setPositionAndRotation(point + turn * (t.position() - point), turn * t.rotation());
}

void GarageOrbitCamera::LateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;
    const Transform& goal = followed->transform();
    const float dt = time().deltaTime();
    const float wantedHeading = goal.eulerAngles().y;
    const float wantedHeight = goal.position().y + height;
    const float currentHeading = transform().eulerAngles().y;
    const float currentHeight = transform().position().y;

    // The shorter way round to the wanted heading.
    const float t1 = std::clamp(rotationDamping * dt, 0.0f, 1.0f);
    float d = wantedHeading - currentHeading;
    // Wraps the difference into 0 to 360, then the next line takes the short way: from 350 to 10,
    // -340 becomes 20; from 10 to 350, 340 becomes -20.
    d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    const float heading = glm::radians(currentHeading + d * t1);

    const glm::vec3 back = glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * distanceSlider->value;
    glm::vec3 at = goal.position() - back;
    const float t2 = std::clamp(heightDamping * dt, 0.0f, 1.0f);
    // Only the height is eased; x and z are set outright, which keeps the horizontal distance
    // equal to the slider's value.
    at.y = currentHeight + (wantedHeight - currentHeight) * t2;
    transform().setPosition(at);
    lookAt(goal.position());
}

}  // namespace blinker
