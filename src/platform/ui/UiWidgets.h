// The UI's components. Graphics (Panel, Text, UiImage) paint their object's box;
// controls (Button, Slider, DragArea) take the touches that land on their
// object or its children. Colours and sizes default to the palette in UiStyle.h.
#pragma once

#include <string>

#include "platform/ui/UiWidget.h"

namespace blinker {

/// A rounded rectangle with an optional border, soft shadow and raised lip.
class Panel : public Behaviour<Panel>, public UiWidget {
public:
    static constexpr const char* typeName = "Panel";
    Panel() = default;
    explicit Panel(UiColor c) : color(c) {}

    UiColor color = palette::panel;
    float cornerRadius = metrics::cornerRadius;
    UiColor borderColor = palette::panelBorder;
    float borderWidth = 0.0f;  ///< 0: no border
    bool shadow = true;
    UiColor shadowColor = palette::shadow;
    float shadowSize = metrics::shadowSize;
    float shadowOffset = metrics::shadowOffset;
    /// Height of a darker lip under the face: a raised, pressable look.
    float depth = 0.0f;
    bool raycastTarget = true;

    void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const override;
    void decorate(UiDecoration& decoration) const override;
    bool blocksPointer() const override { return raycastTarget; }

    static void reflect(Reflect<Panel, ClassInfo>& r) {
        r.field("cornerRadius", &Panel::cornerRadius).field("raycastTarget", &Panel::raycastTarget);
        r.field("borderWidth", &Panel::borderWidth).field("depth", &Panel::depth).field("shadow", &Panel::shadow);
    }
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVerticalAlign : std::uint8_t { Top, Middle, Bottom };

/// A text in its object's box, wrapped at the box's width.
class Text : public Behaviour<Text>, public UiWidget {
public:
    static constexpr const char* typeName = "Text";
    Text() = default;
    explicit Text(std::string t, float size = metrics::bodyFont) : text(std::move(t)), fontSize(size) {}

    std::string text;
    float fontSize = metrics::bodyFont;  ///< reference pixels
    UiColor color = palette::text;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
    /// A soft drop shadow and a dark outline keep type readable over the 3D world.
    bool shadow = false;
    float outlineWidth = 0.0f;
    UiColor outlineColor = palette::outline;
    float lineSpacing = 1.15f;
    /// Labels let touches through to what is under them unless asked.
    bool raycastTarget = false;

    void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const override;
    bool blocksPointer() const override { return raycastTarget; }

    static void reflect(Reflect<Text, ClassInfo>& r) {
        r.field("text", &Text::text).field("fontSize", &Text::fontSize).field("bold", &Text::bold);
        r.field("align", &Text::align).field("verticalAlign", &Text::verticalAlign).field("wrap", &Text::wrap);
    }
};

/// The pictures a UiImage draws, made from shapes in code.
enum class ImageShape : std::uint8_t {
    Rect,
    RoundedSquare,
    Circle,
    Ring,
    Arrow,  ///< points right; turn it with `rotation`
    SteeringWheel,
    Pedal,
    Car,
    Star,
    Coin,
    Pause,
    Check,
    Cross,
    TurnSignal,  ///< the dashboard's indicator lamp, a broad arrow pointing right; turn it with `rotation`
};

enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial };

class UiImage : public Behaviour<UiImage>, public UiWidget {
public:
    // Named so beside the renderer's blinker::Image (texture pixels); scenarios say "Image".
    static constexpr const char* typeName = "Image";
    UiImage() = default;
    explicit UiImage(ImageShape s, UiColor c = palette::white) : shape(s), color(c) {}

    ImageShape shape = ImageShape::Rect;
    UiColor color = palette::white;
    /// Degrees clockwise, about the box centre.
    float rotation = 0.0f;
    /// 0..1 of the picture shown: a progress bar (Horizontal, Vertical) or a
    /// timer (Radial, clockwise from the top; for Circle and Ring).
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// RoundedSquare. Rect and RoundedSquare fill the box; the pictures keep
    /// their own proportions, centred in it.
    float cornerRadius = metrics::smallCornerRadius;
    bool raycastTarget = true;

    void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const override;
    bool blocksPointer() const override { return raycastTarget; }

    static void reflect(Reflect<UiImage, ClassInfo>& r) {
        r.field("fillAmount", &UiImage::fillAmount).field("rotation", &UiImage::rotation);
        r.field("shape", &UiImage::shape).field("fillMethod", &UiImage::fillMethod);
    }
};

/// Press, release and click (press and release on it). Its look is the Panel or
/// UiImage on its object, painted in the colour of its state; a label or icon is a
/// child object. A finger that slides off releases at once and never clicks.
class Button : public Behaviour<Button>, public UiWidget {
public:
    static constexpr const char* typeName = "Button";

    bool interactable = true;
    UiColor normalColor = palette::primary;
    UiColor pressedColor = palette::primaryPressed;
    UiColor disabledColor = palette::disabled;
    float pressedScale = metrics::pressedScale;
    float disabledChildAlpha = 0.55f;

    UiEvent onClick;
    UiEvent onPress;
    UiEvent onRelease;

    /// Held down by a finger that is still on it.
    bool pressed() const { return finger_.has_value(); }

    void decorate(UiDecoration& decoration) const override;
    bool isControl() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    bool pointerDown(const UiPointer& pointer) override;
    bool pointerMove(const UiPointer& pointer) override;
    void pointerUp(const UiPointer& pointer) override;
    void pointerCancel() override;
    void pointerLost() override { finger_.reset(); }

    static void reflect(Reflect<Button, ClassInfo>& r) { r.field("interactable", &Button::interactable); }

private:
    std::optional<std::int64_t> finger_;
};

/// A horizontal slider from minValue (left) to maxValue (right). onValueChanged
/// gets the new value, only when it really changed: by a drag or by setValue.
class Slider : public Behaviour<Slider>, public UiWidget {
public:
    static constexpr const char* typeName = "Slider";

    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Read it freely; write through setValue so the change is checked and heard.
    float value = 0.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    /// False for a read-only bar (a progress bar): it keeps its colours when not interactable.
    bool dimWhenLocked = true;
    UiColor trackColor = palette::track;
    UiColor fillColor = palette::primary;
    UiColor handleColor = palette::white;
    float trackHeight = 18.0f;
    float handleSize = 60.0f;

    UiEvent onValueChanged;

    /// Clamped to the range (and rounded for whole numbers); NaN is ignored.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// Sets the range and clamps the value into it (heard when that changes it).
    void setRange(float min, float max);
    /// The range in use: ends ordered, non-finite ends replaced.
    float low() const;
    float high() const;
    /// 0..1 along the track.
    float normalizedValue() const;

    void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const override;
    bool blocksPointer() const override { return true; }
    bool isControl() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    bool pointerDown(const UiPointer& pointer) override;
    bool pointerMove(const UiPointer& pointer) override;
    void pointerUp(const UiPointer& pointer) override { dragging_ = false; }
    void pointerCancel() override { dragging_ = false; }
    void pointerLost() override { dragging_ = false; }

    static void reflect(Reflect<Slider, ClassInfo>& r) {
        r.field("value", &Slider::value).field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue);
        r.field("wholeNumbers", &Slider::wholeNumbers).field("interactable", &Slider::interactable);
    }

private:
    void apply(float v, bool notify);
    void dragTo(const UiPointer& pointer);
    bool dragging_ = false;
};

/// A touch area that reports drags: onBeginDrag (0) when a finger comes down,
/// onDrag with each move's horizontal delta, onEndDrag with the whole drag's
/// horizontal distance; reference pixels. Both axes are readable on it.
class DragArea : public Behaviour<DragArea>, public UiWidget {
public:
    static constexpr const char* typeName = "DragArea";

    bool interactable = true;
    UiEvent onBeginDrag;
    UiEvent onDrag;
    UiEvent onEndDrag;

    bool dragging() const { return finger_.has_value(); }
    /// The last move's delta, and the whole drag so far (kept after it ends).
    glm::vec2 lastDelta() const { return lastDelta_; }
    glm::vec2 totalDelta() const { return totalDelta_; }
    glm::vec2 pointerPosition() const { return position_; }

    bool isControl() const override { return true; }
    bool blocksPointer() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    bool pointerDown(const UiPointer& pointer) override;
    bool pointerMove(const UiPointer& pointer) override;
    void pointerUp(const UiPointer& pointer) override;
    void pointerCancel() override;
    void pointerLost() override { finger_.reset(); }

    static void reflect(Reflect<DragArea, ClassInfo>& r) { r.field("interactable", &DragArea::interactable); }

private:
    void end();
    std::optional<std::int64_t> finger_;
    glm::vec2 lastDelta_{0.0f};
    glm::vec2 totalDelta_{0.0f};
    glm::vec2 position_{0.0f};
};

/// Fades its object and everything under it together (a set of controls that
/// steps back while nobody uses them). It draws nothing itself, and touches
/// still reach what it fades.
class UiGroupFade : public Behaviour<UiGroupFade>, public UiWidget {
public:
    static constexpr const char* typeName = "CanvasGroup";

    float alpha = 1.0f;  ///< [0, 1]

    void decorate(UiDecoration& decoration) const override;

    static void reflect(Reflect<UiGroupFade, ClassInfo>& r) { r.field("alpha", &UiGroupFade::alpha); }
};

}  // namespace blinker
