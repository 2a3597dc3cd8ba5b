// What the main menu asks of the demo. The demo plays levels through the
// game's scenes, so it sits above them and above the menu: it plugs itself in
// here when it is made (DemoMode), and the menu's idle timer and Demo button
// (MenuIdle) only ask through the plug.
#pragma once

namespace blinker {

class Engine;

/// The demo, as the menu sees it.
class MenuDemo {
public:
    virtual ~MenuDemo() = default;
    /// A demo, or an autoplay, drives the game now: nobody is idle at the menu.
    virtual bool drivesNow() const = 0;
    /// (s) game time alone with the main menu before a demo starts.
    virtual double idleStart() const = 0;
    /// Starts a demo: the Demo button, or the idle time ran out.
    virtual void startFromMenu() = 0;
};

/// The engine's plug for the demo, `engine.service<MenuDemoPlug>()`: empty
/// while no demo is made, and then the menu starts none.
struct MenuDemoPlug {
    explicit MenuDemoPlug(Engine&) {}
    MenuDemo* demo = nullptr;
};

}  // namespace blinker
