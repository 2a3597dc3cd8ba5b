// A clip made in code: its name and the function that makes it. The game hands
// its recipes to the engine at start-up (AudioLibrary::setBuiltInRecipes); the
// engine makes the clips once, on other cores, while the window opens.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace blinker {

struct SoundRecipe {
    std::string name;  ///< what sources play it by
    AudioClip (*make)() = nullptr;
    bool ownThread = false;  ///< long to make (a music loop): made on a thread of its own
};

}  // namespace blinker
