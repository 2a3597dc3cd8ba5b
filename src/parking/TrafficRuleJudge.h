// The traffic-rule judge on the player car in scene 2: tagged volumes show
// rule notices on entry and are judged on exit (indicator before a turn, green
// at the light, slow at the stop line), with a coin-gain or coin-loss notice.
// On the traffic-light levels (levels/LevelFacts.h) it runs the light's cycle.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class TrafficRuleJudge : public Behaviour<TrafficRuleJudge> {
public:
    static constexpr const char* typeName = "RuleFollow";
    static void reflect(Reflect<TrafficRuleJudge, ClassInfo>& r);

    static Ref<TrafficRuleJudge> instance;

    RefList<GameObject> trafficLights;  ///< 0 go, 1 change, 2 stop
    RefList<GameObject> trafficStart;   ///< the light's place on each traffic-light level
    Ref<GameObject> trafficLight;
    bool leftIndicator = false;
    bool rightIndicator = false;
    bool trafficTrigger = true;      ///< the traffic light has not been judged yet
    bool stopTrigger = true;         ///< the stop line has not been judged yet
    RefList<GameObject> coinNotice;  ///< 0 gain notice, 1 loss notice

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

    Sequence TraffiCLightss();
    void hideRuleNotices();
    void hideCoinNotice();
    void releaseZebraWalkers();

    bool greenSignal() const { return greenSignalOn; }

private:
    std::int64_t level() const;
    void showRuleNotice(int notice, float seconds);
    void gain();
    void loss();
    void judgeIndicator(bool& armed, bool signalled, bool rightSide);
    void startCrossing(int walkFirst, int standFirst, float goAfter);

    bool noticeArmed = true;
    bool noticeArmed2 = true;
    bool noticeArmed3 = true;
    bool stayArmed = true;
    bool stayArmed2 = true;
    bool stayLeftArmed = true;
    bool stayLeftArmed2 = true;
    bool trafficCar = true;
    bool rule3Armed = true;
    bool greenSignalOn = true;
};

}  // namespace blinker
