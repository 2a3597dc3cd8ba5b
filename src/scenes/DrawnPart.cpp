/*
 * Packs colour, texture and glow into an opaque material for addMeshObject, which takes the
 * rotation before the scale, unlike the parameters here.
 */
#include "scenes/DrawnPart.h"

namespace blinker {

MeshRenderer& drawnPart(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                        glm::vec3 scale, glm::vec3 colour, TextureKind texture, glm::vec3 euler, glm::vec3 emission) {
    Material material;
    material.colour = glm::vec4(colour, 1.0f);
    material.texture = texture;
    material.emission = emission;
    return addMeshObject(scene, parent, name, std::move(mesh), position, euler, scale, material);
}

}  // namespace blinker
