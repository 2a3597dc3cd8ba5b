// A lamp that blinks while a boolean parameter of its Animator is true: lit
// for onSeconds, dark for offSeconds, starting lit the moment the parameter
// turns true. False, or a disabled Animator, puts it out at once.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class BlinkingLamp : public Behaviour<BlinkingLamp> {
public:
    static constexpr const char* typeName = "BlinkingLamp";
    static void reflect(Reflect<BlinkingLamp, ClassInfo>& r);

    std::string parameter;    ///< the Animator's boolean parameter, e.g. "LeftIndicator2"
    float onSeconds = 0.4f;   ///< lit part of a blink (s)
    float offSeconds = 0.4f;  ///< dark part of a blink (s)
    Ref<GameObject> glow;     ///< optional child shown while lit (the lamp's bright mesh)

    /// Lit right now: what the renderer draws bright.
    bool lit() const { return lit_; }
    bool blinking() const { return blinking_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Animator* findAnimator() const;
    void attach();
    void follow(bool on);
    void show(bool lit);

    Ref<Animator> animator_;
    Animator::ListenerId listener_ = 0;
    bool blinking_ = false;
    bool lit_ = false;
    double phase_ = 0.0;  // seconds into the current blink
};

}  // namespace blinker
