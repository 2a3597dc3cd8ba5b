#include "scenes/Minimap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "levels/LevelFile.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiPainter.h"
#include "scenes/RouteGuide.h"

namespace blinker {

namespace {

constexpr UiColor Border = rgb(0x3B5A9A);
constexpr UiColor RoadColour = rgb(0x8C97B3, 0.95f);
constexpr UiColor RouteColour = rgb(0xFFC53A);
constexpr UiColor BayColour = rgb(0x34C76A);
constexpr UiColor CarColour = rgb(0xFFFFFF);
constexpr UiColor Outline = rgb(0x0B1426);

/// The part of segment a-b inside `box` (Liang-Barsky); false when none is. The map
/// clips its own lines rather than the painter's clip rectangle, which would split the
/// interface into more draw calls every frame.
bool clipToBox(glm::vec2& a, glm::vec2& b, const UiBox& box) {
    const glm::vec2 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const glm::vec2 from = a;
    a = from + d * t0;
    b = from + d * t1;
    return true;
}

}  // namespace

void Minimap::reflect(Reflect<Minimap, ClassInfo>& r) {
    r.field("guide", &Minimap::guide)
        .field("range", &Minimap::range)
        .field("heading", &Minimap::heading)
        .field("centre", &Minimap::centre)
        .field("bayOnMap", &Minimap::bayOnMap);
}

glm::vec2 Minimap::toMap(glm::vec2 world, glm::vec2 centre, float range, const UiBox& box) {
    const float k = range > 0.0f ? box.width() / range : 0.0f;
    return box.center() + glm::vec2(world.x - centre.x, -(world.y - centre.y)) * k;
}

void Minimap::LateUpdate() {
    const RouteGuide* g = guide.get();
    if (!g) return;
    centre = g->carAt();
    heading = g->carYaw();
    const glm::vec2 off = g->course.goal() - centre;
    bayOnMap = std::fabs(off.x) < range * 0.5f && std::fabs(off.y) < range * 0.5f;
}

void Minimap::paint(UiPainter& painter, const UiBox& box, const UiDecoration&) const {
    const RouteGuide* g = guide.get();
    // The panel under the map is its ground; the map draws the streets and what moves on them.
    const float radius = 22.0f;
    const float k = range > 0.0f ? box.width() / range : 0.0f;
    auto at = [&](glm::vec2 world) { return toMap(world, centre, range, box); };
    // A line of `width` kept inside the map's face.
    auto inside = [&](glm::vec2 a, glm::vec2 b, float width, UiColor colour) {
        if (clipToBox(a, b, box.inset(5.0f + width * 0.5f))) painter.line(a, b, width, colour);
    };

    // Each road piece runs half its width past its ends, as the road itself does, so corners close.
    for (const Strip& s : roads) {
        const glm::vec2 d = s.to - s.from;
        const float length = glm::length(d);
        if (!(length > 0.0f)) continue;
        const glm::vec2 reach = d / length * (s.width * 0.5f);
        inside(at(s.from - reach), at(s.to + reach), std::max(2.0f, s.width * k), RoadColour);
    }

    if (g && !g->course.empty()) {
        // The route still ahead: from the car to the waypoint it is heading for, then on to the end.
        const auto& points = g->course.points();
        std::vector<glm::vec2> ahead{at(centre)};
        for (std::size_t i = static_cast<std::size_t>(std::max(1, g->course.next())); i < points.size(); ++i)
            ahead.push_back(at(points[i].at));
        for (std::size_t i = 1; i < ahead.size(); ++i) inside(ahead[i - 1], ahead[i], 7.0f, Outline.withAlpha(0.6f));
        for (std::size_t i = 1; i < ahead.size(); ++i) inside(ahead[i - 1], ahead[i], 4.0f, RouteColour);
    }

    if (g) {
        // The bay, pinned inside the edge while it is off the map.
        const UiBox pin = box.inset(16.0f);
        glm::vec2 bay = at(g->course.goal());
        bay = glm::clamp(bay, pin.min, pin.max);
        painter.fillCircle(bay, 12.0f, Outline);
        painter.fillCircle(bay, 9.0f, BayColour);
        painter.fillCircle(bay, 3.5f, CarColour);
    }

    // The car in the middle, an arrowhead along its heading (clockwise from up).
    const float h = glm::radians(heading);
    const float c = std::cos(h), s = std::sin(h);
    auto turned = [&](glm::vec2 p) { return box.center() + glm::vec2(p.x * c - p.y * s, p.x * s + p.y * c); };
    // A long nose and a deep notch, so the way it points reads even this small.
    const std::array<glm::vec2, 4> body{turned({0, -20}), turned({11, 12}), turned({0, 4}), turned({-11, 12})};
    const std::array<glm::vec2, 3> rightHalf{body[0], body[1], body[2]};
    const std::array<glm::vec2, 3> leftHalf{body[0], body[2], body[3]};
    painter.polyline(body, true, 5.0f, Outline);
    painter.fillConvex(rightHalf, CarColour);
    painter.fillConvex(leftHalf, CarColour);

    UiTextStyle north;
    north.size = 26.0f;
    north.bold = true;
    north.color = palette::textMuted;
    painter.text({box.min + glm::vec2(8, 4), {box.min.x + 40, box.min.y + 36}}, "N", north);
    painter.strokeRoundedRect(box, radius, 3.0f, Border);
}

void Minimap::addRoads(const LevelFile& file) {
    for (const Road& road : file.roads)
        for (std::size_t i = 1; i < road.points.size(); ++i)
            roads.push_back(
                {{road.points[i - 1].x, road.points[i - 1].z}, {road.points[i].x, road.points[i].z}, road.width});
}

Minimap& buildMinimapPanel(GameObject& hud, Text*& hint) {
    GameObject& group = makeUiObject(hud, "MinimapPanel", UiLayout::at(anchors::right, {-235, 8}, {260, 300}));
    Panel& back = makePanel(group, "Back", UiLayout::fill(), rgb(0x0E1A33, 0.92f));
    back.raycastTarget = false;
    back.shadow = false;
    GameObject& map = makeUiObject(group, "Map", UiLayout::fill(0, 0, 0, 44));
    Minimap& minimap = map.addComponent<Minimap>();
    // On the panel's own dark ground: plain type, without the outline the HUD's loose labels need.
    Text& line = makeText(group, "GuideHint", UiLayout::fill(8, 256, 8, 4), "", 25.0f, true);
    line.wrap = false;
    hint = &line;
    return minimap;
}

}  // namespace blinker
