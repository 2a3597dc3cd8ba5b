// Props more than one scene puts down the same way.
#pragma once

namespace blinker {

class GameObject;
class Scene;

/// Makes `object` a traffic cone: drawn, solid, and a light body a car knocks over.
void makeCone(Scene& scene, GameObject& object);

}  // namespace blinker
