// On the garage's drag area: raises a shared flag from a drag event until the
// end of the drag.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class My_Drag : public Behaviour<My_Drag> {
public:
    static constexpr const char* typeName = "My_Drag";

    /// True while a drag on the area goes on; one value for every instance.
    static inline bool isdrag = false;

    /// The area's drag events (bound to its DragArea's onDrag and onEndDrag).
    void OnDrag() { isdrag = true; }
    void OnEndDrag() { isdrag = false; }

    static void reflect(Reflect<My_Drag, ClassInfo>& r) {
        r.method("OnDrag", &My_Drag::OnDrag).method("OnEndDrag", &My_Drag::OnEndDrag);
    }
};

}  // namespace blinker
