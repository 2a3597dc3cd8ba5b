// A sound held in memory: mono 16-bit samples at a fixed rate (half the room
// of floats: the two music loops alone are 2.4 MB so). Clips are made once and
// never changed, so playing voices can share them freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blinker {

struct AudioClip {
    static constexpr int DefaultSampleRate = 44100;

    std::string name;
    int sampleRate = DefaultSampleRate;
    std::vector<std::int16_t> samples;  ///< full scale is +-32767
    /// Made to repeat: its last sample runs smoothly into its first.
    bool loopable = false;

    std::size_t frames() const { return samples.size(); }
    /// Seconds at normal pitch.
    double duration() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    /// Sample `i` as a float in [-1, 1].
    float at(std::size_t i) const { return static_cast<float>(samples[i]) * (1.0f / 32767.0f); }
    /// Keeps float samples in [-1, 1] as 16-bit ones: beyond is clamped, NaN is silence.
    void setSamples(const std::vector<float>& values);
    /// Every sample as a float in [-1, 1].
    std::vector<float> toFloat() const;
};

}  // namespace blinker
