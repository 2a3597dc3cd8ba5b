/*
 * Moves the camera in two passes a frame. Update() turns it about the stored point unless a drag
 * is on; LateUpdate() then takes the heading that left behind, eases it toward the target's, and
 * places the camera afresh from it. The orbit therefore survives only through the heading, and a
 * rotationDamping of 0 leaves it untouched.
 */
#include "camera/MyCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

void MyCamera::reflect(Reflect<MyCamera, ClassInfo>& r) {
    r.field("speed", &MyCamera::speed).field("point", &MyCamera::point);
    r.field("target", &MyCamera::target).field("height", &MyCamera::height);
    r.field("rotationDamping", &MyCamera::rotationDamping).field("heightDamping", &MyCamera::heightDamping);
    r.field("CameraDistanceSlider", &MyCamera::CameraDistanceSlider);
}

void MyCamera::lookAt(const glm::vec3& at) {
    const glm::vec3 look = at - transform().position();
    // Normalising a near-zero vector would give no usable direction, so the old rotation stays.
    if (glm::length(look) > 1e-5f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

void MyCamera::Awake() {
    // The flag is static and outlives a scene, so a drag cut short must not keep the orbit paused.
    isDrag = false;
    CameraDistanceSlider->setValue(StartDistance);
}

void MyCamera::OnEnable() {
    point = target->transform().position();
    lookAt(point);
}

void MyCamera::Update() {
    if (isDrag) return;
    // Around `point` about the world vertical: position and heading both turn.
    const float degrees = time().deltaTime() * OrbitDegreesPerSecond * speed;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    Transform& t = transform();
    t.setPositionAndRotation(point + turn * (t.position() - point), turn * t.rotation());
}

void MyCamera::LateUpdate() {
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
    // Wraps the difference into 0 to 360 first: from 350 to 10 degrees, -340 becomes 20, while
    // from 10 to 350, 340 becomes -20 on the next line.
    d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    const float heading = glm::radians(currentHeading + d * t1);

    // The slider's distance is horizontal only; height is eased separately below.
    const glm::vec3 back = glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * CameraDistanceSlider->value;
    glm::vec3 at = goal.position() - back;
    const float t2 = std::clamp(heightDamping * dt, 0.0f, 1.0f);
    at.y = currentHeight + (wantedHeight - currentHeight) * t2;
    transform().setPosition(at);
    lookAt(goal.position());
}

}  // namespace blinker
