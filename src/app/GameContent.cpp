/*
 * Installs the sounds without the engine, then the advert texts into it.
 */
#include "app/GameContent.h"

#include "ads/HouseAdTexts.h"
#include "sounds/GameSounds.h"

namespace blinker {

void installGameContent(Engine& engine) {
    installGameSounds();
    installHouseAdTexts(engine);
}

}  // namespace blinker
