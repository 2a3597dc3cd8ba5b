// The guidance arrow, its hint and the minimap in drift and stunt: hidden over
// the opening, then along the course from the start (the first thing to do
// named with its distance), on after the car is set back on the track, and
// out of the way once the level is over.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "DriftStuntSceneSupport.h"
#include "drift_stunt/BackToTrack.h"
#include "scenes/Minimap.h"
#include "scenes/RouteGuide.h"

namespace blinker {
namespace {

class CourseGuidanceTest : public DriftStuntSceneTest {
protected:
    RouteGuide& guide() { return *engine().scene()->find("Guide")->getComponent<RouteGuide>(); }
    void place(glm::vec2 at, float yaw) {
        Transform& t = carObject().transform();
        t.setPositionAndRotation({at.x, t.position().y, at.y}, eulerToQuat({0, yaw, 0}));
        engine().frame(Frame);
    }
};

TEST_F(CourseGuidanceTest, TheArrowLeadsFromTheStartOnceTheOpeningIsOverAndGoesAtTheEnd) {
    struct Case {
        Mode mode;
        int level;
        const char* firstHint;  // the hint's words, before the distance
        const char* next;
        float metres;  // from the start to it (the opening rolls the car on a little)
    };
    const Case cases[] = {
        {Drift, 0, "Bend right \xC2\xB7 ", "right", 250},  // the start straight, then the loop's top
        {Stunt, 0, "Checkpoint \xC2\xB7 ", "checkpoint", 25},
        {Drift, 5, "Bend right \xC2\xB7 ", "right", 115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == Drift ? "drift " : "stunt ") + std::to_string(c.level));
        load(c.mode, c.level);
        engine().frame(Frame);
        EXPECT_FALSE(guide().arrow->activeSelf()) << "not over the opening's fly-bys";
        playOpening();
        body().setIsKinematic(true);
        engine().frame(Frame);
        EXPECT_TRUE(guide().arrow->activeSelf());
        EXPECT_NEAR(guide().bearing, 0.0f, 3.0f) << "straight on from the start";
        EXPECT_EQ(guide().next, c.next);
        EXPECT_EQ(guide().hintText->text.rfind(c.firstHint, 0), 0u) << guide().hintText->text;
        EXPECT_NEAR(guide().toNext, c.metres, 8.0f);
        EXPECT_EQ(guide().hintText->text, guide().hint) << "the hint under the map reads what the guide says";
        const GameObject* map = guide().hintText->gameObject().parent();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->activeInHierarchy()) << "the minimap shows with the hint under it";
        gp().winPanel->setActive(true);
        engine().frame(Frame);
        EXPECT_FALSE(guide().arrow->activeSelf()) << "out of the way of the win panel";
    }
}

TEST_F(CourseGuidanceTest, SetBackOnTheTrackTheGuidePicksTheWayUpFromThere) {
    loadDriving(Drift, 0);
    body().setIsKinematic(true);
    // Up the start straight and round the loop's top, as a driver would.
    for (float z = 20; z <= 280; z += 10) place({0, z}, 0);
    for (const glm::vec2 p : {glm::vec2(5, 304), glm::vec2(20, 325), glm::vec2(60, 340), glm::vec2(100, 325),
                              glm::vec2(118, 295), glm::vec2(120, 270)})
        place(p, RouteCourse::yawOf(p - guide().carAt()) + 0.0f);
    EXPECT_EQ(guide().next, "right") << "the far side's straight leads to the loop's foot";
    const float alongThere = guide().toBay;
    // Back at the start straight (a return to an earlier arrow): the way on is from there again.
    place({0, 60}, 0);
    EXPECT_NEAR(guide().bearing, 0.0f, 3.0f);
    EXPECT_GT(guide().toBay, alongThere + 200.0f) << "the whole loop still ahead";
    EXPECT_EQ(guide().next, "right");
    EXPECT_NEAR(guide().toNext, 220.0f, 5.0f) << "to the loop's top again";
}

}  // namespace
}  // namespace blinker
