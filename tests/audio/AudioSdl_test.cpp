// The SDL_mixer backend, on SDL's "dummy" driver (a device that plays to nowhere
// in real time), so it runs on machines without sound. Only in builds with SDL audio.
#include <gtest/gtest.h>

#ifdef BLINKER_WITH_SDL_AUDIO

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace blinker;

namespace {

/// Points SDL at its dummy driver for the life of the fixture.
class AudioSdl : public ::testing::Test {
protected:
    void SetUp() override {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = before != nullptr;
        if (before) savedDriver_ = before;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::get().setEcho(false);
        Log::get().take();
    }
    void TearDown() override {
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool hadDriver_ = false;
    std::string savedDriver_;
};

// Long enough (16 s at half speed) never to end by itself while a test runs.
AudioSystem::Voice longOneShot(AudioSystem& audio) {
    return audio.play(audio.findClip("music_drive"), false, 0.1f, 0.5f);
}

}  // namespace

TEST_F(AudioSdl, PlaysStealsAndStopsOnTheDevice) {
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    ASSERT_STREQ(audio.backendName(), "sdl_mixer");

    const auto hum = audio.play(audio.findClip("engine"), true, 0.5f, 1.0f);
    ASSERT_TRUE(audio.isPlaying(hum));
    std::vector<AudioSystem::Voice> shots;
    for (int i = 0; i < AudioSystem::ChannelCount; ++i) shots.push_back(longOneShot(audio));
    EXPECT_EQ(audio.activeVoices(), AudioSystem::ChannelCount);
    EXPECT_TRUE(audio.isPlaying(hum)) << "the loop keeps its channel";
    EXPECT_FALSE(audio.isPlaying(shots[0])) << "the oldest one-shot made room for the last";
    EXPECT_TRUE(audio.isPlaying(shots.back()));

    audio.setPitch(hum, 2.5f);
    audio.setGain(hum, 0.2f);
    audio.setListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.playingGain(hum), 0.1f);
    audio.stop(hum);
    EXPECT_FALSE(audio.isPlaying(hum));
    audio.stopAll();
    engine.frame(0.02f);
    EXPECT_EQ(audio.activeVoices(), 0);
    EXPECT_TRUE(Log::get().take().empty());
}

TEST_F(AudioSdl, TheDeviceOpensAgainForTheNextEngine) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Engine engine;
        AudioSystem& audio = engine.service<AudioSystem>();
        EXPECT_STREQ(audio.backendName(), "sdl_mixer");
        EXPECT_TRUE(audio.isPlaying(longOneShot(audio)));
    }
}

TEST_F(AudioSdl, GoingHeadlessEndsTheVoicesAndLeavesTheDevice) {
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    ASSERT_STREQ(audio.backendName(), "sdl_mixer");
    const auto voice = longOneShot(audio);
    audio.setHeadless(true);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_STREQ(audio.backendName(), "silent");
    EXPECT_TRUE(audio.isPlaying(longOneShot(audio)));
}

#endif
