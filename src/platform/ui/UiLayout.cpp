/*
 * Turns anchored layouts into boxes and a screen size into a canvas scale. The factories only fill
 * in fields; resolve combines them with a parent's box, so boxes have to be worked out from the
 * canvas downwards, starting at its reference box. y grows downwards: anchor 0 is the top edge. An
 * enabled canvas is registered with the scene's UiSystem.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace blinker {

namespace {

// Far beyond any screen, yet small enough that sums and products stay finite.
constexpr float kFar = 1e7f;

// Infinity becomes 0, not the limit; NaN needs the test because clamp would pass it through.
float tame(float v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0f; }
glm::vec2 tame(glm::vec2 v) { return {tame(v.x), tame(v.y)}; }

}  // namespace

// Insetting a 40-wide box by 30 gives 30 to 10; max is then raised to 30, leaving zero width.
UiBox UiBox::inset(float amount) const {
    UiBox box{min + glm::vec2(amount), max - glm::vec2(amount)};
    box.max = glm::max(box.max, box.min);
    return box;
}

UiLayout UiLayout::at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return at(anchor, anchor, position, size);
}

UiLayout UiLayout::at(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    UiLayout l;
    l.anchorMin = l.anchorMax = anchor;
    l.pivot = pivot;
    l.position = position;
    l.sizeDelta = size;
    return l;
}

UiLayout UiLayout::fill(float margin) { return fill(margin, margin, margin, margin); }

UiLayout UiLayout::fill(float left, float top, float right, float bottom) {
    UiLayout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {1.0f, 1.0f};
    l.pivot = {0.5f, 0.5f};
    // Margins 24, 0, 24, 10 in a 200 by 100 parent give a 152 by 90 box from (24, 0) to (176, 90).
    l.sizeDelta = {-(left + right), -(top + bottom)};
    l.position = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    return l;
}

UiLayout UiLayout::topBand(float height, float margin) {
    UiLayout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {1.0f, 0.0f};
    l.pivot = {0.5f, 0.0f};
    l.position = {0.0f, margin};
    l.sizeDelta = {-2.0f * margin, height};
    return l;
}

UiLayout UiLayout::bottomBand(float height, float margin) {
    UiLayout l;
    l.anchorMin = {0.0f, 1.0f};
    l.anchorMax = {1.0f, 1.0f};
    l.pivot = {0.5f, 1.0f};
    // Negative, to lift the band off the bottom edge.
    l.position = {0.0f, -margin};
    l.sizeDelta = {-2.0f * margin, height};
    return l;
}

UiBox UiLayout::resolve(const UiBox& parent) const {
    const glm::vec2 origin = tame(parent.min);
    const glm::vec2 extent = glm::max(tame(parent.max) - origin, glm::vec2(0.0f));
    const glm::vec2 aMin = origin + tame(anchorMin) * extent;
    const glm::vec2 aMax = origin + tame(anchorMax) * extent;
    const glm::vec2 p = tame(pivot);
    const glm::vec2 size = glm::max(tame((aMax - aMin) + tame(sizeDelta)), glm::vec2(0.0f));
    // Parent 0 to 200, anchor and pivot 1, position -8, size 50: the pivot lands at 192 and the
    // box spans 142 to 192.
    const glm::vec2 pivotAt = tame(aMin + (aMax - aMin) * p + tame(position));
    UiBox box;
    box.min = tame(pivotAt - size * p);
    box.max = tame(box.min + size);
    return box;
}

float Canvas::scaleFor(int width, int height) const {
    // referenceBox reads 0 as no area and returns an empty box.
    if (width <= 0 || height <= 0) return 0.0f;
    const float rw = std::isfinite(referenceWidth) && referenceWidth >= 1.0f ? referenceWidth : metrics::referenceWidth;
    const float rh =
        std::isfinite(referenceHeight) && referenceHeight >= 1.0f ? referenceHeight : metrics::referenceHeight;
    const float byWidth = static_cast<float>(width) / rw;
    const float byHeight = static_cast<float>(height) / rh;
    if (scaleMode == CanvasScaleMode::Blend) {
        const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
        // Blending logarithms treats doubling and halving evenly: 2 and 0.5 at match 0.5 give 1,
        // not 1.25.
        return std::exp2(std::log2(byWidth) * (1.0f - m) + std::log2(byHeight) * m);
    }
    // The smaller ratio keeps the whole reference area on screen.
    return std::min(byWidth, byHeight);
}

UiBox Canvas::referenceBox(int width, int height) const {
    const float s = scaleFor(width, height);
    if (s <= 0.0f) return {};
    return {{0.0f, 0.0f}, {static_cast<float>(width) / s, static_cast<float>(height) / s}};
}

void Canvas::OnEnable() {
    if (Scene* s = scene()) s->system<UiSystem>().addCanvas(*this);
}

void Canvas::OnDisable() {
    // The system may be absent by now, hence the null check.
    if (Scene* s = scene())
        if (UiSystem* ui = s->findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace blinker
