#include "scenes/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/ui/UiBuild.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

void Speedometer::reflect(Reflect<Speedometer, ClassInfo>& r) {
    r.field("car", &Speedometer::car).field("readout", &Speedometer::readout).field("kmh", &Speedometer::kmh);
}

void Speedometer::Update() {
    const CarController* c = car.get();
    if (!c) return;
    const float speed = c->speed();
    const std::int64_t shown = std::isfinite(speed) ? static_cast<std::int64_t>(std::lround(speed)) : 0;
    if (Text* text = readout.get(); text && (shown != kmh || text->text.empty())) text->text = std::to_string(shown);
    kmh = shown;
}

Speedometer& buildSpeedometer(GameObject& canvas, CarController& car) {
    // Bottom middle, under the car: between the wheel or arrows on the left and the
    // gear, handbrake and pedal buttons on the right in both driving scenes.
    Panel& dial =
        makePanel(canvas, "Speedometer", UiLayout::at(anchors::bottom, {0, -28}, {250, 92}), rgb(0x0E1A33, 0.8f));
    dial.raycastTarget = false;
    dial.borderWidth = 3;
    dial.borderColor = palette::panelBorder;
    // Plain type on the dial's dark face: no outline to draw for every glyph each frame.
    Text& value = makeText(dial.gameObject(), "Value", UiLayout::at(anchors::left, {14, 0}, {112, 80}), "0",
                           metrics::headingFont, true);
    value.align = TextAlign::Right;
    Text& unit = makeText(dial.gameObject(), "Unit", UiLayout::at(anchors::right, {-18, 4}, {96, 60}), "km/h",
                          metrics::bodyFont, false);
    unit.align = TextAlign::Left;
    unit.color = palette::textMuted;
    Speedometer& meter = dial.gameObject().addComponent<Speedometer>();
    meter.car = &car;
    meter.readout = &value;
    return meter;
}

}  // namespace blinker
