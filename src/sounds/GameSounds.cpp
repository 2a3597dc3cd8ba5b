#include "sounds/GameSounds.h"

#include "platform/audio/AudioLibrary.h"

namespace blinker {

const std::vector<SoundRecipe>& gameSounds() {
    // The music loops are most of the work: each gets a thread of its own.
    static const std::vector<SoundRecipe> recipes = {
        {"engine", &sounds::engineHum},
        {"beep", &sounds::beep},
        {"chime", &sounds::chime},
        {"buzz", &sounds::buzz},
        {"win", &sounds::winJingle},
        {"fail", &sounds::failJingle},
        {"crash", &sounds::crash},
        {"shout", &sounds::shout},
        {"whoosh", &sounds::whoosh},
        {"tick", &sounds::tick},
        {"tock", &sounds::tock},
        {"click", &sounds::click},
        {"music_menu", &sounds::menuMusic, true},
        {"music_drive", &sounds::driveMusic, true},
    };
    return recipes;
}

void installGameSounds() { AudioLibrary::setBuiltInRecipes(gameSounds()); }

}  // namespace blinker
