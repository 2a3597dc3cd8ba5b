// GameManager's car signals and in-car actions: engine start and seat belt,
// the indicators (which are also the traffic-rule flags), brake lamps and the
// D/R highlight. The flags change at the press; the lamps and buttons follow
// 0.1 s later, by delayed call.
#include "car_controls/IndicatorLamp.h"
#include "parking/GameManager.h"
#include "parking/RuleFollow.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr float IndicatorVisualDelay = 0.1f;

// The car number is read from the store at each call, and setIndicatorLamp() maps it to this
// scene's lamp element.
void setLamp(GameManager& gm, Side side, bool value) {
    setIndicatorLamp(side == Side::Left ? gm.IndicatorLeft : gm.IndicatorRight, gm.store().getInt(keys::Cars), side,
                     value, DrivingScene::Parking);
}

/// Shows element 0 (the on-button) or element 1 (the off-button) of a side's pair.
void showButtons(RefList<GameObject>& pair, bool on) {
    pair[0]->setActive(!on);
    pair[1]->setActive(on);
}

}  // namespace

// First of two steps: the belt button appears only now, and SeatBelts() then brings up the driving
// controls.
void GameManager::EngineStartFn() {
    SeatBelt->setActive(true);
    EnngineStartBtn->setActive(false);
}

void GameManager::SeatBelts() {
    DrvCanvas->setActive(true);
    SeatBelt->setActive(false);
}

// Writes both flags so that the two sides are never left on together; left() later relies on
// exactly one being set.
void GameManager::LeftIndicator() {
    RuleFollow::instance->leftIndicator = true;
    RuleFollow::instance->rightIndicator = false;
    Log::get().write("Left on");
}

void GameManager::RightIndicator() {
    RuleFollow::instance->leftIndicator = false;
    RuleFollow::instance->rightIndicator = true;
    Log::get().write("Right on");
}

// Sets no flag itself: LeftIndicator() must have run before the delay ends, or left() lights
// nothing. The string selects the method to call, so the two names must change together.
void GameManager::IndicatorsLeft() { invoke("left", IndicatorVisualDelay); }
void GameManager::IndicatorsRight() { invoke("right", IndicatorVisualDelay); }

// Clears both flags at once, whichever side was on, because LeftFalse() does its work only if it
// finds both off.
void GameManager::IndicatorsLeftFalse() {
    RuleFollow::instance->leftIndicator = false;
    RuleFollow::instance->rightIndicator = false;
    invoke("LeftFalse", IndicatorVisualDelay);
}

void GameManager::IndicatorsRightFalse() {
    RuleFollow::instance->leftIndicator = false;
    RuleFollow::instance->rightIndicator = false;
    invoke("rightFalse", IndicatorVisualDelay);
}

// Reads the flags again, as they may have changed during the delay. The right side is switched off
// even when the left is no longer wanted.
void GameManager::left() {
    RuleFollow& rules = *RuleFollow::instance;
    if (rules.leftIndicator && !rules.rightIndicator) {
        showButtons(LeftIndiButons, true);
        LeftIndiHighlight->setActive(true);
        RightIndiHighLight->setActive(false);
        setLamp(*this, Side::Left, true);
    }
    showButtons(RightIndiButons, false);
    setLamp(*this, Side::Right, false);
}

void GameManager::right() {
    RuleFollow& rules = *RuleFollow::instance;
    if (rules.rightIndicator && !rules.leftIndicator) {
        showButtons(RightIndiButons, true);
        LeftIndiHighlight->setActive(false);
        RightIndiHighLight->setActive(true);
        setLamp(*this, Side::Right, true);
    }
    showButtons(LeftIndiButons, false);
    setLamp(*this, Side::Left, false);
}

// If left goes off and right comes on within the delay, this returns early and the left lamp stays
// lit until right() clears it.
void GameManager::LeftFalse() {
    RuleFollow& rules = *RuleFollow::instance;
    if (rules.leftIndicator || rules.rightIndicator) return;  // a side was switched on again meanwhile
    showButtons(LeftIndiButons, false);
    LeftIndiHighlight->setActive(false);
    RightIndiHighLight->setActive(false);
    setLamp(*this, Side::Left, false);
}

// Mirror of LeftFalse() for the right pair and lamp; both highlights go off, since no side is on.
void GameManager::rightFalse() {
    RuleFollow& rules = *RuleFollow::instance;
    if (rules.leftIndicator || rules.rightIndicator) return;
    showButtons(RightIndiButons, false);
    LeftIndiHighlight->setActive(false);
    RightIndiHighLight->setActive(false);
    setLamp(*this, Side::Right, false);
}

// Changes the highlight only; the gear itself is not touched here.
void GameManager::DHighLight() {
    DHightlight->setActive(true);
    RHighlight->setActive(false);
}

void GameManager::RHightLight() {
    RHighlight->setActive(true);
    DHightlight->setActive(false);
}

// Switches the lamps of the whole list together, without looking up the chosen car.
void GameManager::BrakeLightssOn() {
    for (Ref<GameObject>& lamp : BrakeLights) lamp->setActive(true);
}

void GameManager::BrakeLightssOff() {
    for (Ref<GameObject>& lamp : BrakeLights) lamp->setActive(false);
}

}  // namespace blinker
