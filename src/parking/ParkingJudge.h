// The parking judge on the player car in scene 2: counts barrier touches,
// fast speed breakers and pedestrian hits (the third touch or any hit fails
// the level), fills the parking bar while the car stands in the final spot, and
// runs the win sequence when the bar is full.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class CarController;
class Rigidbody;

class ParkingJudge : public Behaviour<ParkingJudge> {
public:
    static constexpr const char* typeName = "PlayerHit";
    static void reflect(Reflect<ParkingJudge, ClassInfo>& r);

    static Ref<ParkingJudge> instance;

    static constexpr std::int64_t RulesPay = 300;     ///< the win panel's rule pay
    static constexpr std::int64_t AllRulesPay = 500;  ///< with all four rule flags set
    static constexpr std::int64_t LevelPay = 200;
    static constexpr std::int64_t NoCollisionPay = 200;  ///< with at most one counted touch
    static constexpr float TouchSpeed = 15.0f;           ///< km/h: slower contacts do not count

    RefList<GameObject> healthText;  ///< the touch icons 0..2
    Ref<Slider> finishBar;
    std::int64_t barrierTouches = 0;
    bool finishBarFilling = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

    Sequence WinPanel();
    void failLevel();
    void hideBarrierNotices();

private:
    /// How fast the car met the object: the faster of the readings before and after
    /// the contact step, since a head-on hit stops the car within that step; for a
    /// contact between steps, the reading now.
    float speed();
    void touch(bool byTrigger);
    void vibrate();
    void freezeChosenCar();
    void payWin();

    Ref<CarController> car;
    Ref<Rigidbody> rb;
    bool winStarted = true;
    float speedBeforeStep_ = 0.0f;  // km/h, read before this physics step moved the car
};

}  // namespace blinker
