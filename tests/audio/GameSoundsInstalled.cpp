// Every engine of the test binary plays the game's own sounds, as the game's
// engines do: they are given to the audio library once, before the first test.
// And what the library does with recipes that come too late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/SynthKit.h"
#include "platform/core/Log.h"
#include "sounds/GameSounds.h"

using namespace blinker;

namespace {

class GameSoundsInstalled : public ::testing::Environment {
public:
    void SetUp() override { installGameSounds(); }
};

[[maybe_unused]] ::testing::Environment* const installed = ::testing::AddGlobalTestEnvironment(new GameSoundsInstalled);

AudioClip lateBeep() { return synth::finish("late", synth::Buffer(100, 0.5f), 0.5f, false); }

}  // namespace

TEST(AudioLibrary, RecipesGivenOnceTheClipsAreMadeAreASetUpFaultAndChangeNothing) {
    const AudioLibrary& library = AudioLibrary::builtIn();
    const std::vector<std::string> before = library.names();
    ASSERT_FALSE(before.empty()) << "the game's sounds were installed before the first test";
    Log::get().setEcho(false);
    Log::get().take();
    Log::get().clearOnce();

    installGameSounds();  // the same recipes again: nothing to say
    EXPECT_EQ(Log::get().take(), std::vector<std::string>{});

    {
        const ExpectSetupFaults late;
        AudioLibrary::setBuiltInRecipes({{"late", &lateBeep}});
    }
    const std::vector<std::string> log = Log::get().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("sound recipes given after the built-in clips were made"), std::string::npos) << log[0];
    EXPECT_EQ(AudioLibrary::builtIn().names(), before);
    EXPECT_FALSE(AudioLibrary::builtIn().contains("late"));
    Log::get().clearOnce();
    Log::get().setEcho(true);
}
