// Blurs everything drawn so far once its camera has drawn: put it on a
// camera's object (a paused game behind a menu), or blur only the edges round
// a sharp middle (speed). Cameras drawn later, and the user interface, stay sharp.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class ScreenBlur : public Behaviour<ScreenBlur> {
public:
    static constexpr const char* typeName = "ScreenBlur";
    static void reflect(Reflect<ScreenBlur, ClassInfo>& r);

    /// Spread of the blur in screen pixels (the Gaussian's sigma).
    float radius = 8.0f;
    /// How much of the middle stays sharp, as a share of the picture's half
    /// height (0: none, the whole picture blurs); past it the blur fades in
    /// toward the edges: speed seen at the corners of the eye.
    float clearCentre = 0.0f;

    /// `radius` brought into the range the pass can make: 0.5 to 64 pixels.
    float usableRadius() const;
    /// `clearCentre` brought into 0 to 2.
    float usableClearCentre() const;
    /// How much smaller than the screen the blur runs: 2 for small radii, 4 above.
    int downsample() const;
};

}  // namespace blinker
