// The clips sources play by name. The built-in library is synthesised once per
// process and shared: clips never change, so every engine can use the same ones.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace blinker {

class AudioLibrary {
public:
    AudioLibrary() = default;
    explicit AudioLibrary(std::vector<AudioClip> clips);

    /// Every built-in clip (see Synth.h), made on first use.
    static const AudioLibrary& builtIn();

    /// The clip names, in the order they were added.
    std::vector<std::string> names() const;
    /// Null for an unknown name.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return clips_.size(); }

    /// Wall-clock milliseconds the built-in library took to synthesise (0 for others).
    double synthesisMilliseconds() const { return synthesisMs_; }

private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
    double synthesisMs_ = 0;
};

/// Writes a clip as a 16-bit mono WAV file. On failure returns false and says why in `error`.
bool writeWav(const AudioClip& clip, const std::string& path, std::string& error);

}  // namespace blinker
