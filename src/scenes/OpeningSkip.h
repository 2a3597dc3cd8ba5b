// The opening's skip, on a full-screen touch area over the opening: a tap on
// it (bound by the scene), Enter, Space, Escape or the pad's A or B call its
// `skip` handlers (the level controller's "SkipOpening"), as the player's
// action, so a recording keeps the skip. The keys act after every Update, so
// the press that skips the opening does not also press the engine-start button
// the skip brings up.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiWidget.h"

namespace blinker {

class OpeningSkip : public Behaviour<OpeningSkip> {
public:
    static constexpr const char* typeName = "OpeningSkip";

    UiEvent skip;

    void LateUpdate() override;
};

}  // namespace blinker
