// What the command line says about itself: the manual page documents every
// option --help lists, and --version prints the build's version.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/Version.h"

using namespace blinker;

namespace {

struct HelpEntry {
    std::string name;      ///< "--window"
    std::string argument;  ///< "WxH", or "" for a flag
};

/// The option lines of --help: "  --window WxH   open the window ...".
std::vector<HelpEntry> helpEntries() {
    std::vector<HelpEntry> entries;
    std::istringstream lines(usageText());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  --")) continue;
        const std::string left = line.substr(2, line.find("  ", 2) - 2);
        const std::size_t space = left.find(' ');
        entries.push_back({left.substr(0, space), space == std::string::npos ? "" : left.substr(space + 1)});
    }
    return entries;
}

/// The manual page's text with roff's escapes and font changes taken out, one
/// string per input line: "\-\-window " W" x H" reads "--window W x H".
std::vector<std::string> manPageLines() {
    std::ifstream in(BLINKER_SOURCE_DIR "/src/app/blinker.6");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        line = std::regex_replace(line, std::regex(R"(^\.(B|I|BI|IB|BR|RB|IR|RI) )"), "");
        line = std::regex_replace(line, std::regex(R"(")"), "");
        lines.push_back(line);
    }
    return lines;
}

/// "W x H" and "WxH" alike: the page may set the parts of an argument in other fonts.
std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

}  // namespace

TEST(CliDocs, TheManualPageHasAnEntryForEveryHelpOption) {
    const std::vector<HelpEntry> entries = helpEntries();
    ASSERT_TRUE(std::any_of(entries.begin(), entries.end(), [](const HelpEntry& e) {
        return e.name == "--window" && e.argument == "WxH";
    })) << usageText();
    const std::vector<std::string> page = manPageLines();
    ASSERT_FALSE(page.empty()) << "src/app/blinker.6 was not read";
    for (const HelpEntry& entry : entries) {
        // An entry is a .TP paragraph whose tag line starts with the option and shows its argument.
        bool found = false;
        for (std::size_t i = 0; i + 1 < page.size() && !found; ++i) {
            if (page[i] != ".TP") continue;
            const std::string tag = withoutSpaces(page[i + 1]);
            found = tag.starts_with(entry.name) && (tag.size() == entry.name.size() || tag[entry.name.size()] != '-') &&
                    tag.find(withoutSpaces(entry.argument)) != std::string::npos;
        }
        EXPECT_TRUE(found) << "src/app/blinker.6 has no .TP entry for " << entry.name << " " << entry.argument;
    }
}

TEST(CliDocs, VersionPrintsTheBuildsVersionAndNothingElse) {
    EXPECT_TRUE(std::regex_match(std::string(gameVersion()), std::regex(R"([0-9]+(\.[0-9]+)+)"))) << gameVersion();
    std::ostringstream out, err;
    EXPECT_EQ(runApp({"--version"}, out, err), 0);
    EXPECT_EQ(out.str(), "blinker " + std::string(gameVersion()) + "\n");
    EXPECT_EQ(err.str(), "");

    std::ostringstream out2, err2;
    EXPECT_EQ(runApp({"--version=1"}, out2, err2), 2);
    EXPECT_NE(err2.str().find("--version takes no value"), std::string::npos) << err2.str();
}
