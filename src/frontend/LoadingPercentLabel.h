// Writes a loading bar's value into the label on its own object as a whole
// percentage ("38%"); the scene binds UpdateProgress to the bar's value change.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class LoadingPercentLabel : public Behaviour<LoadingPercentLabel> {
public:
    static constexpr const char* typeName = "SliderValuePass";

    Ref<Text> progress;  ///< the label on this object, found at start

    /// "38%" for 0.375: the hundredfold rounded to the nearest whole number, halves to the even one.
    static std::string percentText(float content);

    void Start() override;
    void updateProgress(float content);

    static void reflect(Reflect<LoadingPercentLabel, ClassInfo>& r) {
        r.method("UpdateProgress", &LoadingPercentLabel::updateProgress);
        r.field("progress", &LoadingPercentLabel::progress);
    }
};

}  // namespace blinker
