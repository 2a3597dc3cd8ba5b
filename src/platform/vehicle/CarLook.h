// How a car is drawn: a body made from the look's few numbers (length, width,
// roof line, bonnet and boot, wheel size and ride height, colours) in the shape
// of its kind (bevelled body cut round its wheels, a glasshouse of tinted
// glass, bumpers, lamps of their own), with wheels that roll and steer on the
// physics wheels, lamps that light, and an engine hum that follows the revs.
// The same in every scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Cars.h"

namespace blinker {

class AudioSource;
class CarController;
class MeshRenderer;

/// The Animator parameters that make a car's indicators blink: the game names
/// them, car by car.
struct IndicatorParameters {
    const char* left;
    const char* right;
};

/// The parts a scene may need to reach: lamp lists, wheels.
struct CarLookParts {
    GameObject* root = nullptr;           ///< "Look", child of the car
    GameObject* leftIndicator = nullptr;  ///< carries Animator + BlinkingLamp
    GameObject* rightIndicator = nullptr;
    std::vector<GameObject*> brakeLamps;  ///< two, red
    std::vector<GameObject*> headlights;  ///< two, emissive white
    std::vector<GameObject*> wheels;      ///< one pivot per controller wheel, in its order
};

/// Adds the look of `model` under `car`, its indicators blinking on the
/// parameters `indicators`. A car without a CarController still gets its body;
/// its wheels then sit at the look's corners.
CarLookParts buildCarLook(GameObject& car, const CarModel& model, IndicatorParameters indicators);

/// Keeps the drawn wheels and brake lamps in step with the car's controller.
class CarLookUpdater : public Behaviour<CarLookUpdater> {
public:
    static constexpr const char* typeName = "CarLookUpdater";
    static void reflect(Reflect<CarLookUpdater, ClassInfo>& r);

    RefList<GameObject> wheels;  ///< steering pivots, one per controller wheel
    RefList<GameObject> tyres;   ///< the spinning parts inside the pivots
    RefList<MeshRenderer> brakeLamps;
    Ref<GameObject> shadowBlob;  ///< the shade under the car, kept on the ground its wheels touch
    /// How far each drawn wheel sits outboard of its physics wheel (m): 0, the body is cut round them.
    std::vector<float> wheelOut;
    glm::vec3 brakeGlow{1.0f, 0.08f, 0.05f};

    void LateUpdate() override;
};

/// The engine's hum: an "engine" loop on the car, pitched by the revs, heard
/// only while the engine runs.
class EngineSound : public Behaviour<EngineSound> {
public:
    static constexpr const char* typeName = "EngineSound";

    float idlePitch = 0.7f;  ///< at the engine's idle speed
    float topPitch = 2.2f;   ///< at its rev limit

    /// The pitch for an engine speed, given the engine's idle and limit.
    static float pitchFor(float rpm, float idleRpm, float maxRpm, float idlePitch, float topPitch);

    void Awake() override;
    void LateUpdate() override;

private:
    Ref<AudioSource> source_;
};

}  // namespace blinker
