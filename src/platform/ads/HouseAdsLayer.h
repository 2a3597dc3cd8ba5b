// The house adverts' part of one scene: made in a scene as soon as an advert
// shows there, it runs the card timers each frame and keeps the HouseAdsView
// (the cards themselves) in step with the backend. A banner whose place would
// cover a button or a text of a panel that is up gives way while it shows.
#pragma once

#include "platform/ads/HouseAdsView.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace blinker {

class DriverControls;
class HouseAds;

class HouseAdsLayer : public SceneSystem {
public:
    explicit HouseAdsLayer(Scene& scene) : scene_(scene) {}

    void afterLateUpdate(float deltaTime) override;

    /// The scene's driving controls are up.
    bool driving() const;
    /// The banner at `place` gives way to a panel this frame.
    bool givesWay(BannerPlace place) const {
        return place != BannerPlace::Count && givingWay_[static_cast<std::size_t>(place)];
    }
    HouseAdsView* view() const { return view_.get(); }

private:
    HouseAds* backend() const;
    void findBannersInTheWay(const HouseAds& ads, HouseAdsView& view);

    Scene& scene_;
    Ref<HouseAdsView> view_;
    HouseAdsView::BannerSet givingWay_{};
    // Looked up once: a scene builds its driving controls with itself, and a
    // search of every component each frame costs more than the whole physics step.
    mutable Ref<DriverControls> controls_;
    mutable bool lookedForControls_ = false;
};

}  // namespace blinker
