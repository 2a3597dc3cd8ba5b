// What the player sees of scene 2, checked on the laid-out screen at a desktop
// 1280x720 and a phone-shaped 1600x720: panel texts never overlap, and the road
// paint at the start never shows as a bar behind the engine-start button.
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "../scenes/PaperConfettiCheck.h"
#include "ParkingSceneSupport.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace blinker {
namespace {

struct ScreenSize {
    int width;
    int height;
};
// Both sizes have the same height, so what changes is the shape: 16:9 and the wider 20:9.
constexpr ScreenSize Sizes[] = {{1280, 720}, {1600, 720}};

// Boxes overlap when their ranges cross on both axes. The comparisons are strict, so edges that
// just meet, one ending at x = 100 and the other starting there, count as apart.
bool overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

using ParkingLookTest = ParkingSceneTest;

TEST_F(ParkingLookTest, TheTextsOfEachPanelStandApart) {
    load(0);
    UiSystem& ui = engine().scene()->system<UiSystem>();
    // The panels are shown one at a time and hidden again at the end of the loop, so each is
    // measured alone.
    for (GameObject* panel : {gm().winPanel.get(), gm().failPanel.get(), gm().pausePanel.get()}) {
        panel->setActive(true);
        GameObject& card = *panel->findChild("Card");
        for (const ScreenSize size : Sizes) {
            SCOPED_TRACE(panel->name() + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            // The layout has to run after the panel is shown and again for each size, before any
            // box is read.
            ui.layout(size.width, size.height);
            std::vector<std::pair<std::string, UiBox>> texts;
            // Takes the active texts that sit directly on the card; a text nested deeper is not
            // compared.
            for (GameObject* child : card.children())
                if (child->getComponent<Text>() && child->activeSelf())
                    texts.emplace_back(child->name(), *ui.windowBoxOf(*child));
            // Without this, a card with no texts would pass with nothing compared.
            ASSERT_FALSE(texts.empty());
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(overlap(texts[i].second, texts[j].second))
                        << texts[i].first << " and " << texts[j].first;
        }
        panel->setActive(false);
    }
}

TEST_F(ParkingLookTest, NoticesThatCanShowTogetherNeverCoverEachOther) {
    load(0);
    UiSystem& ui = engine().scene()->system<UiSystem>();
    GameObject& bar = hit().finishBar->gameObject();
    GameObject& touchFrame = *gm().barrierNotices[0];
    GameObject& ruleFrame = *gm().ruleNotices[0];
    // The full bar stays up through the win notice; touches and rule notices come at any time.
    const std::pair<GameObject*, GameObject*> together[] = {
        {gm().winNotice.get(), &bar},
        {gm().winNotice.get(), bar.findChild("Label")},
        {gm().winNotice.get(), &touchFrame},
        {&ruleFrame, &touchFrame},
        {&ruleFrame, bar.findChild("Label")},
        {&touchFrame, bar.findChild("Label")},
        {rules().coinNotice[0].get(), &touchFrame},
        {rules().coinNotice[0].get(), &ruleFrame},
        {rules().coinNotice[0].get(), bar.findChild("Label")},
        {gm().barrierNotices[3].get(), &bar},
        {gm().barrierNotices[3].get(), &touchFrame},
    };
    // Everything is shown before the first layout, so one layout per size serves all the pairs.
    for (auto [a, b] : together) {
        a->setActive(true);
        b->setActive(true);
    }
    for (const ScreenSize size : Sizes) {
        ui.layout(size.width, size.height);
        for (auto [a, b] : together) {
            SCOPED_TRACE(a->name() + " and " + b->name() + " at " + std::to_string(size.width));
            EXPECT_FALSE(overlap(*ui.windowBoxOf(*a), *ui.windowBoxOf(*b)));
        }
    }
}

TEST_F(ParkingLookTest, TheStartPaintStaysClearOfTheEngineStartButton) {
    for (int level = 0; level < ParkingLevelSet::LevelCount; ++level) {
        load(level);
        advance(1.0f);  // the follow camera settles behind the car
        UiSystem& ui = engine().scene()->system<UiSystem>();
        const Camera& camera = *gm().chaseCamera->getComponent<Camera>();
        GameObject* start = nullptr;
        // Requires the line to be active in the hierarchy, so a StartLine under a switched-off
        // parent is passed over.
        for (const auto& o : engine().scene()->objects())
            if (o->name() == "StartLine" && o->activeInHierarchy()) start = o.get();
        ASSERT_NE(start, nullptr);
        for (const ScreenSize size : Sizes) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(size.width));
            ui.layout(size.width, size.height);
            // A negative inset grows the box, so the paint must keep 24 pixels clear of the button
            // on each side.
            const UiBox button = ui.windowBoxOf(*gm().engineStartButton)->inset(-24.0f);
            // The projection depends on the screen's shape, so the matrix is built anew for each
            // size.
            const glm::mat4 toClip =
                camera.projectionMatrix(float(size.width) / float(size.height)) * camera.viewMatrix();
            for (GameObject* paint : start->children()) {
                // The box starts inside out, with min huge and max hugely negative, so the first
                // corner sets both.
                UiBox onScreen{glm::vec2(1e9f), glm::vec2(-1e9f)};
                // The corners of a flat unit square in the paint's own space; transformPoint gives
                // them its real size, turn and place.
                for (const glm::vec3 corner : {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, -0.5f),
                                               glm::vec3(-0.5f, 0, 0.5f), glm::vec3(0.5f, 0, 0.5f)}) {
                    const glm::vec4 clip = toClip * glm::vec4(paint->transform().transformPoint(corner), 1.0f);
                    // Checked before the division by w: a point behind the camera would land
                    // mirrored on the screen and make the box meaningless.
                    ASSERT_GT(clip.w, 0.0f) << "the paint is in front of the camera";
                    // Maps -1..1 to pixels and flips y, since clip space points up and the screen
                    // counts down. At width 1280, x = 0 lands on 640; y = 1 lands on the top row,
                    // 0.
                    const glm::vec2 p{(clip.x / clip.w + 1.0f) * 0.5f * size.width,
                                      (1.0f - clip.y / clip.w) * 0.5f * size.height};
                    onScreen.min = glm::min(onScreen.min, p);
                    onScreen.max = glm::max(onScreen.max, p);
                }
                EXPECT_FALSE(overlap(onScreen, button))
                    << paint->name() << " shows at " << onScreen.min.x << "," << onScreen.min.y << " - "
                    << onScreen.max.x << "," << onScreen.max.y << " behind the button";
            }
        }
    }
}

TEST_F(ParkingLookTest, TheWinThrowsTurningPaperConfetti) {
    load(3);
    EXPECT_EQ(gm().winParticles.size(), 3u);
    // The check gets a way to move time on, half a second per call, so it can compare the confetti
    // at different moments.
    expectPaperConfetti(gm().winParticles, [this] { advance(0.5f); });
}

}  // namespace
}  // namespace blinker
