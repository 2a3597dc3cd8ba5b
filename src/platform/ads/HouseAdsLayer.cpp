#include "platform/ads/HouseAdsLayer.h"

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsView.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/controls/DriverControls.h"

namespace blinker {

HouseAds* HouseAdsLayer::backend() const {
    Engine* engine = scene_.engine();
    AdService* service = engine ? engine->findService<AdService>() : nullptr;
    return service && service->enabled() ? dynamic_cast<HouseAds*>(service->backend()) : nullptr;
}

bool HouseAdsLayer::driving() const {
    if (!lookedForControls_) {
        controls_ = scene_.findComponent<DriverControls>();
        lookedForControls_ = true;
    }
    const DriverControls* controls = controls_.get();
    return controls && controls->isActiveAndEnabled();
}

void HouseAdsLayer::afterLateUpdate(float) {
    HouseAds* ads = backend();
    if (!ads) {
        if (HouseAdsView* view = view_.get()) view->gameObject().setActive(false);
        return;
    }
    const bool isDriving = driving();
    ads->advance(scene_.engine()->time().unscaledDeltaTime(), isDriving);
    if (!view_ && ads->busy()) view_ = &HouseAdsView::build(scene_, *ads);
    if (HouseAdsView* view = view_.get()) view->show(*ads, isDriving);
}

}  // namespace blinker
