/*
 * Turns the JSON car list into CarDefinition records, all or nothing: the first fault becomes one
 * line in error_ and the list is left empty. load() reads a file's bytes and hands them to
 * parse(), which has the text read as JSON, refuses repeated keys and then walks the tree through
 * nested Fields readers. These readers share one error string, and once it is filled every later
 * read does nothing, so the read functions can list their fields without a check after each. The
 * lookups at the end work by index and cope with an empty list.
 */
#include "cars/CarCatalogue.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFiles.h"
#include "platform/data/JsonText.h"

namespace blinker {

namespace {

using Json = nlohmann::json;

/// Lists and objects inside each other: the file goes five deep. Deeper text is
/// refused before it is parsed (reading JSON recurses per level).
constexpr int MostNesting = 16;

/// A value as a fault shows it: at most 40 characters, whatever its size.
std::string shown(const Json& value) { return jsontext::shown(value, 40); }

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

/// Reads fields out of one JSON object, naming the first fault it meets by its path.
/// A key of the object that was never read is a fault too, as in the level files
/// (a misspelt key would otherwise leave its field at the default without a word).
class Fields {
public:
    // Keeps references to the object and the error string, so both must outlive the reader;
    // parse() declares them outside the try block that creates the first one.
    Fields(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}
    // The unknown-key check waits for destruction because only then are all the wanted keys known.
    // A reader passed by value to a read function is checked once that call is over, while a named
    // one such as `body` waits for the end of its block.
    ~Fields() { refuseUnread(); }

    bool ok() const { return error_.empty(); }

    // Every read starts here. The key is noted before it is looked up, so refuseUnread() can tell
    // it from an unknown one, and a missing key is a fault: no field is optional. A null result
    // means a fault is already recorded, so callers just return and leave their output as it was.
    const Json* find(const char* key, const char* wanted) {
        if (!ok()) return nullptr;
        read_.push_back(key);
        if (!object_.is_object()) {
            fail(path_, std::string("wanted an object, got ") + shown(object_));
            return nullptr;
        }
        auto it = object_.find(key);
        if (it == object_.end()) {
            fail(at(key), std::string("missing; wanted ") + wanted);
            return nullptr;
        }
        return &*it;
    }

    void real(const char* key, float& out, double low, double high) {
        const std::string wanted = "a number from " + number(low) + " to " + number(high);
        const Json* v = find(key, wanted.c_str());
        if (!v) return;
        // The limits are inclusive and tested as double before narrowing, so a number too big for
        // a float is refused by its range and never converted.
        if (!v->is_number() || v->get<double>() < low || v->get<double>() > high) {
            fail(at(key), "wanted " + wanted + ", got " + shown(*v));
            return;
        }
        out = v->get<float>();
    }

    void whole(const char* key, int& out, int low, int high) {
        const std::string wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        const Json* v = find(key, wanted.c_str());
        if (!v) return;
        // The JSON library counts 5000.0 as a floating-point number, so a price written that way
        // is refused although its value is whole.
        if (!v->is_number_integer() || v->get<std::int64_t>() < low || v->get<std::int64_t>() > high) {
            fail(at(key), "wanted " + wanted + ", got " + shown(*v));
            return;
        }
        out = v->get<int>();
    }

    void flag(const char* key, bool& out) {
        const Json* v = find(key, "true or false");
        if (!v) return;
        if (!v->is_boolean()) {
            fail(at(key), "wanted true or false, got " + shown(*v));
            return;
        }
        out = v->get<bool>();
    }

    void text(const char* key, std::string& out) {
        const Json* v = find(key, "a text");
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty()) {
            fail(at(key), "wanted a non-empty text, got " + shown(*v));
            return;
        }
        out = v->get<std::string>();
    }

    void vec3(const char* key, glm::vec3& out, double low, double high) {
        const std::string wanted = "[x, y, z] of numbers from " + number(low) + " to " + number(high);
        const Json* v = find(key, wanted.c_str());
        if (!v) return;
        bool good = v->is_array() && v->size() == 3;
        for (std::size_t i = 0; good && i < 3; ++i)
            good = (*v)[i].is_number() && (*v)[i].get<double>() >= low && (*v)[i].get<double>() <= high;
        if (!good) {
            fail(at(key), "wanted " + wanted + ", got " + shown(*v));
            return;
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }

    /// "#rrggbb" as linear 0..1 components.
    void colour(const char* key, glm::vec3& out) {
        const Json* v = find(key, "a colour \"#rrggbb\"");
        if (!v) return;
        const std::string s = v->is_string() ? v->get<std::string>() : std::string();
        // All six digits are checked before std::stoi sees them: it would throw on a pair such as
        // "zz" and read "1g" as 1.
        const bool good = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                              return std::isxdigit(static_cast<unsigned char>(c));
                          });
        if (!good) {
            fail(at(key), "wanted a colour \"#rrggbb\", got " + shown(*v));
            return;
        }
        // Takes the digit pairs at 1, 3 and 5: "#ff8000" gives 255, 128 and 0, stored as 1.0,
        // about 0.502 and 0.0.
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
    }

    /// A non-empty list of numbers in range.
    void reals(const char* key, std::vector<float>& out, double low, double high, std::size_t most) {
        const std::string wanted =
            "a list of 1 to " + std::to_string(most) + " numbers from " + number(low) + " to " + number(high);
        const Json* v = find(key, wanted.c_str());
        if (!v) return;
        bool good = v->is_array() && !v->empty() && v->size() <= most;
        for (std::size_t i = 0; good && i < v->size(); ++i)
            good = (*v)[i].is_number() && (*v)[i].get<double>() >= low && (*v)[i].get<double>() <= high;
        if (!good) {
            fail(at(key), "wanted " + wanted + ", got " + shown(*v));
            return;
        }
        out.clear();
        for (const Json& item : *v) out.push_back(item.get<float>());
    }

    // Opens a nested object under a longer path. When the key is missing or holds something else,
    // the fault is already recorded and the caller gets a reader on an empty object, static so
    // that it outlives the call; reads from it return at once, so callers need no test.
    Fields sub(const char* key) {
        const Json* v = find(key, "an object");
        static const Json empty = Json::object();
        if (v && !v->is_object()) fail(at(key), "wanted an object, got " + shown(*v));
        return Fields(v && v->is_object() ? *v : empty, at(key), error_);
    }

    std::string at(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    void fail(const std::string& where, const std::string& what) {
        if (ok()) error_ = (where.empty() ? std::string("the top level") : where) + ": " + what;
    }

private:
    void refuseUnread() {
        // Stays silent after an earlier fault, when reading stopped early and unread keys prove
        // nothing, and when no key was ever asked for.
        if (!ok() || !object_.is_object() || read_.empty()) return;
        for (const auto& [key, value] : object_.items()) {
            if (std::find(read_.begin(), read_.end(), key) != read_.end()) continue;
            std::string wanted;
            for (std::size_t i = 0; i < read_.size(); ++i)
                wanted += (i ? i + 1 == read_.size() ? " or \"" : ", \"" : "\"") + std::string(read_[i]) + "\"";
            fail(at(key.c_str()), "unknown field; wanted one of " + wanted);
            return;
        }
    }

    const Json& object_;
    std::string path_;
    std::string& error_;
    std::vector<std::string_view> read_;  // the keys asked for, in order
};

void readEngine(Fields f, EngineSettings& e) {
    f.real("maxTorque", e.maxTorque, 1, 5000);
    f.real("minRpm", e.minRpm, 300, 3000);
    f.real("maxRpm", e.maxRpm, 2000, 20000);
    f.real("launchRpm", e.launchRpm, 300, 20000);
    f.real("engineBraking", e.engineBraking, 0, 2000);
    const Json* curve = f.find("torqueCurve", "a list of [rpm 0..1, torque 0..1] pairs");
    if (!curve) return;
    bool good = curve->is_array() && curve->size() >= 2 && curve->size() <= 16;
    for (std::size_t i = 0; good && i < curve->size(); ++i) {
        const Json& p = (*curve)[i];
        // Each rpm must be above the one before: [0, 0.5], [0.5, 1], [1, 0.8] passes, a repeated
        // rpm does not. The previous pair can be read without a test because the loop would have
        // stopped there had it been malformed.
        good = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() && p[0].get<double>() >= 0 &&
               p[0].get<double>() <= 1 && p[1].get<double>() >= 0 && p[1].get<double>() <= 1 &&
               (i == 0 || p[0].get<double>() > (*curve)[i - 1][0].get<double>());
    }
    if (!good) {
        f.fail(f.at("torqueCurve"), "wanted 2 to 16 [rpm 0..1, torque 0..1] pairs in rising rpm, got " + shown(*curve));
        return;
    }
    e.torqueCurve.clear();
    for (const Json& p : *curve) e.torqueCurve.push_back({p[0].get<float>(), p[1].get<float>()});
    // Compares two fields, so it runs only when both were read without a fault; a minRpm of 800
    // needs a maxRpm above 1300.
    if (f.ok() && e.maxRpm <= e.minRpm + 500) f.fail(f.at("maxRpm"), "wanted at least 500 rpm above minRpm");
}

void readTransmission(Fields f, TransmissionSettings& t) {
    f.flag("automatic", t.automatic);
    f.reals("gearRatios", t.gearRatios, 0.2, 10, 10);
    f.real("reverseRatio", t.reverseRatio, 0.2, 10);
    f.real("finalDrive", t.finalDrive, 0.5, 10);
    f.real("shiftUpRpm", t.shiftUpRpm, 1000, 20000);
    f.real("shiftDownRpm", t.shiftDownRpm, 500, 20000);
    f.real("shiftTime", t.shiftTime, 0, 2);
    f.real("efficiency", t.efficiency, 0.1, 1);
    f.real("rearShare", t.rearShare, 0, 1);
    // With shiftUpRpm at 6000, shiftDownRpm must stay under 4800.
    if (f.ok() && t.shiftDownRpm >= t.shiftUpRpm * 0.8f)
        f.fail(f.at("shiftDownRpm"), "wanted well below shiftUpRpm (under 80 %)");
}

/// One axle: where its two wheels sit and what they are.
void readAxle(Fields f, WheelSettings& w, float& z, float& halfTrack, float& top) {
    // The first three values go to separate outputs because readCar() needs them to place the
    // wheels; the rest fills the settings both wheels of the axle share.
    f.real("z", z, -5, 5);
    f.real("halfTrack", halfTrack, 0.3, 2);
    f.real("top", top, 0, 3);
    f.real("radius", w.radius, 0.1, 1.5);
    f.real("suspensionRestLength", w.suspensionRestLength, 0.02, 1.5);
    f.real("stiffness", w.stiffness, 1000, 1e6);
    f.real("damping", w.damping, 0, 1e5);
    f.real("antiRoll", w.antiRoll, 0, 1e6);
    f.real("frictionSlip", w.frictionSlip, 0.1, 3);
    f.real("sideGrip", w.sideGrip, 0.1, 2);
    f.real("peakSlipAngle", w.peakSlipAngle, 1, 30);
    f.real("slideFriction", w.slideFriction, 0.1, 1);
    f.real("steerAngle", w.steerAngle, 0, 60);
    f.flag("driven", w.driven);
    f.real("brakeTorque", w.brakeTorque, 0, 20000);
    f.flag("handbrake", w.handbrake);
    f.real("inertia", w.inertia, 0.05, 50);
}

void readLook(Fields f, CarLook& l) {
    // `colours` lives to the end of the function, so an extra key in it is reported only if
    // "silhouette" has no fault.
    Fields colours = f.sub("colours");
    colours.colour("body", l.bodyColour);
    colours.colour("trim", l.trimColour);
    colours.colour("glass", l.glassColour);
    colours.colour("wheels", l.wheelColour);
    colours.colour("lamps", l.lampColour);
    Fields shape = f.sub("silhouette");
    shape.real("length", l.length, 2, 8);
    shape.real("width", l.width, 1, 3);
    shape.real("height", l.height, 0.8, 3);
    shape.real("noseHeight", l.noseHeight, 0.3, 2);
    shape.real("tailHeight", l.tailHeight, 0.3, 2);
    shape.real("cabinLength", l.cabinLength, 0.5, 6);
    shape.real("cabinOffset", l.cabinOffset, -3, 3);
    shape.real("bedLength", l.bedLength, 0, 4);
}

void readCar(Fields f, CarDefinition& car) {
    f.text("name", car.name);
    f.text("kind", car.kind);
    f.whole("price", car.price, 0, 100000000);
    CarSettings& s = car.settings;
    f.real("mass", s.mass, 100, 20000);
    Fields body = f.sub("body");
    body.vec3("size", s.bodySize, 0.2, 20);
    body.vec3("center", s.bodyCenter, -10, 10);
    f.vec3("centerOfMass", s.centerOfMass, -5, 5);
    f.real("maxSpeedKmh", s.maxSpeedKmh, 10, 600);
    f.real("maxReverseKmh", s.maxReverseKmh, 5, 200);
    f.real("airDrag", s.airDrag, 0, 5);
    f.real("downForce", s.downForce, 0, 1000);
    f.real("rollStability", s.rollStability, 0, 1);
    f.real("boostTorqueFactor", s.boostTorqueFactor, 1, 20);
    readEngine(f.sub("engine"), s.engine);
    readTransmission(f.sub("transmission"), s.transmission);
    Fields axles = f.sub("axles");
    WheelSettings front, rear;
    float frontZ = 0, frontTrack = 0, frontTop = 0, rearZ = 0, rearTrack = 0, rearTop = 0;
    readAxle(axles.sub("front"), front, frontZ, frontTrack, frontTop);
    readAxle(axles.sub("rear"), rear, rearZ, rearTrack, rearTop);
    // Forward is the larger z, and equal values are refused. The path is completed by hand because
    // the reader of "rear" is already gone.
    if (axles.ok() && rearZ >= frontZ) axles.fail(axles.at("rear") + ".z", "wanted behind the front axle (smaller z)");
    // fourWheels() is given only the front track and height, so the loop overwrites x and y from
    // wheel 2 on with the rear axle's own. A rearTrack of 0.8 puts wheel 2 at x = -0.8 and wheel 3
    // at 0.8.
    s.wheels = fourWheels(front, rear, frontTrack, frontZ, rearZ, frontTop);
    for (std::size_t i = 2; i < s.wheels.size(); ++i) {
        s.wheels[i].position.x = (i == 2 ? -rearTrack : rearTrack);
        s.wheels[i].position.y = rearTop;
    }
    readLook(f.sub("look"), car.look);
}

/// Line and column (from 1) of a byte offset in the text.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

// Returns a catalogue in every case: a fault goes into error_ behind `label`, and each early
// return leaves cars_ empty. Faults of the text itself come first, then repeated keys, then field
// values, so the readers work only on a tree that was parsed whole.
CarCatalogue CarCatalogue::parse(std::string_view text, const std::string& label) {
    CarCatalogue out;
    using Fault = jsontext::Read<Json>::Fault;
    const jsontext::Read<Json> read = jsontext::read<Json>(text, MostNesting);
    auto field = [](const std::string& path) { return path.empty() ? std::string("the top level") : path; };
    switch (read.fault) {
        case Fault::None:
            break;
        case Fault::TooDeep:
            out.error_ = label + ": " + read.where + ": wanted lists and objects nested at most " +
                         std::to_string(MostNesting) + " deep, got deeper";
            return out;
        case Fault::NumberTooLarge:
            out.error_ = label + ": " + field(read.where) +
                         ": wanted a number a double can hold (up to about 1.8e308), got " +
                         jsontext::cut(read.what, 40);
            return out;
        case Fault::NotJson: {
            // The parser's byte counts one past the character it stopped at.
            const auto [line, column] = lineColumn(text, read.byte > 0 ? read.byte - 1 : 0);
            std::string why = read.what;
            if (const std::size_t colon = why.find(": ", why.find("column")); colon != std::string::npos)
                why = why.substr(colon + 2);
            out.error_ = label + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": not valid JSON (" + jsontext::cut(why, 200) + ")";
            return out;
        }
    }
    if (!read.twice.empty()) {
        out.error_ = label + ": " + field(read.twice.front()) +
                     ": given twice; wanted each key once (the last would silently win)";
        return out;
    }
    const Json& root = read.value;
    std::string error;
    try {
        Fields top(root, "", error);
        const Json* list = top.find("cars", "a list of the six cars");
        if (list && (!list->is_array() || list->size() != CarCount))
            top.fail("cars", "wanted a list of " + std::to_string(CarCount) + " cars, got " +
                                 (list->is_array() ? std::to_string(list->size()) + " cars" : shown(*list)));
        if (error.empty()) {
            for (std::size_t i = 0; i < list->size() && error.empty(); ++i) {
                CarDefinition car;
                readCar(Fields((*list)[i], "cars[" + std::to_string(i) + "]", error), car);
                out.cars_.push_back(std::move(car));
            }
        }
    } catch (const std::exception& e) {
        // Each field is checked before it is read, so this is a fault of the reader; still one line, not a crash.
        if (error.empty())
            error = "the top level: wanted cars the reader can read, got " + jsontext::cut(e.what(), 200);
    }
    // Tested after the try block, when `top` has been destroyed and has reported any unknown key
    // beside "cars".
    if (!error.empty()) {
        // Paths are written from the top of the file: "cars[2].engine.maxTorque".
        out.error_ = label + ": " + error;
        out.cars_.clear();
    }
    return out;
}

CarCatalogue CarCatalogue::load(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are in the file, so the byte offset of a fault matches
    // it.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        CarCatalogue out;
        out.error_ = file.string() + ": cannot be read (missing, or not a readable file)";
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

std::filesystem::path CarCatalogue::defaultFile() { return Engine::get().service<DataFiles>().file("cars.json"); }

// The pointer aims into cars_, so it is valid only while this catalogue lives and its list is
// unchanged. After a failed parse every index gives null.
const CarDefinition* CarCatalogue::car(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cars_.size()) return nullptr;
    return &cars_[static_cast<std::size_t>(index)];
}

// Returns a copy, so changing it leaves the catalogue alone. An index outside the list is reported
// under its own key, such as "cars.index.7", and the caller still gets settings to work with.
CarSettings CarCatalogue::carSettingsFor(int index) const {
    if (const CarDefinition* c = car(index)) return c->settings;
    Log::get().setupFault("cars.index." + std::to_string(index),
                          "car " + std::to_string(index) + " is not in the catalogue (it has " +
                              std::to_string(cars_.size()) + "); using plain default car settings");
    return CarSettings{};
}

}  // namespace blinker
