// On the garage's drag area: raises a shared flag from a drag event until the
// end of the drag.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class GarageDragFlag : public Behaviour<GarageDragFlag> {
public:
    static constexpr const char* typeName = "My_Drag";

    /// True while a drag on the area goes on; one value for every instance.
    static inline bool dragging = false;

    /// The area's drag events (bound to its DragArea's onDrag and onEndDrag).
    void dragMoved() { dragging = true; }
    void dragEnded() { dragging = false; }

    static void reflect(Reflect<GarageDragFlag, ClassInfo>& r) {
        r.method("OnDrag", &GarageDragFlag::dragMoved).method("OnEndDrag", &GarageDragFlag::dragEnded);
    }
};

}  // namespace blinker
