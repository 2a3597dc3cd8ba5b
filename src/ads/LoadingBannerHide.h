// On a loading panel: takes the bottom-left banner away whenever the panel is
// hidden or its scene unloads.
#pragma once

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

namespace blinker {

class LoadingBannerHide : public Behaviour<LoadingBannerHide> {
public:
    static constexpr const char* typeName = "LoadingHIde";
    void OnDisable() override { AdService::instance().hideBottomLeftBanner(); }
};

}  // namespace blinker
