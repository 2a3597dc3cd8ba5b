// Keeps its object over the camera drawn last (the one on top), at a fixed
// height: a sky dome or a far skyline stays round the viewer wherever it goes.
// With `fitToFarClip` it also sizes itself to that camera's reach: `spread` of
// its far plane (or of `reach`, when nearer) across, `rise` of that high.
// With `onlyInFog` its renderer draws only while the scene has fog.
#pragma once

#include "platform/core/GameObject.h"

namespace blinker {

class FollowViewer : public Behaviour<FollowViewer> {
public:
    static constexpr const char* typeName = "FollowViewer";

    float height = 0.0f;        ///< the object's height, whatever the camera's
    bool followHeight = false;  ///< `height` is above the camera's instead
    bool fitToFarClip = false;
    float spread = 0.95f;    ///< radius over the camera's reach
    float rise = 0.32f;      ///< height over the radius
    float reach = 1e9f;      ///< (m) the most the radius reaches, as fog hides what is past it
    bool onlyInFog = false;  ///< its renderer draws only while the scene has fog (a sky the fog fades)

    void LateUpdate() override;
    static void reflect(Reflect<FollowViewer, ClassInfo>& r);
};

}  // namespace blinker
