// Audio sources on the silent backend: what the game and its scenarios can see
// of a sound (playing or not, how loud) as frames go by.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace blinker;

namespace {

// Tests here build an AudioWorld, play sounds through AudioSource components or straight through
// AudioSystem, step the engine by fixed frames and then compare what the source, its reflected
// fields and the system's voices say. Sounds end because frames add up, so no test has to wait in
// real time. Building a world empties the shared Log, and tests that count lines rely on that or
// empty it again just before the act. The two tests about choosing a backend use a bare Engine,
// because AudioWorld makes itself headless.
constexpr float Frame = 0.02f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

/// An engine on the silent backend with one scene, built by the given function.
struct AudioWorld {
    // Declared before audio, whose initialiser asks it for the service. Members are set up in the
    // order they are declared, so swapping the two would use an engine not yet built.
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();

    // Scene 0 is loaded in here, so anything the build function captures by reference must be
    // declared before the world. Scene 1 exists to be switched to, for the test of leaving a
    // scene.
    explicit AudioWorld(std::function<void(Scene&)> build = [](Scene&) {}) {
        Log::get().setEcho(false);
        Log::get().take();
        // Set before the scene loads, so that a source which plays as the scene starts is on the
        // silent backend from its first voice.
        audio.setHeadless(true);
        engine.scenes().registerScene(0, std::move(build));
        engine.scenes().registerScene(1, [](Scene& s) { s.create("elsewhere"); });
        engine.scenes().loadNow(0);
    }

    // Dereferenced without a check: the constructor has already loaded scene 0.
    Scene& scene() { return *engine.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Frame);
    }
    // Rounds to the nearest whole frame, so 0.12 s is 6 frames and any call may be off by up to
    // half a frame, 0.01 s. Tests that look for the end of a sound therefore leave 0.05 s or more
    // on either side.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / Frame))); }

    /// A source on a new object of the running scene.
    AudioSource& source(const std::string& clip, bool loop = false, const std::string& name = "speaker") {
        // The scene owns the object, so the reference is good only while that object lives.
        // Nothing sounds until play(), which leaves the caller room to set pitch or volume first.
        AudioSource& s = scene().create(name).addComponent<AudioSource>(clip);
        s.setLoop(loop);
        return s;
    }
    // Expected times are worked out from the clip itself, at normal speed, so the tests still hold
    // when a clip is made longer or shorter.
    double duration(const std::string& clip) { return audio.findClip(clip)->duration(); }
};

// Goes through the class info instead of the accessors, to see the value a scenario would see. The
// name must be one of the class's fields, as the lookup result is used at once.
Value field(AudioSource& source, const char* name) { return source.classInfo().findField(name)->node(&source).get(); }

// Returns the text that set() gives back, which is empty when the write was accepted.
std::string setField(AudioSource& source, const char* name, Value value) {
    return source.classInfo().findField(name)->node(&source).set(value);
}

// The field catches up when a frame runs, while isPlaying() changes at once, so tests step a frame
// after stop() before they ask here.
bool playingField(AudioSource& source) { return std::get<bool>(field(source, "playing")); }

// Counts lines, not hits: a line that holds the text twice still adds one.
int linesContaining(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(AudioSource, OneShotSoundsForItsClipAtItsPitch) {
    struct Case {
        const char* why;
        float pitch;    // asked for with setPitch before play()
        // One over the speed really used: a pitch of 10 held at 3 gives 1/3, and 0.1 held at 0.5
        // gives 2.
        double factor;  // how long it sounds, in clip durations
    };
    Case cases[] = {
        // why                                     pitch   factor
        {"normal speed plays the clip through", 1.0f, 1.0}, {"double speed is over in half the time", 2.0f, 0.5},
        {"half speed takes twice as long", 0.5f, 2.0},      {"speeds past 3 are held at 3", 10.0f, 1.0 / 3},
        {"speeds below 0.5 are held at 0.5", 0.1f, 2.0},    {"NaN is refused: the speed stays normal", NaN, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioWorld w;
        AudioSource& s = w.source("chime");
        s.setPitch(c.pitch);
        s.play();
        const double lasts = w.duration("chime") * c.factor;
        // Cut down to whole frames that end 0.05 to 0.07 s before the sound does. For a sound of 1
        // s, 0.95 / 0.02 is 47.5, so 47 frames take it to 0.94 s; the 5 frames added below reach
        // 1.04 s, just past the end.
        const int before = static_cast<int>((lasts - 0.05) / Frame);
        w.frames(before);
        EXPECT_TRUE(s.isPlaying()) << "after " << before * Frame << " s of " << lasts;
        EXPECT_TRUE(playingField(s));
        w.frames(static_cast<int>(0.1 / Frame));
        EXPECT_FALSE(s.isPlaying()) << "after " << (before * Frame + 0.1) << " s of " << lasts;
        EXPECT_FALSE(playingField(s)) << "the field follows the backend each frame";
        EXPECT_EQ(w.audio.activeVoices(), 0) << "its channel is free again";
    }
}

TEST(AudioSource, PitchChangedMidwayMovesTheEnd) {
    AudioWorld w;
    AudioSource& s = w.source("win");
    const double d = w.duration("win");
    s.play();
    w.seconds(d / 2);
    s.setPitch(2.0f);  // the second half now plays in a quarter of the clip's time
    // Half the clip is left and runs at double speed, so the end is due d / 4 after the change.
    // With a 2 s clip that is at 1.5 s, and the checks fall at 1.44 s and 1.56 s.
    w.seconds(d / 4 - 0.06);
    EXPECT_TRUE(s.isPlaying());
    w.seconds(0.12);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, PlayingAgainRestartsFromTheBeginning) {
    AudioWorld w;
    AudioSource& s = w.source("chime");
    const double d = w.duration("chime");
    s.play();
    w.seconds(d * 0.75);
    s.play();
    // Now 1.5 d after the first play(), when that one would long be over. The restart at 0.75 d is
    // due to end at 1.75 d, before the last check at 2 d.
    w.seconds(d * 0.75);
    EXPECT_TRUE(s.isPlaying()) << "the restart plays the whole clip again";
    EXPECT_EQ(w.audio.activeVoices(), 1) << "a restart replaces the voice, it does not add one";
    w.seconds(d * 0.5);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, LoopPlaysUntilStopped) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    s.play();
    // Half a round past the fifth seam, so the check falls well inside a round and not on a seam,
    // where rounding to frames could matter.
    w.seconds(w.duration("engine") * 5.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(playingField(s));
    s.stop();
    // Asked with no frame in between: stop() has to take effect at once. The field is only checked
    // after the next frame.
    EXPECT_FALSE(s.isPlaying());
    w.frames(1);
    EXPECT_FALSE(playingField(s));
    EXPECT_EQ(w.audio.activeVoices(), 0);
}

TEST(AudioSource, TurningLoopOffLetsTheCurrentRoundFinish) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    const double d = w.duration("engine");
    s.play();
    w.seconds(d * 2.25);
    s.setLoop(false);
    // At 2.25 rounds the third has 0.75 d to go, so the end is due at 3 d; the checks stand about
    // 0.06 s before and after it.
    w.seconds(d * 0.75 - 0.06);
    EXPECT_TRUE(s.isPlaying()) << "the round under way plays out";
    w.seconds(0.12);
    EXPECT_FALSE(s.isPlaying()) << "and no other begins";
}

TEST(AudioSource, SoundsRunOnUnscaledTime) {
    // A pause (time scale 0) must not leave a jingle hanging, as a device would not.
    AudioWorld w;
    AudioSource& s = w.source("chime");
    w.engine.time().setTimeScale(0.0f);
    s.play();
    // Game time stands still during these frames, yet each must still count in full for the sound.
    // The extra 0.1 s is five frames of margin.
    w.seconds(w.duration("chime") + 0.1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, MutedSourceKeepsPlayingSilently) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    s.setVolume(0.8f);
    s.play();
    s.setMute(true);
    w.seconds(2.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(playingField(s));
    EXPECT_EQ(s.effectiveVolume(), 0.0f);
    // Mute must show in the gain held by the backend as well as in the source's own sum. Both are
    // compared exactly, since muted means zero and not merely very quiet.
    EXPECT_EQ(w.audio.playingGain(s.voice()), 0.0f);
    EXPECT_FLOAT_EQ(s.volume(), 0.8f) << "muting leaves the volume alone";
    s.setMute(false);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f);
    w.frames(1);
    EXPECT_TRUE(s.isPlaying()) << "unmuted, it goes on where it was";
}

TEST(AudioSource, ListenerVolumeScalesWhatIsHeardNotTheSource) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    s.setVolume(0.8f);
    s.play();
    w.audio.setListenerVolume(0.5f);
    // The source's volume times the listener's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.4f);
    w.audio.setListenerVolume(0.0f);
    EXPECT_EQ(s.effectiveVolume(), 0.0f);
    EXPECT_FLOAT_EQ(s.volume(), 0.8f);
    w.frames(3);
    EXPECT_TRUE(s.isPlaying()) << "a silent listener does not stop sounds";
    // Coming back to 0.8 after a listener volume of 0 shows that the product is worked out from
    // the two settings each time and that no scaled value replaced the source's own.
    w.audio.setListenerVolume(1.0f);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f);
}

TEST(AudioSource, TheBackendPlaysAtTheEffectiveLoudness) {
    // The same product as effectiveVolume(), as the backend was told it: a
    // listener change must reach voices already playing as well as new ones.
    AudioWorld w;
    // This voice is already playing when the listener volume changes, and the other starts
    // afterwards. After the change they should be at 0.5 * 0.6 = 0.3 and, at the default volume of
    // 1, at 0.6.
    AudioSource& old = w.source("engine", true, "old");
    old.setVolume(0.5f);
    old.play();
    w.audio.setListenerVolume(0.6f);
    AudioSource& fresh = w.source("engine", true, "fresh");
    fresh.play();
    w.frames(1);
    EXPECT_FLOAT_EQ(w.audio.playingGain(old.voice()), 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(w.audio.playingGain(fresh.voice()), 0.6f);

    // No frame runs between these two calls and the checks, so both must reach the playing voices
    // straight away, each its own voice only: 0 for the muted one and 0.25 * 0.6 = 0.15 for the
    // other.
    old.setMute(true);
    fresh.setVolume(0.25f);
    EXPECT_EQ(w.audio.playingGain(old.voice()), 0.0f);
    EXPECT_FLOAT_EQ(w.audio.playingGain(fresh.voice()), 0.25f * 0.6f);
    EXPECT_TRUE(w.audio.isPlaying(old.voice()));
}

TEST(AudioSource, VolumesAreClampedAndNaNRefused) {
    struct Case {
        const char* why;
        float asked;
        float source;    // volume() after setVolume(asked), from 0.7
        float listener;  // listenerVolume() after setListenerVolume(asked), from 0.7
        bool logged;     // a refusal is logged
    };
    Case cases[] = {
        // why                         asked   source  listener logged
        {"in range is kept", 0.3f, 0.3f, 0.3f, false},     {"negative is held at 0", -0.5f, 0.0f, 0.0f, false},
        {"above 1 is held at 1", 7.0f, 1.0f, 1.0f, false}, {"infinity is held at 1", Inf, 1.0f, 1.0f, false},
        {"minus infinity is 0", -Inf, 0.0f, 0.0f, false},  {"NaN is refused, kept as was", NaN, 0.7f, 0.7f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioWorld w;
        AudioSource& s = w.source("engine", true);
        // Starting from 0.7 tells a refusal from the other outcomes: a NaN turned into 0 or 1, or
        // a volume put back to its default of 1, would not read 0.7.
        s.setVolume(0.7f);
        w.audio.setListenerVolume(0.7f);
        // Drops whatever the setup logged, so the lines counted below come from the two calls that
        // follow.
        Log::get().take();
        s.setVolume(c.asked);
        w.audio.setListenerVolume(c.asked);
        EXPECT_FLOAT_EQ(s.volume(), c.source);
        EXPECT_FLOAT_EQ(w.audio.listenerVolume(), c.listener);
        EXPECT_FLOAT_EQ(std::get<double>(field(s, "volume")), c.source);
        const auto lines = Log::get().take();
        EXPECT_EQ(linesContaining(lines, "NaN"), c.logged ? 2 : 0) << "one line for the source, one for the listener";
        // Checked for every case, because one infinite or NaN factor that slipped through would
        // spoil the product sent to the backend.
        EXPECT_TRUE(std::isfinite(s.effectiveVolume()));
    }
}

TEST(AudioSource, StoppingByDisablingDestroyingOrLeaving) {
    struct Case {
        const char* why;
        std::function<void(AudioWorld&, AudioSource&, GameObject& parent)> act;
    };
    Case cases[] = {
        {"the component is disabled", [](AudioWorld&, AudioSource& s, GameObject&) { s.setEnabled(false); }},
        {"its object is deactivated",
         [](AudioWorld&, AudioSource& s, GameObject&) { s.gameObject().setActive(false); }},
        {"a parent is deactivated", [](AudioWorld&, AudioSource&, GameObject& p) { p.setActive(false); }},
        {"the component is destroyed", [](AudioWorld& w, AudioSource& s, GameObject&) { w.scene().destroy(s); }},
        {"its object is destroyed",
         [](AudioWorld& w, AudioSource& s, GameObject&) { w.scene().destroy(s.gameObject()); }},
        {"another scene is loaded", [](AudioWorld& w, AudioSource&, GameObject&) { w.engine.scenes().load(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioWorld w;
        GameObject& parent = w.scene().create("car");
        // Made a child of the car, so that deactivating the parent has to reach the source through
        // the hierarchy.
        AudioSource& s = w.scene().create("engine bay", &parent).addComponent<AudioSource>("engine");
        s.setLoop(true);
        s.play();
        w.frames(2);
        // Without a voice sounding here, the check for zero voices after the act would pass
        // without proving anything.
        ASSERT_EQ(w.audio.activeVoices(), 1);
        // Turns empty when the source is destroyed. After the act, s may refer to an object that
        // is gone, so the source is only looked at through this reference.
        Ref<AudioSource> ref(s);
        c.act(w, s, parent);
        w.frames(1);
        EXPECT_EQ(w.audio.activeVoices(), 0) << "its channel is given back";
        if (ref) {
            EXPECT_FALSE(ref->isPlaying());
            EXPECT_FALSE(playingField(*ref));
        }
    }
}

TEST(AudioSource, ReenablingDoesNotResumeAStoppedSound) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    s.play();
    s.setEnabled(false);
    // No frame runs between the two calls, so setEnabled(false) must stop the sound itself. A stop
    // left to the next frame would find the source enabled again and let the loop go on.
    s.setEnabled(true);
    w.frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, PlayOnAwakePlaysTheFirstTimeItIsEnabled) {
    AudioSource* awake = nullptr;
    AudioSource* later = nullptr;
    AudioSource* quiet = nullptr;
    AudioSource* asked = nullptr;
    // The pointers are filled in while the world is being constructed, which is why they are
    // declared before it.
    AudioWorld w([&](Scene& s) {
        awake = &s.create("menu music").addComponent<AudioSource>("music_menu");
        awake->setLoop(true);
        awake->setPlayOnAwake(true);
        GameObject& hidden = s.create("hidden");
        hidden.setActive(false);
        // Added to an object that is already inactive, so the setActive(true) further down is the
        // first time this source is enabled.
        later = &hidden.addComponent<AudioSource>("chime");
        later->setPlayOnAwake(true);
        quiet = &s.create("quiet").addComponent<AudioSource>("beep");
        asked = &s.create("asked").addComponent<AudioSource>("whoosh");
        asked->play();  // while the scene is being built: it sounds once the scene starts
    });
    w.frames(1);
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_TRUE(asked->isPlaying());
    EXPECT_FALSE(later->isPlaying()) << "its object is inactive";
    EXPECT_FALSE(quiet->isPlaying()) << "playOnAwake is off by default";

    later->gameObject().setActive(true);
    // No frame has passed since the activation: the sound starts within setActive itself.
    EXPECT_TRUE(later->isPlaying());
    later->gameObject().setActive(false);
    later->gameObject().setActive(true);
    EXPECT_FALSE(later->isPlaying()) << "only the first enabling plays by itself";
}

TEST(AudioSource, UnknownClipIsLoggedOnceAndPlaysNothing) {
    AudioWorld w;
    const ExpectSetupFaults unknownClip;
    AudioSource& s = w.source("enigne");
    s.play();
    s.play();
    w.frames(2);
    // The third try, after two in a row and two frames. Still only one line may be logged, so a
    // game that plays a misspelt clip again and again does not flood the log.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(playingField(s));
    EXPECT_EQ(w.audio.activeVoices(), 0);
    const auto lines = Log::get().take();
    EXPECT_EQ(linesContaining(lines, "\"enigne\""), 1) << ::testing::PrintToString(lines);

    s.setClip("engine");
    s.play();
    EXPECT_TRUE(s.isPlaying()) << "a good name afterwards plays";
}

TEST(AudioSource, ChangingTheClipStopsTheOldOne) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    s.play();
    s.setClip("music_drive");
    // setClip ends the old sound at once and does not start the new clip; that takes a play() of
    // its own.
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(w.audio.activeVoices(), 1);
}

TEST(AudioSource, PlayOnADisabledSourceIsLoggedAndDoesNothing) {
    AudioWorld w;
    const ExpectSetupFaults disabledSource;
    AudioSource& s = w.source("beep");
    s.setEnabled(false);
    s.play();
    // The second refusal must add no line, as the count of 1 below shows.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(linesContaining(Log::get().take(), "disabled or inactive"), 1);
}

TEST(AudioSource, AnEmptyReferenceReachesAStandInThatStaysSilent) {
    AudioWorld w;
    const ExpectSetupFaults emptyReference;
    Ref<AudioSource> missing;
    // Calls through an empty reference must neither crash nor take a channel, so a scene with a
    // reference left unset can run on.
    missing->setClip("engine");
    missing->play();
    EXPECT_FALSE(missing->isPlaying());
    EXPECT_EQ(w.audio.activeVoices(), 0);
}

TEST(AudioSource, ScenarioFieldsReadAndWrite) {
    AudioWorld w;
    AudioSource& s = w.source("engine", true);
    w.frames(1);
    EXPECT_EQ(field(s, "playing"), Value{false});
    EXPECT_EQ(field(s, "muted"), Value{false});
    EXPECT_EQ(field(s, "volume"), Value{1.0});

    // Writes land in the fields; the next frame acts on them.
    EXPECT_EQ(setField(s, "playing", Value{true}), "");
    EXPECT_EQ(setField(s, "muted", Value{true}), "");
    EXPECT_EQ(setField(s, "volume", Value{0.25}), "");
    // One frame takes up all three writes together: the sound starts already muted and at the new
    // volume.
    w.frames(1);
    EXPECT_TRUE(s.isPlaying()) << "writing playing = true plays";
    EXPECT_TRUE(s.mute());
    EXPECT_FLOAT_EQ(s.volume(), 0.25f);
    EXPECT_EQ(s.effectiveVolume(), 0.0f);

    // The 3.0 stands in the field until the frame runs, which holds it at 1 and writes that back
    // for the scenario to read.
    setField(s, "volume", Value{3.0});
    setField(s, "muted", Value{false});
    w.frames(1);
    EXPECT_EQ(field(s, "volume"), Value{1.0}) << "a written volume is clamped like a set one";
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 1.0f);

    Log::get().take();
    setField(s, "volume", Value{std::nan("")});
    w.frames(1);
    EXPECT_EQ(field(s, "volume"), Value{1.0}) << "NaN is refused and the field put back";
    EXPECT_EQ(linesContaining(Log::get().take(), "NaN"), 1);

    setField(s, "playing", Value{false});
    w.frames(1);
    EXPECT_FALSE(s.isPlaying()) << "writing playing = false stops";
    EXPECT_EQ(w.audio.activeVoices(), 0);
}

TEST(AudioSystem, WhenEveryChannelIsBusyTheOldestOneShotMakesRoom) {
    AudioWorld w;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioSystem::ChannelCount; ++i) {
        sources.push_back(&w.source("win", false, "coin " + std::to_string(i)));
        sources.back()->play();
        // A frame between starts gives each voice an age of its own, so there is no doubt which is
        // the oldest.
        w.frames(1);
    }
    // A full count proves that none of the early sounds has run out. Only then must the next
    // play() take a channel from someone.
    EXPECT_EQ(w.audio.activeVoices(), AudioSystem::ChannelCount);
    AudioSource& extra = w.source("beep");
    extra.play();
    EXPECT_TRUE(extra.isPlaying());
    EXPECT_FALSE(sources[0]->isPlaying()) << "the oldest gave its channel";
    for (int i = 1; i < AudioSystem::ChannelCount; ++i) EXPECT_TRUE(sources[i]->isPlaying()) << i;
    // Source 0 has lost its channel and source 5 is now the newest, so source 1 is the oldest and
    // the next to give way.
    sources[5]->play();  // a restart is a new voice: now the newest
    AudioSource& another = w.source("beep");
    another.play();
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_TRUE(sources[5]->isPlaying());
}

TEST(AudioSystem, LoopsAreNeverCutForANewSound) {
    AudioWorld w;
    std::vector<AudioSource*> loops;
    // Leaves one channel free for a one-shot, which then is the only voice that may be cut.
    for (int i = 0; i < AudioSystem::ChannelCount - 1; ++i) {
        loops.push_back(&w.source("engine", true, "car " + std::to_string(i)));
        loops.back()->play();
    }
    AudioSource& oneShot = w.source("win");
    oneShot.play();
    AudioSource& next = w.source("chime");
    next.play();
    EXPECT_FALSE(oneShot.isPlaying()) << "the only one-shot made room";
    EXPECT_TRUE(next.isPlaying());

    AudioSource& lastLoop = w.source("engine", true, "last car");
    // A loop may itself push out a one-shot, and that fills the last channel with a loop.
    lastLoop.play();
    EXPECT_TRUE(lastLoop.isPlaying());
    EXPECT_FALSE(next.isPlaying());
    Log::get().take();
    const ExpectSetupFaults noChannel;
    AudioSource& crowded = w.source("crash");
    crowded.play();
    crowded.play();
    EXPECT_FALSE(crowded.isPlaying()) << "all channels hold loops: the sound is dropped";
    EXPECT_EQ(linesContaining(Log::get().take(), "hold loops"), 1);
    for (AudioSource* loop : loops) EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(lastLoop.isPlaying());
}

TEST(AudioSystem, WithoutADeviceTheGameGoesOnSilently) {
    // A driver that does not exist stands for a machine with no sound device.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may make the pointer from getenv invalid. Afterwards that
    // pointer is only tested for null, to tell a variable that was unset from one that was set but
    // empty.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "blinker-no-such-driver", 1);
    {
        // The inner block ends the engine before the variable is put back, so its whole life is
        // spent under the made-up driver.
        Engine engine;
        Log::get().setEcho(false);
        Log::get().take();
        AudioSystem& audio = engine.service<AudioSystem>();
        // Shows that the silence was a fallback and not asked for, which is why it deserves a log
        // line.
        EXPECT_FALSE(audio.headless());
        EXPECT_STREQ(audio.backendName(), "silent");
        // The second question must not report the missing device again: exactly one line is
        // expected.
        EXPECT_STREQ(audio.backendName(), "silent");
        const auto lines = Log::get().take();
        EXPECT_EQ(linesContaining(lines, "audio: no sound device"), 1) << ::testing::PrintToString(lines);
        const auto voice = audio.play(audio.findClip("engine"), true, 1.0f, 1.0f);
        EXPECT_TRUE(audio.isPlaying(voice)) << "the silent backend keeps the books as a device would";
    }
    // The block above uses EXPECT checks only. A failing ASSERT there would return before this
    // point and leave the made-up driver set for later tests in the process.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystem, HeadlessNeverOpensTheDevice) {
    Engine engine;
    Log::get().setEcho(false);
    Log::get().take();
    AudioSystem& audio = engine.service<AudioSystem>();
    // No device may have been tried before this call. On a machine without sound the attempt would
    // leave a line in the log, which the last check forbids.
    audio.setHeadless(true);
    EXPECT_STREQ(audio.backendName(), "silent");
    EXPECT_TRUE(Log::get().take().empty()) << "headless is asked for: nothing to report";
}

TEST(AudioSystem, VoicesThatEndedOrNeverWereAreHarmless) {
    AudioWorld w;
    const auto voice = w.audio.play(w.audio.findClip("tick"), false, 1.0f, 1.0f);
    ASSERT_TRUE(voice);
    w.seconds(0.2);
    EXPECT_FALSE(w.audio.isPlaying(voice));
    const auto taker = w.audio.play(w.audio.findClip("engine"), true, 1.0f, 1.0f);
    // With the channel number shared, the old and new handles differ only in their second number,
    // and that must be enough to turn the old one away.
    EXPECT_EQ(taker.channel, voice.channel) << "the freed channel is used again";
    // The old handle must not reach the new voice on its channel.
    w.audio.stop(voice);
    w.audio.setGain(voice, 0.0f);
    EXPECT_TRUE(w.audio.isPlaying(taker));
    EXPECT_FLOAT_EQ(w.audio.playingGain(taker), 1.0f);
    // An empty handle, a negative channel and a very large one: none may be taken for a real
    // channel.
    for (AudioSystem::Voice junk : {AudioSystem::Voice{}, AudioSystem::Voice{-3, 7}, AudioSystem::Voice{999, 1}}) {
        w.audio.stop(junk);
        w.audio.setPitch(junk, 2.0f);
        EXPECT_FALSE(w.audio.isPlaying(junk));
    }
    EXPECT_FALSE(w.audio.play(nullptr, false, 1.0f, 1.0f)) << "no clip, no voice";
}
