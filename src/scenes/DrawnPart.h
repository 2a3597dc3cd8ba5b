// A drawn part of a scene object: a mesh in one colour, optionally textured,
// turned and glowing. What the level builder and the scene builders lay out.
#pragma once

#include <glm/vec3.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace blinker {

MeshRenderer& drawnPart(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                        glm::vec3 scale, glm::vec3 colour, TextureKind texture = TextureKind::None,
                        glm::vec3 euler = glm::vec3(0.0f), glm::vec3 emission = glm::vec3(0.0f));

}  // namespace blinker
