/*
 * Web builds run JavaScript in the page for both calls: one stores the number as text, the other
 * asks an optional function on Module and takes 0 without it.
 */
#include "platform/window/PageStatus.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace blinker {

void showOnPage(const char* name, int value) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ document.body.dataset[UTF8ToString($0)] = String($1); }, name, value);
#else
    static_cast<void>(name);
    static_cast<void>(value);
#endif
}

int pageDeviceMemoryMB() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return Module.blinkerDeviceMemoryMB ? Module.blinkerDeviceMemoryMB() : 0; });
#else
    return 0;
#endif
}

}  // namespace blinker
