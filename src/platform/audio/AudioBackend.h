// What actually plays the voices: the sound device through SDL_mixer, or the
// silent backend (headless runs, tests, machines without a sound device). Both
// keep the same books, so the game sees the same thing either way: a one-shot
// stops sounding when its clip has played through, a loop sounds until halted.
//
// The AudioSystem owns the channel table (which voice is on which channel, and
// which one to steal); a backend only plays what it is told on a channel.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace blinker {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    virtual int channels() const = 0;

    /// Plays `clip` on `channel` from its start, cutting off what it played before.
    /// `gain` is the final loudness (listener included), `pitch` a speed factor.
    virtual void start(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float gain, float pitch) = 0;
    virtual void halt(int channel) = 0;
    virtual void setGain(int channel, float gain) = 0;
    virtual void setPitch(int channel, float pitch) = 0;
    virtual void setLoop(int channel, bool loop) = 0;
    /// The gain the channel was last given; 0 when it is not sounding.
    virtual float gain(int channel) const = 0;
    /// Still sounding: started, not halted, and (for a one-shot) not played through.
    virtual bool sounding(int channel) const = 0;
    /// Halted but still fading out; a new voice cuts the fade short, so a
    /// channel that is quiet already is the better pick.
    virtual bool fading(int channel) const { return false; }
    /// `seconds` of unscaled frame time have passed since the last call.
    virtual void advance(double seconds) = 0;
};

/// Plays nothing, but tracks every voice's position in frame time.
std::unique_ptr<AudioBackend> makeSilentBackend(int channels);

/// The sound device. Null, with `error` set, when it cannot be opened (no device,
/// no driver) or this build has no SDL audio.
std::unique_ptr<AudioBackend> makeSdlMixerBackend(int channels, std::string& error);

}  // namespace blinker
