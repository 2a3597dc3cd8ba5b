// The sound kit clips are made with in code: oscillators on wavetables, filters,
// envelopes, notes and chords, bells, drums, and the finish every clip gets
// (clean ends, a set peak). A game writes its recipes with these and hands them
// to the engine as SoundRecipes (see AudioLibrary::setBuiltInRecipes).
//
// Everything here is deterministic: noise comes from a seed the recipe gives,
// and the same recipe makes the same samples on every run and every machine.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"

namespace blinker::synth {

inline constexpr int Rate = AudioClip::DefaultSampleRate;
inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double Tau = 2.0 * Pi;

using Buffer = std::vector<float>;

inline std::size_t samplesFor(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * Rate));
}

inline double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Truncation instead of std::floor: floor is a library call on plain x86-64,
// and these run for every sample of every note.
inline double wrapPhase(double phase) {
    phase -= static_cast<double>(static_cast<long long>(phase));
    return phase < 0 ? phase + 1.0 : phase;
}

/// One step of an oscillator; increments stay below one cycle a sample.
inline double step(double phase, double inc) {
    phase += inc;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// Oscillator phase as a 32-bit fraction of a cycle: it wraps by itself and
// costs one integer add a sample.
using Phase = std::uint32_t;
inline constexpr double PhaseScale = 4294967296.0;

inline Phase toPhase(double cycles) {
    if (!std::isfinite(cycles)) return 0;
    const double fraction = wrapPhase(cycles);
    return fraction < 1.0 ? static_cast<Phase>(fraction * PhaseScale) : 0;  // -1e-20 wraps to 1.0
}
inline Phase phaseStep(double hz) { return hz > 0 ? static_cast<Phase>(std::min(hz / Rate, 0.49) * PhaseScale) : 0; }

/// Per-sample factor of an exponential decay with time constant `tau` seconds.
inline double decayFactor(double tau) { return tau > 0 ? std::exp(-1.0 / (tau * Rate)) : 0.0; }

// xorshift32 from a fixed seed: the same noise on every run and every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    /// Uniform in [-1, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    /// Uniform in [0, 1).
    float unit() { return 0.5f * (next() + 1.0f); }

private:
    std::uint32_t state_;
};

// One cycle of a waveform built from harmonic amplitudes. A note costs one
// lookup per sample however many harmonics it has, which keeps the music fast.
class Wavetable {
public:
    static constexpr int Size = 2048;

    Wavetable(std::initializer_list<float> harmonics) {
        std::array<double, Size> sum{};
        int k = 1;
        for (float amp : harmonics) {
            if (amp != 0.0f)
                for (int i = 0; i < Size; ++i) sum[i] += amp * std::sin(Tau * k * i / Size);
            ++k;
        }
        double peak = 0;
        for (double v : sum) peak = std::max(peak, std::abs(v));
        if (peak <= 0) peak = 1;
        for (int i = 0; i < Size; ++i) table_[i] = static_cast<float>(sum[i] / peak);
        table_[Size] = table_[0];
    }

    float at(Phase phase) const {
        constexpr int FracBits = 32 - 11;  // Size is 2^11
        static_assert(Size == 1 << 11);
        const Phase i = phase >> FracBits;
        const float f = static_cast<float>(phase & ((1u << FracBits) - 1)) * (1.0f / (1u << FracBits));
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    std::array<float, Size + 1> table_{};
};

inline const Wavetable& sineWave() {
    static const Wavetable wave{1.0f};
    return wave;
}

/// A sine of a phase given in cycles (any value).
inline float sine(double cycles) { return sineWave().at(toPhase(cycles)); }

// Timbres. Soft spectra (fast-falling upper harmonics) keep everything mellow.
inline const Wavetable& padWave() {
    static const Wavetable wave{1.0f, 0.45f, 0.22f, 0.12f, 0.06f, 0.03f};
    return wave;
}
inline const Wavetable& bassWave() {
    static const Wavetable wave{1.0f, 0.55f, 0.25f, 0.1f};
    return wave;
}
inline const Wavetable& fluteWave() {
    static const Wavetable wave{1.0f, 0.22f, 0.08f, 0.03f};
    return wave;
}
inline const Wavetable& softSquareWave() {
    static const Wavetable wave{1.0f, 0.0f, 0.22f, 0.0f, 0.08f, 0.0f, 0.03f};
    return wave;
}
inline const Wavetable& buzzWave() {
    static const Wavetable wave{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f};
    return wave;
}
inline const Wavetable& beepWave() {
    static const Wavetable wave{1.0f, 0.12f};
    return wave;
}

// Topology-preserving state-variable filter: stable at every cutoff, so sweeps
// can move it freely from sample to sample.
class Svf {
public:
    void setup(double cutoffHz, double q) {
        cutoffHz = std::clamp(cutoffHz, 10.0, 0.45 * Rate);
        const double g = std::tan(Pi * cutoffHz / Rate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    struct Out {
        float low, band, high;
    };
    Out process(float x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
    }

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

/// Filter sweeps retune every few samples: smooth to the ear, and tan() per
/// sample would be most of a clip's cost.
inline constexpr std::size_t ControlEvery = 8;

class OnePole {
public:
    explicit OnePole(double cutoffHz) : a_(static_cast<float>(1.0 - std::exp(-Tau * cutoffHz / Rate))) {}
    float process(float x) { return state_ += a_ * (x - state_); }
    float state() const { return state_; }

private:
    float a_;
    float state_ = 0;
};

/// Low-passes a loop as if it had always been repeating: a first pass settles
/// the filter on the loop's end, so the start follows on from it seamlessly.
void circularLowpass(Buffer& buf, double cutoffHz);

/// Adds into `out` at sample `index`; past the end it wraps round (loops, whose
/// ringing tails belong at their start) or is dropped (one-shots).
struct Target {
    Buffer& out;
    bool wrap;
    bool add(std::size_t index, float value) {
        if (index >= out.size()) {
            if (!wrap || out.empty()) return false;
            index %= out.size();
        }
        out[index] += value;
        return true;
    }
};

struct Envelope {
    double attack = 0.005;  ///< seconds, linear rise
    double decay = 0.3;     ///< time constant of the fall towards sustain
    double sustain = 0.5;   ///< level held after the decay
    double release = 0.05;  ///< seconds, linear fall to silence after the note ends
};

struct Vibrato {
    double rate = 0;   ///< Hz
    double depth = 0;  ///< fraction of the frequency
    double delay = 0;  ///< seconds before it fades in
};

/// Calls fn(out, count, offset) over the contiguous runs that samples
/// [start, start + length) of the target land on, so inner loops need no checks.
template <class Fn>
void forRuns(Target t, std::size_t start, std::size_t length, Fn&& fn) {
    const std::size_t n = t.out.size();
    std::size_t done = 0;
    while (done < length && n > 0) {
        std::size_t index = start + done;
        if (index >= n) {
            if (!t.wrap) return;
            index %= n;
        }
        const std::size_t run = std::min(length - done, n - index);
        fn(t.out.data() + index, run, done);
        done += run;
    }
}

/// One note of a wavetable voice, `length` seconds held then released.
void addNote(Target t, std::size_t start, double hz, double length, const Wavetable& wave, const Envelope& env,
             float amp, const Vibrato& vib = {});

/// Several voices sharing one envelope (a chord, a detuned pair): the envelope
/// and the write are paid once a sample rather than once a voice.
void addChord(Target t, std::size_t start, std::initializer_list<double> hz, double length, const Wavetable& wave,
              const Envelope& env, float amp);

/// A pure partial with an exponential decay, from `start` until inaudible.
void addPartial(Target t, std::size_t start, double hz, float amp, double tau, double attack = 0.002);

/// A struck bell: a few partials, the high ones dying first.
void addBell(Target t, std::size_t start, double hz, float amp, double tau);

// Drums: a kick with a falling pitch, a snare of banded noise over a tone, a closed hat.
void addKick(Target t, std::size_t start, float amp);
void addSnare(Target t, std::size_t start, float amp, Noise& noise);
void addHat(Target t, std::size_t start, float amp, Noise& noise);

/// Raised-cosine fades at both ends: a one-shot starts and ends at silence.
void fadeEnds(Buffer& buf, double fadeIn, double fadeOut);

/// The clip of a finished buffer: non-finite samples silenced, a one-shot's ends
/// faded, and the whole scaled so its loudest sample is `peak`.
AudioClip finish(std::string name, Buffer buf, float peak, bool loopable, double fadeIn = 0.002, double fadeOut = 0.01);

// ---- Music -----------------------------------------------------------------

struct Tune {
    double bpm;
    int beats;  ///< loop length
    std::size_t beat(double b) const { return static_cast<std::size_t>(std::llround(b * 60.0 / bpm * Rate)); }
    double seconds(double b) const { return b * 60.0 / bpm; }
    std::size_t length() const { return beat(beats); }
};

struct Note {
    double beat;
    double beats;
    int midi;
};

/// Pad chords, one a bar, sustained and overlapping into the next.
void addPad(Target t, const Tune& tune, const std::vector<std::array<int, 3>>& chords, float amp, double attack);

/// A line of notes of one voice.
void addLine(Target t, const Tune& tune, const std::vector<Note>& notes, const Wavetable& wave, const Envelope& env,
             float amp);

// ---- Making a set of clips ---------------------------------------------------

/// The clip of the recipe called `name`; nullopt when none is.
std::optional<AudioClip> make(const std::vector<SoundRecipe>& recipes, std::string_view name);

/// Every recipe's clip, in the recipes' order. Those marked ownThread are made
/// on threads of their own while this one makes the rest; each clip depends on
/// nothing but its recipe, so the result is the same as making them one by one.
std::vector<AudioClip> makeAll(const std::vector<SoundRecipe>& recipes);

}  // namespace blinker::synth
