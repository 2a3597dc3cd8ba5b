/*
 * Assembles a traffic cone from four stacked parts, then adds one box collider and a rigidbody to
 * the same object.
 */
#include "scenes/Props.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/DrawnPart.h"

namespace blinker {

void makeCone(Scene& scene, GameObject& object) {
    const glm::vec3 orange{1.0f, 0.42f, 0.08f};
    drawnPart(scene, &object, "ConeBase", meshes::box(), {0, 0.02f, 0}, {0.42f, 0.04f, 0.42f}, {0.12f, 0.12f, 0.12f});
    drawnPart(scene, &object, "ConeBody", meshes::cylinder(12), {0, 0.27f, 0}, {0.3f, 0.46f, 0.3f}, orange);
    drawnPart(scene, &object, "ConeBand", meshes::cylinder(12), {0, 0.34f, 0}, {0.31f, 0.08f, 0.31f},
              {0.95f, 0.95f, 0.95f});
    drawnPart(scene, &object, "ConeTip", meshes::cylinder(12), {0, 0.56f, 0}, {0.16f, 0.14f, 0.16f}, orange);
    BoxCollider& collider = object.addComponent<BoxCollider>();
    collider.setSize({0.42f, 0.64f, 0.42f});
    // Half the box's height of 0.64, so the collider runs from the object's origin up to the
    // cone's tip and the cone stands on its base.
    collider.setCenter({0, 0.32f, 0});
    object.addComponent<Rigidbody>().setMass(4.0f);
}

}  // namespace blinker
