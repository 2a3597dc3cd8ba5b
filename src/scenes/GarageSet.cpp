/*
 * Puts together the room where the cars are viewed and the interface over it. buildGarage makes
 * the set first, then the panel with its CarSelection, then a hidden model and properties card per
 * car, and near the end hands CarSelection the widgets, markers, smoke and sound it works with.
 * The models hang under the turntable, so GarageSpinDrag, whose target is the table, turns them
 * with it. The set's contents are placed at full size before the set is scaled down, and set and
 * panel are both returned hidden in the Garage.
 */
#include "scenes/GarageSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cars/CatalogueCarLook.h"
#include "frontend/CarSelection.h"
#include "frontend/MenuManager.h"
#include "garage/GarageDragFlag.h"
#include "garage/GarageOrbitCamera.h"
#include "garage/GarageSpinDrag.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleEngine.h"
#include "scenery/TextureScroll.h"
#include "scenes/MenuLook.h"
#include "scenes/PriceTagLabel.h"
#include "scenes/SmokePuff.h"

namespace blinker {

namespace {

// Applied to the whole set at the end of buildGarage: the start marker at z = 9 ends up at z =
// 5.4.
constexpr float SetScale = 0.6f;

MeshRenderer& prop(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 at, glm::vec3 size,
                   glm::vec3 colour, TextureKind texture = TextureKind::None, glm::vec3 emission = glm::vec3(0.0f)) {
    Material m;
    m.colour = glm::vec4(colour, 1.0f);
    m.texture = texture;
    m.emission = emission;
    return addMeshObject(scene, parent, name, std::move(mesh), at, glm::vec3(0.0f), size, m);
}

/// The room: a concrete floor, a lit turntable, a ring of pillars with lamps.
GameObject& buildSet(Scene& scene, GameObject*& turntable) {
    GameObject& set = scene.create("Garage");
    prop(scene, &set, "Floor", meshes::plane({8, 8}), {0, 0, 0}, {60, 1, 60}, {0.36f, 0.38f, 0.44f},
         TextureKind::Concrete);
    // The rim's lamps chase round the table: a checker that scrolls along the rim.
    MeshRenderer& rim = prop(scene, &set, "TableRim", meshes::cylinder(48), {0, 0.05f, 0}, {7.4f, 0.1f, 7.4f},
                             {1.0f, 0.69f, 0.13f}, TextureKind::Checker, {0.45f, 0.3f, 0.05f});
    rim.material().setTextureScale(kMainTexture, {12.0f, 0.25f});
    rim.gameObject().addComponent<TextureScroll>().scrollSpeed = {0.25f, 0.0f};
    turntable = &scene.create("Turntable", &set);
    // The top is centred at 0.08 and is 0.12 thick, so its surface lies at 0.08 + 0.06 = 0.14, the
    // height given to CarStart and CarOnTable. Change one without the other and the cars float or
    // sink.
    prop(scene, turntable, "TableTop", meshes::cylinder(48), {0, 0.08f, 0}, {7.0f, 0.12f, 7.0f}, {0.13f, 0.15f, 0.2f});
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees keeps the pillars off the axes: the first stands at about
        // x 5.4, z 12.9, and none is straight behind the table as seen from the camera's starting
        // place at x = 0.
        const float a = glm::radians(45.0f * static_cast<float>(i) + 22.5f);
        const glm::vec3 at{14.0f * std::sin(a), 0.0f, 14.0f * std::cos(a)};
        prop(scene, &set, "Pillar", meshes::box(), at + glm::vec3(0, 3.0f, 0), {1.1f, 6.0f, 1.1f},
             {0.2f, 0.24f, 0.34f});
        // The lamp is moved 0.6 towards the centre while the pillar's half width is 0.55, so about
        // half of it stands out instead of being buried in the pillar.
        prop(scene, &set, "Lamp", meshes::box(), at + glm::vec3(0, 5.6f, 0) - glm::normalize(at) * 0.6f,
             {0.5f, 0.25f, 0.5f}, {1, 1, 1}, TextureKind::None, {1.0f, 0.85f, 0.55f});
        // The stripe's underside is at 0.012 - 0.01 = 0.002, a hair above the floor, so the two
        // surfaces do not flicker through each other.
        prop(scene, &set, "Stripe", meshes::box(), at * 0.78f + glm::vec3(0, 0.012f, 0), {0.25f, 0.02f, 2.2f},
             {1.0f, 0.69f, 0.13f});
    }
    GameObject& sun = scene.create("GarageLight", &set);
    sun.transform().setEulerAngles({55.0f, -35.0f, 0.0f});
    sun.addComponent<Light>().intensity = 1.1f;
    return set;
}

/// A properties card: name, kind and three bars worked out from the car's own figures.
GameObject& buildCard(GameObject& holder, const CarDefinition& car) {
    GameObject& card = makeUiObject(holder, "Card", UiLayout::fill());
    Text& name =
        makeText(card, "Name", UiLayout::fill(32.0f, 20.0f, 32.0f, 220.0f), car.name, metrics::headingFont, true);
    name.align = TextAlign::Left;
    Text& kind = makeText(card, "Kind", UiLayout::fill(32.0f, 78.0f, 32.0f, 180.0f), car.kind, metrics::smallFont);
    kind.align = TextAlign::Left;
    kind.color = palette::textMuted;
    // Power as a driver reads it off a brochure; the bar still shows it against the car's weight.
    const float kw = VehicleEngine(car.settings.engine).peakPowerKw();
    // Mass is in kg, so 1500 kg is 1.5 t; with 150 kW that makes 100 kW per tonne, and the bar
    // fills to 100 / 300 = 0.33. The floor of 0.1 t prevents a division by zero for a car with no
    // mass.
    const float kwPerTonne = kw / std::max(car.settings.mass / 1000.0f, 0.1f);
    // The stats table below keeps pointers into these buffers, so they must outlive the loop that
    // reads it.
    char speed[32], power[32], weight[32];
    std::snprintf(speed, sizeof speed, "%.0f km/h", car.settings.maxSpeedKmh);
    std::snprintf(power, sizeof power, "%.0f kW", kw);
    std::snprintf(weight, sizeof weight, "%.0f kg", car.settings.mass);
    const struct {
        const char* label;
        const char* value;
        float fill;
    } stats[] = {
        {"SPEED", speed, car.settings.maxSpeedKmh / 280.0f},
        {"POWER", power, kwPerTonne / 300.0f},
        {"WEIGHT", weight, car.settings.mass / 2600.0f},
    };
    float y = 132.0f;
    for (const auto& s : stats) {
        Text& label =
            makeText(card, "Stat", UiLayout::at(anchors::topLeft, {32.0f, y}, {170.0f, 44.0f}), s.label, 26.0f, true);
        label.align = TextAlign::Left;
        label.color = palette::textMuted;
        UiImage& track = makeImage(card, "Track", UiLayout::at(anchors::topLeft, {200.0f, y + 12.0f}, {220.0f, 20.0f}),
                                   ImageShape::RoundedSquare, palette::track);
        track.cornerRadius = 10.0f;
        track.raycastTarget = false;
        UiImage& fill =
            makeImage(track.gameObject(), "Fill", UiLayout::fill(), ImageShape::RoundedSquare, palette::primary);
        fill.cornerRadius = 10.0f;
        // The divisors in the table set what counts as a full bar: 280 km/h, 300 kW per tonne and
        // 2600 kg. Larger figures stop at 1, and small ones keep a stub of 0.08, so no bar looks
        // empty.
        fill.fillAmount = std::clamp(s.fill, 0.08f, 1.0f);
        fill.raycastTarget = false;
        Text& value =
            makeText(card, "Value", UiLayout::at(anchors::topLeft, {434.0f, y}, {160.0f, 44.0f}), s.value, 26.0f);
        value.align = TextAlign::Left;
        y += 52.0f;
    }
    // The cards all fill the same frame, so each starts hidden; otherwise they would draw over one
    // another.
    card.setActive(false);
    return card;
}

}  // namespace

Garage buildGarage(Scene& scene, GameObject& canvas, MenuManager& menu, const CarCatalogue& catalogue) {
    Garage out;
    GameObject* turntable = nullptr;
    GameObject& set = buildSet(scene, turntable);
    out.set = &set;

    // The marker's sideways offset is 9 times the tangent of what the display yaw lacks to 180
    // degrees: a yaw of 150 would give 9 x 0.577 = 5.2, a yaw of 180 none. Working it out from
    // DisplayYaw keeps the path to the table in line with the car's nose if that heading changes.
    GameObject& point1 = scene.create("CarStart", &set);
    // Straight behind the table along the display heading, so each car rolls in nose first.
    point1.transform().setPosition({9.0f * std::tan(glm::radians(180.0f - CarSelection::DisplayYaw)), 0.14f, 9.0f});
    GameObject& point2 = scene.create("CarOnTable", &set);
    point2.transform().setPosition({0.0f, 0.14f, 0.0f});
    GameObject& cameraTarget = scene.create("CameraTarget", &set);
    cameraTarget.transform().setPosition({0.0f, 0.75f, 0.0f});

    // ---- The panel over the set ----
    GameObject& panel = makeScreen(canvas, "CarSelection", false);
    out.panel = &panel;
    DragArea& drag = makeDragArea(panel, "DragArea", UiLayout::fill());
    GarageDragFlag& dragFlag = drag.gameObject().addComponent<GarageDragFlag>();
    drag.onDrag.add(scene, dragFlag, "OnDrag");
    drag.onEndDrag.add(scene, dragFlag, "OnEndDrag");

    CarSelection& selection = panel.addComponent<CarSelection>();
    // Buy and Select come first, so keys and pads start on whichever of them shows.
    Button& buy =
        makeButton(panel, "Buy", UiLayout::at(anchors::bottomRight, {-40.0f, -40.0f}, {420.0f, 140.0f}), "BUY");
    buy.onClick.add(scene, selection, "PurchaseCar");
    // Select has the same rectangle as Buy, so the two must not be active together.
    Button& choose = makeButton(panel, "Select", UiLayout::at(anchors::bottomRight, {-40.0f, -40.0f}, {420.0f, 140.0f}),
                                "SELECT", ButtonStyle::Go);
    choose.onClick.add(scene, selection, "SelectedCar");
    choose.onClick.add(scene, menu, "SelectCar");
    // The label is looked up by child name and used without a test, so makeButton has to go on
    // creating a child called Label.
    for (Button* b : {&buy, &choose}) b->gameObject().findChild("Label")->getComponent<Text>()->fontSize = 56.0f;
    makeBackButton(panel, scene, menu, "BackBtnCarSelection");
    makeTitle(panel, "GARAGE", true);
    selection.balanceText = &makeCoinCounter(panel, "TotalCash");

    Text& zoomLabel = makeText(panel, "ZoomLabel", UiLayout::at(anchors::topRight, {-300.0f, 176.0f}, {120.0f, 60.0f}),
                               "ZOOM", metrics::smallFont, true);
    zoomLabel.color = palette::textMuted;
    // The slider's range is the camera's distance, since the orbit camera gets it as
    // distanceSlider further down. It starts at the orbit's own StartDistance so that the two
    // agree from the outset.
    Slider& zoom = makeSlider(panel, "Zoom", UiLayout::at(anchors::topRight, {-40.0f, 170.0f}, {260.0f, 72.0f}), 3.2f,
                              8.0f, GarageOrbitCamera::StartDistance);
    zoom.handleSize = 52.0f;
    zoom.trackColor = palette::panelRaised;

    Button& left = makeIconButton(panel, "Left", UiLayout::at(anchors::left, {50.0f, -40.0f}, {150.0f, 150.0f}),
                                  ImageShape::Arrow);
    left.gameObject().findChild("Icon")->getComponent<UiImage>()->rotation = 180.0f;
    left.gameObject().getComponent<Panel>()->cornerRadius = 75.0f;
    left.onClick.add(scene, selection, "leftButton");
    Button& right = makeIconButton(panel, "Right", UiLayout::at(anchors::right, {-50.0f, -40.0f}, {150.0f, 150.0f}),
                                   ImageShape::Arrow);
    right.gameObject().getComponent<Panel>()->cornerRadius = 75.0f;
    right.onClick.add(scene, selection, "RightButton");

    Panel& cardFrame =
        makePanel(panel, "CarProperties", UiLayout::at(anchors::bottomLeft, {40.0f, -40.0f}, {620.0f, 310.0f}));
    cardFrame.borderWidth = 4.0f;
    cardFrame.raycastTarget = true;

    Panel& pricePill = makeGoldPill(panel, "PriceTag", UiLayout::at(anchors::bottom, {0.0f, -52.0f}, {460.0f, 116.0f}));
    GameObject& lock = makeLock(pricePill.gameObject(), "Lock",
                                UiLayout::at(anchors::left, {34.0f, -2.0f}, {62.0f, 70.0f}), palette::coin);
    Text& price = makeText(pricePill.gameObject(), "Price", UiLayout::fill(80.0f, 0.0f, 80.0f, 0.0f), "",
                           metrics::headingFont, true);
    price.color = palette::coin;
    // The pill shows the price in words a player knows: "Owned" where the car's own text says "Ready".
    Text& shownPrice = makeText(pricePill.gameObject(), "PriceShown", UiLayout::fill(80.0f, 0.0f, 80.0f, 0.0f), "",
                                metrics::headingFont, true);
    shownPrice.color = palette::coin;
    // CarSelection is given price and not shownPrice; PriceTagLabel links the two, so the wording
    // can change without touching the text that the selection holds. Both texts share one
    // rectangle in the pill.
    PriceTagLabel& priceLabel = pricePill.gameObject().addComponent<PriceTagLabel>();
    priceLabel.source = &price;
    priceLabel.shown = &shownPrice;

    Panel& notice = makePanel(panel, "NotEnoughCash", UiLayout::at(anchors::center, {0.0f, -300.0f}, {820.0f, 130.0f}),
                              palette::fail);
    notice.raycastTarget = false;
    makeText(notice.gameObject(), "Text", UiLayout::fill(), "Not enough coins!", metrics::headingFont, true);
    notice.gameObject().setActive(false);

    // ---- The cars ----
    for (int i = 0; i < CarSelection::CarCount; ++i) {
        // A car that the catalogue does not know gets a default definition instead of being
        // skipped, so entry i of selection.Car still belongs to catalogue car i.
        CarDefinition definition;
        if (const CarDefinition* found = catalogue.car(i)) definition = *found;
        GameObject& model = scene.create("DisplayCar" + std::to_string(i), turntable);
        // The position is copied while the set is still unscaled, so the model stands on the start
        // marker, and scaling the set later moves both alike.
        model.transform().setPosition(point1.transform().position());
        buildCarLook(model, definition, i);
        model.setActive(false);
        GarageCar entry;
        entry.Car = &model;
        entry.CarProperties = &buildCard(cardFrame.gameObject(), definition);
        entry.CarPrice = definition.price;
        selection.Car.push_back(entry);
    }
    std::vector<GameObject*> puffs;
    for (float side : {-1.0f, 1.0f}) {
        Material smoke;
        smoke.colour = {0.85f, 0.87f, 0.9f, 0.55f};
        MeshRenderer& puff = addMeshObject(scene, &set, "Smoke", meshes::sphere(12), {side * 0.8f, 0.3f, 1.9f},
                                           glm::vec3(0.0f), glm::vec3(0.35f), smoke);
        puff.gameObject().addComponent<SmokePuff>();
        puff.gameObject().setActive(false);
        selection.smokeParticles.push_back(&puff.gameObject());
    }

    AudioSource& turbo = set.addComponent<AudioSource>("whoosh");
    turbo.setPlayOnAwake(false);
    GarageSpinDrag& spin = set.addComponent<GarageSpinDrag>();
    spin.target = turntable;
    spin.rotationSpeed = 2.5f;
    spin.lerpSpeed = 3.0f;

    // CarSelection was added to the panel early so that the buttons could bind to it; these
    // references can be filled only now that the widgets, cars and markers exist.
    selection.CarProperties = &cardFrame.gameObject();
    selection.CarPrice = &price;
    selection.lockIcon = &lock;
    selection.buyButton = &buy;
    selection.selectButton = &choose;
    selection.previousButton = &left.gameObject();
    selection.nextButton = &right.gameObject();
    selection.notEnoughCash = &notice.gameObject();
    selection.turboSound = &turbo;
    selection.slideStart = &point1;
    selection.slideEnd = &point2;

    // ---- The camera ----
    GameObject& camera = scene.create("MainCamera");
    camera.transform().setPosition({0.0f, 2.0f, -4.48f});
    camera.addComponent<Camera>();
    GarageOrbitCamera& orbit = camera.addComponent<GarageOrbitCamera>();
    // With the orbit off, the camera keeps the position given above until the component is
    // enabled.
    orbit.setEnabled(false);
    orbit.target = &cameraTarget;
    orbit.height = 1.1f;
    orbit.heightDamping = 4.0f;
    orbit.distanceSlider = &zoom;
    out.camera = &camera;

    // The set is built in metres and shown at 0.6 scale: at the camera's starting
    // distance the whole car and the turntable's rim fit the screen.
    set.transform().setLocalScale(glm::vec3(SetScale));
    set.setActive(false);
    panel.setActive(false);
    return out;
}

}  // namespace blinker
