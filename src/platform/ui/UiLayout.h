// Where UI boxes go: anchored layout inside the parent's box, in reference
// pixels, and the Canvas that maps a reference screen onto the window.
//
// Coordinates run like the window's: origin top left, x right, y down. Anchors
// and pivots are fractions of a box: (0, 0) its top-left corner, (1, 1) its
// bottom-right.
#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiStyle.h"

namespace blinker {

struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Half-open, so two boxes that share an edge never both claim a point on it.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    UiBox inset(float amount) const;
    UiBox scaled(float factor) const { return {min * factor, max * factor}; }
    bool operator==(const UiBox&) const = default;
};

namespace anchors {
inline constexpr glm::vec2 topLeft{0.0f, 0.0f};
inline constexpr glm::vec2 top{0.5f, 0.0f};
inline constexpr glm::vec2 topRight{1.0f, 0.0f};
inline constexpr glm::vec2 left{0.0f, 0.5f};
inline constexpr glm::vec2 center{0.5f, 0.5f};
inline constexpr glm::vec2 right{1.0f, 0.5f};
inline constexpr glm::vec2 bottomLeft{0.0f, 1.0f};
inline constexpr glm::vec2 bottom{0.5f, 1.0f};
inline constexpr glm::vec2 bottomRight{1.0f, 1.0f};
}  // namespace anchors

/// The anchored-layout rule. The anchors mark a box inside the parent (a point
/// when min == max); the box's size is that marked size plus `sizeDelta`, and
/// its pivot sits `position` away from the marked box's own pivot point.
struct UiLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 sizeDelta{100.0f};

    /// A box of `size` at a point anchor of the parent. The pivot is the anchor
    /// itself, so a box anchored to a corner or edge grows inwards from it.
    static UiLayout at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    static UiLayout at(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
    /// Stretches over the parent, less margins.
    static UiLayout fill(float margin = 0.0f);
    static UiLayout fill(float left, float top, float right, float bottom);
    /// A band along one side of the parent (anchors on that edge, stretched along it).
    static UiLayout topBand(float height, float margin = 0.0f);
    static UiLayout bottomBand(float height, float margin = 0.0f);

    /// The box inside `parent`. Non-finite numbers count as 0, and a box turned
    /// inside out (anchors crossed, or a size below zero) collapses to zero size.
    UiBox resolve(const UiBox& parent) const;
};

/// Marks a scene object as a UI box laid out inside its parent's box. An object
/// without one (under a canvas) takes its parent's box whole.
class UiRect : public Behaviour<UiRect>, public UiLayout {
public:
    static constexpr const char* typeName = "UiRect";
    UiRect() = default;
    explicit UiRect(const UiLayout& layout) : UiLayout(layout) {}

    void set(const UiLayout& layout) { static_cast<UiLayout&>(*this) = layout; }
    /// The box the last layout gave, in its canvas's reference pixels.
    const UiBox& box() const { return box_; }
    /// The same box in window pixels.
    UiBox windowBox() const { return box_.scaled(scale_); }

    static void reflect(Reflect<UiRect, ClassInfo>& r) {
        // The fields live in the UiLayout base; reflection reaches them through UiRect.
        r.field("anchorMin", static_cast<glm::vec2 UiRect::*>(&UiLayout::anchorMin));
        r.field("anchorMax", static_cast<glm::vec2 UiRect::*>(&UiLayout::anchorMax));
        r.field("pivot", static_cast<glm::vec2 UiRect::*>(&UiLayout::pivot));
        r.field("position", static_cast<glm::vec2 UiRect::*>(&UiLayout::position));
        r.field("sizeDelta", static_cast<glm::vec2 UiRect::*>(&UiLayout::sizeDelta));
    }

private:
    friend class UiSystem;
    UiBox box_;
    float scale_ = 1.0f;
};

enum class CanvasScaleMode : std::uint8_t {
    /// The reference screen fits inside the window: the smaller of the two ratios.
    Fit,
    /// A geometric blend of the width and height ratios (`match` 0 = width, 1 =
    /// height): on a tall or very wide window it gives bigger type than Fit.
    Blend,
};

/// The root of one UI tree: everything under its object is UI. The canvas's box
/// covers the window, measured in reference pixels at `scaleFor` the window.
class Canvas : public Behaviour<Canvas> {
public:
    static constexpr const char* typeName = "Canvas";

    float referenceWidth = metrics::referenceWidth;
    float referenceHeight = metrics::referenceHeight;
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    float match = 0.5f;
    /// Canvases draw in rising order (ties: the one enabled first below).
    int sortOrder = 0;

    /// Window pixels per reference pixel; 0 for a window with no area.
    float scaleFor(int width, int height) const;
    /// The canvas's own box in reference pixels for that window.
    UiBox referenceBox(int width, int height) const;

    void OnEnable() override;
    void OnDisable() override;

    static void reflect(Reflect<Canvas, ClassInfo>& r) {
        r.field("sortOrder", &Canvas::sortOrder).field("scaleMode", &Canvas::scaleMode).field("match", &Canvas::match);
    }
};

}  // namespace blinker
