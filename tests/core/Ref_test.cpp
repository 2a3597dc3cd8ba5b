/*
 * Checks how references behave when their target is missing or destroyed, and how fields and
 * methods are reached by name. Controller lists its fields in reflect, and those names serve both
 * the fault messages for empty references and the lookups through ClassInfo. A destroyed object's
 * slot can be taken again, so a handle pairs the slot's index with a generation that tells the old
 * object from the new one.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

/// A scene controller with the kinds of fields a level controller has.
class Controller : public Behaviour<Controller> {
public:
    static constexpr const char* typeName = "Controller";
    // Static, so it outlives every world in this program. It has to empty when its target goes, as
    // no owner is destroyed along with the scene to clear it.
    static inline Ref<Controller> instance;

    Ref<GameObject> Panel;
    RefList<GameObject> Cars;
    Ref<Recorder> Helper;
    int Score = 0;

    // The slot is filled in Start, so a test must run one frame before it reads it.
    void Start() override { instance = this; }
    static void reflect(Reflect<Controller, ClassInfo>& r) {
        r.field("Panel", &Controller::Panel).field("Cars", &Controller::Cars).field("Helper", &Controller::Helper);
        r.field("Score", &Controller::Score);
    }
};

}  // namespace

TEST(CoreRefs, EmptyOnDestroyAndOnUnloadIncludingStaticSlots) {
    GameObject* panel = nullptr;
    World w([&](Scene& s) {
        panel = &s.create("panel");
        auto& c = s.create("controller").addComponent<Controller>();
        c.Panel = panel;
    });
    w.frames(1);
    ASSERT_TRUE(Controller::instance);
    // A separate copy: the destroy below must empty both this one and the field it came from.
    Ref<GameObject> panelRef = Controller::instance->Panel;
    EXPECT_EQ(panelRef.get(), panel);

    w.scene().destroy(*panel);
    w.frames(1);
    EXPECT_FALSE(panelRef);
    EXPECT_FALSE(Controller::instance->Panel);

    w.engine.scenes().load(1);
    w.frames(1);
    EXPECT_FALSE(Controller::instance) << "a static instance slot empties with its scene";
}

TEST(CoreRefs, UsingAnEmptyRefIsLoggedOnceWithTheFieldNameAndDoesNothing) {
    Controller* c = nullptr;
    World w([&](Scene& s) { c = &s.create("controller").addComponent<Controller>(); });
    Log::get().take();
    const ExpectSetupFaults faults;
    // Twelve uses over three rounds, but only four distinct faults, so four lines are expected.
    for (int i = 0; i < 3; ++i) {
        c->Panel->setActive(true);    // never set
        c->Cars[7]->setActive(true);  // past the end
        c->Cars[-1]->transform().setPosition({1, 2, 3});
        c->Helper->invoke("Ping", 0.0f);  // a component stand-in
    }
    w.frames(2);
    auto log = Log::get().take();
    std::vector<std::string> expected{
        "set-up fault: Controller.Panel is empty",
        "set-up fault: Controller.Cars[7] is past the end of the list (0 items)",
        "set-up fault: Controller.Cars[-1] is past the end of the list (0 items)",
        "set-up fault: Controller.Helper is empty",
    };
    EXPECT_EQ(log, expected);

    // A ref whose object was destroyed says so.
    GameObject& gone = w.scene().create("gone");
    // Panel was already reported as empty, yet the different fault after this destroy must still
    // be logged.
    c->Panel = &gone;
    w.scene().destroy(gone);
    w.frames(1);
    c->Panel->setActive(false);
    log = Log::get().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "set-up fault: Controller.Panel refers to an object that no longer exists");
}

TEST(CoreRefs, HandlesAreNotReusedByNewObjects) {
    World w([](Scene& s) { s.create("a"); });
    Ref<GameObject> old(w.scene().find("a"));
    w.scene().destroy(*old.get());
    w.frames(1);
    // The freed slot is taken again, with a new generation.
    GameObject& fresh = w.scene().create("b");
    EXPECT_FALSE(old);
    // The index alone would make the old reference point at the new object. The changed generation
    // is what keeps it empty.
    EXPECT_EQ(fresh.handle().index, old.handle().index);
    EXPECT_NE(fresh.handle().generation, old.handle().generation);
}

TEST(CoreReflect, FieldsAndMethodsByName) {
    Journal j;  // outlives the world, whose unload still writes to it
    Controller* c = nullptr;
    World w([&](Scene& s) {
        c = &s.create("controller").addComponent<Controller>();
        c->Cars.push_back(&s.create("car0"));
        c->Cars.push_back(&s.create("car1"));
    });
    const ClassInfo& info = c->classInfo();
    EXPECT_EQ(info.name, "Controller");
    // Controller overrides Start but neither of the update methods, and its class info reflects
    // that.
    EXPECT_TRUE(info.hasUpdate == false && info.hasFixedUpdate == false);
    const FieldInfo* score = info.findField("Score");
    ASSERT_NE(score, nullptr);
    // A FieldInfo describes the field for the class; node binds it to this one object for reading
    // and writing.
    Node node = score->node(c);
    ASSERT_EQ(node.kind, Node::Kind::Scalar);
    // An empty string means the value was taken; otherwise the text returned is the error.
    EXPECT_EQ(node.set(Value{std::int64_t{42}}), "");
    EXPECT_EQ(c->Score, 42);
    EXPECT_EQ(std::get<std::int64_t>(node.get()), 42);
    EXPECT_NE(node.set(Value{std::string("x")}), "") << "a text is no integer";
    EXPECT_NE(node.set(Value{2.5}), "") << "2.5 is no integer";

    Node cars = info.findField("Cars")->node(c);
    ASSERT_EQ(cars.kind, Node::Kind::List);
    ASSERT_EQ(cars.size(), 2u);
    Node car1 = cars.at(1);
    ASSERT_EQ(car1.kind, Node::Kind::Object);
    // The node's kind says only that this is an object. The cast is unchecked and relies on the
    // list holding GameObjects.
    EXPECT_EQ(static_cast<GameObject*>(car1.object)->name(), "car1");

    auto& r = w.scene().create("r").addComponent<Recorder>(&j, "r");
    const MethodInfo* count = r.classInfo().findMethod("Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->arg, MethodInfo::Arg::Int);
    // The 4 is the integer argument, as the journal line shows.
    count->call(r, 4, 0);
    EXPECT_EQ(j.back(), "r.Count 4");
}
