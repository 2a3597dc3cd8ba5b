// The command line: `blinker --help` lists it.
// Every option is one entry of the table in Cli.cpp, which drives both the
// parsing and the --help text, so a new option is added in one place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/WindowOptions.h"

namespace blinker {

/// What --autoplay plays: one level, one mode's ten, or all thirty.
struct AutoplayChoice {
    int mode = -1;   ///< 0 parking, 1 drift, 2 stunt; -1 every mode
    int level = -1;  ///< 0..9; -1 every level of the mode
};

struct CliOptions {
    bool help = false;
    bool version = false;  ///< --version: print the version and exit
    bool headless = false;
    std::optional<WindowSize> window;
    std::optional<std::string> screenshot;
    double after = 1.0;  ///< seconds before the screenshot
    bool showcase = false;
    bool testdrive = false;                       ///< start on the test ground
    int car = 0;                                  ///< with --testdrive or --play: catalogue car 0..5
    bool carGiven = false;                        ///< --car was on the line
    std::optional<int> playParking;               ///< --play parking:N: the level 0..9
    std::optional<int> playDrift;                 ///< --play drift:N
    std::optional<int> playStunt;                 ///< --play stunt:N
    std::optional<std::string> checkLevels;       ///< --check-levels: the folder, empty for the game's own
    std::optional<AutoplayChoice> autoplay;       ///< --autoplay
    std::optional<std::filesystem::path> record;  ///< --record: the replay file to write when the run ends
    std::optional<std::filesystem::path> replay;  ///< --replay: the replay file to play back
    std::optional<std::filesystem::path> hudLog;  ///< --hud-log: what the screen shows, a JSON line every 0.1 s
    int preset = 4;                               ///< with --testdrive: behaviour preset 0..4
    bool noAds = false;                           ///< adverts are asked for and recorded, never shown
    std::optional<double> renderScale;            ///< --render-scale: the 3D scene's share of the window, 0.5 to 1
    std::optional<int> fps;                       ///< --fps: frames a second to pace to; 0 unpaced
    std::optional<std::filesystem::path> assets;  ///< the data folder, instead of the one found
    std::optional<std::filesystem::path> dataDir;
    std::vector<std::string> scenarios;
};

struct CliParse {
    CliOptions options;
    std::string error;  ///< empty when the whole line was understood

    bool ok() const { return error.empty(); }
};

/// Parses the arguments after the program name. "--opt VALUE" and "--opt=VALUE"
/// both work; an option taking FILE... takes every following argument up to
/// the next option.
CliParse parseCommandLine(const std::vector<std::string>& args);

/// The usage line and one line per option.
std::string usageText();

}  // namespace blinker
