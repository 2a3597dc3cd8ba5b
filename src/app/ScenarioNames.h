// The names a scenario reads and writes ("store.int.Coins", "ParkingController.WinPanel.active",
// "car.speed", "ads"), for one engine.
//
// The first part of a name picks who answers it:
//   - a registered root ("store", "scene", "time", "log", "ads", and whatever a
//     subsystem adds: "car", "vehicle", "audio", ...) gets the rest of the name;
//   - anything else is a component class: the rest is a path through that live
//     component's registered fields, lists and objects.
// A subsystem plugs in with addRoot (its own names) or addProperty (a property
// of a component class that needs more than a field, such as a slider's value
// that must fire its change event).
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace blinker {

class Component;
class Engine;
class GameObject;
class Scene;

/// Scenario values keep the order they were written in.
using Json = nlohmann::ordered_json;

/// A read: a value, or why the name cannot be read.
struct NameRead {
    Json value;
    std::string error;  ///< empty when the read worked

    bool ok() const { return error.empty(); }
    static NameRead of(Json value) { return NameRead{std::move(value), {}}; }
    static NameRead fail(std::string why) { return NameRead{Json(), std::move(why)}; }
};

/// Where a "Class.path" name leads.
struct ResolvedPath {
    Node node;             ///< Missing (node.error says why), Scalar, Object, List or Record
    std::string emptyRef;  ///< the name up to an empty reference the path ran into; reads give null
    /// Missing because the scene has no such class, field or property (not
    /// because a list is, for now, too short).
    bool unknown = false;
};

/// What can be told of a name before it is read, without reading it.
struct NameCheck {
    std::string error;      ///< why the name is unknown; empty when it may be known
    std::string scenePath;  ///< a "Class.path" that only the loaded scene can check; empty when none
    static NameCheck unknown(std::string why) { return NameCheck{std::move(why), {}}; }
    static NameCheck inScene(std::string path) { return NameCheck{{}, std::move(path)}; }
};

/// A reflected value as scenario JSON: vec3 as [x, y, z], non-finite numbers as
/// "inf", "-inf", "nan" (JSON has no such numbers), floats without float noise.
Json toJson(const Value& value);
/// A JSON value as a reflected value; nullopt with `error` set when it cannot be one.
std::optional<Value> toValue(const Json& json, std::string& error);
/// A float widened to double reads back as it was written (61.2, not 61.200000763).
double tidyNumber(double value);
/// Do the two agree, numbers within 1e-4, arrays and objects member by member?
bool jsonMatches(const Json& wanted, const Json& got);
/// A reflected node as JSON: scalars as values, objects by their object's name
/// (null when empty), lists as arrays, records as objects of their fields.
Json nodeToJson(const Node& node, int depth = 0);

class ScenarioNames {
public:
    /// Gets the rest of the name after "root." ("" for the bare root).
    using Getter = std::function<NameRead(std::string_view rest)>;
    /// Returns an error text, empty on success.
    using Setter = std::function<std::string(std::string_view rest, const Json& value)>;
    /// Tells, without side effects, whether "root.rest" is one of the root's names.
    using Checker = std::function<NameCheck(std::string_view rest)>;
    using PropertyGetter = std::function<Value(Component&)>;
    using PropertySetter = std::function<std::string(Component&, const Value&)>;

    /// Registers the engine's own names: store.*, scene.current, time.scale,
    /// time.fixedStep, log and ads.
    explicit ScenarioNames(Engine& engine);

    Engine& engine() const { return engine_; }

    /// A root name such as "car": every name "car" or "car.*" goes to `get`
    /// (and to `set`, when given). Registering a root again replaces it.
    /// `check` lets a scenario's names of the root be checked before its first
    /// step; without one they are checked when reached.
    void addRoot(std::string root, Getter get, Setter set = {}, Checker check = {});
    /// A checker for a root whose getter has no side effects and turns an
    /// unknown name down ("unknown name: ...") before it needs the scene.
    static Checker checkByReading(Getter get);
    /// A checker for a root of a fixed set of names ("" is the bare root).
    static Checker checkAmong(std::vector<std::string> names, std::string unknownError);
    bool hasRoot(std::string_view root) const;
    std::vector<std::string> roots() const;

    /// A property of every component of `className`, and of the objects that
    /// carry one: `Menu.volumeSlider.value` reaches the Slider's hook. Hooks are
    /// looked up before registered fields.
    /// Draws the current scene and interface into a PNG of that size (the
    /// scenario `screenshot` step); returns why not, or "" on success. Unset
    /// where there is no renderer.
    std::function<std::string(const std::string& path, int width, int height)> screenshot;

    void addProperty(std::string className, std::string property, PropertyGetter get, PropertySetter set = {});

    /// Checks a name before the run: its root's own names, or for a component
    /// path the class and its first field among the program's classes (the rest
    /// is for the loaded scene: see NameCheck::scenePath).
    NameCheck check(std::string_view name) const;
    /// Checks a component path against the loaded scene; returns the error a
    /// read would give for a class, field or property it lacks, else "".
    std::string checkInScene(std::string_view path) const;

    NameRead read(std::string_view name) const;
    /// Returns an error text, empty on success.
    std::string write(std::string_view name, const Json& value) const;

    /// Follows "Class.field[2].sub" from the live component of Class in the
    /// current scene (the player car's own component first). Subsystems use it
    /// to reach the object their own names point at ("audio.Class.field.playing").
    ResolvedPath resolve(std::string_view path) const;
    /// The component a class name means now: the player car's, else the scene's
    /// live one. Null when there is none.
    Component* liveComponent(std::string_view className) const;

private:
    struct Root {
        Getter get;
        Setter set;
        Checker check;
    };
    struct Property {
        PropertyGetter get;
        PropertySetter set;
    };

    Node property(Object* object, const std::string& name, const std::string& at) const;
    Node gameObjectProperty(GameObject& object, const std::string& name, const std::string& at) const;
    Node componentProperty(Component& component, const std::string& name, const std::string& at, bool fallBack) const;
    const Property* findProperty(std::string_view className, std::string_view name) const;
    bool anyClassAnswers(std::string_view name) const;
    NameCheck checkPath(std::string_view path) const;
    void addEngineNames();

    Engine& engine_;
    std::map<std::string, Root, std::less<>> roots_;
    std::map<std::pair<std::string, std::string>, Property> properties_;
};

}  // namespace blinker
