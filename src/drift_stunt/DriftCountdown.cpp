/*
 * Runs the level clock from its starting value to the fail panel. Update takes off the frame time,
 * refreshes the text, and at zero asks the controller to settle the level as failed before queuing
 * hideCountdown. That method stops the drive and queues showFailPanel 3.5 s later. The
 * controller's outcome is shared with the winning side, so it is asked before the failure is
 * shown.
 */
#include "drift_stunt/DriftCountdown.h"

#include <cmath>
#include <cstdio>

#include "drift_stunt/DriftStuntController.h"
#include "levels/LevelFacts.h"
#include "platform/ads/AdService.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<DriftCountdown> DriftCountdown::instance = Ref<DriftCountdown>::named("Timer.instance");

std::string timerDisplay(float seconds) {
    // A plain "below zero" test would let NaN through, since comparisons with NaN are false.
    if (!(seconds >= 0.0f)) seconds = 0.0f;  // NaN shows zero too
    const double minutes = std::floor(seconds / 60.0);
    // Both parts are floored before printing, because the format rounds: 59.7 would otherwise show
    // as 60. For 125.7 s the parts are 2 and 5, shown as 02 and 05.
    const double rest = std::floor(std::fmod(double(seconds), 60.0));
    // A float holds at most about 3.4e38 s: far more digits than a display shows, never a wrap.
    char text[64];
    std::snprintf(text, sizeof text, "%02.0f    :    %02.0f", minutes, rest);
    return text;
}

void DriftCountdown::reflect(Reflect<DriftCountdown, ClassInfo>& r) {
    r.field("timeValue", &DriftCountdown::timeValue)
        .field("timerText", &DriftCountdown::timerText)
        .field("timerbg", &DriftCountdown::timerBackground)
        .field("WarningRedBg", &DriftCountdown::warningBackground)
        .field("TimesUPPanel", &DriftCountdown::timesUpPanel)
        .field("Check", &DriftCountdown::running)
        .field("Checking", &DriftCountdown::beepArmed)
        .field("SoundBeep", &DriftCountdown::beepSound)
        .field("Soundbeep", &DriftCountdown::lastBeepSound);
    r.method("DisplayTime", &DriftCountdown::displayTime)
        .method("CanvasOff", &DriftCountdown::hideCountdown)
        .method("FailPanel", &DriftCountdown::showFailPanel);
}

void DriftCountdown::Start() {
    instance = this;
    running = true;
    beepArmed = true;
    // A level without a countdown entry keeps the value the field already has.
    if (const auto countdown = DriftLevelFacts::countdown(store().getInt(keys::DriftLevels)))
        timeValue = countdown->start;
}

void DriftCountdown::Update() {
    // A step past zero leaves a small negative value for one frame; the next frame sets exactly 0,
    // which the equality test below relies on.
    if (timeValue > 0.0f)
        timeValue -= time().deltaTime();
    else
        timeValue = 0.0f;
    displayTime(timeValue);
    if (timeValue == 0.0f && running) {
        // Time runs out on a level already won (a countdown shown again) for nothing.
        if (DriftStuntController::instance->settle(LevelOutcome::Failed)) invoke(&DriftCountdown::hideCountdown, 0.0f);
        // Cleared even when the failure is refused, so time-up is tried once per start.
        // BackToTrack also reads it to keep the controls hidden after time has run out.
        running = false;
    }
    warn(store().getInt(keys::DriftLevels));
}

void DriftCountdown::warn(std::int64_t level) {
    // Once the level has an outcome the warning stays off: the times-up panel has taken its place.
    if (timeValue >= 11.0f || DriftStuntController::instance->outcome() != LevelOutcome::None) {
        warningBackground->setActive(false);
        return;
    }
    const auto countdown = DriftLevelFacts::countdown(level);
    if (!countdown) return;
    switch (countdown->warning) {
        case CountdownWarning::RedAndBeep:
            warningBackground->setActive(true);
            // Armed in Start and cleared here, so a refill at a checkpoint does not make the beep
            // play a second time.
            if (beepArmed) {
                beepSound->play();
                beepArmed = false;
            }
            break;
        case CountdownWarning::Red:
            warningBackground->setActive(true);
            break;
        case CountdownWarning::RedUnderSix:
            // This kind stays dark from just under 11 s down to 6 and turns red below that; at
            // exactly 6 the background keeps its state.
            if (timeValue < 6.0f) warningBackground->setActive(true);
            if (timeValue > 6.0f) warningBackground->setActive(false);
            break;
    }
}

void DriftCountdown::displayTime(float timeToDisplay) { timerText->text = timerDisplay(timeToDisplay); }

void DriftCountdown::hideCountdown() {
    DriftStuntController& gp = *DriftStuntController::instance;
    // This runs as a delayed call, so the outcome is asked for again before anything is hidden.
    if (!gp.settle(LevelOutcome::Failed)) return;
    gp.drivingControls->setActive(false);
    timerBackground->setActive(false);
    // The added drag slows the car down once the engine is off, instead of halting it on the spot.
    gp.chosenBody()->setDrag(2.0f);
    gp.failSound->play();
    gp.music->setMute(true);
    warningBackground->setActive(false);
    timesUpPanel->setActive(true);
    beepSound->setMute(true);
    lastBeepSound->setActive(false);
    gp.chosenController()->stopEngine();
    invoke(&DriftCountdown::showFailPanel, 3.5f);
    gp.showFailReason(FailReason::TimeUp);
}

void DriftCountdown::showFailPanel() {
    AdService::instance().showInterstitial(AdPlacement::Result);
    DriftStuntController::instance->failPanel->setActive(true);
    timesUpPanel->setActive(false);
    // Undoes the mute from hideCountdown, so the music returns with the fail panel.
    DriftStuntController::instance->music->setMute(false);
}

}  // namespace blinker
