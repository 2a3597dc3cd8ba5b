// The showcase drawn for real in a window under a virtual X server (Xvfb with
// Mesa): the picture must not be blank and must show the interface's primary
// yellow. Skips where there is neither a display nor xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/PngFile.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/ui/UiStyle.h"

using namespace blinker;

namespace {

bool haveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(AppShowcase, RendersUnderXvfbWithTheInterfaceOnTop) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && !haveCommand("xvfb-run")) GTEST_SKIP() << "no display and no xvfb-run";

    const auto dir = std::filesystem::temp_directory_path() / ("blinker-showcase-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "showcase.png").string();
    // The system's GL and D-Bus libraries keep a few allocations to the end of
    // the process; the leak check of a sanitizer build is for our code, which
    // the unit tests cover, so it is off for this child only.
    std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") +
                          (display ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ") + BLINKER_EXE +
                          " --showcase --window 1280x720 --screenshot " + png + " --after 1 --data-dir " +
                          dir.string() + " >" + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "out.txt");

    Image image;
    std::string error;
    ASSERT_TRUE(readPng(png, image, error)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);

    // Not blank: many distinct colours, and the interface's yellow on its buttons.
    const UiColor yellow = palette::primary;
    auto near = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255.0f + 0.5f)) <= 6; };
    int yellowPixels = 0;
    std::size_t distinct = 0;
    std::vector<bool> seen(1 << 15, false);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.at(x, y);
            if (near(p.r, yellow.r) && near(p.g, yellow.g) && near(p.b, yellow.b)) ++yellowPixels;
            const int key = (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3);
            if (!seen[key]) {
                seen[key] = true;
                ++distinct;
            }
        }
    }
    EXPECT_GT(distinct, 200u) << "a blank or flat picture";
    EXPECT_GT(yellowPixels, 2000) << "the primary button's yellow is missing";
    std::filesystem::remove_all(dir);
}
