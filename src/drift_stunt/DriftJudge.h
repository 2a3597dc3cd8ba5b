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

class DriftJudge : public Behaviour<DriftJudge> {
public:
    static constexpr const char* typeName = "PlayerDrift";
    static void reflect(Reflect<DriftJudge, ClassInfo>& r);

    Ref<GameObject> finishMarks;
    Ref<Text> totalDriftScore;
    Ref<Text> driftScoreText;
    Ref<Text> bonusText;
    Ref<GameObject> bonusPanel;
    RefList<GameObject> driftTexts;
    std::int32_t driftScoreVal = 0;
    std::int32_t driftScore = 0;
    std::int32_t bonusScore = 0;
    bool bonusArmed = false;
    bool finishArmed = false;
    bool carParkArmed = false;
    Ref<CarController> drv;
    Ref<GameObject> driftScorePanel;
    Ref<GameObject> speedParticles;
    Ref<GameObject> chaseCamera;
    RefList<GameObject> arrows;
    std::int32_t arrowsShown = 0;
    Ref<AudioSource> checkpointSound;

    static Ref<DriftJudge> instance;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(GameObject& other) override;

    void waitToMove();
    void waitToMove2();
    void waitToMove3();
    void waitToMove4();
    void waitToMove5();
    void waitToMove6();

private:
    // Reached as delayed calls.
    void stopChaseCamera();
    void playCelebration();
    void showWinPanel();

    Sequence Bonuses();
    Sequence ColliderOff(Ref<GameObject> light);

    void knockOver(GameObject& light);
    void finish();
    void startPlane(std::string_view tag);
    void park();
    void checkpoint(GameObject& volume);
};

}  // namespace blinker
