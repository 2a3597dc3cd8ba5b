// The way a level's route leads a driver, worked out on the ground plane: how far
// along it the car has come, the point a guidance arrow should point at (a little
// way ahead along the route, round the next corner, then into the bay) and the
// next thing to do (a turn, reversing, the bay). Pure arithmetic on the route's
// waypoints; the guidance arrow, its hint and the minimap read it.
//
// Ground coordinates are (x, z) in metres; yaws are degrees clockwise from +Z
// seen from above (yaw 90 faces +X), as in the level files.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

class RouteCourse {
public:
    struct Point {
        glm::vec2 at{0.0f};
        bool reverse = false;  ///< the leg that ends here is driven backwards
    };

    enum class Step { None, Left, Right, Reverse, Goal, Boost, Jump, Checkpoint };

    /// Which bends make a turn worth telling. A road laid out in many short pieces
    /// (a drift course's curves) bends a little at each: count smaller bends, closer
    /// together, to find its turns.
    struct Bends {
        float small = 5.0f;         ///< (deg) bends under this are the road's own wobble
        float oneTurnSpan = 15.0f;  ///< (m of route) bends the same way this close are one turn
    };

    struct Reading {
        glm::vec2 aim{0.0f};     ///< where the arrow points
        float aimYaw = 0.0f;     ///< the world yaw from the car to `aim`, [0, 360)
        float bearing = 0.0f;    ///< `aimYaw` less the car's heading, (-180, 180]: + to the right
        int next = 0;            ///< the waypoint the car is on its way to
        bool reverse = false;    ///< the leg to it is driven backwards
        float along = 0.0f;      ///< metres of the route behind the car
        float toGoal = 0.0f;     ///< metres along the route to the goal
        Step step = Step::None;  ///< the next thing to do on the way
        float toStep = 0.0f;     ///< metres along the route to it
    };

    /// How far ahead along the route the arrow aims (m).
    static constexpr float AimAhead = 10.0f;
    /// Short of a turn the arrow points down the road to the turn's first point and
    /// only a little way round it: TurnLead metres from TurnSwing metres off, less as
    /// the car comes closer, a quarter of it at the point. Past that point it swings
    /// into the turn. A driver who follows it turns in at the junction, not across
    /// the corner before it.
    static constexpr float TurnLead = 2.0f;
    static constexpr float TurnSwing = 8.0f;
    /// A waypoint counts as reached this close (m); the last one, the points where
    /// the car starts or stops reversing and those it reverses to must be met closer.
    static constexpr float Reach = 4.0f;
    static constexpr float TightReach = 2.5f;
    /// Driving past the line across a leg's end counts, within this of its end (m).
    static constexpr float PastLineRange = 30.0f;
    /// A bend of at least this much (deg) is a turn worth telling.
    static constexpr float TurnAngle = 30.0f;

    RouteCourse() = default;
    /// `goal` is where the route ends up (the bay's middle); the last waypoint when not given.
    RouteCourse(std::vector<Point> points, std::optional<glm::vec2> goal = std::nullopt);
    RouteCourse(std::vector<Point> points, std::optional<glm::vec2> goal, Bends bends);
    static RouteCourse fromRoute(const std::vector<RouteWaypoint>& route, std::optional<glm::vec2> goal = std::nullopt);

    bool empty() const { return points_.size() < 2; }
    const std::vector<Point>& points() const { return points_; }
    glm::vec2 goal() const { return goal_; }
    float length() const { return along_.empty() ? 0.0f : along_.back(); }
    /// The waypoint the car is on its way to (1 at the start).
    int next() const { return next_; }

    /// Moves the car's progress on for a car at `car` heading `headingYaw`, and reads the guidance.
    Reading update(glm::vec2 car, float headingYaw);
    /// Reads the guidance for the progress as it stands.
    Reading read(glm::vec2 car, float headingYaw) const;
    /// Something on the way to tell as the car comes to it (a boost pad, a jump, a
    /// checkpoint): told where the route passes nearest `at`.
    void addLandmark(glm::vec2 at, Step step);
    /// Picks the car's progress up again where it stands (after it was set down
    /// elsewhere): on the leg nearest it that runs about its way.
    void relocate(glm::vec2 car, float headingYaw);

    /// Yaw of a ground direction, [0, 360); 0 for a zero vector.
    static float yawOf(glm::vec2 direction);
    /// The turn from one yaw to another, (-180, 180]: + clockwise.
    static float turnBetween(float fromYaw, float toYaw);

private:
    /// Something to do on the way, told from `from` until the car is past `to` (m of route).
    struct Event {
        float from;
        float to;
        Step step;
    };
    bool tight(int index) const;
    void findEvents();

    std::vector<Point> points_;
    std::vector<float> along_;  // metres of route at each point
    std::vector<Event> events_;
    Bends bends_;
    glm::vec2 goal_{0.0f};
    int next_ = 1;
    mutable float lastYaw_ = 0.0f;
};

}  // namespace blinker
