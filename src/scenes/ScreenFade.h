// A full-screen fade of the opening sequence: each time its object is shown,
// its panel goes from `from` to `to` opacity over `seconds`.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class ScreenFade : public Behaviour<ScreenFade> {
public:
    static constexpr const char* typeName = "ScreenFade";
    static void reflect(Reflect<ScreenFade, ClassInfo>& r) {
        r.field("from", &ScreenFade::from).field("to", &ScreenFade::to).field("seconds", &ScreenFade::seconds);
    }

    Ref<Panel> panel;
    float from = 0.0f;     ///< opacity when shown [0, 1]
    float to = 1.0f;       ///< opacity at the end [0, 1]
    float seconds = 0.8f;  ///< (s)

    void OnEnable() override;
    void Update() override;

private:
    void apply();
    float elapsed_ = 0.0f;
};

}  // namespace blinker
