/*
 * Draws the interface's components and turns finger calls into state changes and handler calls.
 * Painting takes two steps: decorate writes the look of the moment into a UiDecoration, controls
 * first, and paint then reads it, which is how a Button's pressed state sinks the face of a Panel
 * on the same object. Touches run from pointerDown, which claims the finger, through pointerMove
 * to pointerUp or pointerCancel, and the control updates its own fields before it invokes its
 * events. Many public numbers are cleaned where they are used, so a NaN or a negative size set by
 * a scene falls back to a usable value.
 */
#include "platform/ui/UiWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiCallTap.h"
#include "platform/ui/UiPainter.h"

namespace blinker {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBig = 1e9f;  // slider ends beyond this are taken as this

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Infinity and NaN both become 0, not kBig; only finite values are clamped, so 1e12 gives 1e9 and
// -3 gives 0.
float nonNegative(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, kBig) : 0.0f; }

/// Design space of a picture: x right, y down, centred on the box, one unit
/// being half the fitted picture's width; turned by the image's rotation.
struct Frame {
    glm::vec2 center;
    float unit;
    // Kept as cosine and sine so that turning a point needs no trigonometry.
    float cosA, sinA;
    glm::vec2 operator()(float x, float y) const {
        x *= unit;
        y *= unit;
        // Since y points down, positive degrees turn clockwise: at 90 degrees the point (1, 0)
        // lands at (0, 1), below the centre.
        return center + glm::vec2(x * cosA - y * sinA, x * sinA + y * cosA);
    }
    glm::vec2 operator()(glm::vec2 p) const { return (*this)(p.x, p.y); }
};

// Picks the largest scale at which a picture of twice these half sizes fits the box without
// stretching. A car (1 by 0.5) in a 200 by 60 box gets min(200 / 2, 60 / 1) = 60 pixels per unit.
// A box with negative width or height gives 0, so the picture shrinks to a point.
Frame fit(const UiBox& box, float halfWidth, float halfHeight, float degrees) {
    const float unit = std::max(0.0f, std::min(box.width() / (2.0f * halfWidth), box.height() / (2.0f * halfHeight)));
    const float a = finiteOr(degrees, 0.0f) * kPi / 180.0f;
    return {box.center(), unit, std::cos(a), std::sin(a)};
}

// The radius is in design units like the box. The outline is built there and then turned point by
// point, but the number of corner segments follows the radius in final size, so large pictures get
// smoother corners.
void designRoundedBox(UiPainter& p, const Frame& f, UiBox design, float radius, UiColor color) {
    std::vector<glm::vec2> pts = UiPainter::roundedRectPoints(design, radius, p.cornerSegments(radius * f.unit));
    for (glm::vec2& q : pts) q = f(q);
    p.fillConvex(pts, color);
}

// The points must go round a convex outline in order; pictures that are not convex, such as the
// arrow, are put together from several calls.
void designPolygon(UiPainter& p, const Frame& f, std::initializer_list<glm::vec2> design, UiColor color) {
    std::vector<glm::vec2> pts;
    pts.reserve(design.size());
    for (glm::vec2 q : design) pts.push_back(f(q));
    p.fillConvex(pts, color);
}

void drawStar(UiPainter& p, const Frame& f, UiColor color) {
    glm::vec2 outer[5], inner[5];
    for (int k = 0; k < 5; ++k) {
        // Tips lie 72 degrees apart starting at the top, and each inner point 36 degrees after its
        // tip. The 0.08 moves the star down, because its tips reach 1 upwards but only about 0.81
        // downwards.
        const float a = -0.5f * kPi + static_cast<float>(k) * 2.0f * kPi / 5.0f;
        const float b = a + kPi / 5.0f;
        outer[k] = f(std::cos(a), std::sin(a) + 0.08f);
        inner[k] = f(0.45f * std::cos(b), 0.45f * std::sin(b) + 0.08f);
    }
    // A star is not convex: a pentagon core and five points.
    p.fillConvex(inner, color);
    for (int k = 0; k < 5; ++k) {
        // Tip k stands between inner points k - 1 and k; adding 4 modulo 5 steps back without
        // going negative, so tip 0 uses inner points 4 and 0.
        const glm::vec2 tri[3] = {inner[(k + 4) % 5], outer[k], inner[k]};
        p.fillConvex(tri, color);
    }
}

void drawSteeringWheel(UiPainter& p, const Frame& f, UiColor color, float degrees) {
    const float u = f.unit;
    p.strokeCircle(f.center, 0.86f * u, 0.24f * u, color);
    p.line(f(-0.8f, 0.0f), f(0.8f, 0.0f), 0.2f * u, color);
    p.line(f(0.0f, 0.0f), f(0.0f, 0.8f), 0.22f * u, color);
    p.fillCircle(f.center, 0.3f * u, color);
    p.fillCircle(f.center, 0.14f * u, color.darker(0.3f));
    // The top mark shows how far the wheel is turned.
    const UiColor mark = color == palette::primary ? palette::white : palette::primary;
    // The spokes turn through the frame, but an arc takes plain angles, so the rotation is added
    // again here: 0 degrees puts the mark at the top, 90 at the right.
    const float a = -0.5f * kPi + finiteOr(degrees, 0.0f) * kPi / 180.0f;
    p.strokeArc(f.center, 0.86f * u, a - 0.2f, a + 0.2f, 0.25f * u, mark.withAlpha(color.a));
}

// The car faces right, with its lamp at that end. Later parts cover earlier ones, so the wheels
// must come after the body. Parts with fixed colours take the alpha of `color`, so a faded car
// fades as a whole.
void drawCar(UiPainter& p, const Frame& f, UiColor color) {
    const UiColor glass = color.darker(0.55f);
    const UiColor tyre = rgb(0x12151F, color.a);
    designPolygon(p, f, {{-0.58f, -0.06f}, {-0.38f, -0.46f}, {0.26f, -0.46f}, {0.6f, -0.06f}}, color);
    designRoundedBox(p, f, {{-1.0f, -0.1f}, {1.0f, 0.3f}}, 0.14f, color);
    designPolygon(p, f, {{-0.47f, -0.1f}, {-0.32f, -0.38f}, {-0.07f, -0.38f}, {-0.07f, -0.1f}}, glass);
    designPolygon(p, f, {{0.0f, -0.1f}, {0.0f, -0.38f}, {0.22f, -0.38f}, {0.46f, -0.1f}}, glass);
    designRoundedBox(p, f, {{0.86f, -0.04f}, {0.99f, 0.06f}}, 0.03f, palette::coin.withAlpha(color.a));
    for (float x : {-0.56f, 0.6f}) {
        p.fillCircle(f(x, 0.3f), 0.21f * f.unit, tyre);
        p.fillCircle(f(x, 0.3f), 0.09f * f.unit, color.lighter(0.55f));
    }
}

void drawPedal(UiPainter& p, const Frame& f, UiColor color) {
    designRoundedBox(p, f, {{-0.6f, -1.0f}, {0.6f, 1.0f}}, 0.22f, color);
    const UiColor grip = color.darker(0.35f);
    for (int i = 0; i < 5; ++i) {
        // The grips are centred at -0.64, -0.32, 0, 0.32 and 0.64, evenly about the middle of the
        // pedal.
        const float y = -0.64f + 0.32f * static_cast<float>(i);
        designRoundedBox(p, f, {{-0.4f, y - 0.07f}, {0.4f, y + 0.07f}}, 0.07f, grip);
    }
}

}  // namespace

// ---- UiEvent ----

void UiEvent::add(Binding binding) {
    if (binding) bindings_.push_back(std::move(binding));
}

void UiEvent::add(Scene& scene, Component& target, std::string_view method, Binding::Arg arg) {
    add(Binding::make(scene, target, method, arg));
}

void UiEvent::invoke(double value) const {
    // A handler may add or clear handlers of this very event: call the list as it was.
    const std::vector<Binding> calls = bindings_;
    UiCallTap* tap = Engine::current() ? Engine::current()->findService<UiCallTap>() : nullptr;
    if (!tap) {
        for (const Binding& b : calls) b(value);
        return;
    }
    // events_ counts the invokes now running. A handler that fires another event does so with the
    // count at 1 or more, so only the event that started the chain is reported, and only while a
    // DriverActionScope is alive.
    const bool outermost = tap->events_ == 0;
    const bool report = outermost && tap->drivers_ > 0 && tap->onDriverCall;
    ++tap->events_;
    // The count goes down in a destructor so that it stays right even when a handler throws; a
    // count left above 0 would stop later reports.
    struct Leave {
        UiCallTap& tap;
        ~Leave() { --tap.events_; }
    } leave{*tap};
    for (const Binding& b : calls) {
        // The report goes out before the handler runs, so the listener sees the state the handler
        // is about to change.
        if (report && b) tap->onDriverCall(b, value);
        b(value);
    }
}

// ---- DriverActionScope ----

DriverActionScope::DriverActionScope(Engine& engine) : tap_(engine.service<UiCallTap>()) { ++tap_.drivers_; }

// A count, not a flag: when an inner scope ends inside an outer one, drivers_ drops from 2 to 1
// and reporting goes on.
DriverActionScope::~DriverActionScope() { --tap_.drivers_; }

// ---- UiGroupFade ----

void UiGroupFade::decorate(UiDecoration& decoration) const {
    // Multiplied, so it adds to a fade already in the decoration: 0.5 on 0.5 gives 0.25. A value
    // that is not finite counts as opaque.
    decoration.alpha *= std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

// ---- Panel ----

void Panel::decorate(UiDecoration& decoration) const {
    const float d = nonNegative(depth);
    // Relies on controls decorating first, since they set `press`. The factor 0.6 must match
    // `sink` in paint, or labels would drift from the face: at depth 10, fully pressed, both move
    // down 6.
    if (d > 0.0f) decoration.childOffset.y += d * 0.6f * decoration.press;
}

void Panel::paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const {
    const UiColor face = decoration.color.value_or(color);
    const float r = nonNegative(cornerRadius);
    // Capped at half the height, so the face keeps at least the other half.
    const float d = std::min(nonNegative(depth), box.height() * 0.5f);
    const float press = std::clamp(finiteOr(decoration.press, 0.0f), 0.0f, 1.0f);
    const float sink = d * 0.6f * press;
    // The face is shorter than the box by the depth and slides down within it. For a box 100 tall
    // with depth 10 it spans 0 to 90 when up and 6 to 96 when pressed, leaving 4 of the lip.
    const UiBox faceBox = d > 0.0f ? UiBox{box.min + glm::vec2(0.0f, sink), box.max - glm::vec2(0.0f, d - sink)} : box;
    // An opaque face hides the lip but for a strip at the bottom (while not
    // pressed): the lip need not be painted where the face covers it.
    const bool lipStrip =
        d > 0.0f && sink == 0.0f && face.a >= 1.0f && painter.state().alpha >= 1.0f && faceBox.height() >= 3.0f * r;
    // An opaque face (over a lip of the same alpha) hides the shadow's core.
    if (shadow)
        painter.softShadow(box, r, nonNegative(shadowSize),
                           {0.0f, finiteOr(shadowOffset, 0.0f) * (1.0f - 0.5f * press)},
                           shadowColor.withAlpha(shadowColor.a * face.a), face.a >= 1.0f ? &box : nullptr);
    if (d > 0.0f) {
        // A raised face over a darker lip; pressed, the face sinks most of the way.
        const UiBox lipBox = lipStrip ? UiBox{{box.min.x, faceBox.max.y - 2.0f * r}, box.max} : box;
        // The strip starts two radii above the face's bottom, so its own rounded top stays hidden:
        // with a 100 tall box, depth 10 and radius 20 it starts at 50, while the face's bottom
        // corners begin at 70. The demand for a face of at least three radii keeps that start
        // below the face's top corners.
        painter.fillRoundedRect(lipBox, r, face.darker(0.32f));
        painter.fillRoundedRect(faceBox, r, face);
        // A faint sheen on the upper part of the face.
        const float inset = std::min(6.0f, faceBox.height() * 0.1f);
        const UiBox sheen{faceBox.min + glm::vec2(inset),
                          {faceBox.max.x - inset, faceBox.min.y + faceBox.height() * 0.42f}};
        painter.fillRoundedRect(sheen, std::max(0.0f, r - inset), palette::white.withAlpha(0.07f * face.a));
    } else {
        painter.fillRoundedRect(box, r, face);
    }
    if (borderWidth > 0.0f) painter.strokeRoundedRect(faceBox, r, nonNegative(borderWidth), borderColor);
    if (decoration.focused) {
        // A white ring just outside the face, with a dark edge so it reads on light buttons too.
        painter.strokeRoundedRect(box.inset(-12.0f), r + 12.0f, 9.0f, palette::outline);
        // Painted second and narrower on the same path, so the dark stroke shows beside it. The
        // ring follows the whole box, not the face, and so stays still while the button sinks.
        painter.strokeRoundedRect(box.inset(-12.0f), r + 12.0f, 6.0f, palette::white);
    }
}

// ---- Text ----

void Text::paint(UiPainter& painter, const UiBox& box, const UiDecoration&) const {
    // The decoration is not read, so a state colour set by a control on the same object does not
    // recolour the words.
    UiTextStyle style;
    style.size = fontSize;
    style.color = color;
    style.bold = bold;
    style.align = align;
    style.verticalAlign = verticalAlign;
    style.wrap = wrap;
    style.shadow = shadow;
    style.outlineWidth = outlineWidth;
    style.outlineColor = outlineColor;
    style.lineSpacing = lineSpacing;
    painter.text(box, text, style);
}

// ---- UiImage ----

void UiImage::paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const {
    const UiColor c = decoration.color.value_or(color);
    const float fill = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    // Written as !(x > 0) so that a NaN size returns too. This comes before the clip is pushed, so
    // nothing needs undoing.
    if (fill <= 0.0f || c.a <= 0.0f || !(box.width() > 0.0f) || !(box.height() > 0.0f)) return;

    const Frame square = fit(box, 1.0f, 1.0f, rotation);
    // Radial filling applies to circles and rings only; for other shapes it falls through to the
    // left-to-right clip below.
    if (fillMethod == FillMethod::Radial && fill < 1.0f && (shape == ImageShape::Circle || shape == ImageShape::Ring)) {
        // Starts at the top: a fill of 0.25 runs from -90 to 0 degrees.
        const float from = -0.5f * kPi;
        if (shape == ImageShape::Circle)
            painter.fillPie(square.center, square.unit, from, from + fill * 2.0f * kPi, c);
        else
            painter.strokeArc(square.center, 0.88f * square.unit, from, from + fill * 2.0f * kPi, 0.24f * square.unit,
                              c);
        return;
    }
    bool clipped = false;
    // The shape is drawn at full size and cut, not squeezed, so a bar keeps its rounded starting
    // end. A 200 wide box at 0.25 shows its left 50 pixels. The cut follows the box and does not
    // turn with the picture.
    if (fill < 1.0f) {
        UiBox part = box;
        if (fillMethod == FillMethod::Vertical)
            part.min.y = box.max.y - box.height() * fill;  // bars fill upwards
        else
            part.max.x = box.min.x + box.width() * fill;
        painter.pushClip(part);
        clipped = true;
    }

    const bool turned = finiteOr(rotation, 0.0f) != 0.0f;
    const float u = square.unit;
    switch (shape) {
        case ImageShape::Rect:
        case ImageShape::RoundedSquare: {
            const float r = shape == ImageShape::Rect ? 0.0f : nonNegative(cornerRadius);
            if (!turned) {
                painter.fillRoundedRect(box, r, c);
            } else {
                // Turned about the centre: build the outline around the origin and turn each point.
                const glm::vec2 half = box.size() * 0.5f;
                // A unit of 1 keeps the box's own width and height; the square frame would fit the
                // shape into a square.
                const Frame f{box.center(), 1.0f, square.cosA, square.sinA};
                designRoundedBox(painter, f, {-half, half}, r, c);
            }
            break;
        }
        case ImageShape::Circle:
            painter.fillCircle(square.center, u, c);
            break;
        case ImageShape::Ring:
            painter.strokeCircle(square.center, 0.88f * u, 0.24f * u, c);
            break;
        case ImageShape::Arrow:
            // The shaft ends at 0.05 while the head starts at 0; the overlap avoids a gap between
            // them.
            designPolygon(painter, square, {{-0.85f, -0.2f}, {0.05f, -0.2f}, {0.05f, 0.2f}, {-0.85f, 0.2f}}, c);
            designPolygon(painter, square, {{0.0f, -0.7f}, {0.9f, 0.0f}, {0.0f, 0.7f}}, c);
            break;
        case ImageShape::SteeringWheel:
            drawSteeringWheel(painter, square, c, rotation);
            break;
        case ImageShape::Pedal:
            drawPedal(painter, fit(box, 0.6f, 1.0f, rotation), c);
            break;
        case ImageShape::Car:
            // Fitted to its own 2 by 1 proportions: a 200 by 100 box gives 100 pixels per unit,
            // where the square frame would give 50.
            drawCar(painter, fit(box, 1.0f, 0.5f, rotation), c);
            break;
        case ImageShape::Star:
            drawStar(painter, square, c);
            break;
        case ImageShape::Coin:
            painter.fillCircle(square.center, u, c);
            painter.strokeCircle(square.center, 0.7f * u, 0.1f * u, c.darker(0.22f));
            painter.strokeArc(square.center, 0.86f * u, 1.05f * kPi, 1.45f * kPi, 0.08f * u, c.lighter(0.6f));
            break;
        case ImageShape::Pause:
            designRoundedBox(painter, square, {{-0.55f, -0.7f}, {-0.15f, 0.7f}}, 0.1f, c);
            designRoundedBox(painter, square, {{0.15f, -0.7f}, {0.55f, 0.7f}}, 0.1f, c);
            break;
        case ImageShape::Check: {
            const glm::vec2 pts[3] = {square(-0.65f, 0.02f), square(-0.2f, 0.5f), square(0.7f, -0.55f)};
            painter.polyline(pts, false, 0.26f * u, c);
            break;
        }
        case ImageShape::TurnSignal:
            designPolygon(painter, square, {{-0.8f, -0.3f}, {0.1f, -0.3f}, {0.1f, 0.3f}, {-0.8f, 0.3f}}, c);
            designPolygon(painter, square, {{0.05f, -0.8f}, {0.95f, 0.0f}, {0.05f, 0.8f}}, c);
            break;
        case ImageShape::Cross:
            painter.line(square(-0.6f, -0.6f), square(0.6f, 0.6f), 0.26f * u, c);
            painter.line(square(-0.6f, 0.6f), square(0.6f, -0.6f), 0.26f * u, c);
            break;
    }
    // Must pair with the pushClip above, so a case has to leave the switch by break; a return
    // would leave the clip on for whatever is painted next.
    if (clipped) painter.popClip();
}

// ---- Button ----

void Button::decorate(UiDecoration& decoration) const {
    // Being disabled wins over being pressed or hovered. Each branch sets a colour, so a Panel or
    // UiImage on the button's object shows the button's colours in place of its own.
    if (!interactable) {
        decoration.color = disabledColor;
        decoration.childAlpha *= std::isfinite(disabledChildAlpha) ? std::clamp(disabledChildAlpha, 0.0f, 1.0f) : 1.0f;
    } else if (pressed() || decoration.keyPressed) {
        decoration.color = pressedColor;
        decoration.scale *= std::isfinite(pressedScale) ? std::clamp(pressedScale, 0.5f, 1.5f) : 1.0f;
        decoration.press = 1.0f;
    } else if (decoration.hovered) {
        decoration.color = normalColor.lighter(0.16f);
        decoration.scale *= 1.03f;
    } else {
        decoration.color = normalColor;
    }
}

bool Button::pointerDown(const UiPointer& pointer) {
    if (finger_) return false;  // another finger already holds it
    // Set before the handlers run, so they find the button already held.
    finger_ = pointer.id;
    onPress.invoke();
    return true;
}

bool Button::pointerMove(const UiPointer& pointer) {
    if (pointer.over) return true;
    // Sliding off lets go at once: a pedal comes up the moment the thumb leaves it.
    finger_.reset();
    // Release without a click. Returning false ends the following for good, so sliding back on
    // does not press again.
    onRelease.invoke();
    return false;
}

void Button::pointerUp(const UiPointer& pointer) {
    finger_.reset();
    // Release comes before click, and a click needs the finger to lift while still over the
    // button.
    onRelease.invoke();
    if (pointer.over) onClick.invoke();
}

void Button::pointerCancel() {
    finger_.reset();
    onRelease.invoke();
}

// ---- Slider ----

float Slider::low() const {
    // The ends may be given in reverse: minValue 10 and maxValue 2 give low 2 and high 10. high()
    // must clean both values in the same way as this.
    const float a = std::isfinite(minValue) ? std::clamp(minValue, -kBig, kBig) : 0.0f;
    const float b = std::isfinite(maxValue) ? std::clamp(maxValue, -kBig, kBig) : 1.0f;
    return std::min(a, b);
}

float Slider::high() const {
    const float a = std::isfinite(minValue) ? std::clamp(minValue, -kBig, kBig) : 0.0f;
    const float b = std::isfinite(maxValue) ? std::clamp(maxValue, -kBig, kBig) : 1.0f;
    return std::max(a, b);
}

float Slider::normalizedValue() const {
    const float lo = low(), hi = high();
    // An empty range would divide by zero, so it reads as 0. Otherwise 50 in a range of 0 to 200
    // gives 0.25.
    if (!(hi > lo) || !std::isfinite(value)) return 0.0f;
    return std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f);
}

void Slider::apply(float v, bool notify) {
    if (!std::isfinite(v)) return;
    if (wholeNumbers) v = std::round(v);
    // Clamped after rounding, since rounding can step past an end: with a high end of 9.6, 9.6
    // rounds to 10 and has to come back.
    v = std::clamp(v, low(), high());
    // An unchanged value fires nothing, which also ends the loop when a handler sets the slider to
    // the value it was just given.
    if (v == value) return;
    value = v;
    if (notify) onValueChanged.invoke(v);
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

void Slider::setRange(float min, float max) {
    minValue = min;
    maxValue = max;
    // Brings the old value into the new range and notifies only if it changed: 8 becomes 5 when 0
    // to 10 shrinks to 0 to 5. A value that is not finite starts from the low end.
    apply(std::isfinite(value) ? value : low(), true);
}

void Slider::dragTo(const UiPointer& pointer) {
    const float handle = std::min(nonNegative(handleSize), pointer.box.width());
    // The handle's centre travels the width less one handle, and at least 1 to avoid dividing by
    // zero. In a box from 0 to 220 with a handle of 20, a finger at 60 gives (60 - 10) / 200 =
    // 0.25, or 2.5 on a range of 0 to 10.
    const float span = std::max(1.0f, pointer.box.width() - handle);
    float t = (pointer.position.x - (pointer.box.min.x + handle * 0.5f)) / span;
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    const float lo = low(), hi = high();
    apply(lo + (hi - lo) * t, true);
}

bool Slider::pointerDown(const UiPointer& pointer) {
    if (dragging_) return false;
    dragging_ = true;
    // The value jumps to the finger at once, so a tap on the track sets it without a drag.
    dragTo(pointer);
    return true;
}

bool Slider::pointerMove(const UiPointer& pointer) {
    // `over` is not looked at, so the finger may wander off the slider and still drive it.
    dragTo(pointer);
    return true;
}

void Slider::paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const {
    const float fade = interactable || !dimWhenLocked ? 1.0f : 0.5f;
    const float handle = std::min(nonNegative(handleSize), std::min(box.width(), box.height()));
    const float track = std::min(nonNegative(trackHeight), box.height());
    const float cy = box.center().y;
    const float x0 = box.min.x + handle * 0.5f;
    const float x1 = std::max(x0, box.max.x - handle * 0.5f);
    const float x = x0 + (x1 - x0) * normalizedValue();
    // The track reaches half its thickness past both ends of the handle's travel, so its round
    // caps are centred where the handle stops.
    const UiBox trackBox{{x0 - track * 0.5f, cy - track * 0.5f}, {x1 + track * 0.5f, cy + track * 0.5f}};
    painter.fillRoundedRect(trackBox, track * 0.5f, trackColor.withAlpha(trackColor.a * fade));
    const UiBox fillBox{trackBox.min, {x + track * 0.5f, trackBox.max.y}};
    painter.fillRoundedRect(fillBox, track * 0.5f, fillColor.withAlpha(fillColor.a * fade));
    const float r = handle * 0.5f;
    painter.fillCircle({x, cy + r * 0.12f}, r * 1.04f, palette::shadow.withAlpha(palette::shadow.a * fade));
    painter.fillCircle({x, cy}, r, handleColor.withAlpha(handleColor.a * fade));
    painter.fillCircle({x, cy}, r * 0.36f, fillColor.withAlpha(fillColor.a * fade));
    if (decoration.focused) painter.strokeCircle({x, cy}, r + 10.0f, 6.0f, palette::white);
}

// ---- DragArea ----

bool DragArea::pointerDown(const UiPointer& pointer) {
    if (finger_) return false;
    finger_ = pointer.id;
    position_ = pointer.position;
    lastDelta_ = totalDelta_ = glm::vec2(0.0f);
    onBeginDrag.invoke(0.0);
    return true;
}

bool DragArea::pointerMove(const UiPointer& pointer) {
    position_ = pointer.position;
    // A finger that rests stays followed but fires no onDrag.
    if (pointer.delta == glm::vec2(0.0f)) return true;
    lastDelta_ = pointer.delta;
    totalDelta_ += pointer.delta;
    // Handlers get only the horizontal part; both delta fields are updated first, so they are
    // current during the call.
    onDrag.invoke(pointer.delta.x);
    return true;
}

void DragArea::pointerUp(const UiPointer& pointer) {
    pointerMove(pointer);  // the lift may come with a last bit of movement
    end();
}

void DragArea::pointerCancel() { end(); }

// Shared by lift and cancel, so onEndDrag fires for both. It passes the net horizontal movement:
// steps of 5, -2 and 4 give 7. The total is kept until the next pointerDown clears it.
void DragArea::end() {
    finger_.reset();
    onEndDrag.invoke(totalDelta_.x);
}

}  // namespace blinker
