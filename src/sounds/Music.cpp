// The game's two music loops: a calm one for the menu and an upbeat one for driving.
#include <array>
#include <vector>

#include "platform/audio/SynthKit.h"
#include "sounds/GameSounds.h"

namespace blinker::sounds {

using namespace synth;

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

}  // namespace blinker::sounds
