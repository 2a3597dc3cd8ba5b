/*
 * Runs once a frame after the late updates, joining the backend's state to the cards of one scene.
 * It advances the timers, builds the view when something is first due, works out which banners a
 * panel needs out of the way, and then has the view show the result. Advancing comes before
 * showing, so a card whose wait ends this frame appears in it.
 */
#include "platform/ads/HouseAdsLayer.h"

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsView.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/controls/DriverControls.h"

namespace blinker {

HouseAds* HouseAdsLayer::backend() const {
    Engine* engine = scene_.engine();
    AdService* service = engine ? engine->findService<AdService>() : nullptr;
    // Null when adverts are off or another kind of backend is set. A non-null result also means
    // the scene has an engine, which `afterLateUpdate` relies on.
    return service && service->enabled() ? dynamic_cast<HouseAds*>(service->backend()) : nullptr;
}

bool HouseAdsLayer::driving() const {
    if (!lookedForControls_) {
        controls_ = scene_.findComponent<DriverControls>();
        // Set even when nothing was found, so a scene without driving controls isn't searched
        // again.
        lookedForControls_ = true;
    }
    const DriverControls* controls = controls_.get();
    return controls && controls->isActiveAndEnabled();
}

void HouseAdsLayer::afterLateUpdate(float) {
    HouseAds* ads = backend();
    if (!ads) {
        // Hides the whole canvas. The timers aren't advanced on this path, so a card's remaining
        // time is kept.
        if (HouseAdsView* view = view_.get()) view->gameObject().setActive(false);
        return;
    }
    const bool isDriving = driving();
    ads->advance(scene_.engine()->time().unscaledDeltaTime(), isDriving);
    if (!view_ && ads->busy()) view_ = &HouseAdsView::build(scene_, *ads);
    // Starts from no banner giving way, so a closed panel frees its banner in the next frame.
    givingWay_ = {};
    if (HouseAdsView* view = view_.get()) {
        if (!isDriving) findBannersInTheWay(*ads, *view);
        view->show(*ads, isDriving, givingWay_);
    }
}

void HouseAdsLayer::findBannersInTheWay(const HouseAds& ads, HouseAdsView& view) {
    bool any = false;
    for (int i = 0; i < static_cast<int>(BannerPlace::Count); ++i)
        any = any || ads.bannerShown(static_cast<BannerPlace>(i));
    // With no banner asked for, the layout work below is skipped.
    UiSystem* ui = any ? scene_.findSystem<UiSystem>() : nullptr;
    const Canvas* canvas = view.getComponent<Canvas>();
    if (!ui || !canvas) return;
    // This frame's panels, not those of the input phase: one opened by a handler is in the way at once.
    // With no window (headless, a scenario's picture) the question is asked of the reference screen.
    glm::ivec2 size = ui->laidOutSize();
    const bool windowless = size.x <= 0 || size.y <= 0;
    if (windowless) size = {static_cast<int>(canvas->referenceWidth), static_cast<int>(canvas->referenceHeight)};
    ui->layout(size.x, size.y);
    const float scale = canvas->scaleFor(size.x, size.y);
    const UiBox screen = canvas->referenceBox(size.x, size.y);
    for (std::size_t i = 0; i < givingWay_.size() && scale > 0.0f; ++i) {
        if (!ads.bannerShown(static_cast<BannerPlace>(i))) continue;
        const UiRect* rect = view.banners[static_cast<std::int64_t>(i)]->getComponent<UiRect>();
        // The banner's box is resolved in the canvas's reference units and then scaled to the
        // pixels of the layout just made. The rect is resolved from its layout, so a banner hidden
        // last frame can be tested as well.
        if (rect) givingWay_[i] = ui->coversPanelContent(rect->resolve(screen).scaled(scale), canvas);
    }
    if (windowless) ui->layout(0, 0);  // as it was: nothing laid out without a window
}

}  // namespace blinker
