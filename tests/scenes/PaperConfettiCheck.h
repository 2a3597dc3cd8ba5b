// What a won level's confetti is in either driving scene: bursts of many small,
// thin pieces of paper, each turning on its own while its burst turns, and
// none casting a shadow; not a few big blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/SteadySpin.h"

namespace blinker {

/// Shows `bursts`, lets `run` play a little, and checks every piece.
inline void expectPaperConfetti(RefList<GameObject>& bursts, const std::function<void()>& run) {
    ASSERT_FALSE(bursts.empty());
    std::vector<GameObject*> pieces;
    std::vector<glm::quat> before;
    for (Ref<GameObject>& burst : bursts) {
        SCOPED_TRACE(burst->name());
        EXPECT_GE(burst->children().size(), 12u) << "a burst of a few pieces";
        for (GameObject* piece : burst->children()) {
            const MeshRenderer* drawn = piece->getComponent<MeshRenderer>();
            ASSERT_NE(drawn, nullptr) << piece->name();
            const glm::vec3 size = piece->transform().localScale();
            const float largest = std::max({size.x, size.y, size.z}), smallest = std::min({size.x, size.y, size.z});
            EXPECT_LE(largest, 0.25f) << piece->name() << ": a paper piece is a few centimetres across";
            EXPECT_LE(smallest, 0.1f * largest) << piece->name() << ": and thin as paper";
            EXPECT_FALSE(drawn->castShadows()) << piece->name();
            EXPECT_NE(piece->getComponent<SteadySpin>(), nullptr) << piece->name() << " tumbles on its own";
            pieces.push_back(piece);
            before.push_back(piece->transform().localRotation());
        }
        burst->setActive(true);
    }
    run();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float turned = glm::degrees(glm::angle(before[i] * glm::inverse(pieces[i]->transform().localRotation())));
        EXPECT_GT(std::min(turned, 360.0f - turned), 5.0f) << pieces[i]->name() << " " << i << " did not turn";
    }
}

}  // namespace blinker
