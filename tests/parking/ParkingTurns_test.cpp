// The right turns of the parking towns, as a driver on the keys meets them: the
// route every level leads along keeps the car's body off the kerbs, and a driver
// who holds a steering key whenever the guidance arrow points off to a side (and
// the throttle up to a parking pace) makes the junction turn on the asphalt, with
// no wheel on a kerb or the grass beside the road.
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "ParkingSceneSupport.h"
#include "levels/ParkingLevelSet.h"
#include "platform/input/Input.h"
#include "scenes/RouteGuide.h"

namespace blinker {
namespace {

/// Distance from `p` to the segment a-b on the ground (m).
float toSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + d * t);
}

glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

TEST(ParkingTurnsRoutes, NoLevelsRouteLeadsTheCarsBodyOverAKerb) {
    Engine engine;  // it knows where the game's level files are
    const ParkingLevelSet set = ParkingLevelSet::load(ParkingLevelSet::defaultDir());
    ASSERT_TRUE(set.ok());
    // Half the widest car (1.9 m) and a hand's width to spare, from the kerb's face.
    constexpr float Clear = 1.0f;
    for (int level = 0; level < ParkingLevelSet::LevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelFile& file = set.level(level);
        const LevelFile& town = set.town(file.town == "Track2" ? 1 : 0);
        std::vector<Kerb> kerbs = town.kerbs;
        kerbs.insert(kerbs.end(), file.kerbs.begin(), file.kerbs.end());
        const std::vector<RouteWaypoint>& route = file.route;
        for (std::size_t i = 1; i < route.size(); ++i) {
            const glm::vec2 a = ground(route[i - 1].at), b = ground(route[i].at);
            const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.25f));
            float closest = 1e9f;
            for (int s = 0; s <= steps; ++s) {
                const glm::vec2 p = a + (b - a) * (static_cast<float>(s) / steps);
                for (const Kerb& k : kerbs)
                    for (std::size_t j = 1; j < k.points.size(); ++j)
                        closest = std::min(closest,
                                           toSegment(p, ground(k.points[j - 1]), ground(k.points[j])) - k.width * 0.5f);
            }
            EXPECT_GE(closest, Clear) << "leg " << i << " to (" << b.x << ", " << b.y << ")";
        }
    }
}

class ParkingTurnsByKeys : public ParkingSceneTest {
protected:
    struct Drive {
        int kerbSteps = 0;   // wheel-steps on a kerb
        int grassSteps = 0;  // wheel-steps on the grass
        float endHeadingOff = 0.0f;
    };

    /// Starts `level`'s engine and belt by Enter, sets the car at `at` facing `yaw`, and
    /// drives `metres` by the arrow: a steering key held while it points more than
    /// `dead` degrees off, the throttle held under `kmh`.
    Drive followTheArrow(int level, glm::vec3 at, float yaw, float kmh, float dead, float metres, float exitYaw) {
        engine().service<ParkingLevelFolder>().dir = ParkingLevelSet::defaultDir();
        load(level);
        tapKey(Key::Enter);
        frames(10);
        tapKey(Key::Enter);
        frames(10);
        GameObject& body = carObject();
        body.transform().setPositionAndRotation(at, eulerToQuat({0.0f, yaw, 0.0f}));
        frames(30);
        const RouteGuide* guide = engine().scene()->findComponent<RouteGuide>();
        EXPECT_NE(guide, nullptr);
        Drive d;
        if (!guide) return d;
        const int steps = static_cast<int>(metres / (kmh / 3.6f) / Frame);
        for (int i = 0; i < steps; ++i) {
            const float bearing = guide->bearing;
            const bool gas = car().speed() < kmh;
            inputFrame([&](Input& in) {
                gas ? in.keyDown(Key::Up) : in.keyUp(Key::Up);
                bearing > dead ? in.keyDown(Key::Right) : in.keyUp(Key::Right);
                bearing < -dead ? in.keyDown(Key::Left) : in.keyUp(Key::Left);
            });
            for (const Wheel& w : car().wheels()) {
                if (!w.grounded()) continue;
                d.kerbSteps += w.surface() == Surface::Kerb ? 1 : 0;
                d.grassSteps += w.surface() == Surface::Grass ? 1 : 0;
            }
        }
        d.endHeadingOff = std::fabs(RouteCourse::turnBetween(guide->heading, exitYaw));
        return d;
    }
};

TEST_F(ParkingTurnsByKeys, AKeyDriverFollowingTheArrowTurnsRightOnTheAsphalt) {
    struct Turn {
        const char* where;
        int level;
        glm::vec3 from;  // in the right lane, 25 m short of the junction
        float yaw;       // facing it
        float metres;    // how far to drive: through the turn and on
        float exitYaw;   // the way the road leads on
    };
    // level, where the car is set, facing, metres driven, the heading it leaves on
    const Turn turns[] = {
        {"parking 0, first turn (town 1)", 0, {2, 0.05f, -30}, 0, 42, 90},
        {"parking 4, off the south road (town 1)", 4, {2, 0.05f, -126}, 0, 40, 90},
        {"parking 5, off the south road (town 2)", 5, {2.5f, 0.05f, -178}, 0, 42, 90},
    };
    for (const Turn& t : turns) {
        for (float kmh : {6.0f, 10.0f, 15.0f}) {
            for (float dead : {8.0f, 15.0f}) {
                SCOPED_TRACE(std::string(t.where) + " at " + std::to_string(int(kmh)) + " km/h, a key held past " +
                             std::to_string(int(dead)) + " deg");
                TearDown();
                SetUp();
                const Drive d = followTheArrow(t.level, t.from, t.yaw, kmh, dead, t.metres, t.exitYaw);
                EXPECT_EQ(d.kerbSteps, 0) << "no wheel on a kerb";
                EXPECT_EQ(d.grassSteps, 0) << "nor on the grass";
                EXPECT_LT(d.endHeadingOff, 15.0f) << "and on along the road";
            }
        }
    }
}

}  // namespace
}  // namespace blinker
