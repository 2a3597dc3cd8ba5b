/*
 * Answers scenario reads of three roots by asking the engine's services at the moment of the read,
 * so no result is kept between reads. Each root pairs a reader with a check that accepts the same
 * parts and gives the same fault text. The readers hold a pointer to the engine, which must
 * therefore outlive their use.
 */
#include "app/FrontendNames.h"

#include "app/ScenarioNames.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsLayer.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFiles.h"
#include "platform/links/WebLinks.h"

namespace blinker {

namespace {

const char* cardName(HouseAds::Card card) {
    switch (card) {
        case HouseAds::Card::None:
            return "none";
        // A card still pending has its own word, so a scenario can tell it from no card at all.
        case HouseAds::Card::InterstitialPending:
            return "waiting";
        case HouseAds::Card::Interstitial:
            return "interstitial";
        case HouseAds::Card::Rewarded:
            return "rewarded";
    }
    return "none";
}

const char* placeName(BannerPlace place) {
    switch (place) {
        case BannerPlace::Top:
            return "top";
        case BannerPlace::TopLeft:
            return "topLeft";
        case BannerPlace::BottomLeft:
            return "bottomLeft";
        case BannerPlace::Bottom:
            return "bottom";
        case BannerPlace::TopRight:
            return "topRight";
        // Count is the number of places, not a place; the banner loop below stops before it and so
        // never gets "?".
        case BannerPlace::Count:
            break;
    }
    return "?";
}

}  // namespace

void registerFrontendNames(Engine& engine, ScenarioNames& names) {
    // The readers can run after this function returns, so they copy a pointer; capturing the
    // reference by value would copy the Engine itself.
    Engine* e = &engine;
    const std::string linksHasNoParts = "unknown name: links has no parts";
    names.addRoot(
        "links",
        [e, linksHasNoParts](std::string_view rest) {
            // The bare name leaves `rest` empty; with "links.first" it is "first" and the read
            // fails.
            if (!rest.empty()) return NameRead::fail(linksHasNoParts);
            Json opened = Json::array();
            for (std::string& url : e->service<WebLinks>().takeOpened()) opened.push_back(std::move(url));
            return NameRead::of(std::move(opened));
        },
        {}, ScenarioNames::checkAmong({""}, linksHasNoParts));
    const std::string dataGivesRoot = "unknown name: data gives data.root";
    names.addRoot(
        "data",
        [e, dataGivesRoot](std::string_view rest) {
            if (rest != "root") return NameRead::fail(dataGivesRoot);
            return NameRead::of(e->service<DataFiles>().root().string());
        },
        {}, ScenarioNames::checkAmong({"root"}, dataGivesRoot));
    const std::string houseAdsGives = "unknown name: houseAds gives houseAds.card and houseAds.banners";
    names.addRoot(
        "houseAds",
        [e, houseAdsGives](std::string_view rest) {
            const AdService& service = e->service<AdService>();
            // Null when adverts are off or another backend serves them: the card then reads "none"
            // and the banners an empty list, not a fault.
            const auto* ads = service.enabled() ? dynamic_cast<const HouseAds*>(service.backend()) : nullptr;
            if (rest == "card") return NameRead::of(ads ? cardName(ads->card()) : "none");
            if (rest == "banners") {
                // What is drawn: nothing while the driving controls are up, nor where a banner gives way to a panel.
                Json shown = Json::array();
                // With no scene or no layer in it, nothing holds a banner back and bannerShown
                // alone decides.
                const HouseAdsLayer* layer = e->scene() ? e->scene()->findSystem<HouseAdsLayer>() : nullptr;
                if (ads && !(layer && layer->driving()))
                    for (int i = 0; i < static_cast<int>(BannerPlace::Count); ++i)
                        if (ads->bannerShown(static_cast<BannerPlace>(i)) &&
                            !(layer && layer->givesWay(static_cast<BannerPlace>(i))))
                            shown.push_back(placeName(static_cast<BannerPlace>(i)));
                return NameRead::of(std::move(shown));
            }
            return NameRead::fail(houseAdsGives);
        },
        {}, ScenarioNames::checkAmong({"card", "banners"}, houseAdsGives));
}

}  // namespace blinker
