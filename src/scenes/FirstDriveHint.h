// The key hint of a mode's first drive: "Arrows / WASD to drive, Space
// handbrake" and the mode's other keys, over the road for a few seconds the
// first time the driving controls show in that mode, and never again. The
// store remembers which modes have shown it ("DrivingHintsShown", a bit per mode).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace blinker {

class FirstDriveHint : public Behaviour<FirstDriveHint> {
public:
    static constexpr const char* typeName = "FirstDriveHint";

    /// The card that shows the hint; hidden but for the first drive of the mode.
    Ref<GameObject> card;
    /// 0 parking, 1 drift, 2 stunt (the stored "Modes" of scene 3).
    int mode = 0;
    /// s the card stays up; it fades over the last fadeSeconds of them.
    float seconds = 7.0f;
    float fadeSeconds = 0.6f;

    /// True once `mode`'s first drive has shown the hint, in this run or an earlier one.
    static bool shownBefore(const SettingsStore& store, int mode);
    /// How much the card shows now [0, 1]; 0 while hidden.
    float shownAlpha() const;

    /// Once per scene at most: the first time the driving controls show.
    void OnEnable() override;
    void Update() override;

private:
    float left_ = 0.0f;  // s the card stays up
    bool done_ = false;
};

}  // namespace blinker
