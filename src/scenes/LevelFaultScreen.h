// Shown instead of a level whose files (or the cars) have a fault: the fault on screen, then
// back to the menu. Nothing is written to the settings store.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace blinker {

class LevelFaultScreen : public Behaviour<LevelFaultScreen> {
public:
    static constexpr const char* typeName = "LevelFaultScreen";
    static void reflect(Reflect<LevelFaultScreen, ClassInfo>& r);

    static constexpr float SecondsShown = 6.0f;
    std::string fault;

    void Start() override;
    void BackToMenu();
};

/// Builds the screen in `scene` for these faults (the first is shown, all are logged).
void buildLevelFaultScreen(Scene& scene, const std::vector<std::string>& faults);

}  // namespace blinker
