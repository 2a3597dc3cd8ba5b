// The loop that runs the game's frames. On a desktop it is a plain loop; in a
// browser page the browser's animation frames call the frame function, since a
// page that never returns to the browser draws nothing.
#pragma once

#include <functional>

namespace blinker {

/// Calls `frame` again and again until it returns false. On a desktop the
/// frames run here and runFrames returns after the last; in a browser it
/// returns at once and each call is one animation frame of the page, so
/// `frame` must own (or share) everything it uses.
void runFrames(std::function<bool()> frame);

/// True where runFrames returns before the frames have run (a browser page).
bool framesRunLater();

}  // namespace blinker
