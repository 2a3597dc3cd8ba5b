/*
 * Plays clips as voices on a fixed set of channels, with one slot per channel recording what the
 * backend was told to play there. play() picks a channel and returns it with a fresh serial; later
 * calls go through slotOf(), which ignores a voice whose channel was freed or reused. Voices that
 * end by themselves are noticed in sync(), which runs before slots are searched or counted. The
 * backend is created on first need and dropped when headless mode changes.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StartUpWork.h"

namespace blinker {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine),
      library_(
          std::async(startUpLaunch(std::launch::async | std::launch::deferred), [] { return &AudioLibrary::builtIn(); })
              .share()),
      syncedTo_(engine.time().unscaledTime()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setListenerVolume(float volume) {
    // std::clamp would let NaN through, and it would then spread into each gain multiplied by this
    // volume.
    if (std::isnan(volume)) {
        Log::get().error("listener volume NaN refused; it stays " + std::to_string(listenerVolume_));
        return;
    }
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!backend_) return;
    for (int i = 0; i < ChannelCount; ++i)
        if (slots_[i].serial) backend_->setGain(i, finalGain(slots_[i].gain));
}

void AudioSystem::setHeadless(bool headless) {
    if (headless_ == headless) return;
    headless_ = headless;
    if (!backend_) return;
    // The other backend knows nothing of the voices playing now: they end.
    stopAll();
    // The next backend() call creates the replacement. The voices had to be halted first, while
    // their backend still existed.
    backend_.reset();
}

const char* AudioSystem::backendName() { return backend().name(); }

AudioBackend& AudioSystem::backend() {
    if (backend_) return *backend_;
    if (!headless_) {
        std::string why;
        backend_ = makeSdlMixerBackend(ChannelCount, why);
        // No device is normal on CI and servers: the game goes on silently.
        if (!backend_) Log::get().write("audio: no sound device (" + why + "); playing silently");
    }
    if (!backend_) backend_ = makeSilentBackend(ChannelCount);
    return *backend_;
}

bool AudioSystem::writeWav(std::string_view clip, const std::string& path) const {
    const auto found = findClip(clip);
    if (!found) {
        Log::get().error("no audio clip named \"" + std::string(clip) + "\" to write to " + path);
        return false;
    }
    std::string why;
    if (blinker::writeWav(*found, path, why)) return true;
    Log::get().error("audio clip \"" + std::string(clip) + "\" not written: " + why);
    return false;
}

// Time moves on before the slots are checked, so a voice that ended within this step frees its
// channel now.
void AudioSystem::sync() {
    AudioBackend& b = backend();
    const double now = engine_.time().unscaledTime();
    if (now > syncedTo_) b.advance(now - syncedTo_);
    syncedTo_ = now;
    for (int i = 0; i < ChannelCount; ++i)
        if (slots_[i].serial && !b.sounding(i)) slots_[i] = Slot{};
}

// A voice on channel 3 with serial 7 gets null once that channel holds serial 12, so an old handle
// cannot touch its successor.
AudioSystem::Slot* AudioSystem::slotOf(Voice voice) {
    if (!voice || voice.channel < 0 || voice.channel >= ChannelCount) return nullptr;
    Slot& slot = slots_[voice.channel];
    return slot.serial == voice.serial ? &slot : nullptr;
}

// A source at 0.5 under a listener volume of 0.4 plays at 0.2; a NaN gain is silent.
float AudioSystem::finalGain(float gain) const {
    return (std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f)) * listenerVolume_;
}

float AudioSystem::safePitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, MinPitch, MaxPitch); }

AudioSystem::Voice AudioSystem::play(std::shared_ptr<const AudioClip> clip, bool loop, float gain, float pitch) {
    if (!clip || clip->frames() == 0) return {};
    sync();
    int channel = -1;
    for (int i = 0; i < ChannelCount && channel < 0; ++i)
        if (!slots_[i].serial && !backend().fading(i)) channel = i;
    // The first pass skipped channels still fading out; with none quiet, cutting a fade short
    // beats stealing a live voice.
    for (int i = 0; i < ChannelCount && channel < 0; ++i)
        if (!slots_[i].serial) channel = i;
    if (channel < 0) {
        // Every channel busy: the oldest one-shot is the least missed.
        for (int i = 0; i < ChannelCount; ++i)
            if (!slots_[i].loop && (channel < 0 || slots_[i].serial < slots_[channel].serial)) channel = i;
    }
    if (channel < 0) {
        Log::get().setupFault("audio.channels", "all " + std::to_string(ChannelCount) +
                                                    " audio channels hold loops; \"" + clip->name + "\" is not played");
        return {};
    }
    backend().start(channel, std::move(clip), loop, finalGain(gain), safePitch(pitch));
    // start() returns nothing, so this is how a failure shows. The slot is cleared because a
    // stolen voice is gone either way.
    if (!backend().sounding(channel)) {
        slots_[channel] = Slot{};
        return {};
    }
    const std::uint64_t serial = nextSerial_++;
    // The source's own gain is stored, so setListenerVolume() can recompute the final one later.
    slots_[channel] = Slot{serial, loop, gain};
    return Voice{channel, serial};
}

void AudioSystem::stop(Voice voice) {
    if (Slot* slot = slotOf(voice)) {
        backend().halt(voice.channel);
        *slot = Slot{};
    }
}

bool AudioSystem::isPlaying(Voice voice) {
    if (!voice) return false;
    sync();
    return slotOf(voice) != nullptr;
}

void AudioSystem::setGain(Voice voice, float gain) {
    if (Slot* slot = slotOf(voice)) {
        slot->gain = gain;
        backend().setGain(voice.channel, finalGain(gain));
    }
}

void AudioSystem::setPitch(Voice voice, float pitch) {
    // A playing voice keeps its pitch on NaN, whereas play() falls back to 1.
    if (std::isnan(pitch)) return;
    if (slotOf(voice)) backend().setPitch(voice.channel, safePitch(pitch));
}

void AudioSystem::setLoop(Voice voice, bool loop) {
    if (Slot* slot = slotOf(voice)) {
        // play() reads this flag when choosing a voice to steal, so it must match the backend's.
        slot->loop = loop;
        backend().setLoop(voice.channel, loop);
    }
}

float AudioSystem::playingGain(Voice voice) { return isPlaying(voice) ? backend().gain(voice.channel) : 0.0f; }

int AudioSystem::activeVoices() {
    sync();
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.serial != 0; }));
}

void AudioSystem::stopAll() {
    for (int i = 0; i < ChannelCount; ++i)
        if (slots_[i].serial) {
            // Uses the pointer directly, since backend() could open a device merely to stop
            // nothing.
            if (backend_) backend_->halt(i);
            slots_[i] = Slot{};
        }
}

}  // namespace blinker
