// A sound on a scene object: one clip by name, played, looped, muted, pitched.
//
// Loudness heard = volume × (mute ? 0 : 1) × the listener volume. A muted source
// goes on playing silently (it can be unmuted mid-loop). Disabling the source or
// deactivating its object stops it; so does destroying it. Sounds run on frame
// time without the time scale, as a sound device would: a pause does not freeze
// a jingle.
//
// Scenarios see three fields: "playing" (refreshed from the backend every frame;
// writing it plays or stops), "muted" and "volume" (written values are taken on
// the next frame, clamped; NaN is refused).
#pragma once

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace blinker {

class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* typeName = "AudioSource";
    static void reflect(Reflect<AudioSource, ClassInfo>& r);

    AudioSource() = default;
    explicit AudioSource(std::string clip) : clip_(std::move(clip)) {}

    const std::string& clip() const { return clip_; }
    /// Changing the clip stops the one playing. An unknown name is logged once and plays nothing.
    void setClip(std::string name);

    /// Starts the clip from its beginning (again, if it was playing). Needs an
    /// active, enabled source; asked while its scene is still being built, it
    /// plays when the scene starts.
    void play();
    void stop();
    bool isPlaying() const;

    bool mute() const { return muted_; }
    void setMute(bool mute);
    /// 0..1, out-of-range values clamped; NaN is refused and logged.
    float volume() const;
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    /// Plays by itself the first time it is enabled. Off unless asked for.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    /// Speed and pitch together (the engine's hum follows the revs): 0.5..3, NaN refused.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);

    /// What the player hears: volume × (mute ? 0 : 1) × listener volume.
    float effectiveVolume() const;
    /// The voice it plays on (empty when silent), for asking the AudioSystem directly.
    AudioSystem::Voice voice() const { return voice_; }

    /// The source an object stands for: a source itself, or a GameObject's first one.
    static AudioSource* of(Object* object);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    AudioSystem& system() const;
    float ownGain() const { return muted_ ? 0.0f : volume(); }
    void pushGain();
    /// Takes values a scenario wrote straight into the fields.
    void absorbFieldWrites();
    std::string where() const;

    std::string clip_;
    bool playing_ = false;          // "playing"
    bool muted_ = false;            // "muted"
    float volume_ = 1.0f;           // "volume"
    bool reportedPlaying_ = false;  // what "playing" said last, to spot writes
    bool appliedMute_ = false;
    float appliedVolume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    float pitch_ = 1.0f;
    bool enabledOnce_ = false;
    bool playWhenLive_ = false;
    AudioSystem::Voice voice_;
};

}  // namespace blinker
