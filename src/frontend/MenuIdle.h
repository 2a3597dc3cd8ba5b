// The main menu's way into the demo: its Demo button, and an idle timer that
// starts the demo after the demo's idle time (DemoMode::idleSeconds) of game
// time with the main menu showing (no other menu screen over or instead of it)
// and no input at all. It reaches the demo through the engine's MenuDemoPlug.
#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class Input;
class MenuManager;

class MenuIdle : public Behaviour<MenuIdle> {
public:
    static constexpr const char* typeName = "MenuIdle";

    Ref<MenuManager> menu;
    double idleTime = 0.0;  ///< (s) game time the main menu has shown with no input

    /// Anything the player does this frame: a touch or click, a key or pad button
    /// pressed, held or let go, a stick or trigger off its rest. (Mouse hover moves
    /// are seen in Update.)
    static bool anyInput(const Input& input);
    /// The main menu shows, and no other screen of the menu does.
    bool onMainMenu() const;

    void Update() override;
    /// The Demo button.
    void Demo();

    static void reflect(Reflect<MenuIdle, ClassInfo>& r);

private:
    std::optional<glm::vec2> lastHover_;
};

}  // namespace blinker
