// Prints the driving figures of the six cars, preset by preset, measured in game
// time at 0.02 s steps by scripted and closed-loop drivers on a flat floor:
//   ./build/drive_figures            every table
//   ./build/drive_figures drift      one table (launch, drift, road, reverse, kerb, ramp, surfaces, camera)
// It is a tuning aid beside the tests (which hold the limits), not a test itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/vehicle/VehicleTestSupport.h"
#include "platform/vehicle/FollowCamera.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

// Indexed by the car number given to the catalogue, so the order must follow the cars in
// assets/cars.json. The tables loop to a fixed 6, so a new car needs a name here and a higher
// bound in each loop.
const char* names[] = {"hatch", "saloon", "coupe", "muscle", "suv", "pickup"};

// The y part of the up vector is the cosine of the tilt: 1 upright, 0 on the side, -1 on the roof.
// Under 0.5 means the car leans more than 60 degrees.
bool rollsOver(TestGround& g) { return g.up().y < 0.5f; }

// ---- launch and braking ----------------------------------------------------------

void launch() {
    std::printf("\n== launch: 0-100 km/h (s), braking 100-0 (m), presets 2 and 4\n");
    std::printf("%-8s %8s %8s %8s %8s\n", "car", "p2 0-100", "p2 brake", "p4 0-100", "p4 brake");
    for (int car = 0; car < 6; ++car) {
        std::printf("%-8s", names[car]);
        for (int preset : {2, 4}) {
            // Each figure gets a fresh ground, so no speed, heat of a slide or position carries
            // over from the measurement before it.
            TestGround g(car, preset);
            int frames = 0;
            // run() with one Frame plays exactly one step, so the speed is checked every 0.02 s:
            // 400 frames read as 8.00 s. The cap of 1500 frames ends the loop for a car that never
            // gets to 100 km/h, which then prints 30.00.
            while (g.kmh() < 100.0f && frames < 1500) {
                g.run(Frame, {0, 1, 0, 0});
                ++frames;
            }
            TestGround b(car, preset);
            b.controller->setSpeed(100.0f);
            const glm::vec3 from = b.position();
            int stop = 0;
            // Stops at 0.5 km/h instead of waiting for an exact zero, and gives up after 500
            // frames (10 s). The distance is the straight line between the two positions, not the
            // path driven.
            while (b.kmh() > 0.5f && stop < 500) {
                b.run(Frame, {0, 0, 1, 0});
                ++stop;
            }
            std::printf(" %8.2f %8.1f", frames * Frame, glm::length(b.position() - from));
        }
        std::printf("\n");
    }
}

// ---- preset 2 -------------------------------------------------------------------

/// Lane change at 150 km/h, then the wheel centred: seconds until the slip stays under 10°.
float straighten(int car, float throttle, float& most) {
    TestGround g(car, 2);
    g.controller->setSpeed(150.0f);
    most = 0.0f;
    // Negative means the slip is not under 10 degrees at the moment. Otherwise it holds the time,
    // counted from frame 50, at which the present spell under 10 degrees began.
    float since = -1.0f;
    int frame = 0;
    // runWhile only steps the engine and leaves the controls alone, so the callback has to set the
    // input on every frame. It runs before the step, so the slip read in it is the result of the
    // previous frame.
    g.runWhile(10.0f, [&](int f) {
        frame = f;
        float steer = 0.0f;
        if (f < 25)
            steer = 0.5f;
        else if (f < 50)
            steer = -0.5f;
        g.controller->setDriverInput({steer, f < 50 ? 0.5f : throttle, 0, 0});
        // The first 50 frames are the lane change itself, 0.5 s each way, and count neither for
        // the time nor for the largest slip.
        if (f >= 50) {
            const float slip = std::fabs(g.controller->slipAngle());
            most = std::max(most, slip);
            if (slip < 10.0f) {
                if (since < 0.0f) since = (f - 50) * Frame;
            } else {
                // Sliding out again cancels the earlier time, so only the last recovery counts. If
                // the slip falls under 10 at frame 70, rises at 80 and falls for good at 90, the
                // result is (90 - 50) * 0.02 = 0.8 s.
                since = -1.0f;
            }
        }
        return true;
    });
    // 99 stands for a car still sliding at the end of the run, and fits the printed column.
    return since < 0.0f ? 99.0f : since;
}

/// Handbrake entry, then a counter-steer and throttle driver holding `target` slip.
/// Gives speeds 0.5 s into the hold and 5 s later, and the slip it kept.
void heldDrift(int car, float target, float& from, float& to, float& meanSlip, bool& spun) {
    TestGround g(car, 2);
    g.controller->setSpeed(65.0f);
    from = to = 0.0f;
    float sum = 0.0f;
    int n = 0, holdStart = -1;
    spun = false;
    DriftDriver driver;
    driver.target = target;
    // The driver gives up the handbrake entry at frame 100 at the latest, so the 275 frames of the
    // hold end by frame 375, inside the 400 frames of these 8 s. A longer entry or hold needs a
    // longer run, or `to` stays 0.
    g.runWhile(8.0f, [&](int f) {
        const float slip = g.controller->slipAngle();
        g.controller->setDriverInput(driver.next(slip, f));
        // The driver sets `holding` inside next(), so this test must come after that call. Frames
        // of the entry are left out of every figure.
        if (!driver.holding) return true;
        if (holdStart < 0) holdStart = f;
        const int held = f - holdStart;
        if (held == 25) from = g.controller->speed();
        // The first 0.5 s of the hold is left out of the mean while the slide settles. Frames 26
        // to 275 are summed, which makes 250 samples.
        if (held > 25) {
            sum += std::fabs(slip);
            ++n;
        }
        if (held == 275) to = g.controller->speed();
        // Past 90 degrees the car points away from where it travels. The flag stays set even if
        // the slide is recovered later, so the mean slip of a run marked as spun says little.
        if (std::fabs(slip) > 90.0f) spun = true;
        return held < 275;
    });
    meanSlip = n ? sum / n : 0.0f;
}

/// Handbrake and full lock at `kmh`, throttle on, no counter-steer: slip after 5 s.
float donut(int car, float& kmhAfter) {
    TestGround g(car, 2);
    g.controller->setSpeed(50.0f);
    // The handbrake is on for the first 25 frames (0.5 s) only. After that, full throttle and lock
    // alone must keep the slide going, and a car that finds its grip again shows a small slip at
    // the end.
    g.runWhile(5.0f, [&](int f) {
        g.controller->setDriverInput({-1.0f, 1.0f, 0.0f, f < 25 ? 1.0f : 0.0f});
        return true;
    });
    kmhAfter = g.controller->speed();
    return std::fabs(g.controller->slipAngle());
}

/// A handbrake entry at `kmh` and then a full counter-steer: seconds until the slip is under 10°.
float catchTime(int car, float kmh, bool& started) {
    TestGround g(car, 2);
    g.controller->setSpeed(kmh);
    started = false;
    // Holds the frame at which the entry ended; -1 while the handbrake is still on.
    int counter = -1;
    float caught = 99.0f;
    g.runWhile(6.0f, [&](int f) {
        const float slip = g.controller->slipAngle();
        DriverInput in;
        if (counter < 0) {
            in = {-1.0f, 0.3f, 0.0f, 1.0f};
            // Records whether the controller ever reported a drift during the entry. Without it, a
            // car that barely slid would seem to be caught at once; the table marks such a time
            // with "!".
            started = started || g.controller->drifting();
            // The entry ends past 25 degrees of slip, or at frame 76 if the car will not slide
            // that far. This frame still gets the handbrake input, so the counter-steer starts on
            // the next one.
            if (std::fabs(slip) > 25.0f || f > 75) counter = f;
        } else {
            // Steering with the sign of the slip is counter-steer. It grows with the angle and
            // reaches full lock at 20 degrees, so 10 degrees gives half lock and the wheel does
            // not snap across near the end.
            in.steer = std::clamp(slip / 20.0f, -1.0f, 1.0f);
            in.throttle = 0.2f;
            if (std::fabs(slip) < 10.0f) {
                // Counted from the end of the entry, not from the start of the run: an entry
                // ending at frame 40 and a slip under 10 at frame 75 give 35 * 0.02 = 0.70 s.
                caught = (f - counter) * Frame;
                return false;
            }
        }
        g.controller->setDriverInput(in);
        return true;
    });
    return caught;
}

void drift() {
    std::printf(
        "\n== preset 2: lane change at 150 then wheel centred (s to < 10 deg, most slip), donut, handbrake flick at "
        "100 then wheel centred, held drift at 25 deg, catch\n");
    std::printf("%-8s %10s %10s %12s %19s %18s %7s %12s\n", "car", "off(s/deg)", "on(s/deg)", "donut deg/kmh",
                "flick off / on", "held 25: from->to", "slip", "catch 40/60");
    for (int car = 0; car < 6; ++car) {
        float mostOff = 0, mostOn = 0, flickOff = 0, flickOn = 0;
        const float off = straighten(car, 0.0f, mostOff);
        const float on = straighten(car, 1.0f, mostOn);
        // slideLetGo returns 1e9 for a slide that never ends; the cap turns it into the same 99
        // that the other columns use and keeps the table aligned.
        const float fOff = std::min(slideLetGo(car, 100.0f, 0.0f, flickOff), 99.0f);
        const float fOn = std::min(slideLetGo(car, 100.0f, 1.0f, flickOn), 99.0f);
        float donutKmh = 0;
        const float donutSlip = donut(car, donutKmh);
        float from = 0, to = 0, slip = 0;
        bool spun = false;
        heldDrift(car, 25.0f, from, to, slip, spun);
        bool s40 = false, s60 = false;
        const float c40 = catchTime(car, 40.0f, s40);
        const float c60 = catchTime(car, 60.0f, s60);
        std::printf(
            "%-8s %4.2f/%4.0f  %4.2f/%4.0f   %5.0f/%5.0f %4.2f/%3.0f %4.2f/%3.0f %7.0f->%-7.0f %s %6.1f "
            "%5.2f%s/%4.2f%s\n",
            names[car], off, mostOff, on, mostOn, donutSlip, donutKmh, fOff, flickOff, fOn, flickOn, from, to,
            spun ? "SPUN" : "    ", slip, c40, s40 ? "" : "!", c60, s60 ? "" : "!");
    }
}

// ---- preset 4 -------------------------------------------------------------------

void road() {
    std::printf(
        "\n== preset 4: full lock + full throttle from 60 km/h for 4 s (km/h, most slip); body roll in a 0.5-lock turn "
        "at 50 km/h\n");
    std::printf("%-8s %10s %10s %10s\n", "car", "kmh after", "most slip", "roll deg");
    for (int car = 0; car < 6; ++car) {
        TestGround g(car, 4);
        g.controller->setSpeed(60.0f);
        float most = 0.0f;
        g.runWhile(4.0f, [&](int) {
            g.controller->setDriverInput({1.0f, 1.0f, 0, 0});
            most = std::max(most, std::fabs(g.controller->slipAngle()));
            return true;
        });
        TestGround r(car, 4);
        r.controller->setSpeed(50.0f);
        float roll = 0.0f;
        r.runWhile(3.0f, [&](int f) {
            r.controller->setDriverInput({0.5f, 0.35f, 0, 0});
            // The lean is read only after 2 s, so the figure is that of the steady turn and not
            // the swing as the car turns in.
            if (f > 100) roll = std::max(roll, std::fabs(rollDegrees(*r.car)));
            return true;
        });
        std::printf("%-8s %10.1f %10.1f %10.2f\n", names[car], g.controller->speed(), most, roll);
    }
}

// ---- reverse --------------------------------------------------------------------

void reverse() {
    std::printf(
        "\n== reverse: brake held from 50 km/h: s standing before reverse, km/h 0.5 s after the stop; 0-20 km/h (s) "
        "back and forward\n");
    std::printf("%-8s %10s %10s %10s %10s\n", "car", "dwell s", "kmh +0.5s", "rev 0-20", "fwd 0-20");
    for (int car = 0; car < 6; ++car) {
        TestGround g(car, 4);
        g.controller->setSpeed(50.0f);
        // Both hold the first frame on which the event was seen, and -1 until then. Seen at frames
        // 100 and 110, they give a dwell of 10 * 0.02 = 0.20 s.
        int stopped = -1, engaged = -1;
        float after = 0.0f;
        g.runWhile(6.0f, [&](int f) {
            // Only the brake is held throughout: it first stops the car, and once the controller
            // has changed to reverse by itself the same pedal drives it backwards.
            g.controller->setDriverInput({0, 0, 1, 0});
            if (stopped < 0 && std::fabs(g.kmh()) < 0.5f) stopped = f;
            if (engaged < 0 && g.controller->gear() == Gear::Reverse) engaged = f;
            if (stopped >= 0 && f == stopped + 25) after = g.kmh();
            return true;
        });
        TestGround rv(car, 4);
        // Counts from rest with the brake held, so it includes the wait before reverse goes in.
        // The second car below measures that wait alone under the same input, and the table prints
        // the difference: 150 frames less 20 gives 2.60 s.
        int back = 0;
        while (rv.kmh() > -20.0f && back < 500) {
            rv.run(Frame, {0, 0, 1, 0});
            ++back;
        }
        // From the moment reverse is in.
        int engagedAt = 0;
        TestGround rv2(car, 4);
        while (rv2.controller->gear() != Gear::Reverse && engagedAt < 200) {
            rv2.run(Frame, {0, 0, 1, 0});
            ++engagedAt;
        }
        TestGround fw(car, 4);
        int fwd = 0;
        while (fw.kmh() < 20.0f && fwd < 500) {
            fw.run(Frame, {0, 1, 0, 0});
            ++fwd;
        }
        std::printf("%-8s %10.2f %10.1f %10.2f %10.2f\n", names[car], (engaged - stopped) * Frame, after,
                    (back - engagedAt) * Frame, fwd * Frame);
    }
}

// ---- kerb -----------------------------------------------------------------------

/// The car sliding sideways at `kmh` into a kerb `height` high: does it end on its side?
bool kerbRoll(int car, float height, float kmh, float& lowestUp) {
    TestGround g(car, 4);
    addKerb(*g.engine.scenes().current(), 4.0f, height);
    g.engine.frame(Frame);
    // The car faces along z, so a velocity along x throws it sideways; dividing by 3.6 turns km/h
    // into m/s. The near face of the kerb is at x = 3.8 m, half its 0.4 m width before its centre.
    g.body->setVelocity({kmh / 3.6f, 0.0f, 0.0f});
    lowestUp = 1.0f;
    g.runWhile(4.0f, [&](int) {
        g.controller->setDriverInput({0, 0, 0, 0});
        lowestUp = std::min(lowestUp, g.up().y);
        return true;
    });
    // Judged on the pose after the 4 s, while lowestUp keeps the worst moment. A car that tips far
    // and drops back on its wheels shows a low figure without the R.
    return rollsOver(g);
}

void kerb() {
    std::printf(
        "\n== kerb: sideways into a kerb, 0.2 and 0.25 m, 40..100 km/h: lowest up.y (R = ended on its side or roof)\n");
    std::printf("%-8s", "car");
    for (float h : {0.2f, 0.25f})
        for (int kmh : {40, 60, 80, 100}) std::printf(" %4.2f@%-3d", h, kmh);
    std::printf("\n");
    for (int car = 0; car < 6; ++car) {
        std::printf("%-8s", names[car]);
        for (float h : {0.2f, 0.25f})
            for (int kmh : {40, 60, 80, 100}) {
                float low = 1.0f;
                const bool over = kerbRoll(car, h, float(kmh), low);
                std::printf("  %5.2f%s", low, over ? "R" : " ");
            }
        std::printf("\n");
    }
}

// ---- ramp -----------------------------------------------------------------------

void ramp() {
    std::printf("\n== ramp (15 deg, 12 m, preset 4): apex (m) and first touch-down z (m) at 60 / 100 / 150 km/h\n");
    std::printf("%-8s %14s %14s %14s\n", "car", "60", "100", "150");
    for (int car = 0; car < 6; ++car) {
        std::printf("%-8s", names[car]);
        for (float kmh : {60.0f, 100.0f, 150.0f}) {
            RampGround ground(car);
            CarController* controller = ground.controller;
            GameObject* carObject = ground.car;
            controller->setSpeed(kmh);
            float apex = 0.0f, land = 0.0f;
            bool flew = false;
            for (int i = 0; i < 400; ++i) {
                controller->setDriverInput({0.0f, 0.5f, 0.0f, 0.0f});
                ground.engine.frame(Frame);
                const glm::vec3 p = carObject->transform().position();
                apex = std::max(apex, p.y);
                int down = 0;
                for (const Wheel& w : controller->wheels()) down += w.grounded() ? 1 : 0;
                // The ramp ends near z = 39.8 m (its centre at 34 plus 6 * cos 15°), so wheels
                // that leave the ground before or on it do not count as the flight.
                if (down == 0 && p.z > 40.0f) flew = true;
                // Zero means no landing yet, so later bounces cannot overwrite the first
                // touch-down. A car that never flew, or never came down in the 8 s, prints 0.0.
                if (flew && down > 0 && land == 0.0f) land = p.z;
            }
            std::printf(" %6.2f/%7.1f", apex, land);
        }
        std::printf("\n");
    }
}

// ---- surfaces -------------------------------------------------------------------

void surfaces() {
    std::printf("\n== surfaces (saloon, preset 4): braking 60-0 (m), km/h lost coasting 3 s from 60 in neutral\n");
    std::printf("%-9s %8s %8s\n", "surface", "brake", "coast");
    for (Surface surface : {Surface::Asphalt, Surface::Concrete, Surface::Kerb, Surface::Dirt, Surface::Grass}) {
        TestGround g(1, 4);
        // Finds the floor by the name addFloor gives it. The ground was built and settled on the
        // default surface, so the car settles again after the change.
        g.engine.scenes().current()->find("Floor")->getComponent<BoxCollider>()->setSurface(surface);
        g.settle();
        g.controller->setSpeed(60.0f);
        const glm::vec3 from = g.position();
        int frames = 0;
        while (g.kmh() > 0.5f && frames < 400) g.run(Frame, {0, 0, 1, 0}), ++frames;
        const float stop = glm::length(g.position() - from);
        // The same car goes on from where it stopped. Neutral goes in before the speed is set, so
        // the engine neither drives nor holds back the car while it coasts.
        g.controller->setGear(Gear::Neutral);
        g.controller->setSpeed(60.0f);
        g.run(3.0f, {});
        // The std::string gives printf a terminated text and lives until the call has returned.
        std::printf("%-9s %8.1f %8.1f\n", std::string(surfaceName(surface)).c_str(), stop, 60.0f - g.kmh());
    }
}

// ---- camera ---------------------------------------------------------------------

/// Moves its object in physics steps only, as a car body moves.
class Mover : public Behaviour<Mover> {
public:
    static constexpr const char* typeName = "Mover";
    // In metres per second along the world axes, whatever way the object faces.
    glm::vec3 velocity{0.0f};
    void FixedUpdate() override {
        transform().setPosition(transform().position() + velocity * time().fixedDeltaTime());
    }
};

void camera() {
    std::printf(
        "\n== follow camera: horizontal distance car to eye (m) after 3 s at a steady speed, 60 frames a second\n");
    std::printf("%10s %10s\n", "km/h", "distance");
    for (float kmh : {0.0f, 100.0f, 240.0f, -35.0f}) {
        Engine engine;
        GameObject* car = nullptr;
        GameObject* rig = nullptr;
        // The builder runs inside loadNow, so `car` and `rig` are null until then. There is no
        // floor or controller: Mover sets the position directly, which keeps the speed exact.
        engine.scenes().registerScene(0, [&](Scene& s) {
            car = &s.create("Car");
            car->addComponent<BoxCollider>().setSize({1.8f, 1.2f, 4.4f});
            car->addComponent<Mover>().velocity = {0.0f, 0.0f, kmh / 3.6f};
            rig = &buildFollowCamera(s, car, 500.0f);
        });
        engine.scenes().loadNow(0);
        // 180 frames of 1/60 s make the 3 s that let the camera settle behind the car.
        for (int i = 0; i < 180; ++i) engine.frame(1.0f / 60.0f);
        // The two names must match those buildFollowCamera gives its objects, since the lookup
        // goes by name.
        const glm::vec3 eye = rig->findChild("DrvMainCamera")->findChild("DrvCameraMain")->transform().position();
        // Height is left out of the distance below: a gap of 3 m in x and 4 m in z gives 5 m
        // however high the eye is.
        const glm::vec3 gap = car->transform().position() - eye;
        std::printf("%10.0f %10.2f\n", kmh, std::sqrt(gap.x * gap.x + gap.z * gap.z));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    // No argument runs every table. A name must match exactly, and only the first argument is
    // read.
    auto want = [&](const char* name) { return only.empty() || only == name; };
    if (want("launch")) launch();
    if (want("drift")) drift();
    if (want("road")) road();
    if (want("reverse")) reverse();
    if (want("kerb")) kerb();
    if (want("ramp")) ramp();
    if (want("surfaces")) surfaces();
    if (want("camera")) camera();
    return 0;
}
