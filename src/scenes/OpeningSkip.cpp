#include "scenes/OpeningSkip.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiCallTap.h"

namespace blinker {

void OpeningSkip::LateUpdate() {
    const Input* input = engine().findService<Input>();
    if (!input) return;
    const bool pressed = input->keyPressed(Key::Enter) || input->keyPressed(Key::Space) ||
                         input->keyPressed(Key::Escape) || input->padPressed(PadButton::A) ||
                         input->padPressed(PadButton::B);
    if (!pressed) return;
    DriverActionScope player(engine());  // a key press is the player's, so a recording keeps it
    skip.invoke();
}

}  // namespace blinker
