/*
 * Builds a sample screen of widgets and a driver component that animates it. The builder creates
 * the widgets, hands the driver references to the four it works with, then binds the events by
 * method name. Clicks and slider changes reach both the driver and the caller's handler. Drag
 * events go to the handler alone, while the driver polls the drag area each frame to turn the
 * wheel.
 */
#include "scenes/UiDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UiBuild.h"

namespace blinker {

void UiDemoDriver::Clicked() {
    ++clicks;
    if (Text* t = status.get()) t->text = "Play clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
}

// The value is used directly as the fill fraction, which fits because the slider runs from 0 to 1.
void UiDemoDriver::Volume(float value) {
    if (UiImage* bar = progress.get()) bar->fillAmount = value;
}

void UiDemoDriver::Update() {
    UiImage* w = wheel.get();
    if (!w) return;
    DragArea* drag = steering.get();
    if (drag && drag->dragging()) {
        // Set from the whole drag rather than added up per frame, so the wheel follows the pointer
        // back as well. A drag of 100 gives 60, and from 225 on the wheel stays at its 135 stop.
        w->rotation = std::clamp(drag->totalDelta().x * 0.6f, -135.0f, 135.0f);
    } else {
        // Let go, the wheel springs back to the centre.
        w->rotation *= std::exp(-10.0f * time().unscaledDeltaTime());
        // Exponential decay never quite reaches zero, so the last trace is cut off. From 135 this
        // takes about 0.8 s.
        if (std::fabs(w->rotation) < 0.05f) w->rotation = 0.0f;
    }
}

GameObject& buildUiDemo(Scene& scene, Component& handlerTarget) {
    GameObject& canvas = makeCanvas(scene, "UiDemo");
    UiDemoDriver& driver = canvas.addComponent<UiDemoDriver>();

    // Coins, top left: a pill with a coin and a bold count.
    Panel& coins = makePanel(canvas, "Coins", UiLayout::at(anchors::topLeft, {40, 40}, {340, 100}));
    // Half the height of 100, which makes the ends full half circles.
    coins.cornerRadius = 50;
    makeImage(coins.gameObject(), "Coin", UiLayout::at(anchors::left, {18, 0}, {68, 68}), ImageShape::Coin,
              palette::coin);
    Text& count =
        makeText(coins.gameObject(), "Count", UiLayout::fill(104, 0, 28, 0), "12,450", metrics::labelFont, true);
    count.align = TextAlign::Left;

    // A round timer, top centre.
    UiImage& timer =
        makeImage(canvas, "Timer", UiLayout::at(anchors::top, {0, 36}, {112, 112}), ImageShape::Ring, palette::go);
    // The ring and its number are fixed samples; the driver holds no reference to them.
    timer.fillMethod = FillMethod::Radial;
    timer.fillAmount = 0.7f;
    Text& seconds = makeText(timer.gameObject(), "Seconds", UiLayout::fill(), "42", metrics::bodyFont, true);
    seconds.outlineWidth = 2;

    makeIconButton(canvas, "Pause", UiLayout::at(anchors::topRight, {-40, 40}, {112, 112}), ImageShape::Pause);

    // The card in the middle.
    Panel& card = makePanel(canvas, "Card", UiLayout::at(anchors::center, {0, 0}, {920, 760}));
    card.borderWidth = 3;
    GameObject& c = card.gameObject();
    UiLayout titleBand = UiLayout::topBand(110, 0);
    titleBand.position.y = 28;
    Text& title = makeText(c, "Title", titleBand, "Blinker", metrics::titleFont, true);
    title.shadow = true;
    Text& subtitle = makeText(c, "Subtitle", UiLayout::at(anchors::top, {0, 140}, {900, 50}),
                              "Level 4 \xC2\xB7 Parking", metrics::bodyFont);
    subtitle.color = palette::textMuted;
    makeImage(c, "Car", UiLayout::at(anchors::top, {0, 195}, {400, 200}), ImageShape::Car, rgb(0xE8EEF9));
    // The middle star sits 12 higher than its neighbours, and the third takes the panel's raised
    // colour to look unearned.
    const float starX[3] = {-100, 0, 100};
    for (int i = 0; i < 3; ++i)
        makeImage(c, "Star" + std::to_string(i + 1),
                  UiLayout::at(anchors::top, {starX[i], i == 1 ? 400.0f : 412.0f}, {80, 80}), ImageShape::Star,
                  i < 2 ? palette::coin : palette::panelRaised);

    Panel& track = makePanel(c, "Progress", UiLayout::at(anchors::top, {0, 510}, {640, 36}), palette::track);
    track.cornerRadius = 18;
    track.shadow = false;
    // Inset by 5 on each side, the bar is 26 high inside the 36 track, so its radius of 13 keeps
    // the ends round like the track's 18.
    UiImage& bar = makeImage(track.gameObject(), "Fill", UiLayout::fill(5), ImageShape::RoundedSquare, palette::go);
    bar.cornerRadius = 13;
    // Matches the slider's starting value below, since the bar is otherwise written only when the
    // slider reports a change.
    bar.fillAmount = 0.65f;

    Text& volumeLabel = makeText(c, "VolumeLabel", UiLayout::at(anchors::top, {-230, 574}, {200, 96}), "Volume");
    volumeLabel.align = TextAlign::Left;
    Slider& volume = makeSlider(c, "Volume", UiLayout::at(anchors::top, {100, 574}, {480, 96}), 0, 1, 0.65f);

    // The main actions sit on the card's bottom edge, half outside it.
    Button& garage = makeButton(c, "Garage", UiLayout::at(anchors::bottom, {0.5f, 0.5f}, {-310, 0}, {260, 120}),
                                "Garage", ButtonStyle::Secondary);
    // Spans -160 to 160, which leaves a gap of 20 to the button on either side.
    Button& play = makeButton(c, "Play", UiLayout::at(anchors::bottom, {0.5f, 0.5f}, {0, 0}, {320, 132}), "PLAY");
    Button& locked = makeButton(c, "Locked", UiLayout::at(anchors::bottom, {0.5f, 0.5f}, {310, 0}, {260, 120}),
                                "Locked", ButtonStyle::Go);
    locked.interactable = false;
    (void)garage;

    Text& status = makeText(canvas, "Status", UiLayout::at(anchors::bottom, {0, -24}, {900, 60}),
                            "Tap PLAY, drag the wheel", metrics::bodyFont, true);
    status.outlineWidth = 3;

    // Driving controls: a steering area bottom left, pedals bottom right.
    DragArea& steering = makeDragArea(canvas, "Steering", UiLayout::at(anchors::bottomLeft, {60, -60}, {320, 320}));
    // The wheel is a child filling the drag area, so rotating it leaves the area that takes the
    // drag unturned.
    UiImage& wheel = makeImage(steering.gameObject(), "Wheel", UiLayout::fill(), ImageShape::SteeringWheel,
                               palette::white.withAlpha(0.92f));
    makeIconButton(canvas, "Brake", UiLayout::at(anchors::bottomRight, {-300, -60}, {180, 240}), ImageShape::Pedal,
                   ButtonStyle::Fail);
    makeIconButton(canvas, "Gas", UiLayout::at(anchors::bottomRight, {-60, -60}, {180, 280}), ImageShape::Pedal,
                   ButtonStyle::Go);

    // The driver was added before these widgets existed; its methods check each reference and do
    // nothing while one is unset.
    driver.status = &status;
    driver.wheel = &wheel;
    driver.progress = &bar;
    driver.steering = &steering;

    play.onClick.add(scene, driver, "Clicked");
    play.onClick.add(scene, handlerTarget, "DemoClick");
    // EventValue passes the slider's new value on as the method's float argument.
    volume.onValueChanged.add(scene, driver, "Volume", Binding::EventValue{});
    volume.onValueChanged.add(scene, handlerTarget, "DemoSlider", Binding::EventValue{});
    steering.onDrag.add(scene, handlerTarget, "DemoDrag", Binding::EventValue{});
    steering.onEndDrag.add(scene, handlerTarget, "DemoDragEnd", Binding::EventValue{});
    return canvas;
}

}  // namespace blinker
