// The SDL adapter's translation, fed hand-made SDL events: no SDL_Init, no window.
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace blinker;

namespace {

// SDL_Event is a union whose members all begin with the type, so the type passed in must be one
// that goes with the button fields. `which` is the device: the tests pass 0 for a real mouse and
// SDL_TOUCH_MOUSEID for SDL's copy of a touch.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions run from 0 to 1 across the window, unlike the mouse helpers, which take SDL
// units.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in, which names a key by its place on the keyboard; the layout's own
// key symbol is left alone.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Events go in through `sdl` and every check reads `input`. `input` must be declared first,
// because members are built in order and `sdl` is built from it.
struct InputSdl : ::testing::Test {
    Input input;
    SdlInput sdl{input};
    void SetUp() override {
        // A high-DPI window: 800×450 SDL units on 1600×900 pixels.
        sdl.setWindowSizes(800, 450, 1600, 900);
        input.beginFrame();
    }
};

}  // namespace

TEST_F(InputSdl, TouchMadeMouseEventsAreIgnored) {
    sdl.handleEvent(mouseMotion(0, 100, 100));  // the real mouse was last seen here
    // A new frame, so the checks below see only what the copies do. Were the copied motion let
    // through, the step from 100 to 120 would show on the axis.
    input.beginFrame();
    sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 100, 100));
    sdl.handleEvent(mouseMotion(SDL_TOUCH_MOUSEID, 120, 100));
    sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 120, 100));
    EXPECT_TRUE(input.pointerEvents().empty()) << "SDL's copies of touches must not press twice";
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);

    // And the touches SDL makes from the mouse.
    sdl.handleEvent(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    EXPECT_TRUE(input.pointerEvents().empty());
}

TEST_F(InputSdl, MouseBecomesTheMouseTouchInPixels) {
    sdl.handleEvent(mouseMotion(0, 10, 10));
    sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 50));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].id, Input::kMouseId);
    // The window has 1600 / 800 = 2 pixels to a unit, so (100, 50) becomes (200, 100).
    EXPECT_EQ(input.touches()[0].position, glm::vec2(200, 100)) << "SDL units times the pixel density";
    sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 50, SDL_BUTTON_RIGHT));
    // Still the one event of the left press: the motion before it, with no button down, added none
    // either.
    EXPECT_EQ(input.pointerEvents().size(), 1u) << "only the left button presses";
    sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 110, 50));
    EXPECT_TRUE(input.releasedThisFrame());
}

TEST_F(InputSdl, FingersGetSmallIdsAndPixelPositions) {
    sdl.handleEvent(finger(SDL_FINGERDOWN, 5, 9001, 0.25f, 0.5f));
    sdl.handleEvent(finger(SDL_FINGERDOWN, 5, 77, 0.75f, 0.5f));
    ASSERT_EQ(input.touchCount(), 2);
    // Ids follow the order of pressing, not SDL's numbers: 9001 comes first and gets 0, 77 gets 1.
    EXPECT_EQ(input.touches()[0].id, 0);
    EXPECT_EQ(input.touches()[1].id, 1);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(400, 450)) << "normalised times the window's pixels";
    sdl.handleEvent(finger(SDL_FINGERMOTION, 5, 77, 0.8f, 0.5f));
    EXPECT_EQ(input.findTouch(1)->position, glm::vec2(1280, 450));
    sdl.handleEvent(finger(SDL_FINGERUP, 5, 9001, 0.25f, 0.5f));
    sdl.handleEvent(finger(SDL_FINGERMOTION, 5, 9001, 0.3f, 0.5f));
    // Two presses, one motion and one lift make 4; the late motion would have been a fifth.
    EXPECT_EQ(input.pointerEvents().size(), 4u) << "a lifted finger's late motion is dropped";

    input.beginFrame();
    sdl.handleEvent(finger(SDL_FINGERDOWN, 6, 1, 0.1f, 0.1f));
    EXPECT_NE(input.findTouch(0), nullptr) << "a lifted finger's id is free again";
}

TEST_F(InputSdl, KeysByPositionWithoutRepeats) {
    sdl.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    sdl.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    sdl.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    EXPECT_TRUE(input.keyPressed(Key::W) && input.keyPressed(Key::Enter) && input.keyPressed(Key::F11));
    input.beginFrame();
    sdl.handleEvent(key(SDL_KEYUP, SDL_SCANCODE_W));
    // The repeat comes after the release in the same frame, so taking it for a press would leave W
    // held.
    sdl.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_W, true));
    EXPECT_TRUE(input.keyReleased(Key::W));
    EXPECT_FALSE(input.keyHeld(Key::W)) << "a key-repeat event is not a press";
}

TEST_F(InputSdl, FocusLossLetsGoOfEverything) {
    sdl.handleEvent(finger(SDL_FINGERDOWN, 5, 1, 0.5f, 0.5f));
    sdl.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.handleEvent(focus);
    EXPECT_FALSE(input.held());
    EXPECT_FALSE(input.keyHeld(Key::Space));
    EXPECT_EQ(input.pointerEvents().back().kind, PointerEvent::Kind::Cancel);

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1024;
    resize.window.data2 = 768;
    sdl.handleEvent(resize);
    // The size is expected just as the event gives it, without the pixel density.
    EXPECT_EQ(input.windowSize(), glm::ivec2(1024, 768));
}
