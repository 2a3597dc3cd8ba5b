// Scene 3's HUD at desktop and phone sizes: the labels a drift shows never
// cover one another, nor the car, and a stunt win panel has no gap where the
// drift row is hidden.
#include <optional>
#include <string>
#include <vector>

#include "DriftStuntSceneSupport.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace blinker {
namespace {

class DriftStuntHudTest : public DriftStuntSceneTest {
protected:
    void layOut(int width, int height) {
        engine().service<Input>().setWindowSize(width, height);
        inputFrame();
    }
    std::optional<UiBox> box(const GameObject& object) {
        return engine().scene()->system<UiSystem>().windowBoxOf(object);
    }
    static bool overlap(const UiBox& a, const UiBox& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
};

TEST_F(DriftStuntHudTest, ADriftsLabelsCoverNeitherOneAnotherNorTheCar) {
    loadDriving(Drift, 4);  // a timed level: the countdown shows too
    car().holdDriftingReading(true);
    frames(160);  // past step 150: the top rating label and the bonus
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        layOut(width, height);
        GameObject& hud = *engine().scene()->find("HudCanvas");
        std::vector<std::pair<std::string, GameObject*>> shown = {
            {"drift points", hud.findChild("HudGroup")->findChild("DriftScorePanel")},
            {"pause", hud.findChild("HudGroup")->findChild("PauseButton")},
            {"hint", gp().beep.get()},
            {"streak count", gp().driftScorePanel->findChild("DriftScoretext")},
            {"rating", drift().driftTexts[2].get()},
            {"bonus", drift().bonusPanel.get()},
            {"countdown", engine().scene()->find("TimerCanvas")->findChild("TimerBg")},
        };
        std::vector<std::pair<std::string, UiBox>> boxes;
        for (const auto& [name, object] : shown) {
            ASSERT_NE(object, nullptr) << name;
            ASSERT_TRUE(object->activeInHierarchy()) << name;
            const std::optional<UiBox> b = box(*object);
            ASSERT_TRUE(b.has_value()) << name;
            boxes.emplace_back(name, *b);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i].second, boxes[j].second)) << boxes[i].first << " and " << boxes[j].first;
        // The follow camera draws the car's roof from about 42 % of the screen's height down.
        for (const auto& [name, b] : boxes)
            if (b.max.x > width * 0.4f && b.min.x < width * 0.6f) {
                EXPECT_LT(b.max.y, height * 0.42f) << name;
            }
    }
}

TEST_F(DriftStuntHudTest, AStuntWinPanelShowsItsRowsUnderTheTitleWithNoGap) {
    for (const int mode : {Drift, Stunt}) {
        SCOPED_TRACE(mode == Drift ? "drift" : "stunt");
        load(mode, 0);
        gp().winPanel->setActive(true);
        layOut(1280, 720);
        GameObject& card = *gp().winPanel->findChild("Card");
        const UiBox title = *box(*card.findChild("Title"));
        const GameObject* first = mode == Drift ? card.findChild("DriftRow") : card.findChild("LevelRow");
        ASSERT_NE(first, nullptr);
        const UiBox row = *box(*first);
        EXPECT_LT(row.min.y - title.max.y, 0.06f * 720) << "the first row shown sits right under the title";
    }
}

}  // namespace
}  // namespace blinker
