// Guidance along a parking level's route: a 3D arrow hovering over the road ahead
// of the car that points along the route, round the next turn and then into the
// bay, and a one-line hint of the next thing to do ("Turn right · 40 m"). What the
// arrow shows is kept in registered fields, so a scenario or a test reads where
// it points the way a player reads the screen.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "scenes/RouteCourse.h"

namespace blinker {

class Scene;

class RouteGuide : public Behaviour<RouteGuide> {
public:
    static constexpr const char* typeName = "RouteGuide";
    static void reflect(Reflect<RouteGuide, ClassInfo>& r);

    Ref<GameObject> car;
    /// The camera the player looks through: the arrow stands in front of it and faces it.
    Ref<GameObject> camera;
    Ref<GameObject> arrow;    ///< the arrow's holder, over the road ahead
    Ref<GameObject> pointer;  ///< inside it, turned to point the way
    Ref<Text> hintText;
    /// The arrow hides while any of these shows (the win and fail panels).
    RefList<GameObject> hideWhile;
    RouteCourse course;

    float ahead = 7.0f;         ///< m from the car to the arrow, the way the camera looks (less near the aim)
    float height = 2.4f;        ///< m above the car's origin
    float tilt = 50.0f;         ///< deg the arrow leans back toward the camera
    float hideNearGoal = 2.5f;  ///< m: in the bay the arrow gives way to the bay's glow

    // What the player sees, every frame.
    float bearing = 0.0f;       ///< deg from the car's heading to where the arrow points, + right
    float targetYaw = 0.0f;     ///< deg, the world yaw the arrow points along
    float heading = 0.0f;       ///< deg, the car's own yaw
    float toBay = 0.0f;         ///< m along the route to the bay
    float toNext = 0.0f;        ///< m to the next thing to do
    std::string next;           ///< "left", "right", "reverse", "bay"
    std::int64_t waypoint = 0;  ///< the route point the car is on its way to
    bool reverse = false;       ///< the way there is driven backwards
    bool arrowShown = false;
    std::string hint;

    /// Where the car stands on the ground (x, z), and its yaw.
    glm::vec2 carAt() const;
    float carYaw() const;
    /// The route from the car's place on it to the end (for the minimap).
    const RouteCourse::Reading& reading() const { return reading_; }

    void Start() override;
    void LateUpdate() override;

    /// The guide's text for a step: "Turn right · 40 m".
    static std::string hintFor(const RouteCourse::Reading& reading);

private:
    void place(bool show);
    RouteCourse::Reading reading_;
};

/// The 3D arrow's holder with its pointer, hidden until the guide places it.
GameObject& buildGuideArrow(Scene& scene, RouteGuide& guide);

}  // namespace blinker
