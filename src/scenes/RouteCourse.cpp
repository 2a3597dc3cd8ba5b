#include "scenes/RouteCourse.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

namespace blinker {

namespace {

/// An aim this close to the car gives no steady direction (m): the last one stands.
constexpr float SteadyAim = 0.5f;

}  // namespace

RouteCourse::RouteCourse(std::vector<Point> points, std::optional<glm::vec2> goal)
    : RouteCourse(std::move(points), goal, Bends{}) {}

RouteCourse::RouteCourse(std::vector<Point> points, std::optional<glm::vec2> goal, Bends bends)
    : points_(std::move(points)), bends_(bends) {
    along_.reserve(points_.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) sum += glm::distance(points_[i - 1].at, points_[i].at);
        along_.push_back(sum);
    }
    goal_ = goal ? *goal : points_.empty() ? glm::vec2(0.0f) : points_.back().at;
    findEvents();
}

RouteCourse RouteCourse::fromRoute(const std::vector<RouteWaypoint>& route, std::optional<glm::vec2> goal) {
    std::vector<Point> points;
    points.reserve(route.size());
    for (const RouteWaypoint& w : route) points.push_back({{w.at.x, w.at.z}, w.reverse});
    return RouteCourse(std::move(points), goal);
}

float RouteCourse::yawOf(glm::vec2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) return 0.0f;
    float yaw = glm::degrees(std::atan2(direction.x, direction.y));
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw >= 360.0f ? 0.0f : yaw;
}

float RouteCourse::turnBetween(float fromYaw, float toYaw) {
    float d = std::fmod(toYaw - fromYaw, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

bool RouteCourse::tight(int index) const {
    const int last = static_cast<int>(points_.size()) - 1;
    return index >= last || points_[index + 1].reverse != points_[index].reverse;
}

void RouteCourse::findEvents() {
    events_.clear();
    const int n = static_cast<int>(points_.size());
    if (n < 2) return;
    // One turn: bends the same way, close together; told from its first bend to its last.
    struct Turn {
        float from = 0, to = 0, sum = 0;
        bool open = false;
    } turn;
    auto close = [&] {
        if (turn.open && std::fabs(turn.sum) >= TurnAngle)
            events_.push_back({turn.from, turn.to, turn.sum > 0 ? Step::Right : Step::Left});
        turn.open = false;
    };
    for (int i = 1; i + 1 < n; ++i) {
        if (points_[i + 1].reverse && !points_[i].reverse) {
            close();
            events_.push_back({along_[i], along_[i], Step::Reverse});
            continue;
        }
        // The bends of a manoeuvre in reverse are the arrow's business, not a turn to tell.
        if (points_[i].reverse || points_[i + 1].reverse) continue;
        const float in = yawOf(points_[i].at - points_[i - 1].at);
        const float out = yawOf(points_[i + 1].at - points_[i].at);
        const float bend = turnBetween(in, out);
        if (std::fabs(bend) < bends_.small) continue;
        const bool sameWay = turn.open && (bend > 0) == (turn.sum > 0) && along_[i] - turn.to <= bends_.oneTurnSpan;
        if (!sameWay) {
            close();
            turn = {along_[i], along_[i], 0.0f, true};
        }
        turn.sum += bend;
        turn.to = along_[i];
    }
    close();
    events_.push_back({along_.back(), along_.back(), Step::Goal});
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.from < b.from; });
}

void RouteCourse::addLandmark(glm::vec2 at, Step step) {
    if (empty()) return;
    float best = std::numeric_limits<float>::infinity(), where = 0.0f;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const glm::vec2 a = points_[i - 1].at, d = points_[i].at - a;
        const float length2 = glm::dot(d, d);
        const float t = length2 > 0.0f ? std::clamp(glm::dot(at - a, d) / length2, 0.0f, 1.0f) : 0.0f;
        const float distance = glm::distance(at, a + d * t);
        if (distance < best) {
            best = distance;
            where = along_[i - 1] + t * std::sqrt(length2);
        }
    }
    events_.push_back({where, where, step});
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.from < b.from; });
}

void RouteCourse::relocate(glm::vec2 car, float headingYaw) {
    if (empty()) return;
    const float a = glm::radians(headingYaw);
    const glm::vec2 heading{std::sin(a), std::cos(a)};
    // A leg running against the car counts as this much further off: where a course
    // crosses itself or comes back alongside, the leg the car drives along wins.
    constexpr float AgainstTheCar = 25.0f;
    float best = std::numeric_limits<float>::infinity();
    int found = next_;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const glm::vec2 from = points_[i - 1].at, d = points_[i].at - from;
        const float length2 = glm::dot(d, d);
        if (!(length2 > 0.0f)) continue;
        const float t = std::clamp(glm::dot(car - from, d) / length2, 0.0f, 1.0f);
        float score = glm::distance(car, from + d * t);
        if (glm::dot(d, heading) < 0.0f) score += AgainstTheCar;
        if (score < best) {
            best = score;
            found = static_cast<int>(i);
        }
    }
    next_ = found;
}

RouteCourse::Reading RouteCourse::update(glm::vec2 car, float headingYaw) {
    const int last = static_cast<int>(points_.size()) - 1;
    while (next_ < last) {
        const glm::vec2 a = points_[next_ - 1].at, b = points_[next_].at;
        const glm::vec2 d = b - a;
        const float length2 = glm::dot(d, d);
        const float t = length2 > 0.0f ? glm::dot(car - a, d) / length2 : 1.0f;
        const float toEnd = glm::distance(car, b);
        // A manoeuvre in reverse is short and precise: each of its points must be met closely.
        const bool precise = tight(next_) || points_[next_].reverse;
        const bool reached = toEnd < (precise ? TightReach : Reach);
        const bool pastTheLine = t >= 1.0f && toEnd < PastLineRange;
        if (!reached && !pastTheLine) break;
        ++next_;
    }
    return read(car, headingYaw);
}

RouteCourse::Reading RouteCourse::read(glm::vec2 car, float headingYaw) const {
    Reading r;
    if (empty()) return r;
    const int last = static_cast<int>(points_.size()) - 1;
    const int i = std::clamp(next_, 1, last);
    const glm::vec2 a = points_[i - 1].at, b = points_[i].at;
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    const float t = length > 0.0f ? std::clamp(glm::dot(car - a, d) / (length * length), 0.0f, 1.0f) : 1.0f;
    const glm::vec2 onRoute = a + d * t;
    r.next = i;
    r.reverse = points_[i].reverse;
    r.along = along_[i - 1] + t * length;
    r.toGoal = std::max(0.0f, along_.back() - r.along);
    // A waypoint counts as reached from a few metres short of it, so the car can
    // still stand before the leg it is on, even before the one ahead of that on a
    // tight turn: what lies ahead is counted, and aimed along, from where it is.
    glm::vec2 at = onRoute;
    int seg = i;
    float here = r.along;
    if (length > 0.0f && glm::dot(car - a, d) < 0.0f) {
        for (int j = i - 1; j >= 1 && points_[j].reverse == points_[i].reverse; --j) {
            const glm::vec2 from = points_[j - 1].at, leg = points_[j].at - from;
            const float legLength2 = glm::dot(leg, leg);
            const float tj = legLength2 > 0.0f ? glm::dot(car - from, leg) / legLength2 : 1.0f;
            if (tj < 0.0f && j > 1) continue;
            const float u = std::clamp(tj, 0.0f, 1.0f);
            at = from + leg * u;
            seg = j;
            here = along_[j - 1] + u * std::sqrt(legLength2);
            break;
        }
    }

    // Short of a turn, the aim goes no further than the turn's first point.
    float reach = AimAhead;
    for (const Event& e : events_) {
        if (e.step != Step::Left && e.step != Step::Right) continue;
        if (e.from <= here) continue;
        const float before = e.from - here;
        reach = std::min(reach, before + TurnLead * std::clamp(before / TurnSwing, 0.25f, 1.0f));
        break;
    }

    // Walk on along the route from the car's place on it, stopping where the car
    // must stop: where it starts or ends reversing, and at the end, which is the bay.
    float left = reach;
    for (;;) {
        const glm::vec2 end = points_[seg].at;
        const float gap = glm::distance(at, end);
        if (gap >= left) {
            r.aim = at + (end - at) * (left / gap);
            break;
        }
        left -= gap;
        at = end;
        if (seg == last) {
            r.aim = goal_;
            break;
        }
        if (tight(seg)) {
            r.aim = end;
            break;
        }
        ++seg;
    }
    if (glm::distance(r.aim, car) >= SteadyAim) lastYaw_ = yawOf(r.aim - car);
    r.aimYaw = lastYaw_;
    r.bearing = turnBetween(headingYaw, r.aimYaw);

    for (const Event& e : events_) {
        if (e.step != Step::Goal && r.along > e.to + 1.0f) continue;
        r.step = e.step;
        r.toStep = e.step == Step::Goal ? r.toGoal : std::max(0.0f, e.from - here);
        break;
    }
    return r;
}

}  // namespace blinker
