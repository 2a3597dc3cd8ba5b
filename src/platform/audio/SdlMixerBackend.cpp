// The sound device, through SDL_mixer. The only file of the game that includes SDL
// audio headers; without BLINKER_WITH_SDL_AUDIO it builds to a stub that opens nothing.
//
// SDL_mixer has no per-channel pitch, so every channel plays a looping block of
// silence and an effect on the channel writes the real voice over it: the clip
// read at a variable speed, with gain and pitch eased over a few milliseconds so
// that changes (the engine's revs, a mute) never click.
#include "platform/audio/AudioBackend.h"

#ifdef BLINKER_WITH_SDL_AUDIO

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace blinker {

namespace {

constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
constexpr int BufferFrames = 1024;            // ~23 ms: short enough for a tick to feel immediate
constexpr int SilenceFrames = 4096;           // the carrier each channel loops
constexpr float Headroom = 0.8f;              // several loud voices at once should not clip the mix
constexpr float FullScale = 1.0f / 32767.0f;  // a clip's 16-bit samples to [-1, 1]
constexpr double EaseSeconds = 0.005;         // how fast gain and pitch follow their targets
constexpr float FadedOut = 1e-4f;

class SdlMixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> open(int channels, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        // Asking for no changes makes SDL convert to whatever the device wants.
        if (Mix_OpenAudioDevice(DeviceRate, AUDIO_F32SYS, DeviceChannels, BufferFrames, nullptr, 0) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        int rate = 0, outChannels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &outChannels) == 0 || rate <= 0 || outChannels <= 0 ||
            (format != AUDIO_F32SYS && format != AUDIO_S16SYS)) {
            error = "the device opened in a sample format the game cannot write";
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::make_unique<SdlMixerBackend>(channels, rate, format, outChannels);
    }

    /// Use open(): this expects the device to be open already.
    SdlMixerBackend(int channels, int rate, Uint16 format, int outChannels) : rate_(rate) {
        const int count = std::max(channels, 1);
        Mix_AllocateChannels(count);
        const float ease = static_cast<float>(1.0 - std::exp(-1.0 / (EaseSeconds * rate)));
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<Channel>();
            c->outChannels = outChannels;
            c->floatOut = format == AUDIO_F32SYS;
            c->ease = ease;
            channels_.push_back(std::move(c));
        }
        const std::size_t sampleBytes = format == AUDIO_F32SYS ? sizeof(float) : sizeof(Sint16);
        silence_.assign(static_cast<std::size_t>(SilenceFrames) * outChannels * sampleBytes, 0);
        carrier_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    }

    ~SdlMixerBackend() override {
        Mix_HaltChannel(-1);
        if (carrier_) Mix_FreeChunk(carrier_);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "sdl_mixer"; }
    int channels() const override { return static_cast<int>(channels_.size()); }

    void start(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float gain, float pitch) override {
        Channel* c = at(channel);
        if (!c) return;
        release(channel, *c);
        if (!clip || clip->frames() == 0 || clip->sampleRate <= 0 || !carrier_) return;
        // The channel is halted, so the mixer does not touch it until it plays again.
        c->clip = std::move(clip);
        c->samples = c->clip->samples.data();
        c->frames = c->clip->frames();
        c->step = static_cast<double>(c->clip->sampleRate) / rate_;
        c->position = 0;
        // One-shots fade in by themselves; a loop starts mid-wave, so it eases in.
        c->gain = std::abs(c->clip->at(0)) > 0.01f ? 0.0f : gain;
        c->pitch = pitch;
        c->targetGain.store(gain, std::memory_order_relaxed);
        c->targetPitch.store(pitch, std::memory_order_relaxed);
        c->loop.store(loop, std::memory_order_relaxed);
        c->fadingOut.store(false, std::memory_order_relaxed);
        c->finished.store(false, std::memory_order_relaxed);
        c->halted = false;
        if (Mix_PlayChannel(channel, carrier_, -1) != channel) {
            release(channel, *c);
            return;
        }
        Mix_Volume(channel, MIX_MAX_VOLUME);
        if (Mix_RegisterEffect(channel, &SdlMixerBackend::mix, nullptr, c) == 0) release(channel, *c);
    }

    void halt(int channel) override {
        Channel* c = at(channel);
        if (!c || !c->clip) return;
        // Fade out over a few milliseconds instead of cutting mid-wave; the
        // channel is released once the mixer says the fade is done.
        c->halted = true;
        c->fadingOut.store(true, std::memory_order_relaxed);
        c->targetGain.store(0.0f, std::memory_order_relaxed);
    }

    void setGain(int channel, float gain) override {
        if (Channel* c = at(channel); c && !c->halted) c->targetGain.store(gain, std::memory_order_relaxed);
    }
    void setPitch(int channel, float pitch) override {
        if (Channel* c = at(channel)) c->targetPitch.store(pitch, std::memory_order_relaxed);
    }
    void setLoop(int channel, bool loop) override {
        if (Channel* c = at(channel)) c->loop.store(loop, std::memory_order_relaxed);
    }
    float gain(int channel) const override {
        const Channel* c = at(channel);
        return c && sounding(channel) ? c->targetGain.load(std::memory_order_relaxed) : 0.0f;
    }
    bool sounding(int channel) const override {
        const Channel* c = at(channel);
        return c && c->clip && !c->halted && !c->finished.load(std::memory_order_acquire);
    }

    bool fading(int channel) const override {
        const Channel* c = at(channel);
        return c && c->clip && c->halted && !c->finished.load(std::memory_order_acquire);
    }

    void advance(double) override {
        // The device keeps its own time; here finished channels are given back.
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            Channel& c = *channels_[i];
            if (c.clip && c.finished.load(std::memory_order_acquire)) release(static_cast<int>(i), c);
        }
    }

private:
    struct Channel {
        // Game thread only; keeps the samples alive while the mixer reads them.
        std::shared_ptr<const AudioClip> clip;
        bool halted = false;
        // Set by the game thread while the channel is stopped, then read by the mixer.
        const std::int16_t* samples = nullptr;
        std::size_t frames = 0;
        double step = 1;  ///< clip frames per device frame at pitch 1
        int outChannels = 2;
        bool floatOut = true;
        float ease = 0.1f;
        // The mixer's own.
        double position = 0;
        float gain = 0;
        float pitch = 1;
        // Between the two threads.
        std::atomic<float> targetGain{0};
        std::atomic<float> targetPitch{1};
        std::atomic<bool> loop{false};
        std::atomic<bool> fadingOut{false};
        std::atomic<bool> finished{false};
    };

    Channel* at(int channel) const {
        return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size() ? channels_[channel].get()
                                                                                    : nullptr;
    }

    /// Stops the channel for good; after Mix_HaltChannel the mixer no longer
    /// reads it, so its clip can go.
    void release(int channel, Channel& c) {
        Mix_HaltChannel(channel);
        c.clip.reset();
        c.samples = nullptr;
        c.frames = 0;
        c.halted = false;
        c.finished.store(false, std::memory_order_relaxed);
    }

    // Runs on SDL's audio thread, with the mixer locked.
    static void mix(int, void* stream, int bytes, void* self) {
        Channel& c = *static_cast<Channel*>(self);
        const std::size_t sampleBytes = c.floatOut ? sizeof(float) : sizeof(Sint16);
        const std::size_t frameCount = static_cast<std::size_t>(bytes) / (sampleBytes * c.outChannels);
        const float targetGain = c.targetGain.load(std::memory_order_relaxed);
        const float targetPitch = c.targetPitch.load(std::memory_order_relaxed);
        const bool loop = c.loop.load(std::memory_order_relaxed);
        const bool fadingOut = c.fadingOut.load(std::memory_order_relaxed);
        bool finished = c.finished.load(std::memory_order_relaxed) || !c.samples || c.frames == 0;
        auto* f32 = static_cast<float*>(stream);
        auto* s16 = static_cast<Sint16*>(stream);
        for (std::size_t f = 0; f < frameCount; ++f) {
            float value = 0.0f;
            if (!finished) {
                c.gain += c.ease * (targetGain - c.gain);
                c.pitch += c.ease * (targetPitch - c.pitch);
                if (c.position >= static_cast<double>(c.frames)) {
                    if (loop) {
                        c.position = std::fmod(c.position, static_cast<double>(c.frames));
                    } else {
                        finished = true;
                    }
                }
                if (fadingOut && c.gain < FadedOut) finished = true;
                if (!finished) {
                    const std::size_t i = static_cast<std::size_t>(c.position);
                    const float frac = static_cast<float>(c.position - static_cast<double>(i));
                    const float a = c.samples[i];
                    const float b = i + 1 < c.frames ? c.samples[i + 1] : (loop ? c.samples[0] : 0.0f);
                    value = Headroom * FullScale * c.gain * (a + frac * (b - a));
                    c.position += c.step * c.pitch;
                }
            }
            for (int ch = 0; ch < c.outChannels; ++ch) {
                if (c.floatOut)
                    f32[f * c.outChannels + ch] = value;
                else
                    s16[f * c.outChannels + ch] =
                        static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
            }
        }
        if (finished) c.finished.store(true, std::memory_order_release);
    }

    int rate_;
    std::vector<std::unique_ptr<Channel>> channels_;
    std::vector<Uint8> silence_;
    Mix_Chunk* carrier_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlMixerBackend(int channels, std::string& error) {
    return SdlMixerBackend::open(channels, error);
}

}  // namespace blinker

#else

namespace blinker {

std::unique_ptr<AudioBackend> makeSdlMixerBackend(int, std::string& error) {
    error = "this build has no SDL audio";
    return nullptr;
}

}  // namespace blinker

#endif
