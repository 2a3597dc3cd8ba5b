// Advert hook of a loading panel: while it shows, a top-left rectangle replaces the
// top banner, and an interstitial is asked for each time it opens.
#pragma once

#include "ads/AdPlacements.h"
#include "platform/core/Component.h"

namespace blinker {

class loadingadshow : public Behaviour<loadingadshow> {
public:
    static constexpr const char* typeName = "loadingadshow";
    void OnEnable() override { placements::swapTopForTopLeft(true); }
    void OnDisable() override { placements::restoreTop(); }
};

}  // namespace blinker
