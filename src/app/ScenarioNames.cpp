// The scenario names: scenario JSON to and from reflected values, the roots
// subsystems register, and which part answers a name. The engine's own roots
// are in ScenarioEngineNames.cpp, component paths in ScenarioPaths.cpp.
#include "app/ScenarioNames.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "app/ScenarioJson.h"
#include "platform/core/GameObject.h"

namespace blinker {

namespace {

using scenario::shortJson;
using scenario::wholeNumberOf;

// Larger magnitudes are refused before they reach a field: narrowing them to a
// float or an integer field would be out of range.
constexpr double MaxSetMagnitude = 1e18;

}  // namespace

// Works by way of text: the number is printed as a float with the fewest digits that still
// identify it, and those digits are read back as a double.
double tidyNumber(double value) {
    // Casting a finite double beyond the float range is undefined, so such values leave before the
    // cast, as do infinities and NaN.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return value;
    const float narrow = static_cast<float>(value);
    // Only a value that is exactly a widened float is tidied. The double 61.2 differs from its
    // nearest float and returns unchanged; 61.200000763 (61.2f widened) goes on, prints as "61.2"
    // and becomes 61.2.
    if (static_cast<double>(narrow) != value) return value;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, narrow);
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

// The visitor has one overload for each alternative of Value, so a new alternative needs one here
// too. Vector components go through number() as well, and so get the same tidying and the same
// texts for non-finite values.
Json toJson(const Value& value) {
    struct Visitor {
        Json number(double d) const {
            if (std::isnan(d)) return "nan";
            if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            return tidyNumber(d);
        }
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        // Whole numbers bypass number(): a trip through double would change values beyond 2^53.
        Json operator()(std::int64_t i) const { return i; }
        Json operator()(double d) const { return number(d); }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const glm::vec2& v) const { return Json::array({number(v.x), number(v.y)}); }
        Json operator()(const glm::vec3& v) const { return Json::array({number(v.x), number(v.y), number(v.z)}); }
    };
    return std::visit(Visitor{}, value);
}

// The caller must pass an empty `error`: the array branches add their general message only when
// number() has not already left a more exact one.
std::optional<Value> toValue(const Json& json, std::string& error) {
    // Fails in two ways: a value that is no number leaves `error` alone for the caller to word,
    // while one that is too large sets it here.
    auto number = [&](const Json& j, double& out) {
        if (!j.is_number()) return false;
        out = j.get<double>();
        if (std::fabs(out) > MaxSetMagnitude) {
            error = "the number " + shortJson(j) + " is too large (at most 1e18 either way)";
            return false;
        }
        return true;
    };
    if (json.is_null()) return Value{};
    if (json.is_boolean()) return Value{json.get<bool>()};
    if (json.is_string()) return Value{json.get<std::string>()};
    // Must come before the is_number() branch, which is true for whole numbers too. So 5 becomes
    // an integer Value and 5.0 a double.
    if (json.is_number_integer() || json.is_number_unsigned()) {
        std::int64_t i = 0;
        // Fails only for unsigned values above the largest signed 64-bit number, such as
        // 9223372036854775808.
        if (wholeNumberOf(json, i)) return Value{i};
        error = "the number " + shortJson(json) + " is too large for a whole number";
        return std::nullopt;
    }
    if (json.is_number()) {
        double d = 0;
        if (!number(json, d)) return std::nullopt;
        return Value{d};
    }
    // The length alone picks the vector type, and whole and fractional components may be mixed. An
    // array of another length reaches the last error below.
    if (json.is_array() && json.size() == 2) {
        double uv[2];
        for (int k = 0; k < 2; ++k) {
            if (!number(json[k], uv[k])) {
                if (error.empty()) error = "wanted [u, v] of numbers, got " + shortJson(json);
                return std::nullopt;
            }
        }
        // The narrowing is in range, as number() has held each component to 1e18 and a float
        // reaches about 3.4e38.
        return Value{glm::vec2(static_cast<float>(uv[0]), static_cast<float>(uv[1]))};
    }
    if (json.is_array() && json.size() == 3) {
        double xyz[3];
        for (int k = 0; k < 3; ++k) {
            if (!number(json[k], xyz[k])) {
                if (error.empty()) error = "wanted [x, y, z] of numbers, got " + shortJson(json);
                return std::nullopt;
            }
        }
        return Value{glm::vec3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]))};
    }
    error = "wanted true, false, a number, a text, [u, v] or [x, y, z], got " + shortJson(json);
    return std::nullopt;
}

// Recursive, so the tolerance also holds for numbers deep inside arrays and objects. Non-finite
// readings arrive as texts from toJson, so "nan" matches "nan".
bool jsonMatches(const Json& wanted, const Json& got) {
    if (wanted.is_number() && got.is_number()) {
        // Two whole numbers must be equal exactly. The tolerance applies once either side is a
        // float: 3 matches 3.00005 but not 3.001.
        if (!wanted.is_number_float() && !got.is_number_float()) return wanted == got;
        return std::fabs(wanted.get<double>() - got.get<double>()) <= 1e-4;
    }
    if (wanted.is_array() && got.is_array()) {
        if (wanted.size() != got.size()) return false;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (!jsonMatches(wanted[i], got[i])) return false;
        return true;
    }
    if (wanted.is_object() && got.is_object()) {
        // Equal sizes plus every wanted key found means the key sets are the same. Keys are looked
        // up by name, so their order does not matter, unlike with == on ordered JSON.
        if (wanted.size() != got.size()) return false;
        for (const auto& [key, value] : wanted.items()) {
            auto it = got.find(key);
            if (it == got.end() || !jsonMatches(value, *it)) return false;
        }
        return true;
    }
    return wanted == got;
}

// The top node is depth 0, so nine levels are written out and anything below them becomes the text
// "...".
Json nodeToJson(const Node& node, int depth) {
    // Records can hold lists of records; a bound keeps a strange graph finite.
    if (depth > 8) return "...";
    switch (node.kind) {
        case Node::Kind::Missing:
            return nullptr;
        case Node::Kind::Scalar:
            return node.get ? toJson(node.get()) : Json();
        case Node::Kind::Object: {
            if (!node.object) return nullptr;
            // An object is given by name and not entered, so references between objects cannot
            // lead the recursion round in circles. A component is named after the game object that
            // carries it.
            if (auto* object = dynamic_cast<GameObject*>(node.object)) return object->name();
            if (auto* component = dynamic_cast<Component*>(node.object)) return component->gameObject().name();
            return nullptr;
        }
        case Node::Kind::List: {
            Json list = Json::array();
            const std::size_t size = node.size ? node.size() : 0;
            for (std::size_t i = 0; i < size; ++i) list.push_back(nodeToJson(node.at(i), depth + 1));
            return list;
        }
        case Node::Kind::Record: {
            Json record = Json::object();
            if (!node.recordInfo || !node.record) return record;
            for (const FieldInfo& f : node.recordInfo->fields)
                record[f.name] = nodeToJson(f.node(node.record), depth + 1);
            return record;
        }
    }
    return nullptr;
}

ScenarioNames::ScenarioNames(Engine& engine) : engine_(engine) { addEngineNames(); }

void ScenarioNames::addRoot(std::string root, Getter get, Setter set, Checker check) {
    // Assigning through operator[] replaces all three functions, so a root registered again
    // without a setter or checker loses the earlier one.
    roots_[std::move(root)] = Root{std::move(get), std::move(set), std::move(check)};
}

ScenarioNames::Checker ScenarioNames::checkByReading(Getter get) {
    return [get = std::move(get)](std::string_view rest) {
        NameRead read = get(rest);
        // The prefix is a contract with the getters: only errors that start with "unknown name"
        // condemn a name. Other failures may come from the present state, so the name passes.
        if (!read.ok() && read.error.starts_with("unknown name")) return NameCheck::unknown(read.error);
        return NameCheck{};
    };
}

ScenarioNames::Checker ScenarioNames::checkAmong(std::vector<std::string> names, std::string unknownError) {
    return [names = std::move(names), unknownError = std::move(unknownError)](std::string_view rest) {
        for (const std::string& name : names)
            if (name == rest) return NameCheck{};
        return NameCheck::unknown(unknownError);
    };
}

bool ScenarioNames::hasRoot(std::string_view root) const { return roots_.find(root) != roots_.end(); }

std::vector<std::string> ScenarioNames::roots() const {
    std::vector<std::string> names;
    for (const auto& [name, root] : roots_) names.push_back(name);
    return names;
}

void ScenarioNames::addProperty(std::string className, std::string property, PropertyGetter get, PropertySetter set) {
    properties_[{std::move(className), std::move(property)}] = Property{std::move(get), std::move(set)};
}

const ScenarioNames::Property* ScenarioNames::findProperty(std::string_view className, std::string_view name) const {
    // The map's default ordering cannot compare string views, so both key parts are copied into
    // strings. roots_ has a transparent ordering and needs no copy.
    auto it = properties_.find({std::string(className), std::string(name)});
    return it == properties_.end() ? nullptr : &it->second;
}

namespace {
// Splits at the first dot only: "store.int.Coins" gives "store" and "int.Coins", and "log" gives
// "log" and an empty rest. Both parts are views into `name`, which must outlive them.
std::pair<std::string_view, std::string_view> splitRoot(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}
}  // namespace

NameCheck ScenarioNames::check(std::string_view name) const {
    const auto [root, rest] = splitRoot(name);
    // Registered roots come first, so a root hides a component class of the same name. A root
    // without a checker lets every name pass here.
    if (auto it = roots_.find(root); it != roots_.end()) return it->second.check ? it->second.check(rest) : NameCheck{};
    return checkPath(name);
}

NameRead ScenarioNames::read(std::string_view name) const {
    const auto [root, rest] = splitRoot(name);
    if (auto it = roots_.find(root); it != roots_.end()) {
        if (!it->second.get) return NameRead::fail("cannot be read");
        return it->second.get(rest);
    }
    ResolvedPath path = resolve(name);
    // Tested before the node's kind, so a path cut short by an empty reference reads as null
    // instead of failing. write() treats the same case as an error.
    if (!path.emptyRef.empty()) return NameRead::of(nullptr);
    if (path.node.kind == Node::Kind::Missing) return NameRead::fail(path.node.error);
    return NameRead::of(nodeToJson(path.node));
}

std::string ScenarioNames::write(std::string_view name, const Json& value) const {
    const auto [root, rest] = splitRoot(name);
    if (auto it = roots_.find(root); it != roots_.end()) {
        if (!it->second.set) return "cannot be set";
        return it->second.set(rest, value);
    }
    ResolvedPath path = resolve(name);
    if (!path.emptyRef.empty()) return path.emptyRef + " is empty, so nothing can be set through it";
    // Only a scalar goes on to be set; the other kinds return a text that says what the name leads
    // to.
    switch (path.node.kind) {
        case Node::Kind::Missing:
            return path.node.error;
        case Node::Kind::Scalar:
            break;
        case Node::Kind::Object:
            return "is an object, not a value: name one of its properties";
        case Node::Kind::List:
            return "is a list, not a value";
        case Node::Kind::Record:
            return "is a record, not a value: name one of its fields";
    }
    if (!path.node.set) return "cannot be set";
    std::string error;
    std::optional<Value> converted = toValue(value, error);
    if (!converted) return error;
    // The conversion looks only at the JSON, not at the field's type, so the node's own setter has
    // the last word and its error text is passed on.
    return path.node.set(*converted);
}

}  // namespace blinker
