#include "garage/GarageSpinDrag.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "garage/GarageDragFlag.h"
#include "garage/GarageOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace blinker {

namespace {
/// Fingers down on the screen; the mouse is a pointer, not a touch, and a lifted finger is no longer down.
int fingerCount(const Input& input) {
    return static_cast<int>(std::count_if(input.touches().begin(), input.touches().end(),
                                          [](const Touch& t) { return !t.isMouse() && t.phase != TouchPhase::Ended; }));
}
}  // namespace

void GarageSpinDrag::Update() {
    const Input& input = engine().service<Input>();
    const int touches = fingerCount(input);
    if (touches > 1 || lastTouch > 1) {
        lastTouch = touches;
        speed = 0.0f;
        return;
    }
    if (touches == 0) lastTouch = 0;
    if (input.held()) holdTimer += 1.0f;
    if (input.held() && holdTimer > HoldFrames) {
        if (GarageDragFlag::dragging(scene())) {
            holdTimer += 1.0f;
            speed = input.axis("Mouse X");
            GarageOrbitCamera::isDrag = true;
        }
    } else {
        GarageOrbitCamera::isDrag = false;
        const float t = std::clamp(time().deltaTime() * lerpSpeed, 0.0f, 1.0f);
        speed += (0.0f - speed) * t;
    }
    if (input.releasedThisFrame()) holdTimer = 0.0f;
    // Per frame, not per second: the spin is the pointer's own movement.
    const glm::quat turn = glm::angleAxis(glm::radians(rotationSpeed * speed), glm::vec3(0, 1, 0));
    Transform& t = target->transform();
    t.setRotation(turn * t.rotation());
}

}  // namespace blinker
