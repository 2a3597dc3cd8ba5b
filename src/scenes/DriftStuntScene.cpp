#include "scenes/DriftStuntScene.h"

#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "car_controls/DrivingKeyShortcuts.h"
#include "car_controls/IndicatorLamp.h"
#include "cars/CarCatalogue.h"
#include "drift_stunt/BackToTrack.h"
#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/StuntJudge.h"
#include "levels/DriftStuntLevelSet.h"
#include "levels/LevelFacts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenery/FrameRateReadout.h"
#include "scenes/CameraFlyBy.h"
#include "scenes/CourseGuideLine.h"
#include "scenes/DriftStuntContent.h"
#include "scenes/DriftStuntPanels.h"
#include "scenes/DrivingRig.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelFaultScreen.h"
#include "scenes/LevelLighting.h"
#include "scenes/LevelLook.h"
#include "scenes/Minimap.h"
#include "scenes/PaperConfetti.h"
#include "scenes/RouteGuide.h"
#include "scenes/ShowWith.h"
#include "scenes/TitleCard.h"
#include "state/StoreKeys.h"

namespace blinker {

// Starts with the default folder of each mode. buildDriftStuntScene reads the folders through the
// engine's service, so they must be changed before the scene is built.
DriftStuntLevelFolders::DriftStuntLevelFolders(Engine&)
    : drift(DriftStuntLevelSet::defaultDir(DriftStuntMode::Drift)),
      stunt(DriftStuntLevelSet::defaultDir(DriftStuntMode::Stunt)) {}

namespace {

constexpr int ReturnMarkerCount = 13;

/// What the scene's shared lists take from one mode's ten levels.
struct ModeContent {
    std::array<BuiltLevel, DriftStuntLevelSet::LevelCount> built;
    RefList<GameObject> arrows;         // drift: the shared list of 68
    RefList<GameObject> planes;         // drift: the six airport planes
    RefList<GameObject> returnMarkers;  // stunt: CarsPosAtCheckpoint 0-12
};

ModeContent buildMode(Scene& scene, LevelBuilder& builder, const DriftStuntLevelSet& set, DriftStuntMode mode) {
    ModeContent content;
    const bool drift = mode == DriftStuntMode::Drift;
    std::array<GameObject*, 6> planes{};
    std::array<GameObject*, ReturnMarkerCount> returns{};
    for (int i = 0; i < DriftStuntLevelSet::LevelCount; ++i) {
        const LevelFile& level = set.level(i);
        GameObject& root = scene.create(std::string(drift ? "DriftLevel" : "StuntLevel") + std::to_string(i));
        BuiltLevel& built = content.built[i];
        built = builder.build(level, root);
        tagFinishMarks(scene, root, built.markers);
        for (std::size_t a = 0; a < level.arrows.size(); ++a) {
            GameObject& arrow = buildGuideArrow(scene, root, level.arrows[a]);
            arrow.setActive(a == 0);  // the level's first arrow shows from the start
            content.arrows.push_back(&arrow);
        }
        for (const Marker& light : level.streetLights) buildStreetLight(scene, root, light);
        for (const Ramp& ramp : level.ramps) buildRamp(scene, root, ramp);
        for (GameObject* volume : built.volumes)
            if (volume->compareTag("PlayerBoost")) buildBoostPad(scene, *volume);
        if (const auto slots = drift ? DriftLevelFacts::planes(i) : std::nullopt) {
            planes[slots->first] = &buildPlane(scene, root, *level.pathsNamed("Plane1").front());
            planes[slots->second] = &buildPlane(scene, root, *level.pathsNamed("Plane2").front());
        }
        for (int k = 0; k < ReturnMarkerCount; ++k)
            if (GameObject* marker = built.marker("Return" + std::to_string(k))) returns[k] = marker;
        root.setActive(false);
    }
    for (GameObject* plane : planes)
        if (plane) content.planes.push_back(plane);
    for (GameObject* marker : returns)
        if (marker) content.returnMarkers.push_back(marker);
    return content;
}

/// The opening's camera of one group: a fly-by along the level's path of that
/// name, or, without one, a sweep past the start.
GameObject& openingCamera(Scene& scene, const char* name, const LevelFile* level, const GameObject* start,
                          GameObject& car, bool second) {
    GameObject& object = scene.create(name);
    Camera& camera = object.addComponent<Camera>();
    camera.setDepth(1.0f);
    camera.setFieldOfView(50.0f);
    camera.setFarClipPlane(400.0f);
    CameraFlyBy& fly = object.addComponent<CameraFlyBy>();
    fly.target = &car;
    fly.seconds = second ? 5.0f : 2.5f;
    const std::vector<const Path*> paths = level ? level->pathsNamed(name) : std::vector<const Path*>{};
    // A look's own opening shot comes before the level's path of that name.
    const std::vector<glm::vec3>* shot =
        level && level->look ? (second ? &level->look->secondShot : &level->look->firstShot) : nullptr;
    if (shot && shot->size() >= 2) {
        fly.points = *shot;
    } else if (!paths.empty()) {
        fly.points = paths.front()->points;
    } else if (start) {
        // Low in front of the car and wide to one side, or a high pass from behind.
        const Transform& t = start->transform();
        const glm::vec3 f = t.forward(), r = t.right(), at = t.position();
        fly.points = second ? std::vector<glm::vec3>{at - f * 18.0f + r * 10.0f + glm::vec3(0, 9, 0),
                                                     at - f * 6.0f - r * 12.0f + glm::vec3(0, 4, 0)}
                            : std::vector<glm::vec3>{at + f * 16.0f + r * 7.0f + glm::vec3(0, 1.5f, 0),
                                                     at + f * 10.0f - r * 6.0f + glm::vec3(0, 2.5f, 0)};
    }
    object.setActive(false);
    return object;
}

/// Streaks of wind at the edges of the driving camera's view, shown when fast.
GameObject& buildSpeedLines(Scene& scene, GameObject& camera) {
    // Hangs under the camera, so the streaks keep their place in the view as the car moves.
    GameObject& lines = scene.create("SpeedParticle", &camera);
    const glm::vec3 white{0.95f, 0.97f, 1.0f};
    for (int i = 0; i < 10; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        // Even streaks go left and odd ones right, while the remainders by 3 and 5 vary width and
        // height so that no clear pattern forms. For i = 4 the place is x = -1.85, y = 0.5, z =
        // 6.7.
        const glm::vec3 at{side * (1.6f + 0.25f * (i % 3)), -0.9f + 0.35f * (i % 5), 3.5f + 0.8f * i};
        GameObject& streak = drawnBox(scene, lines, "Streak", at, {0.02f, 0.02f, 1.8f}, white, white * 0.8f);
        // The streaks are an effect of the view; with shadows on, they would draw dark lines over
        // the road.
        streak.getComponent<MeshRenderer>()->setCastShadows(false);
    }
    lines.setActive(false);
    return lines;
}

/// Confetti and fireworks-like bursts over the finish, hidden until a win.
void buildCelebration(Scene& scene, RefList<GameObject>& into, const BuiltLevel* level, const char* name) {
    // Over the finish bay the car glides into, which the stopped camera looks at.
    glm::vec3 at{0.0f};
    if (level)
        for (GameObject* volume : level->volumes)
            if (volume->compareTag("FinalPoint")) at = volume->transform().position();
    if (level)
        if (GameObject* mark = level->marker("TargetCar1"))
            at = mark->transform().position() + mark->transform().forward() * 4.0f;
    buildPaperConfetti(scene, into, at, name, 4);
}

/// The chase camera's swing in starts at `place` (beside the car, in its mount's
/// space), turned to look where the opening's usual shot looks: at the car.
void aimChaseShot(DriftStuntController& gp, glm::vec3 place) {
    const glm::vec3 from = gp.chaseShotPlace;
    const glm::vec3 look = eulerToQuat(gp.chaseShotTurn) * glm::vec3(0, 0, 1);
    const glm::vec3 target = std::fabs(look.x) > 1e-3f ? from + look * (-from.x / look.x) : from + look * 12.0f;
    const glm::vec3 toCar = target - place;
    if (glm::length(toCar) < 1.0f) return;
    gp.chaseShotPlace = place;
    gp.chaseShotTurn = quatToEuler(glm::quatLookAtLH(glm::normalize(toCar), glm::vec3(0, 1, 0)));
}

/// The guidance along the level's course while the player drives: the arrow over the road,
/// the minimap of the level's roads and the hint under it, from the start to the finish.
void buildCourseGuidance(Scene& scene, DriftStuntController& gp, const DriftStuntUiParts& ui, const DrivingRig& driving,
                         const LevelFile& level) {
    GameObject& guideObject = scene.create("Guide");
    RouteGuide& guide = guideObject.addComponent<RouteGuide>();
    guide.car = &driving.viewedCar;
    guide.camera = driving.view.lens;
    guide.words = RouteGuide::Words::Course;
    // The chase camera rides lower and nearer here than in town: lower too, clear of the level's hint line.
    guide.height = 1.9f;
    guide.course = CourseGuideLine::of(level).course();
    for (GameObject* panel : {gp.winPanel.get(), gp.failPanel.get()})
        if (panel) guide.hideWhile.push_back(panel);
    // Only while the player drives: not over the opening, a jump's camera shot or a return.
    guide.showWith.push_back(&driving.view.canvas);
    buildGuideArrow(scene, guide);
    Text* hint = nullptr;
    Minimap& map = buildMinimapPanel(*ui.hudGroup, hint);
    map.range = 220.0f;  // the course comes up faster than a town's streets
    map.addRoads(level);
    map.guide = &guide;
    guide.hintText = hint;
}

}  // namespace

void buildDriftStuntScene(Scene& scene) {
    Engine& engine = *scene.engine();
    const DriftStuntLevelFolders& folders = engine.service<DriftStuntLevelFolders>();
    const DriftStuntLevelSet driftSet = DriftStuntLevelSet::load(folders.drift, DriftStuntMode::Drift);
    const DriftStuntLevelSet stuntSet = DriftStuntLevelSet::load(folders.stunt, DriftStuntMode::Stunt);
    const CarCatalogue cars = CarCatalogue::load(CarCatalogue::defaultFile());
    if (!driftSet.ok() || !stuntSet.ok() || !cars.ok()) {
        std::vector<std::string> faults = driftSet.errors();
        faults.insert(faults.end(), stuntSet.errors().begin(), stuntSet.errors().end());
        if (!cars.ok()) faults.push_back(cars.error());
        buildLevelFaultScreen(scene, faults);
        return;
    }
    SettingsStore& store = engine.store();
    const bool drift = store.getInt(keys::Modes) == 1;
    const std::int64_t storedLevel = store.getInt(drift ? keys::DriftLevels : keys::StuntLevels);
    const bool levelInRange = storedLevel >= 0 && storedLevel < DriftStuntLevelSet::LevelCount;
    Light& sun = lightDrivingScene(scene, false, 120.0f, 300.0f, {52.0f, -40.0f, 0.0f});

    GameObject& controllerObject = scene.create("GamePlay2");
    DriftStuntController& gp = controllerObject.addComponent<DriftStuntController>();
    LevelBuilder builder(scene, cars);
    ModeContent driftContent = buildMode(scene, builder, driftSet, DriftStuntMode::Drift);
    ModeContent stuntContent = buildMode(scene, builder, stuntSet, DriftStuntMode::Stunt);
    for (int i = 0; i < DriftStuntLevelSet::LevelCount; ++i) {
        gp.driftLevelObjects.push_back(driftContent.built[i].root);
        gp.driftStartMarkers.push_back(driftContent.built[i].start);
        gp.stuntLevelObjects.push_back(stuntContent.built[i].root);
        gp.stuntStartMarkers.push_back(stuntContent.built[i].start);
    }
    gp.airportPlanes = driftContent.planes;

    const DrivingRig driving =
        buildDrivingRig<DriftJudge, StuntJudge>(scene, cars, gp, {.scene = DrivingScene::DriftStunt, .farClip = 300.0f},
                                                {.cars = gp.cars,
                                                 .brakeLights = gp.brakeLights,
                                                 .indicatorLeft = gp.leftLamps,
                                                 .indicatorRight = gp.rightLamps,
                                                 .camera = gp.chaseCameraRig,
                                                 .cameraMain = gp.chaseCamera,
                                                 .canvas = gp.drivingControls});
    GameObject& viewed = driving.viewedCar;
    GameObject& rig = driving.view.camera;
    rig.setActive(false);  // the opening shows it at its step 5
    GameObject& lens = *driving.view.lens;
    ScreenBlur& blur = lens.addComponent<ScreenBlur>();
    blur.radius = 3.0f;        // a hint of speed at the edges
    blur.clearCentre = 0.55f;  // the road ahead and the car stay sharp
    blur.setEnabled(false);
    GameObject& speedLines = buildSpeedLines(scene, lens);

    GameObject& drvCanvas = driving.view.canvas;
    const DriftStuntUiParts ui = buildDriftStuntPanels(scene, gp, drvCanvas);
    buildFrameRateReadout(scene);
    drvCanvas.setActive(false);
    ShowWith& hudWithCamera = controllerObject.addComponent<ShowWith>();
    hudWithCamera.source = &rig;
    hudWithCamera.hiddenBy = gp.openingFade;
    hudWithCamera.targets.push_back(ui.hudGroup);

    // The opening's two camera groups, over the level that will play.
    const DriftStuntLevelSet& set = drift ? driftSet : stuntSet;
    const ModeContent& content = drift ? driftContent : stuntContent;
    const LevelFile* level = levelInRange ? &set.level(static_cast<int>(storedLevel)) : nullptr;
    const GameObject* start = levelInRange ? content.built[storedLevel].start : nullptr;
    if (level)
        applyLevelLook(scene, *level, sun, *content.built[storedLevel].root, {level}, {}, 300.0f);
    else
        applyLevelLighting(scene, LevelLight::Day, sun, nullptr);
    if (level && level->look && level->look->chaseShot) aimChaseShot(gp, *level->look->chaseShot);
    if (level) buildTitleCard(scene, levelCardText(*level, static_cast<int>(storedLevel)));
    if (level) buildCourseGuidance(scene, gp, ui, driving, *level);
    gp.openingShot1.push_back(&openingCamera(scene, "Camera1", level, start, viewed, false));
    gp.openingShot2.push_back(&openingCamera(scene, "Camera2", level, start, viewed, true));

    GameObject& audio = scene.create("Sounds");
    gp.music = &sceneSound(scene, audio, "Music", "music_drive", true, true);
    gp.menuMusic = &sceneSound(scene, audio, "WinMusic", "music_menu", true, false);
    gp.winSound = &sceneSound(scene, audio, "WinSound", "win", false, false);
    gp.failSound = &sceneSound(scene, audio, "FailSound", "fail", false, false);
    gp.engineStartSound = &sceneSound(scene, audio, "EngineStartSound", "engine", false, false);
    gp.celebrationSound = &sceneSound(scene, audio, "WinLevelCelebration", "chime", false, false);
    AudioSource& checkpointSound = sceneSound(scene, audio, "CheckPointSound", "chime", false, false);
    const BuiltLevel* playing = levelInRange ? &content.built[storedLevel] : nullptr;
    buildCelebration(scene, gp.winParticles, drift ? playing : nullptr, "WinParticles");
    buildCelebration(scene, gp.stuntWinParticles, drift ? nullptr : playing, "StuntWinParticles");
    gp.stuntHiddenObject = &scene.create("StuntHide", stuntContent.built[StuntLevelFacts::StuntHideLevel].root);

    // What the judges on every car share.
    for (const Ref<GameObject>& car : gp.cars) {
        DriftJudge& judge = *car->getComponent<DriftJudge>();
        judge.totalDriftScore = ui.totalDrift;
        judge.driftScoreText = ui.streak;
        judge.bonusText = ui.bonus;
        judge.bonusPanel = ui.bonusDisplay;
        judge.driftTexts = ui.ratingLabels;
        judge.driftScorePanel = ui.streakDisplay;
        judge.speedParticles = &speedLines;
        judge.chaseCamera = &lens;
        judge.arrows = driftContent.arrows;
        judge.checkpointSound = &checkpointSound;
        StuntJudge& stunt = *car->getComponent<StuntJudge>();
        stunt.returnMarkers = stuntContent.returnMarkers;
        stunt.speedParticles = &speedLines;
        stunt.chaseCamera = &lens;
    }

    // Keys for the on-screen buttons: Enter starts the engine then fastens the belt, 1/2 indicators, R returns
    // to the checkpoint, Escape pauses.
    DrivingKeyShortcuts& keysForButtons = controllerObject.addComponent<DrivingKeyShortcuts>();
    keysForButtons.engineStart = gp.engineStartButton;
    keysForButtons.seatBelt = gp.seatBeltButton;
    keysForButtons.leftOn = gp.leftIndicatorButtons[0];
    keysForButtons.leftOff = gp.leftIndicatorButtons[1];
    keysForButtons.rightOn = gp.rightIndicatorButtons[0];
    keysForButtons.rightOff = gp.rightIndicatorButtons[1];
    // R (parking's reverse/drive key) clicks the checkpoint-return button, in drift the back-to-track one:
    // both its slots point at it.
    GameObject* rButton = gp.checkpointReturnButton.get();
    if (drift && levelInRange) {
        BackToTrack& back = controllerObject.addComponent<BackToTrack>();
        back.course.emplace(driftSet.level(static_cast<int>(storedLevel)));
        rButton = &buildBackToTrackUi(scene, back, drvCanvas);
    }
    keysForButtons.drive = rButton;
    keysForButtons.reverse = rButton;
    keysForButtons.pauseButton = ui.pauseButton;
    keysForButtons.pausePanel = gp.pausePanel;
    keysForButtons.resumeButton = ui.resumeButton;
    keysForButtons.cameraView = drvCanvas.findChild("InCarButtons")->findChild("CameraViewButton");

    // Scenarios and the judges' "selected car" are the element of DriftCars at the stored index.
    resolvePlayerFromStore(scene, gp, &DriftStuntController::cars);
}

}  // namespace blinker
