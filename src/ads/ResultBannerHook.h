// Advert hook of win and fail panels: the bottom banner gives way to a
// bottom-left rectangle, which stays after the panel closes (a LoadingBannerHide or
// RectBannerHook takes it away).
#pragma once

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

namespace blinker {

class ResultBannerHook : public Behaviour<ResultBannerHook> {
public:
    static constexpr const char* typeName = "PanelWinFail";
    void OnEnable() override {
        AdService::instance().hideBottomBanner();
        AdService::instance().showBottomLeftRectBanner();
    }
};

}  // namespace blinker
