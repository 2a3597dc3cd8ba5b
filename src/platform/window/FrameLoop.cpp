#include "platform/window/FrameLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace blinker {

#ifdef __EMSCRIPTEN__

namespace {

// The page's one frame function, kept until its last frame; the one that ended
// is kept one frame longer, as it may still be running when it says so.
std::unique_ptr<std::function<bool()>> running;
std::unique_ptr<std::function<bool()>> finished;

void oneFrame(void* arg) {
    finished.reset();
    auto& frame = *static_cast<std::function<bool()>*>(arg);
    if (frame()) return;
    emscripten_cancel_main_loop();
    finished = std::move(running);
}

}  // namespace

void runFrames(std::function<bool()> frame) {
    running = std::make_unique<std::function<bool()>>(std::move(frame));
    // 0 frames a second: the browser's animation frames (requestAnimationFrame).
    emscripten_set_main_loop_arg(oneFrame, running.get(), 0, 0);
}

bool framesRunLater() { return true; }

#else

void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool framesRunLater() { return false; }

#endif

}  // namespace blinker
