// Builds a checked level file's content as scene objects under one root:
// ground, roads, kerbs and barriers (solid, each with its surface), props,
// road paint, tagged volumes and markers. Shared by the three modes' scenes.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

class BoxCollider;
class CarCatalogue;
class GameObject;
class Scene;

/// What a scene wires up after building a level.
struct BuiltLevel {
    GameObject* root = nullptr;
    GameObject* start = nullptr;  ///< the start marker (levels), scaled as the file says
    std::vector<std::pair<std::string, GameObject*>> markers;
    std::vector<GameObject*> volumes;                ///< in file order
    std::vector<BoxCollider*> reverseParkColliders;  ///< disabled; the level enables them

    /// The first marker of that name; null when the level has none.
    GameObject* marker(std::string_view name) const {
        for (const auto& [n, object] : markers)
            if (n == name) return object;
        return nullptr;
    }
};

class LevelBuilder {
public:
    LevelBuilder(Scene& scene, const CarCatalogue& cars) : scene_(scene), cars_(cars) {}

    BuiltLevel build(const LevelFile& level, GameObject& root);

    /// A person from primitives, standing at its object's origin, facing +Z.
    static GameObject& person(Scene& scene, GameObject* parent, const std::string& name, glm::vec3 shirt);

private:
    void ground(const GroundPiece& piece, GameObject& root);
    void road(const Road& road, GameObject& root);
    void kerb(const Kerb& kerb, GameObject& root);
    void barrier(const BarrierLine& barrier, GameObject& root);
    void prop(const Prop& prop, GameObject& root, BuiltLevel& built);
    void marking(const Marking& marking, GameObject& root);
    /// A soft shade on the ground round `object`'s foot, `size` (x, z) across.
    void contactShade(GameObject& object, glm::vec2 size);

    Scene& scene_;
    const CarCatalogue& cars_;
};

}  // namespace blinker
