// The game's sounds, made in code at start-up: no sound files ship with the game.
//
// Every clip is deterministic (noise comes from a fixed seed), peaks at most
// 0.9, starts and ends without a click, and loop clips repeat seamlessly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace blinker::synth {

/// The built-in clip names, in a fixed order: engine, beep, chime, buzz, win,
/// fail, crash, shout, whoosh, tick, tock, click, music_menu, music_drive.
const std::vector<std::string>& clipNames();

/// Makes one built-in clip; nullopt for a name that is not one of them.
std::optional<AudioClip> make(std::string_view name);

/// Makes every built-in clip, in clipNames() order.
std::vector<AudioClip> makeAll();

}  // namespace blinker::synth
