// Advert hook of the main menu: puts the top adaptive banner up when the menu
// opens and leaves it up when the menu closes.
#pragma once

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

namespace blinker {

class MenuBannerHook : public Behaviour<MenuBannerHook> {
public:
    static constexpr const char* typeName = "MM_ADS";
    void OnEnable() override { AdService::instance().showTopAdaptiveBanner(); }
};

}  // namespace blinker
