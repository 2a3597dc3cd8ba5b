/*
 * Turns the dotted names of a scenario into reads and writes of the running game. read(), write()
 * and check() split a name at its first dot: if the first word is a registered root, that root's
 * functions answer for the rest, otherwise the whole name is a path that starts at a live
 * component's class. resolve() walks such a path and ends in a Node, which read() turns into JSON
 * and write() sets after converting the JSON to a Value. checkPath() judges a path with no scene
 * at hand, checkInScene() against the loaded one.
 */
#include "app/ScenarioNames.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/AdCallRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

namespace blinker {

namespace {

constexpr const char* LogHasNoParts = "unknown name: log has no parts";
constexpr const char* AdsHasNoParts = "unknown name: ads has no parts";

// What every scene object answers, before its components' fields.
constexpr std::array<const char*, 7> ObjectProperties = {
    "active", "activeInHierarchy", "position", "rotation", "scale", "name", "tag"};

// Larger magnitudes are refused before they reach a field: narrowing them to a
// float or an integer field would be out of range.
constexpr double MaxSetMagnitude = 1e18;

// For error messages: at most 60 bytes, so a dump of 75 bytes becomes its first 57 and three dots.
// The replace handler is needed because the default one throws on text that is not valid UTF-8.
std::string shortJson(const Json& json) {
    std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// One step of a path, a name or an index, told apart by isIndex. The first step is always a name,
// as parsePath() reads one before its loop.
struct Segment {
    std::string name;  // empty for an index
    std::uint64_t index = 0;
    bool isIndex = false;
};

// "Class.field[2].sub" -> Class, field, [2], sub.
std::optional<std::vector<Segment>> parsePath(std::string_view path, std::string& error) {
    std::vector<Segment> segments;
    std::size_t i = 0;
    // Takes all characters up to the next dot or bracket and leaves i on the one that stopped it.
    // An empty name is an error, so "Car..speed" and "Car." both fail at character 5.
    auto readName = [&]() -> bool {
        const std::size_t start = i;
        while (i < path.size() && path[i] != '.' && path[i] != '[' && path[i] != ']') ++i;
        if (i == start) {
            error = "a part of the name is empty (at character " + std::to_string(start + 1) + ")";
            return false;
        }
        segments.push_back(Segment{std::string(path.substr(start, i - start))});
        return true;
    };
    if (!readName()) return std::nullopt;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            if (!readName()) return std::nullopt;
        } else if (path[i] == '[') {
            ++i;
            const std::size_t start = i;
            while (i < path.size() && path[i] >= '0' && path[i] <= '9') ++i;
            // At most nine digits, so stoull below cannot throw for a number out of range. The
            // closing bracket must follow at once: "[]", "[-1]" and "[1234567890]" all fail here.
            if (i == start || i >= path.size() || path[i] != ']' || i - start > 9) {
                error = "wanted a list index such as [2] at character " + std::to_string(start + 1);
                return std::nullopt;
            }
            Segment s;
            s.isIndex = true;
            s.index = std::stoull(std::string(path.substr(start, i - start)));
            segments.push_back(s);
            // After the bracket only a dot, another bracket or the end may follow; "a[1]b" ends in
            // the branch below, at character 5.
            ++i;
        } else {
            error = "unexpected \"" + std::string(1, path[i]) + "\" at character " + std::to_string(i + 1);
            return std::nullopt;
        }
    }
    return segments;
}

// Without a setter the node is read-only, and write() answers "cannot be set".
Node scalar(std::function<Value()> get, std::function<std::string(const Value&)> set = {}) {
    Node node;
    node.kind = Node::Kind::Scalar;
    node.get = std::move(get);
    node.set = std::move(set);
    return node;
}

Node objectNode(Object* object) {
    Node node;
    node.kind = Node::Kind::Object;
    node.object = object;
    return node;
}

// The fields' node functions cast `self` back to the component's own class.
void* selfOf(Component& component) { return dynamic_cast<void*>(&component); }

std::string fieldNames(const RecordInfo& info) {
    std::string names;
    for (const FieldInfo& f : info.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? "no fields" : names;
}

// The unsigned case comes first because is_number_integer() is true for unsigned numbers too, and
// one above the int64 range would come out wrong. 9223372036854775807 passes and
// 9223372036854775808 does not; 2.0 is a floating number and is refused.
bool wholeNumber(const Json& json, std::int64_t& out) {
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (json.is_number_integer()) {
        out = json.get<std::int64_t>();
        return true;
    }
    return false;
}

}  // namespace

// Removes the digits that appear when a float is widened to a double: 0.1f comes in as
// 0.10000000149011612 and goes out as 0.1. The float is printed in its shortest form and those
// digits are parsed as a double. A value that is not exactly a float, such as the double 0.1, is
// returned unchanged.
double tidyNumber(double value) {
    // The range is tested before the cast, since converting a double beyond the float range is
    // undefined behaviour.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return value;
    const float narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) != value) return value;
    char buffer[64];
    // Without a format, to_chars writes the fewest digits that read back as the same float, which
    // fit easily in the buffer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, narrow);
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

Json toJson(const Value& value) {
    struct Visitor {
        // JSON has no number for these, so they become texts that a scenario can compare with.
        Json number(double d) const {
            if (std::isnan(d)) return "nan";
            if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            return tidyNumber(d);
        }
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(std::int64_t i) const { return i; }
        Json operator()(double d) const { return number(d); }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const glm::vec2& v) const { return Json::array({number(v.x), number(v.y)}); }
        Json operator()(const glm::vec3& v) const { return Json::array({number(v.x), number(v.y), number(v.z)}); }
    };
    return std::visit(Visitor{}, value);
}

// The way back from toJson() for values a scenario sets. Whole numbers stay whole, others become a
// double, and an array of two or three numbers becomes a vector: [1, 2.5] gives vec2(1, 2.5). The
// text "nan" stays a text. error must come in empty, because the array branches test it to see
// whether number() has already given a reason.
std::optional<Value> toValue(const Json& json, std::string& error) {
    // Fails in two ways: without a text when j is no number, so that the caller says what was
    // wanted, and with a text when the number is beyond the bound.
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
    // Handled before the is_number() branch, which would accept whole numbers too and pass them
    // through a double, losing digits above 2^53.
    if (json.is_number_integer() || json.is_number_unsigned()) {
        std::int64_t i = 0;
        if (wholeNumber(json, i)) return Value{i};
        error = "the number " + shortJson(json) + " is too large for a whole number";
        return std::nullopt;
    }
    if (json.is_number()) {
        double d = 0;
        if (!number(json, d)) return std::nullopt;
        return Value{d};
    }
    if (json.is_array() && json.size() == 2) {
        double uv[2];
        for (int k = 0; k < 2; ++k) {
            if (!number(json[k], uv[k])) {
                if (error.empty()) error = "wanted [u, v] of numbers, got " + shortJson(json);
                return std::nullopt;
            }
        }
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

// Two whole numbers must be equal exactly. Once either is a floating number a gap of up to 1e-4 is
// allowed, so 3 matches 3.00005 but not 3.001. Arrays and objects are compared item by item
// through this same function, so the tolerance holds inside them too.
bool jsonMatches(const Json& wanted, const Json& got) {
    if (wanted.is_number() && got.is_number()) {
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
        if (wanted.size() != got.size()) return false;
        // The sizes are equal by now, so when every wanted key is found the other side can have no
        // extra one.
        for (const auto& [key, value] : wanted.items()) {
            auto it = got.find(key);
            if (it == got.end() || !jsonMatches(value, *it)) return false;
        }
        return true;
    }
    return wanted == got;
}

// Reads a node and what lies below it. References are not followed: an object is written as its
// name, or null when empty, so objects that point at each other cause no endless walk. Lists and
// records add one to the depth for each level, and a node at depth 9 becomes "...".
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
            if (auto* object = dynamic_cast<GameObject*>(node.object)) return object->name();
            // A component is shown by the name of its object, so two components of one object read
            // the same.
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
            for (const FieldInfo& f : node.recordInfo->fields) record[f.name] = nodeToJson(f.node(node.record), depth + 1);
            return record;
        }
    }
    return nullptr;
}

// The engine is kept by reference here and by pointer in the root functions, so it must outlive
// this object.
ScenarioNames::ScenarioNames(Engine& engine) : engine_(engine) { addEngineNames(); }

// Adding a root again replaces the earlier one. An empty setter makes the root read-only, and with
// an empty checker check() accepts whatever follows the root.
void ScenarioNames::addRoot(std::string root, Getter get, Setter set, Checker check) {
    roots_[std::move(root)] = Root{std::move(get), std::move(set), std::move(check)};
}

// Only an error that starts with "unknown name" counts against the name; another one means that
// the name is right but has no value now. A getter given here must keep to that wording, and must
// change nothing, since checking a name runs it.
ScenarioNames::Checker ScenarioNames::checkByReading(Getter get) {
    return [get = std::move(get)](std::string_view rest) {
        NameRead read = get(rest);
        if (!read.ok() && read.error.starts_with("unknown name")) return NameCheck::unknown(read.error);
        return NameCheck{};
    };
}

// For roots whose getter must not run during a check. The rest must equal one entry exactly; an
// empty entry stands for the root on its own.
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

// Kept under the exact class name, so a hook added for a base class is not found through a derived
// one. componentProperty() asks these hooks before the class's own fields.
void ScenarioNames::addProperty(std::string className, std::string property, PropertyGetter get, PropertySetter set) {
    properties_[{std::move(className), std::move(property)}] = Property{std::move(get), std::move(set)};
}

const ScenarioNames::Property* ScenarioNames::findProperty(std::string_view className, std::string_view name) const {
    auto it = properties_.find({std::string(className), std::string(name)});
    return it == properties_.end() ? nullptr : &it->second;
}

void ScenarioNames::addEngineNames() {
    // Captured as a pointer: GCC 12's sanitizer build misread a local reference captured by reference.
    Engine* engine = &engine_;

    // Reading these has no side effects, so reading a name checks it.
    Getter store = [engine](std::string_view rest) {
        // The length test refuses an empty key. All that follows the prefix is the key, dots
        // included: store.int.a.b reads the key "a.b".
        if (rest.starts_with("int.") && rest.size() > 4) return NameRead::of(engine->store().getInt(rest.substr(4), 0));
        if (rest.starts_with("float.") && rest.size() > 6)
            return NameRead::of(toJson(static_cast<double>(engine->store().getFloat(rest.substr(6), 1.0f))));
        return NameRead::fail("unknown name: wanted store.int.KEY or store.float.KEY");
    };
    addRoot(
        "store", store,
        [engine](std::string_view rest, const Json& value) -> std::string {
            if (rest.starts_with("int.") && rest.size() > 4) {
                std::int64_t i = 0;
                // 5 is stored, while 5.0 and the text "5" are refused.
                if (!wholeNumber(value, i)) return "wanted a whole number, got " + shortJson(value);
                engine->store().setInt(rest.substr(4), i);
                return {};
            }
            if (rest.starts_with("float.") && rest.size() > 6) {
                // Tested as a double, because get<float>() below would already have narrowed the
                // number.
                if (!value.is_number() || std::fabs(value.get<double>()) > FLT_MAX)
                    return "wanted a number within the float range, got " + shortJson(value);
                engine->store().setFloat(rest.substr(6), value.get<float>());
                return {};
            }
            return "unknown name: wanted store.int.KEY or store.float.KEY";
        },
        checkByReading(store));

    Getter scene = [engine](std::string_view rest) {
        if (rest != "current") return NameRead::fail("unknown name: scene gives scene.current");
        Scene* current = engine->scene();
        // With no scene loaded the answer is null and not a failure, so a scenario can test for
        // it.
        return NameRead::of(current ? Json(current->number()) : Json());
    };
    addRoot("scene", scene, {}, checkByReading(scene));

    Getter time = [engine](std::string_view rest) {
        // Widened only to pass through toJson(), which tidies it again: a fixed step of 0.02 reads
        // as 0.02.
        if (rest == "scale") return NameRead::of(toJson(static_cast<double>(engine->time().timeScale())));
        if (rest == "fixedStep") return NameRead::of(toJson(static_cast<double>(engine->time().fixedDeltaTime())));
        return NameRead::fail("unknown name: time gives time.scale and time.fixedStep");
    };
    addRoot(
        "time", time,
        [engine](std::string_view rest, const Json& value) -> std::string {
            const bool number = value.is_number();
            // The 0.0 for a value that is no number is never used, as both ranges below test
            // number first; otherwise the text "fast" would set a time scale of 0.
            const double d = number ? value.get<double>() : 0.0;
            if (rest == "scale") {
                if (!number || d < 0 || d > 1000) return "wanted a time scale from 0 to 1000, got " + shortJson(value);
                engine->time().setTimeScale(static_cast<float>(d));
                return {};
            }
            if (rest == "fixedStep") {
                if (!number || d < 0.001 || d > 0.5)
                    return "wanted a fixed step from 0.001 to 0.5 seconds, got " + shortJson(value);
                engine->time().setFixedDeltaTime(static_cast<float>(d));
                return {};
            }
            return "unknown name: time gives time.scale and time.fixedStep";
        },
        checkByReading(time));

    // Reading these empties them, so they are checked by name alone.
    addRoot(
        "log",
        [](std::string_view rest) {
            if (!rest.empty()) return NameRead::fail(LogHasNoParts);
            Json lines = Json::array();
            for (std::string& line : Log::get().take()) lines.push_back(std::move(line));
            return NameRead::of(std::move(lines));
        },
        {}, checkAmong({""}, LogHasNoParts));

    addRoot(
        "ads",
        [](std::string_view rest) {
            if (!rest.empty()) return NameRead::fail(AdsHasNoParts);
            Json calls = Json::array();
            for (std::string& call : AdCallRecorder::get().take()) calls.push_back(std::move(call));
            return NameRead::of(std::move(calls));
        },
        {}, checkAmong({""}, AdsHasNoParts));
}

// The player's components come first, so when several objects carry the class the name means the
// player's own. The rest of the scene is asked only when the player has none. The result is looked
// up for each name and not kept, since a change of scene would leave it dangling.
Component* ScenarioNames::liveComponent(std::string_view className) const {
    Scene* scene = engine_.scene();
    if (!scene) return nullptr;
    if (GameObject* player = scene->player())
        for (Component* c : player->getComponents<Component>())
            if (c->classInfo().name == className) return c;
    return scene->findComponent(className);
}

// Tries the object's own properties, then the hooks and fields of its components in their order,
// then a component by its class name. The first match wins, so a component's field called "tag" is
// hidden here by the object's tag. The nodes hold a raw pointer and must be used while the object
// lives. Each setter converts into a local value first and applies it only when there is no error,
// so a refused value changes nothing.
Node ScenarioNames::gameObjectProperty(GameObject& object, const std::string& name, const std::string& at) const {
    GameObject* o = &object;
    if (name == "active")
        return scalar([o] { return Value{o->activeSelf()}; },
                      [o](const Value& v) {
                          bool b = false;
                          std::string error = detail::assignBool(b, v);
                          if (error.empty()) o->setActive(b);
                          return error;
                      });
    if (name == "activeInHierarchy") return scalar([o] { return Value{o->activeInHierarchy()}; });
    if (name == "position")
        return scalar([o] { return Value{o->transform().position()}; },
                      [o](const Value& v) {
                          glm::vec3 p(0.0f);
                          std::string error = detail::assignVec3(p, v);
                          if (error.empty()) o->transform().setPosition(p);
                          return error;
                      });
    if (name == "rotation")
        return scalar([o] { return Value{o->transform().eulerAngles()}; },
                      [o](const Value& v) {
                          glm::vec3 e(0.0f);
                          std::string error = detail::assignVec3(e, v);
                          if (error.empty()) o->transform().setEulerAngles(e);
                          return error;
                      });
    if (name == "scale")
        return scalar([o] { return Value{o->transform().localScale()}; },
                      [o](const Value& v) {
                          glm::vec3 s(1.0f);
                          std::string error = detail::assignVec3(s, v);
                          if (error.empty()) o->transform().setLocalScale(s);
                          return error;
                      });
    if (name == "name")
        return scalar([o] { return Value{o->name()}; },
                      [o](const Value& v) {
                          std::string s;
                          std::string error = detail::assignString(s, v);
                          if (error.empty()) o->setName(s);
                          return error;
                      });
    if (name == "tag")
        return scalar([o] { return Value{o->tag()}; },
                      [o](const Value& v) {
                          std::string s;
                          std::string error = detail::assignString(s, v);
                          if (error.empty()) o->setTag(s);
                          return error;
                      });

    // A property the object lacks may be a field of one of its components
    // (a panel's text), or the component itself by class name.
    const std::vector<Component*> components = object.getComponents<Component>();
    for (Component* c : components) {
        // The component is known to have the name, so no fall back to the object is needed, which
        // would lead back to this method.
        if (findProperty(c->classInfo().name, name) || c->classInfo().findField(name))
            return componentProperty(*c, name, at, false);
    }
    // A second loop, so that a field of any component goes before a component whose class has that
    // name. The path can go on from the node: if the object has a Light component, "Light.enabled"
    // may follow.
    for (Component* c : components)
        if (c->classInfo().name == name) return objectNode(c);

    std::string offered;
    for (const char* p : ObjectProperties) offered += (offered.empty() ? "" : ", ") + std::string(p);
    for (Component* c : components) offered += "; " + c->classInfo().name + ": " + fieldNames(c->classInfo());
    return Node::missing(at + " (object \"" + object.name() + "\") has no property \"" + name + "\" (it has " + offered + ")");
}

// Looks in a fixed order: enabled, a hook from addProperty(), a field of the class and, with
// fallBack, the component's object and its other components. A hook therefore hides a field of the
// same name. For a class Car with no position of its own, Car.position gives the position of its
// object.
Node ScenarioNames::componentProperty(Component& component, const std::string& name, const std::string& at,
                                      bool fallBack) const {
    Component* c = &component;
    if (name == "enabled")
        return scalar([c] { return Value{c->enabled()}; },
                      [c](const Value& v) {
                          bool b = false;
                          std::string error = detail::assignBool(b, v);
                          if (error.empty()) c->setEnabled(b);
                          return error;
                      });
    const ClassInfo& info = component.classInfo();
    if (const Property* hook = findProperty(info.name, name)) {
        // Copied into the node, so that it does not depend on the entry in properties_. A hook
        // without a getter reads as null; one without a setter refuses with its full name.
        PropertyGetter get = hook->get;
        PropertySetter set = hook->set;
        const std::string label = at + "." + name;
        return scalar([c, get] { return get ? get(*c) : Value{}; },
                      [c, set, label](const Value& v) -> std::string {
                          if (!set) return label + " cannot be set";
                          return set(*c, v);
                      });
    }
    // selfOf() gives the start of the complete object, which can differ from the address of its
    // Component part when the class has several bases.
    if (const FieldInfo* field = info.findField(name)) return field->node(selfOf(component));
    if (fallBack) {
        Node onObject = gameObjectProperty(component.gameObject(), name, at);
        // The object's own message is dropped for one that names this class and its fields, the
        // place where the path was looking.
        if (onObject.kind != Node::Kind::Missing) return onObject;
        return Node::missing(at + " (a " + info.name + ") has no field \"" + name + "\" (it has enabled, " +
                             fieldNames(info) + ", and its object's properties)");
    }
    return Node::missing(at + " has no field \"" + name + "\"");
}

// Takes a path one step on from an object, by its real type. A component reached this way may fall
// back to its object.
Node ScenarioNames::property(Object* object, const std::string& name, const std::string& at) const {
    if (auto* go = dynamic_cast<GameObject*>(object)) return gameObjectProperty(*go, name, at);
    if (auto* c = dynamic_cast<Component*>(object)) return componentProperty(*c, name, at, true);
    return Node::missing(at + " is neither an object nor a component");
}

// Follows a path through the live scene; node is what has been reached and at is its name so far.
// "Car.wheels[2].grip" goes from the component Car to the list Car.wheels, to the item
// Car.wheels[2] and to its field grip. The result is the node reached, a Missing node with the
// reason, or emptyRef with the name of a reference that held nothing.
ResolvedPath ScenarioNames::resolve(std::string_view path) const {
    ResolvedPath out;
    std::string error;
    auto segments = parsePath(path, error);
    // Every failure but a list that is, for now, too short means the name is not there.
    out.unknown = true;
    if (!segments) {
        out.node = Node::missing("not a valid name: " + error);
        return out;
    }
    const std::string& className = segments->front().name;
    Component* start = liveComponent(className);
    if (!start) {
        Scene* scene = engine_.scene();
        // Tells a missing component apart from a missing scene, as the same name may be found once
        // a scene is loaded.
        std::string why = "unknown name: nothing is registered under \"" + className + "\" and ";
        why += scene ? "no live component of scene " + std::to_string(scene->number()) + " has class \"" + className + "\""
                     : "no scene is loaded";
        out.node = Node::missing(why);
        return out;
    }

    Node node = objectNode(start);
    std::string at = className;
    for (std::size_t i = 1; i < segments->size(); ++i) {
        const Segment& s = (*segments)[i];
        if (s.isIndex) {
            if (node.kind != Node::Kind::List) {
                out.node = Node::missing(at + " is not a list, so it has no [" + std::to_string(s.index) + "]");
                return out;
            }
            const std::size_t size = node.size();
            // Index 2 in a list of 2 items ends here. unknown is cleared because the list may
            // grow, so checkInScene() does not refuse the name.
            if (s.index >= size) {
                out.unknown = false;
                out.node = Node::missing(at + "[" + std::to_string(s.index) + "] is past the end of the list: " + at +
                                         " has " + std::to_string(size) + (size == 1 ? " item" : " items"));
                return out;
            }
            node = node.at(static_cast<std::size_t>(s.index));
            at += "[" + std::to_string(s.index) + "]";
            continue;
        }
        switch (node.kind) {
            case Node::Kind::Object:
                // Nothing can be looked up behind an empty reference, so the rest of the path
                // stays unjudged. read() then gives null and write() refuses. An empty reference
                // at the very end of a path does not come here: its node is returned as it is.
                if (!node.object) {
                    out.emptyRef = at;
                    out.unknown = false;
                    return out;
                }
                node = property(node.object, s.name, at);
                break;
            case Node::Kind::Record: {
                const FieldInfo* field = node.recordInfo->findField(s.name);
                if (!field) {
                    out.node = Node::missing(at + " (a " + node.recordInfo->name + ") has no field \"" + s.name +
                                             "\" (it has " + fieldNames(*node.recordInfo) + ")");
                    return out;
                }
                node = field->node(node.record);
                break;
            }
            case Node::Kind::List:
                out.node = Node::missing(at + " is a list: wanted " + at + "[i] before ." + s.name);
                return out;
            // A vector is a value too, so its parts cannot be named: "Car.position.x" ends here
            // when position is the object's own.
            default:
                out.node = Node::missing(at + " is a value, so it has no ." + s.name);
                return out;
        }
        // The message is already written by property(). at grows only after this test, so messages
        // name the last part that was found.
        if (node.kind == Node::Kind::Missing) {
            out.node = std::move(node);
            return out;
        }
        at += "." + s.name;
    }
    out.node = std::move(node);
    out.unknown = false;
    return out;
}

// Tells whether the word means something to some class: an object property, a hook, a class name
// or a field. Whether a certain object has it can be seen only in a scene.
bool ScenarioNames::anyClassAnswers(std::string_view name) const {
    for (const char* p : ObjectProperties)
        if (name == p) return true;
    for (const auto& [key, property] : properties_)
        if (key.second == name) return true;
    for (const ClassInfo* info : allClassInfos())
        if (info->name == name || info->findField(name)) return true;
    return false;
}

// Judges a path without a scene, so it tests just the class and the first field. Later parts wait
// for resolve(): for a class Car without its own position, "Car.position.x" passes here and is
// refused there.
NameCheck ScenarioNames::checkPath(std::string_view path) const {
    std::string error;
    auto segments = parsePath(path, error);
    if (!segments) return NameCheck::unknown("not a valid name: " + error);
    const std::string& className = segments->front().name;
    const ClassInfo* info = findClassInfo(className);
    if (!info)
        return NameCheck::unknown("unknown name: nothing is registered under \"" + className +
                                  "\" and no component class is called \"" + className + "\"");
    // The first field is the class's own, or one its object or the object's other
    // components answer: some class of the program must know the word.
    if (segments->size() > 1 && !(*segments)[1].isIndex) {
        const std::string& field = (*segments)[1].name;
        if (field != "enabled" && !info->findField(field) && !anyClassAnswers(field))
            return NameCheck::unknown("unknown name: " + className + " has no field \"" + field +
                                      "\" (it has enabled, " + fieldNames(*info) + ", and its object's properties)");
    }
    // The path goes along in the result, because the rest of it can be judged only by
    // checkInScene().
    return NameCheck::inScene(std::string(path));
}

// Gives an error only for a name that is not there. A list that is too short or an empty reference
// gives an empty text, as the same name may work later in the scene.
std::string ScenarioNames::checkInScene(std::string_view path) const {
    ResolvedPath resolved = resolve(path);
    return resolved.unknown ? resolved.node.error : std::string();
}

namespace {
// Cuts at the first dot only: "store.int.a" gives "store" and "int.a", while "log" gives "log" and
// an empty rest. Both parts point into name and are valid only as long as its text is.
std::pair<std::string_view, std::string_view> splitRoot(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}
}  // namespace

// Roots go first, so a root hides a component class of the same name; read() and write() keep the
// same order. With no checker a wrong part shows up only when the name is read or set.
NameCheck ScenarioNames::check(std::string_view name) const {
    const auto [root, rest] = splitRoot(name);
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
    // Tested before the node, which resolve() leaves unfilled when it stops at an empty reference.
    if (!path.emptyRef.empty()) return NameRead::of(nullptr);
    if (path.node.kind == Node::Kind::Missing) return NameRead::fail(path.node.error);
    return NameRead::of(nodeToJson(path.node));
}

// Returns an empty text on success and the reason otherwise. A root's setter gets the JSON as it
// is and tests it itself. A path must end in a scalar, whose setter gets the converted Value and
// may still refuse its type.
std::string ScenarioNames::write(std::string_view name, const Json& value) const {
    const auto [root, rest] = splitRoot(name);
    if (auto it = roots_.find(root); it != roots_.end()) {
        if (!it->second.set) return "cannot be set";
        return it->second.set(rest, value);
    }
    ResolvedPath path = resolve(name);
    if (!path.emptyRef.empty()) return path.emptyRef + " is empty, so nothing can be set through it";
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
    // Reached for scalars that can only be read, such as activeInHierarchy.
    if (!path.node.set) return "cannot be set";
    std::string error;
    std::optional<Value> converted = toValue(value, error);
    if (!converted) return error;
    return path.node.set(*converted);
}

}  // namespace blinker
