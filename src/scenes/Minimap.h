// A small top-down map of the town round the car, north up: the roads, the route
// still ahead, the bay (at the map's edge while it is further off) and the car as an
// arrowhead turned to its heading. The heading it draws is a registered field.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidget.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class RouteGuide;
struct LevelFile;

class Minimap : public Behaviour<Minimap>, public UiWidget {
public:
    static constexpr const char* typeName = "Minimap";
    static void reflect(Reflect<Minimap, ClassInfo>& r);

    /// One straight piece of road, (x, z) in metres.
    struct Strip {
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        float width = 8.0f;
    };
    std::vector<Strip> roads;
    /// Where the car is, its route and the bay.
    Ref<RouteGuide> guide;
    float range = 150.0f;  ///< metres across the map

    // As drawn, every frame.
    float heading = 0.0f;    ///< deg: the car's yaw (0 north, 90 east)
    glm::vec2 centre{0.0f};  ///< the world (x, z) at the map's middle: the car
    bool bayOnMap = false;   ///< the bay lies inside the map (else it is pinned to the edge)

    /// Where a world (x, z) lands in `box` (reference pixels), north up.
    static glm::vec2 toMap(glm::vec2 world, glm::vec2 centre, float range, const UiBox& box);

    void LateUpdate() override;
    void paint(UiPainter& painter, const UiBox& box, const UiDecoration& decoration) const override;

    /// The roads of a level or town file, as the map draws them.
    void addRoads(const LevelFile& file);
};

/// The minimap on the right, left of the right indicator and over the pedals (clear of
/// the notices, the gear buttons, the handbrake and the throttle at desktop and phone
/// widths), with the guide's hint along its foot; the scene gives it the roads and the guide.
Minimap& buildMinimapPanel(GameObject& hud, Text*& hint);

}  // namespace blinker
