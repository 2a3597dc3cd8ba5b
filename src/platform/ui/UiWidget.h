// What every UI component shares: the event lists handlers bind to by name, and
// the interface the UiSystem paints and routes touches through.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/ui/UiLayout.h"

namespace blinker {

class UiPainter;

/// A list of bound handlers, called in the order they were added.
class UiEvent {
public:
    /// An empty binding (its name was wrong: already a build error of the scene) is dropped.
    void add(Binding binding);
    /// Binds `target`'s registered method by name (see Binding::make).
    void add(Scene& scene, Component& target, std::string_view method, Binding::Arg arg = {});
    /// Calls every handler with the event's value (a slider's value, a drag's delta).
    void invoke(double value = 0.0) const;
    std::size_t size() const { return bindings_.size(); }
    /// The handlers, in the order they are called (a test tool reads what a button would call).
    const std::vector<Binding>& bindings() const { return bindings_; }
    bool empty() const { return bindings_.empty(); }
    void clear() { bindings_.clear(); }

private:
    std::vector<Binding> bindings_;
};

/// One finger as a control sees it, in its canvas's reference pixels.
struct UiPointer {
    std::int64_t id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  ///< since this control last heard of the finger
    UiBox box;              ///< the control's box
    bool over = false;      ///< the finger is on this control now (nothing else on top)
};

/// How a control dresses its object for this frame's paint.
struct UiDecoration {
    std::optional<UiColor> color;  ///< replaces the object's graphic colour
    float scale = 1.0f;            ///< of the object and its children, about the box centre
    float childAlpha = 1.0f;       ///< children (labels, icons) fade with a disabled control
    float alpha = 1.0f;            ///< the object itself and everything under it (a faded group)
    float press = 0.0f;            ///< 0 up, 1 pushed in (raised buttons sink their face)
    glm::vec2 childOffset{0.0f};   ///< children move with a sunken face
    bool focused = false;          ///< keys and pads act on this control: it shows a ring
    bool hovered = false;          ///< the mouse is over this control
    bool keyPressed = false;       ///< just pressed with a key or pad button: it shows pushed in
};

/// Implemented by UI components next to Behaviour<Self>.
class UiWidget {
public:
    virtual ~UiWidget() = default;

    /// Paints into `box` (reference pixels).
    virtual void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const {}
    /// Called before the object's widgets paint, controls first: a control sets
    /// its state's look, then graphics may follow it (a raised face sinks).
    virtual void decorate(UiDecoration& decoration) const {}
    /// A graphic that touches stop at, whether or not anything handles them.
    virtual bool blocksPointer() const { return false; }
    /// A control: touches on it, or on its children, come to it.
    virtual bool isControl() const { return false; }
    /// A control that is there but takes nothing now: it swallows the touch.
    virtual bool acceptsPointer() const { return true; }

    /// A finger came down on it; true to follow that finger until it lifts.
    virtual bool pointerDown(const UiPointer& pointer) { return false; }
    /// The followed finger moved; false lets go of it for good.
    virtual bool pointerMove(const UiPointer& pointer) { return true; }
    virtual void pointerUp(const UiPointer& pointer) {}
    /// The finger was taken away (focus lost): end what it did, never as a click.
    virtual void pointerCancel() {}
    /// The control went inactive, was destroyed or stopped taking input while
    /// followed: it resets and fires nothing.
    virtual void pointerLost() {}
};

}  // namespace blinker
