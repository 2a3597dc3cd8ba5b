// The garage's price pill as the player reads it. The car selection writes the
// price, or "Ready" for an owned car, into its price text; the pill shows that
// text with "Owned" for "Ready", in a second text drawn in its place (the first
// stays as written, unseen).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class PriceTagLabel : public Behaviour<PriceTagLabel> {
public:
    static constexpr const char* typeName = "PriceTagLabel";

    Ref<Text> source;  ///< the car selection's price text
    Ref<Text> shown;   ///< what the pill draws

    /// What a price text reads as on the pill.
    static std::string shownFor(const std::string& price);

    void Start() override;
    void LateUpdate() override;

private:
    void follow();
};

}  // namespace blinker
