// The scenario runner against small test scenes: a manager with one field of
// every reflected kind, a text panel, a slider-like gauge and a probe on the
// player car that records what reaches it.
#include "app/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/ScenarioNames.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace blinker::scenariotest {
namespace {

// A plain record, not a component: it lives by value in Manager's Car list, so a name such as
// Manager.Car[1].CarPrice has to pass through a list index and then a field of the record.
struct CarEntry {
    static constexpr const char* typeName = "CarEntry";
    int CarPrice = 0;
    std::string CarName;
    static void reflect(Reflect<CarEntry>& r) {
        // The order given here is visible in the results: a dump prints
        // {"CarPrice":0,"CarName":"Hatch"}, and the unknown-field message lists CarPrice before
        // CarName. Swapping the two calls breaks expected texts further down.
        r.field("CarPrice", &CarEntry::CarPrice).field("CarName", &CarEntry::CarName);
    }
};

// Its text is reached through the object that carries it, both as Manager.WinPanel.text and, with
// the class named, as Manager.WinPanel.Panel.text. That a component's field can answer as a
// property of its object is what this class is here to show.
class Panel : public Behaviour<Panel> {
public:
    static constexpr const char* typeName = "Panel";
    std::string text;
    static void reflect(Reflect<Panel, ClassInfo>& r) { r.field("text", &Panel::text); }
};

/// Stands for a slider: setting its value through the scenario hook fires its change event.
class Gauge : public Behaviour<Gauge> {
public:
    static constexpr const char* typeName = "Gauge";
    float value = 0;
    int changes = 0;
    // The counter tells the two ways of writing apart. A write straight to the reflected value
    // field would leave changes at 0, while a write that goes through this method adds one.
    void setValue(float v) {
        value = v;
        ++changes;
    }
    static void reflect(Reflect<Gauge, ClassInfo>& r) {
        r.field("value", &Gauge::value).field("changes", &Gauge::changes);
    }
};

// The component of scene 0 that most scenarios call, read and write. Its methods each have a
// different kind of effect (a field, another object, the log, the ads, the scene, an exception),
// so a test can tell from the outside whether a call got through.
class Manager : public Behaviour<Manager> {
public:
    static constexpr const char* typeName = "Manager";

    // Copies the device's memory size once, as the component comes alive. A scenario's device seed
    // therefore has to be in place before its load step: 2048 in the file reads back as 2048, and
    // a file without a seed reads 8192.
    void Awake() override { memoryMB = engine().device().systemMemoryMB; }
    // Counts frames and sums game time separately, because the two part ways when time is scaled.
    // With time.scale at 0 the updates still go up each frame while elapsed stands still.
    void Update() override {
        ++updates;
        elapsed += time().deltaTime();
    }

    // Leaves two traces, an active panel and one log line, so that object state and the "log" name
    // can each be checked after the same call.
    void Win() {
        WinPanel->setActive(true);
        Log::get().write("Win");
    }
    void AddScore(int n) { score += n; }
    void SetRatio(float r) { ratio = r; }
    void ShowAd() { AdService::instance().showInterstitial(); }
    // Asks for the change without making it at once: after this call scene.current still reads 0,
    // and it reads 1 after the next frame.
    void NextScene() { engine().scenes().load(1); }
    // Unlike NextScene this needs no frame in between: a dump straight after the call already
    // reads scene 2.
    void DriveNow() {
        engine().scenes().loadNow(2);
        ++score;  // still this scene's manager: the change waits for the handler to return
    }
    void Explode() { throw std::runtime_error("boom"); }
    // The byte 0xff can't occur in valid UTF-8, so the title can't be written to JSON as it
    // stands. The space after the escape matters as well: a hex escape takes in every hex digit
    // that follows it, so a letter such as b placed there would become part of the number.
    void Garble() { title = "bad \xff byte"; }

    static void reflect(Reflect<Manager, ClassInfo>& r) {
        // The unknown-method messages list these names in this order, so a new or moved method
        // changes the expected text in the tests that misspell a method.
        r.method("Win", &Manager::Win)
            .method("AddScore", &Manager::AddScore)
            .method("SetRatio", &Manager::SetRatio)
            .method("ShowAd", &Manager::ShowAd)
            .method("NextScene", &Manager::NextScene)
            .method("Explode", &Manager::Explode)
            .method("Garble", &Manager::Garble)
            .method("DriveNow", &Manager::DriveNow);
        // The order here is the order in the unknown-field message, which puts "enabled" in front
        // although it isn't registered here. A reflected name may differ from its member: "Gauge"
        // is bound to GaugeRef, since Gauge already names the component class in this scope.
        r.field("score", &Manager::score)
            .field("ratio", &Manager::ratio)
            .field("flag", &Manager::flag)
            .field("title", &Manager::title)
            .field("spot", &Manager::spot)
            .field("elapsed", &Manager::elapsed)
            .field("updates", &Manager::updates)
            .field("memoryMB", &Manager::memoryMB)
            .field("WinPanel", &Manager::WinPanel)
            .field("Notes", &Manager::Notes)
            .field("Empty", &Manager::Empty)
            .field("Gauge", &Manager::GaugeRef)
            .field("GaugeObject", &Manager::GaugeObject)
            .field("Car", &Manager::Car);
    }

    // The starting values of these fields are part of the tests. Expectations read score 0, title
    // "Level" and spot [1, 2, 3] from a freshly loaded scene without setting them first.
    int score = 0;
    float ratio = 0;
    bool flag = false;
    std::string title = "Level";
    glm::vec3 spot{1, 2, 3};
    double elapsed = 0;
    int updates = 0;
    int memoryMB = 0;
    Ref<GameObject> WinPanel;
    RefList<GameObject> Notes;
    // Left unassigned by the scene builder. It reads as null, a name read through it such as
    // Manager.Empty.active is null too, and a write through it is refused.
    Ref<GameObject> Empty;
    // This and GaugeObject lead to the same gauge, once by its component and once by its object,
    // so a property hook can be tried along both paths.
    Ref<Gauge> GaugeRef;
    Ref<GameObject> GaugeObject;
    List<CarEntry> Car;
};

/// The car's speed reading as a vehicle package would keep it: what "car.speed" reads and holds.
struct SpeedReading {
    // Stays 0 in these tests, which is why car.speed reads 0 whenever nothing is held.
    double live = 0;
    // An optional and not a bare number, so that holding a speed of 0 differs from holding
    // nothing. The name "car.held" reports exactly that difference.
    std::optional<double> held;
    double now() const { return held.value_or(live); }
};
// Shared by the "car" names, the scene-loaded handler and the Probe components. It outlives each
// test's engine, so whoever registers the names has to reset it first.
SpeedReading carSpeed;

/// Registers "car.speed" the way the vehicle package will: set holds, null releases.
void registerCarSpeed(Engine& engine, ScenarioNames& names) {
    // Clears what an earlier test in the same process may have left held. Without this a test
    // could start with a speed it never set.
    carSpeed = SpeedReading{};
    // The reading lives on the car, which goes with its scene.
    engine.scenes().onLoaded = [](Scene&) { carSpeed.held.reset(); };
    // The first function reads and the second writes. Both get the part of the name after "car.",
    // so "car.speed" arrives as "speed". The writer answers with an error text, and an empty text
    // means the value was taken.
    names.addRoot(
        "car",
        [](std::string_view rest) {
            if (rest == "speed") return NameRead::of(carSpeed.now());
            // Readable but not settable, since the writer below refuses anything other than
            // "speed". Tests use it to see that a hold has ended, which the speed alone can't show
            // when the held and live values agree.
            if (rest == "held") return NameRead::of(carSpeed.held.has_value());
            return NameRead::fail("unknown name: car gives car.speed");
        },
        [](std::string_view rest, const Json& value) -> std::string {
            if (rest != "speed") return "cannot be set";
            // Has to come before the number check: null isn't a number, so the other order would
            // refuse the very value that releases the hold.
            if (value.is_null()) {
                carSpeed.held.reset();
                return {};
            }
            if (!value.is_number()) return "wanted a number";
            carSpeed.held = value.get<double>();
            return {};
        });
}

/// Sits on a car and counts what physics delivers to it.
class Probe : public Behaviour<Probe> {
public:
    static constexpr const char* typeName = "Probe";
    // The comma runs the count first and then the recording, which the three trigger handlers
    // share. A volume's tag, its name and the speed at that moment are thus taken on enter, stay
    // and exit alike.
    void OnTriggerEnter(GameObject& other) override { ++enters, seen(other); }
    void OnTriggerStay(GameObject& other) override { ++stays, seen(other); }
    void OnTriggerExit(GameObject& other) override { ++exits, seen(other); }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        seen(c.other);
        // The length of the relative velocity is the closing speed in metres per second. A
        // scenario gives km/h, so a collide step at 36 is read here as 36 / 3.6 = 10.
        impact = glm::length(c.relativeVelocity);
        // Head on: the other object comes at the car against its heading.
        headOn = glm::dot(c.relativeVelocity, transform().forward()) < 0;
    }
    // Samples the speed while the event is being delivered. A speed held just for the event is
    // already released when the next step reads car.speed, so this copy is the evidence that the
    // handler saw it.
    void seen(GameObject& other) {
        lastTag = other.tag();
        lastName = other.name();
        speedAtEvent = carSpeed.now();
    }
    static void reflect(Reflect<Probe, ClassInfo>& r) {
        r.field("id", &Probe::id)
            .field("enters", &Probe::enters)
            .field("stays", &Probe::stays)
            .field("exits", &Probe::exits)
            .field("collisions", &Probe::collisions)
            .field("lastTag", &Probe::lastTag)
            .field("lastName", &Probe::lastName)
            .field("impact", &Probe::impact)
            .field("headOn", &Probe::headOn)
            .field("speedAtEvent", &Probe::speedAtEvent);
    }
    // Tells the parked car's Probe from the player's. Both are of the same class in the same
    // scene, so the class name alone doesn't say which one answered.
    std::string id;
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    std::string lastTag;
    std::string lastName;
    float impact = 0;
    bool headOn = false;
    double speedAtEvent = 0;
};

/// On the wall: shows the car met the scene's own Barrier, not a stand-in.
class Hits : public Behaviour<Hits> {
public:
    static constexpr const char* typeName = "Hits";
    void OnCollisionEnter(const Collision& c) override { ++count; }
    static void reflect(Reflect<Hits, ClassInfo>& r) { r.field("count", &Hits::count); }
    int count = 0;
};

/// Scene 0: the manager and its panels. Scene 1: empty. Scene 2: a parked car
/// made before the player's car, both with a Probe, and a "Barrier" wall.
void registerTestScenes(Engine& engine) {
    // The panel starts inactive so that activating it shows as a change, and the manager's
    // references are filled in after the objects they point to are created. Empty is deliberately
    // absent from these assignments, as the tests of null references depend on it.
    engine.scenes().registerScene(0, [](Scene& s) {
        GameObject& root = s.create("Manager");
        Manager& m = root.addComponent<Manager>();
        GameObject& win = s.create("WinPanel");
        win.addComponent<Panel>().text = "You win";
        win.setActive(false);
        m.WinPanel = &win;
        // Makes Note0, Note1 and Note2. The valid indexes are 0 to 2, so Manager.Notes[3] is the
        // first one past the end, and messages say the list has 3 items.
        for (int i = 0; i < 3; ++i) m.Notes.push_back(&s.create("Note" + std::to_string(i)));
        GameObject& gauge = s.create("VolumeGauge");
        m.GaugeRef = &gauge.addComponent<Gauge>();
        m.GaugeObject = &gauge;
        m.Car.push_back(CarEntry{0, "Hatch"});
        m.Car.push_back(CarEntry{2500, "Coupe"});
    });
    // Holds no Manager, which makes it the scene for checking that a class known to the game but
    // without a live component is reported as such.
    engine.scenes().registerScene(1, [](Scene& s) { s.create("Empty stage"); });
    // Throws while it is being built, so that loading it fails. The message contains quotation
    // marks and a colon, and it has to come out unchanged in the runner's error line. Scene 7, by
    // contrast, isn't registered at all and gives a different message.
    engine.scenes().registerScene(5, [](Scene&) { throw std::runtime_error("level 07: \"barriers\" wanted a list"); });
    engine.scenes().registerScene(2, [](Scene& s) {
        // Must stay ahead of the player's car. If the player's Probe were made first, the test
        // that class names prefer the player's component would pass even with a plain first-match
        // lookup.
        s.create("Parked").addComponent<Probe>().id = "parked";
        GameObject& car = s.create("PlayerCar");
        car.setTag("Player");
        car.addComponent<Probe>().id = "player";
        GameObject& wall = s.create("Wall");
        // The tag differs from the object's name on purpose. A collide or trigger step names
        // "Barrier", and a lastName of "Wall" then shows that the object found by that tag was the
        // one met.
        wall.setTag("Barrier");
        wall.addComponent<Hits>();
    });
}

// Holds the two output streams and the setup for one test's runs. The streams gather text over all
// runs made through the same harness, so tests that compare a whole stream make a new harness for
// each case.
struct Harness {
    std::ostringstream out;
    std::ostringstream err;
    /// Extra names a test plugs in, as a subsystem would.
    std::function<void(Engine&, ScenarioNames&)> extra;

    // The setup function keeps a pointer to this harness, and the runner is handed its streams.
    // The harness must therefore outlive the runner and stay where it is while the runner is in
    // use.
    ScenarioRunner runner() {
        return ScenarioRunner(
            [this](Engine& engine, ScenarioNames& names) {
                registerTestScenes(engine);
                // Read when setup runs, not when the runner is made. The check is needed because
                // calling an empty std::function throws, and most tests leave this one unset.
                if (extra) extra(engine, names);
            },
            out, err);
    }
    // Makes a new runner for every call and runs the text directly. The name "t.json" is just the
    // label that error lines begin with, and no such file is opened.
    ScenarioReport run(const std::string& text) { return runner().runText("t.json", text); }
};

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so the old echo setting is kept here, before it
        // is switched off, and put back in TearDown. Tests elsewhere in the program then find it
        // as it was.
        echo_ = Log::get().echo();
        Log::get().setEcho(false);
    }
    void TearDown() override { Log::get().setEcho(echo_); }
    bool echo_ = true;
};

}  // namespace
}  // namespace blinker::scenariotest

using namespace blinker;
using namespace blinker::scenariotest;

// ---- Malformed files: one line naming the file (and step), exit 2, nothing run.

TEST_F(ScenarioTest, MalformedFilesGiveOneClearError) {
    struct Case {
        const char* text;   // the whole file
        const char* error;  // the one line it gives, after "t.json: "
    };
    // The text before the brackets is 45 characters and already opens 3 levels: object, list,
    // object. Brackets 1 to 61 fill levels 4 to 64 in columns 46 to 106, so bracket 62 is level
    // 65, at column 107 as the error says. The string is a named local because the case table
    // keeps a pointer into it.
    const std::string deep = std::string(R"({"steps": [{"set": "Manager.title", "value": )") +
                             std::string(100000, '[') + std::string(100000, ']') + "}]}";
    // Several numbers sit just past a limit: 9223372036854775808 is one more than a signed 64-bit
    // integer holds, 1e39 is beyond the range of a float, and 18446744073709551615 is the largest
    // unsigned 64-bit value, which would turn into -1 if it were cast to a signed one. Messages
    // must show the number as given, not a wrapped one.
    const Case cases[] = {
        // The JSON parser's position, so the typo can be found.
        {"{\n  \"steps\": [\n    {\"load\": 0,}\n  ]\n}",
         "not valid JSON: parse error at line 3, column 16: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        // An empty file is not a scenario either.
        {"",
         "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        // Nesting that deep is never a scenario, and copying it would exhaust the stack.
        {deep.c_str(), "too deeply nested: more than 64 levels at line 1, column 107"},
        // The top level must be an object holding steps.
        {"[]", "wanted a JSON object with \"steps\", got a list"},
        {"{}", "\"steps\" is missing: wanted a list of steps"},
        {R"({"steps": {"load": 0}})", "\"steps\" wanted a list of steps, got an object"},
        // A misspelt top-level key is not silently ignored.
        {R"({"steps": [], "stepz": []})", "unknown key \"stepz\" (wanted store, device, frame, steps)"},
        {R"({"frame": 0, "steps": []})", "\"frame\" wanted a frame time from 0.001 to 1 seconds, got 0"},
        // Store seeds must fit what the store holds.
        {R"({"store": {"int": {"Coins": 1.5}}, "steps": []})", "\"store.int.Coins\" wanted a whole number, got 1.5"},
        {R"({"store": {"int": {"Coins": 9223372036854775808}}, "steps": []})",
         "\"store.int.Coins\" wanted a whole number, got 9223372036854775808"},
        {R"({"store": {"float": {"SoundVolume": 1e39}}, "steps": []})",
         "\"store.float.SoundVolume\" wanted a number, got 1e+39"},
        {R"({"store": {"bool": {}}, "steps": []})", "\"store\" has unknown key \"bool\" (wanted int, float)"},
        {R"({"device": {"memoryMB": "4096"}, "steps": []})",
         "\"device.memoryMB\" wanted a whole number of megabytes from 1 to 2147483647, got \"4096\""},
        // Steps: numbered from 1, the first bad one reported.
        {R"({"steps": [5]})", "step 1: wanted a step object such as {\"advance\": 1.5}, got a number"},
        {R"({"steps": [{"load": 0}, {"jump": 1}]})",
         "step 2: unknown step \"jump\": wanted one of load, advance, frames, call, trigger, collide, set, expect, "
         "dump, screenshot"},
        {R"({"steps": [{}]})",
         "step 1: is empty: wanted one of load, advance, frames, call, trigger, collide, set, expect, dump, "
         "screenshot"},
        {R"({"steps": [{"load": 0, "advance": 1}]})",
         "step 1: has both \"load\" and \"advance\": a step does one thing"},
        {R"({"steps": [{"call": "Manager.Win", "args": 1}]})",
         "step 1: a \"call\" step has unknown key \"args\" (wanted arg)"},
        {R"({"steps": [{"load": 0, "speed": 3}]})",
         "step 1: a \"load\" step has unknown key \"speed\" (it takes no other key)"},
        // Wrong types and out-of-range numbers, huge ones included.
        {R"({"steps": [{"load": "0"}]})", "step 1: \"load\" wanted a whole number from 0 to 2147483647, got \"0\""},
        {R"({"steps": [{"load": 1e300}]})", "step 1: \"load\" wanted a whole number from 0 to 2147483647, got 1e+300"},
        {R"({"steps": [{"advance": -1}]})", "step 1: \"advance\" (seconds) wanted a number from 0 to 20000, got -1"},
        {R"({"steps": [{"frames": 18446744073709551615}]})",
         "step 1: \"frames\" wanted a whole number from 0 to 1000000, got 18446744073709551615"},
        {R"({"steps": [{"call": "Win"}]})", "step 1: \"call\" wanted \"Class.Method\", got \"Win\""},
        {R"({"steps": [{"call": "Manager.AddScore", "arg": "4"}]})", "step 1: \"arg\" wanted a number, got \"4\""},
        {R"({"steps": [{"trigger": "touch", "tag": "X"}]})",
         "step 1: \"trigger\" wanted \"enter\", \"stay\" or \"exit\", got \"touch\""},
        {R"({"steps": [{"trigger": "enter"}]})", "step 1: a \"trigger\" step wants \"tag\": the tag of the volume"},
        {R"({"steps": [{"trigger": "stay", "tag": "X"}]})",
         "step 1: a \"trigger\": \"stay\" step wants \"seconds\": how long to stay"},
        {R"({"steps": [{"trigger": "enter", "tag": "X", "seconds": 1}]})",
         "step 1: \"seconds\" is for \"trigger\": \"stay\" only"},
        {R"({"steps": [{"collide": "Barrier", "speed": "fast"}]})",
         "step 1: \"speed\" (km/h) wanted a number from -10000 to 10000, got \"fast\""},
        {R"({"steps": [{"set": "Manager.score"}]})", "step 1: a \"set\" step wants \"value\""},
        {R"({"steps": [{"expect": ["a"]}]})", "step 1: \"expect\" wanted an object of name: value, got a list"},
        {R"({"steps": [{"dump": "log"}]})", "step 1: \"dump\" wanted a list of names, got a text"},
        {R"({"steps": [{"dump": ["log", 3]}]})", "step 1: \"dump\" wanted a name, got 3"},
        // Every fault of the JSON library names the field.
        {R"({"steps": [{"load": 0}, {"advance": 1e400}]})",
         "step 2: \"advance\" wanted a number a double can hold (up to about 1.8e308), got 1e400"},
        {R"({"frame": -1e400, "steps": []})",
         "\"frame\" wanted a number a double can hold (up to about 1.8e308), got -1e400"},
        {R"({"steps": [{"expect": {"Manager.score": 1e999}}]})",
         "step 1: \"expect.Manager.score\" wanted a number a double can hold (up to about 1.8e308), got 1e999"},
        // A key given twice is a typo, not the last one winning.
        {R"({"steps": [{"load": 0, "load": 1}]})",
         "step 1: \"load\" is given twice: wanted each key once (the last would silently win)"},
        {R"({"store": {"int": {"Coins": 1, "Coins": 2}}, "steps": []})",
         "\"store.int.Coins\" is given twice: wanted each key once (the last would silently win)"},
        {R"({"steps": [], "steps": [{"load": 0}]})",
         "\"steps\" is given twice: wanted each key once (the last would silently win)"},
    };
    for (const Case& c : cases) {
        Harness h;
        const ScenarioReport report = h.run(c.text);
        // The nested case is over 200,000 characters long. Cutting the text keeps a failure
        // message readable while still showing which case it was.
        const std::string shown = std::string(c.text).substr(0, 120);
        // Exit code 2 means the file itself is at fault, 1 means an expectation failed, and 0
        // means all held. Comparing the entire error stream on the next line also proves that just
        // one line was printed.
        EXPECT_EQ(report.exitCode(), 2) << shown;
        EXPECT_EQ(h.err.str(), std::string("t.json: ") + c.error + "\n") << shown;
    }
}

TEST_F(ScenarioTest, TheWholeFileIsCheckedBeforeAnyStepRuns) {
    struct Case {
        const char* late;   // a step after {"load": 0}, {"dump": ["scene.current"]}, {"advance": 1}
        const char* error;  // the line, after "t.json: step 4: "
    };
    // All of these can be settled without a loaded scene: the shape of a step, the parts of the
    // runner's own roots, and whether a class, field or method exists at all. Names that depend on
    // actual objects are left to the next test.
    const Case cases[] = {
        // The shape of a step.
        {R"({"advance": "soon"})", "\"advance\" (seconds) wanted a number from 0 to 20000, got \"soon\""},
        // Names of the runner's own roots.
        {R"({"expect": {"time.scael": 1}})", "time.scael: unknown name: time gives time.scale and time.fixedStep"},
        {R"({"dump": ["log.lines"]})", "log.lines: unknown name: log has no parts"},
        {R"({"set": "scene.number", "value": 1})", "scene.number: unknown name: scene gives scene.current"},
        // A component class, or its first field, that no class of the game has.
        {R"({"expect": {"Manger.score": 0}})",
         "Manger.score: unknown name: nothing is registered under \"Manger\" and no component class is called "
         "\"Manger\""},
        {R"({"expect": {"Manager.scroe": 0}})",
         "Manager.scroe: unknown name: Manager has no field \"scroe\" (it has enabled, score, ratio, flag, title, "
         "spot, "
         "elapsed, updates, memoryMB, WinPanel, Notes, Empty, Gauge, GaugeObject, Car, and its object's properties)"},
        {R"({"call": "Manager.Wni"})",
         "Manager.Wni: Manager has no method \"Wni\" (it has Win, AddScore, SetRatio, ShowAd, NextScene, Explode, "
         "Garble, DriveNow)"},
        {R"({"call": "Manger.Win"})", "Manger.Win: no component class is called \"Manger\""},
    };
    for (const Case& c : cases) {
        Harness h;
        // The three good steps in front make the bad one step 4. Step 2 is the tell-tale: had
        // anything run, its dump would have printed {"scene.current": 0}, so an empty output shows
        // that the check came first.
        const ScenarioReport report = h.run(std::string(R"({"steps": [{"load": 0}, {"dump": ["scene.current"]}, )") +
                                            R"({"advance": 1}, )" + c.late + "]}");
        EXPECT_EQ(report.exitCode(), 2) << c.late;
        EXPECT_EQ(h.out.str(), "") << c.late << ": a typo late in the file must not leave half a run behind";
        EXPECT_EQ(h.err.str(), std::string("t.json: step 4: ") + c.error + "\n") << c.late;
    }
}

TEST_F(ScenarioTest, NamesOfTheLoadedSceneAreCheckedBeforeItsStepsRun) {
    struct Case {
        const char* steps;  // the steps list
        const char* out;    // what was dumped
        const char* error;  // the line after "t.json: ", or "" for a clean run
    };
    // The expected output marks when each fault is found. In the first two rows the dump stands
    // before the bad step and yet prints nothing, so the names were checked right after the load.
    // In the third row it does print, as a list's length may change during the run and its index
    // is tested when the step is reached.
    const Case cases[] = {
        // Found when scene 0 has loaded, before the dump after it prints.
        {R"([{"load": 0}, {"dump": ["scene.current"]}, {"expect": {"Manager.WinPanel.colour": 1}}])", "",
         "step 3: Manager.WinPanel.colour: Manager.WinPanel (object \"WinPanel\") has no property \"colour\" (it has "
         "active, activeInHierarchy, position, rotation, scale, name, tag; Panel: text)"},
        {R"([{"load": 1}, {"dump": ["scene.current"]}, {"call": "Manager.Win"}])", "",
         "step 3: Manager.Win: no live component of scene 1 has class \"Manager\""},
        // A list too short for now is the run's to find, when it gets there.
        {R"([{"load": 0}, {"dump": ["scene.current"]}, {"expect": {"Manager.Notes[3].active": true}}])",
         "{\"scene.current\": 0}\n",
         "step 3: Manager.Notes[3].active: Manager.Notes[3] is past the end of the list: Manager.Notes has 3 items"},
        // A call that changes the scene: the names after it belong to the next scene.
        {R"([{"load": 0}, {"call": "Manager.DriveNow"}, {"dump": ["scene.current", "Probe.id"]}])",
         "{\"scene.current\": 2, \"Probe.id\": \"player\"}\n", ""},
    };
    for (const Case& c : cases) {
        Harness h;
        const ScenarioReport report = h.run(std::string(R"({"steps": )") + c.steps + "}");
        EXPECT_EQ(h.out.str(), c.out) << c.steps;
        // An empty error text starts with the terminating zero, so testing its first character
        // separates the clean rows from the faulty ones here and for the exit code below.
        EXPECT_EQ(h.err.str(), *c.error ? std::string("t.json: ") + c.error + "\n" : std::string()) << c.steps;
        EXPECT_EQ(report.exitCode(), *c.error ? 2 : 0) << c.steps;
    }
}

TEST_F(ScenarioTest, ALoadOfASceneThatCannotBeBuiltIsAnErrorOfTheFile) {
    Harness h;
    // The expectation is one that would hold in scene 1. If the run went on there after the failed
    // load, passed would be 1, so its staying at 0 shows that the file stopped at step 1.
    const ScenarioReport report = h.run(R"({"steps": [{"load": 5}, {"expect": {"scene.current": 1}}]})");
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_EQ(report.passed, 0) << "nothing runs on in the menu it fell back to";
    EXPECT_EQ(h.err.str(), "t.json: step 1: scene 5 could not be built: level 07: \"barriers\" wanted a list\n");
}

TEST_F(ScenarioTest, ALoadEndsEveryHeldReading) {
    Harness h;
    h.extra = registerCarSpeed;
    // The hold of 50 is dropped by the second load, through the scene-loaded handler. The trigger
    // then holds 10 while its event is delivered and releases it, so the Probe has recorded 10
    // while car.speed is back at its live value of 0. One expectation in step 4 and three in step
    // 6 make 4 passed.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 2},
        {"set": "car.speed", "value": 50},
        {"load": 2},
        {"expect": {"car.held": false}},
        {"trigger": "enter", "tag": "FinalPoint", "speed": 10},
        {"expect": {"Probe.speedAtEvent": 10, "car.held": false, "car.speed": 0}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 4);
}

// ---- Faults found while running: same form, the file stops there.

TEST_F(ScenarioTest, FaultsWhileRunningNameTheStepAndWhatWasWanted) {
    struct Case {
        const char* step;   // one step, run after {"load": 0}
        const char* error;  // the line it gives, after "t.json: step 2: "
    };
    // The whole-number rows turn on the handler's own type: AddScore takes an int, so 4.5 has a
    // fraction too many and 3000000000 is above 2147483647. In the row with Notes[x], positions
    // count from 1: "Manager.Notes[" is 14 characters, which puts the x at character 15.
    const Case cases[] = {
        // A root nobody has registered yet is an unknown name, not a failed expectation.
        {R"({"expect": {"car.speed": 0}})",
         "car.speed: unknown name: nothing is registered under \"car\" and no component class is called \"car\""},
        {R"({"dump": ["time.speed"]})", "time.speed: unknown name: time gives time.scale and time.fixedStep"},
        {R"({"expect": {"store.Coins": 0}})", "store.Coins: unknown name: wanted store.int.KEY or store.float.KEY"},
        // Calls: unknown method, and arguments that do not fit the handler.
        {R"({"call": "Manager.Lose"})",
         "Manager.Lose: Manager has no method \"Lose\" (it has Win, AddScore, SetRatio, ShowAd, NextScene, Explode, "
         "Garble, "
         "DriveNow)"},
        {R"({"call": "Manager.Win", "arg": 1})", "Manager.Win takes no argument, got \"arg\": 1"},
        {R"({"call": "Manager.AddScore"})", "Manager.AddScore wants \"arg\": a whole number"},
        {R"({"call": "Manager.AddScore", "arg": 4.5})", "Manager.AddScore wants \"arg\": a whole number, got 4.5"},
        {R"({"call": "Manager.AddScore", "arg": 3000000000})",
         "Manager.AddScore wants \"arg\": a whole number, got 3000000000"},
        {R"({"call": "Manager.SetRatio"})", "Manager.SetRatio wants \"arg\": a number"},
        // Game code that throws is reported at its step, not a crash.
        {R"({"call": "Manager.Explode"})", "the game threw an exception: boom"},
        // Paths: lists, values and fields that are not there.
        {R"({"expect": {"Manager.Notes[3].active": true}})",
         "Manager.Notes[3].active: Manager.Notes[3] is past the end of the list: Manager.Notes has 3 items"},
        {R"({"expect": {"Manager.Notes.active": true}})",
         "Manager.Notes.active: Manager.Notes is a list: wanted Manager.Notes[i] before .active"},
        {R"({"expect": {"Manager.score.value": 0}})",
         "Manager.score.value: Manager.score is a value, so it has no .value"},
        {R"({"expect": {"Manager.Car[0].Price": 0}})",
         "Manager.Car[0].Price: Manager.Car[0] (a CarEntry) has no field \"Price\" (it has CarPrice, CarName)"},
        {R"({"expect": {"Manager.Notes[x]": 0}})",
         "Manager.Notes[x]: not a valid name: wanted a list index such as [2] at character 15"},
        {R"({"expect": {"Manager.WinPanel.colour": 0}})",
         "Manager.WinPanel.colour: Manager.WinPanel (object \"WinPanel\") has no property \"colour\" (it has active, "
         "activeInHierarchy, position, rotation, scale, name, tag; Panel: text)"},
        // Writes: wrong types, read-only names, empty references.
        {R"({"set": "Manager.flag", "value": "yes"})", "Manager.flag: wanted true or false, got \"yes\""},
        {R"({"set": "Manager.spot", "value": [1, 2, 3, 4]})",
         "Manager.spot: wanted true, false, a number, a text, [u, v] or [x, y, z], got [1,2,3,4]"},
        {R"({"set": "Manager.spot", "value": [1, 2]})", "Manager.spot: wanted [x, y, z], got [1, 2]"},
        {R"({"set": "Manager.ratio", "value": 1e300})",
         "Manager.ratio: the number 1e+300 is too large (at most 1e18 either way)"},
        {R"({"set": "Manager.WinPanel.activeInHierarchy", "value": true})",
         "Manager.WinPanel.activeInHierarchy: cannot be set"},
        {R"({"set": "Manager.Empty.active", "value": true})",
         "Manager.Empty.active: Manager.Empty is empty, so nothing can be set through it"},
        {R"({"set": "Manager.WinPanel", "value": null})",
         "Manager.WinPanel: is an object, not a value: name one of its properties"},
        {R"({"set": "scene.current", "value": 1})", "scene.current: cannot be set"},
        {R"({"set": "time.scale", "value": -1})", "time.scale: wanted a time scale from 0 to 1000, got -1"},
        {R"({"set": "store.float.SoundVolume", "value": "loud"})",
         "store.float.SoundVolume: wanted a number within the float range, got \"loud\""},
        {R"({"load": 7})", "there is no scene 7 to load"},
    };
    for (const Case& c : cases) {
        Harness h;
        // The load is step 1, so every fault here is reported at step 2. It also gives the names a
        // live scene 0 to be resolved against.
        const std::string text = std::string(R"({"steps": [{"load": 0}, )") + c.step + "]}";
        const ScenarioReport report = h.run(text);
        EXPECT_EQ(report.exitCode(), 2) << c.step;
        EXPECT_EQ(h.err.str(), std::string("t.json: step 2: ") + c.error + "\n") << c.step;
    }
}

TEST_F(ScenarioTest, AClassWithNoLiveComponentIsAnError) {
    struct Case {
        const char* steps;  // the steps list
        const char* error;  // the line, after "t.json: "
    };
    // The wording differs by kind of step. The first part of an expected name may be a registered
    // root or a component class, so its message rules out both, while a call can mean a class
    // alone. With no scene loaded, the message says that instead of naming a scene number.
    const Case cases[] = {
        // The class lives in scene 0, not in the scene that is loaded.
        {R"([{"load": 1}, {"call": "Manager.Win"}])",
         "step 2: Manager.Win: no live component of scene 1 has class \"Manager\""},
        {R"([{"load": 1}, {"expect": {"Manager.score": 0}}])",
         "step 2: Manager.score: unknown name: nothing is registered under \"Manager\" and no live component of scene "
         "1 "
         "has class \"Manager\""},
        // Before any load there is no scene at all.
        {R"([{"call": "Manager.Win"}])", "step 1: Manager.Win: no scene is loaded"},
        {R"([{"expect": {"Manager.score": 0}}])",
         "step 1: Manager.score: unknown name: nothing is registered under \"Manager\" and no scene is loaded"},
    };
    for (const Case& c : cases) {
        Harness h;
        EXPECT_EQ(h.run(std::string(R"({"steps": )") + c.steps + "}").exitCode(), 2) << c.steps;
        EXPECT_EQ(h.err.str(), std::string("t.json: ") + c.error + "\n") << c.steps;
    }
}

TEST_F(ScenarioTest, AFaultStopsTheFileButKeepsWhatRanBeforeIt) {
    Harness h;
    // Index 5 is beyond the three notes, which is a fault and not a failed expectation. Step 2 has
    // passed and step 3 has printed by then, and both are kept. The second dump would print the
    // same line again if it ran, so a single line of output shows that it didn't.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"expect": {"Manager.score": 0}},
        {"dump": ["Manager.score"]},
        {"expect": {"Manager.Notes[5].active": true}},
        {"dump": ["Manager.score"]},
        {"expect": {"Manager.score": 0}}
    ]})");
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_EQ(report.passed, 1) << "the expectation after the fault never ran";
    EXPECT_EQ(h.out.str(), "{\"Manager.score\": 0}\n");
}

// ---- Expectations.

TEST_F(ScenarioTest, ExpectationsCompareNumbersWithinATolerance) {
    struct Case {
        const char* name;    // what is read after load 0, AddScore 4, ratio 0.25
        const char* wanted;  // the JSON wanted
        bool holds;
    };
    // The stored ratio 0.25 is exact in a float, so the difference comes from the wanted number
    // alone: 0.25005 is off by 0.00005 and agrees, 0.2502 is off by 0.0002 and doesn't. A record
    // must be given with all its fields, so the row that leaves out CarName fails even though
    // CarPrice matches.
    const Case cases[] = {
        {"Manager.score", "4", true},
        // An integer field read against a float: 1e-4 either way still agrees.
        {"Manager.score", "4.00005", true},
        {"Manager.score", "5", false},
        {"Manager.ratio", "0.25005", true},
        {"Manager.ratio", "0.2502", false},
        // A bool is not a number.
        {"Manager.flag", "false", true},
        {"Manager.flag", "0", false},
        // Texts compare exactly.
        {"Manager.title", "\"Level\"", true},
        {"Manager.title", "\"level\"", false},
        // A vector compares member by member, and only with three members.
        {"Manager.spot", "[1, 2, 3.00005]", true},
        {"Manager.spot", "[1, 2]", false},
        // Objects: by property, by name, and empty references as null, even read through.
        {"Manager.WinPanel.active", "false", true},
        {"Manager.WinPanel", "\"WinPanel\"", true},
        {"Manager.Empty", "null", true},
        {"Manager.Empty.active", "null", true},
        {"Manager.Empty.active", "false", false},
        // Lists and records read whole.
        {"Manager.Notes", R"(["Note0", "Note1", "Note2"])", true},
        {"Manager.Car[1]", R"({"CarPrice": 2500, "CarName": "Coupe"})", true},
        {"Manager.Car[1]", R"({"CarPrice": 2500})", false},
        // The store reads as the game does: ints default to 0, floats to 1.0.
        {"store.int.Coins", "0", true},
        {"store.float.SoundVolume", "1.0", true},
    };
    for (const Case& c : cases) {
        Harness h;
        // Every case runs against the same state, score 4 and ratio 0.25, and the last step holds
        // exactly one expectation. That is why passed and failed add up to 1 whichever way it
        // goes.
        const std::string text = std::string(R"({"steps": [{"load": 0}, {"call": "Manager.AddScore", "arg": 4},
            {"set": "Manager.ratio", "value": 0.25}, {"expect": {")") +
                                 c.name + "\": " + c.wanted + "}}]}";
        const ScenarioReport report = h.run(text);
        // A mismatch must give 1 and not 2. A 2 here would mean that the name or the value was
        // rejected as a fault before it was compared.
        EXPECT_EQ(report.exitCode(), c.holds ? 0 : 1) << c.name << " " << c.wanted << "\n" << h.err.str();
        EXPECT_EQ(report.passed + report.failed, 1);
        EXPECT_EQ(h.err.str().empty(), c.holds) << c.name << " " << c.wanted;
    }
}

TEST_F(ScenarioTest, AFailedExpectationPrintsFileStepNameWantedAndGot) {
    Harness h;
    // Score 0 holds and the other three don't, which gives 1 passed and 3 failed. The first
    // mismatch doesn't end the step, unlike a fault, so each failure gets a line of its own.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"set": "Manager.ratio", "value": 0.25},
        {"expect": {"Manager.ratio": 0.2502, "Manager.score": 0, "Manager.spot": [1, 2, 4], "Manager.title": "Night"}}
    ]})");
    EXPECT_EQ(report.exitCode(), 1);
    EXPECT_EQ(report.passed, 1);
    EXPECT_EQ(report.failed, 3);
    // The wanted side is shown as the file wrote it and the got side as the game holds it. This is
    // why the same vector appears as [1,2,4] on one side and [1.0,2.0,3.0] on the other.
    EXPECT_EQ(h.err.str(),
              "t.json: step 3: Manager.ratio: wanted 0.2502, got 0.25\n"
              "t.json: step 3: Manager.spot: wanted [1,2,4], got [1.0,2.0,3.0]\n"
              "t.json: step 3: Manager.title: wanted \"Night\", got \"Level\"\n")
        << "every expectation of the step is checked, in the file's order";
    EXPECT_EQ(h.out.str(), "") << "standard output is for dump lines only";
}

// ---- Dumps.

TEST_F(ScenarioTest, DumpPrintsOneObjectInTheGivenOrder) {
    Harness h;
    // The first dump comes before any load, where scene.current is null and not an error. The last
    // one asks for nothing and still prints an empty object, so each dump step gives one line.
    const ScenarioReport report = h.run(R"({"steps": [
        {"dump": ["scene.current"]},
        {"load": 0},
        {"set": "Manager.ratio", "value": 61.2},
        {"dump": ["Manager.ratio", "scene.current", "Manager.WinPanel.active", "Manager.Empty", "Manager.spot",
                  "Manager.title", "Manager.Car[0]"]},
        {"dump": []}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    // The outer object has a space after each colon and comma, while nested lists and records are
    // printed without any. Both spacings are part of the compared text.
    EXPECT_EQ(
        h.out.str(),
        "{\"scene.current\": null}\n"
        "{\"Manager.ratio\": 61.2, \"scene.current\": 0, \"Manager.WinPanel.active\": false, \"Manager.Empty\": null, "
        "\"Manager.spot\": [1.0,2.0,3.0], \"Manager.title\": \"Level\", \"Manager.Car[0]\": "
        "{\"CarPrice\":0,\"CarName\":\"Hatch\"}}\n"
        "{}\n")
        << "a float field reads back as written, not widened (61.2, not 61.200000763)";
}

TEST_F(ScenarioTest, GameTextsThatAreNotUtf8StillPrint) {
    Harness h;
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"call": "Manager.Garble"},
        {"dump": ["Manager.title"]},
        {"expect": {"Manager.title": "Level"}}
    ]})");
    EXPECT_EQ(report.exitCode(), 1) << h.err.str();
    // The single bad byte becomes the Unicode replacement character, which takes three bytes in
    // UTF-8. The rest of the title is kept. The error line below must show the same replacement,
    // and the step still ends as an ordinary failed expectation.
    EXPECT_EQ(h.out.str(), "{\"Manager.title\": \"bad \xEF\xBF\xBD byte\"}\n");
    EXPECT_EQ(h.err.str(), "t.json: step 4: Manager.title: wanted \"Level\", got \"bad \xEF\xBF\xBD byte\"\n");
}

// ---- Calls.

TEST_F(ScenarioTest, CallRunsTheHandlerWithItsArgumentAndNoFrame) {
    Harness h;
    // The load's own frame gives updates 1, and it's still 1 after five calls, so a call runs no
    // frame. The scores add up as 4 + 3 = 7: 3.0 is accepted for an int because it has no
    // fraction, and the whole number 2 is accepted for a float. NextScene takes effect in the one
    // frame that is asked for afterwards.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"expect": {"Manager.updates": 1}},
        {"call": "Manager.Win"},
        {"call": "Manager.AddScore", "arg": 4},
        {"call": "Manager.AddScore", "arg": 3.0},
        {"call": "Manager.SetRatio", "arg": 0.75},
        {"call": "Manager.SetRatio", "arg": 2},
        {"expect": {"Manager.WinPanel.active": true, "Manager.score": 7, "Manager.ratio": 2, "Manager.updates": 1}},
        {"call": "Manager.NextScene"},
        {"expect": {"scene.current": 0}},
        {"frames": 1},
        {"expect": {"scene.current": 1}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 7);
}

TEST_F(ScenarioTest, ClassNamesMeanThePlayerCarsComponentFirst) {
    // The parked car's Probe is made first, so the scene's own lookup alone would give it.
    Harness h;
    // Probe.tag isn't a field of Probe but a property of the object it sits on. Reading it as
    // "Player" confirms from a second side which of the two cars was chosen.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 2},
        {"expect": {"Probe.id": "player", "Probe.tag": "Player"}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
}

// ---- Writes.

TEST_F(ScenarioTest, SetWritesFieldsAndObjectPropertiesWithoutAFrame) {
    Harness h;
    // Every write is read back with no frame in between, and updates staying at 1 proves it.
    // CarName is checked as well, so that setting CarPrice can't have replaced the whole record,
    // and activeInHierarchy is seen to follow active although it can't be set itself.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"set": "Manager.score", "value": 7},
        {"set": "Manager.ratio", "value": 0.5},
        {"set": "Manager.title", "value": "Night"},
        {"set": "Manager.spot", "value": [4, 5, 6]},
        {"set": "Manager.Car[1].CarPrice", "value": 3000},
        {"set": "Manager.WinPanel.active", "value": true},
        {"set": "Manager.WinPanel.text", "value": "Hi"},
        {"set": "Manager.Notes[2].position", "value": [1, 2, 3]},
        {"set": "Manager.Notes[2].rotation", "value": [0, 90, 0]},
        {"set": "Manager.Notes[2].scale", "value": [2, 2, 2]},
        {"set": "Manager.Notes[1].tag", "value": "Finish"},
        {"expect": {
            "Manager.score": 7, "Manager.ratio": 0.5, "Manager.title": "Night", "Manager.spot": [4, 5, 6],
            "Manager.Car[1].CarPrice": 3000, "Manager.Car[1].CarName": "Coupe",
            "Manager.WinPanel.active": true, "Manager.WinPanel.activeInHierarchy": true,
            "Manager.WinPanel.text": "Hi", "Manager.WinPanel.Panel.text": "Hi",
            "Manager.Notes[2].position": [1, 2, 3], "Manager.Notes[2].rotation": [0, 90, 0],
            "Manager.Notes[2].scale": [2, 2, 2], "Manager.Notes[1].tag": "Finish", "Manager.Notes[1].name": "Note1",
            "Manager.updates": 1
        }}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 16);
}

TEST_F(ScenarioTest, ComponentsReadTheirObjectsPropertiesAndCanBeDisabled) {
    Harness h;
    // The five frames pass while the component is disabled, so updates keeps the 1 it got from the
    // load. Properties of the object, such as name and active, can be read and set through the
    // component's class name.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"expect": {"Manager.name": "Manager", "Manager.active": true, "Manager.enabled": true}},
        {"set": "Manager.enabled", "value": false},
        {"frames": 5},
        {"expect": {"Manager.enabled": false, "Manager.updates": 1}},
        {"set": "Manager.active", "value": false},
        {"expect": {"Manager.active": false, "Manager.activeInHierarchy": false}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 7);
}

// ---- Time.

TEST_F(ScenarioTest, LoadRunsOneFrameAndAdvanceCoversTheSecondsAsked) {
    Harness h;
    // At 0.05 seconds a frame, 1.5 seconds is 30 frames, so updates goes from 1 to 31. Then 0.07
    // isn't a whole number of frames and is rounded up to 2, giving 33, and three more give 36.
    // With time.scale at 0, one second still runs 20 frames, giving 56, while elapsed stays at 36
    // * 0.05 = 1.8.
    const ScenarioReport report = h.run(R"({"frame": 0.05, "steps": [
        {"load": 0},
        {"expect": {"scene.current": 0, "Manager.updates": 1, "Manager.elapsed": 0.05}},
        {"advance": 1.5},
        {"expect": {"Manager.updates": 31, "Manager.elapsed": 1.55}},
        {"advance": 0.07},
        {"expect": {"Manager.updates": 33}},
        {"frames": 3},
        {"advance": 0},
        {"expect": {"Manager.updates": 36}},
        {"set": "time.scale", "value": 0},
        {"advance": 1},
        {"expect": {"Manager.updates": 56, "Manager.elapsed": 1.8, "time.scale": 0}},
        {"load": 1},
        {"expect": {"scene.current": 1}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 11);
}

// ---- The store and the device.

TEST_F(ScenarioTest, EachFileHasItsOwnSeededStoreAndDevice) {
    Harness h;
    // One runner is kept for both files, which Harness::run wouldn't do. Carry-over between files
    // can only show itself when the same runner runs them.
    ScenarioRunner runner = h.runner();
    const ScenarioReport first = runner.runText("first.json", R"({
        "store": {"int": {"Coins": 1000, "Cars": 2}, "float": {"SoundVolume": 0.25}},
        "device": {"memoryMB": 2048},
        "steps": [
            {"expect": {"store.int.Coins": 1000, "store.int.Cars": 2, "store.float.SoundVolume": 0.25}},
            {"load": 0},
            {"expect": {"Manager.memoryMB": 2048}},
            {"set": "store.int.Coins", "value": 5},
            {"set": "store.float.MusicVolume", "value": 0.5},
            {"expect": {"store.int.Coins": 5, "store.float.MusicVolume": 0.5}}
        ]})");
    EXPECT_EQ(first.exitCode(), 0) << h.err.str();
    EXPECT_EQ(first.passed, 6);

    // The first file set each of these to something else, so reading the defaults proves a fresh
    // start: 0 for an int, 1.0 for a float, and 8192 megabytes for the device.
    const ScenarioReport second = runner.runText("second.json", R"({"steps": [
        {"expect": {"store.int.Coins": 0, "store.float.MusicVolume": 1.0, "store.float.SoundVolume": 1.0}},
        {"load": 0},
        {"expect": {"Manager.memoryMB": 8192}}
    ]})");
    EXPECT_EQ(second.exitCode(), 0) << "nothing carries over from the first file:\n" << h.err.str();
}

// ---- Log and ads: each read empties what it read.

TEST_F(ScenarioTest, LogAndAdsReadWhatCameSinceTheLastRead) {
    // Written to the shared log before the run begins. The first read of "log" must give just
    // "Win", so this line would make the test fail if old lines were let through.
    Log::get().write("a line from before the scenario");
    Harness h;
    // The second pair of expectations comes straight after the first and finds both lists empty,
    // because reading used them up. A dump counts as a read too, as the last step shows. Log and
    // ads are kept apart, so the order in which the game wrote to the two doesn't matter.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"call": "Manager.Win"},
        {"call": "Manager.ShowAd"},
        {"call": "Manager.ShowAd"},
        {"expect": {"log": ["Win"], "ads": ["showInterstitial", "showInterstitial"]}},
        {"expect": {"log": [], "ads": []}},
        {"call": "Manager.ShowAd"},
        {"call": "Manager.Win"},
        {"dump": ["ads", "log"]},
        {"expect": {"ads": [], "log": []}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 6);
    EXPECT_EQ(h.out.str(), "{\"ads\": [\"showInterstitial\"], \"log\": [\"Win\"]}\n");
}

// ---- Subsystems plug in their own names.

TEST_F(ScenarioTest, ARegisteredRootAnswersItsNames) {
    Harness h;
    double speed = 0;
    // The functions keep a reference to the local speed, which is declared before the run and read
    // after it. No scene is loaded in this scenario, as a registered root answers without one.
    h.extra = [&speed](Engine&, ScenarioNames& names) {
        names.addRoot(
            "car",
            [&speed](std::string_view rest) {
                if (rest == "speed") return NameRead::of(speed);
                return NameRead::fail("unknown name: car gives car.speed");
            },
            [&speed](std::string_view rest, const Json& value) -> std::string {
                if (rest != "speed" || !value.is_number()) return "wanted a number for car.speed";
                speed = value.get<double>();
                return {};
            });
    };
    const ScenarioReport report = h.run(R"({"steps": [
        {"set": "car.speed", "value": 42},
        {"expect": {"car.speed": 42}},
        {"dump": ["car.gear"]}
    ]})");
    // The unknown part "gear" is reported by the root's own reader, in its own words. It is found
    // at step 3, after the first two steps have run, which the one passed expectation and the
    // speed of 42 confirm.
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_EQ(report.passed, 1);
    EXPECT_EQ(h.err.str(), "t.json: step 3: car.gear: unknown name: car gives car.speed\n");
    EXPECT_EQ(speed, 42);
}

TEST_F(ScenarioTest, APropertyHookFiresLikeTheControlWould) {
    // A slider's value set from a scenario must fire its change event, as a drag does.
    Harness h;
    h.extra = [](Engine&, ScenarioNames& names) {
        // The hook has the same name as the reflected field "value" and takes its place for reads
        // and writes. It's registered by class name and is handed a plain Component, so the casts
        // depend on "Gauge" being exactly the class they name.
        names.addProperty(
            "Gauge", "value", [](Component& c) { return Value{double(static_cast<Gauge&>(c).value)}; },
            [](Component& c, const Value& v) {
                double d = 0;
                std::string error = detail::assignDouble(d, v);
                // The setter runs only when the value could be turned into a number. A refused
                // value must neither change the gauge nor count as a change, and the error text
                // goes back to the runner to be reported.
                if (error.empty()) static_cast<Gauge&>(c).setValue(static_cast<float>(d));
                return error;
            });
    };
    // One write goes through the component and one through its object. Both must reach the same
    // hook, so changes is 2 and the later value, 0.75, is what both names read.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 0},
        {"set": "Manager.Gauge.value", "value": 0.5},
        {"set": "Manager.GaugeObject.value", "value": 0.75},
        {"expect": {"Manager.Gauge.value": 0.75, "Manager.GaugeObject.value": 0.75, "Manager.Gauge.changes": 2}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 3);
}

// ---- Several files: one summary, the worst exit code.

class ScenarioFiles : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X characters in place.
        char pattern[] = "/tmp/blinker-scenario-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The form that takes an error code is used so that a failed clean-up doesn't throw out of
        // TearDown and keep the base class from restoring the log's echo.
        std::filesystem::remove_all(dir_, ec);
        ScenarioTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is closed and its text written out by the end of this
        // statement. The path can then be read as soon as it is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ScenarioFiles, TheSummaryCountsEveryExpectationAndTheWorstFileDecides) {
    const std::string good =
        file("good.json", R"({"steps": [{"expect": {"store.int.Coins": 0, "scene.current": null}}]})");
    const std::string failing = file("failing.json", R"({"steps": [{"expect": {"store.int.Coins": 1}}]})");
    // Its first expectation would hold if it ran. The summary below still counts 2 passed, both
    // from the good file, which shows that the bad second step kept the first from running.
    const std::string broken = file("broken.json", R"({"steps": [{"expect": {"store.int.Coins": 0}}, {"jump": 0}]})");
    const std::string missing = (dir_ / "missing.json").string();

    Harness h;
    // The good file gives 2 passed and the failing one 1 failed. The counts are summed over the
    // files, while the exit code is the highest of any file: 0 and 1 give 1, and a file that can't
    // be used raises it to 2.
    EXPECT_EQ(h.runner().runFiles({good, failing}).exitCode(), 1);
    EXPECT_EQ(h.err.str(), failing + ": step 1: store.int.Coins: wanted 1, got 0\n2 passed, 1 failed\n");

    Harness h2;
    EXPECT_EQ(h2.runner().runFiles({good, broken, missing, failing}).exitCode(), 2)
        << "a malformed file outweighs a failed expectation";
    EXPECT_EQ(h2.err.str(), broken +
                                ": step 2: unknown step \"jump\": wanted one of load, advance, frames, call, "
                                "trigger, collide, set, expect, dump, screenshot\n" +
                                missing + ": no such scenario file\n" + failing +
                                ": step 1: store.int.Coins: wanted 1, got 0\n2 passed, 1 failed\n")
        << "every file runs; the malformed one ran no expectation";

    Harness h3;
    // A path that exists but is a directory gets its own message, different from that of a missing
    // file. The summary line is printed even though nothing was run.
    EXPECT_EQ(h3.runner().runFiles({dir_.string()}).exitCode(), 2);
    EXPECT_EQ(h3.err.str(), dir_.string() + ": is not a scenario file (not a regular file)\n0 passed, 0 failed\n");
}

// ---- Triggers and collisions reach the player car through the physics world.

TEST_F(ScenarioTest, TriggersReachThePlayerCarFromAVolumeOfThatTag) {
    Harness h;
    // Scene 2 has nothing tagged Notification, so the step supplies a volume named "scenario
    // Notification". Barrier does exist there, and the event then comes from the scene's own Wall.
    // The stays count of 0 shows that an enter followed by an exit delivers no stay in between.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 2},
        {"trigger": "enter", "tag": "Notification"},
        {"expect": {"Probe.id": "player", "Probe.enters": 1, "Probe.lastTag": "Notification",
                    "Probe.lastName": "scenario Notification"}},
        {"trigger": "exit", "tag": "Notification"},
        {"expect": {"Probe.exits": 1, "Probe.stays": 0}},
        {"trigger": "enter", "tag": "Barrier"},
        {"expect": {"Probe.enters": 2, "Probe.lastName": "Wall"}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 8);
}

TEST_F(ScenarioTest, StayGivesOneStayPerPhysicsStepOfTheSecondsAsked) {
    struct Case {
        double frame;      // the file's frame time
        double fixedStep;  // time.fixedStep
        double scale;      // time.scale
        double seconds;    // how long the car stays
        int stays;         // OnTriggerStay calls wanted
    };
    // The count is seconds divided by the physics step: 0.5 / 0.02 = 25 and 0.3 / 0.01 = 30. In
    // the second row a frame of 0.05 holds two and a half steps, so counting frames would give the
    // wrong number. In the last row half a second of game time takes 1 real second, or 50 frames,
    // and still 25 steps.
    const Case cases[] = {
        {0.02, 0.02, 1.0, 0.5, 25},
        // Frames that do not line up with physics steps still give exactly the steps asked for.
        {0.05, 0.02, 1.0, 0.5, 25},
        {0.02, 0.01, 1.0, 0.3, 30},
        // Seconds are game time: at half speed the stay takes twice the frames.
        {0.02, 0.02, 0.5, 0.5, 25},
    };
    for (const Case& c : cases) {
        Harness h;
        std::ostringstream text;
        // The stays are expected twice with the same number, before and after a further second of
        // game time. A volume left in the world after the step would go on delivering stays and
        // fail the second check.
        text << R"({"frame": )" << c.frame << R"(, "steps": [{"load": 2}, {"set": "time.fixedStep", "value": )"
             << c.fixedStep << R"(}, {"set": "time.scale", "value": )" << c.scale
             << R"(}, {"trigger": "stay", "tag": "FinalPoint", "seconds": )" << c.seconds
             << R"(}, {"expect": {"Probe.stays": )" << c.stays << R"(}}, {"advance": 1},)"
             << R"({"expect": {"Probe.stays": )" << c.stays << "}}]}";
        const ScenarioReport report = h.run(text.str());
        EXPECT_EQ(report.exitCode(), 0) << "no Stay may leak past the step: " << text.str() << "\n" << h.err.str();
    }

    // With time stopped, the seconds asked for would never pass. The step is refused with a
    // message of its own, and that counts as a fault of the file, not as zero stays.
    Harness frozen;
    EXPECT_EQ(frozen
                  .run(R"({"steps": [{"load": 2}, {"set": "time.scale", "value": 0},
                         {"trigger": "stay", "tag": "FinalPoint", "seconds": 1}]})")
                  .exitCode(),
              2);
    EXPECT_EQ(frozen.err.str(), "t.json: step 3: \"trigger\": \"stay\" needs game time to pass, but time.scale is 0\n");
}

TEST_F(ScenarioTest, CollideMeetsTheScenesObjectHeadOnAtTheGivenSpeed) {
    Harness h;
    h.extra = registerCarSpeed;
    // The first collision gives its own speed: 36 km/h is 10 m/s. The second gives none and takes
    // the one held in car.speed, so 18 km/h arrives as an impact of 5. Hits is counted on the
    // wall's side, which shows that both objects were told.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 2},
        {"collide": "Barrier", "speed": 36},
        {"expect": {"Probe.collisions": 1, "Probe.lastName": "Wall", "Probe.impact": 10, "Probe.headOn": true,
                    "Hits.count": 1}},
        {"set": "car.speed", "value": 18},
        {"collide": "Barrier"},
        {"expect": {"Probe.collisions": 2, "Probe.impact": 5, "Hits.count": 2}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 8);
}

TEST_F(ScenarioTest, AnEventsSpeedHoldsOnlyForThatEvent) {
    Harness h;
    h.extra = registerCarSpeed;
    // An event's speed covers what was held before and then gives it back. After the exit at 19.9
    // nothing is held, whereas after the stay at 5 the earlier 40 is in force again, and the next
    // enter sees it. The stay of 0.1 seconds gives 5 stays, one for each 0.02 second step.
    const ScenarioReport report = h.run(R"({"steps": [
        {"load": 2},
        {"trigger": "exit", "tag": "StopWithSpeed", "speed": 19.9},
        {"expect": {"Probe.speedAtEvent": 19.9, "car.held": false, "car.speed": 0}},
        {"set": "car.speed", "value": 40},
        {"trigger": "stay", "tag": "FinalPoint", "seconds": 0.1, "speed": 5},
        {"expect": {"Probe.speedAtEvent": 5, "Probe.stays": 5, "car.speed": 40}},
        {"trigger": "enter", "tag": "FinalPoint"},
        {"expect": {"Probe.speedAtEvent": 40}},
        {"set": "car.speed", "value": null},
        {"collide": "Barrier", "speed": 15},
        {"expect": {"Probe.speedAtEvent": 15, "car.held": false}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << h.err.str();
    EXPECT_EQ(report.passed, 9);
}

TEST_F(ScenarioTest, EventsNeedAPlayerCarAndAKnownSpeedReading) {
    struct Case {
        const char* steps;  // the steps list
        const char* error;  // the line, after "t.json: "
    };
    // The first row has a scene but no object tagged Player, the second has no scene, and the
    // third has both but no "car" root, since this test leaves the harness's extra names unset.
    // That last row fails only because it gives a speed, which has to be held through car.speed.
    const Case cases[] = {
        {R"([{"load": 0}, {"trigger": "enter", "tag": "FinalPoint"}])",
         "step 2: there is no player car in scene 0 (no active object tagged Player)"},
        {R"([{"collide": "Barrier"}])", "step 1: no scene is loaded: wanted a \"load\" step first"},
        // Without the vehicle package there is no speed reading to set.
        {R"([{"load": 2}, {"collide": "Barrier", "speed": 15}])",
         "step 2: car.speed: unknown name: nothing is registered under \"car\" and no live component of scene 2 has "
         "class \"car\""},
    };
    for (const Case& c : cases) {
        Harness h;
        EXPECT_EQ(h.run(std::string(R"({"steps": )") + c.steps + "}").exitCode(), 2) << c.steps;
        EXPECT_EQ(h.err.str(), std::string("t.json: ") + c.error + "\n") << c.steps;
    }
}
