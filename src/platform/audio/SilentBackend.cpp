/*
 * Plays nothing audible but tracks how far each channel's clip has got, so that voices end when
 * they would on a device. start() fills a channel record, advance() moves its position by the time
 * the caller passes in, and a one-shot that reaches its end is reset to an idle record. No clock
 * runs here: without advance() a voice sounds forever.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace blinker {

namespace {

// Frame times are floats summed in a double: forgive their rounding, so a clip
// of 0.2 s ends after ten frames of 0.02 s rather than eleven.
constexpr double EndSlack = 1e-6;

class SilentBackend final : public AudioBackend {
public:
    explicit SilentBackend(int channels) : channels_(static_cast<std::size_t>(std::max(channels, 0))) {}

    const char* name() const override { return "silent"; }
    int channels() const override { return static_cast<int>(channels_.size()); }

    void start(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float gain, float pitch) override {
        Channel* c = at(channel);
        if (!c) return;
        *c = Channel{};
        if (!clip || clip->frames() == 0) return;  // nothing to play: silent at once
        // Read before the move on the next line empties clip.
        c->length = clip->duration();
        c->clip = std::move(clip);
        c->active = true;
        c->loop = loop;
        c->gain = gain;
        c->pitch = pitch;
    }
    // Ends the voice at once with no fade; resetting the record also drops its hold on the clip.
    void halt(int channel) override {
        if (Channel* c = at(channel)) *c = Channel{};
    }
    void setGain(int channel, float gain) override {
        if (Channel* c = at(channel)) c->gain = gain;
    }
    void setPitch(int channel, float pitch) override {
        if (Channel* c = at(channel)) c->pitch = pitch;
    }
    void setLoop(int channel, bool loop) override {
        if (Channel* c = at(channel)) c->loop = loop;
    }
    float gain(int channel) const override {
        const Channel* c = at(channel);
        return c && c->active ? c->gain : 0.0f;
    }
    bool sounding(int channel) const override {
        const Channel* c = at(channel);
        return c && c->active;
    }
    void advance(double seconds) override {
        // Written as a negation so that NaN is turned away along with zero and negative times.
        if (!(seconds > 0)) return;
        for (Channel& c : channels_) {
            if (!c.active) continue;
            // Pitch scales progress: 0.1 s at pitch 2 uses up 0.2 s of the clip.
            c.position += seconds * c.pitch;
            if (c.position + EndSlack < c.length) continue;
            if (c.loop)
                c.position = std::fmod(c.position, c.length);
            else
                c = Channel{};
        }
    }

private:
    // A default-constructed record is an idle channel, which is why assigning Channel{} is enough
    // to free one.
    struct Channel {
        std::shared_ptr<const AudioClip> clip;
        bool active = false;
        bool loop = false;
        double position = 0;  ///< seconds into the clip at normal pitch
        double length = 0;
        float gain = 0;
        float pitch = 1;
    };

    // Calls with a channel outside the range are ignored, or answer as an idle channel would.
    bool valid(int channel) const { return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size(); }
    Channel* at(int channel) { return valid(channel) ? &channels_[channel] : nullptr; }
    const Channel* at(int channel) const { return valid(channel) ? &channels_[channel] : nullptr; }

    std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend(int channels) { return std::make_unique<SilentBackend>(channels); }

}  // namespace blinker
