// The glowing parking mark sits on the bay that holds the level's spot, at the
// bay's size; a spot outside any bay gets a mark of its own on the spot.
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "ParkingSceneSupport.h"
#include "scenes/ParkingMark.h"

namespace blinker {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Runs each test on its own copy of the level folder, so level 3 can be rewritten without touching
// the real files.
class ParkingMarksTest : public ParkingSceneTest {
protected:
    void SetUp() override {
        ParkingSceneTest::SetUp();
        // The process id keeps test processes that run at once out of each other's folder;
        // clearing it first removes what an earlier run with the same id left behind.
        dir_ = fs::temp_directory_path() / ("blinker-marks-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(ParkingLevelSet::defaultDir(), dir_);
        engine().service<ParkingLevelFolder>().dir = dir_;
    }
    // The scene is taken down before the folder it loaded from is deleted.
    void TearDown() override {
        ParkingSceneTest::TearDown();
        fs::remove_all(dir_);
    }
    /// Level 3 with one bay and its spot where a test puts them.
    void writeLevel3(Json bay, Json spot) {
        Json level = Json::parse(std::ifstream(dir_ / "03.json"));
        level["markings"] = Json::array({bay});
        // Replaces the whole list, so the given spot is the level's only volume.
        Json volumes = Json::array({spot});
        level["volumes"] = volumes;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the next load reads it.
        std::ofstream(dir_ / "03.json") << level.dump(2);
    }
    ParkingMark& markOf(int level) {
        GameObject& root = *gm().levelObjects[level];
        for (GameObject* child : root.children())
            if (ParkingMark* mark = child->getComponent<ParkingMark>()) return *mark;
        // ADD_FAILURE records the fault without leaving the function, which still has to return a
        // reference.
        ADD_FAILURE() << "no parking mark on level " << level;
        return refSink<ParkingMark>();
    }
    static float width(const ParkingMark& mark) { return mark.paint.items()[2].get()->transform().localScale().x; }
    fs::path dir_;
};

TEST_F(ParkingMarksTest, TheMarkTakesTheBayThatHoldsTheSpot) {
    struct Case {
        const char* intent;
        Json bay, spot;
        glm::vec3 at;  // where the mark sits
        // In a bay the mark is 0.3 narrower than the bay: 2.6 gives 2.3, 3.0 gives 2.7. The turned
        // bay has its 6 m length along x, so a spot 2.5 m from its centre is within the 3 m half
        // length. Outside any bay the width is 2.5.
        float yaw, width;
    };
    const Case cases[] = {
        {"a frozen finish's thin box at the bay's far end: the mark covers the bay",
         Json::parse(R"({"kind": "bay", "at": [2, -30], "yaw": 0, "size": [2.6, 5.0]})"),
         Json::parse(R"({"tag": "FinalPoint", "at": [2, -28], "size": [1.5, 2, 0.3]})"),
         {2, 0.045f, -30},
         0,
         2.3f},
        {"a turned bay",
         Json::parse(R"({"kind": "bay", "at": [10, -30], "yaw": 90, "size": [3.0, 6.0]})"),
         Json::parse(R"({"tag": "FinalPoint", "at": [12.5, -30], "size": [1, 2, 1]})"),
         {10, 0.045f, -30},
         90,
         2.7f},
        {"a spot in no bay keeps its own mark",
         Json::parse(R"({"kind": "bay", "at": [30, -30], "yaw": 0, "size": [2.6, 5.0]})"),
         Json::parse(R"({"tag": "FinalPoint", "at": [2, -28], "size": [1, 2, 1], "yaw": 0})"),
         {2, 0.045f, -28},
         0,
         2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        writeLevel3(c.bay, c.spot);
        load(3);
        ParkingMark& mark = markOf(3);
        EXPECT_LT(glm::distance(mark.transform().position(), c.at), 1e-3f);
        EXPECT_NEAR(mark.transform().eulerAngles().y, c.yaw, 0.01f);
        EXPECT_NEAR(width(mark), c.width, 1e-3f);
    }
}

}  // namespace
}  // namespace blinker
