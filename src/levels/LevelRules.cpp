/*
 * Holds the table of names that each game mode's level files may use, and answers lookups in it.
 * forMode picks a mode's entry from a table built once, and the knows tests then search that
 * entry's lists from front to back. Matching is exact, upper and lower case included.
 */
#include "levels/LevelRules.h"

#include <algorithm>

namespace blinker {

namespace {

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Built on the first call and kept until the program ends, so the pointers forMode hands out stay
// valid. As the compare minds case, "Barrier" and "barrier" each need their own entry.
const std::vector<LevelRules>& allRules() {
    static const std::vector<LevelRules> rules = {
        {"parking",
         {"Notification", "NotificationSecond", "LeftIndicator", "RightIndicator", "LeftIndicator2", "RightIndicator2",
          "TrafficLight", "StopWithSpeed", "Stop", "ZebraTrigger", "ZebraPass", "BarrierReturnPos", "ReversePark",
          "SpeedBreaker", "Barrier", "barrier", "ZebraCrossing", "FinalPoint"},
         {"TrafficPos", "BoomBarrier", "ZebraSignal", "StopGoSignal"},
         {"TrafficCar", "Pedestrian"}},
        {"drift",
         {"Lights", "FinalPoint", "PlaneOnAir1", "PlaneOnAir2", "CarPark", "CheckPoint", "TargetCar1", "TargetCar2",
          "TargetCar3", "TargetCar4", "TargetCar5", "TargetCar6"},
         {"TargetCar1", "TargetCar2", "TargetCar3", "TargetCar4", "TargetCar5", "TargetCar6"},
         {"Plane1", "Plane2", "Camera1", "Camera2"}},
        {"stunt",
         {"FinalPoint", "CameraMoving", "CameraMoving2", "CHeckpointsPass", "ReturnToPos", "PlayerBoost", "TargetCar1",
          "TargetCar2", "TargetCar3", "TargetCar4", "TargetCar5", "TargetCar6"},
         {"TargetCar1", "TargetCar2", "TargetCar3", "TargetCar4", "TargetCar5", "TargetCar6", "Return0", "Return1",
          "Return2", "Return3", "Return4", "Return5", "Return6", "Return7", "Return8", "Return9", "Return10",
          "Return11", "Return12"},
         {"Camera1", "Camera2"}},
    };
    return rules;
}

}  // namespace

bool LevelRules::knowsTag(std::string_view tag) const { return contains(tags, tag); }
// An empty list lets any name through here and in knowsPath. knowsTag has no such exception: with
// no tags listed it would refuse every tag.
bool LevelRules::knowsMarker(std::string_view name) const { return markers.empty() || contains(markers, name); }
bool LevelRules::knowsPath(std::string_view name) const { return paths.empty() || contains(paths, name); }

const LevelRules* LevelRules::forMode(std::string_view mode) {
    for (const LevelRules& rules : allRules())
        if (rules.mode == mode) return &rules;
    return nullptr;
}

const std::vector<std::string_view>& LevelRules::modes() {
    // Repeats the mode names of allRules by hand, so a new mode has to be added in both places.
    static const std::vector<std::string_view> names = {"parking", "drift", "stunt"};
    return names;
}

}  // namespace blinker
