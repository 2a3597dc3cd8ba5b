// The readers' ways to the game's own files (LevelLoader::defaultDir,
// CarCatalogue::defaultFile) ask the running engine; the fuzz targets only
// parse text and never take them, so none is linked in.
#include <cstdio>
#include <cstdlib>

#include "platform/core/Engine.h"

namespace blinker {

Engine& Engine::get() {
    std::fputs("fuzz: a reader asked for the engine, which the fuzz targets do not have\n", stderr);
    std::abort();
}

}  // namespace blinker
