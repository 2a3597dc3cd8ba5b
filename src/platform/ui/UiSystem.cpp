/*
 * Flattens the scene's canvases into arrays of nodes and widgets, then answers touches, keys and
 * painting from them. A layout rebuilds the arrays from scratch, so a node index holds only until
 * the next one; what must last longer, such as a finger's control or the focus, is kept as a
 * reference to the component. Each input frame runs in a fixed order: layout, letting go of
 * controls that went away, pointer events, then keys and pads. Handlers can change the tree, so
 * pointer delivery marks the layout dirty and the next event starts by rebuilding it. Painting
 * lays out again for its own size and walks the same node order that hit testing searches
 * backwards.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiCallTap.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}

void UiSystem::addCanvas(Canvas& canvas) {
    // Adding a canvas twice must not lay it out twice, so a known one is left where it is.
    for (const Ref<Canvas>& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
    dirty_ = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    // References whose canvas is gone are swept out in the same pass.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.get() == &canvas || !c; });
    dirty_ = true;
}

// ---- Layout ----

void UiSystem::layout(int width, int height) {
    // The size is remembered: relayoutIfDirty repeats it, and processInput falls back on it when
    // the Input has none.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    dirty_ = false;
    nodes_.clear();
    widgets_.clear();
    nodeOf_.clear();
    laid_.clear();
    // The loop below dereferences each reference without a check, so the dead ones have to go
    // first.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });

    std::vector<Canvas*> order;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas->isActiveAndEnabled()) continue;
        // A canvas inside another canvas's tree is laid out as part of that tree.
        bool nested = false;
        // A disabled outer canvas does not count, so a canvas under it is still laid out on its
        // own.
        for (GameObject* p = canvas->gameObject().parent(); p && !nested; p = p->parent())
            if (Canvas* outer = p->getComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
        if (!nested) order.push_back(canvas);
    }
    // Lowest sortOrder first, which means painted first and hit last. Being stable, the sort keeps
    // canvases of equal order as they were added, the later one on top.
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : order) layoutCanvas(*canvas, width_, height_);
}

void UiSystem::layoutCanvas(Canvas& canvas, int width, int height) {
    const float scale = canvas.scaleFor(width, height);
    // Written as a negated comparison so that NaN fails too. Hit testing divides by this scale, so
    // a canvas without a usable one gets no nodes at all.
    if (!(scale > 0.0f) || !std::isfinite(scale)) return;
    LaidCanvas laid{&canvas, scale, static_cast<int>(nodes_.size()), 0};
    const int canvasIndex = static_cast<int>(laid_.size());

    // Depth first, parents before children, children in order; a stack, not
    // recursion, so no depth of tree can run out of stack.
    std::vector<std::pair<GameObject*, int>> pending{{&canvas.gameObject(), -1}};
    // Nodes come out in paint order, and each subtree fills one unbroken run of indices, which the
    // end fields rely on.
    while (!pending.empty()) {
        auto [object, parent] = pending.back();
        pending.pop_back();
        const int index = static_cast<int>(nodes_.size());
        Node node;
        node.object = object;
        node.parent = parent;
        node.canvas = canvasIndex;
        // A node starts as a subtree of one; the sweep after the loop widens it to take in its
        // descendants.
        node.end = index + 1;
        UiRect* rect = object->getComponent<UiRect>();
        // The root takes the whole canvas. Below it an active UiRect resolves against the parent's
        // box, and an object without one simply inherits that box. The parent is already in
        // nodes_, because a child is only queued once its parent has an index.
        if (parent < 0)
            node.box = canvas.referenceBox(width, height);
        else
            node.box = rect && rect->isActiveAndEnabled() ? rect->resolve(nodes_[static_cast<std::size_t>(parent)].box)
                                                          : nodes_[static_cast<std::size_t>(parent)].box;
        // Written back even when the rect is disabled; it then holds the parent's box.
        if (rect) {
            rect->box_ = node.box;
            rect->scale_ = scale;
        }
        node.firstWidget = static_cast<int>(widgets_.size());
        for (const auto& component : object->components()) {
            if (!component->isActiveAndEnabled()) continue;
            if (auto* scope = dynamic_cast<FocusScope*>(component.get())) node.scope = scope;
            auto* widget = dynamic_cast<UiWidget*>(component.get());
            if (!widget) continue;
            widgets_.push_back(widget);
            // The first enabled control on an object gets the pointer and the focus. Further ones
            // are still listed as widgets and painted.
            if (widget->isControl() && !node.control) {
                node.control = widget;
                node.controlComponent = component.get();
            }
            // One blocking widget, or a control, is enough to make the whole node's box stop a
            // touch.
            node.blocks = node.blocks || widget->blocksPointer() || widget->isControl();
        }
        node.widgetCount = static_cast<int>(widgets_.size()) - node.firstWidget;
        nodes_.push_back(node);
        nodeOf_[object] = index;
        const auto& children = object->children();
        // Pushed last to first, since the stack hands back the newest entry: the first child is
        // then visited first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->activeInHierarchy() && !(*it)->destroyed()) pending.emplace_back(*it, index);
    }
    laid.endNode = static_cast<int>(nodes_.size());
    // Children come after their parent, so one backward sweep gives every subtree's end.
    for (int i = laid.endNode - 1; i > laid.firstNode; --i) {
        Node& child = nodes_[static_cast<std::size_t>(i)];
        Node& parent = nodes_[static_cast<std::size_t>(child.parent)];
        // With a root 0, child 1 and grandchild 2 the ends start as 1, 2 and 3. Node 2 lifts node
        // 1 to 3, then node 1 lifts the root to 3. The sweep stops short of the root, whose parent
        // is -1.
        parent.end = std::max(parent.end, child.end);
    }
    laid_.push_back(laid);
}

void UiSystem::relayoutIfDirty() {
    if (dirty_) layout(width_, height_);
}

// ---- Hit testing ----

UiSystem::Hit UiSystem::hitTest(glm::vec2 windowPosition) const {
    // Searches in the reverse of paint order, so what was drawn last is hit first. It reads the
    // last layout and does not refresh it.
    Hit hit;
    if (!std::isfinite(windowPosition.x) || !std::isfinite(windowPosition.y)) return hit;
    for (auto canvas = laid_.rbegin(); canvas != laid_.rend(); ++canvas) {
        const glm::vec2 at = windowPosition / canvas->scale;
        for (int i = canvas->endNode - 1; i >= canvas->firstNode; --i) {
            const Node& node = nodes_[static_cast<std::size_t>(i)];
            // Only the node's own box is tested, so a child that sticks out of its parent can be
            // hit there.
            if (!node.blocks || !node.box.contains(at)) continue;
            hit.node = i;
            // The touch belongs to the nearest control at or above the node, so a blocking label
            // inside a button still presses the button.
            for (int j = i; j >= 0; j = nodes_[static_cast<std::size_t>(j)].parent)
                if (nodes_[static_cast<std::size_t>(j)].control) {
                    hit.control = j;
                    break;
                }
            // The topmost blocking node ends the search even when no control was found, so a plain
            // panel shields whatever lies beneath it.
            return hit;
        }
    }
    return hit;
}

bool UiSystem::blocksAt(glm::vec2 windowPosition) const { return hitTest(windowPosition).node >= 0; }

GameObject* UiSystem::hitObject(glm::vec2 windowPosition) const {
    const Hit hit = hitTest(windowPosition);
    return hit.node >= 0 ? nodes_[static_cast<std::size_t>(hit.node)].object : nullptr;
}

// Empty for an object that had no place in the last layout, such as one that was inactive then.
std::optional<UiBox> UiSystem::windowBoxOf(const GameObject& object) const {
    auto it = nodeOf_.find(&object);
    if (it == nodeOf_.end()) return std::nullopt;
    const Node& node = nodes_[static_cast<std::size_t>(it->second)];
    return node.box.scaled(laid_[static_cast<std::size_t>(node.canvas)].scale);
}

namespace {

/// Where a text's words lie in its box, without the fonts at hand: one line is
/// about 0.66 of the type size per character wide (a little more than the bold
/// face needs), set by its alignment; a line too long for the box takes it whole.
UiBox inkBox(const Text& text, const UiBox& box) {
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the bits 10xxxxxx and are skipped, so an accented letter
    // stored in two bytes counts once.
    for (const char c : text.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    // Ten characters at size 36 give 0.66 * 36 * 10 = 237.6. Centred in a box 400 wide, the words
    // reach 118.8 to each side of the middle.
    const float width = 0.66f * text.fontSize * static_cast<float>(characters);
    if (!(width < box.width())) return box;
    // Only the sides are drawn in; the full height of the box is kept.
    UiBox ink = box;
    switch (text.align) {
        case TextAlign::Left:
            ink.max.x = box.min.x + width;
            break;
        case TextAlign::Right:
            ink.min.x = box.max.x - width;
            break;
        default:
            ink.min.x = box.center().x - width * 0.5f;
            ink.max.x = box.center().x + width * 0.5f;
            break;
    }
    return ink;
}

}  // namespace

// Panels here are the subtrees under a FocusScope, and only their controls and non-empty texts
// count as content: a box over bare panel background covers nothing.
bool UiSystem::coversPanelContent(const UiBox& windowBox, const Canvas* except) const {
    auto overlaps = [](const UiBox& a, const UiBox& b) {
        // Strict comparisons: boxes that merely share an edge do not overlap.
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (const LaidCanvas& canvas : laid_) {
        if (canvas.canvas == except) continue;
        const UiBox box = windowBox.scaled(1.0f / canvas.scale);  // into this canvas's reference pixels
        for (int i = canvas.firstNode; i < canvas.endNode; ++i) {
            const Node& scope = nodes_[static_cast<std::size_t>(i)];
            if (!scope.scope) continue;
            for (int j = i + 1; j < scope.end; ++j) {
                const Node& node = nodes_[static_cast<std::size_t>(j)];
                if (node.control && overlaps(box, node.box)) return true;
                // Texts are looked at only on nodes without a control, since a control's whole box
                // has just been tested.
                for (int w = node.firstWidget; !node.control && w < node.firstWidget + node.widgetCount; ++w) {
                    const auto* text = dynamic_cast<const Text*>(widgets_[static_cast<std::size_t>(w)]);
                    if (text && !text->text.empty() && overlaps(box, inkBox(*text, node.box))) return true;
                }
            }
            i = scope.end - 1;  // a scope inside it was searched with it
        }
    }
    return false;
}

// ---- Touches ----

UiSystem::Finger* UiSystem::findFinger(std::int64_t id) {
    // An ended finger may still be in the list for wantsPointer's sake, but is not found here, so
    // a late move or second lift of its id does nothing.
    for (Finger& f : fingers_)
        if (f.id == id && !f.ended) return &f;
    return nullptr;
}

// Ownership is settled when the finger goes down: one that began on the interface stays claimed
// after its control is lost, and one that began outside is not claimed by sliding over a panel.
bool UiSystem::wantsPointer(std::int64_t touchId) const {
    // A finger lifted this frame still belongs to whoever had it, for this frame.
    const Finger* latest = nullptr;
    for (const Finger& f : fingers_)
        if (f.id == touchId && (!latest || latest->ended)) latest = &f;
    return latest && latest->captured;
}

std::vector<Touch> UiSystem::freeTouches(const Input& input) const {
    std::vector<Touch> free;
    for (const Touch& t : input.touches())
        if (!wantsPointer(t.id)) free.push_back(t);
    return free;
}

// Gives the finger's control and its node, or null when there is none to talk to. This is more
// than a lookup: a control that was disabled, left the layout or stopped accepting pointers is
// told pointerLost and released. nodeIndex is written only on success.
UiWidget* UiSystem::liveControl(Finger& finger, int* nodeIndex) {
    Component* component = finger.control.get();
    if (!component) return nullptr;
    auto* widget = dynamic_cast<UiWidget*>(component);
    auto it = nodeOf_.find(&component->gameObject());
    if (!widget || !component->isActiveAndEnabled() || it == nodeOf_.end() || !widget->acceptsPointer()) {
        if (widget) widget->pointerLost();
        finger.control.reset();
        dirty_ = true;
        return nullptr;
    }
    *nodeIndex = it->second;
    return widget;
}

UiPointer UiSystem::pointerFor(const Finger& finger, int nodeIndex, glm::vec2 windowPosition,
                               const UiWidget* control) const {
    const Node& node = nodes_[static_cast<std::size_t>(nodeIndex)];
    UiPointer p;
    p.id = finger.id;
    p.position = windowPosition / laid_[static_cast<std::size_t>(node.canvas)].scale;
    // Measured from lastPosition, which the caller moves on after each event, in the canvas's
    // reference pixels.
    p.delta = p.position - finger.lastPosition;
    p.box = node.box;
    const Hit hit = hitTest(windowPosition);
    // False as soon as something else covers the control at this point. The second test matters
    // when another control on the same object has become the node's first.
    p.over = hit.control == nodeIndex && nodes_[static_cast<std::size_t>(nodeIndex)].control == control;
    return p;
}

void UiSystem::dropLostControls() {
    for (Finger& f : fingers_) {
        int node = -1;
        // Called for its side effect of releasing controls; the node index is not used.
        if (!f.ended) liveControl(f, &node);
    }
}

void UiSystem::deliver(const PointerEvent& event) {
    // The event before this one may have changed the tree, and hit testing must see the result.
    relayoutIfDirty();
    switch (event.kind) {
        case PointerEvent::Kind::Down: {
            // The same id again without a lift: the old finger is over.
            if (Finger* old = findFinger(event.id)) {
                int node = -1;
                if (UiWidget* c = liveControl(*old, &node)) c->pointerCancel();
                old->control.reset();
                old->ended = true;
                relayoutIfDirty();
            }
            // Leaves one entry per id, so the new finger does not inherit what the old one had
            // captured.
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == event.id; });
            Finger finger;
            finger.id = event.id;
            const Hit hit = hitTest(event.position);
            UiWidget* control = nullptr;
            int controlNode = -1;
            if (hit.node >= 0) {
                // Set for anything that blocks, control or not, so a touch on a bare panel does
                // not reach the game either.
                finger.captured = true;
                capturedThisFrame_ = true;
                if (hit.control >= 0 && nodes_[static_cast<std::size_t>(hit.control)].control->acceptsPointer()) {
                    controlNode = hit.control;
                    control = nodes_[static_cast<std::size_t>(hit.control)].control;
                    finger.control = nodes_[static_cast<std::size_t>(hit.control)].controlComponent;
                }
            }
            if (control) {
                UiPointer p = pointerFor(finger, controlNode, event.position, control);
                // A new finger has no last position yet, so the difference pointerFor worked out
                // means nothing here.
                p.delta = glm::vec2(0.0f);
                finger.lastPosition = p.position;
                // A control that declines gets no moves and no lift from this finger, yet the
                // finger stays captured.
                if (!control->pointerDown(p)) finger.control.reset();
                dirty_ = true;
            }
            fingers_.push_back(finger);
            return;
        }
        case PointerEvent::Kind::Move: {
            Finger* f = findFinger(event.id);
            int node = -1;
            UiWidget* control = f ? liveControl(*f, &node) : nullptr;
            if (!control) return;
            const UiPointer p = pointerFor(*f, node, event.position, control);
            f->lastPosition = p.position;
            // The handler may change fingers_, which can leave f dangling, so the id is kept and
            // the finger looked up again afterwards.
            const std::int64_t id = f->id;
            const bool keep = control->pointerMove(p);
            dirty_ = true;
            if (!keep)
                if (Finger* again = findFinger(id)) again->control.reset();
            return;
        }
        case PointerEvent::Kind::Up:
        case PointerEvent::Kind::Cancel: {
            Finger* f = findFinger(event.id);
            if (!f) return;
            int node = -1;
            UiWidget* control = liveControl(*f, &node);
            // Ended and released before the handler runs, so whatever the handler sets off finds
            // this finger already over. The widget is held in a local for the call below.
            f->ended = true;
            f->control.reset();
            if (!control) return;
            if (event.kind == PointerEvent::Kind::Up) {
                Finger copy = *f;
                const UiPointer p = pointerFor(copy, node, event.position, control);
                control->pointerUp(p);
            } else {
                control->pointerCancel();
            }
            dirty_ = true;
            return;
        }
    }
}

void UiSystem::processInput(const Input& input) {
    // Both runUiInput and afterLateUpdate come here. The first call in an input frame does the
    // work and the second sees the same serial and returns, so no event is delivered twice.
    if (processedAny_ && input.frameSerial() == processedSerial_) return;
    processedAny_ = true;
    processedSerial_ = input.frameSerial();
    capturedThisFrame_ = false;
    // Fingers lifted in the previous round were kept until now so that wantsPointer could still
    // claim them.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    // Nobody told the Input the window's size: the last painted size will do.
    glm::ivec2 size = input.windowSize();
    if (size.x <= 0 || size.y <= 0) size = {width_, height_};
    layout(size.x, size.y);
    // Controls that went away since the last frame are let go before any event could reach them.
    dropLostControls();
    // By index and by copy: a handler may feed the Input more events while we go.
    for (std::size_t i = 0; i < input.pointerEvents().size(); ++i) {
        const PointerEvent event = input.pointerEvents()[i];
        deliver(event);
    }
    navigate(input);
}

// ---- Keys and pads ----

bool UiSystem::scopeUp() const { return focusScope_.get() != nullptr; }

// Answers from the scope that navigate last recorded, so a panel counts from the first input pass
// that sees it. No scene or no UiSystem means the keys are free.
bool UiSystem::keysTaken(const Scene* scene) {
    const UiSystem* ui = scene ? scene->findSystem<UiSystem>() : nullptr;
    return ui && ui->scopeUp();
}

int UiSystem::topScope() const {
    // Last canvas and last node first, so among nested scopes the inner one wins over the one
    // around it.
    for (auto canvas = laid_.rbegin(); canvas != laid_.rend(); ++canvas)
        for (int i = canvas->endNode - 1; i >= canvas->firstNode; --i)
            if (nodes_[static_cast<std::size_t>(i)].scope) return i;
    return -1;
}

std::vector<int> UiSystem::focusable(int scopeNode) const {
    std::vector<int> out;
    if (scopeNode < 0) return out;
    const Node& scope = nodes_[static_cast<std::size_t>(scopeNode)];
    // Candidates come out in tree order, which is also the order Tab steps through. The scope's
    // own object may be one of them.
    for (int i = scopeNode; i < scope.end; ++i) {
        const Node& node = nodes_[static_cast<std::size_t>(i)];
        if (!node.control || !node.control->acceptsPointer() || node.box.width() <= 0.0f || node.box.height() <= 0.0f)
            continue;
        if (dynamic_cast<Button*>(node.controlComponent) || dynamic_cast<Slider*>(node.controlComponent))
            out.push_back(i);
    }
    return out;
}

// Only a control in the top scope can take the focus. For another one the focus stays where it was
// and the answer is false.
bool UiSystem::setFocus(Component& control) {
    relayoutIfDirty();
    for (int i : focusable(topScope()))
        if (nodes_[static_cast<std::size_t>(i)].controlComponent == &control) {
            focused_ = &control;
            return true;
        }
    return false;
}

void UiSystem::moveFocus(const std::vector<int>& candidates, int current, glm::vec2 direction) {
    const glm::vec2 from = nodes_[static_cast<std::size_t>(current)].box.center();
    int best = -1;
    float bestScore = 0.0f;
    for (int i : candidates) {
        if (i == current) continue;
        const glm::vec2 d = nodes_[static_cast<std::size_t>(i)].box.center() - from;
        const float along = glm::dot(d, direction);
        // Skips what lies behind or level with the current control; a candidate must be more than
        // one reference pixel ahead.
        if (along <= 1.0f) continue;
        // Straight ahead beats a little nearer off to the side.
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going right, a control at (100, 0) scores 100, while one at (60, 30) scores 60 + 2.5 *
        // 30 = 135 and loses although it is closer. The lowest score wins, and a tie keeps the
        // earlier candidate.
        const float score = along + 2.5f * across;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    // With nothing in that direction the focus stays put.
    if (best >= 0) focused_ = nodes_[static_cast<std::size_t>(best)].controlComponent;
}

void UiSystem::pressFocused(const Input& input) {
    auto* button = dynamic_cast<Button*>(focused_.get());
    if (!button || !button->interactable) return;
    keyPressed_ = button;
    // Keeps the pressed look up for 0.15 seconds of unscaled time, as a key press has no held
    // finger to show it.
    if (Engine* engine = scene_.engine()) keyPressedUntil_ = engine->time().unscaledTime() + 0.15;
    // One key press stands for a whole tap, so all three events fire at once, in the order a
    // finger would cause them.
    button->onPress.invoke();
    button->onRelease.invoke();
    button->onClick.invoke();
    dirty_ = true;
}

void UiSystem::navigate(const Input& input) {
    const bool pointerDown = std::any_of(input.pointerEvents().begin(), input.pointerEvents().end(),
                                         [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::Down; });
    if (pointerDown) focusVisible_ = false;

    // Worked out afresh on each pass, so the hover ends when the pointer leaves or no hover
    // position is reported.
    hovered_.reset();
    if (const auto at = input.hoverPosition()) {
        const Hit hit = hitTest(*at);
        if (hit.control >= 0 && nodes_[static_cast<std::size_t>(hit.control)].control->acceptsPointer())
            hovered_ = nodes_[static_cast<std::size_t>(hit.control)].controlComponent;
    }
    if (Engine* engine = scene_.engine(); engine && engine->time().unscaledTime() >= keyPressedUntil_)
        keyPressed_.reset();

    const int scopeNode = topScope();
    FocusScope* scope = scopeNode >= 0 ? nodes_[static_cast<std::size_t>(scopeNode)].scope : nullptr;
    const std::vector<int> candidates = focusable(scopeNode);
    // Returns a position in candidates, not a node index, or -1.
    auto indexOf = [&](const Component* c) {
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (nodes_[static_cast<std::size_t>(candidates[k])].controlComponent == c) return static_cast<int>(k);
        return -1;
    };
    // The key that brought a panel up this frame does not also act in it.
    const bool arrived = focusScope_.get() != scope;
    // A change of top scope, including to none, forgets the old focus. The scope's chosen first
    // control is taken if it can have focus; otherwise the block below falls back on the first
    // candidate.
    if (arrived) {
        focusScope_ = scope;
        focused_.reset();
        if (scope && indexOf(scope->first.get()) >= 0) focused_ = scope->first.get();
    }
    // After this the focus is either empty or one of the candidates, which is what makes the
    // unchecked lookup of current further down valid.
    if (candidates.empty()) {
        focused_.reset();
    } else if (indexOf(focused_.get()) < 0) {
        focused_ = nodes_[static_cast<std::size_t>(candidates.front())].controlComponent;
    }

    const bool up = input.keyPressed(Key::Up) || input.padPressed(PadButton::DpadUp);
    const bool down = input.keyPressed(Key::Down) || input.padPressed(PadButton::DpadDown);
    const bool left = input.keyPressed(Key::Left) || input.padPressed(PadButton::DpadLeft);
    const bool right = input.keyPressed(Key::Right) || input.padPressed(PadButton::DpadRight);
    const bool tab = input.keyPressed(Key::Tab);
    const bool press = input.keyPressed(Key::Enter) || input.keyPressed(Key::Space) || input.padPressed(PadButton::A);
    const bool back = input.keyPressed(Key::Escape) || input.padPressed(PadButton::B);
    // Keys or a pad used outside a menu (driving, say) count as the first key: the
    // panel that comes up next shows its focus and takes Enter at once.
    if (!scope && input.anyKeyOrButtonPressed() && !pointerDown) focusVisible_ = true;
    if (!scope || arrived) return;
    // Handled ahead of the first-key rule below, so back works at once, even in a panel with
    // nothing to focus.
    if (back) {
        focusVisible_ = true;
        scope->onBack.invoke();
        dirty_ = true;
        return;
    }
    if (!(up || down || left || right || tab || press) || candidates.empty()) return;
    if (!focusVisible_) {
        // The first key only shows where the focus is.
        focusVisible_ = true;
        return;
    }
    const int current = candidates[static_cast<std::size_t>(indexOf(focused_.get()))];
    // Left and right belong to a focused slider; up, down and Tab still move the focus away from
    // it.
    if (auto* slider = dynamic_cast<Slider*>(focused_.get()); slider && (left || right)) {
        // A tenth of the range per press: a slider from 0 to 1 moves by 0.1.
        const float step = (slider->high() - slider->low()) / 10.0f;
        slider->setValue(slider->value + (right ? step : -step));
        return;
    }
    if (tab) {
        const int n = static_cast<int>(candidates.size());
        // Stepping n - 1 forward is one step back once wrapped. With four candidates, Shift from 0
        // goes to 3, and plain Tab from 3 goes to 4 % 4 = 0.
        const int k = indexOf(focused_.get()) + (input.keyHeld(Key::Shift) ? n - 1 : 1);
        focused_ = nodes_[static_cast<std::size_t>(candidates[static_cast<std::size_t>(k % n)])].controlComponent;
    } else if (up || down || left || right) {
        // Window y grows downwards, so up is negative. If several arrows arrive in one frame, up
        // wins, then down, then left.
        moveFocus(candidates, current,
                  up     ? glm::vec2(0, -1)
                  : down ? glm::vec2(0, 1)
                  : left ? glm::vec2(-1, 0)
                         : glm::vec2(1, 0));
    } else if (press) {
        pressFocused(input);
    }
}

// Makes sure the frame's input is handled even if runUiInput was not called for it.
void UiSystem::afterLateUpdate(float) {
    if (Engine* engine = scene_.engine())
        if (Input* input = engine->findService<Input>()) processInput(*input);
}

// ---- Painting ----

void UiSystem::paint(UiPainter& painter, int width, int height) {
    layout(width, height);
    // A painter state to bring back once the walk reaches node index end, the first one past the
    // subtree it was changed for.
    struct Saved {
        int end;
        UiPainter::State state;
    };
    std::vector<Saved> saved;
    for (const LaidCanvas& canvas : laid_) {
        painter.beginCanvas(canvas.scale);
        saved.clear();
        for (int i = canvas.firstNode; i < canvas.endNode; ++i) {
            // Several nested subtrees can end at the same node, so this unwinds until the
            // innermost one left still contains i.
            while (!saved.empty() && i >= saved.back().end) {
                painter.restore(saved.back().state);
                saved.pop_back();
            }
            const Node& node = nodes_[static_cast<std::size_t>(i)];
            const auto first = widgets_.begin() + node.firstWidget;
            const auto last = first + node.widgetCount;
            UiDecoration decoration;
            // Without this test a node with no control would match an empty focused_, hovered_ or
            // keyPressed_, null being equal to null.
            if (node.controlComponent) {
                decoration.focused = focusVisible_ && node.controlComponent == focused_.get();
                decoration.hovered = node.controlComponent == hovered_.get();
                decoration.keyPressed = node.controlComponent == keyPressed_.get();
            }
            // All widgets of a node share one decoration. Controls fill it in first, so the others
            // on the object are handed what the control decided.
            for (auto w = first; w != last; ++w)
                if ((*w)->isControl()) (*w)->decorate(decoration);
            for (auto w = first; w != last; ++w)
                if (!(*w)->isControl()) (*w)->decorate(decoration);
            const bool changesChildren = decoration.childAlpha != 1.0f || decoration.childOffset != glm::vec2(0.0f);
            const bool fades = decoration.alpha != 1.0f;
            if (decoration.scale != 1.0f || changesChildren || fades) {
                // Saved before anything is changed, so that restoring undoes the scale, the fade
                // and the child changes together.
                saved.push_back({node.end, painter.state()});
                painter.scaleAbout(node.box.center(), decoration.scale);
                if (fades) painter.multiplyAlpha(decoration.alpha);
            }
            for (auto w = first; w != last; ++w) (*w)->paint(painter, node.box, decoration);
            // Applied only after the node's own widgets are painted, so the offset and extra fade
            // reach the descendants alone.
            if (changesChildren) {
                painter.translate(decoration.childOffset);
                painter.multiplyAlpha(decoration.childAlpha);
            }
            // Children faded out entirely cost nothing: not one of them is visited.
            if (painter.state().alpha <= 0.0f) i = node.end - 1;
        }
        // Subtrees that run to the canvas's last node are not unwound inside the loop, so their
        // states are brought back here.
        while (!saved.empty()) {
            painter.restore(saved.back().state);
            saved.pop_back();
        }
    }
}

void runUiInput(Engine& engine) {
    // What the interface does in answer to the player's input is the player's action.
    DriverActionScope player(engine);
    // The scope object above lives until the function returns, so it spans every handler
    // processInput calls. Without a scene nothing is processed.
    if (Scene* scene = engine.scene()) scene->system<UiSystem>().processInput(engine.service<Input>());
}

}  // namespace blinker
