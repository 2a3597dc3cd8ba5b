// Scene 0: shows the title card for 3.5 s, then loads the menu (scene 1).
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class Splash : public Behaviour<Splash> {
public:
    static constexpr const char* typeName = "Splash";
    static constexpr float Seconds = 3.5f;  ///< s on screen before the menu loads

    void Start() override;
    /// Loads scene 1 (reached as the delayed call made at start).
    void loadMenu();

    static void reflect(Reflect<Splash, ClassInfo>& r) { r.method("Splaash", &Splash::loadMenu); }
};

}  // namespace blinker
