/*
 * Times how long a driven car stays off the course and runs the return that follows. FixedUpdate
 * keeps the count and starts the return at the limit, while Update only turns the count into the
 * notice. returnToTrack holds the car and queues placeOnTrack and releaseOnTrack, so the move
 * happens behind the black and control comes back last. The returning_ flag spans the whole
 * sequence and blocks both the count and a second return.
 */
#include "drift_stunt/BackToTrack.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "drift_stunt/DriftCountdown.h"
#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/DriftStuntController.h"
#include "levels/LevelFacts.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr float SetDownAfter = 0.3f;  // (s) behind the black, then the car is on the road
constexpr float LetGoAfter = 1.0f;    // (s) from the start, as the stunt return holds its car
constexpr float NoticeAfter = 0.5f;   // (s) off the course before the notice shows: a wide drift is no news

}  // namespace

void BackToTrack::reflect(Reflect<BackToTrack, ClassInfo>& r) {
    r.field("patience", &BackToTrack::patience)
        .field("offCourseFor", &BackToTrack::offCourseFor)
        .field("returns", &BackToTrack::returns)
        .field("notice", &BackToTrack::notice);
    // These names match the strings returnToTrack passes to invoke, so the two must change
    // together.
    r.method("ReturnToTrack", &BackToTrack::returnToTrack)
        .method("PlaceOnTrack", &BackToTrack::placeOnTrack)
        .method("ReleaseOnTrack", &BackToTrack::releaseOnTrack);
}

DriftJudge* BackToTrack::judge() const {
    DriftStuntController* gp = DriftStuntController::instance.get();
    if (!gp) return nullptr;
    GameObject& car = gp->chosenCar();
    return car.getComponent<DriftJudge>();
}

bool BackToTrack::driving() const {
    DriftStuntController* gp = DriftStuntController::instance.get();
    if (!gp || !gp->driftMode()) return false;
    const GameObject* controls = gp->drivingControls.get();
    const GameObject* paused = gp->pausePanel.get();
    if (!controls || !controls->activeInHierarchy() || (paused && paused->activeSelf())) return false;
    const Rigidbody* body = gp->chosenCar().getComponent<Rigidbody>();
    const DriftJudge* drift = judge();
    // A kinematic body is being held by something else, so no time builds up against it.
    // DriftJudge clears finishArmed at the finish and carParkArmed on parking, and either one ends
    // the count.
    return body && !body->isKinematic() && drift && drift->finishArmed && drift->carParkArmed;
}

void BackToTrack::FixedUpdate() {
    // A break in driving seen here drops the seconds gathered so far, so patience measures one
    // unbroken spell off the course.
    if (returning_ || !course || !driving()) {
        offCourseFor = 0.0f;
        return;
    }
    const glm::vec3 at = DriftStuntController::instance->chosenCar().transform().position();
    offCourseFor = course->onCourse(at) ? 0.0f : offCourseFor + time().fixedDeltaTime();
    if (offCourseFor >= patience) returnToTrack();
}

void BackToTrack::Update() {
    GameObject* shown = notice.get();
    if (!shown) return;
    const bool off = !returning_ && offCourseFor >= NoticeAfter;
    if (shown->activeSelf() != off) shown->setActive(off);
    if (off && noticeText) {
        // Rounding up gives whole seconds: with a patience of 3, being off for 0.5 s leaves 2.5
        // and shows 3, and 2.4 s leaves 0.6 and shows 1. The lower bound keeps a 0 from showing.
        const int left = std::max(1, static_cast<int>(std::ceil(patience - offCourseFor)));
        noticeText->text = "Off the track - back in " + std::to_string(left) + " s   (R: now)";
    }
}

void BackToTrack::returnToTrack() {
    DriftStuntController* gp = DriftStuntController::instance.get();
    if (returning_ || !course || !gp) return;
    returning_ = true;
    offCourseFor = 0.0f;
    Ref<Rigidbody> body = gp->chosenBody();
    body->setIsKinematic(true);
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    gp->drivingControls->setActive(false);
    gp->chosenController()->setThrottle(0.0f);
    // Each fade is switched off as the other comes on, so a later return activates both afresh.
    if (fadeFromBlack) fadeFromBlack->setActive(false);
    if (fadeToBlack) fadeToBlack->setActive(true);
    // Both delays run from this moment, which leaves the car standing on the road for 0.7 s before
    // it is let go.
    invoke("PlaceOnTrack", SetDownAfter);
    invoke("ReleaseOnTrack", LetGoAfter);
}

void BackToTrack::placeOnTrack() {
    DriftStuntController& gp = *DriftStuntController::instance;
    const DriftJudge* drift = judge();
    const auto stretch = arrowStretch(store().getInt(keys::DriftLevels));
    // arrowsShown is an index into the whole arrow list, so the level's first index is taken off:
    // if the stretch began at 5 and 7 is shown, the result is 2. Without a judge or a stretch, -1
    // is passed.
    const int arrow = drift && stretch ? drift->arrowsShown - stretch->first : -1;
    const DriftCourse::Place place = course->backOnTrack(arrow);
    gp.chosenCar().transform().setPositionAndRotation(place.at,
                                                      glm::angleAxis(glm::radians(place.yaw), glm::vec3(0, 1, 0)));
    Ref<Rigidbody> body = gp.chosenBody();
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    // The controller keeps a speed of its own beside the body's velocity, so both are cleared.
    gp.chosenController()->setSpeed(0.0f);
    // The camera comes along at once, rather than sweeping over the field after the car.
    if (FollowCamera* follow = gp.chaseCameraRig->getComponent<FollowCamera>()) follow->snap();
    if (fadeToBlack) fadeToBlack->setActive(false);
    if (fadeFromBlack) fadeFromBlack->setActive(true);
    ++returns;
}

void BackToTrack::releaseOnTrack() {
    DriftStuntController& gp = *DriftStuntController::instance;
    // Cleared before the checks below, so a level that ended during the hold does not leave
    // returns blocked.
    returning_ = false;
    const DriftJudge* drift = judge();
    // The level may have ended meanwhile: a parked car stays held, a finished or timed-out one stays without controls.
    if (drift && drift->carParkArmed) gp.chosenBody()->setIsKinematic(false);
    const DriftCountdown* countdown = DriftCountdown::instance.get();
    // Without a countdown there is nothing to time out, and the controls then depend on the finish
    // alone.
    const bool timedOut = countdown && !countdown->running;
    if (drift && drift->finishArmed && !timedOut) gp.drivingControls->setActive(true);
}

}  // namespace blinker
