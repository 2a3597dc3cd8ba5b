// A black bar of the opening's wide-screen frame. It waits while its Animator
// is disabled; once the opening enables the Animator, it slides off screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiLayout.h"

namespace blinker {

class Animator;

class CinemaBar : public Behaviour<CinemaBar> {
public:
    static constexpr const char* typeName = "CinemaBar";
    static void reflect(Reflect<CinemaBar, ClassInfo>& r) {
        r.field("travel", &CinemaBar::travel).field("seconds", &CinemaBar::seconds);
    }

    Ref<Animator> animator;
    float travel = 180.0f;  ///< reference pixels to slide, + down, - up
    float seconds = 1.2f;   ///< (s)

    void Start() override;
    void Update() override;

private:
    glm::vec2 rest_{0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace blinker
