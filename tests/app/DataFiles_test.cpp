// The game finds its data wherever it runs from, and a missing or broken data
// file gives one clear error naming it: never a crash.
#include "platform/data/DataFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/App.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"

using namespace blinker;
namespace fs = std::filesystem;

namespace {

// Runs the data file lookup and the game itself against folders that a test fills or leaves empty.
// TempDir gives a test its own folder and deletes it afterwards; carsWithout() turns the real cars
// file into one that still parses but lacks a field. The bad folders then go in two ways: through
// runApp, which must end with code 1 and one line of error, and straight into an Engine, whose
// scenes must keep running and record the error.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the folder's final name over the X's, so it needs a writable string
        // rather than a literal.
        std::string pattern = (fs::temp_directory_path() / "blinker-data-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

std::string carsWithout(const std::string& field) {
    std::ifstream in(BLINKER_SOURCE_DIR "/assets/cars.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::size_t at = s.find("\"" + field + "\"");
    // Puts "renamed" just inside the opening quote of the first match, so "maxTorque" becomes
    // "renamedmaxTorque" and the JSON stays well formed. A field that is not found leaves the text
    // unchanged.
    return at == std::string::npos ? s : s.substr(0, at) + "\"renamed" + s.substr(at + 1);
}

}  // namespace

TEST(DataFiles, TheBuiltGameFindsTheSourceTreesDataWhateverTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it is put back at the end for the
    // other tests.
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    DataFiles data;
    EXPECT_TRUE(fs::exists(data.root() / "cars.json")) << data.root();
    EXPECT_EQ(data.file("cars.json"), data.root() / "cars.json");
    fs::current_path(before);
}

TEST(DataFiles, AChosenFolderIsTheOnlyOneSearched) {
    TempDir dir;
    DataFiles data;
    data.setRoot(dir.path);
    // The folder holds no data, so there is no root, yet file() still gives a path inside it.
    EXPECT_TRUE(data.root().empty());
    EXPECT_EQ(data.file("cars.json"), dir.path / "cars.json");
    EXPECT_NE(data.notFoundMessage("cars.json").find(dir.path.string()), std::string::npos);
}

TEST(DataFiles, AMissingOrBrokenCarsFileStopsTheGameWithOneLineNamingIt) {
    struct Case {
        const char* name;
        std::string cars;    // "" leaves the folder empty
        const char* wanted;  // in the error line
    };
    const Case cases[] = {
        {"missing", "", "cars.json was not found in "},
        {"not JSON", "{ \"cars\": [ ", "cars.json: line 1, column"},
        {"a field missing", carsWithout("maxTorque"), "maxTorque"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir assets, store;
        if (!c.cars.empty()) assets.write("cars.json", c.cars);
        std::ostringstream out, err;
        Log::get().setEcho(false);
        const int code =
            runApp({"--headless", "--assets", assets.path.string(), "--data-dir", store.path.string()}, out, err);
        Log::get().setEcho(true);
        const std::string said = err.str();
        EXPECT_EQ(code, 1);
        EXPECT_NE(said.find(c.wanted), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST(DataFiles, ScenesBuiltWithoutTheirDataLogWhatIsMissingAndKeepRunning) {
    TempDir empty;
    for (int number : {MenuSceneNumber, TestGroundSceneNumber}) {
        SCOPED_TRACE(number);
        Log::get().setEcho(false);
        Engine engine;
        engine.service<AudioSystem>().setHeadless(true);
        // Must come before the scene loads, because the scene reads its data while it is being
        // built.
        engine.service<DataFiles>().setRoot(empty.path);
        registerGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().loadNow(number));
        for (int i = 0; i < 30; ++i) engine.frame(0.02f);
        const auto& errors = engine.scenes().current()->buildErrors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("cars.json"), std::string::npos) << errors.front();
        Log::get().setEcho(true);
    }
}
