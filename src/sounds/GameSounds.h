// The game's sounds as recipes of the engine's sound kit (platform/audio/SynthKit.h):
// the engine hum, the signals, the jingles, the crash and the shout, the clicks
// of the interface, and the two music loops. No sound files ship with the game.
#pragma once

#include <vector>

#include "platform/audio/SoundRecipe.h"

namespace blinker {

/// The game's clips, in a fixed order: engine, beep, chime, buzz, win, fail,
/// crash, shout, whoosh, tick, tock, click, music_menu, music_drive.
const std::vector<SoundRecipe>& gameSounds();

/// Makes the game's sounds the clips every engine of this process plays
/// (AudioLibrary::builtIn()). Called once at start-up, before the first engine
/// makes its audio: by the game itself, and by the tests' and benches' mains.
void installGameSounds();

namespace sounds {

// One function a clip (SoundEffects.cpp, Music.cpp).
AudioClip engineHum();
AudioClip beep();
AudioClip chime();
AudioClip buzz();
AudioClip winJingle();
AudioClip failJingle();
AudioClip crash();
AudioClip shout();
AudioClip whoosh();
AudioClip tick();
AudioClip tock();
AudioClip click();
AudioClip menuMusic();
AudioClip driveMusic();

}  // namespace sounds

}  // namespace blinker
