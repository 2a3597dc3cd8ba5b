// A sound held in memory: mono float samples in [-1, 1] at a fixed rate. Clips
// are made once and never changed, so playing voices can share them freely.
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
    std::vector<float> samples;
    /// Made to repeat: its last sample runs smoothly into its first.
    bool loopable = false;

    std::size_t frames() const { return samples.size(); }
    /// Seconds at normal pitch.
    double duration() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    /// The samples as 16-bit integers (WAV files, devices that want them).
    std::vector<std::int16_t> toInt16() const;
};

}  // namespace blinker
