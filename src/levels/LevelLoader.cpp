#include "levels/LevelLoader.h"

#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "levels/LevelCard.h"
#include "levels/LevelRules.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFiles.h"
#include "platform/data/JsonText.h"

namespace blinker {

namespace {

using Json = nlohmann::json;

// Tested on each axis by itself and with the limit included: 5000 passes, -5000.1 is refused.
constexpr double MaxCoordinate = 5000.0;  // metres from the origin, any axis
constexpr double MaxSize = 5000.0;
/// Lists and objects inside each other: the game's files go five deep. Deeper text
/// is refused before it is parsed (reading and printing JSON recurse per level).
constexpr int MostNesting = 16;
/// The most points of one polyline (docs/LEVELS.md lists the most of each list).
constexpr std::size_t MostPoints = 1000;
/// The longest a value is shown in a fault, and what a longer one is cut to.
constexpr std::size_t LongestShown = 48;

std::string cut(std::string text) { return jsontext::cut(std::move(text), LongestShown); }

std::string shown(const Json& value) { return jsontext::shown(value, LongestShown); }

// A stream drops trailing zeros, so a fault reads "from 0.05 to 0.5" or "within 5000 m", where
// std::to_string would print 5000.000000.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Three names come out as "left", "right" or "off": commas between them and "or" before the last.
// A single name stands alone.
std::string quotedList(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += i + 1 == names.size() ? " or " : ", ";
        out += '"';
        out += names[i];
        out += '"';
    }
    return out;
}

// A list rather than a map, so that a fault offers the names in the order written here. The names
// are views, so their text must outlive the table, as the literals below do.
template <class E>
using Choices = std::vector<std::pair<std::string_view, E>>;

/// One JSON object of the file, read field by field. Each fault is recorded
/// with the field's path and reading goes on with the default, so a level
/// maker sees every fault of a file in one check.
class Fields {
public:
    // Keeps references to the error list, the file's label and the JSON value, so all three must
    // outlive this object; the path is its own copy. A key outside `keys` is a fault, which stops
    // a misspelt optional field from quietly falling back to its default. A new field therefore
    // has to be added to the caller's key list as well as to the code that reads it.
    Fields(std::vector<std::string>& errors, const std::string& file, const Json& json, std::string path,
           std::vector<std::string_view> keys)
        : errors_(errors), file_(file), json_(json), path_(std::move(path)) {
        // A value of the wrong type gives this single fault. `isObject_` then makes `find` return
        // null without a word, so the required fields inside are not reported as missing one by
        // one.
        if (!json_.is_object()) {
            fault(path_.empty() ? "(top level)" : path_, "wanted an object {...}, got " + shown(json_));
            isObject_ = false;
            return;
        }
        for (const auto& [key, value] : json_.items()) {
            bool known = false;
            for (std::string_view k : keys) known = known || k == key;
            // The key is the file's own text: shown cut, like any value.
            if (!known) fault(at(cut(key).c_str()), "unknown field; wanted one of " + quotedList(keys));
        }
    }

    bool isObject() const { return isObject_; }
    // The top level has an empty path, so its fields get no leading dot; deeper ones read like
    // "roads[2].width".
    std::string at(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }

    // Takes a full path, not a key, so that callers can also name one element of a list.
    void fault(const std::string& path, const std::string& what) {
        errors_.push_back(file_ + ": " + path + ": " + what);
    }

    // The readers below all reach their field through this. Null means the field is absent, which
    // is a fault only when `required`; a JSON null counts as present and is left to the reader's
    // type check. With `required` false and an empty `wanted` it is a plain test for presence,
    // which callers use to leave an optional member unset. The pointer leads into the parsed JSON
    // and is not owned.
    const Json* find(const char* key, bool required, const std::string& wanted) {
        if (!isObject_) return nullptr;
        auto it = json_.find(key);
        if (it == json_.end()) {
            if (required) fault(at(key), "missing; wanted " + wanted);
            return nullptr;
        }
        return &*it;
    }

    // Gives `fallback` both for an absent and for a faulty value; only the second always leaves a
    // fault. Both bounds are allowed values.
    float real(const char* key, float fallback, double low, double high, bool required = false) {
        const std::string wanted = "a number from " + number(low) + " to " + number(high);
        const Json* v = find(key, required, wanted);
        if (!v) return fallback;
        // The range is tested on the double, before the value is narrowed to float. Asking for
        // "not inside" instead of "outside" also turns away a value that compares false with
        // everything.
        if (!v->is_number() || !(v->get<double>() >= low && v->get<double>() <= high)) {
            fault(at(key), "wanted " + wanted + ", got " + shown(*v));
            return fallback;
        }
        return v->get<float>();
    }

    int whole(const char* key, int fallback, int low, int high, bool required = false) {
        const std::string wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        const Json* v = find(key, required, wanted);
        if (!v) return fallback;
        // A number written as 3.0 is not an integer to the JSON library and is refused. The range
        // is tested in 64 bits because narrowing first could wrap: 4294967296 would become 0 and
        // pass as a valid car.
        if (!v->is_number_integer() || v->get<std::int64_t>() < low || v->get<std::int64_t>() > high) {
            fault(at(key), "wanted " + wanted + ", got " + shown(*v));
            return fallback;
        }
        return v->get<int>();
    }

    bool flag(const char* key, bool fallback) {
        const Json* v = find(key, false, "true or false");
        if (!v) return fallback;
        // Only the JSON words count: 1 or "true" in quotes is a fault.
        if (!v->is_boolean()) {
            fault(at(key), "wanted true or false, got " + shown(*v));
            return fallback;
        }
        return v->get<bool>();
    }

    std::string text(const char* key, bool required = false) {
        const Json* v = find(key, required, "a text");
        // An absent text and an empty one look the same to the caller; where the difference
        // matters, it has to ask `find`.
        if (!v) return {};
        if (!v->is_string()) {
            fault(at(key), "wanted a text, got " + shown(*v));
            return {};
        }
        return v->get<std::string>();
    }

    /// A text out of a fixed list.
    template <class E>
    E choice(const char* key, E fallback, const Choices<E>& choices, bool required = false) {
        std::vector<std::string_view> names;
        for (const auto& c : choices) names.push_back(c.first);
        const std::string wanted = "one of " + quotedList(names);
        const Json* v = find(key, required, wanted);
        if (!v) return fallback;
        // A value that is no text and a text that is not in the list both drop through to the same
        // fault. The comparison is exact, so "Grass" does not match "grass".
        if (v->is_string())
            for (const auto& [name, value] : choices)
                if (name == v->get<std::string>()) return value;
        fault(at(key), "wanted " + wanted + ", got " + shown(*v));
        return fallback;
    }

    /// A tag, marker or path name from the mode's own list.
    std::string name(const char* key, const std::vector<std::string_view>& known, const char* what,
                     bool required = true) {
        const Json* v = find(key, required, std::string("a ") + what);
        if (!v) return {};
        if (v->is_string()) {
            const std::string got = v->get<std::string>();
            // An empty list accepts every text. `readLevel` passes one when it has no rules for
            // the mode, so a wrong mode is reported once and not again at each tag, marker and
            // path.
            if (known.empty()) return got;
            for (std::string_view k : known)
                if (k == got) return got;
            fault(at(key), std::string("unknown ") + what + " " + shown(*v) + "; wanted one of " + quotedList(known));
            // The unknown name is still returned, not an empty one; the fault just recorded
            // already keeps the level from being handed out.
            return got;
        }
        fault(at(key), std::string("wanted a ") + what + " (a text), got " + shown(*v));
        return {};
    }

    /// A place: [x, z] on the ground, or [x, y, z].
    glm::vec3 point(const char* key, bool required, glm::vec3 fallback = glm::vec3(0.0f)) {
        const Json* v = find(key, required, "a point [x, z] or [x, y, z] (m)");
        return v ? pointOf(*v, at(key), fallback) : fallback;
    }

    // Takes the value and its path instead of a key, because the points of a polyline are list
    // elements without a key of their own.
    glm::vec3 pointOf(const Json& v, const std::string& path, glm::vec3 fallback) {
        const bool shape = v.is_array() && (v.size() == 2 || v.size() == 3);
        bool numbers = shape;
        // Every part must pass before one is converted; a single bad number makes the whole point
        // fall back.
        if (shape)
            for (const Json& n : v) numbers = numbers && n.is_number() && std::fabs(n.get<double>()) <= MaxCoordinate;
        if (!numbers) {
            fault(path, "wanted a point [x, z] or [x, y, z] of numbers within " + number(MaxCoordinate) + " m, got " +
                            shown(v));
            return fallback;
        }
        // Two numbers are x and z, with the height at 0: [12, -40] becomes (12, 0, -40).
        if (v.size() == 2) return {v[0].get<float>(), 0.0f, v[1].get<float>()};
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    /// A polyline of at least two points.
    std::vector<glm::vec3> points(const char* key) {
        // The list is always required here, so a caller with an optional polyline tests for the
        // key first, as the look's opening does.
        const Json* v = find(key, true, "a list of at least two points");
        if (!v) return {};
        if (!v->is_array() || v->size() < 2) {
            fault(at(key), "wanted a list of at least two points [x, z], got " + shown(*v));
            return {};
        }
        // Tested before a point is read, so an overlong list costs one fault and no further work.
        if (v->size() > MostPoints) {
            fault(at(key), "wanted a list of at most " + std::to_string(MostPoints) + " points, got " +
                               std::to_string(v->size()));
            return {};
        }
        std::vector<glm::vec3> out;
        // A faulty point becomes zero and the rest are still read. The index in the path counts
        // from 0, so the third point of the first road is "roads[0].points[2]".
        for (std::size_t i = 0; i < v->size(); ++i)
            out.push_back(pointOf((*v)[i], at(key) + "[" + std::to_string(i) + "]", {}));
        return out;
    }

    /// Sizes: each part above 0.
    template <int N>
    glm::vec<N, float> sizes(const char* key, glm::vec<N, float> fallback, bool required = false) {
        const std::string wanted = "a list of " + std::to_string(N) + " numbers above 0 and at most " + number(MaxSize);
        const Json* v = find(key, required, wanted);
        if (!v) return fallback;
        // The list must have exactly N entries, and one bad entry refuses all of them: a size is
        // never mixed from the file's numbers and the fallback's.
        bool good = v->is_array() && v->size() == N;
        if (good)
            for (const Json& n : *v) good = good && n.is_number() && n.get<double>() > 0 && n.get<double>() <= MaxSize;
        if (!good) {
            fault(at(key), "wanted " + wanted + ", got " + shown(*v));
            return fallback;
        }
        glm::vec<N, float> out;
        for (int i = 0; i < N; ++i) out[i] = (*v)[i].get<float>();
        return out;
    }

    // The key can be changed so that other headings, such as the sun's, share the same range of a
    // full turn either way.
    float yaw(const char* key = "yaw") { return real(key, 0.0f, -360.0, 360.0); }

    /// "#rrggbb" as a linear colour.
    std::optional<glm::vec3> colour(const char* key) {
        const Json* v = find(key, false, "a colour \"#rrggbb\"");
        if (!v) return std::nullopt;
        // A value that is no text becomes an empty string, which fails the length test below, so
        // both cases end in the same fault.
        const std::string s = v->is_string() ? v->get<std::string>() : std::string();
        bool good = s.size() == 7 && s[0] == '#';
        // The digits are tested before the conversion because std::stoi throws on text it cannot
        // convert, and `parse` catches only the JSON library's exceptions. Starting from `good`
        // also keeps the loop from indexing into a text that is too short.
        for (std::size_t i = 1; good && i < 7; ++i) good = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (!good) {
            fault(at(key), "wanted a colour \"#rrggbb\", got " + shown(*v));
            return std::nullopt;
        }
        // Channel `i` takes the two digits from position 1 + 2i, just past the '#': in "#ff8000"
        // channel 1 is "80", so 128 / 255, about 0.5.
        auto channel = [&](int i) {
            return static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
        };
        return glm::vec3(channel(0), channel(1), channel(2));
    }

    /// Each element of a list of at most `most`, as an object with the given keys.
    template <class F>
    void each(const char* key, std::size_t most, std::vector<std::string_view> keys, F&& read) {
        // An absent list is no fault and leaves the caller's vector empty; a list that must be
        // there needs its own test afterwards, as the route has.
        const Json* v = find(key, false, "a list");
        if (!v) return;
        if (!v->is_array()) {
            fault(at(key), "wanted a list [...], got " + shown(*v));
            return;
        }
        // A list that is too long is refused whole, not cut to its first entries.
        if (v->size() > most) {
            fault(at(key),
                  "wanted a list of at most " + std::to_string(most) + " entries, got " + std::to_string(v->size()));
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            // `keys` is copied for each element, since the next one needs it again. An element
            // that is no object has its fault recorded by the constructor and is skipped, while
            // the rest are still read.
            Fields element(errors_, file_, (*v)[i], at(key) + "[" + std::to_string(i) + "]", keys);
            if (element.isObject()) read(element);
        }
    }

    /// A nested object.
    template <class F>
    void object(const char* key, bool required, std::vector<std::string_view> keys, F&& read) {
        const Json* v = find(key, required, "an object {...}");
        if (!v) return;
        // The constructor reports a value that is no object and any unknown keys, so `read` runs
        // only on something it can search.
        Fields inner(errors_, file_, *v, at(key), std::move(keys));
        if (inner.isObject()) read(inner);
    }

private:
    std::vector<std::string>& errors_;
    const std::string& file_;
    const Json& json_;
    std::string path_;
    bool isObject_ = true;
};

const Choices<Surface> surfaces = {{"asphalt", Surface::Asphalt},
                                   {"concrete", Surface::Concrete},
                                   {"grass", Surface::Grass},
                                   {"dirt", Surface::Dirt},
                                   {"kerb", Surface::Kerb}};
const Choices<BarrierKind> barrierKinds = {{"fence", BarrierKind::Fence},
                                           {"wall", BarrierKind::Wall},
                                           {"rail", BarrierKind::Rail},
                                           {"tape", BarrierKind::Tape}};
const Choices<PropKind> propKinds = {{"building", PropKind::Building}, {"tree", PropKind::Tree},
                                     {"bush", PropKind::Bush},         {"fence", PropKind::Fence},
                                     {"lamp", PropKind::Lamp},         {"parkedCar", PropKind::ParkedCar},
                                     {"cone", PropKind::Cone},         {"bump", PropKind::Bump},
                                     {"bench", PropKind::Bench},       {"hill", PropKind::Hill}};
const Choices<MarkingKind> markingKinds = {{"bay", MarkingKind::Bay},
                                           {"zebra", MarkingKind::Zebra},
                                           {"stopLine", MarkingKind::StopLine},
                                           {"arrow", MarkingKind::Arrow}};
// `None` has no word here: a waypoint gets it by leaving the field out, and "none" in a file is a
// fault.
const Choices<Indicator> indicators = {{"left", Indicator::Left}, {"right", Indicator::Right}, {"off", Indicator::Off}};
const Choices<LevelKind> levelKinds = {{"level", LevelKind::Level}, {"town", LevelKind::Town}};
const Choices<LevelLight> lights = {{"day", LevelLight::Day}, {"dusk", LevelLight::Dusk}};
const Choices<TimeOfDay> times = {
    {"day", TimeOfDay::Day}, {"morning", TimeOfDay::Morning}, {"dusk", TimeOfDay::Dusk}, {"night", TimeOfDay::Night}};
const Choices<LookSetting> settings = {
    {"fields", LookSetting::Fields},     {"town", LookSetting::Town},           {"harbour", LookSetting::Harbour},
    {"forest", LookSetting::Forest},     {"desert", LookSetting::Desert},       {"industrial", LookSetting::Industrial},
    {"mountain", LookSetting::Mountain}, {"nightCity", LookSetting::NightCity}, {"airport", LookSetting::Airport}};
const Choices<SkylineKind> skylines = {{"none", SkylineKind::None},     {"city", SkylineKind::City},
                                       {"hills", SkylineKind::Hills},   {"mountains", SkylineKind::Mountains},
                                       {"forest", SkylineKind::Forest}, {"dunes", SkylineKind::Dunes},
                                       {"cranes", SkylineKind::Cranes}};
const Choices<DressingKind> dressings = {
    {"pine", DressingKind::Pine},          {"palm", DressingKind::Palm},           {"cactus", DressingKind::Cactus},
    {"rock", DressingKind::Rock},          {"container", DressingKind::Container}, {"crane", DressingKind::Crane},
    {"tank", DressingKind::Tank},          {"tower", DressingKind::Tower},         {"haybale", DressingKind::HayBale},
    {"billboard", DressingKind::Billboard}};

/// The "look" block: every key checked like the rest of the file.
void readLook(Fields& top, LevelFile& level) {
    // Without the block `read` never runs and `level.look` stays empty, which differs from a look
    // made of defaults. The mode must already be in `level`, because the opening's test depends on
    // it.
    top.object(
        "look", false,
        {"time", "sky", "haze", "fog", "sun", "ground", "setting", "skyline", "props", "water", "windows", "opening"},
        [&](Fields& f) {
            LevelLook look;
            look.time = f.choice("time", TimeOfDay::Day, times);
            look.sky = f.colour("sky");
            look.haze = f.colour("haze");
            // `sizes` records a fault for a malformed fog and returns 60 and 300, which pass the
            // test below, so one mistake is not reported twice. A well-formed [10, 25] is refused
            // here, as its end would have to be 30 or more.
            if (f.find("fog", false, "")) {
                const glm::vec2 fog = f.sizes<2>("fog", glm::vec2(60.0f, 300.0f));
                if (fog.x < 10.0f || fog.y > 2000.0f || fog.y < fog.x + 20.0f)
                    f.fault(f.at("fog"),
                            "wanted [start, end] in metres from 10 to 2000, the end at least 20 "
                            "past the start, got [" +
                                number(fog.x) + "," + number(fog.y) + "]");
                else
                    look.fog = fog;
            }
            f.object("sun", false, {"height", "heading", "colour", "strength"}, [&](Fields& sun) {
                // The tests for presence here and below keep the optionals empty when the file
                // says nothing. Without them the fallback, 45 degrees here, would be stored as if
                // the file had asked for it.
                if (sun.find("height", false, "")) look.sunHeight = sun.real("height", 45.0f, 3.0, 90.0);
                if (sun.find("heading", false, "")) look.sunHeading = sun.yaw("heading");
                look.sunColour = sun.colour("colour");
                if (sun.find("strength", false, "")) look.sunStrength = sun.real("strength", 1.0f, 0.0, 2.0);
            });
            look.ground = f.colour("ground");
            look.setting = f.choice("setting", LookSetting::Fields, settings);
            f.object("skyline", false, {"kind", "colour", "height"}, [&](Fields& sky) {
                // The kind is required only once the block exists; with no block at all `skyline`
                // stays empty.
                look.skyline = sky.choice("kind", SkylineKind::None, skylines, true);
                look.skylineColour = sky.colour("colour");
                if (sky.find("height", false, "")) look.skylineHeight = sky.real("height", 30.0f, 5.0, 300.0);
            });
            // Read by hand because the elements are plain texts, while `each` takes only objects.
            if (const Json* props = f.find("props", false, "")) {
                if (!props->is_array() || props->size() > 8) {
                    f.fault(f.at("props"), "wanted a list of at most 8 prop kinds, got " + shown(*props));
                } else {
                    std::vector<DressingKind> kinds;
                    std::vector<std::string_view> names;
                    for (const auto& c : dressings) names.push_back(c.first);
                    for (std::size_t i = 0; i < props->size(); ++i) {
                        const Json& item = (*props)[i];
                        bool known = false;
                        // The type is tested before the text is taken, as the JSON library throws
                        // when a number is asked for as a string.
                        for (const auto& [name, kind] : dressings)
                            if (item.is_string() && item.get<std::string>() == name) {
                                kinds.push_back(kind);
                                known = true;
                            }
                        // The fault names the one element, and the loop goes on so that other
                        // unknown kinds are listed too.
                        if (!known)
                            f.fault(f.at("props") + "[" + std::to_string(i) + "]",
                                    "wanted one of " + quotedList(names) + ", got " + shown(item));
                    }
                    // Also set for an empty list, so "no props" stays apart from a look that does
                    // not mention them.
                    look.props = kinds;
                }
            }
            // A water block must say where the water is and how large; only its colour may be left
            // out.
            f.object("water", false, {"at", "size", "colour"}, [&](Fields& w) {
                look.waterAt = w.point("at", true);
                look.waterSize = w.sizes<2>("size", glm::vec2(100.0f), true);
                look.waterColour = w.colour("colour");
            });
            look.windows = f.flag("windows", false);
            f.object("opening", false, {"first", "second", "chase"}, [&](Fields& o) {
                // The fault is recorded, but the shots below are still read, so their own mistakes
                // show up in the same check.
                if (level.mode == "parking")
                    o.fault(f.at("opening"), "only drift and stunt levels open with fly-bys; wanted no opening");
                // `points` treats its list as required, so each shot is asked for only when its
                // key is there.
                if (o.find("first", false, "")) look.firstShot = o.points("first");
                if (o.find("second", false, "")) look.secondShot = o.points("second");
                if (o.find("chase", false, "")) {
                    look.chaseShot = o.point("chase", true);
                    // The length is taken from zero, so the place is an offset from the car and
                    // not a spot in the level. [2, 1] reads as (2, 0, 1), about 2.24 m away, and
                    // is refused.
                    if (look.chaseShot && glm::length(*look.chaseShot) < 3.0f) {
                        o.fault(o.at("chase"), "wanted a place at least 3 m from the car, got one " +
                                                   number(glm::length(*look.chaseShot)) + " m from it");
                        look.chaseShot.reset();
                    }
                }
            });
            level.look = look;
        });
}

// `named` is false for the population, whose key list has no "name" either; asking for one there
// would report it missing on every path. Without rules the empty list lets any path name through.
Path readPath(Fields& f, const LevelRules* rules, bool named) {
    Path path;
    if (named) path.name = f.name("name", rules ? rules->paths : std::vector<std::string_view>{}, "path name");
    path.points = f.points("points");
    // The struct's own default serves as the fallback, so it is written in one place only; the
    // lists below do the same for widths, heights and sizes.
    path.speed = f.real("speed", path.speed, 0.1, 40.0);
    path.loop = f.flag("loop", false);
    return path;
}

// Kind and mode come first because later steps depend on them: the kind decides about start, look
// and route, the mode about allowed names, light and opening. After that each list fills its own
// vector of `level`, in the file's order.
void readLevel(Fields& top, LevelFile& level) {
    // Only the check matters here, so the value is dropped: a file must state format 1.
    top.whole("format", 1, 1, 1, true);
    level.kind = top.choice("kind", LevelKind::Level, levelKinds, true);
    std::vector<std::string_view> modeNames = LevelRules::modes();
    level.mode = top.name("mode", modeNames, "mode");
    // Can be null, so every later use falls back to an empty list of names.
    const LevelRules* rules = LevelRules::forMode(level.mode);
    const std::vector<std::string_view> noNames;
    level.name = top.text("name");
    if (top.find("goal", false, "")) {
        level.goal = top.text("goal");
        // `goalFault` returns an empty string for a goal it accepts. It is asked only when the key
        // is present, so a level may go without a goal.
        if (const std::string fault = goalFault(level.goal); !fault.empty()) top.fault("goal", fault);
    }
    level.town = top.name("town", {"Track1", "Track2"}, "town", false);

    // A missing or unknown kind has fallen back to a level by now, so such a file is also held to
    // the start and route that a level needs.
    if (level.kind == LevelKind::Level) {
        top.object("start", true, {"at", "yaw", "scale"}, [&](Fields& f) {
            StartPlace start;
            start.at = f.point("at", true);
            start.yaw = f.yaw();
            start.scale = f.sizes<3>("scale", glm::vec3(1.0f));
            level.start = start;
        });
    } else if (top.find("start", false, "")) {
        top.fault("start", "a town file has no start; the start belongs to each level file");
    }

    top.each("ground", 100, {"at", "size", "height", "yaw", "surface"}, [&](Fields& f) {
        GroundPiece g;
        // Only x and z are kept from the point; the height of the ground has its own field.
        const glm::vec3 at = f.point("at", true);
        g.at = glm::vec2(at.x, at.z);
        g.size = f.sizes<2>("size", g.size, true);
        g.height = f.real("height", 0.0f, -50.0, 200.0);
        g.yaw = f.yaw();
        g.surface = f.choice("surface", Surface::Grass, surfaces, true);
        level.ground.push_back(g);
    });
    top.each("roads", 100, {"points", "width", "surface", "lines"}, [&](Fields& f) {
        Road r;
        r.points = f.points("points");
        r.width = f.real("width", r.width, 2.0, 40.0);
        r.surface = f.choice("surface", Surface::Asphalt, surfaces);
        r.lines = f.flag("lines", true);
        level.roads.push_back(std::move(r));
    });
    top.each("kerbs", 200, {"points", "height", "width"}, [&](Fields& f) {
        Kerb k;
        k.points = f.points("points");
        k.height = f.real("height", k.height, 0.05, 0.5);
        k.width = f.real("width", k.width, 0.1, 2.0);
        level.kerbs.push_back(std::move(k));
    });
    top.each("barriers", 200, {"points", "kind", "height", "tag"}, [&](Fields& f) {
        BarrierLine b;
        b.points = f.points("points");
        b.kind = f.choice("kind", BarrierKind::Rail, barrierKinds);
        b.height = f.real("height", b.height, 0.2, 10.0);
        // `name` treats its field as required unless told otherwise, so the test comes first. It
        // also keeps the default tag "Barrier" when the file gives none.
        if (f.find("tag", false, "")) b.tag = f.name("tag", rules ? rules->tags : noNames, "tag");
        level.barriers.push_back(std::move(b));
    });
    top.each("props", 1000, {"kind", "at", "yaw", "size", "colour", "tag", "reversePark", "car"}, [&](Fields& f) {
        Prop p;
        p.kind = f.choice("kind", PropKind::Tree, propKinds, true);
        p.at = f.point("at", true);
        p.yaw = f.yaw();
        // Left empty when absent so that the prop's kind can supply its default; the 1 m fallback
        // is used only beside a fault.
        if (f.find("size", false, "")) p.size = f.sizes<3>("size", glm::vec3(1.0f));
        p.colour = f.colour("colour");
        if (f.find("tag", false, "")) p.tag = f.name("tag", rules ? rules->tags : noNames, "tag");
        p.reversePark = f.flag("reversePark", false);
        p.car = f.whole("car", 0, 0, 5);
        // Tested after both fields are read, so the order of the keys in the file makes no
        // difference.
        if (p.reversePark && p.kind != PropKind::ParkedCar)
            f.fault(f.at("reversePark"), "only a \"parkedCar\" can be a reverse-parking car");
        level.props.push_back(p);
    });
    top.each("markings", 500, {"kind", "at", "yaw", "size"}, [&](Fields& f) {
        Marking m;
        m.kind = f.choice("kind", MarkingKind::Bay, markingKinds, true);
        m.at = f.point("at", true);
        m.yaw = f.yaw();
        m.size = f.sizes<2>("size", m.size);
        level.markings.push_back(m);
    });
    top.each("volumes", 200, {"tag", "at", "size", "yaw", "solid"}, [&](Fields& f) {
        Volume v;
        v.tag = f.name("tag", rules ? rules->tags : noNames, "tag");
        v.at = f.point("at", true);
        v.size = f.sizes<3>("size", v.size, true);
        v.yaw = f.yaw();
        v.solid = f.flag("solid", false);
        level.volumes.push_back(std::move(v));
    });
    top.each("markers", 100, {"name", "at", "yaw"}, [&](Fields& f) {
        Marker m;
        m.name = f.name("name", rules ? rules->markers : noNames, "marker name");
        m.at = f.point("at", true);
        m.yaw = f.yaw();
        level.markers.push_back(std::move(m));
    });
    top.each("paths", 50, {"name", "points", "speed", "loop"},
             [&](Fields& f) { level.paths.push_back(readPath(f, rules, true)); });
    top.each("population", 50, {"points", "speed", "loop"},
             [&](Fields& f) { level.population.push_back(readPath(f, rules, false)); });
    // Arrows and street lights are markers without a name; what tells arrows apart is their order
    // in the list, so they are stored as read.
    auto place = [](Fields& f) {
        Marker m;
        m.at = f.point("at", true);
        m.yaw = f.yaw();
        return m;
    };
    top.each("arrows", 100, {"at", "yaw"}, [&](Fields& f) { level.arrows.push_back(place(f)); });
    top.each("streetLights", 200, {"at", "yaw"}, [&](Fields& f) { level.streetLights.push_back(place(f)); });
    top.each("ramps", 100, {"at", "yaw", "roll", "size"}, [&](Fields& f) {
        Ramp r;
        r.at = f.point("at", true);
        r.yaw = f.yaw();
        r.roll = f.real("roll", 0.0f, -60.0, 60.0);
        r.size = f.sizes<3>("size", r.size);
        level.ramps.push_back(r);
    });
    // `clock` stays empty on a level without one. The fallback 0 lies outside the allowed range
    // and comes only with a fault.
    if (top.find("clock", false, "")) level.clock = top.real("clock", 0.0f, 1.0, 600.0);
    level.light = top.choice("light", LevelLight::Day, lights);
    // Scene 2 lights its towns alone: a light there would silently do nothing.
    if (level.mode == "parking" && top.find("light", false, ""))
        top.fault("light", "only drift and stunt levels have a light of their own; wanted no light");
    // A town's look is refused without being read, so mistakes inside it are not listed as well.
    if (level.kind == LevelKind::Town && top.find("look", false, ""))
        top.fault("look", "a town is seen in the look of the level played in it; wanted no look");
    else
        readLook(top, level);
    top.each("route", 500, {"at", "speed", "indicator", "wait", "until", "reverse", "drift", "boost"}, [&](Fields& f) {
        RouteWaypoint w;
        w.at = f.point("at", true);
        w.speed = f.real("speed", w.speed, 0.0, 250.0, true);  // stunt runs go past 120
        w.indicator = f.choice("indicator", Indicator::None, indicators);
        w.wait = f.real("wait", 0.0f, 0.0, 120.0);
        // A choice with a single word, so the file says "until": "green" where the struct has a
        // flag. Leaving it out gives false.
        w.untilGreen = f.choice("until", false, Choices<bool>{{"green", true}});
        w.reverse = f.flag("reverse", false);
        w.drift = f.flag("drift", false);
        w.boost = f.flag("boost", false);
        level.route.push_back(w);
    });
    // `each` accepts an absent route, so this is what makes one compulsory for a level; a town may
    // go without. It counts the waypoints that were read, not the entries of the list.
    if (level.kind == LevelKind::Level && level.route.size() < 2)
        top.fault("route", "wanted a route of at least two waypoints, got " + std::to_string(level.route.size()));
}

}  // namespace

// Gives the first of several markers with the same name, or null. The pointer leads into `markers`
// and goes stale when that vector grows or the level is destroyed.
const Marker* LevelFile::marker(std::string_view wanted) const {
    for (const Marker& m : markers)
        if (m.name == wanted) return &m;
    return nullptr;
}

// Keeps the order of the file and gives an empty list when nothing matches. The pointers lead into
// `paths`, so they last only while that vector is left alone.
std::vector<const Path*> LevelFile::pathsNamed(std::string_view wanted) const {
    std::vector<const Path*> out;
    for (const Path& p : paths)
        if (p.name == wanted) out.push_back(&p);
    return out;
}

std::size_t LevelFile::volumesTagged(std::string_view tag) const {
    std::size_t n = 0;
    // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
    for (const Volume& v : volumes) n += v.tag == tag;
    return n;
}

// `label` is only what faults and `LevelFile::file` call the text; nothing is opened here, so text
// from memory works as well.
LevelLoad LevelLoader::parse(std::string_view text, const std::string& label) {
    LevelLoad result;
    using Fault = jsontext::Read<Json>::Fault;
    jsontext::Read<Json> read = jsontext::read<Json>(text, MostNesting);
    auto field = [](const std::string& path) { return path.empty() ? std::string("(top level)") : path; };
    // The three faults below return at once, since there is no usable value to read fields from.
    // Their message is then the only one the caller gets.
    switch (read.fault) {
        case Fault::None:
            break;
        case Fault::TooDeep:
            result.errors.push_back(label + ": " + read.where + ": wanted lists and objects nested at most " +
                                    std::to_string(MostNesting) + " deep, got deeper");
            return result;
        case Fault::NumberTooLarge:
            result.errors.push_back(label + ": " + field(read.where) +
                                    ": wanted a number a double can hold (up to about 1.8e308), got " + cut(read.what));
            return result;
        case Fault::NotJson: {
            // Without the whole of a long token the parser quotes.
            std::string what = std::move(read.what);
            // 197 characters and three dots make 200, so a cut message is exactly as long as the
            // longest uncut one.
            if (what.size() > 200) what = what.substr(0, 197) + "...";
            result.errors.push_back(label + ": not valid JSON: " + what);
            return result;
        }
    }
    const Json& json = read.value;
    // A repeated key does not stop the reading: it is recorded here, which already refuses the
    // level, and the fields are still checked for further faults.
    for (const std::string& path : read.twice)
        result.errors.push_back(label + ": " + field(path) +
                                ": given twice; wanted each key once (the last would silently win)");
    LevelFile level;
    level.file = label;
    try {
        // These are all the keys a file may have at its top level, for every mode and kind; those
        // that do not suit the mode or kind, such as a parking level's light, are refused later in
        // `readLevel`.
        Fields top(result.errors, label, json, "",
                   {"format",     "kind",  "mode",     "name",         "goal",     "town",    "start",   "ground",
                    "roads",      "kerbs", "barriers", "props",        "markings", "volumes", "markers", "paths",
                    "population", "route", "arrows",   "streetLights", "ramps",    "clock",   "light",   "look"});
        if (top.isObject()) readLevel(top, level);
    } catch (const Json::exception& e) {
        // Each field is checked before it is read, so this is a fault of the loader; still one line, not a crash.
        std::string what = e.what();
        if (what.size() > 200) what = what.substr(0, 197) + "...";
        result.errors.push_back(label + ": (top level): wanted a level the loader can read, got " + what);
    }
    // The one place where a level is handed out. A single recorded fault is enough to leave it
    // empty, which is what allows the readers above to carry on with made-up fallbacks.
    if (result.errors.empty()) result.level = std::move(level);
    return result;
}

// A file that cannot be opened comes back as a fault like any other, not as an exception, so a
// caller has one way to handle both.
LevelLoad LevelLoader::load(const std::filesystem::path& file) {
    // Binary mode hands the bytes to the parser as they are stored, without the line-end
    // translation some platforms do.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LevelLoad result;
        result.errors.push_back(file.string() + ": missing file: wanted a level file here");
        return result;
    }
    std::ostringstream text;
    // Copies the whole file into memory at once. An empty file gives an empty text, which goes on
    // to `parse` like any other.
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

// Asks the engine's `DataFiles` service for the folder, so the engine has to be there first;
// `load` itself works on whatever path it is given.
std::filesystem::path LevelLoader::defaultDir() { return Engine::get().service<DataFiles>().file("levels"); }

}  // namespace blinker
