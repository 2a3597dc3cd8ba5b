/*
 * Turns shapes and text given in reference pixels into ImGui draw-list geometry in window pixels.
 * Drawing methods map their input through state_ (scale, offset and alpha), drop what is
 * non-finite, too far away or empty, and then emit triangles. beginCanvas resets that state and
 * the transform calls compound onto it, so they must run before the drawing they are meant to
 * affect. Filled boxes, circles and shadows end in roundedBand, which writes its own vertices,
 * while strokes and convex shapes go to ImGui's primitives. Text drawing and measuring share one
 * font choice and one line breaker, so they break lines alike.
 */
#include "platform/ui/UiPainter.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace blinker {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFar = 1e7f;  // window pixels; anything past this is not drawn
// Bounds the work and the geometry one string can cause: layoutLines stops here and drops the
// rest.
constexpr std::size_t kMaxLines = 500;

bool sane(float v) { return std::isfinite(v) && std::fabs(v) < kFar; }
bool sane(glm::vec2 p) { return sane(p.x) && sane(p.y); }
ImVec2 im(glm::vec2 p) { return ImVec2(p.x, p.y); }

// A negative or NaN `hi` becomes 0, which keeps std::clamp's rule that the lower bound may not
// exceed the upper one.
float clampLength(float v, float hi) { return std::isfinite(v) ? std::clamp(v, 0.0f, std::max(0.0f, hi)) : 0.0f; }

// A soft shadow has no edge to see: its corners may stray further.
constexpr float kShadowOutlineError = 1.5f;
// The fringe that anti-aliases a filled edge: half a pixel either side of it.
constexpr float kFringe = 0.5f;

/// Chords that keep an arc of `span` radians and `radius` pixels within `error` pixels of the curve.
int arcSegments(float span, float radius, float error, int most) {
    // Written as a negation so that a NaN radius also takes this way out. Past it, 1 - error /
    // radius lies between 0 and 1, where acos is defined.
    if (!(radius > error)) return 1;
    // A chord spanning angle t strays radius * (1 - cos(t / 2)) from its arc, and this solves that
    // for t. With radius 10 and error 1.5, acos(0.85) is about 0.555, so a chord may span 1.11
    // radians and a quarter turn (1.57) needs 2.
    const float chord = 2.0f * std::acos(1.0f - error / radius);  // the angle one chord may span
    return std::clamp(static_cast<int>(std::ceil(std::fabs(span) / chord)), 1, most);
}

// The cap of 16 is the same limit roundedBand clamps to, so a count from here passes through it
// unchanged.
int chordsPerCorner(float radius, float error) { return arcSegments(0.5f * kPi, radius, error, 16); }

/// The outline of a rounded rectangle, `n` chords a corner, clockwise on
/// screen from the top-left corner: two outlines of the same `n` pair up point by point.
template <class Emit>
void forEachOutlinePoint(glm::vec2 min, glm::vec2 max, float radius, int n, Emit emit) {
    // The radius must be no more than half the shorter side, or these centres cross and the
    // outline folds over itself. Callers clamp it first.
    const glm::vec2 centres[4] = {{min.x + radius, min.y + radius},
                                  {max.x - radius, min.y + radius},
                                  {max.x - radius, max.y - radius},
                                  {min.x + radius, max.y - radius}};
    // With y down, angle pi points left and 1.5 pi points up, so the top-left arc runs from its
    // left end to its top end and the others follow clockwise.
    const float starts[4] = {kPi, 1.5f * kPi, 0.0f, 0.5f * kPi};
    // Both ends of each arc are emitted, giving n + 1 points a corner and 4 * (n + 1) in all, even
    // at radius 0 where they coincide. roundedBand's index arithmetic depends on that count.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= n; ++i) {
            const float a = starts[c] + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(n);
            emit(centres[c] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
}

// Length of the character at `s`, judged by its lead byte alone: 0xE2 gives 3. A stray
// continuation byte counts as 1, so a caller always moves forward. `s` must be before `end`.
std::size_t utf8Length(const char* s, const char* end) {
    const auto c = static_cast<unsigned char>(*s);
    std::size_t n = 1;
    if ((c & 0xE0) == 0xC0)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0)
        n = 4;
    // A sequence cut short by the end of the text must not carry the caller past it.
    return std::min<std::size_t>(n, static_cast<std::size_t>(end - s));
}

}  // namespace

// Takes the first baked size that reaches 98% of the wanted one, which relies on `sizes` rising
// and running parallel to the font lists. With sizes 20, 30 and 44, 30.5 px asks for 29.89 and
// gets 30, while 31 px asks for 30.38 and gets 44. Beyond the largest size, the last font is
// scaled up.
ImFont* UiFonts::pick(float pixelSize, bool wantBold) const {
    const std::vector<ImFont*>& set = wantBold && !bold.empty() ? bold : regular;
    if (set.empty()) return nullptr;
    for (std::size_t i = 0; i < sizes.size() && i < set.size(); ++i)
        if (sizes[i] >= pixelSize * 0.98f) return set[i];
    return set.back();
}

UiPainter::UiPainter(ImDrawList& list, const UiFonts& fonts) : list_(list), fonts_(fonts) {}

// An unusable scale becomes 0, at which boxes, radii and line widths map to nothing and the
// drawing methods return early. Clips live in the draw list and are not reset here.
void UiPainter::beginCanvas(float scale) {
    state_ = State{std::isfinite(scale) && scale > 0 ? scale : 0.0f, {0.0f, 0.0f}, 1.0f};
}

// Keeps `center` where it is on screen. At scale 2 and offset 0, shrinking by 0.5 about x = 100
// adds 100 * 0.5 * 2 = 100 to the offset, and x = 100 still lands on 100 * 1 + 100 = 200.
void UiPainter::scaleAbout(glm::vec2 center, float factor) {
    if (!std::isfinite(factor) || factor < 0.0f || !sane(center)) return;
    // map'(p) = map(c + (p - c) k) = p (s k) + (c (1 - k) s + offset)
    state_.offset += center * (1.0f - factor) * state_.scale;
    // The offset above needs the scale as it was before this call, so the scale changes last.
    state_.scale *= factor;
}

// The distance is multiplied by the current scale, so a move made after scaleAbout is scaled along
// with the content.
void UiPainter::translate(glm::vec2 reference) {
    if (sane(reference)) state_.offset += reference * state_.scale;
}

// Factors compound (0.5 twice gives 0.25) and are held to 0..1, so alpha can only fall until the
// next beginCanvas. A non-finite factor leaves it alone.
void UiPainter::multiplyAlpha(float factor) {
    state_.alpha *= std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 1.0f;
}

unsigned UiPainter::color32(UiColor c) const {
    auto channel = [](float v) {
        // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5, then 128.
        // Casting a NaN to an integer would be undefined, hence the finite test.
        return static_cast<unsigned>((std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f) * 255.0f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * state_.alpha));
}

// Fills scratch_ with the mapped points, replacing those of the previous call. On false it is only
// partly filled, so callers may read it only after true.
bool UiPainter::mapAll(std::span<const glm::vec2> points) {
    scratch_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        scratch_[i] = toWindow(points[i]);
        if (!sane(scratch_[i])) return false;
    }
    return true;
}

// Depends on the current scale: the same reference radius needs more chords on a larger canvas.
int UiPainter::cornerSegments(float radius) const {
    return chordsPerCorner(std::isfinite(radius) ? toWindow(radius) : 0.0f, kOutlineError);
}

// Works in reference pixels and ignores state_. Four segments a corner give 20 points, in the
// clockwise order fillConvex wants.
std::vector<glm::vec2> UiPainter::roundedRectPoints(const UiBox& box, float radius, int segmentsPerCorner) {
    std::vector<glm::vec2> points;
    const int n = std::clamp(segmentsPerCorner, 1, 32);
    points.reserve(static_cast<std::size_t>(4 * (n + 1)));
    forEachOutlinePoint(box.min, box.max, clampLength(radius, std::min(box.width(), box.height()) * 0.5f), n,
                        [&points](glm::vec2 p) { points.push_back(p); });
    return points;
}

// Tests window pixels against the clip now on top of the draw list. A box that merely touches the
// clip's edge counts as outside.
bool UiPainter::visible(glm::vec2 min, glm::vec2 max) const {
    const ImVec2 clipMin = list_.GetClipRectMin(), clipMax = list_.GetClipRectMax();
    return max.x > clipMin.x && max.y > clipMin.y && min.x < clipMax.x && min.y < clipMax.y;
}

// Writes vertices only; the caller must already have reserved 4 * (segments + 1) of them. The
// white texel makes the font texture leave the colour unchanged.
void UiPainter::writeOutline(const Rounded& shape, int segments, unsigned color) {
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    forEachOutlinePoint(shape.min, shape.max, shape.radius, segments,
                        [&](glm::vec2 p) { list_.PrimWriteVtx(im(p), uv, color); });
}

// Fills the ring between two outlines, blending from one colour to the other, and optionally a
// solid core. Vertices go in a fixed order: four core corner centres, the core's own rim if it has
// one, the inner outline, then the outer.
void UiPainter::roundedBand(const Rounded& inner, const Rounded& outer, unsigned innerColor, unsigned outerColor,
                            int segments, const Rounded* core) {
    const int n = std::clamp(segments, 1, 16);
    const auto perCorner = static_cast<unsigned>(n + 1), ring = 4 * perCorner;
    // A core the same as the inner outline fans out to the band's own points.
    const bool ownRim = core && (core->min != inner.min || core->max != inner.max || core->radius != inner.radius);
    const unsigned coreVertices = core ? 4 + (ownRim ? ring : 0) : 0;
    // Two body triangles (6), two for each side strip (24) and n for each corner fan (12n). The
    // reserved counts must equal what is written below: for n = 2 with a shared rim, 54 + 72 = 126
    // indices and 4 + 24 = 28 vertices.
    const unsigned coreIndices = core ? 6 + 24 + 12 * static_cast<unsigned>(n) : 0;
    list_.PrimReserve(static_cast<int>(coreIndices + 6 * ring), static_cast<int>(coreVertices + 2 * ring));
    // Read after PrimReserve: it may have started a new command at vertex 0.
    const auto base = static_cast<unsigned>(list_._VtxCurrentIdx);
    const unsigned first = base + coreVertices;  // the band: inner outline, then outer
    auto triangle = [this](unsigned x, unsigned y, unsigned z) {
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(x));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(y));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(z));
    };
    if (core) {
        // A body between the corner centres, a strip along each side and a fan
        // in each corner: no triangle spans the shape, so a software GL's tiles
        // each meet only a few.
        const glm::vec2 centres[4] = {core->min + core->radius,
                                      {core->max.x - core->radius, core->min.y + core->radius},
                                      core->max - core->radius,
                                      {core->min.x + core->radius, core->max.y - core->radius}};
        for (const glm::vec2& c : centres) list_.PrimWriteVtx(im(c), ImGui::GetFontTexUvWhitePixel(), innerColor);
        if (ownRim) writeOutline(*core, n, innerColor);
        // Without a rim of its own, the core's fans use the band's inner outline, which is written
        // later but already has known indices.
        const unsigned rim = ownRim ? base + 4 : first;
        triangle(base, base + 1, base + 2);
        triangle(base, base + 2, base + 3);
        for (unsigned c = 0; c < 4; ++c) {
            const unsigned next = (c + 1) % 4;
            // The last point of this corner and the first of the next bound the straight side
            // between them. For n = 2, corner 0 joins rim points 2 and 3, and corner 3 wraps round
            // to point 0.
            const unsigned last = rim + c * perCorner + perCorner - 1, nextFirst = rim + next * perCorner;
            triangle(base + c, last, nextFirst);
            triangle(base + c, nextFirst, base + next);
            for (unsigned i = 0; i + 1 < perCorner; ++i)
                triangle(base + c, rim + c * perCorner + i, rim + c * perCorner + i + 1);
        }
    }
    writeOutline(inner, n, innerColor);
    writeOutline(outer, n, outerColor);
    // Each step joins matching segments of the two outlines with two triangles; the modulo closes
    // the ring from its last point to its first.
    for (unsigned i = 0; i < ring; ++i) {
        const unsigned next = (i + 1) % ring;
        triangle(first + i, first + ring + i, first + ring + next);
        triangle(first + i, first + ring + next, first + next);
    }
}

void UiPainter::softShadow(const UiBox& box, float radius, float spread, glm::vec2 offset, UiColor color,
                           const UiBox* opaqueCover) {
    if (color.a <= 0.0f || !(spread > 0.0f) || !std::isfinite(spread) || !sane(offset)) return;
    spread = std::min(spread, 4096.0f);
    const UiBox base{box.min + offset, box.max + offset};
    if (!(base.width() > 0.0f && base.height() > 0.0f)) return;
    // A full-strength core a little inside the box, fading to nothing well outside it.
    const float in = std::min(spread * 0.3f, std::min(base.width(), base.height()) * 0.5f);
    // For a 100 by 60 box with radius 10 and spread 20, `in` is 6: the core edge lies 6 inside
    // with radius 4, and the fade ends 14 outside with radius 24.
    const float r = clampLength(radius, std::min(base.width(), base.height()) * 0.5f);
    const UiBox inner{base.min + glm::vec2(in), base.max - glm::vec2(in)};
    const UiBox outer{base.min - glm::vec2(spread * 0.7f), base.max + glm::vec2(spread * 0.7f)};
    const Rounded innerWin{toWindow(inner.min), toWindow(inner.max), toWindow(std::max(0.0f, r - in))};
    const Rounded outerWin{toWindow(outer.min), toWindow(outer.max), toWindow(r + spread * 0.7f)};
    if (!sane(innerWin.min) || !sane(innerWin.max) || !sane(outerWin.min) || !sane(outerWin.max) ||
        !sane(outerWin.radius) || !visible(outerWin.min, outerWin.max))
        return;
    // Under an opaque cover the core shows only below the cover's straight
    // sides (a shadow falls downwards): the core is cut to that strip, its top
    // corners hidden under the cover, so the rest is never filled at all.
    Rounded core = innerWin;
    // The cut is allowed only where the cover hides what is removed: nothing may show through it,
    // and the core may not stick out past its sides or top.
    if (opaqueCover && state_.alpha >= 1.0f && inner.min.x >= opaqueCover->min.x && inner.max.x <= opaqueCover->max.x &&
        inner.min.y >= opaqueCover->min.y) {
        const float coverRadius = clampLength(radius, std::min(opaqueCover->width(), opaqueCover->height()) * 0.5f);
        const float straightEnd = toWindow(glm::vec2(0.0f, opaqueCover->max.y - coverRadius)).y;
        // Take that box at the origin as its own cover, at scale 1, with the shadow offset 8 down.
        // The core spans 14 to 62 and the cover's sides end at 50, so the core starts at 50 - 4 =
        // 46 and its top corners end right at 50. The inner min keeps the strip tall enough for
        // its own corners.
        core.min.y = std::max(core.min.y, std::min(straightEnd, core.max.y - 2.0f * core.radius) - core.radius);
    }
    // The outer colour keeps the same red, green and blue at alpha 0, so only opacity changes
    // across the fade. The chord count comes from the outer radius, the larger one, as both
    // outlines must share it.
    roundedBand(innerWin, outerWin, color32(color), color32(color.withAlpha(0.0f)),
                chordsPerCorner(outerWin.radius, kShadowOutlineError), &core);
}

void UiPainter::fillRoundedRect(const UiBox& box, float radius, UiColor color) {
    const glm::vec2 a = toWindow(box.min), b = toWindow(box.max);
    if (!sane(a) || !sane(b) || !(b.x > a.x && b.y > a.y) || color.a <= 0.0f || !visible(a, b)) return;
    // An oversized radius turns the box into a pill: 100 by 20 with radius 50 is drawn with radius
    // 10.
    fillRounded(a, b, clampLength(toWindow(radius), std::min(b.x - a.x, b.y - a.y) * 0.5f), color32(color));
}

void UiPainter::fillRounded(glm::vec2 a, glm::vec2 b, float r, unsigned color) {
    // The outline's fringe: solid half a pixel inside, clear half a pixel outside.
    const float inset = std::min({kFringe, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f});
    const Rounded inner{a + glm::vec2(inset), b - glm::vec2(inset), std::max(0.0f, r - inset)};
    const Rounded outer{a - glm::vec2(kFringe), b + glm::vec2(kFringe), r + kFringe};
    roundedBand(inner, outer, color, color & ~IM_COL32_A_MASK, chordsPerCorner(r, kOutlineError), &inner);
}

void UiPainter::strokeRoundedRect(const UiBox& box, float radius, float width, UiColor color) {
    const float w = toWindow(width);
    if (!(w > 0.0f) || !sane(w)) return;
    // The stroke sits inside the box, so a border never grows the panel.
    const glm::vec2 a = toWindow(box.min) + glm::vec2(w * 0.5f), b = toWindow(box.max) - glm::vec2(w * 0.5f);
    if (!sane(a) || !sane(b) || !(b.x > a.x && b.y > a.y) || color.a <= 0.0f) return;
    // The path runs half a stroke inside the box, so its radius shrinks by the same amount: radius
    // 12 with a 4 px stroke gives a path of radius 10 and an outer edge still at 12.
    const float r = clampLength(toWindow(radius) - w * 0.5f, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    list_.AddRect(im(a), im(b), color32(color), r, 0, w);
}

void UiPainter::fillCircle(glm::vec2 center, float radius, UiColor color) {
    const glm::vec2 c = toWindow(center);
    const float r = toWindow(radius);
    if (!sane(c) || !(r > 0.0f) || !sane(r) || color.a <= 0.0f || !visible(c - r, c + r)) return;
    // A circle is a square box whose corner radius is half its side, so it gets the same fringe
    // and fans.
    fillRounded(c - glm::vec2(r), c + glm::vec2(r), r, color32(color));
}

void UiPainter::strokeCircle(glm::vec2 center, float radius, float width, UiColor color) {
    const glm::vec2 c = toWindow(center);
    const float r = toWindow(radius), w = toWindow(width);
    if (!sane(c) || !(r > 0.0f) || !sane(r) || !(w > 0.0f) || !sane(w) || color.a <= 0.0f) return;
    // The stroke is centred on the radius, so unlike strokeRoundedRect's it reaches half its width
    // outside. Segment count 0 leaves the choice to ImGui.
    list_.AddCircle(im(c), r, color32(color), 0, w);
}

void UiPainter::fillPie(glm::vec2 center, float radius, float fromAngle, float toAngle, UiColor color) {
    const glm::vec2 c = toWindow(center);
    const float r = toWindow(radius);
    if (!sane(c) || !(r > 0.0f) || !sane(r) || !std::isfinite(fromAngle) || !std::isfinite(toAngle) || color.a <= 0.0f)
        return;
    // More than a full turn would draw over itself and darken a translucent colour. A negative
    // span sweeps the other way, anticlockwise on screen.
    const float span = std::clamp(toAngle - fromAngle, -2.0f * kPi, 2.0f * kPi);
    if (span == 0.0f) return;
    // A fan: a pie past half a turn is not convex, so no convex fill will do.
    const int n = std::max(3, arcSegments(span, r, UiPainter::kOutlineError, 256));
    std::vector<glm::vec2> rim(static_cast<std::size_t>(n + 1));
    for (int i = 0; i <= n; ++i) {
        const float a = fromAngle + span * static_cast<float>(i) / static_cast<float>(n);
        rim[static_cast<std::size_t>(i)] = c + r * glm::vec2(std::cos(a), std::sin(a));
    }
    const ImU32 col = color32(color);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // One centre and n + 1 rim points; a full turn stores its closing point twice. The base index
    // is read only after this, as reserving may start a new command.
    list_.PrimReserve(n * 3, n + 2);
    const auto base = static_cast<unsigned>(list_._VtxCurrentIdx);
    list_.PrimWriteVtx(im(c), uv, col);
    for (const glm::vec2& p : rim) list_.PrimWriteVtx(im(p), uv, col);
    for (int i = 0; i < n; ++i) {
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + static_cast<unsigned>(i)));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + static_cast<unsigned>(i)));
    }
    // A thin anti-aliased rim hides the fan's hard edge.
    std::vector<ImVec2> rimIm(rim.size());
    for (std::size_t i = 0; i < rim.size(); ++i) rimIm[i] = im(rim[i]);
    list_.AddPolyline(rimIm.data(), static_cast<int>(rimIm.size()), col, 0, 1.0f);
}

void UiPainter::strokeArc(glm::vec2 center, float radius, float fromAngle, float toAngle, float width, UiColor color) {
    const glm::vec2 c = toWindow(center);
    const float r = toWindow(radius), w = toWindow(width);
    if (!sane(c) || !(r > 0.0f) || !sane(r) || !(w > 0.0f) || !sane(w) || color.a <= 0.0f) return;
    if (!std::isfinite(fromAngle) || !std::isfinite(toAngle)) return;
    const float span = std::clamp(toAngle - fromAngle, -2.0f * kPi, 2.0f * kPi);
    if (span == 0.0f) return;
    const int n = std::max(4, arcSegments(span, r, UiPainter::kOutlineError, 256));
    // The end angle is rebuilt from the clamped span, so the arc too stops after one turn.
    list_.PathArcTo(im(c), r, fromAngle, fromAngle + span, n);
    list_.PathStroke(color32(color), 0, w);
}

// The points must form a convex shape, which is not checked; either winding will do.
void UiPainter::fillConvex(std::span<const glm::vec2> points, UiColor color) {
    if (points.size() < 3 || color.a <= 0.0f || !mapAll(points)) return;
    // ImGui's anti-aliased fill wants clockwise on screen: positive area with y down.
    double area = 0.0;
    // The sum is twice the signed area: (0,0), (10,0), (10,10) gives 100, clockwise on screen.
    // Doubles keep the products of large coordinates from swamping a small area.
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const glm::vec2& a = scratch_[i];
        const glm::vec2& b = scratch_[(i + 1) % scratch_.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (area < 0.0) std::reverse(scratch_.begin(), scratch_.end());
    std::vector<ImVec2> pts(scratch_.size());
    for (std::size_t i = 0; i < scratch_.size(); ++i) pts[i] = im(scratch_[i]);
    list_.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), color32(color));
}

void UiPainter::line(glm::vec2 a, glm::vec2 b, float width, UiColor color) {
    const glm::vec2 pa = toWindow(a), pb = toWindow(b);
    const float w = toWindow(width);
    if (!sane(pa) || !sane(pb) || !(w > 0.0f) || !sane(w) || color.a <= 0.0f) return;
    list_.AddLine(im(pa), im(pb), color32(color), w);
}

void UiPainter::polyline(std::span<const glm::vec2> points, bool closed, float width, UiColor color) {
    const float w = toWindow(width);
    if (points.size() < 2 || !(w > 0.0f) || !sane(w) || color.a <= 0.0f || !mapAll(points)) return;
    std::vector<ImVec2> pts(scratch_.size());
    for (std::size_t i = 0; i < scratch_.size(); ++i) pts[i] = im(scratch_[i]);
    list_.AddPolyline(pts.data(), static_cast<int>(pts.size()), color32(color), closed ? ImDrawFlags_Closed : 0, w);
}

// Splits at newlines, then wraps if wrapWidth is above 0. The returned lines are views into
// `text`, so it must outlive them.
std::vector<UiPainter::Line> UiPainter::layoutLines(std::string_view text, ImFont& font, float pixelSize,
                                                    float wrapWidth) const {
    std::vector<Line> lines;
    const char* s = text.data();
    const char* const end = s + text.size();
    // ImGui's wrap function wants the scale relative to the baked size: 33 px drawn from the 44 px
    // font is 0.75.
    const float scale = pixelSize / std::max(1.0f, font.FontSize);
    auto widthOf = [&](const char* a, const char* b) {
        while (b > a && (b[-1] == ' ' || b[-1] == '\r')) --b;  // trailing blanks take no room
        return a == b ? 0.0f : font.CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, a, b).x;
    };
    while (lines.size() < kMaxLines) {
        // An empty paragraph still makes a line, so "a\n" gives two lines and an empty string
        // gives one.
        const char* paragraphEnd = std::find(s, end, '\n');
        if (s == paragraphEnd) {
            lines.push_back({std::string_view(), 0.0f});
        } else {
            const char* p = s;
            while (p < paragraphEnd && lines.size() < kMaxLines) {
                const char* cut = paragraphEnd;
                if (wrapWidth > 0.0f) {
                    cut = font.CalcWordWrapPositionA(scale, p, paragraphEnd, wrapWidth);
                    if (cut <= p) cut = p + utf8Length(p, paragraphEnd);  // a word wider than the box still shows
                    cut = std::min(cut, paragraphEnd);
                }
                lines.push_back({std::string_view(p, static_cast<std::size_t>(cut - p)), widthOf(p, cut)});
                // Spaces at a wrap point are skipped so the next line starts with its word; a
                // paragraph's own leading spaces stay.
                p = cut;
                while (p < paragraphEnd && *p == ' ') ++p;
            }
        }
        if (paragraphEnd == end) break;
        s = paragraphEnd + 1;
    }
    return lines;
}

// The box places and wraps the text but does not clip it; use pushClip for that.
void UiPainter::text(const UiBox& box, std::string_view str, const UiTextStyle& style) {
    if (str.empty() || style.color.a <= 0.0f || state_.alpha <= 0.0f) return;
    const float size = std::isfinite(style.size) ? std::clamp(style.size, 1.0f, 1000.0f) : metrics::bodyFont;
    const float px = toWindow(size);
    if (!(px >= 1.0f) || !sane(px)) return;
    ImFont* font = fonts_.pick(px, style.bold);
    if (!font) return;
    const glm::vec2 a = toWindow(box.min), b = toWindow(box.max);
    if (!sane(a) || !sane(b)) return;
    const float boxWidth = std::max(0.0f, b.x - a.x);
    const std::vector<Line> lines = layoutLines(str, *font, px, style.wrap && boxWidth >= 1.0f ? boxWidth : 0.0f);
    const float spacing = std::isfinite(style.lineSpacing) ? std::clamp(style.lineSpacing, 0.5f, 4.0f) : 1.15f;
    const float lineHeight = px * spacing;
    // The last line counts only its font size, not the spacing below it: three lines at 20 px and
    // spacing 1.15 take 20 + 2 * 23 = 66.
    const float blockHeight = px + lineHeight * static_cast<float>(std::max<std::size_t>(lines.size(), 1) - 1);
    float y = a.y;
    if (style.verticalAlign == TextVerticalAlign::Middle) y = (a.y + b.y - blockHeight) * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Bottom) y = b.y - blockHeight;

    const ImU32 main = color32(style.color);
    const float outline =
        std::isfinite(style.outlineWidth) ? std::clamp(toWindow(style.outlineWidth), 0.0f, px * 0.25f) : 0.0f;
    const ImU32 outlineCol = color32(style.outlineColor);
    const ImU32 shadowCol = color32(palette::shadow.withAlpha(0.5f * style.color.a));
    const float shadowOffset = std::max(1.0f, px * 0.05f);
    const float reach = outline + (style.shadow ? shadowOffset * 1.4f : 0.0f);  // past the glyphs' own box
    for (const Line& line : lines) {
        float x = a.x;
        if (style.align == TextAlign::Center) x = (a.x + b.x - line.width) * 0.5f;
        if (style.align == TextAlign::Right) x = b.x - line.width;
        // A line outside the clip (scrolled away, off the window) makes no glyphs at all.
        if (!line.text.empty() && visible({x - reach, y - reach}, {x + line.width + reach, y + lineHeight + reach})) {
            const char* begin = line.text.data();
            const char* finish = begin + line.text.size();
            if (style.shadow)
                list_.AddText(font, px, ImVec2(x + shadowOffset, y + shadowOffset * 1.4f), shadowCol, begin, finish);
            if (outline > 0.0f) {
                // The outline is eight copies of the line, shifted around it; 0.7 on both axes
                // keeps the diagonals about as far out as the rest. Shadow and outline come first
                // so the text covers them.
                static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                                      {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
                for (const auto& d : kDirs)
                    list_.AddText(font, px, ImVec2(x + d[0] * outline, y + d[1] * outline), outlineCol, begin, finish);
            }
            list_.AddText(font, px, ImVec2(x, y), main, begin, finish);
        }
        // Skipped lines advance too, so scrolling never shifts the visible ones.
        y += lineHeight;
    }
}

// Lays out at window size and converts back, so wrapping matches what is drawn. Two lines of size
// 20 at scale 2 take 40 + 46 = 86 px, returned as 43. Line spacing is fixed at 1.15 here, whatever
// lineSpacing a style uses.
glm::vec2 UiPainter::measureText(std::string_view str, float size, bool bold, float wrapWidth) const {
    const float px = toWindow(std::isfinite(size) ? std::clamp(size, 1.0f, 1000.0f) : metrics::bodyFont);
    ImFont* font = fonts_.pick(px, bold);
    // A positive px also means the scale is not 0, which the division at the end relies on.
    if (!font || !(px > 0.0f) || !sane(px)) return glm::vec2(0.0f);
    const float wrap = std::isfinite(wrapWidth) && wrapWidth > 0.0f ? toWindow(wrapWidth) : 0.0f;
    const std::vector<Line> lines = layoutLines(str, *font, px, wrap);
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float height = px + px * 1.15f * static_cast<float>(std::max<std::size_t>(lines.size(), 1) - 1);
    return glm::vec2(widest, height) / state_.scale;
}

void UiPainter::pushClip(const UiBox& box) {
    glm::vec2 a = toWindow(box.min), b = toWindow(box.max);
    // An unusable box becomes an empty clip and is still pushed, so the caller's popClip stays
    // matched.
    if (!sane(a) || !sane(b)) a = b = glm::vec2(0.0f);
    b = glm::max(a, b);
    // `true` intersects with the clip already in force, so a nested clip can only narrow it.
    list_.PushClipRect(im(a), im(b), true);
    ++clipDepth_;
}

void UiPainter::popClip() {
    if (clipDepth_ == 0) return;  // an unmatched pop would take the draw list's own clip
    list_.PopClipRect();
    --clipDepth_;
}

}  // namespace blinker
