// The judge of a drift level, on every car of scene 3 (enabled in drift mode):
// scores each physics step spent drifting, shows the streak's rating label and
// bonus, advances the guidance arrows at checkpoints (refilling the countdown
// on the levels whose countdown refills), knocks street lights over, starts the airport planes,
// glides the car onto its parking mark, and runs the win at the finish.
#pragma once

#include <cstdint>

#include "levels/LevelFacts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class CarController;

class PlayerDrift : public Behaviour<PlayerDrift> {
public:
    static constexpr const char* typeName = "PlayerDrift";
    static void reflect(Reflect<PlayerDrift, ClassInfo>& r);

    Ref<GameObject> Target;
    Ref<Text> TotaldriftScore;
    Ref<Text> DriftScoretext;
    Ref<Text> BonusText;
    Ref<GameObject> Bonusgameobject;
    RefList<GameObject> DriftTexts;
    std::int32_t driftScoreVal = 0;
    std::int32_t driftScore = 0;
    std::int32_t bonusScore = 0;
    bool CheckBonus = false;
    bool CheckFinalPoint = false;
    bool CarParkCheck = false;
    Ref<CarController> drv;
    Ref<GameObject> DriftScoregameobject;
    Ref<GameObject> SpeedParticle;
    Ref<GameObject> DrvMainCamera;
    RefList<GameObject> Arrows;
    std::int32_t ArrowCheck = 0;
    Ref<AudioSource> CheckPointSound;

    static Ref<PlayerDrift> instance;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(GameObject& other) override;

    void WaitToMove();
    void WaitToMove2();
    void WaitToMove3();
    void WaitToMove4();
    void WaitToMove5();
    void WaitToMove6();

private:
    // Reached as delayed calls.
    void DrvCameraFalse();
    void ParticlesWin();
    void WinPanel();

    Sequence Bonuses();
    Sequence ColliderOff(Ref<GameObject> light);

    void knockOver(GameObject& light);
    void finish();
    void startPlane(std::string_view tag);
    void park();
    void checkpoint(GameObject& volume);
};

}  // namespace blinker
