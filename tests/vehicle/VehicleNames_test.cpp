// The vehicle package's scenario names: vehicle.*, car.* with readings and
// inputs a scenario holds, and animator.Class.field[i].PARAM.
#include "app/VehicleNames.h"

#include <gtest/gtest.h>

#include <string>

#include "VehicleTestSupport.h"
#include "app/ScenarioNames.h"
#include "platform/animation/Animator.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

/// Holds lamp objects in a list, as the level controllers hold their indicator lamps.
class LampRack : public Behaviour<LampRack> {
public:
    static constexpr const char* typeName = "LampRack";
    // The strings given here are the field names that the animator paths use, as in
    // animator.LampRack.lamps[1], so renaming one breaks those paths.
    static void reflect(Reflect<LampRack, ClassInfo>& r) {
        r.field("lamps", &LampRack::lamps).field("spare", &LampRack::spare);
    }
    RefList<GameObject> lamps;
    Ref<GameObject> spare;  // left empty
};

struct NamedGround {
    Engine engine;
    // Built from engine, so it must stay declared after it: members are constructed in the order
    // of declaration.
    ScenarioNames names{engine};
    // Stays null when the ground is made without a car, so only tests that keep the default may
    // use it.
    CarController* car = nullptr;
    Animator* lamp = nullptr;

    explicit NamedGround(bool withCar = true) {
        Log::get().setEcho(false);
        Log::get().take();
        registerVehicleNames(engine, names);
        engine.scenes().registerScene(0, [&](Scene& s) {
            addFloor(s);
            if (withCar) {
                GameObject& object = s.create("Car");
                object.setTag("Player");
                // Index 1 is also the catalogue entry whose mass the refusal test compares with at
                // the end.
                car = &buildCar(object, catalogue().carSettingsFor(1));
            }
            LampRack& rack = s.create("Rack").addComponent<LampRack>();
            // The order in the list matters to the tests: index 0 is an object with no Animator,
            // for the failing read, and index 1 is the one that lamp points to.
            rack.lamps.push_back(&s.create("Bare lamp"));
            GameObject& lit = s.create("Lamp");
            lamp = &lit.addComponent<Animator>();
            rack.lamps.push_back(&lit);
        });
        engine.scenes().loadNow(0);
        // One second of game time lets the car come to rest on the floor, so that tests can expect
        // a speed near zero.
        for (int i = 0; i < 50; ++i) engine.frame(Frame);
    }
    ~NamedGround() { Log::get().setEcho(true); }

    // For reads that should succeed. A failure is reported with its name but does not stop the
    // test; tests that expect an error call names.read directly.
    Json read(const std::string& name) {
        NameRead r = names.read(name);
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        return r.value;
    }
    void write(const std::string& name, const Json& value) {
        // An empty string means the write was accepted; anything else is the reason for the
        // refusal.
        const std::string error = names.write(name, value);
        EXPECT_TRUE(error.empty()) << name << ": " << error;
    }
};

}  // namespace

TEST(VehicleNames, TheSharedSettingsReadAndWriteByName) {
    NamedGround g;
    VehicleSettings& s = g.engine.service<VehicleSettings>();
    g.write("vehicle.preset", 2);
    EXPECT_EQ(s.presetIndex(), 2);
    EXPECT_EQ(g.read("vehicle.preset"), 2);
    {
        // Lives to the end of this block, so only the out-of-range write and the read after it run
        // with a fault expected. The write itself returns no error: the number is well formed, and
        // the settings reject it. A preset that is not a number is refused by name instead.
        const ExpectSetupFaults outOfRange;
        g.write("vehicle.preset", 9);
        EXPECT_EQ(g.read("vehicle.preset"), 2) << "out of range: logged, the preset stays, as the game's call does";
    }
    g.write("vehicle.scheme", "wheel");
    EXPECT_EQ(s.scheme, ControlScheme::Wheel);
    EXPECT_EQ(g.read("vehicle.scheme"), "wheel");
    g.write("vehicle.scheme", "buttons");
    EXPECT_EQ(g.read("vehicle.scheme"), "buttons");
    for (const char* flag : {"autoGear", "autoReverse", "runEngineAtStart"}) {
        g.write(std::string("vehicle.") + flag, false);
        EXPECT_EQ(g.read(std::string("vehicle.") + flag), false) << flag;
    }
    // Looks at the settings themselves, so the names cannot pass by merely remembering what was
    // written to them.
    EXPECT_FALSE(s.autoGear || s.autoReverse || s.runEngineAtStart);
}

TEST(VehicleNames, AHeldReadingIsWhatGameCodeSeesUntilNullReleasesIt) {
    NamedGround g;
    EXPECT_NEAR(g.read("car.speed").get<double>(), 0.0, 0.5);
    g.write("car.speed", 61.2);
    // An exact comparison with a double. The controller's own float is nearer to 61.2000008, so
    // simply widening it would fail here, which is why the controller is checked separately as a
    // float.
    EXPECT_EQ(g.read("car.speed"), 61.2);
    EXPECT_FLOAT_EQ(g.car->speed(), 61.2f) << "the controller itself reports it";
    for (int i = 0; i < 20; ++i) g.engine.frame(Frame);
    EXPECT_EQ(g.read("car.speed"), 61.2) << "held across frames";
    // Only the reported speed is held. forwardSpeed still gives the real motion, so code that
    // reads it sees a standing car.
    EXPECT_LT(std::fabs(g.car->forwardSpeed()), 0.5f) << "the car itself did not move";
    g.write("car.speed", nullptr);
    // No frame runs between the release and this read, so the measured value has to return at
    // once.
    EXPECT_NEAR(g.read("car.speed").get<double>(), 0.0, 0.5);

    EXPECT_EQ(g.read("car.drifting"), false);
    g.write("car.drifting", true);
    EXPECT_TRUE(g.car->drifting());
    // A frame passes so that the controller has had its own update, and the held flag must outlast
    // it.
    g.engine.frame(Frame);
    EXPECT_EQ(g.read("car.drifting"), true);
    g.write("car.drifting", nullptr);
    EXPECT_FALSE(g.car->drifting());
}

TEST(VehicleNames, AHeldInputReplacesThePlayersUntilNullReleasesIt) {
    NamedGround g;
    // Sends an empty input before every frame, as a live player would. Without it, a held value
    // could pass simply because nobody had overwritten it.
    auto player = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            g.car->setDriverInput({0.0f, 0.0f, 0.0f, 0.0f});  // a player touching nothing
            g.engine.frame(Frame);
        }
    };
    g.write("car.throttle", 1);
    // Two seconds, in which the player's zero throttle is sent 100 times against the held one.
    player(100);
    EXPECT_EQ(g.read("car.throttle"), 1.0);
    EXPECT_GT(g.car->forwardSpeed(), 20.0f);
    g.write("car.steer", -0.5);
    EXPECT_EQ(g.read("car.steer"), -0.5);
    // Too large a handbrake is cut to 1 and accepted, whereas a steer beyond the lock is refused
    // with an error, as the refusal cases show.
    g.write("car.handbrake", 100);
    EXPECT_EQ(g.read("car.handbrake"), 1.0) << "above 1 is full";
    g.write("car.throttle", nullptr);
    g.write("car.steer", nullptr);
    g.write("car.handbrake", nullptr);
    // Must come before the brake is held. With it on, a brake held at a standstill selects reverse
    // and the brake pedal then drives the car backwards, so it would not stay still.
    g.write("vehicle.autoReverse", false);
    g.write("car.brake", 1);
    player(150);
    EXPECT_LT(std::fabs(g.car->forwardSpeed()), 1.0f) << "held still by the held brake";
    g.write("car.brake", nullptr);
    // The last input the player sent was all zeros, so that is what shows once the hold is gone.
    EXPECT_EQ(g.read("car.brake"), 0.0);
    EXPECT_EQ(g.read("car.throttle"), 0.0) << "the player's own input again";
}

TEST(VehicleNames, TheCarsBodyEngineAndGearsReadAndWriteByName) {
    NamedGround g;
    Rigidbody& rb = *g.car->getComponent<Rigidbody>();
    g.write("car.mass", 5000);
    EXPECT_EQ(rb.mass(), 5000.0f);
    EXPECT_EQ(g.read("car.mass"), 5000);
    g.write("car.drag", 50);
    EXPECT_EQ(g.read("car.drag"), 50);
    g.write("car.kinematic", true);
    EXPECT_TRUE(rb.isKinematic());
    EXPECT_EQ(g.read("car.kinematic"), true);
    g.write("car.gravity", false);
    EXPECT_EQ(g.read("car.gravity"), false);
    g.write("car.downForce", 100);
    EXPECT_EQ(g.read("car.downForce"), 100);
    EXPECT_EQ(g.read("car.engineRunning"), true);
    g.write("car.engineRunning", false);
    EXPECT_FALSE(g.car->engineRunning());
    EXPECT_EQ(g.read("car.gear"), "drive");
    // The engine was stopped just above. Setting the selector by name still works, although
    // holding the brake pedal would not select reverse without a running engine.
    g.write("car.gear", "reverse");
    EXPECT_EQ(g.car->gear(), Gear::Reverse);
    // Reverse has the index -1, while the forward gears count up from 1.
    EXPECT_EQ(g.read("car.gearIndex"), -1);
    EXPECT_EQ(g.read("car.slipAngle"), 0);
    EXPECT_EQ(g.read("car.brakeLamps"), false);
}

TEST(VehicleNames, BadNamesAndValuesAreRefusedWithAReason) {
    NamedGround g;
    struct Case {
        const char* name;
        Json value;
        const char* wanted;  // part of the error
    };
    // name, value written, what the refusal says
    const Case cases[] = {
        {"car.speed", "fast", "wanted a speed in km/h"},                 // not a number
        {"car.speed", 1e9, "at most 10000"},                             // past any car
        {"car.drifting", 1, "wanted true, false or null"},               // not a flag
        {"car.throttle", "full", "or null"},                             // not a number
        {"car.steer", -5, "from -1"},                                    // past full lock
        {"car.mass", 0, "wanted a mass above 0"},                        // the body would vanish
        {"car.gear", "sport", "\"drive\", \"reverse\" or \"neutral\""},  // no such selector place
        {"car.slipAngle", 3, "cannot be set"},                           // a reading only
        {"car.colour", 1, "unknown name: car gives car.speed"},          // not a car name
        {"vehicle.scheme", "joystick", "wanted \"buttons\" or \"wheel\""},
        {"vehicle.preset", "drift", "wanted a preset number"},
        {"vehicle.autoGear", 1, "wanted true or false"},
        {"vehicle.colour", 1, "unknown name: vehicle gives"},
    };
    for (const Case& c : cases) {
        // Called directly and not through the helper, because here an error is the expected
        // result. Only a part of the message is matched, so the rest of its wording may change.
        const std::string error = g.names.write(c.name, c.value);
        EXPECT_NE(error.find(c.wanted), std::string::npos) << c.name << ": " << error;
    }
    // The mass is the one value read back. It would show if the refused 0 had reached the body
    // before the check.
    EXPECT_EQ(g.car->getComponent<Rigidbody>()->mass(), catalogue().car(1)->settings.mass) << "nothing was changed";
}

TEST(VehicleNames, WithoutAPlayerCarTheCarNamesSaySo) {
    // No car is built, so g.car is null and the test goes through the names alone.
    NamedGround g(false);
    NameRead r = g.names.read("car.speed");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("no player car"), std::string::npos) << r.error;
    EXPECT_NE(g.names.write("car.speed", 10).find("no player car"), std::string::npos);
    EXPECT_EQ(g.read("vehicle.preset"), 0) << "the shared settings need no car";
}

TEST(VehicleNames, AnimatorNamesReachTheAnimatorOnTheObjectAFieldHolds) {
    NamedGround g;
    // The index counts from 0, so this reaches the second lamp, the one with an Animator. A
    // parameter nobody has set is a valid read and not an error.
    EXPECT_EQ(g.read("animator.LampRack.lamps[1].LeftIndicator2"), false) << "never set reads false";
    g.write("animator.LampRack.lamps[1].LeftIndicator2", true);
    EXPECT_TRUE(g.lamp->getBool("LeftIndicator2"));
    EXPECT_EQ(g.read("animator.LampRack.lamps[1].LeftIndicator2"), true);
    // No frame runs between this and the read, so the trigger is still waiting to be used.
    g.lamp->setTrigger("Go");
    EXPECT_EQ(g.read("animator.LampRack.lamps[1].Go"), true) << "a pending trigger reads true";
    // enabled is the component's own switch and not an animator parameter, as the check on the
    // lamp after the write confirms.
    EXPECT_EQ(g.read("animator.LampRack.lamps[1].enabled"), true);
    g.write("animator.LampRack.lamps[1].enabled", false);
    EXPECT_FALSE(g.lamp->enabled());
    // An empty reference is an answer, while an object that lacks an Animator is an error, as the
    // first case below shows.
    EXPECT_TRUE(g.read("animator.LampRack.spare.Bonus").is_null()) << "an empty reference reads null";

    struct Case {
        const char* name;
        const char* wanted;
    };
    // name, what the failed read says
    const Case cases[] = {
        {"animator.LampRack.lamps[0].LeftIndicator2", "has no Animator"},  // a lamp object without one
        {"animator.LampRack.lamps[5].LeftIndicator2", "past the end"},     // index past the list
        {"animator.LampRack.Bonus", "wanted animator.Class.field.PARAM"},  // no field part
        {"animator.Nobody.lamps[0].X", "Nobody"},                          // no such class live
    };
    // Each case breaks the path at a different place: the component, the index, the number of
    // parts and the class.
    for (const Case& c : cases) {
        NameRead r = g.names.read(c.name);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.wanted), std::string::npos) << c.name << ": " << r.error;
    }
    // Writing a parameter takes a flag only, so a number is refused even though the path itself is
    // good.
    EXPECT_NE(g.names.write("animator.LampRack.lamps[1].Bonus", 3).find("wanted true or false"), std::string::npos);
}
