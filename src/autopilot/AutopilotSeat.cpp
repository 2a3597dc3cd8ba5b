/*
 * Plays the autopilot's part in one scene, from Start to a single reported result. Start picks the
 * job by scene number: pressing through the menu, or finding the level's route and building the
 * pilot for its mode. Update then polls the scene's panels, while fill passes each physics step to
 * that pilot. Every ending goes through end, which builds the result and hands it to the service.
 * What must outlast a scene change, such as the wanted level and whether its button was pressed,
 * is kept in the service; the seat holds only this scene's state.
 */
#include "autopilot/AutopilotSeat.h"

#include <filesystem>

#include "autopilot/CoursePilot.h"
#include "autopilot/ParkingPilot.h"
#include "drift_stunt/DriftCountdown.h"
#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/DriftStuntController.h"
#include "frontend/MenuManager.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"
#include "parking/ParkingController.h"
#include "parking/ParkingJudge.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "scenes/DriftStuntScene.h"
#include "scenes/ParkingScene.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

/// The level's file, where its scene reads it.
std::filesystem::path levelFile(Engine& engine, const AutopilotLevel& level) {
    const std::string name = ParkingLevelSet::levelFileName(level.level);
    switch (level.mode) {
        case PlayMode::Parking:
            return engine.service<ParkingLevelFolder>().dir / name;
        case PlayMode::Drift:
            return engine.service<DriftStuntLevelFolders>().drift / name;
        case PlayMode::Stunt:
            return engine.service<DriftStuntLevelFolders>().stunt / name;
    }
    // Reached only if the mode holds none of the three values.
    return {};
}

/// The level a driving scene shows: it reads the stored mode and level, as the scene does.
std::optional<AutopilotLevel> levelShown(const Scene& scene, SettingsStore& store) {
    if (scene.number() == ParkingSceneNumber)
        return AutopilotLevel{PlayMode::Parking, static_cast<int>(store.getInt(keys::ParkingRuleLevels))};
    if (scene.number() != DriftStuntSceneNumber) return std::nullopt;
    // Only a stored 1 means drift; any other value is taken as stunt.
    if (store.getInt(keys::Modes) == 1)
        return AutopilotLevel{PlayMode::Drift, static_cast<int>(store.getInt(keys::DriftLevels))};
    return AutopilotLevel{PlayMode::Stunt, static_cast<int>(store.getInt(keys::StuntLevels))};
}

bool shows(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

}  // namespace

// May be null. Start, Update and end check for that, and the private steps they call rely on the
// check.
Autopilot* AutopilotSeat::pilotService() const { return engine().findService<Autopilot>(); }

void AutopilotSeat::Start() {
    Autopilot* service = pilotService();
    if (!service) return;
    // onPress is looked up at each press, so a handler set after Start is still called.
    cockpit_.emplace(*scene(), [service](const std::string& name) {
        if (service->onPress) service->onPress(name);
    });
    startedAt_ = time().time();
    if (scene()->number() == MenuSceneNumber) {
        // Without fromMenu_ no level is being sought here, so the menu ends the play as well.
        if (!service->fromMenu_ || service->levelPressed_) {
            // Back at the menu after the level's button: the level could not be built.
            Log::get().write("autopilot: the level did not load");
            end(AutopilotOutcome::Failed);
        }
        return;
    }
    if (!startDriving()) end(AutopilotOutcome::Failed);
}

// Returning false leaves driving_ unset, so the result that end then builds carries no time, coins
// or scores.
bool AutopilotSeat::startDriving() {
    Autopilot& service = *pilotService();
    const std::optional<AutopilotLevel> shown = levelShown(*scene(), store());
    if (!shown) return false;
    level_ = *shown;
    std::vector<RouteWaypoint> route;
    // A route handed to drive() replaces only the file's route; the stored mode still decides
    // which pilot drives it.
    if (service.route_) {
        route = *service.route_;
    } else {
        const LevelLoad load = LevelLoader::load(levelFile(engine(), level_));
        if (!load.ok()) {
            Log::get().write("autopilot: " + load.firstError());
            return false;
        }
        route = load.level->route;
    }
    if (level_.mode == PlayMode::Parking)
        pilot_ = std::make_unique<ParkingPilot>(std::move(route));
    else
        pilot_ = std::make_unique<CoursePilot>(std::move(route));
    // The balance before driving, which end subtracts: 500 now and 650 at the end gives 150 coins.
    coinsBefore_ = store().getInt(keys::Coins);
    // The verdict counts live in the service, so they are cleared here to keep an earlier run out
    // of this result.
    service.ruleGains_ = service.ruleLosses_ = 0;
    driving_ = true;
    return true;
}

void AutopilotSeat::Update() {
    Autopilot* service = pilotService();
    if (!service || !service->active_ || !cockpit_) return;
    // The limit runs from the service's start time, whereas the reported gameTime runs from this
    // seat's own startedAt_.
    if (time().time() - service->startedAt_ > service->timeLimit) return end(AutopilotOutcome::Timeout);
    if (scene()->number() == MenuSceneNumber) return pressTowardLevel();
    if (driving_) watchDriving();
}

// Reads the open panel afresh on each update and presses at most one button, so it can begin from
// whichever known panel shows.
void AutopilotSeat::pressTowardLevel() {
    Autopilot& service = *pilotService();
    MenuManager* menu = scene()->findComponent<MenuManager>();
    if (!menu || !service.level_ || shows(menu->loadingPanel)) return;
    const AutopilotLevel& want = *service.level_;
    const Ref<GameObject>* panels[] = {&menu->LevelsSelectionParkingMode, &menu->LevelsSelectDriftMode,
                                       &menu->LevelsStuntMode};
    const char* modeButtons[] = {"Parking", "Drift", "Stunt"};
    // The enum value indexes both arrays, so their order must follow PlayMode: Drift is 1 and
    // picks LevelsSelectDriftMode and "Drift".
    const auto mode = static_cast<std::size_t>(want.mode);
    for (std::size_t m = 0; m < 3; ++m) {
        if (!shows(*panels[m])) continue;
        // Another mode's level list is open, so go back and choose the mode again.
        if (m != mode) {
            pressWhenShown("Back", panels[m]->get());
            return;
        }
        // Levels count from 0 and their buttons from 1: level 0 is "Level1", level 9 is "Level10".
        const std::string button = "Level" + std::to_string(want.level + 1);
        // A button that exists but cannot be pressed means a locked level; failing now avoids
        // waiting out the time limit.
        if (GameObject* object = (*panels[m])->findChild(button);
            object && !cockpit_->showing(button, panels[m]->get())) {
            Log::get().write("autopilot: " + std::string(playModeName(want.mode)) + " level " +
                             std::to_string(want.level) + " is locked");
            return end(AutopilotOutcome::Failed);
        }
        // Set only on a real press, because Start takes a return to the menu with this set as a
        // failed load.
        if (pressWhenShown(button, panels[m]->get())) service.levelPressed_ = true;
        return;
    }
    // The first showing panel in this order wins. "Save" and "No" are looked up in the whole
    // scene, the others under their own panel.
    if (shows(menu->ModeSelection))
        pressWhenShown(modeButtons[mode], menu->ModeSelection.get());
    else if (shows(menu->CarSelection))
        pressWhenShown("Select", menu->CarSelection.get());
    else if (shows(menu->MainMenu))
        pressWhenShown("Play", menu->MainMenu.get());
    else if (shows(menu->SettingMenu))
        pressWhenShown("Save");
    else if (shows(menu->ExitMenu))
        pressWhenShown("No");
}

// One timer serves one button at a time, and asking for another showing button restarts it. A
// button first seen at 10.0 s is pressed on the first update at or after 10.5 s.
bool AutopilotSeat::pressWhenShown(std::string_view name, const GameObject* parent) {
    if (!cockpit_->showing(name, parent)) {
        // Only the awaited button's own absence clears the timer. watchDriving asks for the hidden
        // engine button before the seat belt on every update, and that must not reset the belt's
        // wait.
        if (waitingFor_ == name) shownSince_ = -1;
        return false;
    }
    const double now = time().time();
    if (waitingFor_ != name || shownSince_ < 0) {
        waitingFor_ = std::string(name);
        shownSince_ = now;
    }
    if (now - shownSince_ < PressPause) return false;
    // Cleared before the press, so the same button needs a full new pause before it is pressed
    // again.
    shownSince_ = -1;
    return cockpit_->press(name, parent);
}

void AutopilotSeat::watchDriving() {
    bool won = false, failed = false;
    if (!pressWhenShown("EngineStartButton")) pressWhenShown("SeatBeltButton");
    // Whichever controller instance exists tells which kind of driving scene this is.
    if (ParkingController* gm = ParkingController::instance.get()) {
        won = shows(gm->winPanel);
        failed = shows(gm->failPanel);
    } else if (DriftStuntController* gp = DriftStuntController::instance.get()) {
        won = shows(gp->winPanel);
        failed = shows(gp->failPanel);
        // The countdown left when the finish was met: the last reading while the course runs.
        const GameObject* car = scene()->player();
        const DriftJudge* judge = car ? car->getComponent<DriftJudge>() : nullptr;
        const DriftCountdown* timer = DriftCountdown::instance.get();
        if (level_.mode == PlayMode::Drift && judge && judge->finishArmed && timer && shows(gp->countdownPanel))
            timeLeft_ = timer->timeValue;
    }
    // A win is tested first, so it counts even if both panels show.
    if (won)
        end(AutopilotOutcome::Won);
    else if (failed)
        end(AutopilotOutcome::Failed);
}

// Gives a default input until startDriving has made a pilot. The fixed step is passed because
// pilots count their waits in physics time.
DriverInput AutopilotSeat::fill(CarController& car) {
    if (!pilot_ || !cockpit_) return {};
    return pilot_->step(car, *cockpit_, time().fixedDeltaTime());
}

// Does nothing once the play is inactive, so a later outcome cannot replace the one already
// reported.
void AutopilotSeat::end(AutopilotOutcome outcome) {
    Autopilot* service = pilotService();
    if (!service || !service->active_) return;
    AutopilotResult result;
    // Once driving, the level read from the store is reported; before that, the one asked for, if
    // there is one.
    result.level = driving_ ? level_ : service->level_.value_or(level_);
    result.outcome = outcome;
    result.gameTime = driving_ ? time().time() - startedAt_ : 0.0;
    if (driving_) {
        result.coins = store().getInt(keys::Coins) - coinsBefore_;
        result.ruleGains = service->ruleGains_;
        result.ruleLosses = service->ruleLosses_;
        if (const ParkingJudge* hits = ParkingJudge::instance.get(); hits && level_.mode == PlayMode::Parking)
            result.barrierTouches = hits->barrierTouches;
        const GameObject* car = scene()->player();
        if (const DriftJudge* judge = car ? car->getComponent<DriftJudge>() : nullptr;
            judge && level_.mode == PlayMode::Drift)
            result.driftPoints = judge->driftScoreVal;
        result.timeLeft = timeLeft_;
    }
    service->finish(result);
}

}  // namespace blinker
