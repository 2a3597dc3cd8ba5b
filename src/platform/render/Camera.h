// A camera looks along its object's +Z with +Y up. Every active, enabled camera
// draws the whole screen each frame, lowest depth first (creation order among
// equal depths), so a later camera draws over the earlier ones.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace blinker {

class ScreenBlur;

/// What a camera does to the screen before it draws.
enum class CameraClear : std::uint8_t {
    Sky,        ///< clear to the scene's sky colour
    Colour,     ///< clear to the camera's background colour
    DepthOnly,  ///< keep what earlier cameras drew, draw over it
    Nothing,
};

class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* typeName = "Camera";
    static void reflect(Reflect<Camera, ClassInfo>& r);

    Camera();

    /// Vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void setFarClipPlane(float distance) { farClipPlane_ = distance; }
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    CameraClear clear() const { return clear_; }
    void setClear(CameraClear clear) { clear_ = clear; }
    const glm::vec4& backgroundColour() const { return backgroundColour_; }
    void setBackgroundColour(const glm::vec4& colour) { backgroundColour_ = colour; }

    // The values the renderer uses: whatever was stored (scenarios may write any
    // number), brought into a range that gives a usable projection.
    float usableFieldOfView() const;
    float usableNear() const;
    float usableFar() const;

    /// World to camera space (+Z ahead); identity-free of scale.
    glm::mat4 viewMatrix() const;
    /// Camera space to clip space for a screen of this width / height.
    glm::mat4 projectionMatrix(float aspect) const;
    /// False when the camera's own transform holds non-finite numbers.
    bool hasUsablePose() const;

    /// The screen blur on this camera's object, when it is active and enabled.
    ScreenBlur* activeBlur() const;

    /// Order of creation, to keep cameras of equal depth in a stable order.
    std::uint64_t serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    float depth_ = 0.0f;
    CameraClear clear_ = CameraClear::Sky;
    glm::vec4 backgroundColour_{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint64_t serial_;
};

}  // namespace blinker
