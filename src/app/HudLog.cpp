#include "app/HudLog.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <ostream>
#include <vector>

#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/StuntJudge.h"
#include "parking/ParkingController.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiWidgets.h"
#include "scenes/Minimap.h"
#include "scenes/RouteCourse.h"
#include "scenes/RouteGuide.h"
#include "scenes/Speedometer.h"

namespace blinker {

namespace {

using Json = nlohmann::ordered_json;

/// To a tenth: enough for a driver, and short lines.
double tenth(double value) { return std::isfinite(value) ? std::round(value * 10.0) / 10.0 : 0.0; }

glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

bool shows(const GameObject* object) { return object && object->activeInHierarchy(); }

/// The scene's live component of a class, found through the scene's index of classes.
template <class T>
T* live(const Scene& scene) {
    return static_cast<T*>(scene.findComponent(T::typeName));
}

/// The car the screen follows, as a place on the ground and a heading.
struct Car {
    glm::vec2 at{0.0f};
    float yaw = 0.0f;  ///< deg, 0 along +Z, 90 along +X
};

std::optional<Car> viewedCar(const Scene& scene) {
    const GameObject* car = scene.player();
    if (!car) return std::nullopt;
    return Car{ground(car->transform().position()), RouteCourse::yawOf(ground(car->transform().forward()))};
}

/// The camera whose picture fills the screen: the last one drawn.
const Camera* screenCamera(Scene& scene) {
    const std::vector<Camera*> cameras = RenderWorld::of(scene).cameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if ((*it)->hasUsablePose()) return *it;
    return nullptr;
}

/// Where a point of the world lands across the screen, -1 at the left edge to 1 at the
/// right; nothing when it is behind the camera, off the picture or past the far plane.
std::optional<float> screenX(const Camera* camera, float aspect, const glm::vec3& point) {
    if (!camera) return std::nullopt;
    const glm::vec4 clip = camera->projectionMatrix(aspect) * camera->viewMatrix() * glm::vec4(point, 1.0f);
    if (!(clip.w > 0.0f)) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (std::fabs(ndc.x) > 1.0f || std::fabs(ndc.y) > 1.0f || ndc.z > 1.0f) return std::nullopt;
    return ndc.x;
}

/// A thing in the world as it shows: across the screen, its bearing from the car's
/// heading (+ right) and how far off it is; null while the camera does not show it.
Json sighting(const Camera* camera, float aspect, const Car& car, const GameObject& thing) {
    const glm::vec3 at = thing.transform().position();
    const std::optional<float> x = screenX(camera, aspect, at);
    if (!x) return nullptr;
    const glm::vec2 to = ground(at) - car.at;
    return Json{{"x", std::round(*x * 100.0) / 100.0},
                {"bearing", tenth(RouteCourse::turnBetween(car.yaw, RouteCourse::yawOf(to)))},
                {"distance", tenth(glm::length(to))}};
}

/// One piece of drawn road, on the ground: a stretch of its middle line and its width.
/// A piece is drawn half a width longer at each end, so that corners close.
struct RoadPiece {
    glm::vec2 centre{0.0f};
    glm::vec2 along{0.0f, 1.0f};  ///< unit
    float halfLength = 0.0f;      ///< of its middle line
    float halfWidth = 0.0f;

    /// The point of its middle line nearest `p`.
    glm::vec2 middleNear(glm::vec2 p) const {
        return centre + along * std::clamp(glm::dot(p - centre, along), -halfLength, halfLength);
    }
    /// Whether `p` is on the drawn piece.
    bool holds(glm::vec2 p) const {
        const glm::vec2 d = p - centre;
        return std::fabs(glm::dot(d, along)) <= halfLength + halfWidth &&
               std::fabs(d.x * along.y - d.y * along.x) <= halfWidth;
    }
};

/// A drawn piece of road as the roads' objects hold it: at its middle, turned along it,
/// scaled to its width and its drawn length.
std::optional<RoadPiece> roadPiece(const GameObject& road) {
    const Transform& t = road.transform();
    const glm::vec2 along = ground(t.forward());
    if (glm::length(along) < 1e-3f) return std::nullopt;
    const glm::vec3 size = t.lossyScale();
    const float halfWidth = size.x * 0.5f;
    return RoadPiece{ground(t.position()), glm::normalize(along), std::max(size.z * 0.5f - halfWidth, 0.0f), halfWidth};
}

/// The road whose middle line passes nearest `p` (within `reach` m); of two about as
/// near, the one that runs most nearly the car's way (at a crossing, the road it is on).
const RoadPiece* roadNear(const std::vector<RoadPiece>& pieces, glm::vec2 p, glm::vec2 heading, float reach) {
    const RoadPiece* best = nullptr;
    float bestDistance = 0.0f, bestAlign = 0.0f;
    for (const RoadPiece& piece : pieces) {
        const float d = glm::distance(p, piece.middleNear(p));
        const float align = std::fabs(glm::dot(piece.along, heading));
        if (d > reach) continue;
        const bool asNear = best && std::fabs(d - bestDistance) <= 1.0f;
        if (!best || (asNear ? align > bestAlign : d < bestDistance)) {
            best = &piece;
            bestDistance = d;
            bestAlign = align;
        }
    }
    return best;
}

/// The road as the driver sees it: where the car sits across the road under it and
/// which way that road runs, and the bearing of the road's middle 10, 20 and 40 m ahead.
Json roadReading(const std::vector<RoadPiece>& pieces, const Car& car) {
    const float a = glm::radians(car.yaw);
    const glm::vec2 heading{std::sin(a), std::cos(a)};
    Json road = Json::object();
    const RoadPiece* under = roadNear(pieces, car.at, heading, 30.0f);
    if (under && under->holds(car.at)) {
        // The way along it the car faces.
        const glm::vec2 way = glm::dot(under->along, heading) >= 0.0f ? under->along : -under->along;
        const glm::vec2 d = car.at - under->middleNear(car.at);
        road["offset"] = tenth(d.x * way.y - d.y * way.x);  // the right of `way` is (way.y, -way.x)
        road["halfWidth"] = tenth(under->halfWidth);
        road["bearing"] = tenth(RouteCourse::turnBetween(car.yaw, RouteCourse::yawOf(way)));
    } else {
        road["offset"] = nullptr;
    }
    Json ahead = Json::object();
    for (float metres : {10.0f, 20.0f, 40.0f}) {
        const glm::vec2 look = car.at + heading * metres;
        const RoadPiece* there = roadNear(pieces, look, heading, 25.0f);
        const std::string key = std::to_string(static_cast<int>(metres));
        if (!there) {
            ahead[key] = nullptr;
            continue;
        }
        ahead[key] = tenth(RouteCourse::turnBetween(car.yaw, RouteCourse::yawOf(there->middleNear(look) - car.at)));
    }
    road["ahead"] = std::move(ahead);
    return road;
}

/// Whether `object` sits inside a button (its label or key cap).
bool insideButton(const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent())
        if (o->getComponent<Button>()) return true;
    return false;
}

/// What one walk over the scene's showing objects finds: the road pieces, the buttons and the other texts.
struct Showing {
    std::vector<RoadPiece> roads;
    Json buttons = Json::array();
    Json texts = Json::array();
};

Showing walk(const Scene& scene) {
    Showing showing;
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        if (object->name() == "Road") {
            if (const std::optional<RoadPiece> piece = roadPiece(*object)) showing.roads.push_back(*piece);
            continue;
        }
        if (const Button* button = object->getComponent<Button>(); button && button->isActiveAndEnabled()) {
            Json entry{{"name", object->name()}};
            for (const GameObject* child : object->children()) {
                const Text* text = child->getComponent<Text>();
                // A key cap is a small panel with its text inside.
                if (!text && child->name() == "Key")
                    if (const GameObject* inner = child->findChild("Text")) text = inner->getComponent<Text>();
                if (!text || !child->activeInHierarchy() || text->text.empty()) continue;
                entry[child->name() == "Key" ? "key" : "text"] = text->text;
            }
            showing.buttons.push_back(std::move(entry));
            continue;
        }
        const Text* text = object->getComponent<Text>();
        if (text && text->isActiveAndEnabled() && !text->text.empty() && !insideButton(*object))
            showing.texts.push_back(text->text);
    }
    return showing;
}

/// The level panels of either driving scene that show.
Json panelsShowing(const Scene& scene) {
    Json panels = Json::array();
    auto add = [&panels](const char* name, const Ref<GameObject>& panel) {
        if (shows(panel.get())) panels.push_back(name);
    };
    if (const ParkingController* gm = live<ParkingController>(scene)) {
        add("parked", gm->winNotice);
        add("win", gm->winPanel);
        add("fail", gm->failPanel);
        add("pause", gm->pausePanel);
        add("loading", gm->loadingPanel);
    }
    if (const DriftStuntController* gp = live<DriftStuntController>(scene)) {
        add("win", gp->winPanel);
        add("fail", gp->failPanel);
        add("pause", gp->pausePanel);
        add("loading", gp->loadingPanel);
    }
    return panels;
}

Json advertShowing(Engine& engine) {
    const AdService* ads = engine.findService<AdService>();
    const HouseAds* house = ads ? dynamic_cast<const HouseAds*>(ads->backend()) : nullptr;
    if (!house) return nullptr;
    switch (house->card()) {
        case HouseAds::Card::Interstitial:
            return "interstitial";
        case HouseAds::Card::Rewarded:
            return "rewarded";
        case HouseAds::Card::None:
        case HouseAds::Card::InterstitialPending:
            break;
    }
    return nullptr;
}

/// Drift: the newest arrow that shows (the way on) where the camera shows it, and how many show.
Json driftArrows(Scene& scene, const Camera* camera, float aspect, const Car& car) {
    const DriftJudge* judge = live<DriftJudge>(scene);
    if (!judge) return nullptr;
    int showing = 0;
    const GameObject* newest = nullptr;
    for (const Ref<GameObject>& arrow : judge->arrows.items()) {
        if (!shows(arrow.get())) continue;
        ++showing;
        newest = arrow.get();
    }
    Json drift{{"arrowsShown", showing}};
    if (!newest) {
        drift["arrow"] = nullptr;
        return drift;
    }
    Json arrow = sighting(camera, aspect, car, *newest);
    if (!arrow.is_null())
        arrow["points"] =
            tenth(RouteCourse::turnBetween(car.yaw, RouteCourse::yawOf(ground(newest->transform().forward()))));
    drift["arrow"] = std::move(arrow);
    return drift;
}

}  // namespace

nlohmann::ordered_json readScreen(Scene& scene, float aspect) {
    Engine& engine = scene.engineForCode();
    Json line{{"scene", scene.number()}};
    const std::optional<Car> car = viewedCar(scene);
    const Camera* camera = screenCamera(scene);

    const Speedometer* meter = live<Speedometer>(scene);
    line["kmh"] = meter && meter->isActiveAndEnabled() ? Json(meter->kmh) : Json(nullptr);

    if (const RouteGuide* guide = live<RouteGuide>(scene); guide && guide->isActiveAndEnabled()) {
        const bool arrow = guide->arrowShown && shows(guide->arrow.get());
        const Text* hint = guide->hintText.get();
        line["guide"] = Json{{"shown", arrow},
                             {"bearing", arrow ? Json(tenth(guide->bearing)) : Json(nullptr)},
                             {"down", arrow && guide->pointsDown},
                             {"hint", hint && hint->isActiveAndEnabled() ? hint->text : std::string()}};
    }
    if (const Minimap* map = live<Minimap>(scene); map && map->isActiveAndEnabled())
        line["minimap"] = Json{{"heading", tenth(map->heading)}};

    Showing showing = walk(scene);
    const DriftStuntController* gp = live<DriftStuntController>(scene);
    if (car) {
        line["road"] = roadReading(showing.roads, *car);
        if (gp && gp->driftMode()) line["drift"] = driftArrows(scene, camera, aspect, *car);
        // The finish bay: its gold lines and the sign behind it.
        if (const GameObject* bay = scene.find("FinishBay"); shows(bay)) {
            Json finish = sighting(camera, aspect, *car, *bay);
            if (!finish.is_null())
                finish["points"] =
                    tenth(RouteCourse::turnBetween(car->yaw, RouteCourse::yawOf(ground(bay->transform().forward()))));
            line["finish"] = std::move(finish);
        }
    }
    if (gp && !gp->driftMode())
        if (const GameObject* driven = scene.player())
            if (const StuntJudge* stunt = driven->getComponent<StuntJudge>())
                line["stunt"] = Json{{"checkpoints", stunt->checkpoints}};

    line["panels"] = panelsShowing(scene);
    line["advert"] = advertShowing(engine);
    line["buttons"] = std::move(showing.buttons);
    line["texts"] = std::move(showing.texts);
    return line;
}

std::unique_ptr<HudLog> HudLog::open(const std::string& path, int width, int height, std::ostream& err) {
    auto log = std::make_unique<HudLog>(path, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    if (log->ok()) return log;
    err << "blinker: --hud-log " << path << ": cannot be written\n";
    return nullptr;
}

HudLog::HudLog(const std::string& path, float aspect) : out_(path, std::ios::trunc), aspect_(aspect) {}

void HudLog::afterFrame(Engine& engine, double seconds) {
    clock_ += std::max(0.0, seconds);
    ++frames_;
    if (clock_ + 1e-9 < due_ || !out_) return;
    // Late frames do not bunch lines up: the next is a period after this one.
    due_ = std::max(due_ + Period, clock_ + Period * 0.5);
    Json line{{"t", std::round(clock_ * 100.0) / 100.0}, {"frame", frames_}};
    if (Scene* scene = engine.scene(); scene && scene->live()) line.update(readScreen(*scene, aspect_));
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace blinker
