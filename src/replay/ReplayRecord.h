// What a replay holds: everything a run's outcome depends on, so that playing
// it back ends bit for bit where the run ended. The simulation is a function of
// the starting store, the frame times, each car's input per physics step and
// the handlers the drivers called (when, and on what); there is no randomness.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vehicle/DriverInput.h"

namespace blinker {

/// Where in its frame a driver's call was made.
enum class ReplayPhase : std::uint8_t {
    Input = 0,  ///< the input phase: the interface's answer to touches, clicks and focus keys
    Step = 1,   ///< during a physics step (a driver's FixedUpdate)
    Frame = 2,  ///< after the steps: Update, delayed calls, LateUpdate (key shortcuts)
};

/// One bound handler a driver called.
struct ReplayCall {
    std::uint32_t frame = 0;  ///< frame number since the recording began, from 0
    ReplayPhase phase = ReplayPhase::Input;
    std::uint32_t step = 0;      ///< with Step: the physics step within the frame, from 0
    std::string className;       ///< the handler's class, "ParkingController"
    std::uint32_t instance = 0;  ///< which component of that class in the scene, in creation order
    std::string method;          ///< "PasuedBtn"
    std::int64_t intArg = 0;     ///< the integer the handler got (a level button's level)
    double floatArg = 0;         ///< the number the handler got (a slider's value)

    bool operator==(const ReplayCall&) const = default;
};

/// A store entry written between frames by what runs the game (an autoplay
/// opening the next level), not by the game itself.
struct ReplayStoreWrite {
    std::uint32_t frame = 0;  ///< written before this frame
    std::string key;
    bool isFloat = false;
    std::int64_t intValue = 0;
    float floatValue = 0.0f;

    bool operator==(const ReplayStoreWrite&) const = default;
};

/// A scene asked for between frames by what runs the game (an autoplay going back
/// to the menu for its next level), not by the game itself.
struct ReplaySceneLoad {
    std::uint32_t frame = 0;  ///< asked before this frame
    int scene = 0;

    bool operator==(const ReplaySceneLoad&) const = default;
};

struct ReplayRecord {
    std::string source;  ///< what was recorded, for messages: "play parking:3", "autoplay drift:0"
    int firstScene = 0;  ///< the scene the run started on (0-4)
    std::vector<std::pair<std::string, std::int64_t>> storeInts;  ///< the store as the run began
    std::vector<std::pair<std::string, float>> storeFloats;
    bool adsShown = true;                       ///< adverts were shown (false: --no-ads)
    int systemMemoryMB = 8192;                  ///< the device memory the game read (it picks the quality)
    int maxStepsPerFrame = 0;                   ///< the frame loop's physics step cap (0: none)
    float fixedStep = 0.02f;                    ///< seconds per physics step
    std::vector<double> frames;                 ///< each frame's unscaled seconds, in order
    std::vector<DriverInput> inputs;            ///< each car's input per physics step, in the order the cars asked
    std::vector<ReplayCall> calls;              ///< in the order they were made
    std::vector<ReplayStoreWrite> storeWrites;  ///< in frame order
    std::vector<ReplaySceneLoad> sceneLoads;    ///< in frame order

    // How the run ended: a replay must end the same.
    std::string outcome = "unfinished";  ///< "won", "failed" or "unfinished"
    std::uint64_t poseHash = 0;          ///< PhysicsWorld::poseHash() of the last scene (0: it had no physics)
    double gameTime = 0;                 ///< seconds of game time at the end

    bool operator==(const ReplayRecord&) const = default;
};

}  // namespace blinker
