// Scenario names of the sound: audio.Class.field.playing / .muted / .volume and listener.volume.
#include "app/AudioNames.h"

#include <string>
#include <string_view>

#include "app/ScenarioNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace blinker {

namespace {

// Scenario reads and writes under two roots, "audio" and "listener", are answered here. An audio
// name is split at its last dot: the front part is resolved through ScenarioNames to an
// AudioSource, and the last word picks a field from that source's class info. The getter and
// setter share this lookup and differ in how they treat an empty reference, while the name check
// looks only at the text. The listener root goes straight to the AudioSystem's volume.
constexpr const char* AudioNamesHelp = "unknown name: audio names are audio.Class.field.playing, .muted or .volume";

/// The source field that "Class.field.what" names, or why there is none.
struct SourceField {
    AudioSource* source = nullptr;
    const FieldInfo* field = nullptr;
    // Kept apart from `error` because an empty reference is no mistake in a read, which gives
    // null, while a write to it fails.
    bool emptyRef = false;
    std::string error;
};

/// "Class.field" of "Class.field.what", or empty when `what` is none of the source's.
std::string_view sourcePath(std::string_view rest) {
    // The last dot counts, since the path may hold dots itself: "Car.horn.volume" gives
    // "Car.horn". With no dot `what` stays empty and is refused below, so substr never sees npos.
    const auto dot = rest.rfind('.');
    const std::string_view what = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    if (what != "playing" && what != "muted" && what != "volume") return {};
    return rest.substr(0, dot);
}

SourceField findSourceField(const ScenarioNames& names, std::string_view rest) {
    SourceField out;
    const auto dot = rest.rfind('.');
    const std::string_view what = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    if (sourcePath(rest).empty()) {
        out.error = AudioNamesHelp;
        return out;
    }
    const std::string_view path = rest.substr(0, dot);
    ResolvedPath at = names.resolve(path);
    // Tested before Missing, so a path that stops at an empty reference is not reported as an
    // unknown name.
    if (!at.emptyRef.empty() || (at.node.kind == Node::Kind::Object && !at.node.object)) {
        out.emptyRef = true;
        return out;
    }
    if (at.node.kind == Node::Kind::Missing) {
        out.error = at.node.error;
        return out;
    }
    out.source = at.node.kind == Node::Kind::Object ? AudioSource::of(at.node.object) : nullptr;
    if (!out.source) {
        out.error = std::string(path) + " is not an audio source";
        return out;
    }
    out.field = out.source->classInfo().findField(what);
    return out;
}

}  // namespace

// The lambdas keep references to `names` and `engine`, so both must outlive any use of these
// roots.
void registerAudioNames(Engine& engine, ScenarioNames& names) {
    names.addRoot(
        "audio",
        [&names](std::string_view rest) -> NameRead {
            SourceField f = findSourceField(names, rest);
            if (f.emptyRef) return NameRead::of(nullptr);
            if (!f.error.empty()) return NameRead::fail(f.error);
            // The cast to void* gives the address of the whole object, which can differ from the
            // AudioSource pointer when a class has several bases; the field is read from that
            // untyped address.
            return NameRead::of(toJson(f.field->node(dynamic_cast<void*>(f.source)).get()));
        },
        [&names](std::string_view rest, const Json& value) -> std::string {
            SourceField f = findSourceField(names, rest);
            if (f.emptyRef) return "the reference is empty";
            if (!f.error.empty()) return f.error;
            std::string error;
            const auto v = toValue(value, error);
            if (!v) return error;
            return f.field->node(dynamic_cast<void*>(f.source)).set(*v);  // the source takes it on its next frame
        },
        [](std::string_view rest) {
            // Resolves nothing: it hands on the path without its last word, to be looked up in the
            // scene.
            const std::string_view path = sourcePath(rest);
            return path.empty() ? NameCheck::unknown(AudioNamesHelp) : NameCheck::inScene(std::string(path));
        });
    // Named because it serves twice, as the root's getter and as its name check.
    ScenarioNames::Getter listener = [&engine](std::string_view rest) -> NameRead {
        if (rest != "volume") return NameRead::fail("unknown name: listener gives listener.volume");
        return NameRead::of(tidyNumber(engine.service<AudioSystem>().listenerVolume()));
    };
    names.addRoot(
        "listener", listener,
        [&engine](std::string_view rest, const Json& value) -> std::string {
            if (rest != "volume") return "unknown name: listener gives listener.volume";
            if (!value.is_number()) return "wanted a number from 0 to 1";
            engine.service<AudioSystem>().setListenerVolume(value.get<float>());
            return {};
        },
        ScenarioNames::checkByReading(listener));
}

}  // namespace blinker
