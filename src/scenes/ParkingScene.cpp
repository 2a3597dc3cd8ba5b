/*
 * Builds the whole parking scene in one pass and hands its objects to one ParkingController
 * through that controller's fields and lists. Level files and the car catalogue are loaded first,
 * and a failure in either puts up the fault screen instead. Both towns and all levels are built
 * and left inactive, while the stored level number picks the look, guidance and title card. The
 * order matters: markers exist before the shared objects placed on them, cars before the panels
 * and judge wiring, and key bindings come last because they read fields the earlier steps fill.
 * Many lists pair up by index, so push order is part of the contract.
 */
#include "scenes/ParkingScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "car_controls/DrivingKeyShortcuts.h"
#include "car_controls/GearSelector.h"
#include "car_controls/IndicatorLamp.h"
#include "car_controls/IndicatorTick.h"
#include "cars/CatalogueCarLook.h"
#include "levels/LevelFacts.h"
#include "levels/ParkingLevelSet.h"
#include "parking/ParkingController.h"
#include "parking/ParkingJudge.h"
#include "parking/TrafficRuleJudge.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/path/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "scenery/FrameRateReadout.h"
#include "scenery/SteadySpin.h"
#include "scenes/BoomLift.h"
#include "scenes/DrawnPart.h"
#include "scenes/DrivingRig.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelFaultScreen.h"
#include "scenes/LevelLook.h"
#include "scenes/Minimap.h"
#include "scenes/NoticeLog.h"
#include "scenes/PaperConfetti.h"
#include "scenes/ParkingMark.h"
#include "scenes/ParkingPanels.h"
#include "scenes/RouteGuide.h"
#include "scenes/TitleCard.h"
#include "scenes/WalkSignal.h"
#include "state/StoreKeys.h"

namespace blinker {

// The engine argument is not used; the folder starts as the level set's default directory.
// buildParkingScene reads dir when it builds, so a change to it must come before that.
ParkingLevelFolder::ParkingLevelFolder(Engine&) : dir(ParkingLevelSet::defaultDir()) {}

namespace {

using Levels = ParkingLevelSet;
using Facts = ParkingLevelFacts;

// Takes over the marker's world position and rotation, not its scale, so the new object stands
// where the marker does whatever the parent's own transform is.
GameObject& placed(Scene& scene, GameObject* parent, const char* name, const GameObject& marker) {
    GameObject& object = scene.create(name, parent);
    object.transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    return object;
}

// Returns the first marker of that name, or null when the level has none. The boom barrier and
// zebra signal callers dereference the result at once, so their levels must hold those markers.
GameObject* markerOf(const BuiltLevel& level, std::string_view name) {
    for (const auto& [n, object] : level.markers)
        if (n == name) return object;
    return nullptr;
}

/// The traffic light: pole, head and three lamps facing its +Z.
void buildTrafficLight(Scene& scene, TrafficRuleJudge& rules, GameObject& light) {
    const glm::vec3 dark{0.12f, 0.13f, 0.14f};
    drawnPart(scene, &light, "Pole", meshes::cylinder(10), {0, 1.6f, 0}, {0.16f, 3.2f, 0.16f}, {0.3f, 0.32f, 0.34f});
    drawnPart(scene, &light, "Head", meshes::box(), {0, 3.6f, 0}, {0.5f, 1.4f, 0.35f}, dark);
    const glm::vec3 colours[3] = {{0.1f, 1.0f, 0.35f}, {1.0f, 0.7f, 0.05f}, {1.0f, 0.12f, 0.08f}};
    // Lowest first and in step with the colours above: green at 3.15, amber at 3.6, red at 4.05,
    // all within the head, which spans 2.9 to 4.3.
    const float heights[3] = {3.15f, 3.6f, 4.05f};
    for (int i = 0; i < 3; ++i) {
        // The dim glass is drawn all the time, so a lamp that is off still shows as a dark disc.
        // The quarter turn about X points the cylinder's axis along Z, which makes its round end
        // face the road.
        drawnPart(scene, &light, "LampGlass", meshes::cylinder(14), {0, heights[i], 0.18f}, {0.32f, 0.04f, 0.32f},
                  colours[i] * 0.25f)
            .gameObject()
            .transform()
            .setLocalEulerAngles({90, 0, 0});
        // The glowing lamp sits 2 cm in front of its glass and covers it while active.
        MeshRenderer& lit =
            drawnPart(scene, &light, "Lamp", meshes::cylinder(14), {0, heights[i], 0.2f}, {0.3f, 0.04f, 0.3f},
                      colours[i], TextureKind::None, glm::vec3(0.0f), colours[i] * 1.6f);
        lit.gameObject().transform().setLocalEulerAngles({90, 0, 0});
        // The light starts on green. Switching lamps is a matter of activating these objects, and
        // their order in trafficLights is green, amber, red.
        lit.gameObject().setActive(i == 0);
        rules.trafficLights.push_back(&lit.gameObject());
    }
}

// Builds one pedestrian signal at its marker. The flag sets both the object's name and what
// WalkSignal follows: buildParkingScene passes false for zebra crossings and true for StopGoSignal
// markers.
GameObject& walkSignal(Scene& scene, GameObject& parent, const GameObject& marker, bool followsTraffic) {
    GameObject& signal = placed(scene, &parent, followsTraffic ? "StopGoSignal" : "ZebraSignal", marker);
    drawnPart(scene, &signal, "Pole", meshes::cylinder(8), {0, 1.2f, 0}, {0.12f, 2.4f, 0.12f}, {0.3f, 0.32f, 0.34f});
    drawnPart(scene, &signal, "Box", meshes::box(), {0, 2.6f, 0}, {0.4f, 0.8f, 0.3f}, {0.12f, 0.13f, 0.14f});
    WalkSignal& walk = signal.addComponent<WalkSignal>();
    walk.followsTraffic = followsTraffic;
    // Both lamps are made here and handed over as separate objects, walk below stand; which of
    // them shows is left to WalkSignal.
    walk.walkLamp = &drawnPart(scene, &signal, "Walk", meshes::box(), {0, 2.4f, 0.16f}, {0.28f, 0.3f, 0.02f},
                               {0.1f, 1, 0.4f}, TextureKind::None, glm::vec3(0.0f), {0.1f, 1.2f, 0.4f})
                         .gameObject();
    walk.standLamp = &drawnPart(scene, &signal, "Stand", meshes::box(), {0, 2.8f, 0.16f}, {0.28f, 0.3f, 0.02f},
                                {1, 0.15f, 0.1f}, TextureKind::None, glm::vec3(0.0f), {1.2f, 0.15f, 0.1f})
                          .gameObject();
    signal.addComponent<Animator>();
    return signal;
}

// Puts the object on a path. Points are set before placeAtStart, which is called even for a
// disabled mover, so a waiting pedestrian or car already stands at the start of its path.
void moverOn(GameObject& object, const Path& path, bool enabled) {
    PathMover& mover = object.addComponent<PathMover>();
    mover.points = path.points;
    mover.speed = path.speed;
    mover.loop = path.loop;
    mover.placeAtStart();
    mover.setEnabled(enabled);
}

/// Four pedestrians of one zebra crossing: the first two stand (idle animation
/// on), the last two wait to cross.
void buildPedestrians(Scene& scene, ParkingController& gm, GameObject& levelRoot, const LevelFile& level) {
    const glm::vec3 shirts[4] = {{0.85f, 0.3f, 0.3f}, {0.3f, 0.5f, 0.85f}, {0.95f, 0.75f, 0.2f}, {0.4f, 0.75f, 0.4f}};
    // The level must have at least PedestriansPerZebra paths of this name, since they are indexed
    // without a check, and that number may not exceed the four shirt colours.
    const std::vector<const Path*> paths = level.pathsNamed("Pedestrian");
    for (int i = 0; i < Facts::PedestriansPerZebra; ++i) {
        GameObject& person = LevelBuilder::person(scene, &levelRoot, "Pedestrian", shirts[i]);
        person.setTag("ZebraCrossing");
        BoxCollider& body = person.addComponent<BoxCollider>();
        body.setSize({0.6f, 1.8f, 0.5f});
        body.setCenter({0, 0.9f, 0});
        // All four movers start disabled, the standing pair included; only the animators differ
        // between the two pairs.
        moverOn(person, *paths[i], false);
        person.addComponent<Animator>().setEnabled(i < 2);
        // One list serves all crossings. People are appended crossing by crossing in the order of
        // Facts::Zebras, so a crossing's group begins at its place in that order times
        // PedestriansPerZebra.
        gm.zebraPedestrians.push_back(&person);
    }
}

void buildTrafficCar(Scene& scene, ParkingController& gm, GameObject& levelRoot, const Path& path,
                     const CarCatalogue& cars) {
    GameObject& car = scene.create("TrafficCar", &levelRoot);
    car.setTag("Barrier");
    // Works on a copy, so the yellow paint below does not touch the catalogue's car 1. If the
    // catalogue has no such car, the default definition is used.
    CarDefinition definition;
    if (const CarDefinition* found = cars.car(1)) definition = *found;
    definition.look.bodyColour = {0.95f, 0.85f, 0.2f};
    const CarLookParts parts = buildCarLook(car, definition, 1);
    BoxCollider& body = car.addComponent<BoxCollider>();
    body.setSize({definition.look.width, definition.look.height, definition.look.length});
    // Raised by half its height, so the box rests on the car's origin instead of being sunk
    // halfway into the ground.
    body.setCenter({0, definition.look.height * 0.5f, 0});
    moverOn(car, path, false);
    // Wheels start still, like the car's disabled mover. They are listed in gm so that movement
    // and spin can be switched on together.
    for (GameObject* wheel : parts.wheels) {
        SteadySpin& spin = wheel->addComponent<SteadySpin>();
        spin.speed = 720.0f;
        spin.setEnabled(false);
        gm.trafficCarWheels.push_back(wheel);
    }
    gm.trafficCar = &car;
}

void buildBoomBarrier(Scene& scene, ParkingController& gm, GameObject& levelRoot, const GameObject& marker) {
    GameObject& barrier = placed(scene, &levelRoot, "BoomBarrier", marker);
    drawnPart(scene, &barrier, "Post", meshes::box(), {-5.2f, 0.6f, 0}, {0.4f, 1.2f, 0.4f}, {0.9f, 0.9f, 0.9f});
    GameObject& arm = scene.create("Arm", &barrier);
    // The arm's origin is the hinge at the post. Boom and body are both centred 5 m along it and
    // 10 m long, so they run from the hinge to the far end, and turning the arm swings them about
    // the post.
    arm.transform().setLocalPosition({-5.2f, 1.05f, 0});
    Material stripes;
    stripes.texture = TextureKind::Kerb;
    addMeshObject(scene, &arm, "Boom", meshes::box(), {5.0f, 0, 0}, glm::vec3(0.0f), {10.0f, 0.16f, 0.12f}, stripes);
    // The collider sits on a child of the arm, so it moves with the drawn boom, and it carries the
    // Barrier tag itself because the arm and post have none.
    GameObject& armBody = scene.create("ArmBody", &arm);
    armBody.setTag("Barrier");
    armBody.transform().setLocalPosition({5.0f, 0, 0});
    armBody.addComponent<BoxCollider>().setSize({10.0f, 0.3f, 0.3f});
    barrier.addComponent<Animator>().setEnabled(false);
    barrier.addComponent<BoomLift>().arm = &arm;
    gm.boomBarrier = &barrier;
}

/// The bay marking whose outline holds `point`, if any.
const Marking* bayHolding(const LevelFile& level, glm::vec3 point) {
    for (const Marking& m : level.markings) {
        if (m.kind != MarkingKind::Bay) continue;
        // Into the bay's own axes: x across, z along.
        const float a = glm::radians(m.yaw);
        const glm::vec2 d{point.x - m.at.x, point.z - m.at.z};
        // Undoes the bay's yaw. For a 2.5 x 5 bay at the origin turned 90 degrees, the point x =
        // 2, z = 0 gives across 0 and along 2, which is inside; unturned, 2 would exceed the half
        // width of 1.25.
        const float across = d.x * std::cos(a) - d.y * std::sin(a);
        const float along = d.x * std::sin(a) + d.y * std::cos(a);
        if (std::fabs(across) <= m.size.x * 0.5f && std::fabs(along) <= m.size.y * 0.5f) return &m;
    }
    return nullptr;
}

/// A tall pale column of light over a bay, seen over the roofs from streets away.
void buildBeacon(Scene& scene, GameObject& mark, glm::vec2 size) {
    // The narrower side is the diameter, so the column stays within the bay. It is 18 m tall and
    // centred at 9 m, which puts its foot on the mark.
    const float across = std::min(size.x, size.y);
    MeshRenderer& column =
        drawnPart(scene, &mark, "Beacon", meshes::cylinder(16), {0, 9.0f, 0}, {across, 18.0f, across},
                  {1.0f, 0.7f, 0.15f}, TextureKind::None, glm::vec3(0.0f), {1.0f, 0.6f, 0.1f});
    // The fourth colour component is the opacity, so the street behind stays visible through the
    // column.
    column.material().colour.w = 0.35f;
    column.setCastShadows(false);
}

/// The glowing outline of each parking spot: on the bay that holds the spot (a frozen
/// finish puts its box at the bay's far end), else a 2.5 x 5 m outline on the box itself.
/// Returns the level's first mark.
GameObject* buildParkingMarks(Scene& scene, const BuiltLevel& built, const LevelFile& level) {
    GameObject* first = nullptr;
    for (GameObject* volume : built.volumes) {
        if (!volume->compareTag("FinalPoint")) continue;
        // Created under the level's root, so the mark appears and disappears with its level.
        GameObject& mark = scene.create("ParkingMark", built.root);
        const Marking* bay = bayHolding(level, volume->transform().position());
        glm::vec2 size{2.5f, 5.0f};
        if (bay) {
            // The small lift keeps the outline from lying in the same plane as the ground and
            // flickering against it.
            mark.transform().setPosition(bay->at + glm::vec3(0, 0.045f, 0));
            mark.transform().setEulerAngles({0.0f, bay->yaw, 0.0f});
            size = bay->size - glm::vec2(0.3f);  // inside the painted lines
        } else {
            mark.transform().setPositionAndRotation(volume->transform().position() + glm::vec3(0, 0.045f, 0),
                                                    volume->transform().rotation());
        }
        ParkingMark& glow = mark.addComponent<ParkingMark>();
        const float w = size.x, l = size.y, t = 0.18f;
        // Each entry is a position and a scale: two long sides at half the width, then two ends at
        // half the length, all 0.18 m thick.
        const glm::vec3 lines[4][2] = {{{-w / 2, 0, 0}, {t, 1, l}},
                                       {{w / 2, 0, 0}, {t, 1, l}},
                                       {{0, 0, l / 2}, {w, 1, t}},
                                       {{0, 0, -l / 2}, {w, 1, t}}};
        for (const auto& line : lines) {
            MeshRenderer& paint =
                drawnPart(scene, &mark, "Glow", meshes::plane(), line[0], line[1], {1.0f, 0.85f, 0.2f});
            paint.setCastShadows(false);
            // Only the four outline strips are given to ParkingMark; the beacon built below is not
            // in its list.
            glow.paint.push_back(&paint);
        }
        buildBeacon(scene, mark, size);
        if (!first) first = &mark;
    }
    return first;
}

/// The guidance of the level being played: the arrow over the road, the hint and the
/// minimap, along the level's route to its bay; and what the notices' keeper reads on the car.
void buildGuidance(Scene& scene, ParkingController& gm, const ParkingUiParts& ui, const DrivingRig& rig,
                   const ParkingLevelSet& set, int level, const GameObject* bay) {
    GameObject& guideObject = scene.create("Guide");
    RouteGuide& guide = guideObject.addComponent<RouteGuide>();
    guide.car = &rig.viewedCar;
    guide.camera = rig.view.lens;
    guide.hintText = ui.guideHint;
    // Height is dropped, as the course works on x and z. With no bay the goal stays empty, and
    // RouteCourse then aims at the last route point.
    const std::optional<glm::vec2> goal =
        bay ? std::optional<glm::vec2>(glm::vec2(bay->transform().position().x, bay->transform().position().z))
            : std::nullopt;
    guide.course = RouteCourse::fromRoute(set.level(level).route, goal);
    // In the spot the parking bar fills and the bay glows: the arrow over it has brought the car in.
    for (GameObject* panel : {gm.winNotice.get(), gm.winPanel.get(), gm.failPanel.get()})
        guide.hideWhile.push_back(panel);
    if (ui.finishSlider) guide.hideWhile.push_back(&ui.finishSlider->gameObject());
    buildGuideArrow(scene, guide);

    // The minimap and the notices are used unchecked, unlike the finish slider, so
    // buildParkingPanels must have made both.
    Minimap& map = *ui.minimap;
    map.addRoads(set.town(Facts::townOf(level)));
    map.addRoads(set.level(level));
    map.guide = &guide;

    // RuleMeeting is added to the cars in buildParkingScene's judge loop, so this function has to
    // run after that loop.
    ui.notices->meeting = rig.viewedCar.getComponent<RuleMeeting>();
}

/// A painted start slot round where the car starts: a line across its nose and one down
/// each side, open behind, where the follow camera would show a line as a bar under the HUD's
/// bottom buttons.
void buildStartLine(Scene& scene, const BuiltLevel& built) {
    if (!built.start) return;
    GameObject& line = scene.create("StartLine", built.root);
    line.transform().setPositionAndRotation(built.start->transform().position(), built.start->transform().rotation());
    const glm::vec3 white{0.95f, 0.95f, 0.92f};
    // In the start marker's own axes, with +Z ahead. The side lines are centred at 0.7 and 4.6
    // long, so they run from -1.6 to 3.0 and meet the nose line. Its width of 3.1 is the 2.9
    // between them plus one line's width, which closes the corners.
    const glm::vec3 pieces[3][2] = {
        {{0, 0, 3.0f}, {3.1f, 1, 0.3f}}, {{-1.45f, 0, 0.7f}, {0.2f, 1, 4.6f}}, {{1.45f, 0, 0.7f}, {0.2f, 1, 4.6f}}};
    for (const auto& piece : pieces)
        drawnPart(scene, &line, "Paint", meshes::plane(), piece[0], piece[1], white).setCastShadows(false);
}

void buildSounds(Scene& scene, ParkingController& gm) {
    GameObject& audio = scene.create("Sounds");
    gm.music = &sceneSound(scene, audio, "Music", "music_drive", true, true);
    gm.menuMusic = &sceneSound(scene, audio, "WinMusic", "music_menu", true, false);
    gm.winSound = &sceneSound(scene, audio, "LevelWin", "win", false, false);
    gm.shoutSound = &sceneSound(scene, audio, "ManShouting", "shout", false, false);
    gm.indicatorSound = &sceneSound(scene, audio, "Indicator", "tick", false, false);
    gm.indicatorSoundObject = &gm.indicatorSound->gameObject();
    // The tick lives on the sound's own object, the one gm also holds as indicatorSoundObject. Its
    // condition captures nothing and asks for the chosen car's lamps afresh on each call.
    IndicatorTick& tick = gm.indicatorSoundObject->addComponent<IndicatorTick>();
    tick.sound = gm.indicatorSound;
    // The lamp, not the flags: a judged turn puts the lamp out and leaves its flag set.
    tick.indicatorOn = [] { return chosenCarLampBlinking(Side::Left) || chosenCarLampBlinking(Side::Right); };
}

/// Paper confetti over the level's parking spot, thrown by the win.
void buildWinParticles(Scene& scene, ParkingController& gm, const BuiltLevel* level) {
    // Without a level the confetti stays at the world origin. If a level has several FinalPoint
    // volumes, the last one sets the place.
    glm::vec3 at{0.0f};
    if (level)
        for (GameObject* volume : level->volumes)
            if (volume->compareTag("FinalPoint")) at = volume->transform().position();
    buildPaperConfetti(scene, gm.winParticles, at, "WinParticles", 3);
}

// Gives the keys the same button objects the player touches. It only reads what the panels and
// driving rig have filled in, so it must follow both. In the indicator pairs, index 0 is the on
// button and index 1 the off button.
void bindKeys(Scene& scene, DrivingKeyShortcuts& keys, ParkingController& gm, const ParkingUiParts& ui) {
    keys.engineStart = gm.engineStartButton;
    keys.seatBelt = gm.seatBeltButton;
    keys.leftOn = gm.leftIndicatorButtons[0];
    keys.leftOff = gm.leftIndicatorButtons[1];
    keys.rightOn = gm.rightIndicatorButtons[0];
    keys.rightOff = gm.rightIndicatorButtons[1];
    keys.drive = ui.gearDrive;
    keys.reverse = ui.gearReverse;
    keys.inReverse = gm.reverseHighlight;
    keys.driveCap = ui.gearDrive->findChild("Key");
    keys.reverseCap = ui.gearReverse->findChild("Key");
    keys.pauseButton = scene.find("PauseButton");
    keys.pausePanel = gm.pausePanel;
    // The resume button is optional here: a pause panel without a Card leaves it null. The camera
    // button's lookup below does need an InCarButtons child under the driving controls.
    GameObject* pauseCard = gm.pausePanel->findChild("Card");
    keys.resumeButton = pauseCard ? pauseCard->findChild("Resume") : nullptr;
    keys.cameraView = gm.drivingControls->findChild("InCarButtons")->findChild("CameraViewButton");
}

}  // namespace

void buildParkingScene(Scene& scene) {
    Engine& engine = *scene.engine();
    const ParkingLevelFolder& folder = engine.service<ParkingLevelFolder>();
    const ParkingLevelSet set = ParkingLevelSet::load(folder.dir);
    const CarCatalogue cars = CarCatalogue::load(CarCatalogue::defaultFile());
    // Returns before any controller or car exists, so the fault screen is all that is built. When
    // both loads fail, only the level set's errors are shown.
    if (!set.ok() || !cars.ok()) {
        buildLevelFaultScreen(scene, set.ok() ? std::vector<std::string>{cars.error()} : set.errors());
        return;
    }
    SettingsStore& store = engine.store();
    const std::int64_t storedLevel = store.getInt(keys::ParkingRuleLevels);
    // An out-of-range number does not stop the build. It only leaves out the steps that index by
    // level: look, confetti place, guidance and title card.
    const bool levelInRange = storedLevel >= 0 && storedLevel < Levels::LevelCount;
    Light& sun = lightDrivingScene(scene, true, 70.0f, 150.0f, {50.0f, -35.0f, 0.0f});

    GameObject& managerObject = scene.create("GameManager");
    ParkingController& gm = managerObject.addComponent<ParkingController>();
    LevelBuilder builder(scene, cars);

    // The towns, then each level's own content under its level object.
    const char* trackNames[2] = {"Track1", "Track2"};
    for (int t = 0; t < 2; ++t) {
        GameObject& track = scene.create(trackNames[t]);
        builder.build(set.town(t), track);
        track.setActive(false);
        (t == 0 ? gm.town1 : gm.town2) = &track;
        // The walkers hang under an object of their own, not under the town, so town and
        // population are switched separately. Their movers are enabled, but the inactive parent
        // holds them back until it is activated.
        GameObject& people = scene.create("Population" + std::to_string(t));
        const glm::vec3 shirts[3] = {{0.7f, 0.35f, 0.6f}, {0.3f, 0.6f, 0.7f}, {0.8f, 0.6f, 0.3f}};
        // Counts walkers to cycle the three shirts, starting over in each town: walker 3 wears the
        // first colour again.
        int n = 0;
        for (const Path& walk : set.town(t).population)
            moverOn(LevelBuilder::person(scene, &people, "Walker", shirts[n++ % 3]), walk, true);
        people.setActive(false);
        gm.townPopulations.push_back(&people);
    }
    std::array<BuiltLevel, Levels::LevelCount> built;
    std::array<GameObject*, Levels::LevelCount> bays{};
    for (int i = 0; i < Levels::LevelCount; ++i) {
        GameObject& root = scene.create("ParkingLevel" + std::to_string(i));
        built[i] = builder.build(set.level(i), root);
        bays[i] = buildParkingMarks(scene, built[i], set.level(i));
        buildStartLine(scene, built[i]);
        // Colliders from all levels are gathered in one flat list, in level order.
        for (BoxCollider* collider : built[i].reverseParkColliders) gm.reverseParkColliders.push_back(collider);
        root.setActive(false);
        gm.levelObjects.push_back(&root);
        // Pushed even when the level has no start, so that startMarkers and levelObjects both keep
        // the level number as their index.
        gm.startMarkers.push_back(built[i].start);
    }

    // The look of the level that plays: its light, sky and the land round its town.
    if (levelInRange) {
        const LevelFile& level = set.level(static_cast<int>(storedLevel));
        // Any town name other than Track2 counts as the first town.
        const int town = level.town == "Track2" ? 1 : 0;
        applyLevelLook(scene, level, sun, *built[storedLevel].root, {&level, &set.town(town)},
                       {town == 0 ? gm.town1.get() : gm.town2.get()}, 150.0f);
    }

    // Shared objects, each from its level's marker or path (docs/LEVELS.md).
    buildTrafficCar(scene, gm, *built[Facts::TrafficCarLevel].root,
                    *set.level(Facts::TrafficCarLevel).pathsNamed("TrafficCar").front(), cars);
    buildBoomBarrier(scene, gm, *built[Facts::BoomBarrierLevel].root,
                     *markerOf(built[Facts::BoomBarrierLevel], "BoomBarrier"));
    for (const ZebraCrossing& zebra : Facts::Zebras)
        buildPedestrians(scene, gm, *built[zebra.level].root, set.level(zebra.level));
    // ZebraGO in the order of the crossings' signals.
    std::array<const ZebraCrossing*, std::size(Facts::Zebras)> bySignal{};
    // Sorts by slot: a crossing whose signal is 1 lands in slot 1 wherever it stands in Zebras.
    // The signals must therefore be distinct and run from 0 without gaps, or a slot stays null and
    // the loop below dereferences it.
    for (const ZebraCrossing& zebra : Facts::Zebras) bySignal[zebra.signal] = &zebra;
    for (const ZebraCrossing* zebra : bySignal)
        gm.zebraWalkers.push_back(
            &walkSignal(scene, *built[zebra->level].root, *markerOf(built[zebra->level], "ZebraSignal"), false));
    // Walks the levels in order and takes every StopGoSignal marker, so a level may have several
    // or none.
    for (const BuiltLevel& level : built)
        for (const auto& [name, marker] : level.markers)
            if (name == "StopGoSignal") gm.trafficLightLamps.push_back(&walkSignal(scene, *level.root, *marker, true));

    // The cars, their camera and driving controls.
    const DrivingRig rig = buildDrivingRig<ParkingJudge, TrafficRuleJudge>(
        scene, cars, gm, {.scene = DrivingScene::Parking, .farClip = 150.0f, .viewedCarInDrive = true},
        {.cars = gm.cars,
         .brakeLights = gm.brakeLights,
         .indicatorLeft = gm.leftLamps,
         .indicatorRight = gm.rightLamps,
         .camera = gm.chaseCameraRig,
         .cameraMain = gm.chaseCamera,
         .canvas = gm.drivingControls});
    // The gear selector and the engine button below both keep to this one car, so it has to be the
    // car being driven.
    CarController& controller = *rig.viewedCar.getComponent<CarController>();
    GameObject& drvCanvas = rig.view.canvas;
    gm.handbrakeButton = &rig.view.controls.handbrakeButton().gameObject();

    // Needs the rig's canvas as parent for the in-car buttons, so it comes after the rig. The
    // canvas is switched off only once it has been filled.
    const ParkingUiParts ui = buildParkingPanels(scene, gm, drvCanvas);
    buildFrameRateReadout(scene);
    drvCanvas.setActive(false);
    GearSelector& gears = managerObject.addComponent<GearSelector>();
    gears.car = &controller;
    // Handlers are bound by method name, so renaming Drive, Reverse or startEngine means changing
    // these strings too.
    ui.gearDrive->getComponent<Button>()->onClick.add(scene, gears, "Drive");
    ui.gearReverse->getComponent<Button>()->onClick.add(scene, gears, "Reverse");
    // Matches the rig's viewedCarInDrive setting, so the lit button agrees with the gear the car
    // starts in.
    gm.driveHighlight->setActive(true);
    // Parking starts with the engine off: the engine-start button starts the chosen car.
    ui.engineStart->getComponent<Button>()->onClick.add(scene, controller, "startEngine");

    // The traffic light, on the levels that have one.
    GameObject& light = scene.create("TrafficLight");
    // The lamps are first collected in the first car's judge; the loop below then copies that
    // finished list to the others, so all judges switch the same three objects.
    TrafficRuleJudge* firstRules = gm.cars[0]->getComponent<TrafficRuleJudge>();
    buildTrafficLight(scene, *firstRules, light);
    // TrafficRuleJudge moves it to its place on the traffic-light levels; elsewhere it is not part of the level.
    light.setActive(Facts::trafficLightPlace(storedLevel).has_value());

    // What the judges on every car share.
    for (const Ref<GameObject>& car : gm.cars) {
        car->addComponent<RuleMeeting>();
        ParkingJudge& hit = *car->getComponent<ParkingJudge>();
        for (GameObject* icon : ui.healthIcons) hit.healthText.push_back(icon);
        hit.finishBar = ui.finishSlider;
        TrafficRuleJudge& rules = *car->getComponent<TrafficRuleJudge>();
        rules.trafficLights = firstRules->trafficLights;
        for (int k = 0; k < 3; ++k)
            rules.trafficStart.push_back(markerOf(built[Facts::TrafficLightLevels[k]], "TrafficPos"));
        rules.trafficLight = &light;
        // Order counts: the gain notice is index 0 and the loss notice index 1.
        rules.coinNotice.push_back(ui.coinGain);
        rules.coinNotice.push_back(ui.coinLoss);
    }

    buildSounds(scene, gm);
    buildWinParticles(scene, gm, levelInRange ? &built[storedLevel] : nullptr);
    if (levelInRange) {
        const int level = static_cast<int>(storedLevel);
        // Comes after the judge loop for RuleMeeting and after the panels for the hint, minimap
        // and notices. The bay is null when the level has no FinalPoint volume.
        buildGuidance(scene, gm, ui, rig, set, level, bays[level]);
        buildTitleCard(scene, levelCardText(set.level(level), level));
    }

    bindKeys(scene, managerObject.addComponent<DrivingKeyShortcuts>(), gm, ui);

    // Scenarios and the judges' "chosen car" are the element of Cars at the stored index.
    resolvePlayerFromStore(scene, gm, &ParkingController::cars);
}

}  // namespace blinker
