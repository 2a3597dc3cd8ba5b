// Scrolls the main texture of its object's material (water, conveyor roads,
// animated signs).
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace blinker {

class TextureScroll : public Behaviour<TextureScroll> {
public:
    static constexpr const char* typeName = "Animationtexture";

    glm::vec2 scrollSpeed{-0.5f, 0.0f};  ///< texture widths per second (u, v)
    glm::vec2 uvOffset{0.0f, 0.0f};      ///< accumulated offset, never wrapped

    void Awake() override;
    void LateUpdate() override;
    static void reflect(Reflect<TextureScroll, ClassInfo>& r);

private:
    Ref<MeshRenderer> renderer_;
};

}  // namespace blinker
