// A box-shaped collider: solid (blocks bodies) or a trigger (reports overlaps).
//
// Without a Rigidbody on its object or an ancestor the box is static: it stays
// where its transform puts it and follows it when game code moves it. With one,
// a solid box becomes part of that body's shape and a trigger box rides along
// with the body. A disabled collider, or one on an inactive object, is not in
// the world at all.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Surface.h"

namespace blinker {

class Rigidbody;

class BoxCollider : public Behaviour<BoxCollider> {
public:
    static constexpr const char* typeName = "BoxCollider";
    static void reflect(Reflect<BoxCollider, ClassInfo>& r);

    /// Offset of the box's centre, in the object's local space (scaled with it).
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    /// Full edge lengths in local space; each must be finite and > 0.
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);
    bool isTrigger() const { return isTrigger_; }
    /// May change at run time: a trigger turned solid starts blocking at the next step.
    void setIsTrigger(bool trigger);
    /// What the box is made of when a wheel stands on it (solid boxes only).
    Surface surface() const { return surface_; }
    void setSurface(Surface surface) { surface_ = surface; }

    /// The body this box belongs to: the nearest active Rigidbody on its object
    /// or an ancestor, or null for a static box.
    Rigidbody* attachedRigidbody() const;

    /// True when size and centre hold usable numbers (reflection may write anything).
    bool hasValidShape() const;
    bool gone() const { return gone_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void changed();

    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
    bool isTrigger_ = false;
    Surface surface_ = Surface::Asphalt;
    bool gone_ = false;  // OnDestroy ran: the world must drop this box
};

}  // namespace blinker
