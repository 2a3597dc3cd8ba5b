// One level file as the game reads it: ground, roads, kerbs, barriers, props,
// paint, tagged volumes, markers, paths and the autopilot's route. The same
// shape serves the three modes and the town files they share (docs/LEVELS.md).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/Surface.h"

namespace blinker {

/// A flat piece of ground: its top at `height`, centred on `at`.
struct GroundPiece {
    glm::vec2 at{0.0f};     ///< centre (x, z) (m)
    glm::vec2 size{10.0f};  ///< (width along x, depth along z) (m)
    float height = 0.0f;    ///< top surface above 0 (m)
    float yaw = 0.0f;       ///< (deg)
    Surface surface = Surface::Grass;
};

/// A road along a polyline: one flat strip per segment, lane lines on request.
struct Road {
    std::vector<glm::vec3> points;  ///< at least two
    float width = 8.0f;             ///< (m)
    Surface surface = Surface::Asphalt;
    bool lines = true;  ///< a dashed centre line
};

/// A kerb along a polyline: a low solid edge the tyres feel.
struct Kerb {
    std::vector<glm::vec3> points;
    float height = 0.18f;  ///< (m)
    float width = 0.3f;    ///< (m)
};

enum class BarrierKind { Fence, Wall, Rail, Tape };

/// A solid barrier along a polyline; touching it is what the level's tag says.
struct BarrierLine {
    std::vector<glm::vec3> points;
    BarrierKind kind = BarrierKind::Rail;
    float height = 1.0f;  ///< (m)
    std::string tag = "Barrier";
};

enum class PropKind { Building, Tree, Bush, Fence, Lamp, ParkedCar, Cone, Bump, Bench, Hill };

/// A piece of scenery of a named kind.
struct Prop {
    PropKind kind = PropKind::Tree;
    glm::vec3 at{0.0f};               ///< foot of the prop (m)
    float yaw = 0.0f;                 ///< (deg)
    std::optional<glm::vec3> size;    ///< (m); each kind has its own default
    std::optional<glm::vec3> colour;  ///< linear 0..1, from "#rrggbb"
    std::string tag;                  ///< empty: the kind's own (parked cars: "Barrier")
    bool reversePark = false;         ///< parked car whose body is solid only where the level asks
    int car = 0;                      ///< parked car: the look of catalogue car 0..5
};

enum class MarkingKind { Bay, Zebra, StopLine, Arrow };

/// Paint on the road.
struct Marking {
    MarkingKind kind = MarkingKind::Bay;
    glm::vec3 at{0.0f};
    float yaw = 0.0f;
    glm::vec2 size{2.6f, 5.2f};  ///< (width, length) (m)
};

/// A box the level's judges recognise by its tag; a trigger unless `solid`.
struct Volume {
    std::string tag;
    glm::vec3 at{0.0f};  ///< centre of the box's floor (m)
    glm::vec3 size{4.0f, 3.0f, 4.0f};
    float yaw = 0.0f;
    bool solid = false;
};

/// A named place: where the scene puts one of its shared objects.
struct Marker {
    std::string name;
    glm::vec3 at{0.0f};
    float yaw = 0.0f;
};

/// A waypoint path a mover follows (traffic car, pedestrians, walkers).
struct Path {
    std::string name;
    std::vector<glm::vec3> points;  ///< at least two
    float speed = 1.4f;             ///< (m/s)
    bool loop = false;
};

enum class Indicator { None, Left, Right, Off };

/// One waypoint of the autopilot's route.
struct RouteWaypoint {
    glm::vec3 at{0.0f};
    float speed = 20.0f;                    ///< target speed on the way to it (km/h)
    Indicator indicator = Indicator::None;  ///< switched when the waypoint is reached
    float wait = 0.0f;                      ///< seconds to stand still on reaching it
    bool untilGreen = false;                ///< stand until the traffic light shows go
    bool reverse = false;                   ///< drive to it backwards
    bool drift = false;                     ///< drift modes: hold a drift on the way to it
    bool boost = false;                     ///< stunt: a boost volume lies on the way to it
};

/// A stunt ramp: a wedge rising along its yaw, its top edge `size.y` high, turned
/// about its length by `roll` so its face also banks sideways.
struct Ramp {
    glm::vec3 at{0.0f};                ///< foot of the slope, middle of its width (m)
    float yaw = 0.0f;                  ///< (deg) the way it rises
    float roll = 0.0f;                 ///< (deg) turned about its length; positive lifts its right-hand side
    glm::vec3 size{6.0f, 1.5f, 8.0f};  ///< (width, height, length) (m)
};

struct StartPlace {
    glm::vec3 at{0.0f};
    float yaw = 0.0f;
    glm::vec3 scale{1.0f};
};

enum class LevelKind { Level, Town };

/// The light a drift or stunt level is played in.
enum class LevelLight { Day, Dusk };

/// The time of day a level's look is set in: the sun, the ambient light and how
/// strongly lamps and lit windows glow.
enum class TimeOfDay { Day, Morning, Dusk, Night };

/// The kind of place a level is: the ground beyond its edge, its roadside props
/// and its skyline, unless the look names them.
enum class LookSetting { Fields, Town, Harbour, Forest, Desert, Industrial, Mountain, NightCity, Airport };

/// What stands on the horizon.
enum class SkylineKind { None, City, Hills, Mountains, Forest, Dunes, Cranes };

/// Props that dress the land beyond a level's edge: drawn only, never solid.
enum class DressingKind { Pine, Palm, Cactus, Rock, Container, Crane, Tank, Tower, HayBale, Billboard };

/// How a level looks (its file's "look"): drawn only, so nothing the car, the
/// judges or the autopilot meet depends on it (docs/LEVELS.md).
struct LevelLook {
    TimeOfDay time = TimeOfDay::Day;
    std::optional<glm::vec3> sky;     ///< overhead
    std::optional<glm::vec3> haze;    ///< at the horizon, and the fog's colour
    std::optional<glm::vec2> fog;     ///< (start, end) (m)
    std::optional<float> sunHeight;   ///< (deg) above the horizon
    std::optional<float> sunHeading;  ///< (deg) the way the sun shines, as a yaw
    std::optional<glm::vec3> sunColour;
    std::optional<float> sunStrength;
    std::optional<glm::vec3> ground;  ///< tint of the level's grass and dirt
    LookSetting setting = LookSetting::Fields;
    std::optional<SkylineKind> skyline;
    std::optional<glm::vec3> skylineColour;
    std::optional<float> skylineHeight;  ///< (m) of its tallest shapes
    std::optional<std::vector<DressingKind>> props;
    std::optional<glm::vec3> waterAt;  ///< harbour water: its middle (x, z)
    glm::vec2 waterSize{0.0f};
    std::optional<glm::vec3> waterColour;
    bool windows = false;  ///< the buildings' windows are lit
    /// Drift and stunt: the opening's fly-bys, in place of its "Camera1" and "Camera2" paths.
    std::vector<glm::vec3> firstShot, secondShot;
    /// Drift and stunt: where the chase camera starts its swing in, beside the car.
    std::optional<glm::vec3> chaseShot;
};

struct LevelFile {
    std::string file;  ///< as named in errors
    LevelKind kind = LevelKind::Level;
    std::string mode;  ///< "parking", "drift", "stunt"
    std::string name;
    std::string goal;  ///< levels: what the driver is asked to do, in one line (the card at the level's start)
    std::string town;  ///< parking: "Track1" or "Track2"
    std::optional<StartPlace> start;
    std::vector<GroundPiece> ground;
    std::vector<Road> roads;
    std::vector<Kerb> kerbs;
    std::vector<BarrierLine> barriers;
    std::vector<Prop> props;
    std::vector<Marking> markings;
    std::vector<Volume> volumes;
    std::vector<Marker> markers;
    std::vector<Path> paths;
    std::vector<Path> population;  ///< town files: people walking in the background
    std::vector<RouteWaypoint> route;
    // The drift and stunt modes' own content (docs/LEVELS.md).
    std::vector<Marker> arrows;          ///< drift: guidance arrows in the order the checkpoints show them
    std::vector<Marker> streetLights;    ///< drift: street lights that fall when hit
    std::vector<Ramp> ramps;             ///< stunt
    std::optional<float> clock;          ///< drift: the countdown's start time on the timed levels (s)
    LevelLight light = LevelLight::Day;  ///< drift and stunt: the sun, sky and lamps of the level
    std::optional<LevelLook> look;       ///< how the level looks; without it, as its light says

    const Marker* marker(std::string_view name) const;
    std::vector<const Path*> pathsNamed(std::string_view name) const;
    std::size_t volumesTagged(std::string_view tag) const;
};

}  // namespace blinker
