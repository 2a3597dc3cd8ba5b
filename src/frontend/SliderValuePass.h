// Writes a loading bar's value into the label on its own object as a whole
// percentage ("38%"); the scene binds UpdateProgress to the bar's value change.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class SliderValuePass : public Behaviour<SliderValuePass> {
public:
    static constexpr const char* typeName = "SliderValuePass";

    Ref<Text> progress;  ///< the label on this object, found at start

    /// "38%" for 0.375: the hundredfold rounded to the nearest whole number, halves to the even one.
    static std::string percentText(float content);

    void Start() override;
    void UpdateProgress(float content);

    static void reflect(Reflect<SliderValuePass, ClassInfo>& r) {
        r.method("UpdateProgress", &SliderValuePass::UpdateProgress);
        r.field("progress", &SliderValuePass::progress);
    }
};

}  // namespace blinker
