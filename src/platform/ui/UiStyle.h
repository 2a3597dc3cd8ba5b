// The UI's one palette and its sizes, in reference pixels of a 1920×1080 screen.
// Every builder and widget default reads from here, so the screens stay one look:
// deep navy panels, warm yellow primary buttons, green for go and win, red for
// fail, white type.
#pragma once

#include <algorithm>
#include <cstdint>

namespace blinker {

struct UiColor {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr UiColor withAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Towards black by `amount` (0..1), alpha kept.
    constexpr UiColor darker(float amount) const {
        const float k = 1.0f - amount;
        return {r * k, g * k, b * k, a};
    }
    constexpr UiColor lighter(float amount) const {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    }
    constexpr bool operator==(const UiColor&) const = default;
};

/// 0xRRGGBB.
constexpr UiColor rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

namespace palette {
inline constexpr UiColor backdrop = rgb(0x0B1426, 0.72f);  // dims the 3D scene behind a modal panel
inline constexpr UiColor panel = rgb(0x17254A, 0.96f);
inline constexpr UiColor panelRaised = rgb(0x22376A);
inline constexpr UiColor panelBorder = rgb(0x3B5A9A);
inline constexpr UiColor track = rgb(0x0E1830);
inline constexpr UiColor primary = rgb(0xFFC53A);  // warm yellow: the one thing to press
inline constexpr UiColor primaryPressed = rgb(0xE0A418);
inline constexpr UiColor onPrimary = rgb(0x1A2446);  // dark navy type on yellow
inline constexpr UiColor secondary = rgb(0x3A64C8);
inline constexpr UiColor secondaryPressed = rgb(0x2C4EA4);
inline constexpr UiColor go = rgb(0x34C76A);
inline constexpr UiColor goPressed = rgb(0x25A555);
inline constexpr UiColor fail = rgb(0xEE4B43);
inline constexpr UiColor failPressed = rgb(0xC93730);
inline constexpr UiColor disabled = rgb(0x5E6780);
inline constexpr UiColor text = rgb(0xFFFFFF);
inline constexpr UiColor textMuted = rgb(0xB6C2DE);
inline constexpr UiColor shadow = rgb(0x000000, 0.38f);
inline constexpr UiColor outline = rgb(0x0B1426, 0.9f);
inline constexpr UiColor coin = rgb(0xFFD54A);
inline constexpr UiColor white = rgb(0xFFFFFF);
}  // namespace palette

namespace metrics {
inline constexpr float referenceWidth = 1920.0f;
inline constexpr float referenceHeight = 1080.0f;
inline constexpr float minTouch = 88.0f;  // nothing a thumb must hit is smaller
inline constexpr float buttonHeight = 112.0f;
inline constexpr float cornerRadius = 28.0f;
inline constexpr float smallCornerRadius = 16.0f;
inline constexpr float buttonDepth = 8.0f;  // the darker lip under a raised button
inline constexpr float pressedScale = 0.95f;
inline constexpr float shadowSize = 22.0f;
inline constexpr float shadowOffset = 8.0f;
inline constexpr float titleFont = 72.0f;
inline constexpr float headingFont = 52.0f;
inline constexpr float labelFont = 44.0f;
inline constexpr float bodyFont = 36.0f;
inline constexpr float smallFont = 28.0f;
}  // namespace metrics

}  // namespace blinker
