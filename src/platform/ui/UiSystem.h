// The UI of one scene: lays out its active canvases, routes the touches of each
// frame to the controls under them, and paints them. `scene.system<UiSystem>()`.
//
// Each frame's input phase calls `runUiInput(engine)` (or processInput) after the
// Input service has been fed: controls get their press, move and release calls
// then, before any Update, so game code that asks wantsPointer() this frame gets
// this frame's answer.
//
// Routing:
//   - Paint order is tree order: parents under children, later siblings on top,
//     canvases by sortOrder. A touch goes to the topmost object that blocks
//     touches (a Panel or UiImage, a Text that asks, or any control) and from it up
//     to the nearest control among it and its parents.
//   - A touch that lands on anything that blocks belongs to the UI until it
//     lifts, even when nothing handles it (a panel's background, a button that is
//     not interactable): the car never sees it.
//   - Each finger drives at most one control; a control follows one finger.
//   - Inactive objects, disabled components and controls that do not accept
//     input get no calls. A followed control that goes away is reset silently.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiWidget.h"

namespace blinker {

class Engine;
class FocusScope;
class UiPainter;

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene);

    /// Lays out for the Input's window (the last painted size when the Input has
    /// none) and delivers this frame's pointer events. A second call in the same
    /// Input frame does nothing.
    void processInput(const Input& input);
    /// Lays out every active canvas for a window of this many pixels.
    void layout(int width, int height);
    /// Lays out for the window and paints every canvas, bottom first.
    void paint(UiPainter& painter, int width, int height);

    /// The UI owns this finger (it came down on the UI this frame or earlier and
    /// has not lifted before this frame).
    bool wantsPointer(std::int64_t touchId) const;
    /// A finger came down on the UI this frame.
    bool capturedThisFrame() const { return capturedThisFrame_; }
    /// The touches the UI does not own: what the car may steer with.
    std::vector<Touch> freeTouches(const Input& input) const;
    /// Would a finger coming down here land on the UI? (Last layout.)
    bool blocksAt(glm::vec2 windowPosition) const;
    /// The object a finger coming down here would hit first, or null.
    GameObject* hitObject(glm::vec2 windowPosition) const;
    /// Where an object's box was at the last layout, in window pixels.
    std::optional<UiBox> windowBoxOf(const GameObject& object) const;
    /// The window size of the last layout (0 x 0 before any).
    glm::ivec2 laidOutSize() const { return {width_, height_}; }
    /// Would `windowBox` (window pixels) cover a control or the words of a text of a
    /// panel that is up (an object with a FocusScope), on a canvas other than
    /// `except`'s? (Last layout; a text's words are where its alignment sets them.)
    bool coversPanelContent(const UiBox& windowBox, const Canvas* except) const;

    /// The control keys and pads act on (see UiFocus.h); null when no scope is up.
    Component* focused() const { return focused_.get(); }
    /// A panel with a FocusScope was up at the last input pass: keys and pads belong to it.
    bool scopeUp() const;
    /// Whether a panel of `scene`'s interface has the keys (see scopeUp); false
    /// without a scene or an interface.
    static bool keysTaken(const Scene* scene);
    /// The focus ring shows (a key or pad button was used since the last touch).
    bool focusVisible() const { return focusVisible_; }
    /// Moves the focus to `control`, when it is a control of the scope that has the focus.
    bool setFocus(Component& control);
    /// The control the mouse hovers over, or null.
    Component* hovered() const { return hovered_.get(); }

    // Canvas components register themselves while enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    /// The safety net: a frame whose input phase did not run the UI still has its
    /// touches delivered, late, rather than lost.
    void afterLateUpdate(float deltaTime) override;

private:
    struct Node {
        GameObject* object = nullptr;
        UiBox box;
        int parent = -1;
        int end = 0;  // one past this node's last descendant
        int canvas = 0;
        int firstWidget = 0;
        int widgetCount = 0;
        UiWidget* control = nullptr;
        Component* controlComponent = nullptr;
        FocusScope* scope = nullptr;
        bool blocks = false;
    };
    struct LaidCanvas {
        Canvas* canvas = nullptr;
        float scale = 0.0f;
        int firstNode = 0;
        int endNode = 0;
    };
    struct Hit {
        int node = -1;     // what the touch landed on
        int control = -1;  // the node whose control takes it
    };
    struct Finger {
        std::int64_t id = 0;
        bool captured = false;
        bool ended = false;
        Ref<Component> control;
        glm::vec2 lastPosition{0.0f};  // reference pixels of the control's canvas
    };

    void relayoutIfDirty();
    void layoutCanvas(Canvas& canvas, int width, int height);
    Hit hitTest(glm::vec2 windowPosition) const;
    UiWidget* liveControl(Finger& finger, int* node);
    UiPointer pointerFor(const Finger& finger, int node, glm::vec2 windowPosition, const UiWidget* control) const;
    void dropLostControls();
    void deliver(const PointerEvent& event);
    Finger* findFinger(std::int64_t id);
    void navigate(const Input& input);
    int topScope() const;
    std::vector<int> focusable(int scopeNode) const;
    void moveFocus(const std::vector<int>& candidates, int current, glm::vec2 direction);
    void pressFocused(const Input& input);

    Scene& scene_;
    std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
    std::vector<LaidCanvas> laid_;
    std::vector<Node> nodes_;
    std::vector<UiWidget*> widgets_;
    std::unordered_map<const GameObject*, int> nodeOf_;
    int width_ = 0;
    int height_ = 0;
    bool dirty_ = true;
    std::vector<Finger> fingers_;
    bool capturedThisFrame_ = false;
    std::uint64_t processedSerial_ = 0;
    bool processedAny_ = false;
    Ref<Component> focused_;
    Ref<FocusScope> focusScope_;
    bool focusVisible_ = false;
    Ref<Component> hovered_;
    Ref<Component> keyPressed_;
    double keyPressedUntil_ = 0.0;
};

/// The input phase's UI step: the current scene's UiSystem takes this frame's
/// pointer events from the engine's Input service.
void runUiInput(Engine& engine);

}  // namespace blinker
