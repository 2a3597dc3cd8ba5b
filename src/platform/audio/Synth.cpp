#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <system_error>

namespace blinker::synth {

namespace {

constexpr int Rate = AudioClip::DefaultSampleRate;
constexpr double Pi = 3.14159265358979323846;
constexpr double Tau = 2.0 * Pi;

using Buffer = std::vector<float>;

std::size_t samplesFor(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * Rate));
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Truncation instead of std::floor: floor is a library call on plain x86-64,
// and these run for every sample of every note.
double wrapPhase(double phase) {
    phase -= static_cast<double>(static_cast<long long>(phase));
    return phase < 0 ? phase + 1.0 : phase;
}

/// One step of an oscillator; increments stay below one cycle a sample.
double step(double phase, double inc) {
    phase += inc;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// Oscillator phase as a 32-bit fraction of a cycle: it wraps by itself and
// costs one integer add a sample.
using Phase = std::uint32_t;
constexpr double PhaseScale = 4294967296.0;

Phase toPhase(double cycles) {
    if (!std::isfinite(cycles)) return 0;
    const double fraction = wrapPhase(cycles);
    return fraction < 1.0 ? static_cast<Phase>(fraction * PhaseScale) : 0;  // -1e-20 wraps to 1.0
}
Phase phaseStep(double hz) { return hz > 0 ? static_cast<Phase>(std::min(hz / Rate, 0.49) * PhaseScale) : 0; }

/// Per-sample factor of an exponential decay with time constant `tau` seconds.
double decayFactor(double tau) { return tau > 0 ? std::exp(-1.0 / (tau * Rate)) : 0.0; }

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

const Wavetable& sineWave() {
    static const Wavetable wave{1.0f};
    return wave;
}

/// A sine of a phase given in cycles (any value).
float sine(double cycles) { return sineWave().at(toPhase(cycles)); }

// Timbres. Soft spectra (fast-falling upper harmonics) keep everything mellow.
const Wavetable& padWave() {
    static const Wavetable wave{1.0f, 0.45f, 0.22f, 0.12f, 0.06f, 0.03f};
    return wave;
}
const Wavetable& bassWave() {
    static const Wavetable wave{1.0f, 0.55f, 0.25f, 0.1f};
    return wave;
}
const Wavetable& fluteWave() {
    static const Wavetable wave{1.0f, 0.22f, 0.08f, 0.03f};
    return wave;
}
const Wavetable& softSquareWave() {
    static const Wavetable wave{1.0f, 0.0f, 0.22f, 0.0f, 0.08f, 0.0f, 0.03f};
    return wave;
}
const Wavetable& buzzWave() {
    static const Wavetable wave{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f};
    return wave;
}
const Wavetable& beepWave() {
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
constexpr std::size_t ControlEvery = 8;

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
void circularLowpass(Buffer& buf, double cutoffHz) {
    OnePole lp(cutoffHz);
    for (float x : buf) lp.process(x);
    for (float& x : buf) x = lp.process(x);
}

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
             float amp, const Vibrato& vib = {}) {
    const std::size_t held = samplesFor(length);
    const std::size_t release = std::max<std::size_t>(1, samplesFor(env.release));
    const std::size_t attack = std::max<std::size_t>(1, samplesFor(env.attack));
    const std::size_t total = held + release;
    const float kDecay = static_cast<float>(decayFactor(env.decay));
    const float sustain = static_cast<float>(env.sustain);
    const float invAttack = 1.0f / static_cast<float>(attack);
    const float invRelease = 1.0f / static_cast<float>(release);
    const Phase inc = phaseStep(hz);
    const double vibStart = vib.delay * Rate;
    float fallState = 1.0f;
    Phase phaseState = 0;
    double vibPhaseState = 0;
    forRuns(t, start, total, [&](float* out, std::size_t count, std::size_t offset) {
        // Locals, not the captured state: stores to `out` could alias it and
        // would force a reload every sample.
        float fall = fallState;
        Phase phase = phaseState;
        double vibPhase = vibPhaseState;
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = offset + j;
            float level;
            if (i < attack) {
                level = static_cast<float>(i) * invAttack;
            } else {
                level = sustain + (1.0f - sustain) * fall;
                fall *= kDecay;
            }
            if (i >= held) level *= static_cast<float>(total - i) * invRelease;
            out[j] += amp * level * wave.at(phase);
            if (vib.depth > 0 && i > vibStart) {
                const double fadeIn = std::min(1.0, (i - vibStart) / (0.25 * Rate));
                phase += phaseStep(hz * (1.0 + vib.depth * fadeIn * sine(vibPhase)));
                vibPhase = step(vibPhase, vib.rate / Rate);
            } else {
                phase += inc;
            }
        }
        fallState = fall;
        phaseState = phase;
        vibPhaseState = vibPhase;
    });
}

/// Several voices sharing one envelope (a chord, a detuned pair): the envelope
/// and the write are paid once a sample rather than once a voice.
void addChord(Target t, std::size_t start, std::initializer_list<double> hz, double length, const Wavetable& wave,
              const Envelope& env, float amp) {
    constexpr std::size_t MaxVoices = 8;
    std::array<Phase, MaxVoices> inc{};
    std::array<Phase, MaxVoices> phaseState{};
    std::size_t voices = 0;
    for (double f : hz)
        if (voices < MaxVoices) inc[voices++] = phaseStep(f);
    const std::size_t held = samplesFor(length);
    const std::size_t release = std::max<std::size_t>(1, samplesFor(env.release));
    const std::size_t attack = std::max<std::size_t>(1, samplesFor(env.attack));
    const std::size_t total = held + release;
    const float kDecay = static_cast<float>(decayFactor(env.decay));
    const float sustain = static_cast<float>(env.sustain);
    const float invAttack = 1.0f / static_cast<float>(attack);
    const float invRelease = 1.0f / static_cast<float>(release);
    float fallState = 1.0f;
    forRuns(t, start, total, [&](float* out, std::size_t count, std::size_t offset) {
        float fall = fallState;
        std::array<Phase, MaxVoices> phase = phaseState;
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = offset + j;
            float level;
            if (i < attack) {
                level = static_cast<float>(i) * invAttack;
            } else {
                level = sustain + (1.0f - sustain) * fall;
                fall *= kDecay;
            }
            if (i >= held) level *= static_cast<float>(total - i) * invRelease;
            float sum = 0.0f;
            for (std::size_t v = 0; v < voices; ++v) {
                sum += wave.at(phase[v]);
                phase[v] += inc[v];
            }
            out[j] += amp * level * sum;
        }
        fallState = fall;
        phaseState = phase;
    });
}

/// A pure partial with an exponential decay, from `start` until inaudible.
void addPartial(Target t, std::size_t start, double hz, float amp, double tau, double attack = 0.002) {
    const std::size_t rise = std::max<std::size_t>(1, samplesFor(attack));
    const double k = decayFactor(tau);
    const Phase inc = phaseStep(hz);
    double level = 1.0;
    Phase phase = 0;
    for (std::size_t i = 0; level > 1e-4; ++i) {
        const double a = i < rise ? static_cast<double>(i) / rise : (level *= k);
        if (!t.add(start + i, static_cast<float>(amp * a) * sineWave().at(phase))) break;
        phase += inc;
    }
}

/// A struck bell: a few partials, the high ones dying first.
void addBell(Target t, std::size_t start, double hz, float amp, double tau) {
    addPartial(t, start, hz, amp, tau, 0.003);
    addPartial(t, start, hz * 2.0, amp * 0.35f, tau * 0.5, 0.003);
    addPartial(t, start, hz * 3.0, amp * 0.12f, tau * 0.25, 0.003);
    addPartial(t, start, hz * 4.07, amp * 0.05f, tau * 0.12, 0.002);
}

void addKick(Target t, std::size_t start, float amp) {
    const std::size_t n = samplesFor(0.3);
    const double kPitch = decayFactor(0.03);
    const double kAmp = decayFactor(0.12);
    const std::size_t rise = samplesFor(0.002);
    double sweep = 1.0, level = 1.0;
    Phase phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = i < rise ? static_cast<double>(i) / rise : (level *= kAmp);
        const double fade = i + rise >= n ? static_cast<double>(n - i) / rise : 1.0;  // reach silence exactly
        t.add(start + i, static_cast<float>(amp * a * fade) * sineWave().at(phase));
        phase += phaseStep(45.0 + 75.0 * sweep);
        sweep *= kPitch;
    }
}

void addSnare(Target t, std::size_t start, float amp, Noise& noise) {
    const std::size_t n = samplesFor(0.2);
    Svf band;
    band.setup(1900, 0.9);
    const double kNoise = decayFactor(0.05);
    const double kTone = decayFactor(0.03);
    double levelNoise = 1.0, levelTone = 1.0;
    const Phase inc = phaseStep(190.0);
    Phase phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float fade = i + 40 >= n ? static_cast<float>(n - i) / 40.0f : 1.0f;
        const float body = static_cast<float>(levelTone) * 0.6f * sineWave().at(phase);
        const float x = band.process(noise.next()).band * static_cast<float>(levelNoise) * 1.6f + body;
        t.add(start + i, amp * fade * x);
        levelNoise *= kNoise;
        levelTone *= kTone;
        phase += inc;
    }
}

void addHat(Target t, std::size_t start, float amp, Noise& noise) {
    const std::size_t n = samplesFor(0.06);
    OnePole lp(6500);
    const double k = decayFactor(0.014);
    double level = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = noise.next();
        const float high = x - lp.process(x);
        const float fade = i + 20 >= n ? static_cast<float>(n - i) / 20.0f : 1.0f;
        t.add(start + i, amp * fade * static_cast<float>(level) * high);
        level *= k;
    }
}

/// Raised-cosine fades at both ends: a one-shot starts and ends at silence.
void fadeEnds(Buffer& buf, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(buf.size(), samplesFor(fadeIn));
    const std::size_t out = std::min(buf.size(), samplesFor(fadeOut));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / in));
    for (std::size_t i = 0; i < out; ++i)
        buf[buf.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / out));
}

AudioClip finish(std::string name, Buffer buf, float peak, bool loopable, double fadeIn = 0.002,
                 double fadeOut = 0.01) {
    for (float& x : buf)
        if (!std::isfinite(x)) x = 0.0f;
    if (!loopable) fadeEnds(buf, fadeIn, fadeOut);
    float top = 0;
    for (float x : buf) top = std::max(top, std::abs(x));
    if (top > 0) {
        const float scale = peak / top;
        for (float& x : buf) x *= scale;
    }
    AudioClip clip;
    clip.name = std::move(name);
    clip.setSamples(buf);
    clip.loopable = loopable;
    return clip;
}

// ---- Effects ---------------------------------------------------------------

AudioClip engineHum() {
    // One second holding only whole-hertz partials, so it repeats (to a
    // hundred-thousandth of a cycle) seamlessly.
    constexpr std::size_t n = Rate;
    constexpr int firing = 48;  // idle firing rate; the source's pitch follows the revs
    Buffer noise(n);
    Noise rng(0xE1617u);
    for (float& x : noise) x = rng.next();
    circularLowpass(noise, 260);
    circularLowpass(noise, 260);

    // One turn of the crank (half the firing rate) holds every partial: its
    // own lumpy turn, the firing and the firing's overtones.
    static const Wavetable turn{0.35f, 1.0f, 0.1f,  0.55f, 0.0f,  0.32f, 0.0f,
                                0.2f,  0.0f, 0.12f, 0.0f,  0.08f, 0.0f,  0.05f};
    const Phase turnStep = phaseStep(firing / 2.0), firingStep = phaseStep(firing);
    const Phase slowStep = phaseStep(3.0), wobbleStep = phaseStep(7.0);
    Phase turnPhase = 0, firingPhase = 0, slowPhase = 0, wobblePhase = toPhase(0.3);
    Buffer buf(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float tone = turn.at(turnPhase);
        const float pulse = 0.5f + 0.5f * sineWave().at(firingPhase);
        const float wobble = 1.0f + 0.05f * sineWave().at(slowPhase) + 0.03f * sineWave().at(wobblePhase);
        const float x = wobble * (0.7f * tone + 9.0f * noise[i] * pulse * pulse * pulse);
        buf[i] = std::tanh(1.3f * x);
        turnPhase += turnStep;
        firingPhase += firingStep;
        slowPhase += slowStep;
        wobblePhase += wobbleStep;
    }
    circularLowpass(buf, 1600);
    return finish("engine", std::move(buf), 0.6f, true);
}

AudioClip beep() {
    Buffer buf(samplesFor(0.16));
    addNote({buf, false}, 0, 880.0, 0.1, beepWave(), {0.004, 0.2, 0.8, 0.05}, 1.0f);
    return finish("beep", std::move(buf), 0.6f, false);
}

AudioClip chime() {
    Buffer buf(samplesFor(0.8));
    addBell({buf, false}, 0, midiHz(83), 0.8f, 0.35);                  // B5
    addBell({buf, false}, samplesFor(0.075), midiHz(88), 1.0f, 0.45);  // E6
    return finish("chime", std::move(buf), 0.7f, false, 0.001, 0.05);
}

AudioClip buzz() {
    Buffer buf(samplesFor(0.42));
    const Envelope env{0.006, 0.2, 0.8, 0.03};
    Target t{buf, false};
    for (double detune : {-1.5, 1.5}) {
        addNote(t, 0, 150.0 + detune, 0.11, buzzWave(), env, 0.5f);
        addNote(t, samplesFor(0.17), 118.0 + detune, 0.18, buzzWave(), env, 0.5f);
    }
    circularLowpass(buf, 1000);  // the buffer ends in silence, so this is a plain low-pass
    return finish("buzz", std::move(buf), 0.55f, false);
}

AudioClip winJingle() {
    Buffer buf(samplesFor(1.7));
    Target t{buf, false};
    const int arpeggio[] = {72, 76, 79};  // C5 E5 G5, then the chord lands on C6
    for (int i = 0; i < 3; ++i) addBell(t, samplesFor(0.11 * i), midiHz(arpeggio[i]), 0.8f, 0.3);
    const std::size_t land = samplesFor(0.33);
    addBell(t, land, midiHz(84), 1.0f, 0.7);
    for (int note : {72, 76, 79}) addNote(t, land, midiHz(note), 0.7, fluteWave(), {0.02, 0.4, 0.35, 0.4}, 0.28f);
    addBell(t, samplesFor(0.47), midiHz(91), 0.25f, 0.4);  // a sparkle on top
    return finish("win", std::move(buf), 0.8f, false, 0.001, 0.08);
}

AudioClip failJingle() {
    Buffer buf(samplesFor(1.75));
    Target t{buf, false};
    const int notes[] = {67, 66, 65};  // G4 F#4 F4, sliding down to a wavering E4
    const Envelope env{0.03, 0.3, 0.6, 0.06};
    for (int i = 0; i < 3; ++i) addNote(t, samplesFor(0.28 * i), midiHz(notes[i]), 0.24, softSquareWave(), env, 0.7f);
    addNote(t, samplesFor(0.84), midiHz(64), 0.7, softSquareWave(), {0.03, 0.5, 0.55, 0.15}, 0.7f, {5.5, 0.012, 0.15});
    circularLowpass(buf, 1400);
    return finish("fail", std::move(buf), 0.7f, false, 0.002, 0.05);
}

AudioClip crash() {
    Buffer buf(samplesFor(0.9));
    Target t{buf, false};
    Noise rng(0xC4A5Au);
    // The thud: a falling low sine.
    {
        const double kPitch = decayFactor(0.06), kAmp = decayFactor(0.18);
        double sweep = 1.0, level = 1.0;
        Phase phase = 0;
        for (std::size_t i = 0; i < buf.size(); ++i) {
            buf[i] += static_cast<float>(level) * sineWave().at(phase);
            phase += phaseStep(38.0 + 50.0 * sweep);
            sweep *= kPitch;
            level *= kAmp;
        }
    }
    // The crunch: noise whose brightness falls as it dies.
    {
        Svf lp;
        const double kAmp = decayFactor(0.13), kCut = decayFactor(0.15);
        double level = 1.0, cut = 1.0;
        for (std::size_t i = 0; i < buf.size(); ++i) {
            if (i % ControlEvery == 0) lp.setup(500.0 + 2600.0 * cut, 0.7);
            buf[i] += 0.9f * static_cast<float>(level) * lp.process(rng.next()).low;
            level *= kAmp;
            cut *= kCut;
        }
    }
    // Loose bits rattling: short bright bursts at scattered moments.
    for (int burst = 0; burst < 6; ++burst) {
        const std::size_t start = samplesFor(0.02 + 0.28 * rng.unit());
        Svf band;
        band.setup(1500.0 + 2500.0 * rng.unit(), 2.5);
        const float amp = 0.25f + 0.2f * rng.unit();
        const double k = decayFactor(0.025);
        const std::size_t rise = samplesFor(0.0015);  // a rattle, not a click
        double level = 1.0;
        for (std::size_t i = 0; level > 1e-3; ++i) {
            const double a = i < rise ? static_cast<double>(i) / rise : (level *= k);
            if (!t.add(start + i, amp * static_cast<float>(a) * band.process(rng.next()).band * 3.0f)) break;
        }
    }
    OnePole soften(6000);
    for (float& x : buf) x = soften.process(std::tanh(1.2f * x));
    return finish("crash", std::move(buf), 0.85f, false, 0.001, 0.08);
}

AudioClip shout() {
    // "Hey!": a breathy h, then a voiced glide from "eh" to "ee" through three formants.
    const double length = 0.4, voiceStart = 0.05;
    Buffer buf(samplesFor(length));
    Noise rng(0x5E1u);
    Svf f1, f2, f3;
    double glottal = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double time = static_cast<double>(i) / Rate;
        const double v = std::clamp((time - voiceStart) / (length - voiceStart), 0.0, 1.0);  // 0..1 through the vowel
        const double glide = std::clamp((time - 0.12) / 0.18, 0.0, 1.0);
        if (i % ControlEvery == 0) {
            f1.setup(620.0 - 250.0 * glide, 6.0);
            f2.setup(1850.0 + 450.0 * glide, 12.0);
            f3.setup(2600.0 + 250.0 * glide, 16.0);
        }

        // Pitch rises into the shout and falls away at the end.
        const double pitch = 235.0 + 45.0 * std::sin(Pi * std::min(1.0, v * 1.6)) - 40.0 * v * v;
        const double inc = pitch * (1.0 + 0.006 * sine(time * 6.0)) / Rate;
        glottal = step(glottal, inc);
        // A sawtooth with its jump smoothed (polyBLEP), so it does not alias harshly.
        double saw = 2.0 * glottal - 1.0;
        if (glottal < inc) {
            const double x = glottal / inc;
            saw -= x + x - x * x - 1.0;
        } else if (glottal > 1.0 - inc) {
            const double x = (glottal - 1.0) / inc;
            saw -= x * x + x + x + 1.0;
        }
        const double voiced = time < voiceStart ? 0.0 : std::min(1.0, (time - voiceStart) / 0.02);
        const double breath = time < voiceStart + 0.03 ? std::min(1.0, time / 0.015) : 0.15;
        const float source = static_cast<float>(voiced * saw + breath * 0.6 * rng.next());
        const float y = f1.process(source).band + 0.7f * f2.process(source).band + 0.35f * f3.process(source).band;
        const double tail = std::clamp((length - time) / 0.09, 0.0, 1.0);
        buf[i] = static_cast<float>(tail) * y;
    }
    return finish("shout", std::move(buf), 0.8f, false, 0.003, 0.02);
}

AudioClip whoosh() {
    const double length = 0.75;
    Buffer buf(samplesFor(length));
    Noise rng(0x0B0057u);
    Svf band, body;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double x = static_cast<double>(i) / buf.size();
        // The pitch of the air climbs to a peak a little before the middle, then sinks.
        const double sweep = x < 0.45 ? x / 0.45 : 1.0 - 0.7 * (x - 0.45) / 0.55;
        if (i % ControlEvery == 0) {
            band.setup(350.0 * std::pow(10.0, sweep), 1.6);
            body.setup(250.0 + 500.0 * sweep, 0.7);
        }
        const double swell = std::pow(std::sin(Pi * std::pow(x, 0.8)), 2.0);
        const float n = rng.next();
        buf[i] = static_cast<float>(swell) * (band.process(n).band + 0.5f * body.process(n).low);
    }
    // Air, not hiss: take the edge off the top.
    OnePole soften(5000);
    for (float& x : buf) x = soften.process(x);
    return finish("whoosh", std::move(buf), 0.75f, false);
}

AudioClip clickOf(std::string name, double toneHz, double overtoneHz, double tau, float peak, std::uint32_t seed) {
    Buffer buf(samplesFor(0.04));
    Target t{buf, false};
    addPartial(t, 0, toneHz, 1.0f, tau, 0.0003);
    addPartial(t, 0, overtoneHz, 0.45f, tau * 0.5, 0.0003);
    Noise rng(seed);
    OnePole lp(3000);
    double level = 0.5;
    const double k = decayFactor(0.0008);
    for (std::size_t i = 0; i < buf.size() && level > 1e-4; ++i) {
        const float n = rng.next();
        buf[i] += static_cast<float>(level) * (n - lp.process(n));
        level *= k;
    }
    return finish(std::move(name), std::move(buf), peak, false, 0.0003, 0.005);
}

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
void addPad(Target t, const Tune& tune, const std::vector<std::array<int, 3>>& chords, float amp, double attack) {
    const Envelope env{attack, 1.5, 0.7, 0.5};
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& c = chords[bar];
        // Two slightly detuned voices a note make it breathe rather than buzz.
        const double a = midiHz(c[0]), b = midiHz(c[1]), d = midiHz(c[2]);
        addChord(t, tune.beat(4.0 * bar), {a * 0.997, a * 1.003, b * 0.997, b * 1.003, d * 0.997, d * 1.003},
                 tune.seconds(3.8), padWave(), env, amp * 0.5f);
    }
}

void addLine(Target t, const Tune& tune, const std::vector<Note>& notes, const Wavetable& wave, const Envelope& env,
             float amp) {
    for (const Note& n : notes) addNote(t, tune.beat(n.beat), midiHz(n.midi), tune.seconds(n.beats), wave, env, amp);
}

AudioClip menuMusic() {
    // Calm: C Am F G at 90 beats a minute, a soft flute line with an echo.
    const Tune tune{90.0, 16};
    Buffer buf(tune.length());
    Target t{buf, true};
    addPad(t, tune, {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}}, 0.16f, 0.35);

    std::vector<Note> bass;
    const int roots[] = {36, 45, 41, 43};
    for (int bar = 0; bar < 4; ++bar) {
        bass.push_back({4.0 * bar, 1.4, roots[bar]});
        bass.push_back({4.0 * bar + 1.5, 0.4, roots[bar] + 12});
        bass.push_back({4.0 * bar + 2.0, 1.8, roots[bar] + 7});
    }
    addLine(t, tune, bass, bassWave(), {0.01, 0.4, 0.5, 0.1}, 0.4f);

    const std::vector<Note> melody = {
        {0, 1, 76},    {1, 1, 79},      {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76},  // C:  E G A G E
        {4, 1, 72},    {5, 1, 76},      {6, 1.5, 81}, {7.5, 0.5, 79},              // Am: C E A G
        {8, 1, 77},    {9, 1, 81},      {10, 1, 84},  {11, 1, 81},                 // F:  F A C A
        {12, 1.5, 79}, {13.5, 0.5, 77}, {14, 1, 74},  {15, 1, 71},                 // G:  G F D B, back to E
    };
    Buffer lead(buf.size());
    addLine({lead, true}, tune, melody, fluteWave(), {0.02, 0.5, 0.45, 0.2}, 0.3f);
    // Echo taps read round the loop, so the echo of the last notes lands on the first.
    const std::size_t delay = tune.beat(0.75);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const std::size_t n = buf.size();
        buf[i] += lead[i] + 0.35f * lead[(i + n - delay % n) % n] + 0.12f * lead[(i + n - (2 * delay) % n) % n];
    }
    return finish("music_menu", std::move(buf), 0.7f, true);
}

AudioClip driveMusic() {
    // Upbeat: Am F C G twice at 120 beats a minute, driving bass, light drums, a hook.
    const Tune tune{120.0, 32};
    const Tune half{120.0, 16};
    // The backing repeats every four bars: make it once, round its own loop, and lay it twice.
    Buffer backing(half.length());
    Target b{backing, true};
    addPad(b, half, {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}, 0.11f, 0.06);
    std::vector<Note> bass;
    const int roots[] = {45, 41, 48, 43};
    const int pattern[] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (int bar = 0; bar < 4; ++bar)
        for (int step = 0; step < 8; ++step) bass.push_back({4.0 * bar + 0.5 * step, 0.4, roots[bar] + pattern[step]});
    addLine(b, half, bass, bassWave(), {0.004, 0.12, 0.45, 0.04}, 0.38f);
    Noise rng(0xD21FEu);
    for (int bar = 0; bar < 4; ++bar) {
        const double at = 4.0 * bar;
        addKick(b, half.beat(at), 0.75f);
        addKick(b, half.beat(at + 2), 0.75f);
        if (bar == 3) addKick(b, half.beat(at + 3.5), 0.5f);
        addSnare(b, half.beat(at + 1), 0.22f, rng);
        addSnare(b, half.beat(at + 3), 0.22f, rng);
        for (int step = 0; step < 8; ++step) addHat(b, half.beat(at + 0.5 * step), step % 2 ? 0.09f : 0.05f, rng);
    }
    Buffer buf(tune.length());
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = backing[i % backing.size()];

    const std::vector<Note> hook = {
        {0, 1, 76},    {1, 0.5, 74},    {1.5, 0.5, 72},  {2, 1, 69},  {3, 1, 72},   // Am
        {4, 1, 74},    {5, 0.5, 72},    {5.5, 0.5, 69},  {6, 1, 72},  {7, 1, 69},   // F
        {8, 0.5, 67},  {8.5, 0.5, 69},  {9, 1, 72},      {10, 1, 76}, {11, 1, 79},  // C
        {12, 1.5, 74}, {13.5, 0.5, 71}, {14, 1, 74},     {15, 1, 67},               // G
        {16, 1, 81},   {17, 0.5, 79},   {17.5, 0.5, 76}, {18, 1, 74}, {19, 1, 76},  // Am, an octave up
        {20, 1, 77},   {21, 0.5, 76},   {21.5, 0.5, 72}, {22, 1, 69}, {23, 1, 72},  // F
        {24, 0.5, 76}, {24.5, 0.5, 79}, {25, 1, 84},     {26, 1, 79}, {27, 1, 76},  // C
        {28, 1, 79},   {29, 1, 74},     {30, 1, 71},     {31, 1, 74},               // G, back to the top
    };
    addLine({buf, true}, tune, hook, softSquareWave(), {0.008, 0.25, 0.5, 0.08}, 0.3f);
    return finish("music_drive", std::move(buf), 0.7f, true);
}

}  // namespace

const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names = {"engine", "beep",  "chime",      "buzz",       "win",
                                                   "fail",   "crash", "shout",      "whoosh",     "tick",
                                                   "tock",   "click", "music_menu", "music_drive"};
    return names;
}

std::optional<AudioClip> make(std::string_view name) {
    if (name == "engine") return engineHum();
    if (name == "beep") return beep();
    if (name == "chime") return chime();
    if (name == "buzz") return buzz();
    if (name == "win") return winJingle();
    if (name == "fail") return failJingle();
    if (name == "crash") return crash();
    if (name == "shout") return shout();
    if (name == "whoosh") return whoosh();
    if (name == "tick") return clickOf("tick", 2300, 3700, 0.004, 0.55f, 0x71Cu);
    if (name == "tock") return clickOf("tock", 1500, 2500, 0.005, 0.5f, 0x70Cu);
    if (name == "click") return clickOf("click", 1100, 2900, 0.003, 0.45f, 0xC11Cu);
    if (name == "music_menu") return menuMusic();
    if (name == "music_drive") return driveMusic();
    return std::nullopt;
}

std::vector<AudioClip> makeAll() {
    // The two music loops are most of the work: they are made on their own
    // threads while this one makes the rest. Each clip depends on nothing but
    // its own seed, so the result is the same as making them one by one.
    const auto& names = clipNames();
    std::vector<std::optional<AudioClip>> made(names.size());
    std::vector<std::future<void>> pending;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].starts_with("music_")) {
            try {
                pending.push_back(std::async(std::launch::async, [&made, &names, i] { made[i] = make(names[i]); }));
            } catch (const std::system_error&) {
                made[i] = make(names[i]);  // no thread to be had: make it here
            }
        }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].starts_with("music_")) made[i] = make(names[i]);
    for (auto& job : pending) job.get();

    std::vector<AudioClip> clips;
    clips.reserve(names.size());
    for (auto& clip : made)
        if (clip) clips.push_back(std::move(*clip));
    return clips;
}

}  // namespace blinker::synth
