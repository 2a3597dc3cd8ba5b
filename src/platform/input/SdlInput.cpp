/*
 * Turns each SDL event into at most a few calls on Input. Keys and pad buttons pass through
 * lookups that yield nothing for codes the game has no use for, and pointer positions are scaled
 * to drawable pixels on the way. handleEvent does the routing and leans on State, which remembers
 * the window sizes, the fingers now down and the controllers opened here. The sizes must be
 * current before a position is converted, so the constructor reads them and a size change reads
 * them again. Losing focus or going to the background drops the held fingers but keeps the
 * controllers open.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace blinker {

namespace {

// Several scancodes can share one Key: both Enters, both Shifts, and each digit on the top row and
// the keypad. For a scancode without a case the result is empty, and handleEvent then drops the
// press and the release alike.
std::optional<Key> keyOf(SDL_Scancode code) {
    // Scancodes, not key symbols: WASD stay where the fingers are on any layout.
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_R:
            return Key::R;
        case SDL_SCANCODE_C:
            return Key::C;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return Key::Shift;
        case SDL_SCANCODE_0:
        case SDL_SCANCODE_KP_0:
            return Key::Digit0;
        case SDL_SCANCODE_1:
        case SDL_SCANCODE_KP_1:
            return Key::Digit1;
        case SDL_SCANCODE_2:
        case SDL_SCANCODE_KP_2:
            return Key::Digit2;
        case SDL_SCANCODE_3:
        case SDL_SCANCODE_KP_3:
            return Key::Digit3;
        case SDL_SCANCODE_4:
        case SDL_SCANCODE_KP_4:
            return Key::Digit4;
        case SDL_SCANCODE_5:
        case SDL_SCANCODE_KP_5:
            return Key::Digit5;
        case SDL_SCANCODE_6:
        case SDL_SCANCODE_KP_6:
            return Key::Digit6;
        case SDL_SCANCODE_7:
        case SDL_SCANCODE_KP_7:
            return Key::Digit7;
        case SDL_SCANCODE_8:
        case SDL_SCANCODE_KP_8:
            return Key::Digit8;
        case SDL_SCANCODE_9:
        case SDL_SCANCODE_KP_9:
            return Key::Digit9;
        case SDL_SCANCODE_F3:
            return Key::F3;
        default:
            return std::nullopt;
    }
}

// Buttons without a case, such as the shoulders and stick clicks, give an empty result and never
// reach Input.
std::optional<PadButton> padButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// Sint16 runs from -32768 to 32767, so dividing by 32767 makes full positive travel exactly 1. The
// lowest value would come out just under -1 (-32768 / 32767 = -1.00003), and the max pulls it back
// to -1.
float axisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

}  // namespace

// Defined here so that the header needs no SDL or container types. It holds Input by reference, so
// that Input must stay alive for as long as events are handled.
struct SdlInput::State {
    // A finger is known by device and finger together, and lookups compare both. The id is the
    // small number Input sees instead of SDL's own.
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        std::int64_t id;
    };
    // SDL's later events name a pad by its instance id, while closing it and rumbling it need the
    // handle, so both are kept side by side.
    struct Controller {
        SDL_JoystickID instance;
        SDL_GameController* handle;
    };

    Input& input;
    SDL_Window* window;
    // All zero until the first set(). Until then mouse positions pass through unscaled, and finger
    // positions all land on (0, 0).
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    std::vector<Finger> fingers;
    std::vector<Controller> controllers;

    State(Input& in, SDL_Window* w) : input(in), window(w) {}

    // Without a window this changes nothing, so sizes given through setWindowSizes stay in force.
    void readWindowSizes() {
        if (!window) return;
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
#if SDL_VERSION_ATLEAST(2, 26, 0)
        // SDL has this call from 2.26 on; older versions are asked for the size of the GL drawable
        // instead.
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
#else
        SDL_GL_GetDrawableSize(window, &pw, &ph);
#endif
        set(ww, wh, pw, ph);
    }

    // Negative sizes become 0, which mousePixels reads as "no scale known". Only the pixel size
    // goes on to Input, because positions are sent in pixels; the window size is kept just to work
    // out the mouse scale.
    void set(int ww, int wh, int pw, int ph) {
        windowWidth = std::max(0, ww);
        windowHeight = std::max(0, wh);
        pixelWidth = std::max(0, pw);
        pixelHeight = std::max(0, ph);
        input.setWindowSize(pixelWidth, pixelHeight);
    }

    // Each axis has its own scale. In a window 800 units wide with 1600 pixels, sx is 2 and a
    // mouse x of 100 becomes 200. A zero window size gives a scale of 1 rather than a division by
    // zero.
    glm::vec2 mousePixels(int x, int y) const {
        // High-DPI windows: mouse units are points, the UI draws in pixels.
        const float sx = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
        const float sy = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }

    // SDL gives finger positions as fractions of the window, so the pixel size alone is enough: x
    // = 0.5 across 1600 pixels is 800.
    glm::vec2 fingerPixels(float x, float y) const {
        return {x * static_cast<float>(pixelWidth), y * static_cast<float>(pixelHeight)};
    }

    /// Small ids, reused once lifted, never negative (the mouse is -1).
    std::int64_t fingerDown(SDL_TouchID device, SDL_FingerID finger) {
        // A repeated down for a finger that is already held gets its old id back, so the list
        // never has two entries for one finger.
        for (const Finger& f : fingers)
            if (f.device == device && f.finger == finger) return f.id;
        // Takes the lowest id nobody holds. With 0 and 2 in use, 0 is tried and taken, then 1 is
        // free and the new finger gets it.
        std::int64_t id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) ++id;
        fingers.push_back({device, finger, id});
        return id;
    }
    // Empty for a finger that is not held, for instance one forgotten when focus was lost.
    // handleEvent then ignores its moves and its lift.
    std::optional<std::int64_t> fingerId(SDL_TouchID device, SDL_FingerID finger) const {
        for (const Finger& f : fingers)
            if (f.device == device && f.finger == finger) return f.id;
        return std::nullopt;
    }
    void fingerGone(SDL_TouchID device, SDL_FingerID finger) {
        std::erase_if(fingers, [&](const Finger& f) { return f.device == device && f.finger == finger; });
    }

    // The device index is only a place in SDL's current list and shifts as pads come and go, so
    // the lasting instance id is looked up at once and stored. Joysticks that SDL has no
    // controller mapping for are passed over, and so is a pad that fails to open.
    void openController(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
        if (!handle) return;
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
        // Each pad keeps exactly one open, so that the single close in closeController or the
        // destructor really releases it. A second added event for the same pad gives its extra
        // open back and does not report the pad again.
        for (const Controller& c : controllers)
            if (c.instance == instance) {
                SDL_GameControllerClose(handle);  // already open: SDL counts opens
                return;
            }
        controllers.push_back({instance, handle});
        input.padConnected(instance);
    }
    // Takes an instance id, not a device index. Input hears of the disconnection even when the pad
    // was not in the list.
    void closeController(SDL_JoystickID instance) {
        for (auto it = controllers.begin(); it != controllers.end(); ++it)
            if (it->instance == instance) {
                SDL_GameControllerClose(it->handle);
                // The erase invalidates the iterator, so the loop has to end right here.
                controllers.erase(it);
                break;
            }
        input.padDisconnected(instance);
    }
};

// Reading the sizes now gives Input its window size before the first event arrives. Without a
// window, Input hears no size until setWindowSizes or a size event.
SdlInput::SdlInput(Input& input, SDL_Window* window) : state_(std::make_unique<State>(input, window)) {
    state_->readWindowSizes();
}

// Only the handles are released; Input gets no padDisconnected from here. SDL's controller system
// must still be running at this point.
SdlInput::~SdlInput() {
    for (const State::Controller& c : state_->controllers) SDL_GameControllerClose(c.handle);
}

// With a window, these numbers last only until its next size change, which reads the real ones
// again.
void SdlInput::setWindowSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    state_->set(windowWidth, windowHeight, pixelWidth, pixelHeight);
}

void SdlInput::rumble(float seconds) {
    // The clamp comes before the cast because a negative float does not fit an unsigned integer.
    // 0.25 s gives 250 ms, 9 s is cut to 5000 ms, and a negative time becomes 0. A new rumble
    // replaces one still running on the same pad.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    for (const State::Controller& c : state_->controllers) SDL_GameControllerRumble(c.handle, 0xA000, 0xFFFF, ms);
}

bool SdlInput::isWindowEvent(const SDL_Event& event) { return event.type == SDL_WINDOWEVENT; }

void SdlInput::handleEvent(const SDL_Event& event) {
    State& s = *state_;
    Input& in = s.input;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            in.mouseMove(s.mousePixels(event.motion.x, event.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Right, middle and extra mouse buttons stop here, so Input's mouse calls speak of the
            // left button alone.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                in.mouseDown(s.mousePixels(event.button.x, event.button.y));
            else
                in.mouseUp(s.mousePixels(event.button.x, event.button.y));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
            const glm::vec2 at = s.fingerPixels(f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                // The finger is registered first, because the id that Input gets comes from that
                // registration.
                in.touchDown(s.fingerDown(f.touchId, f.fingerId), at);
            } else if (auto id = s.fingerId(f.touchId, f.fingerId)) {
                if (event.type == SDL_FINGERMOTION) {
                    in.touchMove(*id, at);
                } else {
                    // The lift is reported while the finger is still listed; only afterwards does
                    // its id become free for the next finger.
                    in.touchUp(*id, at);
                    s.fingerGone(f.touchId, f.fingerId);
                }
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat arrives as more key-down events and is filtered out, so holding a key
            // gives one keyDown. Releases carry no such filter.
            if (auto key = keyOf(event.key.keysym.scancode)) {
                if (event.type == SDL_KEYUP)
                    in.keyUp(*key);
                else if (!event.key.repeat)
                    in.keyDown(*key);
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in the added event but an instance id in the removed one,
            // so the two calls are not interchangeable.
            s.openController(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            s.closeController(event.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = axisValue(event.caxis.value);
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    in.padAxis(event.caxis.which, PadAxis::LeftX, v);
                    break;
                // SDL's stick y grows downwards; the game's grows up (pushed forward).
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // Stick fully forward is -1 after scaling and goes out as +1.
                    in.padAxis(event.caxis.which, PadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    in.padAxis(event.caxis.which, PadAxis::LeftTrigger, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    in.padAxis(event.caxis.which, PadAxis::RightTrigger, v);
                    break;
                // The right stick's axes end up here and are ignored.
                default:
                    break;
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto button = padButtonOf(event.cbutton.button))
                in.padButton(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Without a window to ask, the event's size serves as both window and pixel
                    // size, which makes the mouse scale 1.
                    if (s.window)
                        s.readWindowSizes();
                    else
                        s.set(event.window.data1, event.window.data2, event.window.data1, event.window.data2);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Lifts that happen while we are away never arrive: nothing may stay held.
                    in.cancelAll();
                    // Frees every id. A finger still on the glass stays unknown until its next
                    // down event, so its later moves cannot revive a cancelled touch.
                    s.fingers.clear();
                    return;
                default:
                    return;
            }
        // Mobile systems send this when the app leaves the screen; held input is dropped as it is
        // for lost focus.
        case SDL_APP_WILLENTERBACKGROUND:
            in.cancelAll();
            s.fingers.clear();
            return;
        default:
            return;
    }
}

}  // namespace blinker
