#include "scenes/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Scene.h"
#include "scenes/DrawnPart.h"

namespace blinker {

namespace {

glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

/// Distances as a driver reads them: to the metre close by, in fives further off.
int roundedMetres(float metres) {
    const int m = static_cast<int>(std::lround(std::max(0.0f, metres)));
    return m <= 20 ? m : (m + 2) / 5 * 5;
}

const char* stepName(RouteCourse::Step step) {
    switch (step) {
        case RouteCourse::Step::Left:
            return "left";
        case RouteCourse::Step::Right:
            return "right";
        case RouteCourse::Step::Reverse:
            return "reverse";
        case RouteCourse::Step::Goal:
            return "bay";
        case RouteCourse::Step::None:
            break;
    }
    return "";
}

}  // namespace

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
        .field("hint", &RouteGuide::hint);
}

glm::vec2 RouteGuide::carAt() const {
    const GameObject* c = car.get();
    return c ? ground(c->transform().position()) : glm::vec2(0.0f);
}

float RouteGuide::carYaw() const {
    const GameObject* c = car.get();
    return c ? RouteCourse::yawOf(ground(c->transform().forward())) : 0.0f;
}

std::string RouteGuide::hintFor(const RouteCourse::Reading& reading) {
    char line[64];
    const int m = roundedMetres(reading.toStep);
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
        case RouteCourse::Step::None:
            line[0] = '\0';
            break;
    }
    return line;
}

void RouteGuide::Start() { LateUpdate(); }

void RouteGuide::LateUpdate() {
    if (course.empty() || !car) return;
    heading = carYaw();
    reading_ = course.update(carAt(), heading);
    bearing = reading_.bearing;
    targetYaw = reading_.aimYaw;
    toBay = reading_.toGoal;
    toNext = reading_.toStep;
    next = stepName(reading_.step);
    waypoint = reading_.next;
    reverse = reading_.reverse;
    std::string line = hintFor(reading_);
    if (line != hint) {
        hint = std::move(line);
        if (Text* text = hintText.get()) text->text = hint;
    }
    bool show = glm::distance(carAt(), course.goal()) > hideNearGoal;
    for (const Ref<GameObject>& o : hideWhile.items())
        if (o && o->activeSelf()) show = false;
    place(show);
}

void RouteGuide::place(bool show) {
    GameObject* holder = arrow.get();
    if (!holder) return;
    arrowShown = show;
    if (holder->activeSelf() != show) holder->setActive(show);
    if (!show) return;
    // The arrow stands the way the camera looks, so it reads like a road sign: up is
    // straight on, sideways a turn, down toward the viewer is back the other way.
    float lookYaw = heading;
    if (const GameObject* eye = camera.get()) {
        const glm::vec2 look = ground(eye->transform().forward());
        if (glm::length(look) > 0.2f) lookYaw = RouteCourse::yawOf(look);
    }
    const float a = glm::radians(lookYaw);
    const glm::vec3 along{std::sin(a), 0.0f, std::cos(a)};
    // Short of a near aim (the bay, where reversing starts), so it never hovers beyond what it points at.
    const float out = std::clamp(0.7f * glm::distance(carAt(), reading_.aim), 3.0f, ahead);
    holder->transform().setPositionAndRotation(car->transform().position() + along * out + glm::vec3(0, height, 0),
                                               eulerToQuat({0.0f, lookYaw, 0.0f}));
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
    holder.setActive(false);
    guide.arrow = &holder;
    guide.pointer = &pointer;
    return holder;
}

}  // namespace blinker
