// GamePlay2's car signals and in-car actions: engine start and seat belt (which
// bring up the driving controls, and the countdown on timed drift levels), the
// indicators (visual only in this scene, applied at once) and the brake lamps.
#include "car_controls/IndicatorLamp.h"
#include "drift_stunt/GamePlay2.h"
#include "levels/LevelFacts.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

void setLamp(GamePlay2& gp, Side side, bool value) {
    setIndicatorLamp(side == Side::Left ? gp.IndicatorLeft : gp.IndicatorRight, gp.store().getInt(keys::Cars), side,
                     value, DrivingScene::DriftStunt);
}

/// Shows element 0 (the on-button) or element 1 (the off-button) of a side's pair.
void showButtons(RefList<GameObject>& pair, bool on) {
    pair[0]->setActive(!on);
    pair[1]->setActive(on);
}

}  // namespace

void GamePlay2::Enginestart() {
    EngineStart->setActive(false);
    SeatBelt->setActive(true);
    selectedController()->startEngine();
}

void GamePlay2::EngineStarts() { EngineStartSound->play(); }

void GamePlay2::Seatbelt() {
    SeatBelt->setActive(false);
    DrvCanvas->setActive(true);
    selectedController()->startEngine();
    if (store().getInt(keys::Modes) == 1 && DriftLevelFacts::countdown(store().getInt(keys::DriftLevels)))
        TimerCanvas->setActive(true);
}

void GamePlay2::IndicatorsLeft() {
    showButtons(LeftIndiButons, true);
    leftPopup->setActive(true);
    RightPopup->setActive(false);
    setLamp(*this, Side::Left, true);
    showButtons(RightIndiButons, false);
    setLamp(*this, Side::Right, false);
}

void GamePlay2::IndicatorsLeftFalse() {
    showButtons(LeftIndiButons, false);
    leftPopup->setActive(false);
    RightPopup->setActive(false);
    setLamp(*this, Side::Left, false);
}

void GamePlay2::IndicatorsRight() {
    showButtons(RightIndiButons, true);
    leftPopup->setActive(false);
    RightPopup->setActive(true);
    setLamp(*this, Side::Right, true);
    showButtons(LeftIndiButons, false);
    setLamp(*this, Side::Left, false);
}

void GamePlay2::IndicatorsRightFalse() {
    showButtons(RightIndiButons, false);
    leftPopup->setActive(false);
    RightPopup->setActive(false);
    setLamp(*this, Side::Right, false);
}

void GamePlay2::BrakeLightssOn() {
    for (Ref<GameObject>& lamp : BrakeLights) lamp->setActive(true);
}

void GamePlay2::BrakeLightssOff() {
    for (Ref<GameObject>& lamp : BrakeLights) lamp->setActive(false);
}

}  // namespace blinker
