/*
 * Sums up how a run stands in one value, taken either from the live engine or from a saved record,
 * so that the two can be compared or printed alike. The live side reads the clock first, then the
 * scene's physics, and asks a controller for an outcome only in the two driving scenes.
 */
#include "replay/RunEnd.h"

#include <cstdio>

#include "drift_stunt/DriftStuntController.h"
#include "parking/ParkingController.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "replay/ReplayRecord.h"
#include "state/SceneNumbers.h"

namespace blinker {

namespace {

template <class Controller>
std::string outcomeOf() {
    const Controller* controller = Controller::instance.get();
    if (!controller) return "unfinished";
    const GameObject* win = controller->winPanel.get();
    const GameObject* fail = controller->failPanel.get();
    // The win panel is tested first, so a run with both panels up counts as won.
    if (win && win->activeInHierarchy()) return "won";
    if (fail && fail->activeInHierarchy()) return "failed";
    return "unfinished";
}

}  // namespace

RunEnd RunEnd::of(Engine& engine) {
    RunEnd end;
    end.gameTime = engine.time().time();
    Scene* scene = engine.scene();
    // Without a scene only the game time is filled in; the outcome stays "unfinished" and the hash
    // 0.
    if (!scene) return end;
    if (const PhysicsWorld* world = PhysicsWorld::find(*scene)) end.poseHash = world->poseHash();
    if (scene->number() == ParkingSceneNumber) end.outcome = outcomeOf<ParkingController>();
    if (scene->number() == DriftStuntSceneNumber) end.outcome = outcomeOf<DriftStuntController>();
    return end;
}

RunEnd RunEnd::recorded(const ReplayRecord& record) {
    RunEnd end;
    end.outcome = record.outcome;
    end.poseHash = record.poseHash;
    end.gameTime = record.gameTime;
    return end;
}

std::string RunEnd::describe() const {
    char text[128];
    // The hash is padded to 16 digits, and an outcome too long for the buffer is cut short.
    std::snprintf(text, sizeof text, "outcome %s, hash %016llx, game time %.2f s", outcome.c_str(),
                  static_cast<unsigned long long>(poseHash), gameTime);
    return text;
}

}  // namespace blinker
