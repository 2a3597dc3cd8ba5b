/*
 * Makes the sound clips, finds them by name and saves them as WAV files. The built-in library
 * takes two steps that must come in order: setBuiltInRecipes stores the recipes, then the first
 * builtIn() call copies them, synthesises the clips and keeps the result for the rest of the
 * process. Both steps share one mutex-guarded record whose `made` flag closes the door on later
 * recipes. Clips are held as shared pointers to const, so a voice can keep one while others play
 * it too.
 */
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/audio/SynthKit.h"
#include "platform/core/Log.h"

namespace blinker {

void AudioClip::setSamples(const std::vector<float>& values) {
    samples.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Clamping first keeps the product within 16 bits: 0.5 becomes 16383.5 and rounds to
        // 16384, while -1 gives -32767, so -32768 never occurs. Infinities turn into silence just
        // as NaN does.
        const float x = std::isfinite(values[i]) ? std::clamp(values[i], -1.0f, 1.0f) : 0.0f;
        samples[i] = static_cast<std::int16_t>(std::lround(x * 32767.0f));
    }
}

std::vector<float> AudioClip::toFloat() const {
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = at(i);
    return out;
}

AudioLibrary::AudioLibrary(std::vector<AudioClip> clips) {
    clips_.reserve(clips.size());
    for (AudioClip& clip : clips) clips_.push_back(std::make_shared<const AudioClip>(std::move(clip)));
}

namespace {

/// The recipes of the built-in library, and whether its clips were made from them.
struct BuiltInRecipes {
    // Guards both fields below, since recipes may be set on one thread while another asks for the
    // library.
    std::mutex lock;
    std::vector<SoundRecipe> recipes;
    bool made = false;
};

BuiltInRecipes& builtInRecipes() {
    // A function-local static is built on first use, so this also works when called during static
    // initialisation.
    static BuiltInRecipes recipes;
    return recipes;
}

bool sameRecipes(const std::vector<SoundRecipe>& a, const std::vector<SoundRecipe>& b) {
    // The four-iterator form also compares lengths, so a list that is merely a prefix of the other
    // counts as different. Order matters as well.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SoundRecipe& x, const SoundRecipe& y) {
        return x.name == y.name && x.make == y.make && x.ownThread == y.ownThread;
    });
}

}  // namespace

void AudioLibrary::setBuiltInRecipes(std::vector<SoundRecipe> recipes) {
    BuiltInRecipes& book = builtInRecipes();
    std::lock_guard<std::mutex> hold(book.lock);
    if (book.made) {
        // Giving the same recipes again, as a second start-up in one process would, is accepted
        // quietly.
        if (!sameRecipes(book.recipes, recipes))
            Log::get().setupFault(
                "audio.recipes.late",
                "sound recipes given after the built-in clips were made; the clips stay as they were");
        return;
    }
    book.recipes = std::move(recipes);
}

const AudioLibrary& AudioLibrary::builtIn() {
    // The language runs this initialiser once even when several threads arrive together; the
    // others wait until the clips are ready.
    static const AudioLibrary library = [] {
        std::vector<SoundRecipe> recipes;
        {
            // The lock covers only the flag and the copy. It is released before the slow
            // synthesis, so a late setBuiltInRecipes gets its answer without waiting.
            BuiltInRecipes& book = builtInRecipes();
            std::lock_guard<std::mutex> hold(book.lock);
            book.made = true;
            recipes = book.recipes;
        }
        const auto start = std::chrono::steady_clock::now();
        AudioLibrary made(synth::makeAll(recipes));
        made.synthesisMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return made;
    }();
    return library;
}

std::vector<std::string> AudioLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& clip : clips_) out.push_back(clip->name);
    return out;
}

std::shared_ptr<const AudioClip> AudioLibrary::find(std::string_view name) const {
    // Linear search in insertion order: with duplicate names the first clip wins.
    for (const auto& clip : clips_)
        if (clip->name == name) return clip;
    return nullptr;
}

namespace {

// Lowest byte first, as WAV needs on any host: 44100 (0xAC44) in 2 bytes gives 44 AC.
void putLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeWav(const AudioClip& clip, const std::string& path, std::string& error) {
    if (clip.sampleRate <= 0) {
        error = "clip \"" + clip.name + "\" has no sample rate";
        return false;
    }
    const std::vector<std::int16_t>& pcm = clip.samples;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    const auto tag = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field, hence 36 and not 44. One second
    // at 44100 Hz has 88200 data bytes, a RIFF size of 88236 and a file of 88244 bytes.
    putLe(bytes, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(bytes, 16, 4);  // format chunk size
    putLe(bytes, 1, 2);   // PCM
    putLe(bytes, 1, 2);   // mono
    putLe(bytes, static_cast<std::uint32_t>(clip.sampleRate), 4);
    putLe(bytes, static_cast<std::uint32_t>(clip.sampleRate) * 2, 4);  // bytes a second
    putLe(bytes, 2, 2);                                                // bytes a frame
    putLe(bytes, 16, 2);                                               // bits a sample
    tag("data");
    putLe(bytes, dataBytes, 4);
    for (std::int16_t s : pcm) putLe(bytes, static_cast<std::uint16_t>(s), 2);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot open \"" + path + "\" for writing";
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    // Closed by hand because buffered data may fail to reach the disk only now; release() keeps
    // the smart pointer from closing the file twice.
    if (std::fclose(file.release()) != 0) {
        error = "cannot finish writing \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace blinker
