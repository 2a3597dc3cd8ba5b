// On the garage's drag area: raises the scene's drag flag from a drag event
// until the end of the drag.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class GarageDragFlag : public Behaviour<GarageDragFlag> {
public:
    static constexpr const char* typeName = "My_Drag";

    /// True while a drag on an area of `scene` goes on: one value for every
    /// instance in that scene, and a scene starts without a drag. False for no scene.
    static bool dragging(const Scene* scene);

    /// The area's drag events (bound to its DragArea's onDrag and onEndDrag).
    void dragMoved() { setDragging(true); }
    void dragEnded() { setDragging(false); }

    static void reflect(Reflect<GarageDragFlag, ClassInfo>& r) {
        r.method("OnDrag", &GarageDragFlag::dragMoved).method("OnEndDrag", &GarageDragFlag::dragEnded);
    }

private:
    void setDragging(bool dragging);
};

}  // namespace blinker
