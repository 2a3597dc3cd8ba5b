// Scene 0: the title card, shown for 3.5 s before the menu.
#pragma once

namespace blinker {

class Scene;

void buildSplashScene(Scene& scene);

}  // namespace blinker
