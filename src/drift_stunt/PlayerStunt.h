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

class PlayerStunt : public Behaviour<PlayerStunt> {
public:
    static constexpr const char* typeName = "PlayerStunt";
    static void reflect(Reflect<PlayerStunt, ClassInfo>& r);

    bool CheckFinal = false;
    bool ReturnCheck = false;
    Ref<GameObject> Target;
    std::int32_t Checkpoints = 0;
    RefList<GameObject> CarsPosAtCheckpoint;
    Ref<CarController> drv;
    Ref<GameObject> SpeedParticle;
    Ref<GameObject> DrvMainCamera;
    std::int32_t BoostSpeedPlayer = 1000;

    static Ref<PlayerStunt> instance;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;

    void WaitToMove();
    void WaitToMove2();
    void WaitToMove3();
    void WaitToMove4();
    void WaitToMove5();
    void WaitToMove6();

    // Reached as delayed calls.
    void DrvCameraFalse();
    void ParticlesWin();
    void WinPanel();
    void CameraBackPos();
    void GravityFalse();
    void BackToPso();  // the checkpoint return, CheckpointReturn.h
    void Canvason();

private:
    void finish();
    void cameraShot();
    void boost();
};

}  // namespace blinker
