/*
 * Builds sounds by adding notes, chords, bells, drums and whole tunes into a Target, then turns a
 * finished Buffer into a named AudioClip. The tune helpers convert beats and MIDI numbers to
 * samples, seconds and hertz and pass them to the note and chord voices, which add to what is
 * already there, so parts can be layered in one buffer. Level is settled last, in finish, so the
 * amp arguments only balance parts against each other. The functions at the end run a table of
 * recipes, either one by name or the whole table with some recipes on their own threads.
 */
#include "platform/audio/SynthKit.h"

#include <future>
#include <system_error>

#include "platform/core/StartUpWork.h"

namespace blinker::synth {

// Filters a loop without a seam at the wrap. The first pass discards its output and only settles
// the filter's state, so the second pass starts as if the end of the loop had just played.
void circularLowpass(Buffer& buf, double cutoffHz) {
    OnePole lp(cutoffHz);
    for (float x : buf) lp.process(x);
    for (float& x : buf) x = lp.process(x);
}

void addNote(Target t, std::size_t start, double hz, double length, const Wavetable& wave, const Envelope& env,
             float amp, const Vibrato& vib) {
    const std::size_t held = samplesFor(length);
    // At least one sample, because the inverses below divide by these lengths.
    const std::size_t release = std::max<std::size_t>(1, samplesFor(env.release));
    const std::size_t attack = std::max<std::size_t>(1, samplesFor(env.attack));
    const std::size_t total = held + release;
    const float kDecay = static_cast<float>(decayFactor(env.decay));
    const float sustain = static_cast<float>(env.sustain);
    const float invAttack = 1.0f / static_cast<float>(attack);
    const float invRelease = 1.0f / static_cast<float>(release);
    const Phase inc = phaseStep(hz);
    const double vibStart = vib.delay * Rate;
    // Envelope, pitch and vibrato state lives outside the lambda so that a note delivered in
    // several runs continues across them without a jump.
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
                // Falls from full level towards sustain: with sustain 0.7, the level is 1.0 when
                // fall is 1 and 0.85 when fall is 0.5. The fall starts only once the attack is
                // over.
                level = sustain + (1.0f - sustain) * fall;
                fall *= kDecay;
            }
            // The release multiplies whatever the envelope gives, so it also works on a note
            // shorter than its attack. With held 1000 and release 100, the factor is 1 at sample
            // 1000, 0.5 at 1050 and 0.01 at 1099, the last one.
            if (i >= held) level *= static_cast<float>(total - i) * invRelease;
            out[j] += amp * level * wave.at(phase);
            // Vibrato needs a new phase step for each sample; the other branch reuses the fixed
            // one. Its depth grows over a quarter of a second after the delay, so the pitch
            // doesn't lurch when it sets in.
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

// Same envelope as addNote, worked out once per sample and shared by all the voices, with no
// vibrato. The voices are summed without dividing by their number, so a fuller chord is louder
// unless the caller lowers amp.
void addChord(Target t, std::size_t start, std::initializer_list<double> hz, double length, const Wavetable& wave,
              const Envelope& env, float amp) {
    constexpr std::size_t MaxVoices = 8;
    std::array<Phase, MaxVoices> inc{};
    std::array<Phase, MaxVoices> phaseState{};
    std::size_t voices = 0;
    // Pitches beyond MaxVoices are dropped silently.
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

// Adds one decaying sine that has no set length: it runs until its level drops to 1e-4 or the
// target refuses a sample. The decay factor must therefore be below 1 for the loop to end by
// itself.
void addPartial(Target t, std::size_t start, double hz, float amp, double tau, double attack) {
    const std::size_t rise = std::max<std::size_t>(1, samplesFor(attack));
    const double k = decayFactor(tau);
    const Phase inc = phaseStep(hz);
    double level = 1.0;
    Phase phase = 0;
    for (std::size_t i = 0; level > 1e-4; ++i) {
        // The level is multiplied down only after the rise, so the ramp ends near 1 and the decay
        // carries on from there.
        const double a = i < rise ? static_cast<double>(i) / rise : (level *= k);
        if (!t.add(start + i, static_cast<float>(amp * a) * sineWave().at(phase))) break;
        phase += inc;
    }
}

// Higher partials are quieter and die sooner, so the tone starts bright and mellows. For 440 Hz
// they lie at 880, 1320 and 1790.8 Hz, the last slightly off the harmonic series.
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
        // The pitch drops from 120 Hz towards 45 Hz, passing 82.5 Hz when sweep is 0.5.
        phase += phaseStep(45.0 + 75.0 * sweep);
        sweep *= kPitch;
    }
}

// Mixes band-passed noise with a short 190 Hz tone, each with its own decay. It draws one noise
// value per sample from the caller's generator, so adding, removing or reordering hits changes the
// noise that later sounds get from it.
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
        // The decay alone would not reach zero by the end, so the last 40 samples ramp down from 1
        // to 0.025.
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
        // Subtracting the low-passed signal from the input leaves the highs, which makes a
        // high-pass out of OnePole.
        const float high = x - lp.process(x);
        const float fade = i + 20 >= n ? static_cast<float>(n - i) / 20.0f : 1.0f;
        t.add(start + i, amp * fade * static_cast<float>(level) * high);
        level *= k;
    }
}

// Raised-cosine fades that set the very first and last samples to zero. Each length is capped at
// the buffer size, so a short buffer can't be overrun; there the two fades overlap and multiply. A
// zero length skips its loop and so never divides by zero.
void fadeEnds(Buffer& buf, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(buf.size(), samplesFor(fadeIn));
    const std::size_t out = std::min(buf.size(), samplesFor(fadeOut));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / in));
    for (std::size_t i = 0; i < out; ++i)
        buf[buf.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / out));
}

// The order matters. Non-finite samples go first, since one infinity would make the scale zero and
// silence the clip. Fades come before the peak is measured, so the faded result still reaches the
// requested peak: a top of 0.5 with peak 0.9 scales by 1.8.
AudioClip finish(std::string name, Buffer buf, float peak, bool loopable, double fadeIn, double fadeOut) {
    for (float& x : buf)
        if (!std::isfinite(x)) x = 0.0f;
    // A loop is left unfaded, as a fade would be heard as a dip at each repeat.
    if (!loopable) fadeEnds(buf, fadeIn, fadeOut);
    float top = 0;
    for (float x : buf) top = std::max(top, std::abs(x));
    // An all-zero or empty buffer stays as it is instead of dividing by zero.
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

void addPad(Target t, const Tune& tune, const std::vector<std::array<int, 3>>& chords, float amp, double attack) {
    const Envelope env{attack, 1.5, 0.7, 0.5};
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& c = chords[bar];
        // Two slightly detuned voices a note make it breathe rather than buzz.
        const double a = midiHz(c[0]), b = midiHz(c[1]), d = midiHz(c[2]);
        // One chord per four-beat bar, so bar 2 starts at beat 8. Detuning by 0.3 percent each way
        // turns 440 Hz into 438.68 and 441.32 Hz, which beat about 2.6 times a second. Amp is
        // halved because six voices add up.
        addChord(t, tune.beat(4.0 * bar), {a * 0.997, a * 1.003, b * 0.997, b * 1.003, d * 0.997, d * 1.003},
                 tune.seconds(3.8), padWave(), env, amp * 0.5f);
    }
}

void addLine(Target t, const Tune& tune, const std::vector<Note>& notes, const Wavetable& wave, const Envelope& env,
             float amp) {
    for (const Note& n : notes) addNote(t, tune.beat(n.beat), midiHz(n.midi), tune.seconds(n.beats), wave, env, amp);
}

std::optional<AudioClip> make(const std::vector<SoundRecipe>& recipes, std::string_view name) {
    for (const SoundRecipe& recipe : recipes)
        if (recipe.name == name && recipe.make) return recipe.make();
    return std::nullopt;
}

std::vector<AudioClip> makeAll(const std::vector<SoundRecipe>& recipes) {
    // One slot per recipe, sized before any thread starts. Each job writes only its own slot, so
    // no lock is needed and the order doesn't depend on which finishes first.
    std::vector<std::optional<AudioClip>> made(recipes.size());
    // Declared after made on purpose to keep: if a recipe below throws, these futures are
    // destroyed first, and those of running async jobs wait, so no job writes to a dead vector.
    std::vector<std::future<void>> pending;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (recipes[i].ownThread && recipes[i].make) {
            try {
                pending.push_back(std::async(startUpLaunch(std::launch::async),
                                             [&made, &recipes, i] { made[i] = recipes[i].make(); }));
            } catch (const std::system_error&) {
                made[i] = recipes[i].make();  // no thread to be had: make it here
            }
        }
    // Runs on the calling thread while the jobs above may still be working, so recipes must not
    // share unguarded mutable state with them.
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (!recipes[i].ownThread && recipes[i].make) made[i] = recipes[i].make();
    for (auto& job : pending) job.get();

    std::vector<AudioClip> clips;
    clips.reserve(recipes.size());
    // Recipes without a make function left their slot empty and are skipped, so the result can be
    // shorter than the table.
    for (auto& clip : made)
        if (clip) clips.push_back(std::move(*clip));
    return clips;
}

}  // namespace blinker::synth
