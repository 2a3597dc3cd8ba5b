// Animator parameters and triggers, and the lamp that blinks on one of them.
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/BlinkingLamp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace blinker;

namespace {

// Checks an Animator's booleans, triggers and listeners on a bare GameObject, then a BlinkingLamp
// that follows one of those booleans inside a running engine. The lamp tests share LampScene: a
// test sets a parameter, steps the engine in 0.02 s frames through watch(), and reads lit() and
// the glow's active flag. A parameter change is expected to reach the lamp at once, with no frame
// in between, while switching the animator off or on is checked after a frame.
constexpr float Frame = 0.02f;

/// One lamp object with an Animator and a BlinkingLamp on "LeftIndicator2", and a glow child.
struct LampScene {
    Engine engine;
    // The scene builder fills these three pointers while scene 0 loads. They are borrowed from
    // that scene, so they are good only as long as it stays loaded.
    Animator* animator = nullptr;
    BlinkingLamp* lamp = nullptr;
    GameObject* glow = nullptr;

    // The builder captures this object by reference and writes through it, so a LampScene must
    // stay where it was built and not be copied or moved.
    LampScene() {
        // Log is one object shared by the whole test program, so the destructor has to switch the
        // echo back on for the tests that follow.
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, [&](Scene& s) {
            GameObject& object = s.create("Left lamp");
            animator = &object.addComponent<Animator>();
            lamp = &object.addComponent<BlinkingLamp>();
            lamp->parameter = "LeftIndicator2";
            glow = &s.create("Glow", &object);
            // Starts dark, so a glow found active later must have been switched on by the lamp.
            glow->setActive(false);
            lamp->glow = glow;
        });
        engine.scenes().loadNow(0);
        engine.frame(Frame);
    }
    ~LampScene() { Log::get().setEcho(true); }

    /// Whether the lamp is lit after each frame, for `seconds`.
    std::vector<bool> watch(float seconds) {
        std::vector<bool> lit;
        // Adding 0.5 before the cast rounds to the nearest frame: 2.0 s gives 100 frames and 0.1 s
        // gives 5, even where the float division lands just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5f); ++i) {
            engine.frame(Frame);
            lit.push_back(lamp->lit());
        }
        return lit;
    }
};

}  // namespace

TEST(AnimatorParameters, BooleansReadFalseUntilSetAndKeepTheirValue) {
    GameObject holder(nullptr, "holder");
    Animator& a = holder.addComponent<Animator>();
    EXPECT_FALSE(a.getBool("Bonus"));
    // Comes after the read above, so it also shows that asking for an unknown name does not add
    // it.
    EXPECT_FALSE(a.hasBool("Bonus"));
    a.setBool("Bonus", true);
    EXPECT_TRUE(a.getBool("Bonus"));
    EXPECT_FALSE(a.getBool("bonus")) << "names are exact";
    a.setBool("Bonus", false);
    EXPECT_FALSE(a.getBool("Bonus"));
    EXPECT_TRUE(a.hasBool("Bonus"));
}

TEST(AnimatorParameters, ATriggerIsConsumedOnceAndResetClearsIt) {
    GameObject holder(nullptr, "holder");
    Animator& a = holder.addComponent<Animator>();
    EXPECT_FALSE(a.consumeTrigger("Go"));
    a.setTrigger("Go");
    a.setTrigger("Go");
    // Looks without consuming: the consumeTrigger below still gets its true.
    EXPECT_TRUE(a.triggerSet("Go"));
    EXPECT_FALSE(a.getBool("Go")) << "a trigger is not a boolean";
    EXPECT_TRUE(a.consumeTrigger("Go"));
    EXPECT_FALSE(a.consumeTrigger("Go")) << "setting it twice before anyone looked is one trigger";
    a.setTrigger("Stop");
    a.resetTrigger("Stop");
    EXPECT_FALSE(a.consumeTrigger("Stop"));
    // Has no expectation of its own; resetting a trigger that was never set just has to return
    // normally.
    a.resetTrigger("Never set");
}

TEST(AnimatorParameters, ListenersHearChangesOnlyAndNeverOutliveTheirOwner) {
    GameObject holder(nullptr, "holder");
    Animator& a = holder.addComponent<Animator>();
    std::vector<std::string> heard;
    auto owner = std::make_unique<GameObject>(nullptr, "listener");
    const Animator::ListenerId id = a.addListener(
        *owner, [&](std::string_view name, bool v) { heard.push_back(std::string(name) + (v ? "=1" : "=0")); });
    a.setBool("Left", false);  // a new parameter starts false: no change
    a.setBool("Left", true);
    a.setBool("Left", true);
    a.setBool("Left", false);
    a.setTrigger("Go");
    EXPECT_EQ(heard, (std::vector<std::string>{"Left=1", "Left=0", "Go=1"}));

    a.removeListener(id);
    // Also leaves "Left" true with nobody listening, so that setting it to false further down is a
    // real change. Without that, the last listener would stay silent for the wrong reason.
    a.setBool("Left", true);
    EXPECT_EQ(heard.size(), 3u) << "removed";

    heard.clear();
    a.addListener(*owner, [&](std::string_view name, bool) { heard.push_back(std::string(name)); });
    owner.reset();
    a.setBool("Left", false);
    EXPECT_TRUE(heard.empty()) << "the owner is gone: its listener is dropped, not called";

    // A listener that removes itself while being called.
    GameObject other(nullptr, "other");
    int calls = 0;
    // Declared before the lambda because the lambda reads it by reference when it is called, by
    // which time addListener has stored the id here.
    Animator::ListenerId self = 0;
    self = a.addListener(other, [&](std::string_view, bool) {
        ++calls;
        a.removeListener(self);
    });
    a.setBool("Right", true);
    a.setBool("Right", false);
    EXPECT_EQ(calls, 1);
}

TEST(AnimatorBlinkingLamp, BlinksOnAndOffEvery400MsWhileItsParameterIsTrue) {
    LampScene s;
    EXPECT_FALSE(s.lamp->lit());
    s.animator->setBool("LeftIndicator2", true);
    EXPECT_TRUE(s.lamp->lit()) << "lit the moment the parameter turns true";
    EXPECT_TRUE(s.glow->activeSelf());
    const std::vector<bool> lit = s.watch(2.0f);  // frames end at 0.02, 0.04, ... 2.0 s
    struct Case {
        float at;  // seconds after the parameter turned true
        bool lit;
    };
    // time, lit
    const Case cases[] = {
        {0.02f, true},   // the first on phase
        {0.38f, true},   // its last frame
        {0.40f, false},  // off at 0.4 s
        {0.78f, false},  // still off
        {0.80f, true},   // on again at 0.8 s
        {1.20f, false},  // and off at 1.2 s
        {1.60f, true},   // the rhythm holds
        {2.00f, false},
    };
    for (const Case& c : cases) {
        // lit[0] is the state after the first frame, at 0.02 s, hence the minus one: 0.40 s is
        // frame 20 and index 19.
        const auto frame = static_cast<std::size_t>(c.at / Frame + 0.5f) - 1;
        EXPECT_EQ(lit[frame], c.lit) << "at " << c.at << " s";
    }
    int changes = 0;
    // Counting the switches over the whole run catches a flicker between the sampled times, which
    // the table would miss.
    for (std::size_t i = 1; i < lit.size(); ++i) changes += lit[i] != lit[i - 1];
    EXPECT_EQ(changes, 5) << "off at 0.4, 1.2 and 2.0, on at 0.8 and 1.6";
    EXPECT_EQ(s.glow->activeSelf(), s.lamp->lit()) << "the glow follows";
}

TEST(AnimatorBlinkingLamp, FalseOrADisabledAnimatorPutsItOutAtOnce) {
    LampScene s;
    s.animator->setBool("LeftIndicator2", true);
    // 0.1 s is well inside the first 0.4 s on phase, so the lamp is lit when the parameter goes
    // false.
    s.watch(0.1f);
    s.animator->setBool("LeftIndicator2", false);
    EXPECT_FALSE(s.lamp->lit());
    EXPECT_FALSE(s.lamp->blinking());
    EXPECT_FALSE(s.glow->activeSelf());
    // One second is longer than a full 0.8 s on-off cycle, so a blink still running would show up
    // here.
    for (bool lit : s.watch(1.0f)) EXPECT_FALSE(lit);

    s.animator->setBool("LeftIndicator2", true);
    s.animator->setEnabled(false);
    s.engine.frame(Frame);
    EXPECT_FALSE(s.lamp->lit()) << "a disabled animator plays nothing";
    s.animator->setEnabled(true);
    s.engine.frame(Frame);
    EXPECT_TRUE(s.lamp->lit()) << "enabled again with the parameter still true: blinking from the start";

    s.animator->setBool("RightIndicator", true);
    s.animator->setBool("LeftIndicator2", false);
    EXPECT_FALSE(s.lamp->lit()) << "another lamp's parameter does nothing to this one";
}

TEST(AnimatorBlinkingLamp, ADisabledLampIsDarkAndItsFieldsAreRegistered) {
    LampScene s;
    s.animator->setBool("LeftIndicator2", true);
    s.lamp->setEnabled(false);
    EXPECT_FALSE(s.lamp->lit());
    EXPECT_FALSE(s.glow->activeSelf());
    s.lamp->setEnabled(true);
    EXPECT_TRUE(s.lamp->lit()) << "enabled while its parameter is true";

    const ClassInfo& info = BlinkingLamp::staticClassInfo();
    for (const char* field : {"parameter", "onSeconds", "offSeconds", "glow", "lit"})
        EXPECT_NE(info.findField(field), nullptr) << field;
}

TEST(AnimatorBlinkingLamp, NonsenseTimesNeverBreakIt) {
    LampScene s;
    s.lamp->onSeconds = std::numeric_limits<float>::quiet_NaN();
    s.lamp->offSeconds = -1.0f;
    s.animator->setBool("LeftIndicator2", true);
    for (bool lit : s.watch(0.5f)) EXPECT_FALSE(lit) << "no on time: never lit";
    // The parameter stays true throughout, so the lamp has to pick up the new times while it is
    // already running.
    s.lamp->onSeconds = 0.1f;
    s.lamp->offSeconds = 0.0f;
    for (bool lit : s.watch(0.5f)) EXPECT_TRUE(lit) << "no off time: steady";
}
