#include "scenery/TextureScroll.h"

#include "platform/core/Time.h"

namespace blinker {

void TextureScroll::Awake() {
    renderer_ = getComponent<MeshRenderer>();
    renderer_.setLabel("Animationtexture.renderer");
}

void TextureScroll::LateUpdate() {
    uvOffset += scrollSpeed * time().deltaTime();
    // While the renderer is off the offset keeps moving, so the texture is in
    // its advanced place when the renderer comes back.
    if (renderer_->enabled()) renderer_->material().setTextureOffset(kMainTexture, uvOffset);
}

void TextureScroll::reflect(Reflect<TextureScroll, ClassInfo>& r) {
    r.field("Animationspeed", &TextureScroll::scrollSpeed).field("uvOffset", &TextureScroll::uvOffset);
}

}  // namespace blinker
