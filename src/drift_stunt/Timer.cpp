/*
 * Counts a level's time down once per frame, shows it, and ends the run when it reaches zero.
 * Start takes the starting time from the level's facts; Update then subtracts frame time,
 * refreshes the text and the low-time warning, and schedules CanvasOff a single time. CanvasOff
 * stops the car and in turn schedules FailPanel.
 */
#include "drift_stunt/Timer.h"

#include <cmath>
#include <cstdio>

#include "platform/ads/AdService.h"
#include "drift_stunt/GamePlay2.h"
#include "levels/LevelFacts.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<Timer> Timer::instance = Ref<Timer>::named("Timer.instance");

// For example, 125.7 s gives 2 whole minutes and a rest of 5.7 s, shown as 02 and 05.
std::string timerDisplay(float seconds) {
    if (!(seconds >= 0.0f)) seconds = 0.0f;  // NaN shows zero too
    const double minutes = std::floor(seconds / 60.0);
    const double rest = std::floor(std::fmod(double(seconds), 60.0));
    // A float holds at most about 3.4e38 s: far more digits than a display shows, never a wrap.
    char text[64];
    // The format rounds, so both parts are floored beforehand; otherwise a rest of 59.6 would
    // print as 60.
    std::snprintf(text, sizeof text, "%02.0f    :    %02.0f", minutes, rest);
    return text;
}

void Timer::reflect(Reflect<Timer, ClassInfo>& r) {
    r.field("timeValue", &Timer::timeValue)
        .field("timerText", &Timer::timerText)
        .field("timerbg", &Timer::timerbg)
        .field("WarningRedBg", &Timer::WarningRedBg)
        .field("TimesUPPanel", &Timer::TimesUPPanel)
        .field("Check", &Timer::Check)
        .field("Checking", &Timer::Checking)
        .field("SoundBeep", &Timer::SoundBeep)
        .field("Soundbeep", &Timer::Soundbeep);
    r.method("DisplayTime", &Timer::DisplayTime)
        .method("CanvasOff", &Timer::CanvasOff)
        .method("FailPanel", &Timer::FailPanel);
}

void Timer::Start() {
    instance = this;
    Check = true;
    Checking = true;
    // A level without a countdown keeps the timeValue it already had.
    if (const auto countdown = DriftLevelFacts::countdown(store().getInt(keys::DriftLevels)))
        timeValue = countdown->start;
}

void Timer::Update() {
    // The last step may overshoot: 0.01 s left minus a 0.016 s frame is -0.006, which displays as
    // zero. The next frame sets exactly 0, and only then does the test below fire.
    if (timeValue > 0.0f)
        timeValue -= time().deltaTime();
    else
        timeValue = 0.0f;
    DisplayTime(timeValue);
    if (timeValue == 0.0f && Check) {
        invoke("CanvasOff", 0.0f);
        Check = false;
    }
    warn(store().getInt(keys::DriftLevels));
}

void Timer::warn(std::int64_t level) {
    // The display floors, so the warning begins as the text changes from 11 to 10.
    if (timeValue >= 11.0f) {
        WarningRedBg->setActive(false);
        return;
    }
    const auto countdown = DriftLevelFacts::countdown(level);
    if (!countdown) return;
    switch (countdown->warning) {
        case CountdownWarning::RedAndBeep:
            WarningRedBg->setActive(true);
            if (Checking) {
                SoundBeep->play();
                Checking = false;
            }
            break;
        case CountdownWarning::Red:
            WarningRedBg->setActive(true);
            break;
        case CountdownWarning::RedUnderSix:
            // Both comparisons are strict, so at exactly 6 s the background stays as it was.
            if (timeValue < 6.0f) WarningRedBg->setActive(true);
            if (timeValue > 6.0f) WarningRedBg->setActive(false);
            break;
    }
}

void Timer::DisplayTime(float timeToDisplay) { timerText->text = timerDisplay(timeToDisplay); }

// Drag and the stopped engine bring the car to rest behind the times-up panel. The music stays
// muted until FailPanel, 3.5 s later.
void Timer::CanvasOff() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.DrvCanvas->setActive(false);
    timerbg->setActive(false);
    gp.selectedBody()->setDrag(2.0f);
    gp.FailSOund->play();
    gp.Bg->setMute(true);
    WarningRedBg->setActive(false);
    TimesUPPanel->setActive(true);
    SoundBeep->setMute(true);
    Soundbeep->setActive(false);
    gp.selectedController()->stopEngine();
    invoke("FailPanel", 3.5f);
}

void Timer::FailPanel() {
    AdService::instance().showInterstitial();
    GamePlay2::instance->FailPanel->setActive(true);
    TimesUPPanel->setActive(false);
    GamePlay2::instance->Bg->setMute(false);
}

}  // namespace blinker
