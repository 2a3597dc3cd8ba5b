// An on-screen mark that blinks while it shows, in step with a lamp (the
// indicator arrows): lit for onSeconds, dim for offSeconds, lit at once when shown.
// Given the lamp to follow, it stays dark while that lamp is off, so a mark
// left showing after its lamp went out never blinks on its own.
#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace blinker {

class BlinkingMark : public Behaviour<BlinkingMark> {
public:
    static constexpr const char* typeName = "BlinkingMark";

    float onSeconds = 0.4f;
    float offSeconds = 0.4f;
    float dimAlpha = 0.2f;  ///< of the image's colour while dark
    /// Whether the lamp this mark stands for blinks now; none: the mark blinks whenever it shows.
    std::function<bool()> lampBlinking;

    bool lit() const { return lit_; }
    /// Drawn at all: false while the lamp it follows is off.
    bool visible() const { return visible_; }
    void OnEnable() override;
    void Update() override;

private:
    void show(bool lit);
    float phase_ = 0.0f;
    bool lit_ = true;
    bool visible_ = true;
};

}  // namespace blinker
