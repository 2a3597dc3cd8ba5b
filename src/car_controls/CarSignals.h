// The driver's in-car signals of both driving scenes, an object each level
// controller owns and its registered handlers call: the engine-start and
// seat-belt buttons, the indicators (their on and off buttons, the on-screen
// mark and the blinking lamp of the chosen car), the brake lamps and, in
// scene 2, the D/R highlight.
//
// Scene 3's indicators are only visual and switch at once. Scene 2's are also
// the traffic-rule flags: a press changes the flags at once and the visuals
// follow 0.1 s later, by delayed calls of the controller's own "left",
// "right", "LeftFalse" and "rightFalse", which call back into
// showIndicatorIfFlagged() and hideIndicatorIfNoneFlagged().
#pragma once

#include <optional>

#include "car_controls/IndicatorLamp.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

/// Scene 2's indicator state: the traffic-rule judge's two flags, never both true.
struct IndicatorFlags {
    bool& left;
    bool& right;
};

class CarSignals {
public:
    /// The controller's fields the signals switch, filled in by the scene.
    struct Parts {
        Ref<GameObject>& engineStartButton;
        Ref<GameObject>& seatBeltButton;
        Ref<GameObject>& drivingControls;
        RefList<GameObject>& brakeLights;
        RefList<GameObject>& leftLamps;  ///< one per car model, each with an Animator (IndicatorLamp.h)
        RefList<GameObject>& rightLamps;
        RefList<GameObject>& leftButtons;  ///< element 0 shows while the side is off, element 1 while it is on
        RefList<GameObject>& rightButtons;
        Ref<GameObject>& leftMark;  ///< shown while that side is on
        Ref<GameObject>& rightMark;
    };
    /// What only scene 2 has: its flags, found again at each use, and the D/R pair.
    struct ParkingParts {
        IndicatorFlags (*flags)();
        Ref<GameObject>& driveMark;
        Ref<GameObject>& reverseMark;
    };

    /// Scene 3's signals.
    CarSignals(Component& controller, Parts parts);
    /// Scene 2's signals.
    CarSignals(Component& controller, Parts parts, ParkingParts parking);
    /// They refer to their controller's fields: a copy would too.
    CarSignals(const CarSignals&) = delete;
    CarSignals& operator=(const CarSignals&) = delete;

    void engineStartPressed();  ///< the engine-start button gives way to the seat belt
    void seatBeltFastened();    ///< the seat belt gives way to the driving controls
    void brakeLights(bool on);

    // Scene 3: one side on switches the other off; there is no state with both blinking.
    void indicatorOn(Side side);
    void indicatorOff(Side side);

    // Scene 2.
    /// The on-button's flag half: that side's flag on, the other's off, and the log line "Left on" / "Right on".
    void flagIndicator(Side side);
    /// The on-button's visual half, 0.1 s later ("left" / "right").
    void showIndicatorLater(Side side);
    /// The off-button: both flags off now, the side's visuals 0.1 s later ("LeftFalse" / "rightFalse").
    void indicatorOffPressed(Side side);
    /// "left" / "right": the side shows on if its flag alone is set; the other side is reset whatever the flags.
    void showIndicatorIfFlagged(Side side);
    /// "LeftFalse" / "rightFalse": the side shows off, unless a side was switched on again meanwhile.
    void hideIndicatorIfNoneFlagged(Side side);
    void markDrive();  ///< the D highlight shows, the R highlight hides
    void markReverse();

private:
    void switchOn(Side side);
    void switchOff(Side side);
    /// The side's buttons back to off and its lamp dark; the marks stay.
    void resetSide(Side side);
    void setLamp(Side side, bool value);
    RefList<GameObject>& buttons(Side side) { return side == Side::Left ? parts_.leftButtons : parts_.rightButtons; }
    IndicatorFlags flags() { return parking_->flags(); }

    Component& controller_;
    Parts parts_;
    std::optional<ParkingParts> parking_;  ///< none in scene 3
};

}  // namespace blinker
