#include "frontend/LoadingPercentLabel.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace blinker {

std::string LoadingPercentLabel::percentText(float content) {
    const float hundredfold = content * 100.0f;
    // A bar's value is finite and small; anything else reads as an empty bar rather than overflowing.
    if (!std::isfinite(hundredfold) || std::fabs(hundredfold) > 1e9f) return "0%";
    // nearbyint rounds halves to even in the default rounding mode, which we never change.
    const auto whole = static_cast<long long>(std::nearbyint(hundredfold));
    std::string text = std::to_string(whole);
    text.push_back('%');
    return text;
}

void LoadingPercentLabel::Start() { progress = getComponent<Text>(); }

void LoadingPercentLabel::updateProgress(float content) { progress->text = percentText(content); }

}  // namespace blinker
