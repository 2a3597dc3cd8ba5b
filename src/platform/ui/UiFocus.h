// Keys and pads in menus. A FocusScope marks a panel whose buttons and sliders
// they can reach; the topmost active scope has the focus (UiSystem runs it):
//   - arrows and the D-pad move the focus to the nearest control that way, Tab
//     and Shift+Tab through the controls in order;
//   - Enter, Space and the pad's A press the focused button;
//   - left and right move a focused slider;
//   - Escape and the pad's B call the scope's onBack (the panel's back handler).
// The focus ring shows from the first key or pad press until a finger or the
// mouse comes down.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/UiWidget.h"

namespace blinker {

class FocusScope : public Behaviour<FocusScope> {
public:
    static constexpr const char* typeName = "FocusScope";

    /// Escape / pad B while this scope has the focus.
    UiEvent onBack;
    /// The control focused when the scope comes up; else its first control.
    Ref<Component> first;

    static void reflect(Reflect<FocusScope, ClassInfo>& r) { r.field("first", &FocusScope::first); }
};

}  // namespace blinker
