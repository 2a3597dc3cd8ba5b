// The judge of a stunt level, on every car of scene 3 (enabled in stunt mode):
// counts checkpoints, cuts the camera to fixed shots, boosts the car, arms the
// return to the last checkpoint (CheckpointReturn.h), and at the finish
// glides the car onto its mark and runs the win.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class CarController;

class StuntJudge : public Behaviour<StuntJudge> {
public:
    static constexpr const char* typeName = "PlayerStunt";
    static void reflect(Reflect<StuntJudge, ClassInfo>& r);

    bool finishArmed = false;
    bool returning = false;
    Ref<GameObject> finishMarks;
    std::int32_t checkpoints = 0;
    RefList<GameObject> returnMarkers;
    Ref<CarController> drv;
    Ref<GameObject> speedParticles;
    Ref<GameObject> chaseCamera;
    std::int32_t boostSpeed = 1000;

    static Ref<StuntJudge> instance;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;

    void waitToMove();
    void waitToMove2();
    void waitToMove3();
    void waitToMove4();
    void waitToMove5();
    void waitToMove6();

    // Reached as delayed calls.
    void stopChaseCamera();
    void playCelebration();
    void showWinPanel();
    void restoreCamera();
    void gravityOff();
    void returnToCheckpoint();  // the checkpoint return, CheckpointReturn.h
    void showDrivingControlsAgain();

private:
    void finish();
    void cameraShot();
    void boost();
};

}  // namespace blinker
