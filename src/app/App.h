// What the game binary does with its command line: play the game, or play
// scenario files headless.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace blinker {

/// The longest frame a paced run takes: after a stall the game slows down
/// rather than leaping ahead.
inline constexpr double LongestFrame = 0.1;
/// A fast time scale or a long hitch would ask for more physics steps than a
/// frame can take: in the window, game time slows for a moment instead of the
/// window freezing.
inline constexpr int MostPhysicsStepsPerFrame = 16;

class Engine;
class GameView;
class ScenarioNames;
class SettingsStore;

/// Gives scenarios the names of every game subsystem ("car", "vehicle",
/// "audio", ...). A subsystem adds its registration call here.
void registerGameNames(Engine& engine, ScenarioNames& names);

/// Prepares a scenario's engine as the game's own: its scenes and its names.
void setUpScenarioEngine(Engine& engine, ScenarioNames& names);

/// What the command line sets in every engine, the game's or a scenario's:
/// the data folder, whether adverts show, the render scale (the stored
/// resolution unless --render-scale fixes it) and --fps.
void applyEngineOptions(Engine& engine, const CliOptions& options);

/// Reads the data files the game cannot start without; false with one line
/// naming the file and what is wrong with it.
bool checkDataFiles(Engine& engine, std::string& error);

/// Readies the engine of a run of the game (play or autoplay) on `store`: the
/// command line's options, the data files, the scenes and the stop signals.
/// False after writing one line to `err` when a data file is missing or broken.
bool startGameEngine(Engine& engine, std::unique_ptr<SettingsStore> store, const CliOptions& options,
                     std::ostream& err);

/// The end of a run of the game: a last try to save what the store could not,
/// and when it still cannot, the player told once more on `err` why, and what
/// is lost. False then.
bool saveAtExit(Engine& engine, std::ostream& err);

/// The whole program: parses the arguments (without the program name) and
/// returns the exit code.
int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Plays the game on the player's store until it quits or SIGINT/SIGTERM.
int runGame(const CliOptions& options, std::ostream& out, std::ostream& err);

/// Headless: no sound device, and the frame's input phase runs without a window
/// (null is returned). Else the window at `size` (default 1280x720), or null
/// with the reason in `error` (no display to show it on, no OpenGL 3.3).
std::unique_ptr<GameView> openGameView(Engine& engine, bool headless, const std::optional<WindowSize>& size,
                                       std::string& error);

/// SIGINT and SIGTERM from now on end the frame loops, which poll stopSignalled().
void listenForStopSignals();
bool stopSignalled();

/// Runs the scenario files; 0 when every expectation held, 1 when one failed,
/// 2 when a file was malformed.
int runScenarios(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int runScenarios(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace blinker
