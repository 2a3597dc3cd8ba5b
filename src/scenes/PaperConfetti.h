// The confetti of a won level: bursts of small paper pieces over the place the
// car finished, each piece tumbling on its own while its burst turns. Both
// driving scenes throw the same.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"

namespace blinker {

class GameObject;
class Scene;

/// `bursts` bursts of paper named `name` + 0, 1, … stacked over `at`, hidden
/// until a win shows them; each goes into `into`.
void buildPaperConfetti(Scene& scene, RefList<GameObject>& into, glm::vec3 at, const char* name, int bursts);

}  // namespace blinker
