/*
 * Switches the driving scene's buttons, dashboard marks and lamps for its controller. Indicators
 * can be switched at once, or in two stages: a press sets the flags and schedules a named call on
 * the controller, and the IfFlagged methods read the flags again before showing anything. That
 * second look lets the latest press win over a call still pending.
 */
#include "car_controls/CarSignals.h"

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr float IndicatorVisualDelay = 0.1f;

Side otherSide(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

/// Shows element 0 (the on-button) or element 1 (the off-button) of a side's pair.
void showButtons(RefList<GameObject>& pair, bool on) {
    // Exactly one of the two shows afterwards; the pair must hold both elements.
    pair[0]->setActive(!on);
    pair[1]->setActive(on);
}

}  // namespace

// Leaves parking_ empty, which makes setLamp choose the drift and stunt lamps; markDrive and
// markReverse need the other constructor.
CarSignals::CarSignals(Component& controller, Parts parts) : controller_(controller), parts_(parts) {}

CarSignals::CarSignals(Component& controller, Parts parts, ParkingParts parking)
    : controller_(controller), parts_(parts), parking_(parking) {}

void CarSignals::engineStartPressed() {
    parts_.engineStartButton->setActive(false);
    parts_.seatBeltButton->setActive(true);
}

void CarSignals::seatBeltFastened() {
    parts_.seatBeltButton->setActive(false);
    parts_.drivingControls->setActive(true);
}

void CarSignals::brakeLights(bool on) {
    for (Ref<GameObject>& lamp : parts_.brakeLights) lamp->setActive(on);
}

void CarSignals::indicatorOn(Side side) {
    switchOn(side);
    resetSide(otherSide(side));
}

void CarSignals::indicatorOff(Side side) { switchOff(side); }

void CarSignals::flagIndicator(Side side) {
    // The struct is const, but its members refer to flags kept elsewhere, so these assignments
    // change the shared state.
    const IndicatorFlags flags = this->flags();
    flags.left = side == Side::Left;
    flags.right = side == Side::Right;
    Log::get().write(side == Side::Left ? "Left on" : "Right on");
}

void CarSignals::showIndicatorLater(Side side) {
    // The string names a call on the controller, so it must stay in step with the name used there.
    controller_.invoke(side == Side::Left ? "left" : "right", IndicatorVisualDelay);
}

// Clears both flags whichever side was pressed, as hideIndicatorIfNoneFlagged acts only when
// neither is set.
void CarSignals::indicatorOffPressed(Side side) {
    const IndicatorFlags flags = this->flags();
    flags.left = false;
    flags.right = false;
    controller_.invoke(side == Side::Left ? "LeftFalse" : "rightFalse", IndicatorVisualDelay);
}

// If right is pressed while a left call is pending, only the right flag is set: the late left call
// lights nothing and resets right, which right's own later call then lights.
void CarSignals::showIndicatorIfFlagged(Side side) {
    const IndicatorFlags flags = this->flags();
    const bool mine = side == Side::Left ? flags.left : flags.right;
    const bool other = side == Side::Left ? flags.right : flags.left;
    if (mine && !other) switchOn(side);
    resetSide(otherSide(side));
}

void CarSignals::hideIndicatorIfNoneFlagged(Side side) {
    const IndicatorFlags flags = this->flags();
    if (flags.left || flags.right) return;  // a side was switched on again meanwhile
    switchOff(side);
}

void CarSignals::markDrive() {
    parking_->driveMark->setActive(true);
    parking_->reverseMark->setActive(false);
}

void CarSignals::markReverse() {
    parking_->reverseMark->setActive(true);
    parking_->driveMark->setActive(false);
}

void CarSignals::switchOn(Side side) {
    showButtons(buttons(side), true);
    parts_.leftMark->setActive(side == Side::Left);
    parts_.rightMark->setActive(side == Side::Right);
    setLamp(side, true);
}

void CarSignals::switchOff(Side side) {
    showButtons(buttons(side), false);
    parts_.leftMark->setActive(false);
    parts_.rightMark->setActive(false);
    setLamp(side, false);
}

// Leaves the marks alone, unlike switchOff: they are set for both sides together, and clearing
// them would put out the one switchOn has just lit.
void CarSignals::resetSide(Side side) {
    showButtons(buttons(side), false);
    setLamp(side, false);
}

void CarSignals::setLamp(Side side, bool value) {
    // The stored car number is read on every call, so the lamps follow the car selected at that
    // moment.
    setIndicatorLamp(side == Side::Left ? parts_.leftLamps : parts_.rightLamps, controller_.store().getInt(keys::Cars),
                     side, value, parking_ ? DrivingScene::Parking : DrivingScene::DriftStunt);
}

}  // namespace blinker
