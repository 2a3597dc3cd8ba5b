// Paints UI shapes and type into a Dear ImGui draw list. Widgets speak in their
// canvas's reference pixels; the painter maps them to window pixels (the canvas
// scale, times any press scale of a parent), fades them, and refuses coordinates
// that are not finite, so no input can reach the draw list as garbage.
#pragma once

#include <glm/vec2.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/UiLayout.h"
#include "platform/ui/UiWidgets.h"

struct ImDrawList;
struct ImFont;

namespace blinker {

/// The baked fonts: one set of sizes for regular and for bold type. Text is
/// drawn from the smallest baked size at least as big as needed, scaled down.
struct UiFonts {
    std::vector<float> sizes;  ///< rising, window pixels
    std::vector<ImFont*> regular;
    std::vector<ImFont*> bold;
    bool fromSystem = false;  ///< false: the built-in fallback font

    /// The font to draw `pixelSize` type with; null when there is none.
    ImFont* pick(float pixelSize, bool bold) const;
};

struct UiTextStyle {
    float size = metrics::bodyFont;
    UiColor color = palette::text;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
    bool shadow = false;
    float outlineWidth = 0.0f;
    UiColor outlineColor = palette::outline;
    float lineSpacing = 1.15f;
};

class UiPainter {
public:
    /// How far, in window pixels, a curve's chords may stray from it: ImGui's
    /// own measure for its circles. Over that, small round ends show corners.
    static constexpr float kOutlineError = 0.3f;

    /// The draw list must belong to the ImGui frame being built.
    UiPainter(ImDrawList& list, const UiFonts& fonts);

    struct State {
        float scale = 1.0f;  // window pixels per reference pixel
        glm::vec2 offset{0.0f};
        float alpha = 1.0f;
    };
    State state() const { return state_; }
    void restore(const State& state) { state_ = state; }
    /// Starts a canvas: reference (0, 0) is the window's top left.
    void beginCanvas(float scale);
    /// Scales what follows about a reference point (a pressed button and its label).
    void scaleAbout(glm::vec2 center, float factor);
    /// Moves what follows by a reference offset (children of a sunken button face).
    void translate(glm::vec2 reference);
    void multiplyAlpha(float factor);
    glm::vec2 toWindow(glm::vec2 reference) const { return reference * state_.scale + state_.offset; }
    float toWindow(float length) const { return length * state_.scale; }

    /// A soft shadow of a rounded box, moved by `offset`. `opaqueCover` is a
    /// box of the same corner radius painted next, opaque: where it hides the
    /// shadow's full-strength core, the core is not filled.
    void softShadow(const UiBox& box, float radius, float spread, glm::vec2 offset, UiColor color,
                    const UiBox* opaqueCover = nullptr);
    void fillRoundedRect(const UiBox& box, float radius, UiColor color);
    void strokeRoundedRect(const UiBox& box, float radius, float width, UiColor color);
    void fillCircle(glm::vec2 center, float radius, UiColor color);
    void strokeCircle(glm::vec2 center, float radius, float width, UiColor color);
    /// Angles in radians, clockwise on screen from 3 o'clock.
    void fillPie(glm::vec2 center, float radius, float fromAngle, float toAngle, UiColor color);
    void strokeArc(glm::vec2 center, float radius, float fromAngle, float toAngle, float width, UiColor color);
    /// A convex polygon, either winding.
    void fillConvex(std::span<const glm::vec2> points, UiColor color);
    void line(glm::vec2 a, glm::vec2 b, float width, UiColor color);
    void polyline(std::span<const glm::vec2> points, bool closed, float width, UiColor color);
    /// Lays the text out in `box` (wrapping at its width when asked) and draws it.
    void text(const UiBox& box, std::string_view text, const UiTextStyle& style);
    /// The laid-out size of a text in reference pixels (0 wrap width: no wrapping).
    glm::vec2 measureText(std::string_view text, float size, bool bold, float wrapWidth) const;
    /// Nothing outside `box` shows until popClip (within any outer clip).
    void pushClip(const UiBox& box);
    void popClip();

    /// Chords per quarter turn that keep a corner of this radius (reference
    /// pixels) within kOutlineError of its curve on screen.
    int cornerSegments(float radius) const;
    /// The outline of a rounded rectangle, clockwise on screen from the top-left corner.
    static std::vector<glm::vec2> roundedRectPoints(const UiBox& box, float radius, int segmentsPerCorner);

private:
    /// A rounded rectangle in window pixels.
    struct Rounded {
        glm::vec2 min, max;
        float radius;
    };
    /// A band fading from `innerColor` at `inner`'s outline to `outerColor` at
    /// `outer`'s, `segments` chords a corner; with `core`, filled solid inside
    /// too, up to `core` (inner itself, or inner with its top cut off).
    void roundedBand(const Rounded& inner, const Rounded& outer, unsigned innerColor, unsigned outerColor, int segments,
                     const Rounded* core);
    void writeOutline(const Rounded& shape, int segments, unsigned color);
    /// An anti-aliased rounded rectangle, window pixels.
    void fillRounded(glm::vec2 min, glm::vec2 max, float radius, unsigned color);
    /// Does a window-pixel box reach into the current clip rectangle?
    bool visible(glm::vec2 min, glm::vec2 max) const;

    struct Line {
        std::string_view text;
        float width = 0.0f;  // window pixels
    };
    std::vector<Line> layoutLines(std::string_view text, ImFont& font, float pixelSize, float wrapWidth) const;
    unsigned color32(UiColor color) const;
    bool mapAll(std::span<const glm::vec2> points);

    ImDrawList& list_;
    const UiFonts& fonts_;
    State state_;
    std::vector<glm::vec2> scratch_;  // window-pixel copies of the points being drawn
    int clipDepth_ = 0;
};

}  // namespace blinker
