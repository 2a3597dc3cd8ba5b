// Advert hook that puts a bottom-left rectangle up (in place of anything at
// the top right) while its panel shows, and takes both away when it closes.
#pragma once

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

namespace blinker {

class RectBannerHook : public Behaviour<RectBannerHook> {
public:
    static constexpr const char* typeName = "CustomHide";
    void OnEnable() override {
        AdService::instance().hideTopRightBanner();
        AdService::instance().showBottomLeftRectBanner();
    }
    void OnDisable() override {
        AdService::instance().hideBottomLeftBanner();
        AdService::instance().hideTopRightBanner();
    }
};

}  // namespace blinker
