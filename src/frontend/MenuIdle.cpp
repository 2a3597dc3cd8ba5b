/*
 * Update decides each frame whether the player has left the main menu alone: it adds game time to
 * idleTime while that holds and zeroes it otherwise. At the demo's idle time it starts the demo
 * through the engine's plug. The Demo button uses the same plug without waiting.
 */
#include "frontend/MenuIdle.h"

#include <glm/geometric.hpp>

#include "frontend/MenuDemo.h"
#include "frontend/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace blinker {

void MenuIdle::reflect(Reflect<MenuIdle, ClassInfo>& r) {
    r.field("idleTime", &MenuIdle::idleTime).field("menu", &MenuIdle::menu);
    r.method("Demo", &MenuIdle::Demo);
}

bool MenuIdle::anyInput(const Input& input) {
    if (input.touchCount() > 0 || !input.pointerEvents().empty()) return true;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (input.keyHeld(static_cast<Key>(k)) || input.keyPressed(static_cast<Key>(k)) ||
            input.keyReleased(static_cast<Key>(k)))
            return true;
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        const auto button = static_cast<PadButton>(b);
        if (input.padHeld(button) || input.padPressed(button) || input.padReleased(button)) return true;
    }
    return glm::length(input.leftStick()) > 0.0f || input.leftTrigger() > 0.0f || input.rightTrigger() > 0.0f;
}

// A missing menu or main panel counts as not showing, which keeps the timer at zero; a missing
// other panel is skipped.
bool MenuIdle::onMainMenu() const {
    const MenuManager* m = menu.get();
    if (!m) return false;
    const GameObject* main = m->MainMenu.get();
    if (!main || !main->activeInHierarchy()) return false;
    for (const Ref<GameObject>* other :
         {&m->SettingMenu, &m->ExitMenu, &m->ModeSelection, &m->CarSelection, &m->LevelsSelectionParkingMode,
          &m->LevelsSelectDriftMode, &m->LevelsStuntMode, &m->loadingPanel})
        if (const GameObject* o = other->get(); o && o->activeInHierarchy()) return false;
    return true;
}

void MenuIdle::Update() {
    MenuDemo* demo = engine().service<MenuDemoPlug>().demo;
    const Input* input = engine().findService<Input>();
    // Only a player left alone with the main menu is idle: not one in another
    // screen, nor while the autopilot (a demo, an autoplay) drives the menu.
    // The mouse hovering somewhere new is someone there, though it sends no press.
    const std::optional<glm::vec2> hover = input ? input->hoverPosition() : std::nullopt;
    const bool moved = hover != lastHover_;
    // Kept before the early return, so one move resets the timer in one frame and a resting mouse
    // lets it run again.
    lastHover_ = hover;
    if (!demo || demo->drivesNow() || !onMainMenu() || moved || (input && anyInput(*input))) {
        idleTime = 0.0;
        return;
    }
    idleTime += time().preciseDeltaTime();
    // The small tolerance absorbs rounding in the summed steps: for an idle time of 30, a sum of
    // 29.9999995 is enough.
    if (idleTime >= demo->idleStart() - 1e-6) {
        // Zeroed first, so a later wait counts from the beginning.
        idleTime = 0.0;
        demo->startFromMenu();
    }
}

void MenuIdle::Demo() {
    if (MenuDemo* demo = engine().service<MenuDemoPlug>().demo) demo->startFromMenu();
}

}  // namespace blinker
