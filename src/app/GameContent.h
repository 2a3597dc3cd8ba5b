// The game's content that the engine's mechanisms show and play: the sounds
// (made once a process) and the house adverts' messages (one engine's).
#pragma once

namespace blinker {

class Engine;

/// Hands the content to the engine: every engine the game runs gets this before
/// its first frame, and before it makes its audio.
void installGameContent(Engine& engine);

}  // namespace blinker
