// The chase camera's views and its swing: chase, near chase and top-down in
// turn; round in front of a car that backs up, looking back the way it goes;
// and close behind the heading of a car that turns.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "VehicleTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiWidget.h"
#include "platform/vehicle/FollowCamera.h"

using namespace blinker;

namespace {

/// A real car on a floor with the follow camera on it; 60 frames a second over 50 Hz physics.
struct CameraWorld {
    Engine engine;
    CarController* car = nullptr;
    GameObject* rig = nullptr;
    FollowCamera* follow = nullptr;
    GameObject* lens = nullptr;

    /// `manualGears`: the D and R buttons choose the gear, as in the parking scene.
    explicit CameraWorld(bool manualGears = false) {
        Log::get().setEcho(false);
        Log::get().take();
        engine.service<VehicleSettings>().selectPreset(4);
        engine.service<VehicleSettings>().autoGear = !manualGears;
        const CarSettings settings = vehicletest::catalogue().carSettingsFor(0);
        engine.scenes().registerScene(0, [&](Scene& s) {
            vehicletest::addFloor(s);
            GameObject& object = s.create("Car");
            object.transform().setPosition({0.0f, 0.02f, 0.0f});
            car = &buildCar(object, settings);
            rig = &buildFollowCamera(s, &object, 300.0f);
            follow = rig->getComponent<FollowCamera>();
            lens = rig->findChild("DrvMainCamera")->findChild("DrvCameraMain");
        });
        engine.scenes().loadNow(0);
        run(1.0f, {});
    }
    ~CameraWorld() { Log::get().setEcho(true); }

    void run(float seconds, const DriverInput& input) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) {
            car->setDriverInput(input);
            engine.frame(1.0f / 60.0f);
        }
    }
    glm::vec3 eye() const { return lens->transform().position(); }
    glm::vec3 carAt() const { return car->transform().position(); }
    glm::vec3 forward() const {
        glm::vec3 f = car->transform().forward();
        f.y = 0.0f;
        return glm::normalize(f);
    }
    /// Where the camera stands from the car: metres ahead of it (negative: behind), across, above.
    float ahead() const { return glm::dot(eye() - carAt(), forward()); }
    float across() const {
        const glm::vec3 d = eye() - carAt();
        return glm::length(glm::vec3(d.x, 0.0f, d.z));
    }
    float above() const { return eye().y - carAt().y; }
    /// How the lens looks: along the car (1 ahead, -1 back), and down (1 straight down).
    float looksAlong() const {
        glm::vec3 f = lens->transform().forward();
        f.y = 0.0f;
        return glm::length(f) > 1e-3f ? glm::dot(glm::normalize(f), forward()) : 0.0f;
    }
    float looksDown() const { return -lens->transform().forward().y; }
};

}  // namespace

TEST(ChaseCameraViews, TheButtonCyclesChaseNearAndTopDownAndEachIsWhatItSays) {
    CameraWorld w;
    // The camera button binds by name, as the scenes bind it.
    UiEvent button;
    button.add(*w.engine.scene(), *w.follow, "CycleView");
    ASSERT_EQ(button.size(), 1u);

    struct View {
        CameraView view;
        float leastAbove, mostAbove;    // m over the car
        float leastBehind, mostBehind;  // m behind it
        float leastDown;                // how steeply the lens looks down
    };
    // view, height band, distance band behind, least downward look
    const View views[] = {
        {CameraView::Chase, 2.0f, 4.0f, 5.5f, 8.0f, 0.05f},
        {CameraView::Near, 1.0f, 2.5f, 3.5f, 5.3f, 0.05f},
        {CameraView::TopDown, 14.0f, 30.0f, 0.5f, 5.0f, 0.9f},
        {CameraView::Chase, 2.0f, 4.0f, 5.5f, 8.0f, 0.05f},
    };
    float chaseBehind = 0.0f;
    for (std::size_t i = 0; i < std::size(views); ++i) {
        const View& v = views[i];
        SCOPED_TRACE(cameraViewName(v.view));
        if (i > 0) button.invoke();
        EXPECT_EQ(w.follow->view(), v.view);
        w.run(2.0f, {0.0f, 0.3f, 0.0f, 0.0f});  // glides there, rolling gently forwards
        EXPECT_GE(w.above(), v.leastAbove);
        EXPECT_LE(w.above(), v.mostAbove);
        EXPECT_GE(-w.ahead(), v.leastBehind);
        EXPECT_LE(-w.ahead(), v.mostBehind);
        EXPECT_GE(w.looksDown(), v.leastDown);
        if (v.view != CameraView::TopDown) {
            EXPECT_GT(w.looksAlong(), 0.9f) << "looking the way the car goes";
        }
        if (v.view == CameraView::Chase) chaseBehind = -w.ahead();
        if (v.view == CameraView::Near) {
            EXPECT_LT(-w.ahead(), chaseBehind - 1.0f) << "nearer than the chase";
        }
        if (v.view == CameraView::TopDown) {
            // The car's nose points up the screen: the lens's up is the car's heading.
            glm::vec3 up = w.lens->transform().rotation() * glm::vec3(0, 1, 0);
            up.y = 0.0f;
            EXPECT_GT(glm::dot(glm::normalize(up), w.forward()), 0.95f);
        }
    }
}

TEST(ChaseCameraViews, BackingUpTheCameraSwingsRoundAndLooksBackThenAheadAgain) {
    enum How { ReverseButton, BrakePedal, PushedInDrive };
    struct Case {
        const char* what;
        CameraView view;
        How how;  // the R button and the throttle, the brake held at a stand, or a push backwards in drive
        bool looksBack;
    };
    // what, view, how the car comes to move backwards, whether the camera turns round
    const Case cases[] = {
        {"chase, R button", CameraView::Chase, ReverseButton, true},
        {"near chase, R button", CameraView::Near, ReverseButton, true},
        {"chase, backing up on the brake pedal", CameraView::Chase, BrakePedal, true},
        {"top-down, R button", CameraView::TopDown, ReverseButton, false},
        {"chase, pushed backwards in drive", CameraView::Chase, PushedInDrive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraWorld w(c.how == ReverseButton);
        w.follow->setView(c.view);
        w.run(1.0f, {});
        const float behindAtRest = w.ahead();
        if (c.how == ReverseButton) {
            w.car->setGear(Gear::Reverse);
            w.run(0.1f, {});
            EXPECT_FALSE(w.follow->lookingBack()) << "standing in reverse is not yet backing up";
            w.run(2.5f, {0.0f, 0.6f, 0.0f, 0.0f});
        } else if (c.how == BrakePedal) {
            w.run(3.0f, {0.0f, 0.0f, 0.8f, 0.0f});
        } else {
            w.car->setSpeed(-12.0f);
            w.run(0.6f, {});
        }
        ASSERT_LT(w.car->forwardSpeed(), -4.0f);
        EXPECT_EQ(w.follow->lookingBack(), c.looksBack);
        if (c.looksBack) {
            EXPECT_GT(w.ahead(), 3.0f) << "in front of the car";
            EXPECT_LT(w.looksAlong(), -0.9f) << "looking back over it, the way it goes";
            EXPECT_GT(w.above(), 1.0f);
            EXPECT_GT(w.across(), w.follow->nearest() - 0.01f) << "never in the car";
        } else if (c.view != CameraView::TopDown) {
            EXPECT_LT(w.ahead(), 0.0f) << "still behind";
        } else {
            EXPECT_NEAR(w.ahead(), behindAtRest, 0.5f) << "top-down stays put over the car";
        }
        // Forwards again: ahead once more.
        w.car->setGear(Gear::Drive);
        w.run(4.0f, {0.0f, 0.6f, 0.0f, 0.0f});
        ASSERT_GT(w.car->forwardSpeed(), 5.0f);
        EXPECT_FALSE(w.follow->lookingBack());
        if (c.view != CameraView::TopDown) {
            EXPECT_GT(w.looksAlong(), 0.9f);
        }
    }
}

TEST(ChaseCameraViews, TheSwingRoundBehindATurningCarNeverCutsThroughIt) {
    CameraWorld w(true);
    w.car->setGear(Gear::Reverse);
    float closest = 1e9f;
    // Straight into reverse from standing: the camera goes round, not through.
    for (int i = 0; i < 240; ++i) {
        w.run(1.0f / 60.0f, {0.0f, 0.7f, 0.0f, 0.0f});
        closest = std::min(closest, w.across());
    }
    EXPECT_TRUE(w.follow->lookingBack());
    EXPECT_GE(closest, w.follow->nearest() - 0.01f);
}

TEST(ChaseCameraViews, AFullLockTurnKeepsTheCarCloseToTheMiddleOfThePicture) {
    CameraWorld w;
    w.run(2.0f, {0.0f, 0.5f, 0.0f, 0.0f});  // rolling
    float worst = 0.0f;
    for (int i = 0; i < 180; ++i) {
        w.run(1.0f / 60.0f, {1.0f, 0.35f, 0.0f, 0.0f});
        if (i < 60) continue;  // into the turn
        // The angle between where the camera looks (flat) and the car's heading.
        glm::vec3 look = w.lens->transform().forward();
        look.y = 0.0f;
        const float angle =
            glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(look), w.forward()), -1.0f, 1.0f)));
        worst = std::max(worst, angle);
    }
    EXPECT_GT(std::fabs(w.car->steerAngle()), 10.0f) << "the car really turns";
    EXPECT_LT(worst, 12.0f) << "the camera swings with the heading, not late after it";
}
