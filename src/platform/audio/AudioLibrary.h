// The clips sources play by name. The built-in library is made once per process
// from the recipes the game gave at start-up, and shared: clips never change, so
// every engine can use the same ones.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"

namespace blinker {

class AudioLibrary {
public:
    AudioLibrary() = default;
    explicit AudioLibrary(std::vector<AudioClip> clips);

    /// The clips of the recipes given to setBuiltInRecipes(), made on first use
    /// (empty when none were given: every look-up then finds nothing).
    static const AudioLibrary& builtIn();
    /// The recipes builtIn() makes its clips from: the game's sounds, given once
    /// at start-up, before the first engine makes its audio. Other recipes given
    /// once the clips are made are a set-up fault and change nothing.
    static void setBuiltInRecipes(std::vector<SoundRecipe> recipes);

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
