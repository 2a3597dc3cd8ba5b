// The banners over the parking scene's panels, at desktop and phone widths:
// the top banner that overlapped the win card's title gives way while a panel
// shows, and no banner drawn over the pause, win or fail panel covers one of
// their buttons or texts.
#include "ParkingSceneSupport.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsLayer.h"
#include "platform/ads/HouseAdsView.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {
namespace {

using ParkingBannersTest = ParkingSceneTest;

bool overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// The boxes of every text with words and every button under `panel`.
std::vector<UiBox> contentOf(UiSystem& ui, GameObject& panel) {
    std::vector<UiBox> boxes;
    std::vector<GameObject*> pending{&panel};
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        if (!object->activeInHierarchy()) continue;
        const Text* text = object->getComponent<Text>();
        if ((text && !text->text.empty()) || object->getComponent<Button>())
            if (auto box = ui.windowBoxOf(*object)) boxes.push_back(*box);
        for (GameObject* child : object->children()) pending.push_back(child);
    }
    return boxes;
}

TEST_F(ParkingBannersTest, NoBannerCoversAPanelsButtonsOrTexts) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{1600, 720}}) {
        engine().service<Input>().setWindowSize(size.width, size.height);
        engine().onInput = [this] { runUiInput(engine()); };
        load(0);
        AdService& ads = AdService::instance();
        // What the menu and the loading panel leave up, and what a win or fail panel's hook puts up.
        ads.showTopAdaptiveBanner();
        ads.showBottomLeftRectBanner();
        frames(2);
        HouseAdsLayer* layer = engine().scene()->findSystem<HouseAdsLayer>();
        ASSERT_TRUE(layer && layer->view());
        UiSystem& ui = engine().scene()->system<UiSystem>();
        for (GameObject* panel : {gm().winPanel.get(), gm().failPanel.get(), gm().pausePanel.get()}) {
            SCOPED_TRACE(panel->name() + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            panel->setActive(true);
            frames(1);
            ui.layout(size.width, size.height);
            const std::vector<UiBox> content = contentOf(ui, *panel);
            ASSERT_FALSE(content.empty());
            int drawn = 0;
            for (int place = 0; place < static_cast<int>(BannerPlace::Count); ++place) {
                GameObject& banner = *layer->view()->banners[place];
                if (!banner.activeSelf()) continue;
                ++drawn;
                const UiBox box = *ui.windowBoxOf(banner);
                for (const UiBox& c : content) EXPECT_FALSE(overlap(box, c)) << "banner " << place;
            }
            if (panel == gm().winPanel.get()) {
                EXPECT_TRUE(layer->givesWay(BannerPlace::Top)) << "over the title";
            }
            EXPECT_GE(drawn, 1) << "the adverts still show where there is room";
            panel->setActive(false);
        }
        // Without a panel up (and no driving controls), both are drawn again.
        frames(1);
        EXPECT_TRUE(layer->view()->banners[static_cast<int>(BannerPlace::Top)]->activeSelf());
        EXPECT_TRUE(layer->view()->banners[static_cast<int>(BannerPlace::BottomLeft)]->activeSelf());
    }
}

}  // namespace
}  // namespace blinker
