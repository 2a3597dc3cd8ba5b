// The synthesised clips: all there, clean (no NaN, no clipping, no clicks at the
// ends or the loop seam) and the same on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SynthKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "sounds/GameSounds.h"

using namespace blinker;

namespace {

// Judges the synthesised clips by their samples and not by playing them. A measure for the jump at
// a loop's seam is first tried on sine waves whose seam is known, then used on the library's
// loops. Other tests make the clips again from their recipes and compare them with the library,
// write one to a WAV file and read its bytes back, and check how float samples become 16-bit ones.
constexpr double Pi = 3.14159265358979323846;

/// How far the jump from a loop's last sample to its first is beyond the steps
/// around it: about 1 or less for a seamless loop, far more for a click.
double seamRatio(const std::vector<float>& s, std::size_t around = 64) {
    // The samples must not be empty, since front() and back() are read below.
    const std::size_t n = s.size();
    // A floor that keeps the division defined when both ends are flat: no jump then gives 0, while
    // a jump of 0.1 gives 100000.
    double local = 1e-6;
    // Takes the largest of the 63 steps at either end. The test against n also keeps n - 2 - i
    // from wrapping below zero in a short clip.
    for (std::size_t i = 0; i + 1 < around && i + 1 < n; ++i) {
        local = std::max(local, static_cast<double>(std::abs(s[i + 1] - s[i])));
        local = std::max(local, static_cast<double>(std::abs(s[n - 1 - i] - s[n - 2 - i])));
    }
    return std::abs(s.front() - s.back()) / local;
}

std::vector<float> sineCycles(double cycles, std::size_t n) {
    std::vector<float> s(n);
    // Sample n would be the start of the next round. With whole cycles it equals sample 0, so the
    // step over the seam is like any other.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(0.5 * std::sin(2 * Pi * cycles * i / n));
    return s;
}

const std::set<std::string> Loops = {"engine", "music_menu", "music_drive"};

}  // namespace

TEST(AudioSynth, SeamCheckTellsASeamlessLoopFromAClick) {
    // The check itself, on loops whose seam is known.
    EXPECT_LT(seamRatio(sineCycles(40, 44100)), 1.05) << "whole cycles: the seam is like any other step";
    // The last sample is near the peak, 0.5, and the first is 0, while the largest step nearby is
    // about 0.0029. That gives a ratio of about 174.
    EXPECT_GT(seamRatio(sineCycles(40.25, 44100)), 20.0) << "a quarter cycle short: the wave jumps";
}

TEST(AudioSynth, EveryClipIsThereAndClean) {
    const AudioLibrary& library = AudioLibrary::builtIn();
    // Compared as a list, so a missing clip, an extra one or a changed order all fail.
    const std::vector<std::string> wanted = {"engine", "beep",   "chime", "buzz", "win",   "fail",       "crash",
                                             "shout",  "whoosh", "tick",  "tock", "click", "music_menu", "music_drive"};
    EXPECT_EQ(library.names(), wanted);
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        const auto clip = library.find(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_GT(clip->frames(), 400u) << "at least a hundredth of a second";
        EXPECT_EQ(clip->loopable, Loops.count(name) == 1);
        float peak = 0;
        // Kept apart from the peak, because std::max(peak, NaN) returns peak and would hide the
        // NaN.
        bool finite = true;
        for (float x : clip->toFloat()) {
            finite = finite && std::isfinite(x);
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 0.9f) << "headroom: no clip may clip once mixed at full volume";
        EXPECT_GE(peak, 0.3f) << "and it must be clearly audible";
        if (clip->loopable) {
            EXPECT_LT(seamRatio(clip->toFloat()), 1.5) << "the loop seam would click";
        } else {
            // Asked of one-shots only; a loop may begin and end at any level as long as the two
            // meet.
            EXPECT_LT(std::abs(clip->at(0)), 0.01f) << "a one-shot starts from silence";
            EXPECT_LT(std::abs(clip->at(clip->frames() - 1)), 0.01f) << "and ends in it";
        }
    }
    EXPECT_FALSE(library.find("Engine")) << "names are exact";
    EXPECT_FALSE(synth::make(gameSounds(), "nope"));
}

TEST(AudioSynth, MusicLoopsLastLongEnoughNotToNag) {
    for (const char* name : {"music_menu", "music_drive"}) {
        SCOPED_TRACE(name);
        const double seconds = AudioLibrary::builtIn().find(name)->duration();
        // The SDL tests lean on this too: 8 s at half speed are the 16 s they count on from
        // music_drive.
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 16.0);
    }
}

TEST(AudioSynth, SynthesisIsTheSameEveryTime) {
    // Made on its own and made with the whole library (where music has its own
    // threads), every clip must come out bit for bit the same.
    const AudioLibrary& library = AudioLibrary::builtIn();
    for (const SoundRecipe& recipe : gameSounds()) {
        const std::string& name = recipe.name;
        SCOPED_TRACE(name);
        const auto again = synth::make(gameSounds(), name);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->samples == library.find(name)->samples);
    }
    const std::vector<AudioClip> all = synth::makeAll(gameSounds());
    // The loop below only visits clips that were made, so a missing one has to be caught here.
    ASSERT_EQ(all.size(), gameSounds().size());
    for (const AudioClip& clip : all) EXPECT_TRUE(clip.samples == library.find(clip.name)->samples) << clip.name;
}

TEST(AudioSynth, WavDumpHoldsTheClip) {
    Engine engine;
    Log::get().setEcho(false);
    Log::get().take();
    AudioSystem& audio = engine.service<AudioSystem>();
    audio.setHeadless(true);
    // The process id keeps test runs going on side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("blinker-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "chime.wav").string();

    ASSERT_TRUE(audio.writeWav("chime", path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto clip = audio.findClip("chime");
    // A 44-byte header and two bytes for each frame: 1000 frames make 2044 bytes, with 2036 at
    // offset 4 and 2000 at offset 40. It is an ASSERT because the reads below index into these
    // bytes.
    ASSERT_EQ(bytes.size(), 44 + 2 * clip->frames());
    const auto u32 = [&bytes](std::size_t at) {
        // The top byte is made unsigned before its shift, since 128 or more shifted by 24 does not
        // fit in an int.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 2 * clip->frames());
    const std::vector<std::int16_t>& pcm = clip->samples;
    bool same = true;
    for (std::size_t i = 0; i < pcm.size(); ++i)
        same = same && static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8) == pcm[i];
    EXPECT_TRUE(same) << "the samples are the clip's, little-endian";

    // Two different failures: a clip that does not exist, then a directory that does not.
    EXPECT_FALSE(audio.writeWav("chimes", (dir / "x.wav").string()));
    EXPECT_FALSE(audio.writeWav("chime", (dir / "no such dir" / "x.wav").string()));
    const auto lines = Log::get().take();
    EXPECT_EQ(lines.size(), 2u) << "each failure is logged";
    EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
    std::filesystem::remove_all(dir);
}

TEST(AudioSynth, Int16ConversionClampsAndDropsNaN) {
    AudioClip clip;
    clip.setSamples({0.0f, 0.5f, -1.0f, 1.5f, -7.0f, std::nanf("")});
    // 0.5 * 32767 is 16383.5 and rounds to 16384. Full scale is 32767 both ways, so -1 becomes
    // -32767 and -32768 does not appear.
    EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 16384, -32767, 32767, -32767, 0}));
    EXPECT_FLOAT_EQ(clip.at(2), -1.0f);
    // 16384 / 32767 is about 0.500015, so a trip through 16 bits stays within one step.
    EXPECT_NEAR(clip.at(1), 0.5f, 1.0f / 32767.0f);
}
