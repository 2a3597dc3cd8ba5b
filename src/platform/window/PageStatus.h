// What a browser page around the game can read of it: the game sets
// data-NAME="VALUE" on the page's <body> (data-scene="1" once the menu is built),
// so the page's own script, and tests driving the browser, follow it. Off the
// web there is no page, and nothing happens.
#pragma once

namespace blinker {

void showOnPage(const char* name, int value);

/// The memory of the device the page runs on, as the browser tells it
/// (navigator.deviceMemory, or the page's ?memory=MB); 0 off the web or when
/// the browser does not say.
int pageDeviceMemoryMB();

}  // namespace blinker
