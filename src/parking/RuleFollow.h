// The traffic-rule judge on the player car in scene 2: tagged volumes show
// rule notices on entry and are judged on exit (indicator before a turn, green
// at the light, slow at the stop line), with a coin-gain or coin-loss notice.
// On the traffic-light levels (levels/LevelFacts.h) it runs the light's cycle.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class RuleFollow : public Behaviour<RuleFollow> {
public:
    static constexpr const char* typeName = "RuleFollow";
    static void reflect(Reflect<RuleFollow, ClassInfo>& r);

    static Ref<RuleFollow> instance;

    RefList<GameObject> TrafficLights;  ///< 0 go, 1 change, 2 stop
    RefList<GameObject> TrafficPos;     ///< the light's place on each traffic-light level
    Ref<GameObject> TrafficLight;
    bool leftIndicator = false;
    bool rightIndicator = false;
    bool TrafficTrigger = true;  ///< the traffic light has not been judged yet
    bool StopTrigger = true;     ///< the stop line has not been judged yet
    RefList<GameObject> Coins;   ///< 0 gain notice, 1 loss notice

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

    Sequence TraffiCLightss();
    void NotificationFalse();
    void coinsfalse();
    void ZebraGo();

    bool greenSignal() const { return GreenSignal; }

private:
    std::int64_t level() const;
    void showRuleNotice(int notice, float seconds);
    void gain();
    void loss();
    void judgeIndicator(bool& armed, bool signalled, bool rightSide);
    void startCrossing(int walkFirst, int standFirst, float goAfter);

    bool TriggerNotiFalse = true;
    bool TriggerNotiFalse2 = true;
    bool TriggerNotiFalse3 = true;
    bool TriggerStayFalse = true;
    bool TriggerStayFalse2 = true;
    bool TriggerStayFalseLeft = true;
    bool TriggerStayFalseLeft2 = true;
    bool TrafficCar = true;
    bool TriggerRule3 = true;
    bool GreenSignal = true;
};

}  // namespace blinker
