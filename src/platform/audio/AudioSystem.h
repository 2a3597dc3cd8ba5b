// The game's sound: the listener's volume, the clip library and the backend that
// plays voices. An engine service: `engine.service<AudioSystem>()`.
//
// The backend is the sound device (SDL_mixer) when one opens, else a silent one
// that keeps the same books in frame time; setHeadless(true) forces the silent
// one and must come before the first sound to avoid opening the device at all.
// A voice is a clip playing on one of ChannelCount channels; when all are busy
// a new voice takes the channel of the oldest one-shot (loops are never cut).
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLibrary.h"

namespace blinker {

class Engine;

class AudioSystem {
public:
    static constexpr int ChannelCount = 32;
    /// Voices play between half and three times their normal speed.
    static constexpr float MinPitch = 0.5f;
    static constexpr float MaxPitch = 3.0f;

    /// A voice started by play(); it stays valid (and harmless) after it ends.
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;  ///< 0: no voice
        explicit operator bool() const { return serial != 0; }
    };

    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The master volume, 0..1, applied on top of every source's own.
    float listenerVolume() const { return listenerVolume_; }
    /// Out-of-range values are clamped; NaN is refused and logged.
    void setListenerVolume(float volume);

    /// True: never open the sound device (the --headless flag, tests). Switching
    /// backends ends every voice.
    void setHeadless(bool headless);
    bool headless() const { return headless_; }
    /// "silent" or "sdl_mixer"; picks the backend if none is chosen yet.
    const char* backendName();

    const AudioLibrary& library() const { return *library_.get(); }
    std::vector<std::string> clipNames() const { return library().names(); }
    std::shared_ptr<const AudioClip> findClip(std::string_view name) const { return library().find(name); }
    /// Writes a clip to a WAV file for a developer to listen to; logs and returns false on failure.
    bool writeWav(std::string_view clip, const std::string& path) const;

    /// Starts a voice. `gain` is the source's own loudness (0..1); the listener
    /// volume is applied here. An empty voice when nothing can play (no clip,
    /// an empty one, every channel holding a loop).
    Voice play(std::shared_ptr<const AudioClip> clip, bool loop, float gain, float pitch);
    void stop(Voice voice);
    /// Sounding now; false once it played through, was stopped or lost its channel.
    bool isPlaying(Voice voice);
    void setGain(Voice voice, float gain);
    void setPitch(Voice voice, float pitch);
    void setLoop(Voice voice, bool loop);
    /// The loudness the backend plays the voice at (listener included); 0 when not playing.
    float playingGain(Voice voice);
    /// Voices sounding now.
    int activeVoices();
    void stopAll();

private:
    struct Slot {
        std::uint64_t serial = 0;  ///< 0: free; otherwise also the start order, for stealing
        bool loop = false;
        float gain = 0;  ///< the source's own, before the listener volume
    };

    AudioBackend& backend();
    /// Brings the backend up to the engine's unscaled time and frees ended channels.
    void sync();
    Slot* slotOf(Voice voice);
    float finalGain(float gain) const;
    static float safePitch(float pitch);

    Engine& engine_;
    // Synthesised on other cores from the service's creation, while the window
    // opens; the first look-up waits for it.
    std::shared_future<const AudioLibrary*> library_;
    std::unique_ptr<AudioBackend> backend_;
    bool headless_ = false;
    float listenerVolume_ = 1.0f;
    std::array<Slot, ChannelCount> slots_{};
    std::uint64_t nextSerial_ = 1;
    double syncedTo_ = 0;
};

}  // namespace blinker
