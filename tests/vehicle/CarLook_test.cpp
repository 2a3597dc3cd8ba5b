// The cars as drawn: every car's look, its wheels, lamps and engine hum, and
// the chase camera that follows it.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "CarLookSupport.h"
#include "VehicleTestSupport.h"
#include "cars/CatalogueCarLook.h"
#include "platform/animation/Animator.h"
#include "platform/animation/BlinkingLamp.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/FollowCamera.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

/// One catalogue car with its look on a flat floor, settled, engine running.
struct LookedCar : CarWithLook {
    // The engine is started through the scene builder's `more` hook, which CarWithLook calls after
    // buildCar and buildCarLook and before its settling second. The controller is therefore there
    // to be found, and the engine has run for that second when a test begins.
    explicit LookedCar(int index)
        : CarWithLook(index, [](Scene&, GameObject& car) { car.getComponent<CarController>()->startEngine(); }) {}

    // A lamp counts as lit from an emission length of 0.5 up. An empty lamp list passes as well,
    // so a caller has to check the number of lamps first, as the first test does.
    bool brakeLampsGlow() const {
        for (GameObject* lamp : parts.brakeLamps)
            if (glm::length(lamp->getComponent<MeshRenderer>()->material().emission) < 0.5f) return false;
        return true;
    }
    // Not the opposite of brakeLampsGlow: a lamp with emission 0.2 fails both, so a half-lit lamp
    // is caught whichever state a test asks for.
    bool brakeLampsDark() const {
        for (GameObject* lamp : parts.brakeLamps)
            if (glm::length(lamp->getComponent<MeshRenderer>()->material().emission) > 1e-6f) return false;
        return true;
    }
};

// Turns +Z by the object's local rotation and reads its heading with atan2(x, z), in degrees from
// -180 to 180. A forward of (1, 0, 0) gives 90, so positive is to the right. The parent's own
// heading does not enter.
float yawOf(const GameObject& o) {
    const glm::vec3 f = o.transform().localRotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// Walks the tree from the object down, itself included. The set keeps one entry per name, so two
// trees differ here by which names they hold, not by how often a name occurs.
void collectNames(const GameObject& o, std::set<std::string>& names) {
    names.insert(o.name());
    for (const GameObject* c : o.children()) collectNames(*c, names);
}

}  // namespace

TEST(CarLook, EveryCarHasFourWheelsTwoIndicatorsByItsOwnNamesAndBrakeLampsThatLightOnlyWhileBraking) {
    struct Case {
        int car;
        const char* left;
        const char* right;
    };
    // From car 1 on both lamps listen to the same parameter name, so only separate Animators can
    // keep one side dark while the other blinks; car 0 has a name per side.
    const Case cases[] = {
        {0, "LeftIndicator2", "IndicatorLeft"}, {1, "AudiIndi", "AudiIndi"},   {2, "LamboIndi", "LamboIndi"},
        {3, "4SportCar", "4SportCar"},          {4, "PradoIndi", "PradoIndi"}, {5, "JeepIndi", "JeepIndi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        LookedCar t(c.car);
        ASSERT_EQ(t.parts.wheels.size(), 4u);
        ASSERT_EQ(t.parts.brakeLamps.size(), 2u);
        ASSERT_EQ(t.parts.headlights.size(), 2u);
        ASSERT_NE(t.parts.leftIndicator, nullptr);
        ASSERT_NE(t.parts.rightIndicator, nullptr);
        auto* left = t.parts.leftIndicator->getComponent<BlinkingLamp>();
        auto* right = t.parts.rightIndicator->getComponent<BlinkingLamp>();
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->parameter, c.left);
        EXPECT_EQ(right->parameter, c.right);
        // The left lamp sits on the car's left (-X), the right on its right.
        EXPECT_LT(t.parts.leftIndicator->transform().localPosition().x, 0.0f);
        EXPECT_GT(t.parts.rightIndicator->transform().localPosition().x, 0.0f);
        for (GameObject* h : t.parts.headlights)
            EXPECT_GT(glm::length(h->getComponent<MeshRenderer>()->material().emission), 0.5f);

        // Each lamp has its own Animator: the flag set on the left one blinks the left lamp alone.
        EXPECT_FALSE(left->lit());
        t.parts.leftIndicator->getComponent<Animator>()->setBool(c.left, true);
        t.run(0.1f);
        EXPECT_TRUE(left->lit());
        EXPECT_FALSE(right->lit());
        t.parts.rightIndicator->getComponent<Animator>()->setBool(c.right, true);
        t.run(0.1f);
        EXPECT_TRUE(right->lit());
        t.parts.leftIndicator->getComponent<Animator>()->setBool(c.left, false);
        t.parts.rightIndicator->getComponent<Animator>()->setBool(c.right, false);
        t.run(0.1f);
        EXPECT_FALSE(left->lit());
        EXPECT_FALSE(right->lit());

        // At rest with no pedal the brake lamps are dark; braking lights them, releasing puts them out.
        EXPECT_TRUE(t.brakeLampsDark());
        // holdInput keeps its value until it is set again, so this throttle has to be put back to
        // zero before the brake is tried; the second of driving also gives the brake a moving car.
        t.controller->holdInput(InputChannel::Throttle, 1.0f);
        t.run(1.0f);
        EXPECT_TRUE(t.brakeLampsDark()) << "driving on is not braking";
        t.controller->holdInput(InputChannel::Throttle, 0.0f);
        t.controller->holdInput(InputChannel::Brake, 1.0f);
        t.run(0.2f);
        EXPECT_TRUE(t.controller->brakeLampsOn());
        EXPECT_TRUE(t.brakeLampsGlow());
        t.controller->holdInput(InputChannel::Brake, 0.0f);
        t.run(0.3f);
        EXPECT_FALSE(t.controller->brakeLampsOn());
        EXPECT_TRUE(t.brakeLampsDark());
        EXPECT_TRUE(t.engine.scenes().current()->buildErrors().empty());
    }
}

TEST(CarLook, EachKindOfCarHasASilhouetteOfItsOwnAndItsSize) {
    std::vector<std::set<std::string>> shapes;
    for (int i = 0; i < CarCatalogue::CarCount; ++i) {
        LookedCar t(i);
        std::set<std::string> names;
        collectNames(*t.parts.root, names);
        shapes.push_back(names);
        // The body reaches the look's length and height, within a bumper's depth.
        const CarLook& look = catalogue().car(i)->look;
        // Started far outside any car so that the first part measured replaces all three. If no
        // part were measured, front - back would be about -2e9 and the length check would fail.
        float front = -1e9f, back = 1e9f, top = -1e9f;
        for (const auto& o : t.engine.scenes().current()->objects()) {
            auto* r = o->getComponent<MeshRenderer>();
            if (!r || o->name() == "Floor") continue;
            // Measured in the car's own frame; only unrotated parts, whose scale is their size.
            const glm::vec3 p = glm::inverse(t.car->transform().rotation()) *
                                (o->transform().position() - t.car->transform().position());
            // The comparison is exact and looks at the part's own angles, not its parents', so a
            // part tilted by even a little is left out of the extents.
            if (o->transform().localEulerAngles() != glm::vec3(0.0f)) continue;
            const glm::vec3 half = o->transform().lossyScale() / 2.0f;
            front = std::max(front, p.z + half.z);
            back = std::min(back, p.z - half.z);
            top = std::max(top, p.y + half.y);
        }
        EXPECT_NEAR(front - back, look.length, 0.15f) << i;
        EXPECT_NEAR(top, look.height, 0.2f) << i;
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) EXPECT_NE(shapes[a], shapes[b]) << a << " and " << b;
}

TEST(CarLook, FrontWheelsTurnWithTheSteeringAndAllFourRollWithTheCar) {
    LookedCar t(2);
    // A wheel object carries steering and height, and its first child carries the rolling. The two
    // rotations can so be read apart: yawOf looks at the parent, the spin at the child.
    std::vector<glm::quat> spinBefore;
    for (GameObject* w : t.parts.wheels) spinBefore.push_back(w->children().front()->transform().localRotation());
    t.controller->holdInput(InputChannel::Steer, 1.0f);
    t.controller->holdInput(InputChannel::Throttle, 0.4f);
    t.run(1.0f);
    const std::vector<Wheel>& wheels = t.controller->wheels();
    ASSERT_EQ(wheels.size(), t.parts.wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(i);
        const bool steered = wheels[i].settings().steerAngle > 0.0f;
        const float yaw = yawOf(*t.parts.wheels[i]);
        if (steered) {
            EXPECT_GT(yaw, 5.0f) << "steering right turns the front wheels right";
            EXPECT_NEAR(yaw, wheels[i].steer(), 0.5f);
        } else {
            EXPECT_NEAR(yaw, 0.0f, 0.01f);
        }
        const glm::quat spin = t.parts.wheels[i]->children().front()->transform().localRotation();
        // q and -q are the same rotation, hence the absolute value. The dot product is the cosine
        // of half the angle between them, so below 0.9999 means the wheel stands more than about
        // 1.6 degrees from where it was.
        EXPECT_LT(std::fabs(glm::dot(spin, spinBefore[i])), 0.9999f) << "a rolling wheel turns";
        // The drawn wheel hangs where the suspension holds it.
        const WheelSettings& ws = wheels[i].settings();
        EXPECT_NEAR(t.parts.wheels[i]->transform().localPosition().y, ws.position.y - wheels[i].suspensionLength(),
                    1e-4f);
    }
    // Steering back to the left turns them the other way.
    t.controller->holdInput(InputChannel::Steer, -1.0f);
    t.run(1.0f);
    EXPECT_LT(yawOf(*t.parts.wheels[0]), -5.0f);
}

TEST(CarLook, TheEngineHumsOnlyWhileTheEngineRunsPitchedByTheRevs) {
    struct Row {
        float rpm, pitch;
    };
    // Between the two rev limits the pitch is linear: 3825 is (3825 - 850) / (6800 - 850) = 0.5 of
    // the way, so 0.7 + 0.5 * 1.5 = 1.45. Outside them it is clamped, and a reading that is not
    // finite gives the idle pitch, infinity included.
    const Row rows[] = {{850, 0.7f},   {0, 0.7f},   {6800, 2.2f},    {9000, 2.2f},
                        {3825, 1.45f}, {NAN, 0.7f}, {INFINITY, 0.7f}};
    for (const Row& r : rows) EXPECT_NEAR(EngineSound::pitchFor(r.rpm, 850, 6800, 0.7f, 2.2f), r.pitch, 1e-4f) << r.rpm;
    EXPECT_NEAR(EngineSound::pitchFor(3000, 5000, 5000, 0.7f, 2.2f), 0.7f, 1e-4f) << "a bad rev range gives idle";

    LookedCar t(0);
    auto* source = t.car->findChild("EngineSound")->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), "engine");
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    const float idle = source->pitch();
    t.controller->holdInput(InputChannel::Throttle, 1.0f);
    t.run(1.5f);
    EXPECT_GT(source->pitch(), idle + 0.2f) << "revving raises the pitch";
    t.controller->stopEngine();
    t.run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    t.controller->startEngine();
    t.run(0.1f);
    EXPECT_TRUE(source->isPlaying());
}

// ---- FollowCamera -------------------------------------------------------

namespace {

/// Moves its object at a steady speed in physics steps only, as a car body moves.
class StepMover : public Behaviour<StepMover> {
public:
    static constexpr const char* typeName = "StepMover";
    glm::vec3 velocity{0.0f, 0.0f, 15.0f};
    void FixedUpdate() override {
        // One step of 0.02 s moves 15 * 0.02 = 0.3 m. At 60 frames a second some frames have no
        // step in them, which gives the jerky target that the smoothness test needs.
        transform().setPosition(transform().position() + velocity * time().fixedDeltaTime());
    }
};

struct Chase {
    Engine engine;
    GameObject* car = nullptr;
    GameObject* rig = nullptr;
    FollowCamera* follow = nullptr;

    Chase() {
        engine.scenes().registerScene(0, [&](Scene& s) {
            car = &s.create("Car");
            car->addComponent<StepMover>();
            rig = &buildFollowCamera(s, car, 321.0f);
            follow = rig->getComponent<FollowCamera>();
        });
        engine.scenes().loadNow(0);
    }
    glm::vec3 eye() const {
        return rig->findChild("DrvMainCamera")->findChild("DrvCameraMain")->transform().position();
    }
};

}  // namespace

TEST(FollowCamera, SitsBehindAndAboveTheCarLookingAtItAndCarriesTheCamera) {
    Chase c;
    auto* lens = c.rig->findChild("DrvMainCamera")->findChild("DrvCameraMain");
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(lens->getComponent<Camera>(), nullptr);
    EXPECT_FLOAT_EQ(lens->getComponent<Camera>()->farClipPlane(), 321.0f);
    // Headings: ahead, turned right, turned round.
    for (float yaw : {0.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        c.car->transform().setEulerAngles({0, yaw, 0});
        // The mover's velocity is in world space and does not turn with the car, so it has to be
        // set anew for each heading or the car would slide sideways.
        c.car->getComponent<StepMover>()->velocity = c.car->transform().forward() * 15.0f;
        for (int i = 0; i < 240; ++i) c.engine.frame(1.0f / 60.0f);
        // Runs from the eye to the car: along the car's forward it is positive when the eye is
        // behind, and its y is negative when the eye is above, hence the minus sign below.
        const glm::vec3 toCar = c.car->transform().position() - c.eye();
        const glm::vec3 forward = c.car->transform().forward();
        EXPECT_GT(glm::dot(toCar, forward), 3.0f) << "behind the car";
        EXPECT_GT(-toCar.y, 1.0f) << "above it";
        EXPECT_LT(glm::length(toCar), 14.0f) << "close enough to read it";
        EXPECT_GT(glm::dot(glm::normalize(toCar), lens->transform().forward()), 0.9f) << "looking at it";
    }
}

TEST(FollowCamera, MovesSmoothlyAt60FramesOverA50HzCar) {
    Chase c;
    for (int i = 0; i < 180; ++i) c.engine.frame(1.0f / 60.0f);
    // The car itself moves 0, 1 or 2 steps a frame; the camera must not stutter with it.
    float carLow = 1e9f, carHigh = 0.0f, eyeLow = 1e9f, eyeHigh = 0.0f;
    glm::vec3 lastCar = c.car->transform().position(), lastEye = c.eye();
    for (int i = 0; i < 120; ++i) {
        c.engine.frame(1.0f / 60.0f);
        const float carStep = glm::length(c.car->transform().position() - lastCar);
        const float eyeStep = glm::length(c.eye() - lastEye);
        carLow = std::min(carLow, carStep), carHigh = std::max(carHigh, carStep);
        eyeLow = std::min(eyeLow, eyeStep), eyeHigh = std::max(eyeHigh, eyeStep);
        lastCar = c.car->transform().position(), lastEye = c.eye();
    }
    // Checks the test's own setup: a frame moves the car 0 m or at least 0.3 m, and without this
    // gap an even camera would prove nothing.
    EXPECT_GT(carHigh - carLow, 0.2f) << "the car's own steps are uneven";
    EXPECT_NEAR(eyeLow, 0.25f, 0.02f) << "15 m/s over a 60th of a second";
    EXPECT_LT(eyeHigh - eyeLow, 0.02f);
}

TEST(FollowCamera, DisabledItLeavesTheCameraWhereItIs) {
    Chase c;
    for (int i = 0; i < 60; ++i) c.engine.frame(1.0f / 60.0f);
    c.follow->setEnabled(false);
    const glm::vec3 held = c.eye();
    const glm::quat aim = c.rig->transform().rotation();
    for (int i = 0; i < 60; ++i) c.engine.frame(1.0f / 60.0f);
    // In this second the car drives on about 15 m, so exact equality shows that neither the eye
    // nor the aim followed it at all.
    EXPECT_EQ(c.eye(), held);
    EXPECT_EQ(c.rig->transform().rotation(), aim);
    // Enabled again it takes up the chase.
    c.follow->setEnabled(true);
    // After the disabled second the car is more than 14 m away, so the distance check below can
    // pass only if the camera catches up.
    for (int i = 0; i < 120; ++i) c.engine.frame(1.0f / 60.0f);
    EXPECT_LT(glm::length(c.car->transform().position() - c.eye()), 14.0f);
}

TEST(FollowCamera, AMissingOrBrokenTargetNeverMovesTheCameraToNonsense) {
    Log::get().setEcho(false);
    Chase c;
    for (int i = 0; i < 30; ++i) c.engine.frame(1.0f / 60.0f);
    // StepMover keeps adding to this position, and NaN or infinity plus a number stays so: the
    // target is broken in all 30 frames that follow.
    c.car->transform().setPosition({NAN, 0.0f, INFINITY});
    for (int i = 0; i < 30; ++i) c.engine.frame(1.0f / 60.0f);
    const glm::vec3 eye = c.eye();
    EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
    // c.car points at a destroyed object from here on and must not be read again; the last check
    // uses the eye alone.
    c.engine.scenes().current()->destroy(*c.car);
    for (int i = 0; i < 30; ++i) c.engine.frame(1.0f / 60.0f);
    EXPECT_EQ(c.eye(), eye);
    Log::get().take();
    Log::get().setEcho(true);
}
