// A pedestrian signal: its Animator's "Go" trigger lights the walking lamp for
// a while, "Stop" puts it back to the standing lamp. `followsTraffic` turns it
// round for signals beside a traffic light (cars go: people stand).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class WalkSignal : public Behaviour<WalkSignal> {
public:
    static constexpr const char* typeName = "WalkSignal";
    static void reflect(Reflect<WalkSignal, ClassInfo>& r);

    Ref<GameObject> walkLamp;
    Ref<GameObject> standLamp;
    bool followsTraffic = false;
    float walkSeconds = 8.0f;  ///< how long a "Go" lets people walk (crossing signals)

    bool walking() const { return walking_; }
    void Start() override;
    void Update() override;

private:
    void show(bool walk);
    bool walking_ = false;
    float left_ = 0.0f;
};

}  // namespace blinker
