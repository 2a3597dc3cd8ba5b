// Guidance along a level's way: a 3D arrow hovering over the road ahead of the
// car that points along it, round the next turn and then, over the bay or the
// finish, down into it; and a one-line hint of the next thing to do ("Turn right ·
// 40 m"). Parking follows its level's route; drift and stunt the course laid on
// their roads (CourseGuideLine). What the arrow shows is kept in registered
// fields, so a scenario or a test reads where it points the way a player reads the screen.
#pragma once

#include <optional>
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
    Ref<GameObject> lean;     ///< inside it, leant back toward the camera
    Ref<GameObject> pointer;  ///< inside that, turned to point the way
    Ref<Text> hintText;
    /// The arrow hides while any of these shows (the win and fail panels, the parking bar).
    RefList<GameObject> hideWhile;
    /// ... and shows only while all of these show (drift and stunt: the driving controls).
    RefList<GameObject> showWith;
    RouteCourse course;

    /// Parking names its goal the bay; a drift or stunt course names bends and its finish.
    enum class Words { Parking, Course };
    Words words = Words::Parking;

    float ahead = 7.0f;         ///< m from the car to the arrow, the way the camera looks (less near the aim)
    float height = 2.4f;        ///< m above the car's origin
    float tilt = 50.0f;         ///< deg the arrow leans back toward the camera
    float overGoal = 6.0f;      ///< m: this near the goal the arrow hovers over it, pointing down into it
    float hideNearGoal = 0.8f;  ///< m: on the goal's middle the arrow gives way to the bay's glow
    /// m the car may move in a frame and still be driven there: further, it was set down (a
    /// checkpoint return, back to track) and the guide picks its progress up where it stands.
    float setDown = 15.0f;

    // What the player sees, every frame.
    float bearing = 0.0f;    ///< deg from the car's heading to where the arrow points, + right
    float targetYaw = 0.0f;  ///< deg, the world yaw the arrow points along
    float heading = 0.0f;    ///< deg, the car's own yaw
    float toBay = 0.0f;      ///< m along the route to the bay
    float toNext = 0.0f;     ///< m to the next thing to do
    /// "left", "right", "reverse", "bay"; on a course also "finish", "boost", "jump", "checkpoint".
    std::string next;
    std::int64_t waypoint = 0;  ///< the route point the car is on its way to
    bool reverse = false;       ///< the way there is driven backwards
    bool arrowShown = false;
    bool pointsDown = false;  ///< the arrow stands over the goal, pointing down into it
    std::string hint;

    /// Where the car stands on the ground (x, z), and its yaw.
    glm::vec2 carAt() const;
    float carYaw() const;
    /// The route from the car's place on it to the end (for the minimap).
    const RouteCourse::Reading& reading() const { return reading_; }

    void Start() override;
    void LateUpdate() override;

    /// The guide's text for a step: "Turn right · 40 m"; on a course "Bend right · 40 m", "Jump · 30 m".
    static std::string hintFor(const RouteCourse::Reading& reading, Words words = Words::Parking);
    static const char* stepName(RouteCourse::Step step, Words words);

private:
    void place(bool show);
    RouteCourse::Reading reading_;
    std::optional<glm::vec2> lastCarAt_;
    float bobClock_ = 0.0f;
};

/// The 3D arrow's holder with its pointer, hidden until the guide places it.
GameObject& buildGuideArrow(Scene& scene, RouteGuide& guide);

}  // namespace blinker
