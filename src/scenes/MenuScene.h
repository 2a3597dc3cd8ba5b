// Scene 1: the main menu with its settings and exit panels, the garage, mode
// selection, the three level panels and the loading panel, all run by MenuManager.
#pragma once

namespace blinker {

class Scene;

void buildMenuScene(Scene& scene);

}  // namespace blinker
