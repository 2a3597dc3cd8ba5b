/*
 * Ties one scene object to at most one voice in the AudioSystem. play() looks up the clip and
 * takes a voice, the setters change their field and pass it on to a live voice, and stop() gives
 * the voice up. The reflected fields can also be written from outside, so each has a twin holding
 * the last value this code put there. LateUpdate compares the pairs, acts on the differences and
 * then refreshes "playing" from the system.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace blinker {

void AudioSource::reflect(Reflect<AudioSource, ClassInfo>& r) {
    r.field("playing", &AudioSource::playing_)
        .field("muted", &AudioSource::muted_)
        .field("volume", &AudioSource::volume_);
    r.method("Play", &AudioSource::play).method("Stop", &AudioSource::stop);
}

AudioSystem& AudioSource::system() const { return engine().service<AudioSystem>(); }

std::string AudioSource::where() const { return "AudioSource on \"" + gameObject().name() + "\""; }

void AudioSource::setClip(std::string name) {
    if (name == clip_) return;
    // Stops under the old name first; setting the name already in use returned above, so it
    // doesn't cut the sound.
    stop();
    clip_ = std::move(name);
    if (!clip_.empty() && !system().findClip(clip_))
        Log::get().setupFault("AudioSource.clip:" + clip_, where() + ": no audio clip named \"" + clip_ + "\"");
}

void AudioSource::play() {
    Scene* s = scene();
    if (!s) return;  // a detached stand-in: whoever reached it has already been told
    if (!s->live()) {
        // The scene is still being built: play once it starts, like playOnAwake.
        playWhenLive_ = true;
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::get().setupFault("AudioSource.inactive:" + std::to_string(handle().index),
                              where() + ": play() on a disabled or inactive source does nothing");
        return;
    }
    if (clip_.empty()) {
        Log::get().setupFault("AudioSource.noclip:" + std::to_string(handle().index),
                              where() + ": play() with no clip set");
        return;
    }
    AudioSystem& audio = system();
    const auto clip = audio.findClip(clip_);
    if (!clip) {
        Log::get().setupFault("AudioSource.clip:" + clip_, where() + ": no audio clip named \"" + clip_ + "\"");
        stop();
        return;
    }
    // Gives up the old voice before asking for a new one, so a repeated play() restarts the clip
    // instead of layering it.
    audio.stop(voice_);
    voice_ = audio.play(clip, loop_, ownGain(), pitch_);
    // An empty voice means the system started nothing, and the source then reports that it is not
    // playing.
    playing_ = reportedPlaying_ = static_cast<bool>(voice_);
}

void AudioSource::stop() {
    playWhenLive_ = false;
    if (voice_) {
        system().stop(voice_);
        voice_ = {};
    }
    playing_ = reportedPlaying_ = false;
}

bool AudioSource::isPlaying() const { return voice_ && system().isPlaying(voice_); }

void AudioSource::setMute(bool mute) {
    // Field and twin change together; otherwise the next LateUpdate would take this call for an
    // outside write.
    muted_ = appliedMute_ = mute;
    pushGain();
}

float AudioSource::volume() const {
    // The field may hold a scenario's raw write until the next frame takes it.
    return std::isnan(volume_) ? appliedVolume_ : std::clamp(volume_, 0.0f, 1.0f);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) {
        Log::get().error(where() + ": volume NaN refused; it stays " + std::to_string(appliedVolume_));
        volume_ = appliedVolume_;
        return;
    }
    volume_ = appliedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    pushGain();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_) system().setLoop(voice_, loop);
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) {
        Log::get().error(where() + ": pitch NaN refused; it stays " + std::to_string(pitch_));
        return;
    }
    pitch_ = std::clamp(pitch, AudioSystem::MinPitch, AudioSystem::MaxPitch);
    if (voice_) system().setPitch(voice_, pitch_);
}

float AudioSource::effectiveVolume() const {
    // No audio service yet means nobody turned the listener down.
    const AudioSystem* audio = engine().findService<AudioSystem>();
    return ownGain() * (audio ? audio->listenerVolume() : 1.0f);
}

// The source test comes first because a source is itself a component: on an object with two
// sources, the component branch could return the other one.
AudioSource* AudioSource::of(Object* object) {
    if (auto* source = dynamic_cast<AudioSource*>(object)) return source;
    if (auto* component = dynamic_cast<Component*>(object)) return component->getComponent<AudioSource>();
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) return gameObject->getComponent<AudioSource>();
    return nullptr;
}

void AudioSource::pushGain() {
    if (voice_) system().setGain(voice_, ownGain());
}

void AudioSource::absorbFieldWrites() {
    if (std::isnan(volume_) || volume_ != appliedVolume_) setVolume(volume_);
    if (muted_ != appliedMute_) setMute(muted_);
    if (playing_ != reportedPlaying_) {
        if (playing_)
            play();
        else
            stop();
    }
}

void AudioSource::OnEnable() {
    const bool first = !enabledOnce_;
    enabledOnce_ = true;
    if (playWhenLive_ || (first && playOnAwake_ && !clip_.empty())) {
        // Cleared before play(), which sets it again if the scene is not live yet; clearing it
        // afterwards would lose that request.
        playWhenLive_ = false;
        play();
    }
}

void AudioSource::OnDisable() { stop(); }

void AudioSource::OnDestroy() { stop(); }

void AudioSource::LateUpdate() {
    // Must run before the refresh below, which would overwrite an outside write to "playing"
    // unseen.
    absorbFieldWrites();
    const bool now = isPlaying();
    // Lets go of a voice that has played through, so later setters don't address it.
    if (!now) voice_ = {};
    // Also resets a written "playing" whose play() returned early, for instance with no clip set,
    // so it isn't tried again each frame.
    playing_ = reportedPlaying_ = now;
}

}  // namespace blinker
