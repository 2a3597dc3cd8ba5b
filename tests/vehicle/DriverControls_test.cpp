// The driving controls: which set shows for each scheme, what fingers, keys and
// a pad ask of the car, the brake lamps' events, and a car that really moves.
#include "platform/vehicle/controls/DriverControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "VehicleTestSupport.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/controls/SeatedDriver.h"

using namespace blinker;

namespace {

/// Counts the brake lamp calls a level binds to the brake pedal.
class LampProbe : public Behaviour<LampProbe> {
public:
    static constexpr const char* typeName = "LampProbe";
    int on = 0;
    int off = 0;
    void BrakeLightssOn() { ++on; }
    void BrakeLightssOff() { ++off; }
    // onPress.add and onRelease.add below find these methods by the strings given here, so the
    // names must match those in ControlsWorld letter for letter, the double s included.
    static void reflect(Reflect<LampProbe, ClassInfo>& r) {
        r.method("BrakeLightssOn", &LampProbe::BrakeLightssOn).method("BrakeLightssOff", &LampProbe::BrakeLightssOff);
    }
};

/// A flat floor, a real car, its driving controls and a lamp probe; the input
/// phase runs the UI as the game's does.
struct ControlsWorld {
    Engine engine;
    // Bound to the engine's own service, so engine has to stay declared above it: members are
    // initialised in the order they are declared.
    Input& input = engine.service<Input>();
    CarController* car = nullptr;
    GameObject* canvas = nullptr;
    DriverControls* controls = nullptr;
    LampProbe* probe = nullptr;

    // Settings come first, then the scene, then the window size and the UI hook, and the first
    // frames last: at() reads boxes from the last layout, so no position can be asked for before
    // those frames have run.
    explicit ControlsWorld(ControlScheme scheme = ControlScheme::Buttons, int width = 1920, int height = 1080) {
        Log::get().setEcho(false);
        Log::get().take();
        VehicleSettings& settings = engine.service<VehicleSettings>();
        settings.selectPreset(4);
        settings.scheme = scheme;
        const CarSettings carSettings = vehicletest::catalogue().carSettingsFor(0);
        engine.scenes().registerScene(0, [&](Scene& s) {
            vehicletest::addFloor(s);
            GameObject& object = s.create("Car");
            object.setTag("Player");
            object.transform().setPosition({0.0f, 0.02f, 0.0f});
            car = &buildCar(object, carSettings);
            canvas = &buildDriverControls(s, *car);
            controls = canvas->getComponent<DriverControls>();
            probe = &s.create("Lamps").addComponent<LampProbe>();
            controls->brakePedal().onPress.add(s, *probe, "BrakeLightssOn");
            controls->brakePedal().onRelease.add(s, *probe, "BrakeLightssOff");
        });
        engine.scenes().loadNow(0);
        input.setWindowSize(width, height);
        engine.onInput = [this] { runUiInput(engine); };
        frames(50);  // the car settles on its springs
    }
    ~ControlsWorld() { Log::get().setEcho(true); }

    Scene& scene() { return *engine.scene(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }
    /// Any object by name, shown or hidden (Scene::find sees only active ones).
    GameObject& object(const char* name) {
        for (const auto& o : scene().objects())
            if (o->name() == name) return *o;
        // A wrong name fails the test but does not stop it: the sink object is returned so that
        // the caller's chained calls still have something to act on.
        ADD_FAILURE() << "no object " << name;
        return GameObject::sink();
    }
    bool shown(const char* name) { return object(name).activeInHierarchy(); }
    // The request the car was last given, before its own easing; car->steering() is where the
    // wheels have got to. It stays until somebody sends another.
    DriverInput sent() const { return car->driverInput(); }

    void frame(const std::function<void(Input&)>& feed = {}) {
        // beginFrame opens a new input frame, so feed has to put its events in after it and before
        // the engine's frame, which then reads them in the same step.
        input.beginFrame();
        if (feed) feed(input);
        engine.frame(vehicletest::Frame);
    }
    void frames(int n) {
        // No events are fed, so keys and fingers that are down stay down: this is how the tests
        // hold something for a time.
        for (int i = 0; i < n; ++i) frame();
    }
    // down, move and up each run a whole frame of their own, so a press followed by frames(2) has
    // been held for three frames when the check comes.
    void down(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchDown(id, p); });
    }
    void move(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchMove(id, p); });
    }
    void up(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchUp(id, p); });
    }
    /// Where a control is on screen, in window pixels, at the last layout.
    UiBox box(const char* name) {
        // An object that has no box in the last layout fails the test by name, and the empty box
        // lets the remaining lines run.
        auto b = ui().windowBoxOf(object(name));
        EXPECT_TRUE(b.has_value()) << name << " is not laid out";
        return b.value_or(UiBox{});
    }
    glm::vec2 at(const char* name) { return box(name).center(); }
};

}  // namespace

TEST(DriverControlsScheme, ShowsTheSetOfTheSchemeAndFollowsItAtRunTime) {
    struct Case {
        ControlScheme first;
        ControlScheme then;
    };
    for (const Case c :
         {Case{ControlScheme::Buttons, ControlScheme::Wheel}, Case{ControlScheme::Wheel, ControlScheme::Buttons}}) {
        SCOPED_TRACE(std::string(controlSchemeName(c.first)));
        ControlsWorld w(c.first);
        for (const ControlScheme scheme : {c.first, c.then}) {
            // In the first round this writes the scheme the world already has; in the second it is
            // a change at run time, with two frames for the controls to notice and lay out the new
            // set.
            w.engine.service<VehicleSettings>().scheme = scheme;
            w.frames(2);
            const bool buttons = scheme == ControlScheme::Buttons;
            EXPECT_EQ(w.controls->shownScheme(), scheme);
            EXPECT_EQ(w.shown("DrvLeft"), buttons);
            EXPECT_EQ(w.shown("DrvRight"), buttons);
            EXPECT_EQ(w.shown("DrvWheel"), !buttons);
            for (const char* shared : {"DrvThrottle", "DrvBrake", "DrvHandBrake"})
                EXPECT_TRUE(w.shown(shared)) << shared;

            // And the set shown is the one that steers.
            const glm::vec2 steerAt = buttons ? w.at("DrvRight") : w.at("DrvWheel");
            w.down(1, steerAt);
            if (!buttons)
                for (int i = 1; i <= 10; ++i) w.move(1, steerAt + glm::vec2(20.0f * i, 0.0f));
            w.frames(5);
            EXPECT_GT(w.sent().steer, 0.3f);
            w.up(1, steerAt);
            w.frames(60);
            EXPECT_EQ(w.sent().steer, 0.0f);
        }
    }
}

TEST(DriverControlsTouch, ThrottleAndWheelTogetherThenTheWheelSpringsBack) {
    ControlsWorld w(ControlScheme::Wheel);
    const glm::vec2 pedal = w.at("DrvThrottle");
    const glm::vec2 wheel = w.at("DrvWheel");
    w.down(1, pedal);
    w.down(2, wheel);
    // Eight moves of 15 px end 120 px right of the grab, which has to give a part of the lock: the
    // checks below want steering between 0.2 and 1.
    for (int i = 1; i <= 8; ++i) w.move(2, wheel + glm::vec2(15.0f * i, 0.0f));
    w.frames(10);
    EXPECT_EQ(w.sent().throttle, 1.0f);
    EXPECT_GT(w.sent().steer, 0.2f);
    EXPECT_LT(w.sent().steer, 1.0f);
    EXPECT_GT(w.controls->wheelRotation(), 0.0f);

    // Far past full lock: the wheel stops at its lock.
    for (int i = 1; i <= 10; ++i) w.move(2, wheel + glm::vec2(120.0f + 60.0f * i, 0.0f));
    w.frames(10);
    // The drag goes on from 180 to 720 px, so exact 1 and an angle equal to wheelFullLock show a
    // clamp and not a lucky distance.
    EXPECT_EQ(w.sent().steer, 1.0f);
    EXPECT_FLOAT_EQ(w.controls->wheelRotation(), w.controls->wheelFullLock);

    // Let go of the wheel, keep the throttle: steering eases back to the centre.
    w.up(2, wheel + glm::vec2(720.0f, 0.0f));
    std::vector<float> steer;
    for (int i = 0; i < 60; ++i) {
        // The frame that lifts the finger has already run, so steer[0] is the second frame after
        // release. The values may fall or stand still but never rise, and they have to end at
        // exactly zero.
        w.frame();
        steer.push_back(w.sent().steer);
    }
    EXPECT_GT(steer[1], 0.0f) << "it springs back, it does not jump";
    for (std::size_t i = 1; i < steer.size(); ++i) EXPECT_LE(steer[i], steer[i - 1]);
    EXPECT_EQ(steer.back(), 0.0f);
    EXPECT_EQ(w.sent().throttle, 1.0f);

    // Dragging left turns the other way.
    w.down(3, wheel);
    for (int i = 1; i <= 8; ++i) w.move(3, wheel - glm::vec2(15.0f * i, 0.0f));
    w.frames(10);
    EXPECT_LT(w.sent().steer, -0.2f);
}

TEST(DriverControlsTouch, ArrowsSteerAndBothHeldCancel) {
    struct Case {
        bool left, right;
        float steer;
    };
    for (const Case c : {Case{true, false, -1.0f}, Case{false, true, 1.0f}, Case{true, true, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.right));
        ControlsWorld w(ControlScheme::Buttons);
        if (c.left) w.down(1, w.at("DrvLeft"));
        if (c.right) w.down(2, w.at("DrvRight"));
        w.down(3, w.at("DrvThrottle"));
        w.frames(3);
        // Exact values, because an arrow asks for full lock without a ramp; easing is left to the
        // car. Both together give 0 and not the side pressed last.
        EXPECT_EQ(w.sent().steer, c.steer);
        EXPECT_EQ(w.sent().throttle, 1.0f);
        // In the cases with one arrow, one of these two fingers was never down; its release has to
        // pass without effect.
        w.up(1, w.at("DrvLeft"));
        w.up(2, w.at("DrvRight"));
        w.frames(2);
        EXPECT_EQ(w.sent().steer, 0.0f);
    }
}

TEST(DriverControlsEvents, BrakePedalPressAndReleaseCallBoundMethods) {
    ControlsWorld w;
    const glm::vec2 brake = w.at("DrvBrake");
    w.down(1, brake);
    w.frames(2);
    // The pedal has been down for three frames and the count is still 1, so the event marks the
    // change and is not repeated while held.
    EXPECT_EQ(w.probe->on, 1);
    EXPECT_EQ(w.probe->off, 0);
    EXPECT_EQ(w.sent().brake, 1.0f);
    w.up(1, brake);
    w.frames(2);
    EXPECT_EQ(w.probe->on, 1);
    EXPECT_EQ(w.probe->off, 1);
    EXPECT_EQ(w.sent().brake, 0.0f);

    // Held while the level hides the controls: the lamps still hear the release.
    w.down(2, brake);
    // Finger 2 stays down and no up event is fed: hiding the canvas is what must end the press,
    // send the release event and take the brake off the car. Otherwise the lamps would stay lit
    // with no pedal to put them out.
    w.canvas->setActive(false);
    w.frames(2);
    EXPECT_EQ(w.probe->on, 2);
    EXPECT_EQ(w.probe->off, 2);
    EXPECT_EQ(w.sent().brake, 0.0f);
    EXPECT_TRUE(w.scene().buildErrors().empty());
}

TEST(DriverControlsKeys, KeysAndPadFillTheSameInput) {
    struct Case {
        const char* what;
        std::function<void(Input&)> press;
        // Filled in the order steer, throttle, brake, handbrake, so {-1, 0, 0, 0} is full left and
        // {0, 0, 0, 1} the handbrake alone.
        DriverInput expected;
    };
    const std::vector<Case> cases = {
        {"Right", [](Input& in) { in.keyDown(Key::Right); }, {1, 0, 0, 0}},
        {"Left", [](Input& in) { in.keyDown(Key::Left); }, {-1, 0, 0, 0}},
        {"D", [](Input& in) { in.keyDown(Key::D); }, {1, 0, 0, 0}},
        {"A", [](Input& in) { in.keyDown(Key::A); }, {-1, 0, 0, 0}},
        {"Up", [](Input& in) { in.keyDown(Key::Up); }, {0, 1, 0, 0}},
        {"W", [](Input& in) { in.keyDown(Key::W); }, {0, 1, 0, 0}},
        {"Down", [](Input& in) { in.keyDown(Key::Down); }, {0, 0, 1, 0}},
        {"S", [](Input& in) { in.keyDown(Key::S); }, {0, 0, 1, 0}},
        {"Space", [](Input& in) { in.keyDown(Key::Space); }, {0, 0, 0, 1}},
        {"stick",
         [](Input& in) {
             in.padConnected(0);
             in.padAxis(0, PadAxis::LeftX, -1.0f);
         },
         {-1, 0, 0, 0}},
        {"triggers",
         [](Input& in) {
             in.padConnected(0);
             in.padAxis(0, PadAxis::RightTrigger, 1.0f);
             in.padAxis(0, PadAxis::LeftTrigger, 1.0f);
         },
         {0, 1, 1, 0}},
        {"pad A",
         [](Input& in) {
             in.padConnected(0);
             in.padButton(0, PadButton::A, true);
         },
         {0, 0, 0, 1}},
        {"d-pad left",
         [](Input& in) {
             in.padConnected(0);
             in.padButton(0, PadButton::DpadLeft, true);
         },
         {-1, 0, 0, 0}},
        {"d-pad right",
         [](Input& in) {
             in.padConnected(0);
             in.padButton(0, PadButton::DpadRight, true);
         },
         {1, 0, 0, 0}},
    };
    // One world serves the whole table, so a case has to leave nothing held behind; the release at
    // the end of the loop is part of the setup for the next case.
    ControlsWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.frame(c.press);
        w.frames(45);  // a held key ramps to full lock
        const DriverInput got = w.sent();
        EXPECT_NEAR(got.steer, c.expected.steer, 1e-4f);
        EXPECT_EQ(got.throttle, c.expected.throttle);
        EXPECT_EQ(got.brake, c.expected.brake);
        EXPECT_EQ(got.handbrake, c.expected.handbrake);
        w.frame([](Input& in) {
            in.cancelAll();
            in.padDisconnected(0);
        });
        w.frames(25);
        EXPECT_EQ(w.sent().steer, 0.0f) << "steering comes back to the centre";
        EXPECT_EQ(w.sent().throttle, 0.0f);
    }
}

TEST(DriverControlsKeys, AKeyMovesTheCarInTheSameStepAndTheCarEasesTheSteeringOnce) {
    ControlsWorld w;
    ASSERT_EQ(w.car->engineLoad(), 0.0f);
    // The key goes down, the controls read it and the car's step uses it, all within this one
    // frame. Load was zero just before, so a load above zero cannot come from an earlier input.
    w.frame([](Input& in) { in.keyDown(Key::Up); });
    EXPECT_EQ(w.sent().throttle, 1.0f);
    EXPECT_GT(w.car->engineLoad(), 0.0f) << "the key reached the car in the step it was read, not the next";

    // The on-screen arrow is full at once; the preset's own ramp (0.2 s on preset 4) is its only easing.
    w.down(2, w.at("DrvRight"));
    EXPECT_EQ(w.sent().steer, 1.0f);
    // steering[0] is taken after the frame that pressed the arrow, so steering[k] is k + 1 steps
    // old: index 4 is 0.1 s and index 9 is 0.2 s.
    std::vector<float> steering{w.car->steering()};
    for (int i = 0; i < 12; ++i) {
        w.frame();
        steering.push_back(w.car->steering());
    }
    EXPECT_GT(steering[0], 0.0f) << "the wheels start turning in the first step";
    EXPECT_LT(steering[4], 0.75f) << "and ease in";
    EXPECT_GE(steering[9], 0.9f) << "90 % of lock within 0.2 s";
    w.up(2, w.at("DrvRight"));

    // A half-pushed stick the other way loses to a key held to full lock.
    w.frame([](Input& in) { in.keyDown(Key::Right); });
    w.frames(45);
    w.frame([](Input& in) {
        in.padConnected(0);
        // The stick asks for -0.6 against the key's +1. Were the two added, the result would be
        // 0.4; exact 1 shows that one request is chosen.
        in.padAxis(0, PadAxis::LeftX, -0.6f);
    });
    w.frames(2);
    EXPECT_EQ(w.sent().steer, 1.0f);
    w.frame([](Input& in) { in.keyUp(Key::Right); });
    w.frames(15);
    EXPECT_LT(w.sent().steer, -0.3f) << "the stick steers once the key is up";

    // Touch and keys at once: the pedal and the key both ask for throttle.
    w.down(1, w.at("DrvThrottle"));
    // Up has been held since the first frame of this test, so lifting the finger takes away one of
    // two requests and the throttle must not drop.
    w.up(1, w.at("DrvThrottle"));
    w.frames(2);
    EXPECT_EQ(w.sent().throttle, 1.0f) << "the key still holds it";
}

TEST(DriverControlsKeys, HeldKeysAndTheDpadRampTheSteeringInAndLetItGoQuickly) {
    struct Case {
        const char* what;
        std::function<void(Input&)> press;
        std::function<void(Input&)> other;  // the other side, pressed as this one is let go
        // 1 for right and -1 for left. Steering is multiplied by it, so both directions are
        // checked as a rise from 0 to 1.
        float side;
        float kmh;     // the car's speed reading meanwhile
        float fullBy;  // s: full lock no sooner than this...
        float fullIn;  // ...and no later than this
    };
    // Makes the event as a function to be run later inside a frame; k and down are captured by
    // value because the maker has returned by then.
    auto key = [](Key k, bool down) { return [k, down](Input& in) { down ? in.keyDown(k) : in.keyUp(k); }; };
    auto pad = [](PadButton b, bool down) {
        return [b, down](Input& in) {
            // A case presses twice, and padDisconnected runs in between, so the pad has to be
            // connected anew with each press.
            in.padConnected(0);
            in.padButton(0, b, down);
        };
    };
    // what, press, the other side, side, km/h, full lock between fullBy and fullIn seconds
    const std::vector<Case> cases = {
        // Under 20 km/h a held key takes at least 0.8 s to full lock: room to steer a car into a bay.
        {"Right key parking", key(Key::Right, true), key(Key::Left, true), 1, 0, 0.8f, 0.95f},
        {"A key parking", key(Key::A, true), key(Key::D, true), -1, 10, 0.8f, 0.95f},
        {"d-pad left", pad(PadButton::DpadLeft, true), pad(PadButton::DpadRight, true), -1, 0, 0.8f, 0.95f},
        {"D key at 19 km/h", key(Key::D, true), key(Key::A, true), 1, 19, 0.8f, 0.95f},
        {"Right key at 90 km/h", key(Key::Right, true), key(Key::Left, true), 1, 90, 0.8f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsWorld w;
        // Pins the speed that the ramp sees while the car itself stands on the floor, so 90 km/h
        // can be tried without driving up to it.
        w.car->holdSpeedReading(c.kmh);
        w.frame(c.press);
        // -1 means full lock was not reached; if the 60 rounds run out, the check against fullBy
        // fails on it.
        float full = -1.0f;
        // At round i the key has been held for i frames, because the press frame ran before the
        // loop. Standing, 0.85 s of ramp is 42.5 frames, so full lock shows at i = 43 and is noted
        // as 0.86 s.
        for (int i = 1; i <= 60 && full < 0.0f; ++i) {
            const float steer = w.sent().steer * c.side;
            if (i == 5) {
                EXPECT_LT(steer, 0.3f) << "a tap of 0.1 s is a small correction";
            }
            ASSERT_GE(steer, 0.0f);
            if (steer >= 1.0f)
                full = i * vehicletest::Frame;
            else
                w.frame();
        }
        EXPECT_GE(full, c.fullBy);
        EXPECT_LE(full, c.fullIn);

        // Let go: back to the centre faster than it went out.
        w.frame([](Input& in) {
            in.cancelAll();
            in.padDisconnected(0);
        });
        w.frames(13);
        EXPECT_EQ(w.sent().steer, 0.0f) << "centred within 0.28 s";

        // Out again, then straight over to the other side: through the centre at the quick rate.
        w.frame(c.press);
        w.frames(60);
        // One side is let go and the other pressed in the same frame, so there is no frame without
        // a key in which the steering could merely be centring.
        w.frame([&](Input& in) {
            in.cancelAll();
            c.other(in);
        });
        w.frames(13);
        EXPECT_LE(w.sent().steer * c.side, 0.0f) << "past the centre within 0.28 s";
        w.frames(static_cast<int>(c.fullIn / vehicletest::Frame));
        EXPECT_EQ(w.sent().steer, -c.side) << "and on to full lock the other way";
    }
}

TEST(DriverControlsKeys, TheControlsShowWhatKeysAndThePadAsk) {
    struct Case {
        const char* what;
        ControlScheme scheme;
        std::function<void(Input&)> press;
        const char* lit;  // the control that must look pressed, or null
        float wheel;      // least share of the wheel's lock it is drawn at (negative: to the left)
    };
    // what is pressed, scheme shown, the press, the control that lights, how far the drawn wheel turns
    const std::vector<Case> cases = {
        {"Right key, wheel", ControlScheme::Wheel, [](Input& in) { in.keyDown(Key::Right); }, nullptr, 0.9f},
        {"A key, wheel", ControlScheme::Wheel, [](Input& in) { in.keyDown(Key::A); }, nullptr, -0.9f},
        {"stick, wheel", ControlScheme::Wheel,
         [](Input& in) {
             in.padConnected(0);
             in.padAxis(0, PadAxis::LeftX, 1.0f);
         },
         nullptr, 0.9f},
        {"Left key, arrows", ControlScheme::Buttons, [](Input& in) { in.keyDown(Key::Left); }, "DrvLeft", 0.0f},
        {"D key, arrows", ControlScheme::Buttons, [](Input& in) { in.keyDown(Key::D); }, "DrvRight", 0.0f},
        {"Up key", ControlScheme::Buttons, [](Input& in) { in.keyDown(Key::Up); }, "DrvThrottle", 0.0f},
        {"right trigger", ControlScheme::Wheel,
         [](Input& in) {
             in.padConnected(0);
             in.padAxis(0, PadAxis::RightTrigger, 1.0f);
         },
         "DrvThrottle", 0.0f},
        {"S key", ControlScheme::Buttons, [](Input& in) { in.keyDown(Key::S); }, "DrvBrake", 0.0f},
        {"Space", ControlScheme::Wheel, [](Input& in) { in.keyDown(Key::Space); }, "DrvHandBrake", 0.0f},
        {"pad A", ControlScheme::Buttons,
         [](Input& in) {
             in.padConnected(0);
             in.padButton(0, PadButton::A, true);
         },
         "DrvHandBrake", 0.0f},
    };
    const char* controls[] = {"DrvLeft", "DrvRight", "DrvThrottle", "DrvBrake", "DrvHandBrake"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsWorld w(c.scheme);
        std::vector<UiColor> resting;
        // Kept before the press because looking pressed is done by changing normalColor itself;
        // without these copies the test could not tell whether the button got its own colour back.
        for (const char* name : controls) resting.push_back(w.object(name).getComponent<Button>()->normalColor);
        w.frame(c.press);
        w.frames(45);
        for (std::size_t i = 0; i < std::size(controls); ++i) {
            Button& b = *w.object(controls[i]).getComponent<Button>();
            const bool lit = c.lit && std::string(controls[i]) == c.lit;
            EXPECT_EQ(w.controls->looksPressed(&b), lit) << controls[i];
            EXPECT_EQ(b.normalColor == b.pressedColor, lit) << controls[i] << " wears its pressed colour";
        }
        const float lock = w.controls->wheelFullLock;
        // The rotation as drawn, which follows keys and pad. wheelRotation is the finger's own and
        // has to stay 0 here, or a key's steering would come back as if a finger had turned the
        // wheel.
        const float shown = w.controls->shownWheelRotation();
        if (c.wheel > 0.0f)
            EXPECT_GE(shown, c.wheel * lock);
        else if (c.wheel < 0.0f)
            EXPECT_LE(shown, c.wheel * lock);
        else
            EXPECT_NEAR(shown, 0.0f, 1.0f);
        EXPECT_EQ(w.controls->wheelRotation(), 0.0f) << "the finger's wheel is untouched: it never feeds back";

        w.frame([](Input& in) {
            in.cancelAll();
            in.padDisconnected(0);
        });
        w.frames(20);
        EXPECT_NEAR(w.controls->shownWheelRotation(), 0.0f, 1.0f) << "back to the centre";
        for (std::size_t i = 0; i < std::size(controls); ++i) {
            Button& b = *w.object(controls[i]).getComponent<Button>();
            EXPECT_FALSE(w.controls->looksPressed(&b)) << controls[i];
            EXPECT_TRUE(b.normalColor == resting[i]) << controls[i] << " is back in its own colour";
        }
    }
}

TEST(DriverControlsHidden, HiddenControlsLetGoUnlessKeysMayDriveHidden) {
    ControlsWorld w;
    w.down(1, w.at("DrvThrottle"));
    w.frame([](Input& in) { in.keyDown(Key::Left); });
    // Finger 1 on the throttle and the Left key stay down through everything that follows until
    // cancelAll, so the later changes come from hiding, showing and the flag, not from a release.
    w.frames(45);
    EXPECT_EQ(w.sent().throttle, 1.0f);
    EXPECT_EQ(w.sent().steer, -1.0f);

    w.canvas->setActive(false);
    w.frames(3);
    const DriverInput idle = w.sent();
    EXPECT_EQ(idle.throttle, 0.0f);
    EXPECT_EQ(idle.steer, 0.0f);
    EXPECT_FALSE(w.controls->inputSource().driving());
    // Someone else may drive the car now; the hidden controls leave it be.
    w.car->setDriverInput(DriverInput{0.5f, 0.3f, 0.0f, 0.0f});
    // Three frames with the Left key still down: 0.5 survives, so hidden controls do not even send
    // zeros.
    w.frames(3);
    EXPECT_EQ(w.sent().steer, 0.5f);

    w.controls->inputSource().keyboardWhileHidden = true;
    // 45 frames are 0.9 s, enough for the held key to reach full lock from the centre. The
    // controls send a whole input again, which also wipes the throttle of 0.3 set above.
    w.frames(45);
    EXPECT_EQ(w.sent().steer, -1.0f) << "keys drive";
    EXPECT_EQ(w.sent().throttle, 0.0f) << "the hidden pedal does not";

    w.controls->inputSource().keyboardWhileHidden = false;
    w.canvas->setActive(true);
    w.frame([](Input& in) { in.cancelAll(); });
    w.down(2, w.at("DrvThrottle"));
    w.frames(2);
    EXPECT_EQ(w.sent().throttle, 1.0f) << "shown again, the pedal works";
}

TEST(DriverControlsHandBrake, ItsObjectCanBeHiddenEveryFrameAndTheRestWorks) {
    for (const ControlScheme scheme : {ControlScheme::Buttons, ControlScheme::Wheel}) {
        SCOPED_TRACE(std::string(controlSchemeName(scheme)));
        ControlsWorld w(scheme);
        // Read while the button is still visible, because the touch further down has to land where
        // it was.
        const glm::vec2 handbrake = w.at("DrvHandBrake");
        w.down(1, handbrake);
        w.frames(2);
        EXPECT_EQ(w.sent().handbrake, 1.0f);
        w.up(1, handbrake);

        // As the parking scene does: hidden again every frame, scheme switches included.
        auto hide = [&](Input&) { w.object("DrvHandBrake").setActive(false); };
        // hide runs as the frame's feed, before the UI looks at the touches, so the button is
        // already gone when finger 2 lands on its place.
        w.frame(hide);
        w.frame([&](Input& in) {
            hide(in);
            in.touchDown(2, handbrake);
        });
        w.frame([&](Input& in) {
            hide(in);
            in.touchDown(3, w.at("DrvThrottle"));
        });
        for (int i = 0; i < 5; ++i) w.frame(hide);
        EXPECT_FALSE(w.shown("DrvHandBrake"));
        EXPECT_EQ(w.sent().handbrake, 0.0f);
        EXPECT_EQ(w.sent().throttle, 1.0f);
        w.frame([&](Input& in) {
            hide(in);
            in.keyDown(Key::Space);
        });
        w.frame(hide);
        EXPECT_EQ(w.sent().handbrake, 1.0f) << "the key is still a handbrake";
        w.engine.service<VehicleSettings>().scheme =
            scheme == ControlScheme::Buttons ? ControlScheme::Wheel : ControlScheme::Buttons;
        // The object is hidden before the engine's frame and checked after it, so a scheme change
        // that switched the handbrake on again in between would be seen here.
        w.frame(hide);
        w.frame(hide);
        EXPECT_FALSE(w.shown("DrvHandBrake"));
        EXPECT_TRUE(w.shown("DrvThrottle"));
    }
}

TEST(DriverControlsUi, AFingerOnAControlIsNotFreeForTheGame) {
    ControlsWorld w;
    w.down(1, w.at("DrvThrottle"));
    w.down(2, w.at("DrvLeft"));
    w.down(3, {960.0f, 300.0f});  // open road
    EXPECT_TRUE(w.ui().wantsPointer(1));
    EXPECT_TRUE(w.ui().wantsPointer(2));
    EXPECT_FALSE(w.ui().wantsPointer(3));
    const std::vector<Touch> free = w.ui().freeTouches(w.input);
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].id, 3);
}

TEST(DriverControlsUi, BigSeparateControlsOnEveryScreen) {
    struct Size {
        int width, height;
    };
    for (const Size s :
         {Size{960, 540}, Size{1280, 720}, Size{1920, 1080}, Size{2560, 1440}, Size{2400, 1080}, Size{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        for (const ControlScheme scheme : {ControlScheme::Buttons, ControlScheme::Wheel}) {
            // The size is given to the world's constructor, which lays the controls out for it, so
            // each size and scheme gets a world of its own.
            ControlsWorld w(scheme, s.width, s.height);
            std::vector<const char*> names = {"DrvThrottle", "DrvBrake", "DrvHandBrake"};
            if (scheme == ControlScheme::Buttons) {
                names.push_back("DrvLeft");
                names.push_back("DrvRight");
            } else {
                names.push_back("DrvWheel");
            }
            // Sizes are judged by the shorter side: at 960 x 540 the least allowed width or height
            // is 540 * 0.125 = 67.5 px, at 1920 x 1080 it is 135 px.
            const float shortSide = static_cast<float>(std::min(s.width, s.height));
            std::vector<UiBox> boxes;
            for (const char* name : names) {
                const UiBox b = w.box(name);
                EXPECT_GE(b.min.x, 0.0f) << name;
                EXPECT_GE(b.min.y, 0.0f) << name;
                EXPECT_LE(b.max.x, static_cast<float>(s.width)) << name;
                EXPECT_LE(b.max.y, static_cast<float>(s.height)) << name;
                // A thumb's worth at any size: the smallest is still over an eighth of the screen.
                EXPECT_GE(std::min(b.width(), b.height()), shortSide * 0.125f) << name;
                boxes.push_back(b);
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    // Two boxes are apart if they are separated along one axis at least. Shared
                    // edges count as apart: 0..100 and 100..200 do not overlap.
                    const bool apart = boxes[i].max.x <= boxes[j].min.x || boxes[j].max.x <= boxes[i].min.x ||
                                       boxes[i].max.y <= boxes[j].min.y || boxes[j].max.y <= boxes[i].min.y;
                    EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
                }
            // Each control takes the finger that lands on its middle.
            for (const char* name : names) {
                // The object hit may be a part inside the control, so the search climbs through
                // the parents; it ends at null when something else lies on top.
                GameObject* hit = w.ui().hitObject(w.at(name));
                while (hit && hit != &w.object(name)) hit = hit->parent();
                EXPECT_TRUE(hit) << name << " is covered";
            }
        }
    }
}

TEST(DriverControlsDriving, ThePedalsDriveARealCar) {
    ControlsWorld w;
    const glm::vec3 start = w.car->transform().position();
    const glm::vec2 throttle = w.at("DrvThrottle");
    w.down(1, throttle);
    w.frames(150);
    EXPECT_GT(w.car->forwardSpeed(), 15.0f);
    EXPECT_GT(glm::length(w.car->transform().position() - start), 5.0f);
    w.up(1, throttle);

    const float fast = w.car->forwardSpeed();
    const glm::vec2 brake = w.at("DrvBrake");
    w.down(2, brake);
    w.frames(25);
    EXPECT_LT(w.car->forwardSpeed(), fast * 0.8f) << "the brake pedal slows it";
    w.up(2, brake);
}

TEST(DriverControlsRobustness, AnyMixOfFingersKeysAndSwitchesKeepsTheInputInRange) {
    ControlsWorld w(ControlScheme::Wheel, 960, 540);
    // A fixed seed gives the same run of events every time, so the frame number printed by a
    // failure can be reached again.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        // A linear congruential generator; the unsigned multiplication wraps modulo 2^32, which is
        // well defined. Its low bits repeat after short cycles, so the result drops the lowest
        // eight before callers take remainders.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Four places on controls, then broken or outside positions, then the middle of the 960 x 540
    // window. They are measured once in the wheel scheme and kept, so after a switch the same
    // points may hit something else or nothing.
    const glm::vec2 spots[] = {w.at("DrvThrottle"), w.at("DrvBrake"), w.at("DrvHandBrake"), w.at("DrvWheel"),
                               {nan, 10.0f},        {inf, -inf},      {-50.0f, 2000.0f},    {480.0f, 270.0f}};
    const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::A, Key::D};
    for (int i = 0; i < 600; ++i) {
        w.frame([&](Input& in) {
            for (int e = 0; e < 3; ++e) {
                // With four ids and random events, a finger can move or lift without having come
                // down, or come down twice; the controls have to bear that too.
                const std::int64_t id = next() % 4;
                // Shifts the point by -200 to 199 px sideways, enough to drag the wheel; NaN and
                // infinite coordinates stay as they are.
                const glm::vec2 p = spots[next() % 8] + glm::vec2(static_cast<float>(next() % 400) - 200.0f, 0.0f);
                switch (next() % 9) {
                    case 0:
                        in.touchDown(id, p);
                        break;
                    case 1:
                    case 2:
                        in.touchMove(id, p);
                        break;
                    case 3:
                        in.touchUp(id, p);
                        break;
                    case 4:
                        in.keyDown(keys[next() % 7]);
                        break;
                    case 5:
                        in.keyUp(keys[next() % 7]);
                        break;
                    case 6:
                        in.padConnected(0);
                        // Both values are outside what a stick can give: NaN, or three times the
                        // full deflection, which must still come out within 1.
                        in.padAxis(0, PadAxis::LeftX, next() % 2 ? nan : 3.0f);
                        break;
                    case 7:
                        w.engine.service<VehicleSettings>().scheme =
                            next() % 2 ? ControlScheme::Wheel : ControlScheme::Buttons;
                        break;
                    default:
                        w.canvas->setActive(next() % 4 != 0);
                        break;
                }
            }
        });
        const DriverInput got = w.sent();
        for (const float v : {got.steer, got.throttle, got.brake, got.handbrake}) ASSERT_TRUE(std::isfinite(v)) << i;
        ASSERT_LE(std::fabs(got.steer), 1.0f);
        ASSERT_TRUE(got.throttle >= 0.0f && got.throttle <= 1.0f);
        ASSERT_TRUE(std::isfinite(w.controls->wheelRotation()));
        ASSERT_LE(std::fabs(w.controls->wheelRotation()), w.controls->wheelFullLock);
    }
    // Everything let go, shown again: the car is left with nothing asked.
    w.canvas->setActive(true);
    w.frame([](Input& in) {
        in.cancelAll();
        in.padDisconnected(0);
    });
    w.frames(60);
    const DriverInput rest = w.sent();
    EXPECT_EQ(rest.steer, 0.0f);
    EXPECT_EQ(rest.throttle, 0.0f);
    EXPECT_EQ(rest.brake, 0.0f);
    EXPECT_EQ(rest.handbrake, 0.0f);
}

TEST(DriverControlsCars, AnotherCarTakesOverAndTheOldOneIsLetGo) {
    ControlsWorld w;
    GameObject& second = w.scene().create("Car2");
    second.transform().setPosition({10.0f, 0.02f, 0.0f});
    CarController& other = buildCar(second, vehicletest::catalogue().carSettingsFor(0));
    w.down(1, w.at("DrvThrottle"));
    w.frames(3);
    EXPECT_EQ(w.car->driverInput().throttle, 1.0f);

    // Finger 1 stays on the pedal through the change. A car keeps the last input it was sent, so
    // the old one has to be sent zeros once or it would drive away with full throttle.
    w.controls->inputSource().setCar(other);
    w.frames(3);
    EXPECT_EQ(w.car->driverInput().throttle, 0.0f) << "the old car is let go";
    EXPECT_EQ(other.driverInput().throttle, 1.0f) << "the new one drives";
}

TEST(DriverControlsKeys, TheSteeringRampBySpeedAndHoldTime) {
    struct Row {
        float kmh;
        float held;   // s the key is held
        float steer;  // what the keys send then
    };
    // km/h, seconds held, steering sent: at least 0.8 s to full lock under 20 km/h, a little longer at speed.
    const std::vector<Row> table = {
        {0, 0.20f, 0.235f},  {0, 0.50f, 0.588f},  {0, 0.78f, 0.918f},   {0, 0.90f, 1.0f},
        {12, 0.50f, 0.588f}, {19, 0.78f, 0.918f}, {55, 0.50f, 0.556f},  {55, 0.90f, 1.0f},
        {90, 0.50f, 0.526f}, {90, 0.90f, 0.947f}, {150, 0.90f, 0.947f}, {150, 0.96f, 1.0f},
    };
    // The values are time held over time to full lock: 0.85 s at 0, 12 and 19 km/h, 0.9 s at 55,
    // 0.95 s at 90 and 150. So 0.50 / 0.85 = 0.588 and 0.50 / 0.95 = 0.526, and the result stops
    // at 1.
    for (const Row& r : table) {
        SCOPED_TRACE(std::to_string(r.kmh) + " km/h, " + std::to_string(r.held) + " s");
        ControlsWorld w;
        w.car->holdSpeedReading(r.kmh);
        w.frame([](Input& in) { in.keyDown(Key::Right); });
        // One less, because the frame that pressed the key counts: 0.50 s is 25 frames, one above
        // and 24 here.
        w.frames(static_cast<int>(std::lround(r.held / vehicletest::Frame)) - 1);
        // The tolerance is just over one frame of the fastest ramp, 0.02 / 0.85 = 0.0235, so being
        // a frame early or late passes.
        EXPECT_NEAR(w.sent().steer, r.steer, 0.025f);
        EXPECT_NEAR(w.controls->inputSource().keySteering(), r.steer, 0.025f);
    }
    // From full lock the wheel comes back four times as fast as it went out: 0.2 s at any speed.
    for (const float kmh : {0.0f, 90.0f}) {
        ControlsWorld w;
        w.car->holdSpeedReading(kmh);
        w.frame([](Input& in) { in.keyDown(Key::Left); });
        w.frames(60);
        ASSERT_EQ(w.sent().steer, -1.0f);
        w.frame([](Input& in) { in.keyUp(Key::Left); });
        // Five frames with the release frame, 0.1 s; five more make the 0.2 s after which zero is
        // exact.
        w.frames(4);
        EXPECT_NEAR(w.sent().steer, -0.5f, 0.025f) << kmh << " km/h: half way back in 0.1 s";
        w.frames(5);
        EXPECT_EQ(w.sent().steer, 0.0f) << kmh << " km/h: centred in 0.2 s";
    }
}

namespace {

struct Coast {
    float decel;          // m/s² over the first 2 s off the throttle, from 40 km/h
    float distance;       // m rolled until the car stands
    bool lamps;           // the brake lamps lit at any time while it rolled
    DriverInput rolling;  // what was sent while it rolled
    Gear gearAtRest;
};

/// Up to 40 km/h on the throttle by keys or by the pedal, then off every control until the car stands.
Coast coastFrom40(bool keys) {
    ControlsWorld w;
    if (keys)
        w.frame([](Input& in) { in.keyDown(Key::W); });
    else
        w.down(1, w.at("DrvThrottle"));
    for (int i = 0; i < 400 && w.car->forwardSpeed() < 40.0f; ++i) w.frame();
    if (keys)
        w.frame([](Input& in) { in.keyUp(Key::W); });
    else
        w.up(1, w.at("DrvThrottle"));
    Coast c{};
    const float from = w.car->forwardSpeed();
    const glm::vec3 start = w.car->transform().position();
    for (int i = 0; i < 100; ++i) {
        w.frame();
        c.lamps = c.lamps || w.car->brakeLampsOn();
    }
    c.rolling = w.sent();
    // km/h to m/s by 3.6, then over the 2 s that 100 frames last: from 40 to 31 km/h is 9 / 3.6 /
    // 2 = 1.25 m/s².
    c.decel = (from - w.car->forwardSpeed()) / 3.6f / 2.0f;
    for (int i = 0; i < 5000 && w.car->speed() > 0.5f; ++i) {
        w.frame();
        c.lamps = c.lamps || w.car->brakeLampsOn();
    }
    w.frames(150);  // standing a while: still in drive, not backing away
    c.distance = glm::length(w.car->transform().position() - start);
    c.gearAtRest = w.car->gear();
    return c;
}

}  // namespace

TEST(DriverControlsKeys, OffThePedalsAKeyDriversCarSlowsAndAFingerDriversRollsOn) {
    const Coast keys = coastFrom40(true);
    const Coast touch = coastFrom40(false);
    EXPECT_GT(keys.decel, 1.2f) << "letting go of the key slows the car noticeably";
    // Compared as a ratio with the touch run, so a change to the car's own rolling resistance
    // shifts both and the difference between the two ways of driving stays what is tested.
    EXPECT_GT(keys.decel, 3.0f * touch.decel);
    EXPECT_LT(keys.distance, 50.0f) << "from 40 km/h it stands within a few car lengths";
    EXPECT_GT(touch.distance, 2.0f * keys.distance) << "the touch pedal's roll is as it was";
    // The drag is sent as a small brake value, which is why the lamps and the gear are checked
    // below: a pedal pressed in earnest would light the lamps and, at a stand, could put the car
    // in reverse.
    EXPECT_GT(keys.rolling.brake, 0.0f);
    EXPECT_LT(keys.rolling.brake, 0.1f) << "a drag, not the brake pedal";
    EXPECT_EQ(touch.rolling.brake, 0.0f) << "fingers get no drag: the touch scheme is untouched";
    EXPECT_FALSE(keys.lamps) << "rolling drag lights no brake lamps";
    EXPECT_EQ(keys.gearAtRest, Gear::Drive) << "nor backs the car up once it stands";
}

TEST(DriverControlsKeys, ATouchHandsTheFeelBackAndTheDragEndsAtOnce) {
    ControlsWorld w;
    w.frame([](Input& in) { in.keyDown(Key::Up); });
    w.frames(100);
    w.frame([](Input& in) { in.keyUp(Key::Up); });
    w.frames(2);
    EXPECT_TRUE(w.controls->inputSource().keysDriving());
    EXPECT_GT(w.sent().brake, 0.0f);
    // A tap on the open road: the player reaches for the screen.
    w.down(1, {960.0f, 300.0f});
    // Finger 1 touches no control, so the touch itself hands the driving over and takes the drag
    // off, not any pedal.
    w.up(1, {960.0f, 300.0f});
    EXPECT_FALSE(w.controls->inputSource().keysDriving());
    EXPECT_EQ(w.sent().brake, 0.0f);
    // The keys take over again at their next press; a finger on a pedal hands it back.
    w.frame([](Input& in) { in.keyDown(Key::Left); });
    EXPECT_TRUE(w.controls->inputSource().keysDriving());
    w.frame([](Input& in) { in.keyUp(Key::Left); });
    w.down(2, w.at("DrvBrake"));
    EXPECT_FALSE(w.controls->inputSource().keysDriving());
    w.up(2, w.at("DrvBrake"));
}

TEST(DriverControlsFade, KeyDrivingFadesTheWheelAndPedalsAndTheFirstTouchBringsThemBack) {
    for (const ControlScheme scheme : {ControlScheme::Buttons, ControlScheme::Wheel}) {
        SCOPED_TRACE(std::string(controlSchemeName(scheme)));
        ControlsWorld w(scheme);
        auto alphas = [&] {
            std::vector<float> out;
            // A fade whose object is gone is entered as -1, which equals neither 1 nor 0, so it
            // fails both comparisons instead of passing as faded.
            for (const Ref<UiGroupFade>& f : w.controls->fades) out.push_back(f ? f->alpha : -1.0f);
            return out;
        };
        const std::vector<float> shown(5, 1.0f), gone(5, 0.0f);
        EXPECT_EQ(alphas(), shown);

        // Touch driving never fades them, however long.
        w.down(1, w.at("DrvThrottle"));
        w.frames(250);
        w.up(1, w.at("DrvThrottle"));
        // 5 s with the finger down and 4 s with it up, both longer than the 3.6 s after which key
        // driving would have hidden them.
        w.frames(200);
        EXPECT_EQ(alphas(), shown);

        // Keys: still there after 2.5 s, gone once 3 s and the 0.6 s fade have passed.
        w.frame([](Input& in) { in.keyDown(Key::Down); });
        w.frames(125);
        EXPECT_EQ(w.controls->shownAlpha(), 1.0f);
        w.frame([](Input& in) { in.keyUp(Key::Down); });
        // The count goes on after the key is released: 157 frames since the press are 3.14 s, 0.14
        // s into the fade of 0.6 s; the next 30 bring it to 3.74 s, past the end at 3.6 s.
        w.frames(30);
        EXPECT_GT(w.controls->shownAlpha(), 0.0f);
        EXPECT_LT(w.controls->shownAlpha(), 1.0f) << "fading";
        w.frames(30);
        EXPECT_EQ(alphas(), gone);
        // Faded, they still drive: the first touch on a pedal brings all back at once and works.
        w.down(2, w.at("DrvThrottle"));
        EXPECT_EQ(alphas(), shown);
        w.frames(2);
        EXPECT_EQ(w.sent().throttle, 1.0f);
        w.up(2, w.at("DrvThrottle"));

        // A click anywhere does the same.
        w.frame([](Input& in) { in.keyDown(Key::D); });
        w.frames(200);
        EXPECT_EQ(alphas(), gone);
        w.frame([&](Input& in) { in.mouseDown({960.0f, 200.0f}); });
        EXPECT_EQ(alphas(), shown);
        w.frame([&](Input& in) {
            in.mouseUp({960.0f, 200.0f});
            in.keyUp(Key::D);
        });
    }
}

TEST(DriverControlsFade, ASeatedDriverKeepsTheControlsInView) {
    ControlsWorld w;
    w.engine.service<SeatedDriver>().fill = [](CarController&) { return DriverInput{0.0f, 1.0f, 0.0f, 0.0f}; };
    w.frame([](Input& in) { in.keyDown(Key::Up); });
    // 6 s with a key held, well past the 3.6 s after which the controls would otherwise be gone.
    w.frames(300);
    EXPECT_EQ(w.controls->shownAlpha(), 1.0f) << "the autopilot or a replay is shown on them";
    EXPECT_EQ(w.sent().brake, 0.0f) << "and gets no drag: it drives as it always did";
    w.engine.service<SeatedDriver>().fill = nullptr;
}
