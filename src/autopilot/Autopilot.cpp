/*
 * Seats an automatic driver in the game and removes it again. play() goes by way of the menu
 * scene, while drive() starts in the scene already loaded; both clear the earlier seat and set up
 * the run before begin() makes it active. Scenes loaded during a run get a new seat through the
 * onLoaded hook. stop() and finish() both end a run, but only finish() stores and reports a
 * result.
 */
#include "autopilot/Autopilot.h"

#include "autopilot/AutopilotSeat.h"
#include "parking/ParkingVerdict.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/controls/SeatedDriver.h"
#include "state/SceneNumbers.h"

namespace blinker {

std::string_view playModeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Parking:
            return "parking";
        case PlayMode::Drift:
            return "drift";
        case PlayMode::Stunt:
            return "stunt";
    }
    return "parking";
}

std::optional<PlayMode> playModeNamed(std::string_view name) {
    // Searches by way of playModeName(), so both directions share one spelling; a mode must be in
    // this list to be found.
    for (PlayMode mode : {PlayMode::Parking, PlayMode::Drift, PlayMode::Stunt})
        if (playModeName(mode) == name) return mode;
    return std::nullopt;
}

std::string_view outcomeName(AutopilotOutcome outcome) {
    switch (outcome) {
        case AutopilotOutcome::Won:
            return "won";
        case AutopilotOutcome::Failed:
            return "failed";
        case AutopilotOutcome::Timeout:
            return "timeout";
    }
    return "timeout";
}

Autopilot::Autopilot(Engine& engine) : engine_(engine) {
    // Every scene loaded while it plays gets its seat: the menu, then the level.
    engine_.scenes().onLoaded = [this, next = std::move(engine_.scenes().onLoaded)](Scene& scene) {
        // The hook installed earlier is kept and runs first, so this one extends it.
        if (next) next(scene);
        if (active_) seatIn(scene);
    };
}

Autopilot::~Autopilot() { leaveSeat(); }

void Autopilot::play(AutopilotLevel level) {
    leaveSeat();
    level_ = level;
    route_.reset();
    fromMenu_ = true;
    begin();
    Scene* scene = engine_.scene();
    // An already loaded menu brings no load event, so the seat is made directly; otherwise
    // onLoaded makes it.
    if (scene && scene->number() == MenuSceneNumber)
        seatIn(*scene);
    else
        engine_.scenes().load(MenuSceneNumber);
}

void Autopilot::drive(std::optional<std::vector<RouteWaypoint>> route) {
    leaveSeat();
    level_.reset();
    route_ = std::move(route);
    fromMenu_ = false;
    begin();
    if (Scene* scene = engine_.scene()) seatIn(*scene);
}

void Autopilot::begin() {
    active_ = true;
    levelPressed_ = false;
    result_.reset();
    startedAt_ = engine_.time().time();
    ruleGains_ = ruleLosses_ = 0;
    // The parking judge tells what it made of each rule: count them.
    verdicts_ = engine_.events().listen<ParkingVerdict>([this](ParkingVerdict verdict) {
        if (verdict == ParkingVerdict::RuleKept) ++ruleGains_;
        if (verdict == ParkingVerdict::RuleBroken) ++ruleLosses_;
    });
    engine_.service<SeatedDriver>().fill = [this](CarController& car) {
        // Fetched on each call because the seat changes with the scene; without one, the input is
        // a default DriverInput.
        AutopilotSeat* seat = seat_.get();
        return seat ? seat->fill(car) : DriverInput{};
    };
}

void Autopilot::stop() {
    active_ = false;
    leaveSeat();
}

void Autopilot::seatIn(Scene& scene) {
    if (AutopilotSeat* old = seat_.get()) old->gameObject().scene()->destroy(old->gameObject());
    seat_ = &scene.create("Autopilot").addComponent<AutopilotSeat>();
}

void Autopilot::leaveSeat() {
    // The callback captures this object, so it must be cleared before destruction.
    if (SeatedDriver* seat = engine_.findService<SeatedDriver>()) seat->fill = nullptr;
    verdicts_.reset();
    if (AutopilotSeat* old = seat_.get())
        if (Scene* scene = old->gameObject().scene()) scene->destroy(old->gameObject());
    seat_ = nullptr;
}

void Autopilot::finish(const AutopilotResult& result) {
    // The run is fully closed before the callback, so onFinished can start another.
    active_ = false;
    leaveSeat();
    result_ = result;
    if (onFinished) onFinished(result);
}

}  // namespace blinker
