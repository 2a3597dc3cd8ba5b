// Steps that the drift and the stunt judges share: the speed effect, the glide
// onto a finish mark, the win's claim on the level's outcome, and the camera and
// engine stopping after a win.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/GameObject.h"

namespace blinker {

class Component;
class CarController;

/// Above 150 (strictly) the speed effect shows and the camera's blur is on.
void showSpeedEffect(float speed, GameObject& speedParticle, GameObject& camera);

/// Turns and moves `self`'s object onto the object tagged `tag` over 1.5 s,
/// sine in-out; `Target` becomes that mark. A missing mark is a set-up fault.
void glideOntoMark(Component& self, std::string_view tag, Ref<GameObject>& Target);

/// The glide of the chosen car: `WaitToMove` for car 0 … `WaitToMove6` for car
/// 5 (each looks up its own mark); another index glides nowhere.
template <class Judge>
void glideByCar(Judge& judge, std::int64_t car) {
    switch (car) {
        case 0:
            judge.waitToMove();
            break;
        case 1:
            judge.waitToMove2();
            break;
        case 2:
            judge.waitToMove3();
            break;
        case 3:
            judge.waitToMove4();
            break;
        case 4:
            judge.waitToMove5();
            break;
        case 5:
            judge.waitToMove6();
            break;
        default:
            break;
    }
}

/// The finish marks, one per car index 0..5.
inline constexpr std::string_view TargetCarTags[6] = {"TargetCar1", "TargetCar2", "TargetCar3",
                                                      "TargetCar4", "TargetCar5", "TargetCar6"};

/// Asked at the finish before the win starts: true when the win is the level's
/// outcome. A level whose countdown has run out is lost, and its finish wins nothing.
bool winStands();

/// 1 s after a win: the follow camera stops following, the selected car's engine stops.
void stopCameraAndEngine();

}  // namespace blinker
