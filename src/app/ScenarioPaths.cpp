// Component paths of scenario names: "Class.field[2].sub" followed from the
// live component of Class through its fields, lists and objects.
#include <array>
#include <cstdint>

#include "app/ScenarioNames.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace blinker {

namespace {

// What every scene object answers, before its components' fields.
constexpr std::array<const char*, 7> ObjectProperties = {
    "active", "activeInHierarchy", "position", "rotation", "scale", "name", "tag"};

// One step of a path. parsePath puts a name first in each list it returns, so callers may read
// front().name without testing isIndex.
struct Segment {
    std::string name;  // empty for an index
    std::uint64_t index = 0;
    bool isIndex = false;
};

// "Class.field[2].sub" -> Class, field, [2], sub.
std::optional<std::vector<Segment>> parsePath(std::string_view path, std::string& error) {
    std::vector<Segment> segments;
    std::size_t i = 0;
    // Reads up to the next delimiter and leaves i on it, so the loop below decides what follows.
    // Positions in errors count from 1: for "Class..x" the empty name starts at offset 6 and is
    // reported at character 7.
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
    // The path must open with a name, so an empty path or one starting with "[" fails here.
    if (!readName()) return std::nullopt;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            if (!readName()) return std::nullopt;
        } else if (path[i] == '[') {
            ++i;
            const std::size_t start = i;
            while (i < path.size() && path[i] >= '0' && path[i] <= '9') ++i;
            // The end of the path is tested before path[i] is read. At most nine digits pass,
            // leading zeros included, so the largest index is 999999999 and stoull below cannot
            // overflow or throw. "Class[-1]" stops with i == start and is reported at character 7.
            if (i == start || i >= path.size() || path[i] != ']' || i - start > 9) {
                error = "wanted a list index such as [2] at character " + std::to_string(start + 1);
                return std::nullopt;
            }
            Segment s;
            s.isIndex = true;
            s.index = std::stoull(std::string(path.substr(start, i - start)));
            segments.push_back(s);
            ++i;
        } else {
            // Reached by a stray "]" after a name, or by text directly after an index, as in
            // "list[2]x".
            error = "unexpected \"" + std::string(1, path[i]) + "\" at character " + std::to_string(i + 1);
            return std::nullopt;
        }
    }
    return segments;
}

// Without a second argument node.set stays an empty function, which marks a value that can be read
// but has no setter.
Node scalar(std::function<Value()> get, std::function<std::string(const Value&)> set = {}) {
    Node node;
    node.kind = Node::Kind::Scalar;
    node.get = std::move(get);
    node.set = std::move(set);
    return node;
}

// Keeps the bare pointer, which may be null; resolve tests for that before it goes a step further.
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

}  // namespace

// Searches the player's own components before the rest of the scene, so when several objects carry
// the class, the player's one is taken. Class names must match exactly. Returns null when there is
// no scene or no match.
Component* ScenarioNames::liveComponent(std::string_view className) const {
    Scene* scene = engine_.scene();
    if (!scene) return nullptr;
    if (GameObject* player = scene->player())
        for (Component* c : player->getComponents<Component>())
            if (c->classInfo().name == className) return c;
    return scene->findComponent(className);
}

// Tries the object's built-in properties first, then the hooks and fields of its components, then
// a component by class name. The first match wins, so a component field called "name" or "tag" is
// hidden by the object's own. The text in at serves messages and labels and does not affect the
// lookup.
Node ScenarioNames::gameObjectProperty(GameObject& object, const std::string& name, const std::string& at) const {
    // The closures capture this pointer by value because they outlive the call. A node is
    // therefore usable only while the object lives.
    GameObject* o = &object;
    if (name == "active")
        return scalar([o] { return Value{o->activeSelf()}; },
                      [o](const Value& v) {
                          // The value is converted into a local first and applied only when that
                          // gave no error, so a value of the wrong type leaves the object
                          // unchanged. The returned text is empty on success; the setters below
                          // work the same way.
                          bool b = false;
                          std::string error = detail::assignBool(b, v);
                          if (error.empty()) o->setActive(b);
                          return error;
                      });
    // Given no setter, since this state is read through the hierarchy; "active" is the one to
    // write.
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
        // This test covers the same hooks and fields that componentProperty looks up, so the call
        // finds its answer there. Passing false for fallBack keeps it from coming back to this
        // method.
        if (findProperty(c->classInfo().name, name) || c->classInfo().findField(name))
            return componentProperty(*c, name, at, false);
    }
    // Runs after the whole field search, so a field or hook beats a class of the same name. An
    // object node lets the path go on: "A.B.x" steps from component A to component B on the same
    // object, then to its field x.
    for (Component* c : components)
        if (c->classInfo().name == name) return objectNode(c);

    std::string offered;
    for (const char* p : ObjectProperties) offered += (offered.empty() ? "" : ", ") + std::string(p);
    for (Component* c : components) offered += "; " + c->classInfo().name + ": " + fieldNames(c->classInfo());
    return Node::missing(at + " (object \"" + object.name() + "\") has no property \"" + name + "\" (it has " +
                         offered + ")");
}

// Looks up "enabled", then a registered hook, then a declared field, so a hook takes precedence
// over a field of the same name. With fallBack set, the component's game object is asked last.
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
        // The functions and the label are copied into the closures, so the node does not depend on
        // the hook's table entry or on this call's locals.
        PropertyGetter get = hook->get;
        PropertySetter set = hook->set;
        const std::string label = at + "." + name;
        // A hook without a getter reads as an empty Value, and one without a setter turns a write
        // into an error text.
        return scalar([c, get] { return get ? get(*c) : Value{}; },
                      [c, set, label](const Value& v) -> std::string {
                          if (!set) return label + " cannot be set";
                          return set(*c, v);
                      });
    }
    // selfOf passes the address of the complete object, which can differ from the Component
    // pointer when a class has several bases.
    if (const FieldInfo* field = info.findField(name)) return field->node(selfOf(component));
    if (fallBack) {
        Node onObject = gameObjectProperty(component.gameObject(), name, at);
        // The object's own failure message is dropped for one that names the component the path
        // was written against.
        if (onObject.kind != Node::Kind::Missing) return onObject;
        return Node::missing(at + " (a " + info.name + ") has no field \"" + name + "\" (it has enabled, " +
                             fieldNames(info) + ", and its object's properties)");
    }
    return Node::missing(at + " has no field \"" + name + "\"");
}

// Picks the lookup by the object's runtime type. A null pointer fails both casts and gets the
// message at the end.
Node ScenarioNames::property(Object* object, const std::string& name, const std::string& at) const {
    if (auto* go = dynamic_cast<GameObject*>(object)) return gameObjectProperty(*go, name, at);
    if (auto* c = dynamic_cast<Component*>(object)) return componentProperty(*c, name, at, true);
    return Node::missing(at + " is neither an object nor a component");
}

// Walks the path through the live scene one segment at a time, with node as the place reached and
// at as its spelling. Success gives the node with unknown false. A name that does not exist gives
// a Missing node with unknown true. An index past the end, or a null reference on the way, also
// stops the walk but clears unknown, because the scene may fill these in later.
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
        std::string why = "unknown name: nothing is registered under \"" + className + "\" and ";
        why +=
            scene ? "no live component of scene " + std::to_string(scene->number()) + " has class \"" + className + "\""
                  : "no scene is loaded";
        out.node = Node::missing(why);
        return out;
    }

    // The root is an object node, so "Class" alone resolves to the component itself, while
    // "Class[0]" is refused as not a list.
    Node node = objectNode(start);
    std::string at = className;
    for (std::size_t i = 1; i < segments->size(); ++i) {
        const Segment& s = (*segments)[i];
        if (s.isIndex) {
            if (node.kind != Node::Kind::List) {
                out.node = Node::missing(at + " is not a list, so it has no [" + std::to_string(s.index) + "]");
                return out;
            }
            // The size is read from the live list at this moment. With 2 items, [1] is the last
            // valid index and [2] gives "is past the end of the list: Class.field has 2 items".
            const std::size_t size = node.size();
            if (s.index >= size) {
                out.unknown = false;
                out.node = Node::missing(at + "[" + std::to_string(s.index) + "] is past the end of the list: " + at +
                                         " has " + std::to_string(size) + (size == 1 ? " item" : " items"));
                return out;
            }
            node = node.at(static_cast<std::size_t>(s.index));
            // Appended piece by piece: GCC 12 misreads "[" + to_string(...) here as an overlapping copy.
            at.append("[").append(std::to_string(s.index)).append("]");
            continue;
        }
        switch (node.kind) {
            case Node::Kind::Object:
                // Null matters only when another name follows. For "Class.target.name" with target
                // null, emptyRef becomes "Class.target"; the path "Class.target" alone ends the
                // loop and returns the object node as it is.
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
                // A record has no object behind it, so its field nodes are built from the record's
                // address instead of through property.
                node = field->node(node.record);
                break;
            }
            case Node::Kind::List:
                out.node = Node::missing(at + " is a list: wanted " + at + "[i] before ." + s.name);
                return out;
            // Scalars end a path. Where position is the object's own property, "Class.position.x"
            // fails with "Class.position is a value, so it has no .x"; the vector is read and
            // written whole.
            default:
                out.node = Node::missing(at + " is a value, so it has no ." + s.name);
                return out;
        }
        if (node.kind == Node::Kind::Missing) {
            out.node = std::move(node);
            return out;
        }
        // Extended only after the step succeeded, so a message names the last part that was really
        // reached.
        at += "." + s.name;
    }
    out.node = std::move(node);
    out.unknown = false;
    return out;
}

// Asks whether the word is known anywhere: as an object property, a hook of some class, a class
// name or a field. Class names count because a component can be reached by its class from a
// sibling. It needs no scene.
bool ScenarioNames::anyClassAnswers(std::string_view name) const {
    for (const char* p : ObjectProperties)
        if (name == p) return true;
    for (const auto& [key, property] : properties_)
        if (key.second == name) return true;
    for (const ClassInfo* info : allClassInfos())
        if (info->name == name || info->findField(name)) return true;
    return false;
}

// Checks what can be known without a scene: the syntax, the class and the first field. In
// "Class.field[2].sub" the parts [2] and sub are not looked at, so the path is handed on through
// inScene for checkInScene to follow once a scene is live.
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
        // "enabled" is tested by itself because it is neither a declared field nor in the object's
        // property list.
        if (field != "enabled" && !info->findField(field) && !anyClassAnswers(field))
            return NameCheck::unknown("unknown name: " + className + " has no field \"" + field +
                                      "\" (it has enabled, " + fieldNames(*info) + ", and its object's properties)");
    }
    return NameCheck::inScene(std::string(path));
}

// Returns an empty text when the path resolves, and also when it stopped at a short list or a null
// reference. Those surface as errors only when the value is actually needed.
std::string ScenarioNames::checkInScene(std::string_view path) const {
    ResolvedPath resolved = resolve(path);
    return resolved.unknown ? resolved.node.error : std::string();
}

}  // namespace blinker
