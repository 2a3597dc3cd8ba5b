/*
 * Connects three roots of scenario names, vehicle, car and animator, to live engine objects. Each
 * root is registered with a getter, a setter and a check; the getters and setters look their
 * target up again on every call, so they follow whichever scene is loaded. Getters answer with a
 * NameRead, while setters answer with a string that is empty on success and otherwise holds the
 * message. A setter judges the JSON value before it changes the target, so a refused value leaves
 * things as they were.
 */
#include "app/VehicleNames.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioNames.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace blinker {

namespace {

// Readings held by a scenario stay within what a car could report.
constexpr double MostKmh = 10000.0;

Json number(double value) { return toJson(Value{value}); }

// Invalid UTF-8 is replaced rather than thrown on, so building a message does not fail over the
// value it quotes. Text of 40 bytes stays whole, while 41 bytes are cut to 37 plus three dots.
std::string shortJson(const Json& json) {
    std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

const char* gearName(Gear gear) {
    switch (gear) {
        case Gear::Reverse:
            return "reverse";
        case Gear::Neutral:
            return "neutral";
        case Gear::Drive:
            return "drive";
    }
    return "drive";
}

// Accepts exactly the three words gearName() gives out, so a gear read from the car can be written
// back. Anything else, a non-string included, gives nullopt, which writeCar() turns into its
// message.
std::optional<Gear> gearOf(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string name = value.get<std::string>();
    if (name == "drive") return Gear::Drive;
    if (name == "reverse") return Gear::Reverse;
    if (name == "neutral") return Gear::Neutral;
    return std::nullopt;
}

// Doubles as the test for whether a car name is an input channel: readCar() and writeCar() each
// handle all four in one branch, taken when this returns a value.
std::optional<InputChannel> channelOf(std::string_view name) {
    if (name == "steer") return InputChannel::Steer;
    if (name == "throttle") return InputChannel::Throttle;
    if (name == "brake") return InputChannel::Brake;
    if (name == "handbrake") return InputChannel::Handbrake;
    return std::nullopt;
}

float channel(const DriverInput& in, InputChannel c) {
    switch (c) {
        case InputChannel::Steer:
            return in.steer;
        case InputChannel::Throttle:
            return in.throttle;
        case InputChannel::Brake:
            return in.brake;
        case InputChannel::Handbrake:
            return in.handbrake;
    }
    return 0.0f;
}

// One string serves both as the list shown in messages and as the source that carNameList()
// splits, so the comma-and-space separators and the prefixes are part of its format. A name added
// to readCar() has to be added here too, or the list used for checking will lack it.
const char* const CarNames =
    "car.speed, car.forwardSpeed, car.drifting, car.engineRunning, car.rpm, car.torque, car.mass, car.drag, "
    "car.kinematic, car.gravity, car.downForce, car.throttle, car.steer, car.brake, car.handbrake, car.gear, "
    "car.gearIndex, car.slipAngle, car.brakeLamps";

/// CarNames without the "car." of each: what a scenario's car names are checked against.
std::vector<std::string> carNameList() {
    std::vector<std::string> names;
    std::string_view text = CarNames;
    while (!text.empty()) {
        const std::size_t comma = text.find(", ");
        std::string_view name = text.substr(0, comma);
        // The prefix ends at the first dot: "car.rpm" has it at 3, so the name starts at 4 and
        // "rpm" is kept.
        names.emplace_back(name.substr(name.find('.') + 1));
        // Adding 2 steps over the comma and its space. The last name has no comma, so it took all
        // the remaining text, and emptying the view ends the loop.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    }
    return names;
}

/// The player's car controller, or why there is none.
CarController* playerCar(Engine& engine, std::string& why) {
    Scene* scene = engine.scene();
    if (!scene) {
        why = "no scene is loaded";
        return nullptr;
    }
    GameObject* player = scene->player();
    CarController* car = player ? player->getComponent<CarController>() : nullptr;
    // Covers both a scene without a player and a player without the component. The reason is
    // written only when null is returned, so callers read it only then.
    if (!car) why = "scene " + std::to_string(scene->number()) + " has no player car with a CarController";
    return car;
}

// Takes the name without its "car." prefix. The Rigidbody is fetched up front but tested only in
// the branch that needs it, so a car without one still answers the other names.
NameRead readCar(CarController& car, std::string_view rest) {
    Rigidbody* rb = car.getComponent<Rigidbody>();
    if (rest == "speed") return NameRead::of(number(car.speed()));
    if (rest == "forwardSpeed") return NameRead::of(number(car.forwardSpeed()));
    if (rest == "drifting") return NameRead::of(car.drifting());
    if (rest == "engineRunning") return NameRead::of(car.engineRunning());
    if (rest == "rpm") return NameRead::of(number(car.engineRpm()));
    if (rest == "torque") return NameRead::of(number(car.engineTorque()));
    if (rest == "downForce") return NameRead::of(number(car.downForce()));
    if (rest == "gear") return NameRead::of(gearName(car.gear()));
    if (rest == "gearIndex") return NameRead::of(car.gearIndex());
    if (rest == "slipAngle") return NameRead::of(number(car.slipAngle()));
    if (rest == "brakeLamps") return NameRead::of(car.brakeLampsOn());
    if (auto c = channelOf(rest)) return NameRead::of(number(channel(car.effectiveInput(), *c)));
    if (rest == "mass" || rest == "drag" || rest == "kinematic" || rest == "gravity") {
        if (!rb) return NameRead::fail("the player car has no Rigidbody");
        if (rest == "mass") return NameRead::of(number(rb->mass()));
        if (rest == "drag") return NameRead::of(number(rb->drag()));
        if (rest == "kinematic") return NameRead::of(rb->isKinematic());
        // Only "gravity" is left here, because the outer test admits four names and the other
        // three have returned.
        return NameRead::of(rb->useGravity());
    }
    return NameRead::fail("unknown name: car gives " + std::string(CarNames));
}

// Returns an empty string once the value is applied. Null has a meaning only for speed, drifting
// and the four input channels, where it releases what was held; every other name refuses it.
std::string writeCar(CarController& car, std::string_view rest, const Json& value) {
    const bool isNull = value.is_null();
    const bool isNumber = value.is_number();
    // A non-number leaves 0 here, which several of the ranges below would accept, so each numeric
    // test has to look at isNumber first.
    const double d = isNumber ? value.get<double>() : 0.0;
    if (rest == "speed") {
        // A held reading is what game code sees until null lets the live one through again.
        if (isNull) {
            car.holdSpeedReading(std::nullopt);
            return {};
        }
        // The limit applies to the absolute value, so -50 can be held as well as 50, while 10001
        // and -10001 are both refused.
        if (!isNumber || !std::isfinite(d) || std::fabs(d) > MostKmh)
            return "wanted a speed in km/h (at most 10000 either way) or null, got " + shortJson(value);
        car.holdSpeedReading(static_cast<float>(d));
        return {};
    }
    if (rest == "drifting") {
        if (isNull) {
            car.holdDriftingReading(std::nullopt);
            return {};
        }
        if (!value.is_boolean()) return "wanted true, false or null, got " + shortJson(value);
        car.holdDriftingReading(value.get<bool>());
        return {};
    }
    if (auto c = channelOf(rest)) {
        // A held input replaces the player's until null releases it.
        if (isNull) {
            car.holdInput(*c, std::nullopt);
            return {};
        }
        // Steering goes both ways from the centre, while the other channels start at 0: -0.5 is
        // accepted for "steer" and refused for "brake".
        const double low = *c == InputChannel::Steer ? -1.0 : 0.0;
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // refused as well; d < low would let it pass.
        if (!isNumber || !(d >= low) || d > 1000.0)
            return "wanted a number from " + std::to_string(static_cast<int>(low)) +
                   " up (above 1 is full) or null, got " + shortJson(value);
        car.holdInput(*c, static_cast<float>(d));
        return {};
    }
    // This acts on the engine itself rather than holding a reading over it, so there is nothing
    // for null to release.
    if (rest == "engineRunning") {
        if (!value.is_boolean()) return "wanted true or false, got " + shortJson(value);
        if (value.get<bool>())
            car.startEngine();
        else
            car.stopEngine();
        return {};
    }
    if (rest == "gear") {
        const std::optional<Gear> gear = gearOf(value);
        if (!gear) return "wanted \"drive\", \"reverse\" or \"neutral\", got " + shortJson(value);
        car.setGear(*gear);
        return {};
    }
    if (rest == "downForce") {
        if (!isNumber || !std::isfinite(d) || d < 0.0 || d > 1e6)
            return "wanted a number from 0 to 1e6, got " + shortJson(value);
        car.setDownForce(static_cast<float>(d));
        return {};
    }
    if (rest == "torque") {
        if (!isNumber || !std::isfinite(d) || d < 0.0 || d > 1e6)
            return "wanted a torque from 0 to 1e6 Nm, got " + shortJson(value);
        car.setEngineTorque(static_cast<float>(d));
        return {};
    }
    if (rest == "mass" || rest == "drag" || rest == "kinematic" || rest == "gravity") {
        Rigidbody* rb = car.getComponent<Rigidbody>();
        // Tested before the value is judged, so a car without a Rigidbody gives this message
        // whatever value was sent.
        if (!rb) return "the player car has no Rigidbody";
        if (rest == "mass") {
            // A mass of exactly 0 is refused, whereas a drag of 0 is accepted below. The negated
            // comparison also turns away a NaN.
            if (!isNumber || !(d > 0.0) || d > 1e7) return "wanted a mass above 0 (kg), got " + shortJson(value);
            rb->setMass(static_cast<float>(d));
        } else if (rest == "drag") {
            if (!isNumber || !(d >= 0.0) || d > 1e6) return "wanted a drag from 0 up, got " + shortJson(value);
            rb->setDrag(static_cast<float>(d));
        } else {
            if (!value.is_boolean()) return "wanted true or false, got " + shortJson(value);
            if (rest == "kinematic")
                rb->setIsKinematic(value.get<bool>());
            else
                rb->setUseGravity(value.get<bool>());
        }
        return {};
    }
    // No writable name gets this far. Reading the name tells one that exists but is read-only,
    // such as "rpm" or "slipAngle", from one that does not exist.
    if (readCar(car, rest).ok()) return "cannot be set";
    return "unknown name: car gives " + std::string(CarNames);
}

// Works on the shared settings alone, so these names need neither a loaded scene nor a player car.
NameRead readVehicle(const VehicleSettings& s, std::string_view rest) {
    if (rest == "preset") return NameRead::of(s.presetIndex());
    if (rest == "scheme") return NameRead::of(std::string(controlSchemeName(s.scheme)));
    if (rest == "autoGear") return NameRead::of(s.autoGear);
    if (rest == "autoReverse") return NameRead::of(s.autoReverse);
    if (rest == "runEngineAtStart") return NameRead::of(s.runEngineAtStart);
    return NameRead::fail(
        "unknown name: vehicle gives vehicle.preset, vehicle.scheme, vehicle.autoGear, "
        "vehicle.autoReverse and vehicle.runEngineAtStart");
}

std::string writeVehicle(VehicleSettings& s, std::string_view rest, const Json& value) {
    if (rest == "preset") {
        if (!value.is_number_integer()) return "wanted a preset number, got " + shortJson(value);
        // Out of range goes through as the game would send it: logged once, the preset stays.
        const auto index = value.get<std::int64_t>();
        // The range is tested on the 64-bit value, before the cast, so that a huge number cannot
        // wrap into a valid index: 4294967298 would typically become 2. Here it becomes -1, as
        // does 1001, while 5 goes through as 5.
        s.selectPreset(index < -1 || index > 1000 ? -1 : static_cast<int>(index));
        return {};
    }
    if (rest == "scheme") {
        // A non-string becomes an empty name, which matches neither word and so ends in the same
        // message.
        const std::string name = value.is_string() ? value.get<std::string>() : std::string();
        if (name != "buttons" && name != "wheel") return "wanted \"buttons\" or \"wheel\", got " + shortJson(value);
        s.scheme = name == "wheel" ? ControlScheme::Wheel : ControlScheme::Buttons;
        return {};
    }
    // The three switches differ only in which member they point at, so the type check and the
    // assignment are written once for all of them.
    bool* flag = rest == "autoGear"           ? &s.autoGear
                 : rest == "autoReverse"      ? &s.autoReverse
                 : rest == "runEngineAtStart" ? &s.runEngineAtStart
                                              : nullptr;
    // "preset" and "scheme" have already returned, so this name is one that readVehicle() does not
    // know either, and its error is the unknown-name message.
    if (!flag) return readVehicle(s, rest).error;
    if (!value.is_boolean()) return "wanted true or false, got " + shortJson(value);
    *flag = value.get<bool>();
    return {};
}

/// "Class.field[i].PARAM": the Animator on the object the path names, and the parameter.
struct AnimatorName {
    // Set only on success. Otherwise either empty is true or error holds the message, and callers
    // test empty first because error is blank in that case.
    Animator* animator = nullptr;
    std::string param;
    bool empty = false;  ///< the path ran into an empty reference
    std::string error;
};

constexpr const char* AnimatorNameHelp = "wanted animator.Class.field.PARAM (or .enabled)";

// Splits at the last dot, so "Garage.cars[0].Open" gives the path "Garage.cars[0]" and the
// parameter "Open". The path is then resolved to an object, and the Animator is looked up on the
// GameObject behind it.
AnimatorName findAnimator(const ScenarioNames& names, std::string_view rest) {
    AnimatorName out;
    const std::size_t dot = rest.rfind('.');
    // The path must contain a dot of its own, so a full name needs at least two: "Garage.Open" is
    // refused, and so is a name that ends in a dot.
    if (dot == std::string_view::npos || dot + 1 == rest.size() ||
        rest.substr(0, dot).find('.') == std::string_view::npos) {
        out.error = AnimatorNameHelp;
        return out;
    }
    out.param = std::string(rest.substr(dot + 1));
    const std::string path(rest.substr(0, dot));
    ResolvedPath resolved = names.resolve(path);
    if (!resolved.emptyRef.empty()) {
        out.empty = true;
        return out;
    }
    if (resolved.node.kind == Node::Kind::Missing) {
        out.error = resolved.node.error;
        return out;
    }
    // A path that ends on a null reference counts as empty, like one that meets it on the way.
    // Without this test the casts below would yield null, and the message would wrongly be that
    // the object has no Animator.
    if (resolved.node.kind == Node::Kind::Object && !resolved.node.object) {
        out.empty = true;
        return out;
    }
    if (resolved.node.kind != Node::Kind::Object) {
        out.error = path + " is not an object, so it has no Animator";
        return out;
    }
    // The field may refer to a GameObject or to a component; for a component, its owner is
    // searched. For any other object this stays null, and the error then carries no object name.
    GameObject* object = dynamic_cast<GameObject*>(resolved.node.object);
    if (!object)
        if (auto* c = dynamic_cast<Component*>(resolved.node.object)) object = &c->gameObject();
    out.animator = object ? object->getComponent<Animator>() : nullptr;
    if (!out.animator)
        out.error = path + (object ? " (object \"" + object->name() + "\")" : std::string()) + " has no Animator";
    return out;
}

}  // namespace

// The registered callbacks outlive this call and hold plain pointers, so the engine and the names
// must both exist for as long as the callbacks can be used.
void registerVehicleNames(Engine& engine, ScenarioNames& names) {
    // Captured as pointers, as the engine's own names are.
    Engine* e = &engine;
    ScenarioNames* n = &names;

    // Kept in a variable because it serves twice, as the getter of the root and as what
    // checkByReading() is given to check names with.
    ScenarioNames::Getter vehicle = [e](std::string_view rest) {
        return readVehicle(e->service<VehicleSettings>(), rest);
    };
    names.addRoot(
        "vehicle", vehicle,
        [e](std::string_view rest, const Json& value) {
            return writeVehicle(e->service<VehicleSettings>(), rest, value);
        },
        ScenarioNames::checkByReading(vehicle));

    names.addRoot(
        "car",
        [e](std::string_view rest) {
            std::string why;
            // Looked up on each read rather than captured, since the car belongs to the scene and
            // another scene may have been loaded since.
            CarController* car = playerCar(*e, why);
            return car ? readCar(*car, rest) : NameRead::fail(why);
        },
        [e](std::string_view rest, const Json& value) {
            std::string why;
            CarController* car = playerCar(*e, why);
            return car ? writeCar(*car, rest, value) : why;
        },
        ScenarioNames::checkAmong(carNameList(), "unknown name: car gives " + std::string(CarNames)));

    names.addRoot(
        "animator",
        [n](std::string_view rest) {
            AnimatorName a = findAnimator(*n, rest);
            // An empty reference reads as null rather than as a failure, so a scenario can expect
            // null there. The setter treats the same case as an error.
            if (a.empty) return NameRead::of(nullptr);
            if (!a.animator) return NameRead::fail(a.error);
            if (a.param == "enabled") return NameRead::of(a.animator->enabled());
            // The name does not say whether the parameter is a bool or a trigger, so either one
            // being set reads as true.
            return NameRead::of(a.animator->getBool(a.param) || a.animator->triggerSet(a.param));
        },
        [n](std::string_view rest, const Json& value) -> std::string {
            AnimatorName a = findAnimator(*n, rest);
            if (a.empty) return "the path runs into an empty reference, so nothing can be set through it";
            if (!a.animator) return a.error;
            if (!value.is_boolean()) return "wanted true or false, got " + shortJson(value);
            // The word "enabled" is taken for the component's own switch before parameters are
            // considered, in the getter as well.
            if (a.param == "enabled")
                a.animator->setEnabled(value.get<bool>());
            else
                a.animator->setBool(a.param, value.get<bool>());
            return {};
        },
        [](std::string_view rest) {
            // The object's path is the scene's to check; its parameters are the animator's own.
            const std::size_t dot = rest.rfind('.');
            // The same test of shape as in findAnimator(), so a badly formed name is refused
            // without resolving its path.
            if (dot == std::string_view::npos || dot + 1 == rest.size() ||
                rest.substr(0, dot).find('.') == std::string_view::npos)
                return NameCheck::unknown(AnimatorNameHelp);
            return NameCheck::inScene(std::string(rest.substr(0, dot)));
        });
}

}  // namespace blinker
