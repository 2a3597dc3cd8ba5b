/*
 * Turns the car's place and heading into driving guidance: a one-line hint and a 3D arrow.
 * LateUpdate reads the car, has the course move its progress on, copies the reading into the
 * registered fields and then calls place, which stands the arrow ahead of the car or over the
 * goal. The arrow is three nested objects, so yaw, lean and pointing direction are set apart: the
 * holder carries position and yaw, the next one the lean, the innermost the turn toward the route.
 */
#include "scenes/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "scenes/DrawnPart.h"

namespace blinker {

namespace {

// Height is dropped and world z lands in the vector's y, so a ground point's `.y` is turned back
// into z wherever a 3D position is built.
glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

/// Distances as a driver reads them: to the metre close by, in fives further off.
int roundedMetres(float metres) {
    const int m = static_cast<int>(std::lround(std::max(0.0f, metres)));
    // Integer division rounds to the nearest five: 22 gives 24 / 5 * 5 = 20, 23 gives 25.
    return m <= 20 ? m : (m + 2) / 5 * 5;
}

/// The arrow's bob over the goal: a gentle rise and fall that reads as "here".
constexpr float BobHeight = 0.25f;  // m
// One full rise and fall takes 2π / 3, about 2.1 s.
constexpr float BobSpeed = 3.0f;    // rad/s

}  // namespace

// Only the goal's name depends on `words`; None gives an empty string, so `next` is empty when
// there is nothing to tell.
const char* RouteGuide::stepName(RouteCourse::Step step, Words words) {
    switch (step) {
        case RouteCourse::Step::Left:
            return "left";
        case RouteCourse::Step::Right:
            return "right";
        case RouteCourse::Step::Reverse:
            return "reverse";
        case RouteCourse::Step::Goal:
            return words == Words::Parking ? "bay" : "finish";
        case RouteCourse::Step::Boost:
            return "boost";
        case RouteCourse::Step::Jump:
            return "jump";
        case RouteCourse::Step::Checkpoint:
            return "checkpoint";
        case RouteCourse::Step::None:
            break;
    }
    return "";
}

void RouteGuide::reflect(Reflect<RouteGuide, ClassInfo>& r) {
    r.field("car", &RouteGuide::car).field("arrow", &RouteGuide::arrow).field("hintText", &RouteGuide::hintText);
    r.field("bearing", &RouteGuide::bearing)
        .field("targetYaw", &RouteGuide::targetYaw)
        .field("heading", &RouteGuide::heading)
        .field("toBay", &RouteGuide::toBay)
        .field("toNext", &RouteGuide::toNext)
        .field("next", &RouteGuide::next)
        .field("waypoint", &RouteGuide::waypoint)
        .field("reverse", &RouteGuide::reverse)
        .field("arrowShown", &RouteGuide::arrowShown)
        .field("pointsDown", &RouteGuide::pointsDown)
        .field("hint", &RouteGuide::hint);
}

glm::vec2 RouteGuide::carAt() const {
    const GameObject* c = car.get();
    return c ? ground(c->transform().position()) : glm::vec2(0.0f);
}

// Takes the yaw from the forward vector flattened to the ground, so pitch and roll on a ramp don't
// enter as angles. Without a car it is 0.
float RouteGuide::carYaw() const {
    const GameObject* c = car.get();
    return c ? RouteCourse::yawOf(ground(c->transform().forward())) : 0.0f;
}

// Builds the hint from the reading alone, so it can be called without a guide. An empty result
// means no hint.
std::string RouteGuide::hintFor(const RouteCourse::Reading& reading, Words words) {
    char line[64];
    const int m = roundedMetres(reading.toStep);
    if (words == Words::Course) {
        const char* what = "";
        switch (reading.step) {
            case RouteCourse::Step::Left:
                what = "Bend left";
                break;
            case RouteCourse::Step::Right:
                what = "Bend right";
                break;
            case RouteCourse::Step::Goal:
                what = "Finish";
                break;
            case RouteCourse::Step::Boost:
                what = "Boost pad";
                break;
            case RouteCourse::Step::Jump:
                what = "Jump";
                break;
            case RouteCourse::Step::Checkpoint:
                what = "Checkpoint";
                break;
            case RouteCourse::Step::Reverse:
            case RouteCourse::Step::None:
                return "";
        }
        // The two escaped bytes are the middle dot in UTF-8; the space after them also ends the
        // hex escape, which would otherwise swallow any hex digit that followed.
        std::snprintf(line, sizeof line, "%s \xC2\xB7 %d m", what, m);
        return line;
    }
    // On a leg driven backwards the step is ignored and the distance runs to the goal, not to the
    // next step.
    if (reading.reverse) {
        std::snprintf(line, sizeof line, "Reverse into the bay \xC2\xB7 %d m", roundedMetres(reading.toGoal));
        return line;
    }
    switch (reading.step) {
        case RouteCourse::Step::Left:
            std::snprintf(line, sizeof line, "Turn left \xC2\xB7 %d m", m);
            break;
        case RouteCourse::Step::Right:
            std::snprintf(line, sizeof line, "Turn right \xC2\xB7 %d m", m);
            break;
        case RouteCourse::Step::Reverse:
            std::snprintf(line, sizeof line, "Stop, then reverse \xC2\xB7 %d m", m);
            break;
        case RouteCourse::Step::Goal:
            std::snprintf(line, sizeof line, "Bay ahead \xC2\xB7 %d m", m);
            break;
        case RouteCourse::Step::Boost:
        case RouteCourse::Step::Jump:
        case RouteCourse::Step::Checkpoint:
        case RouteCourse::Step::None:
            // The buffer starts uninitialised, so these steps must empty it before it is returned.
            line[0] = '\0';
            break;
    }
    return line;
}

// Fills the fields and places the arrow at once; no earlier position is stored yet, so this first
// pass can't relocate.
void RouteGuide::Start() { LateUpdate(); }

void RouteGuide::LateUpdate() {
    if (course.empty() || !car) return;
    heading = carYaw();
    const glm::vec2 at = carAt();
    // Set down elsewhere (a return to a checkpoint or to the track): the way on from there.
    if (lastCarAt_ && glm::distance(*lastCarAt_, at) > setDown) course.relocate(at, heading);
    // Stored only after the jump test above, which needs the previous position. Relocating also
    // has to precede update, or progress would move on from the leg the car has left.
    lastCarAt_ = at;
    reading_ = course.update(at, heading);
    bearing = reading_.bearing;
    targetYaw = reading_.aimYaw;
    toBay = reading_.toGoal;
    toNext = reading_.toStep;
    next = stepName(reading_.step, words);
    waypoint = reading_.next;
    reverse = reading_.reverse;
    std::string line = hintFor(reading_, words);
    // The widget is written only when the wording changes. Beyond 20 m that is every five metres:
    // 42 down to 38 all read "40 m".
    if (line != hint) {
        hint = std::move(line);
        if (Text* text = hintText.get()) text->text = hint;
    }
    // Each list can only turn `show` off. An empty reference in `hideWhile` is skipped, while one
    // in `showWith` hides the arrow.
    bool show = glm::distance(at, course.goal()) > hideNearGoal;
    for (const Ref<GameObject>& o : hideWhile.items())
        if (o && o->activeSelf()) show = false;
    for (const Ref<GameObject>& o : showWith.items())
        if (!o || !o->activeInHierarchy()) show = false;
    place(show);
}

// Relies on LateUpdate having checked the car and refreshed `heading`, `targetYaw` and `reading_`,
// since it dereferences `car` unchecked.
void RouteGuide::place(bool show) {
    GameObject* holder = arrow.get();
    if (!holder) return;
    arrowShown = show;
    if (holder->activeSelf() != show) holder->setActive(show);
    if (!show) {
        pointsDown = false;
        return;
    }
    // The arrow stands the way the camera looks, so it reads like a road sign: up is
    // straight on, sideways a turn, down toward the viewer is back the other way.
    float lookYaw = heading;
    // A camera looking almost straight down has hardly any ground direction: for a unit forward
    // vector, 0.2 is reached about 78 degrees below level. Past that the car's heading is used.
    if (const GameObject* eye = camera.get()) {
        const glm::vec2 look = ground(eye->transform().forward());
        if (glm::length(look) > 0.2f) lookYaw = RouteCourse::yawOf(look);
    }
    // Close to the goal it stands over it, upright and facing the camera, pointing down into it and
    // bobbing a little, until the car is in.
    pointsDown = glm::distance(carAt(), course.goal()) <= overGoal;
    if (pointsDown) {
        bobClock_ += time().deltaTime();
        // The goal is known only on the ground plane, so its height is borrowed from the car.
        const glm::vec3 goal{course.goal().x, car->transform().position().y, course.goal().y};
        const float bob = BobHeight * std::sin(bobClock_ * BobSpeed);
        holder->transform().setPositionAndRotation(goal + glm::vec3(0, height + 0.6f + bob, 0),
                                                   eulerToQuat({0.0f, lookYaw, 0.0f}));
        // Leaning by -90 stands the arrow upright, where an unturned pointer would aim up; the
        // half turn below aims it down.
        if (GameObject* l = lean.get()) l->transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        if (GameObject* p = pointer.get()) p->transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        return;
    }
    // Reset so that the next approach to the goal starts the bob at its middle height.
    bobClock_ = 0.0f;
    const float a = glm::radians(lookYaw);
    const glm::vec3 along{std::sin(a), 0.0f, std::cos(a)};
    // Short of a near aim (the bay, where reversing starts), so it never hovers beyond what it points at.
    const float out = std::clamp(0.7f * glm::distance(carAt(), reading_.aim), 3.0f, ahead);
    // With `ahead` at 7, an aim 10 m off puts the arrow 7 m out, 6 m off gives 4.2, and 2 m off is
    // held at 3. `ahead` must not go below 3, as std::clamp needs its bounds in order.
    holder->transform().setPositionAndRotation(car->transform().position() + along * out + glm::vec3(0, height, 0),
                                               eulerToQuat({0.0f, lookYaw, 0.0f}));
    if (GameObject* l = lean.get()) l->transform().setLocalEulerAngles({-tilt, 0.0f, 0.0f});
    // The holder already has the look yaw, so the pointer takes only the difference: looking along
    // 350 with a target of 20 gives +30, to the right.
    if (GameObject* p = pointer.get())
        p->transform().setLocalEulerAngles({0.0f, RouteCourse::turnBetween(lookYaw, targetYaw), 0.0f});
}

GameObject& buildGuideArrow(Scene& scene, RouteGuide& guide) {
    GameObject& holder = scene.create("GuideArrow");
    GameObject& lean = scene.create("Lean", &holder);
    lean.transform().setLocalEulerAngles({-guide.tilt, 0.0f, 0.0f});
    GameObject& pointer = scene.create("Pointer", &lean);
    const glm::vec3 face{1.0f, 0.78f, 0.1f};
    const glm::vec3 rim{0.1f, 0.12f, 0.18f};
    // A dark rim a little larger under the face keeps it readable against the sky and bright paint.
    drawnPart(scene, &pointer, "Rim", meshes::arrow(0.12f), {0, -0.04f, 0}, {2.0f, 1.0f, 2.7f}, rim)
        .setCastShadows(false);
    drawnPart(scene, &pointer, "Face", meshes::arrow(0.16f), {0, 0.02f, 0.04f}, {1.7f, 1.0f, 2.35f}, face,
              TextureKind::None, glm::vec3(0.0f), face * 0.85f)
        .setCastShadows(false);
    // Stays hidden until place first shows it, which needs a car and a course of at least two
    // points.
    holder.setActive(false);
    guide.arrow = &holder;
    guide.lean = &lean;
    guide.pointer = &pointer;
    return holder;
}

}  // namespace blinker
