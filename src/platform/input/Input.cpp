/*
 * Turns a stream of pointer, key and gamepad events into per-frame state that can be polled.
 * beginFrame() drops what belonged to the last frame, the feeding calls then update held state and
 * gather edges, motion and events, and the readers combine these on demand. Mouse presses run
 * through the same touch path as fingers under a reserved id, so a single primary pointer covers
 * both. Held keys, live touches and pad state carry over between frames, so a release has to be
 * fed in, or forced by cancelAll(), for them to end.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace blinker {

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

template <class E>
std::uint32_t mask(E e) {
    // The sets are 32 bits wide, so an enumerator must stay below 32: Key::D is 7 and gives 128.
    return 1u << static_cast<unsigned>(e);
}

// Count and out-of-range casts are refused here because the value becomes a shift distance, and
// shifting 32 bits by 32 or more is undefined.
bool validKey(Key key) { return static_cast<unsigned>(key) < static_cast<unsigned>(Key::Count); }
bool validButton(PadButton b) { return static_cast<unsigned>(b) < static_cast<unsigned>(PadButton::Count); }

}  // namespace

// Defined out of line because the header declares Touch before Input, where kMouseId lives.
bool Touch::isMouse() const { return id == Input::kMouseId; }

Input::Input(Engine&) {}
Input::Input() = default;

void Input::beginFrame() {
    ++frameSerial_;
    // Must run before the phases are reset, or an ended touch would turn Stationary and count as
    // live again.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
    }
    events_.clear();
    pressedEdge_ = releasedEdge_ = false;
    pointerMotion_ = glm::vec2(0.0f);
    keysPressed_ = keysReleased_ = 0;
    padPressed_ = padReleased_ = 0;
}

glm::vec2 Input::sane(glm::vec2 position) const {
    // Clamped too, so later arithmetic on a wild coordinate stays finite.
    constexpr float kFar = 1e7f;
    // Each coordinate falls back on its own: (NaN, 50) with the pointer at (10, 20) becomes (10,
    // 50).
    return {std::clamp(finiteOr(position.x, pointerPosition_.x), -kFar, kFar),
            std::clamp(finiteOr(position.y, pointerPosition_.y), -kFar, kFar)};
}

// At most one touch per id is live, since touchDown() ends the old one first. The pointer leads
// into touches_, so adding or erasing touches invalidates it.
Touch* Input::liveTouch(std::int64_t id) {
    for (Touch& t : touches_)
        if (t.id == id && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

const Touch* Input::findTouch(std::int64_t id) const {
    // A live touch wins over an ended one of the same id (lifted and put down again).
    const Touch* ended = nullptr;
    for (const Touch& t : touches_) {
        if (t.id != id) continue;
        if (t.phase != TouchPhase::Ended) return &t;
        ended = &t;
    }
    return ended;
}

void Input::choosePrimary() {
    primaryId_.reset();
    // touches_ keeps the order of going down, so the first live entry is the oldest. With none
    // left, pointerPosition_ keeps its last value.
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended) {
            primaryId_ = t.id;
            pointerPosition_ = t.position;
            return;
        }
}

void Input::touchDown(std::int64_t id, glm::vec2 position) {
    position = sane(position);
    // If the old touch was the only one down, this clears the primary and sets the release edge;
    // the new touch then sets the press edge, so both read true in one frame.
    if (Touch* old = liveTouch(id)) endTouch(*old, PointerEvent::Kind::Cancel, old->position);
    // A touch of this id that ended earlier this frame is replaced: the state shows the newest.
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    // A finger switches hovering off until the mouse next moves or is pressed.
    if (id != kMouseId) lastPointerWasMouse_ = false;
    Touch& t = touches_.emplace_back();
    t.id = id;
    t.position = t.startPosition = position;
    t.phase = TouchPhase::Began;
    events_.push_back({PointerEvent::Kind::Down, id, position});
    // A second finger neither takes over the pointer nor gives another press edge.
    if (!primaryId_) {
        primaryId_ = id;
        pressedEdge_ = true;
        pointerPosition_ = position;
    }
}

void Input::touchMove(std::int64_t id, glm::vec2 position) {
    Touch* t = liveTouch(id);
    if (!t) return;
    position = sane(position);
    const glm::vec2 step = position - t->position;
    if (step == glm::vec2(0.0f)) return;
    // Several moves in a frame add up, while each still gets its own event.
    t->delta += step;
    t->position = position;
    // Began outlasts moves in the same frame, so a reader of phases still sees the touch start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    events_.push_back({PointerEvent::Kind::Move, id, position});
    if (primaryId_ == id) {
        pointerPosition_ = position;
        // The mouse's own motion is counted where it moves, held or not.
        if (id != kMouseId) pointerMotion_ += step;
    }
}

// Marks the touch as ended but leaves it in touches_, so callers may be iterating over the list. A
// lift away from the last position counts towards delta without a Move event.
void Input::endTouch(Touch& touch, PointerEvent::Kind kind, glm::vec2 position) {
    const glm::vec2 step = position - touch.position;
    touch.delta += step;
    touch.position = position;
    touch.phase = TouchPhase::Ended;
    touch.cancelled = kind == PointerEvent::Kind::Cancel;
    const std::int64_t id = touch.id;
    events_.push_back({kind, id, position});
    if (primaryId_ == id) {
        if (id != kMouseId) pointerMotion_ += step;
        pointerPosition_ = position;
        // Relies on the phase already being Ended, or this touch could be chosen again. On a
        // handover the pointer position jumps to the next finger, but the jump is not added to
        // pointerMotion_.
        choosePrimary();
        if (!primaryId_) {
            releasedEdge_ = true;
            pointerPosition_ = position;
        }
    }
}

void Input::touchUp(std::int64_t id, glm::vec2 position) {
    if (Touch* t = liveTouch(id)) endTouch(*t, PointerEvent::Kind::Up, sane(position));
}

void Input::touchCancel(std::int64_t id) {
    if (Touch* t = liveTouch(id)) endTouch(*t, PointerEvent::Kind::Cancel, t->position);
}

void Input::mouseMove(glm::vec2 position) {
    position = sane(position);
    // The first sighting has no earlier position to measure from; without this check a mouse
    // appearing at (400, 300) would read as a move of that size.
    if (mouseSeen_) pointerMotion_ += position - mousePosition_;
    mouseSeen_ = true;
    lastPointerWasMouse_ = true;
    mousePosition_ = position;
    if (liveTouch(kMouseId))
        touchMove(kMouseId, position);
    else if (!primaryId_)
        pointerPosition_ = position;
}

void Input::mouseDown(glm::vec2 position) {
    position = sane(position);
    mouseSeen_ = true;
    lastPointerWasMouse_ = true;
    mousePosition_ = position;
    touchDown(kMouseId, position);
}

std::optional<glm::vec2> Input::hoverPosition() const {
    // primaryId_ is also set while the mouse button is held, so a drag is not a hover.
    if (!mouseSeen_ || !lastPointerWasMouse_ || primaryId_) return std::nullopt;
    return mousePosition_;
}

void Input::mouseUp(glm::vec2 position) {
    position = sane(position);
    mousePosition_ = position;
    touchUp(kMouseId, position);
}

void Input::keyDown(Key key) {
    if (!validKey(key) || keyHeld(key)) return;  // key repeat gives no new edge
    keysHeld_ |= mask(key);
    keysPressed_ |= mask(key);
}

void Input::keyUp(Key key) {
    if (!validKey(key) || !keyHeld(key)) return;
    // The pressed bit stays set, so a tap within one frame reads as both pressed and released.
    keysHeld_ &= ~mask(key);
    keysReleased_ |= mask(key);
}

void Input::padConnected(int pad) {
    for (const Pad& p : pads_)
        if (p.id == pad) return;
    pads_.push_back(Pad{pad, {}, 0});
}

void Input::padDisconnected(int pad) {
    // Taken before the pad is erased, as its buttons are lost with it. A button another pad still
    // holds gives no release edge.
    const std::uint32_t before = padButtonsHeld();
    std::erase_if(pads_, [pad](const Pad& p) { return p.id == pad; });
    updatePadEdges(before);
}

void Input::padAxis(int pad, PadAxis axis, float value) {
    if (static_cast<unsigned>(axis) >= static_cast<unsigned>(PadAxis::Count)) return;
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    // A trigger reading of -0.5 becomes 0, while a stick keeps it; a non-finite reading counts as
    // centred.
    value = std::clamp(finiteOr(value, 0.0f), trigger ? 0.0f : -1.0f, 1.0f);
    for (Pad& p : pads_)
        if (p.id == pad) p.axes[static_cast<std::size_t>(axis)] = value;
}

void Input::padButton(int pad, PadButton button, bool down) {
    if (!validButton(button)) return;
    const std::uint32_t before = padButtonsHeld();
    for (Pad& p : pads_)
        if (p.id == pad) p.buttons = down ? (p.buttons | mask(button)) : (p.buttons & ~mask(button));
    updatePadEdges(before);
}

std::uint32_t Input::padButtonsHeld() const {
    std::uint32_t held = 0;
    for (const Pad& p : pads_) held |= p.buttons;
    return held;
}

void Input::updatePadEdges(std::uint32_t before) {
    const std::uint32_t now = padButtonsHeld();
    // Edges come from the union of all pads: going from 0b0011 to 0b0110 adds 0b0100 to the
    // pressed set and 0b0001 to the released one. They accumulate until beginFrame().
    padPressed_ |= now & ~before;
    padReleased_ |= before & ~now;
}

bool Input::padHeld(PadButton button) const { return validButton(button) && bit(padButtonsHeld(), button); }

void Input::cancelAll() {
    for (Touch& t : touches_)
        if (t.phase != TouchPhase::Ended) endTouch(t, PointerEvent::Kind::Cancel, t.position);
    keysReleased_ |= keysHeld_;
    keysHeld_ = 0;
    const std::uint32_t before = padButtonsHeld();
    // The pads stay connected, with sticks and triggers at rest until their next reading.
    for (Pad& p : pads_) {
        p.buttons = 0;
        p.axes.fill(0.0f);
    }
    updatePadEdges(before);
}

void Input::setWindowSize(int width, int height) {
    windowWidth_ = std::max(0, width);
    windowHeight_ = std::max(0, height);
}

glm::ivec2 Input::windowSize() const { return {windowWidth_, windowHeight_}; }

// The 0.95 cap keeps the divisor in leftStick() from reaching zero.
void Input::setStickDeadZone(float radius) { stickDeadZone_ = std::clamp(finiteOr(radius, 0.15f), 0.0f, 0.95f); }
void Input::setTriggerDeadZone(float amount) { triggerDeadZone_ = std::clamp(finiteOr(amount, 0.05f), 0.0f, 0.95f); }

glm::vec2 Input::leftStick() const {
    glm::vec2 best(0.0f);
    float bestLength = 0.0f;
    for (const Pad& p : pads_) {
        const glm::vec2 raw(p.axes[static_cast<std::size_t>(PadAxis::LeftX)],
                            p.axes[static_cast<std::size_t>(PadAxis::LeftY)]);
        const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
        if (length > bestLength) {
            best = raw;
            bestLength = length;
        }
    }
    // Radial, so a diagonal push is not cut into a cross shape near the centre.
    if (bestLength <= stickDeadZone_) return glm::vec2(0.0f);
    // With a dead zone of 0.15, a length of 0.575 gives 0.425 / 0.85 = 0.5. A corner push of (1,
    // 1) is longer than 1 and is capped, giving about (0.71, 0.71).
    const float scaled = std::min(1.0f, (bestLength - stickDeadZone_) / (1.0f - stickDeadZone_));
    return best / bestLength * scaled;
}

float Input::triggerValue(PadAxis axis) const {
    float best = 0.0f;
    for (const Pad& p : pads_) best = std::max(best, p.axes[static_cast<std::size_t>(axis)]);
    if (best <= triggerDeadZone_) return 0.0f;
    // Starts from 0 at the edge of the dead zone instead of jumping: with 0.05, a pull of 0.525
    // gives 0.475 / 0.95 = 0.5.
    return std::min(1.0f, (best - triggerDeadZone_) / (1.0f - triggerDeadZone_));
}

float Input::axis(std::string_view name) const {
    // Opposite keys cancel to 0, and an arrow held together with its letter still counts once.
    auto keyAxis = [this](Key negA, Key negB, Key posA, Key posB) {
        float v = 0.0f;
        if (keyHeld(posA) || keyHeld(posB)) v += 1.0f;
        if (keyHeld(negA) || keyHeld(negB)) v -= 1.0f;
        return v;
    };
    // A tie goes to the first argument, the keys; when these cancel to 0, the stick decides.
    auto stronger = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
    // Not limited to -1..1: 20 pixels to the right read as 2.
    if (name == "Mouse X") return pointerMotion_.x * kPointerAxisScale;
    // Window y grows downwards; a mouse axis reads positive for "up".
    if (name == "Mouse Y") return -pointerMotion_.y * kPointerAxisScale;
    if (name == "Horizontal") return stronger(keyAxis(Key::Left, Key::A, Key::Right, Key::D), leftStick().x);
    if (name == "Vertical") return stronger(keyAxis(Key::Down, Key::S, Key::Up, Key::W), leftStick().y);
    Log::get().setupFault("Input.axis." + std::string(name), "there is no input axis \"" + std::string(name) + "\"");
    return 0.0f;
}

}  // namespace blinker
