// Touches through the UI: which widget gets each finger, what it fires, and
// which fingers the car may still have.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"

using namespace blinker;

namespace {

using Calls = std::vector<std::string>;

/// Writes down every handler call, by name.
class Handler : public Behaviour<Handler> {
public:
    // This name is the first half of what a build error prints for a bad binding, as in
    // "Handler.Clik".
    static constexpr const char* typeName = "Handler";
    // Kept in the order of firing, across frames, until take() empties it.
    Calls calls;
    // Numbers carried by events. take() leaves them alone, so a test that wants a fresh list has
    // to clear it itself.
    std::vector<double> values;

    void Click() { calls.push_back("click"); }
    void Press() { calls.push_back("press"); }
    void Release() { calls.push_back("release"); }
    // The number comes from the binding and not from the event, which lets one method tell many
    // buttons apart.
    void Hit(int n) { calls.push_back("hit " + std::to_string(n)); }
    void Value(float v) {
        calls.push_back("value");
        // The float is widened to double exactly, so expected lists must be written from floats
        // too: 0.4f matches, 0.4 would not.
        values.push_back(v);
    }
    void Begin() { calls.push_back("begin"); }
    void Drag(float dx) {
        calls.push_back("drag");
        values.push_back(dx);
    }
    // The total goes into the text, rounded to a whole number, and not into values: a drag of 40
    // is recorded as "end 40".
    void End(float total) { calls.push_back("end " + std::to_string(static_cast<int>(std::lround(total)))); }

    // Bindings find methods by these names while the scene is built; a name missing here ends up
    // in the scene's build errors.
    static void reflect(Reflect<Handler, ClassInfo>& r) {
        r.method("Click", &Handler::Click).method("Press", &Handler::Press).method("Release", &Handler::Release);
        r.method("Hit", &Handler::Hit).method("Value", &Handler::Value).method("Begin", &Handler::Begin);
        r.method("Drag", &Handler::Drag).method("End", &Handler::End);
    }
};

/// An engine whose input phase runs the UI, one scene built by the test, and a
/// Handler in it. The window is `width` × `height` pixels.
struct UiWorld {
    // Must stay declared ahead of input, which is initialised from it.
    Engine engine;
    Input& input = engine.service<Input>();
    Handler* handler = nullptr;

    // Loads the scene, sets the window, hooks up the UI and runs one frame, in that order, so that
    // a test starts with everything laid out. The stored lambdas hold this, so the object has to
    // stay where it was constructed.
    UiWorld(std::function<void(Scene&, Handler&)> build, int width = 1920, int height = 1080) {
        Log::get().setEcho(false);
        Log::get().take();
        engine.scenes().registerScene(0, [this, build](Scene& s) {
            // The handler is created before the test's build function runs, because the bindings
            // made there need an object to point to.
            handler = &s.create("Handler").addComponent<Handler>();
            build(s, *handler);
        });
        engine.scenes().loadNow(0);
        input.setWindowSize(width, height);
        engine.onInput = [this] { runUiInput(engine); };
        // Without this first frame there would be no layout yet, and at() would have no box to
        // answer with.
        frame();
    }
    Scene& scene() { return *engine.scene(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }
    template <class T>
    T& get(const char* name) {
        // Neither the lookup nor the component is checked, so the name must belong to a live
        // object that has a T.
        return *scene().find(name)->getComponent<T>();
    }

    /// One frame, the given events fed at its start.
    void frame(const std::function<void(Input&)>& feed = {}) {
        // The events go between beginFrame() and engine.frame() so that they belong to the frame
        // whose input phase is about to run.
        input.beginFrame();
        // An empty function stands for a frame in which no finger does anything.
        if (feed) feed(input);
        engine.frame(0.02f);
    }
    // Runs a whole frame for its one event, as move() and up() do. Events that must share a frame
    // are fed through frame() instead.
    void down(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchDown(id, p); });
    }
    void move(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchMove(id, p); });
    }
    void up(std::int64_t id, glm::vec2 p) {
        frame([&](Input& in) { in.touchUp(id, p); });
    }
    void tap(glm::vec2 p, std::int64_t id = 1) {
        // The tap takes two frames, with the press handled in the first and the lift in the
        // second.
        down(id, p);
        up(id, p);
    }
    /// The centre of a named object, in window pixels, at the last layout.
    glm::vec2 at(const char* name) {
        GameObject* object = scene().find(name);
        // An unknown name and an object without a box both come out as no value, so the single
        // check below covers the two.
        auto box = object ? ui().windowBoxOf(*object) : std::nullopt;
        EXPECT_TRUE(box.has_value()) << name << " is not laid out";
        // The failure is already recorded, so a point outside the window is returned and the test
        // runs on without touching an empty optional.
        return box ? box->center() : glm::vec2(-1.0f);
    }
    Calls take() {
        Calls out;
        // The swap leaves the handler's list empty, so each take() shows just what fired since the
        // one before.
        out.swap(handler->calls);
        return out;
    }
};

// Binds all three events to differently named methods, so the recorded calls show the order in
// which they fire. The object's name is also its label.
Button& boundButton(Scene& s, Handler& h, GameObject& parent, const char* name, const UiLayout& layout) {
    Button& b = makeButton(parent, name, layout, name);
    b.onPress.add(s, h, "Press");
    b.onRelease.add(s, h, "Release");
    b.onClick.add(s, h, "Click");
    return b;
}

/// A button whose press, release and click say "hit base+1", "+2", "+3".
Button& numberedButton(Scene& s, Handler& h, GameObject& parent, const char* name, const UiLayout& layout, int base) {
    Button& b = makeButton(parent, name, layout, name);
    // A constant is stored as a 64-bit integer and reaches Hit as an int. With base 10 a press
    // reads "hit 11", a release "hit 12" and a click "hit 13".
    b.onPress.add(s, h, "Hit", std::int64_t{base + 1});
    b.onRelease.add(s, h, "Hit", std::int64_t{base + 2});
    b.onClick.add(s, h, "Hit", std::int64_t{base + 3});
    return b;
}

const glm::vec2 kEmpty{1800, 100};  // nothing is laid out there in these scenes

}  // namespace

// ---- Buttons ----

TEST(UiButton, ClickReachesTheHandlerByNameAfterPressAndRelease) {
    UiWorld w([](Scene& s, Handler& h) {
        Button& play =
            boundButton(s, h, makeCanvas(s, "Canvas"), "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
        play.onClick.add(s, h, "Clik");  // a misspelt handler is the scene's build error, not a silent no-op
    });
    // An ASSERT, because the next line reads the first element. One error also means that the
    // three correct bindings were accepted.
    ASSERT_EQ(w.scene().buildErrors().size(), 1u);
    EXPECT_NE(w.scene().buildErrors()[0].find("Handler.Clik"), std::string::npos);
    const glm::vec2 p = w.at("Play");

    w.down(1, p);
    EXPECT_EQ(w.take(), (Calls{"press"}));
    EXPECT_TRUE(w.get<Button>("Play").pressed());
    // The button reaches 150 pixels sideways and 60 up and down from its centre, so this offset is
    // still on it.
    w.move(1, p + glm::vec2(40, 10));
    EXPECT_EQ(w.take(), Calls{}) << "moving about on the button fires nothing";
    w.up(1, p + glm::vec2(40, 10));
    EXPECT_EQ(w.take(), (Calls{"release", "click"}));
    EXPECT_FALSE(w.get<Button>("Play").pressed());

    // A tap quicker than a frame still presses, releases and clicks, in order.
    w.frame([&](Input& in) {
        in.touchDown(2, p);
        in.touchUp(2, p);
    });
    EXPECT_EQ(w.take(), (Calls{"press", "release", "click"}));

    // The mouse is one more finger.
    w.frame([&](Input& in) { in.mouseDown(p); });
    w.frame([&](Input& in) { in.mouseUp(p); });
    EXPECT_EQ(w.take(), (Calls{"press", "release", "click"}));
}

TEST(UiButton, NothingFiresForAButtonThatCannotTakeTheTouch) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&)> spoil;
        Calls tap;  // what a tap on the button's place calls
    };
    // Behind the button lies a full-screen "Backstop" button: a touch the button
    // does not take falls through to it ("hit 9") unless the button swallows it.
    const Case cases[] = {
        // Not interactable: there, but it takes nothing, and nothing behind it does either.
        {"not interactable", [](UiWorld& w) { w.get<Button>("Play").interactable = false; }, {}},
        // Its Button component disabled: the raised panel still stops the touch.
        {"button component disabled", [](UiWorld& w) { w.get<Button>("Play").setEnabled(false); }, {}},
        // An inactive object is not there at all.
        {"object inactive", [](UiWorld& w) { w.scene().find("Play")->setActive(false); }, {"hit 9"}},
        {"a parent inactive", [](UiWorld& w) { w.scene().find("Group")->setActive(false); }, {"hit 9"}},
        {"destroyed",
         [](UiWorld& w) {
             w.scene().destroy(*w.scene().find("Play"));
             // Destruction is completed at the end of a frame, so one has to pass before the tap.
             w.frame();
         },
         {"hit 9"}},
    };
    for (const Case& c : cases) {
        UiWorld w([](Scene& s, Handler& h) {
            GameObject& canvas = makeCanvas(s, "Canvas");
            // Created before the group, so it lies beneath it. Filling the canvas, it catches
            // whatever the button lets through.
            makeButton(canvas, "Backstop", UiLayout::fill(), "").onClick.add(s, h, "Hit", std::int64_t{9});
            // A bare object that takes no touches itself: when only Play is inactive, a tap passes
            // through the group to the backstop.
            GameObject& group = makeUiObject(canvas, "Group", UiLayout::fill());
            boundButton(s, h, group, "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
        });
        // Looked up before the button is spoilt, since an inactive or destroyed one may have no
        // box left to ask for.
        const glm::vec2 p = w.at("Play");
        c.spoil(w);
        w.down(1, p);
        // True in each case for one of two reasons: the button stops the touch, or the backstop
        // behind it takes it.
        EXPECT_TRUE(w.ui().wantsPointer(1)) << c.what << ": the UI keeps the touch either way";
        w.up(1, p);
        EXPECT_EQ(w.take(), c.tap) << c.what;
    }
}

TEST(UiButton, SlidingOffReleasesAtOnceAndNeverClicks) {
    UiWorld w([](Scene& s, Handler& h) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        numberedButton(s, h, canvas, "Gas", UiLayout::at(anchors::center, {-300, 0}, {200, 200}), 0);
        numberedButton(s, h, canvas, "Brake", UiLayout::at(anchors::center, {300, 0}, {200, 200}), 10);
    });
    const glm::vec2 gas = w.at("Gas"), brake = w.at("Brake");
    w.down(1, gas);
    EXPECT_EQ(w.take(), (Calls{"hit 1"}));
    // The button ends 100 pixels from its centre, so 300 down is clearly off it.
    w.move(1, gas + glm::vec2(0, 300));
    EXPECT_EQ(w.take(), (Calls{"hit 2"})) << "released the moment the finger left";
    EXPECT_FALSE(w.get<Button>("Gas").pressed());
    // Back on Gas and then over to Brake in two frames; either place would press a button if a
    // press could start without a new touch.
    w.move(1, gas);
    w.move(1, brake);
    EXPECT_EQ(w.take(), Calls{}) << "coming back, or onto another button, presses nothing";
    w.up(1, brake);
    EXPECT_EQ(w.take(), Calls{}) << "no click anywhere";
    EXPECT_TRUE(w.ui().wantsPointer(1)) << "the finger stayed the UI's until it lifted";
    // The claim on a finger lasts through the frame of its lift and is dropped in the following
    // one.
    w.frame();
    EXPECT_FALSE(w.ui().wantsPointer(1));

    // A lift away from the button with no move reported before it: released, no click.
    w.down(2, gas);
    // The lift's own position decides about the click; the last reported position was still on the
    // button.
    w.up(2, gas + glm::vec2(0, 300));
    EXPECT_EQ(w.take(), (Calls{"hit 1", "hit 2"}));
}

TEST(UiButton, TwoFingersDriveTwoButtonsAtOnce) {
    UiWorld w([](Scene& s, Handler& h) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        numberedButton(s, h, canvas, "Gas", UiLayout::at(anchors::bottomRight, {-60, -60}, {180, 280}), 0);
        numberedButton(s, h, canvas, "Brake", UiLayout::at(anchors::bottomRight, {-300, -60}, {180, 240}), 10);
    });
    const glm::vec2 gas = w.at("Gas"), brake = w.at("Brake");
    // Both fingers land in one frame, and the presses are expected in the order in which the
    // touches were fed.
    w.frame([&](Input& in) {
        in.touchDown(1, gas);
        in.touchDown(2, brake);
    });
    EXPECT_EQ(w.take(), (Calls{"hit 1", "hit 11"}));
    EXPECT_TRUE(w.get<Button>("Gas").pressed() && w.get<Button>("Brake").pressed());

    // Small moves that stay on both buttons. The calls are not taken until after the lift below,
    // so anything fired here would show up in that check.
    w.frame([&](Input& in) {
        in.touchMove(1, gas + glm::vec2(5, 5));
        in.touchMove(2, brake - glm::vec2(5, 5));
    });
    w.up(1, gas);
    EXPECT_EQ(w.take(), (Calls{"hit 2", "hit 3"})) << "only the lifted finger's button";
    EXPECT_TRUE(w.get<Button>("Brake").pressed());

    // The third finger finds the button already held. It presses nothing, yet it belongs to the UI
    // and is not passed on.
    w.down(3, brake);
    EXPECT_EQ(w.take(), Calls{}) << "a held button follows its first finger only";
    EXPECT_TRUE(w.ui().wantsPointer(3));
    // Finger 2 holds the brake, so its lift fires the release and click even while finger 3 still
    // rests there.
    w.up(2, brake);
    EXPECT_EQ(w.take(), (Calls{"hit 12", "hit 13"}));
    w.up(3, brake);
    EXPECT_EQ(w.take(), Calls{});
}

TEST(UiButton, AHeldButtonThatGoesAwayIsResetSilently) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&, Button&)> spoil;  // done while a finger holds the button
        bool freed;                                    // the button is gone after the next frame
    };
    const Case cases[] = {
        {"deactivated", [](UiWorld&, Button& b) { b.gameObject().setActive(false); }, false},
        {"made not interactable", [](UiWorld&, Button& b) { b.interactable = false; }, false},
        {"its component disabled", [](UiWorld&, Button& b) { b.setEnabled(false); }, false},
        // Gone at the end of the frame that destroys it; its memory with it.
        {"destroyed", [](UiWorld& w, Button& b) { w.scene().destroy(b.gameObject()); }, true},
    };
    for (const Case& c : cases) {
        UiWorld w([](Scene& s, Handler& h) {
            boundButton(s, h, makeCanvas(s, "Canvas"), "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
        });
        const glm::vec2 p = w.at("Play");
        // The reference is taken while the button exists; in the destroyed case it dangles after
        // the next frame.
        Button& play = w.get<Button>("Play");
        w.down(1, p);
        EXPECT_EQ(w.take(), (Calls{"press"})) << c.what;
        c.spoil(w, play);
        // Gives the UI a frame in which to notice that the held button can no longer be held.
        w.frame();
        // Reading pressed() from a freed button would be undefined behaviour, so that case is
        // judged by its calls alone.
        if (!c.freed) {
            EXPECT_FALSE(play.pressed()) << c.what;
        }
        // The finger is still down and ends its touch on the button's place, where a leftover hold
        // would fire a release or a click.
        w.move(1, p + glm::vec2(3, 0));
        w.up(1, p);
        EXPECT_EQ(w.take(), Calls{}) << c.what << ": no release, no click";
    }
}

TEST(UiButton, CancelledTouchesReleaseWithoutAClick) {
    UiWorld w([](Scene& s, Handler& h) {
        boundButton(s, h, makeCanvas(s, "Canvas"), "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
    });
    w.down(1, w.at("Play"));
    // Cancelling ends the touch in the same place as a lift would, so only the missing click tells
    // the two apart.
    w.frame([](Input& in) { in.cancelAll(); });
    EXPECT_EQ(w.take(), (Calls{"press", "release"}));
    EXPECT_FALSE(w.get<Button>("Play").pressed());
}

TEST(UiButton, StrayFingerIdsAreIgnored) {
    UiWorld w([](Scene& s, Handler& h) {
        boundButton(s, h, makeCanvas(s, "Canvas"), "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
    });
    const glm::vec2 p = w.at("Play");
    // These fingers were not put down before, so the move, the lift and the cancel have no touch
    // to refer to and must do nothing.
    w.move(77, p);
    w.up(77, p);
    w.frame([&](Input& in) { in.touchCancel(78); });
    EXPECT_EQ(w.take(), Calls{});
    EXPECT_FALSE(w.ui().wantsPointer(77));
}

// ---- Routing ----

TEST(UiRouting, TheTopmostWidgetGetsTheTouch) {
    UiWorld w([](Scene& s, Handler& h) {
        // Captures the scene and handler by reference, which is fine because it is used only while
        // the build function runs.
        auto hit = [&](Button& b, int n) { b.onClick.add(s, h, "Hit", std::int64_t{n}); };
        // Created first, drawn above the main canvas by its sort order.
        GameObject& modal = makeCanvas(s, "ModalCanvas", 1);
        hit(makeButton(modal, "Modal", UiLayout::at(anchors::topLeft, {500, 300}, {200, 200}), ""), 4);
        GameObject& main = makeCanvas(s, "MainCanvas", 0);
        // Covers x 400 to 1000 and y 200 to 800, so the child, the later sibling and the modal
        // each overlap it somewhere.
        Button& back = makeButton(main, "Back", UiLayout::at(anchors::topLeft, {400, 200}, {600, 600}), "");
        hit(back, 1);
        // A child is above its parent.
        hit(makeButton(back.gameObject(), "Child", UiLayout::at(anchors::topLeft, {50, 50}, {100, 100}), ""), 2);
        // A later sibling is above an earlier one.
        hit(makeButton(main, "Over", UiLayout::at(anchors::topLeft, {800, 600}, {400, 400}), ""), 3);
        // Created last, but sorted below everything.
        hit(makeButton(makeCanvas(s, "UnderCanvas", -1), "Under", UiLayout::fill(), ""), 5);
    });
    struct Case {
        const char* what;
        glm::vec2 at;  // window pixels (the window is the reference size)
        const char* calls;
    };
    // The child covers 450 to 550 by 250 to 350 and the modal 500 to 700 by 300 to 500. The point
    // (475, 275) is therefore on the child and its parent but left of the modal, while (600, 400)
    // is on the modal and the parent.
    const Case cases[] = {
        {"the child on its parent", {475, 275}, "hit 2"},
        {"the parent away from its child", {450, 750}, "hit 1"},
        {"where a later sibling overlaps", {900, 700}, "hit 3"},
        {"the later sibling alone", {1150, 950}, "hit 3"},
        {"a higher canvas above the parent", {600, 400}, "hit 4"},
        {"nothing else there: the lowest canvas", {100, 100}, "hit 5"},
    };
    for (const Case& c : cases) {
        w.tap(c.at);
        EXPECT_EQ(w.take(), (Calls{c.calls})) << c.what;
    }
    // Asks for the topmost object directly, without a finger, and must agree with where the tap
    // went.
    EXPECT_EQ(w.ui().hitObject({475, 275}), w.scene().find("Child"));
}

TEST(UiCapture, TouchesOnTheUiAreNotTheCars) {
    UiWorld w([](Scene& s, Handler& h) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        boundButton(s, h, canvas, "Play", UiLayout::at(anchors::center, {0, 0}, {300, 120}));
        makeText(canvas, "Hint", UiLayout::at(anchors::topLeft, {0, 0}, {600, 100}), "Drag to steer");
        makePanel(canvas, "Card", UiLayout::at(anchors::left, {0, 0}, {400, 300}));
    });
    const glm::vec2 play = w.at("Play");

    // This finger stays down for the rest of the test, as the one the UI has no claim to.
    w.down(1, kEmpty);
    EXPECT_FALSE(w.ui().wantsPointer(1));
    EXPECT_FALSE(w.ui().capturedThisFrame());

    w.down(2, play);
    EXPECT_TRUE(w.ui().wantsPointer(2));
    EXPECT_TRUE(w.ui().capturedThisFrame());
    std::vector<Touch> free = w.ui().freeTouches(w.input);
    // An ASSERT, since the next line reads the first element. Finger 2 is on the button and so has
    // to be missing from the list.
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].id, 1);

    w.frame();
    EXPECT_FALSE(w.ui().capturedThisFrame()) << "only on the frame the finger came down";
    // The finger leaves the button for empty space; ownership is settled where a touch begins, not
    // where it is now.
    w.move(2, kEmpty);
    EXPECT_TRUE(w.ui().wantsPointer(2)) << "a finger that began on the UI stays the UI's";

    w.down(3, w.at("Hint"));
    EXPECT_FALSE(w.ui().wantsPointer(3)) << "a plain label lets touches through";
    w.down(4, w.at("Card"));
    EXPECT_TRUE(w.ui().wantsPointer(4)) << "a panel's background is UI";

    w.up(2, kEmpty);
    EXPECT_TRUE(w.ui().wantsPointer(2)) << "still the UI's on the frame it lifts";
    w.frame();
    EXPECT_FALSE(w.ui().wantsPointer(2));

    w.frame([&](Input& in) { in.mouseDown(play); });
    // The mouse is claimed like a finger, under an id of its own.
    EXPECT_TRUE(w.ui().wantsPointer(Input::kMouseId));
}

// ---- Slider ----

TEST(UiSlider, ValueChangeFiresOnlyOnARealChange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float start;  // the value before
        float set;
        bool notify;   // setValue, else setValueWithoutNotify
        float expect;  // the value after
        bool fires;
    };
    const Case cases[] = {
        {"a new value fires", 0, 1, false, 0.2f, 0.5f, true, 0.5f, true},
        {"the same value does not", 0, 1, false, 0.5f, 0.5f, true, 0.5f, false},
        {"without notify never fires", 0, 1, false, 0.2f, 0.7f, false, 0.7f, false},
        {"clamped to the top", 0, 10, false, 5, 42, true, 10, true},
        {"clamped to the bottom", 0, 10, false, 5, -3, true, 0, true},
        {"clamped onto the value it had: nothing", 0, 10, false, 10, 99, true, 10, false},
        {"whole numbers round", 0, 10, true, 2, 6.4f, true, 6, true},
        {"whole numbers: rounds to the value it had", 0, 10, true, 6, 6.3f, true, 6, false},
        {"NaN is ignored", 0, 1, false, 0.3f, nan, true, 0.3f, false},
        {"infinity is ignored", 0, 1, false, 0.3f, inf, true, 0.3f, false},
        {"ends given the wrong way round are put in order", 10, 0, false, 5, 20, true, 10, true},
        {"NaN ends read as 0..1", nan, nan, false, 0.5f, 3, true, 1, true},
    };
    for (const Case& c : cases) {
        UiWorld w([&](Scene& s, Handler& h) {
            Slider& slider = makeSlider(makeCanvas(s, "Canvas"), "Volume",
                                        UiLayout::at(anchors::center, {0, 0}, {600, 96}), c.min, c.max, 0);
            slider.wholeNumbers = c.whole;
            // EventValue passes on the slider's new value in place of a constant fixed when
            // binding.
            slider.onValueChanged.add(s, h, "Value", Binding::EventValue{});
        });
        Slider& slider = w.get<Slider>("Volume");
        // Written straight to the field, so that the starting value is in place without a call
        // being recorded.
        slider.value = c.start;
        if (c.notify)
            slider.setValue(c.set);
        else
            slider.setValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.expect) << c.what;
        // At most one call is expected, carrying the value after clamping and rounding: 42 on a 0
        // to 10 slider is heard as 10, and 6.4 in whole numbers as 6.
        EXPECT_EQ(w.handler->values, c.fires ? std::vector<double>{c.expect} : std::vector<double>{}) << c.what;
    }
}

TEST(UiSlider, SettingTheSameValueTwiceFiresOnce) {
    UiWorld w([](Scene& s, Handler& h) {
        Slider& slider =
            makeSlider(makeCanvas(s, "Canvas"), "Volume", UiLayout::at(anchors::center, {0, 0}, {600, 96}), 0, 1, 0);
        slider.onValueChanged.add(s, h, "Value", Binding::EventValue{});
    });
    Slider& slider = w.get<Slider>("Volume");
    slider.setValue(0.4f);
    slider.setValue(0.4f);
    // Stores 0.9 silently. The setValue(0.9f) that follows then finds nothing to change, which
    // proves that the silent call really stored it.
    slider.setValueWithoutNotify(0.9f);
    slider.setValue(0.9f);
    slider.setRange(0.0f, 0.5f);  // the value no longer fits: clamped, and heard
    EXPECT_EQ(w.handler->values, (std::vector<double>{0.4f, 0.5f}));
}

TEST(UiSlider, DraggingFiresTheDraggedValue) {
    // Half-size window: the slider's box is 460..1460 reference pixels wide, its
    // 60 px handle travels 490..1430, so window x = reference x / 2.
    UiWorld w(
        [](Scene& s, Handler& h) {
            Slider& slider = makeSlider(makeCanvas(s, "Canvas"), "Steps",
                                        UiLayout::at(anchors::center, {0, 0}, {1000, 100}), 0, 10, 0);
            slider.wholeNumbers = true;
            // The positions used below depend on this size: the handle's centre travels 1000 - 60
            // = 940 reference pixels.
            slider.handleSize = 60;
            slider.onValueChanged.add(s, h, "Value", Binding::EventValue{});
        },
        960, 540);
    // Turns a fraction of the travel into window pixels; 0.5 gives (490 + 470) / 2 = 480, the
    // middle of the window.
    auto windowX = [](float t) { return (490.0f + 940.0f * t) / 2.0f; };
    const float y = w.at("Steps").y;
    w.down(1, {windowX(0), y});
    EXPECT_TRUE(w.handler->values.empty()) << "pressed where the value already is";
    w.move(1, {windowX(0.5f), y});
    // The fraction 0.505 is worth 5.05, which rounds to the 5 already set, so this move adds no
    // call.
    w.move(1, {windowX(0.505f), y});
    w.move(1, {2000, 10});  // far right and off the slider: it keeps the finger, clamped
    // The finger is well below the slider by now, but its x still counts: 0.3 of the travel gives
    // 3.
    w.move(1, {windowX(0.3f), y + 200});
    w.up(1, {windowX(0.3f), y + 200});
    EXPECT_EQ(w.handler->values, (std::vector<double>{5, 10, 3}));
    EXPECT_FLOAT_EQ(w.get<Slider>("Steps").value, 3);

    w.get<Slider>("Steps").interactable = false;
    w.down(2, {windowX(0.9f), y});
    w.up(2, {windowX(0.9f), y});
    EXPECT_FLOAT_EQ(w.get<Slider>("Steps").value, 3) << "a slider that is not interactable does not move";
    EXPECT_EQ(w.handler->values.size(), 3u);
}

// ---- DragArea ----

TEST(UiDragArea, ReportsDeltasInReferencePixelsAndTheEnd) {
    UiWorld w(
        [](Scene& s, Handler& h) {
            // In this half-size window the area covers x 0 to 400 and y 140 to 540, so a touch at
            // (100, 300) begins inside it.
            DragArea& area =
                makeDragArea(makeCanvas(s, "Canvas"), "Steer", UiLayout::at(anchors::bottomLeft, {0, 0}, {800, 800}));
            area.onBeginDrag.add(s, h, "Begin");
            area.onDrag.add(s, h, "Drag", Binding::EventValue{});
            area.onEndDrag.add(s, h, "End", Binding::EventValue{});
        },
        960, 540);
    DragArea& area = w.get<DragArea>("Steer");
    w.down(1, {100, 300});
    EXPECT_TRUE(area.dragging());
    // Two moves in one frame are reported one by one and not merged: 15 window pixels make 30,
    // then 10 more make 20.
    w.frame([](Input& in) {
        in.touchMove(1, {115, 300});
        in.touchMove(1, {125, 290});
    });
    // The lift itself is 5 pixels left of the last move, so a final drag of -10 is reported before
    // the end.
    w.up(1, {120, 290});
    // The window is half the reference size: every window pixel is two reference pixels.
    EXPECT_EQ(w.take(), (Calls{"begin", "drag", "drag", "drag", "end 40"}));
    // Only the horizontal part reaches the handler, and 30 + 20 - 10 is the 40 given at the end.
    // The vertical part shows in totalDelta().
    EXPECT_EQ(w.handler->values, (std::vector<double>{30, 20, -10}));
    EXPECT_EQ(area.totalDelta(), glm::vec2(40, -20));
    EXPECT_EQ(area.lastDelta(), glm::vec2(-10, 0));
    EXPECT_FALSE(area.dragging());

    // A drag goes on past the area's edge, and a cancelled one still ends.
    w.handler->values.clear();
    w.down(2, {100, 300});
    // The area ends at x = 400 in the window, and the full 800 pixels still count, as 1600
    // reference pixels.
    w.move(2, {900, 300});
    w.frame([](Input& in) { in.cancelAll(); });
    EXPECT_EQ(w.take(), (Calls{"begin", "drag", "end 1600"}));
}
