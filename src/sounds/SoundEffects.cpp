// The game's sound effects: the engine hum, the signals, the jingles, the crash,
// the shout, the whoosh and the interface's clicks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/SynthKit.h"
#include "sounds/GameSounds.h"

namespace blinker::sounds {

using namespace synth;

namespace {

/// A short click: a tone and its overtone dying fast, over a burst of bright noise.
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

}  // namespace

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

AudioClip tick() { return clickOf("tick", 2300, 3700, 0.004, 0.55f, 0x71Cu); }
AudioClip tock() { return clickOf("tock", 1500, 2500, 0.005, 0.5f, 0x70Cu); }
AudioClip click() { return clickOf("click", 1100, 2900, 0.003, 0.45f, 0xC11Cu); }

}  // namespace blinker::sounds
