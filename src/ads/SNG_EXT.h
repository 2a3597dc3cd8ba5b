// Advert hook that swaps the top banner for a top-left rectangle while its
// panel shows, with no interstitial.
#pragma once

#include "ads/AdPlacements.h"
#include "platform/core/Component.h"

namespace blinker {

class SNG_EXT : public Behaviour<SNG_EXT> {
public:
    static constexpr const char* typeName = "SNG_EXT";
    void OnEnable() override { placements::swapTopForTopLeft(false); }
    void OnDisable() override { placements::restoreTop(); }
};

}  // namespace blinker
