// How a run ended, as a recording keeps it and a replay checks it: the level's
// outcome, the pose hash of every rigid body of the last scene, and game time.
#pragma once

#include <cstdint>
#include <string>

namespace blinker {

class Engine;
struct ReplayRecord;

struct RunEnd {
    std::string outcome = "unfinished";  ///< "won" or "failed" once a driving scene shows its panel
    std::uint64_t poseHash = 0;          ///< 0 when the scene has no physics
    double gameTime = 0;                 ///< (s)

    /// Reads the engine's current scene.
    static RunEnd of(Engine& engine);
    /// How a recording says its run ended.
    static RunEnd recorded(const ReplayRecord& record);
    /// "outcome won, hash 0123456789abcdef, game time 61.20 s"
    std::string describe() const;
    bool sameAs(const RunEnd& other) const { return outcome == other.outcome && poseHash == other.poseHash; }
};

}  // namespace blinker
