// The player's input for one frame: fingers, the mouse (as one more finger),
// the keyboard and gamepads. An engine service: `engine.service<Input>()`.
//
// Whoever owns the window feeds it (the SDL adapter; tests and scenarios do the
// same): `beginFrame()` once at the start of each frame's input phase, then the
// events in the order they happened. Game code only reads.
//
// Pointers:
//   - Positions are window pixels, origin top left, y down.
//   - The mouse with its left button held is the touch `kMouseId`; hovering
//     moves the pointer position but makes no touch.
//   - A touch that ended (or was cancelled) stays in touches() for the rest of
//     its frame with phase Ended, then goes. One that began and ended within a
//     frame shows Ended; pointerEvents() still holds its whole story in order.
//   - The primary pointer is "mouse button 0": held() while any pointer is down,
//     pressedThisFrame() when the first one goes down, releasedThisFrame() when
//     the last one goes up. Its position is the oldest pointer still down.
//   - Moves and ups of an id that is not down are dropped; a second down of a
//     held id cancels the old touch first. Non-finite positions become the last
//     known one.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace blinker {

class Engine;

enum class Key : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Space,
    Escape,
    Enter,
    F11,
    R,
    Tab,
    Shift,
    C,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F3,
    Count
};

enum class PadButton : std::uint8_t { A, B, X, Y, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis : std::uint8_t { LeftX, LeftY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    std::int64_t id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 startPosition{0.0f};
    glm::vec2 delta{0.0f};  ///< moved this frame
    TouchPhase phase = TouchPhase::Began;
    bool cancelled = false;  ///< ended by the system (focus lost), not by a lift
    bool isMouse() const;
};

/// One pointer event of this frame, in the order they came.
struct PointerEvent {
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    std::int64_t id = 0;
    glm::vec2 position{0.0f};
};

class Input {
public:
    /// The touch id of the mouse; finger ids from the adapter are never negative.
    static constexpr std::int64_t kMouseId = -1;
    /// Pointer axes read like a mouse's: pixels moved times this.
    static constexpr float kPointerAxisScale = 0.1f;

    explicit Input(Engine& engine);
    Input();

    // ---- Feeding (the window adapter, tests, scenarios) ----

    /// Starts a frame: ended touches go, edges and deltas clear.
    void beginFrame();
    void touchDown(std::int64_t id, glm::vec2 position);
    void touchMove(std::int64_t id, glm::vec2 position);
    void touchUp(std::int64_t id, glm::vec2 position);
    /// Ends a touch with no lift (the UI releases without a click).
    void touchCancel(std::int64_t id);
    void mouseMove(glm::vec2 position);
    void mouseDown(glm::vec2 position);
    void mouseUp(glm::vec2 position);
    void keyDown(Key key);
    void keyUp(Key key);
    void padConnected(int pad);
    /// Releases whatever the pad held (with release edges).
    void padDisconnected(int pad);
    /// A raw reading in -1..1 (triggers 0..1); stick y is positive up.
    void padAxis(int pad, PadAxis axis, float value);
    void padButton(int pad, PadButton button, bool down);
    /// Focus lost: every touch is cancelled and every key and pad button released.
    void cancelAll();
    /// The window's size in pixels, the space pointer positions are in.
    void setWindowSize(int width, int height);

    // ---- Reading ----

    /// Counts beginFrame() calls, so a consumer can tell it has seen this frame.
    std::uint64_t frameSerial() const { return frameSerial_; }
    glm::ivec2 windowSize() const;

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch with this id this frame (held or ended this frame), else null.
    const Touch* findTouch(std::int64_t id) const;
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }

    bool held() const { return primaryId_.has_value(); }
    bool pressedThisFrame() const { return pressedEdge_; }
    bool releasedThisFrame() const { return releasedEdge_; }
    /// The primary pointer's position, else where a pointer was last seen.
    glm::vec2 pointerPosition() const { return pointerPosition_; }
    /// Where the mouse hovers, once it has been seen; nothing while a finger is
    /// down or after a touch (a touch screen has no hover).
    std::optional<glm::vec2> hoverPosition() const;

    /// "Mouse X" / "Mouse Y": the pointer's movement this frame (mouse hover, or
    /// the primary finger), scaled like a mouse axis; "Horizontal" / "Vertical":
    /// arrows, WASD and the left stick, -1..1. An unknown name reads 0.
    float axis(std::string_view name) const;

    bool keyHeld(Key key) const { return bit(keysHeld_, key); }
    bool keyPressed(Key key) const { return bit(keysPressed_, key); }
    bool keyReleased(Key key) const { return bit(keysReleased_, key); }
    /// Any key or pad button went down this frame.
    bool anyKeyOrButtonPressed() const { return keysPressed_ != 0 || padPressed_ != 0; }

    bool gamepadConnected() const { return !pads_.empty(); }
    int gamepadCount() const { return static_cast<int>(pads_.size()); }
    /// The left stick of the pad pushed furthest, after the dead zone; y up.
    glm::vec2 leftStick() const;
    float leftTrigger() const { return triggerValue(PadAxis::LeftTrigger); }
    float rightTrigger() const { return triggerValue(PadAxis::RightTrigger); }
    bool padHeld(PadButton button) const;
    bool padPressed(PadButton button) const { return bit(padPressed_, button); }
    bool padReleased(PadButton button) const { return bit(padReleased_, button); }

    /// Stick readings inside this radius read 0; the rest is rescaled to 0..1.
    void setStickDeadZone(float radius);
    void setTriggerDeadZone(float amount);
    float stickDeadZone() const { return stickDeadZone_; }

private:
    struct Pad {
        int id = 0;
        std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
        std::uint32_t buttons = 0;
    };

    template <class E>
    static bool bit(std::uint32_t set, E e) {
        return (set >> static_cast<unsigned>(e)) & 1u;
    }
    Touch* liveTouch(std::int64_t id);
    void endTouch(Touch& touch, PointerEvent::Kind kind, glm::vec2 position);
    void choosePrimary();
    glm::vec2 sane(glm::vec2 position) const;
    float triggerValue(PadAxis axis) const;
    std::uint32_t padButtonsHeld() const;
    void updatePadEdges(std::uint32_t before);

    std::uint64_t frameSerial_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    std::vector<Touch> touches_;  // in the order they went down
    std::vector<PointerEvent> events_;
    std::optional<std::int64_t> primaryId_;
    bool pressedEdge_ = false;
    bool releasedEdge_ = false;
    glm::vec2 pointerPosition_{0.0f};
    glm::vec2 mousePosition_{0.0f};
    bool mouseSeen_ = false;
    bool lastPointerWasMouse_ = false;
    glm::vec2 pointerMotion_{0.0f};  // this frame, pixels
    std::uint32_t keysHeld_ = 0;
    std::uint32_t keysPressed_ = 0;
    std::uint32_t keysReleased_ = 0;
    std::vector<Pad> pads_;
    std::uint32_t padPressed_ = 0;
    std::uint32_t padReleased_ = 0;
    float stickDeadZone_ = 0.15f;
    float triggerDeadZone_ = 0.05f;
};

}  // namespace blinker
