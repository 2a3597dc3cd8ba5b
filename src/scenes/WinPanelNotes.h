// Two notes the win panels add to their pay rows, so that the panel tells what
// happened: what the level paid, beside the balance ("+700"), and in parking
// how many touches the judge counted, in place of a flat "No collisions" (one
// touch still earns that row's pay). Each sits on an object that is active from
// the scene's start and writes its text while the text shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class LevelPaidLabel : public Behaviour<LevelPaidLabel> {
public:
    static constexpr const char* typeName = "LevelPaidLabel";

    /// Shows "+N": the coins gained since the level started (the win's pay, and
    /// then whatever the doubled reward adds).
    Ref<Text> label;

    void Start() override;
    void LateUpdate() override;

    static void reflect(Reflect<LevelPaidLabel, ClassInfo>& r) { r.field("label", &LevelPaidLabel::label); }

private:
    std::int64_t balanceAtStart_ = 0;
};

class TouchesCaption : public Behaviour<TouchesCaption> {
public:
    static constexpr const char* typeName = "TouchesCaption";

    /// The parking win panel's no-collision row caption.
    Ref<Text> caption;

    void LateUpdate() override;

    /// "No collisions", "1 touch, forgiven", "2 touches", ...
    static std::string textFor(std::int64_t countedTouches);

    static void reflect(Reflect<TouchesCaption, ClassInfo>& r) { r.field("caption", &TouchesCaption::caption); }
};

}  // namespace blinker
