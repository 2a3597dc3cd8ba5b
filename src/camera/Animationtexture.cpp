#include "camera/Animationtexture.h"

#include "platform/core/Time.h"

namespace blinker {

void Animationtexture::Awake() {
    renderer_ = getComponent<MeshRenderer>();
    renderer_.setLabel("Animationtexture.renderer");
}

void Animationtexture::LateUpdate() {
    uvOffset += Animationspeed * time().deltaTime();
    // While the renderer is off the offset keeps moving, so the texture is in
    // its advanced place when the renderer comes back.
    if (renderer_->enabled()) renderer_->material().setTextureOffset(kMainTexture, uvOffset);
}

void Animationtexture::reflect(Reflect<Animationtexture, ClassInfo>& r) {
    r.field("Animationspeed", &Animationtexture::Animationspeed).field("uvOffset", &Animationtexture::uvOffset);
}

}  // namespace blinker
