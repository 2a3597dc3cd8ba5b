// An on-screen mark that blinks while it shows, in step with a lamp (the
// indicator arrows): lit for onSeconds, dim for offSeconds, lit at once when shown.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class BlinkingMark : public Behaviour<BlinkingMark> {
public:
    static constexpr const char* typeName = "BlinkingMark";

    float onSeconds = 0.4f;
    float offSeconds = 0.4f;
    float dimAlpha = 0.2f;  ///< of the image's colour while dark

    bool lit() const { return lit_; }
    void OnEnable() override;
    void Update() override;

private:
    void show(bool lit);
    float phase_ = 0.0f;
    bool lit_ = true;
};

}  // namespace blinker
