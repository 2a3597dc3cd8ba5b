// Advert hook of a loading panel: while it shows, a top-left rectangle replaces the
// top banner, and an interstitial is asked for each time it opens.
#pragma once

#include "ads/AdPlacements.h"
#include "platform/core/Component.h"

namespace blinker {

class GP_LOADING : public Behaviour<GP_LOADING> {
public:
    static constexpr const char* typeName = "GP_LOADING";
    void OnEnable() override { placements::swapTopForTopLeft(true); }
    void OnDisable() override { placements::restoreTop(); }
};

}  // namespace blinker
