// A look at everything the renderer and the interface can draw: each primitive
// with each material, fog, a blinking lamp, every widget and a camera whose
// picture blurs on and off. Not part of the game; `blinker --showcase`.
#pragma once

namespace blinker {

class Scene;

void buildShowcase(Scene& scene);

}  // namespace blinker
