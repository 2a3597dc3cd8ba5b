// The command line's replays: `--record FILE` beside --play or --autoplay, and
// `--replay FILE`. Both print one line on standard error,
//   blinker: recorded FILE: outcome won, hash 0123456789abcdef, game time 61.20 s
//   blinker: replayed FILE: outcome won, hash 0123456789abcdef, game time 61.20 s, as recorded
// so the two can be compared by eye or by a script.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Cli.h"

namespace blinker {

class Engine;
class ReplayRecorder;

/// The recorder of --record (null without it), made before the first scene
/// loads; it also catches the autopilot's button presses.
std::unique_ptr<ReplayRecorder> startRecording(Engine& engine, const CliOptions& options, std::string source,
                                               int firstScene);
/// With a recorder, writes the recording to options.record and prints its line;
/// `exitCode` is returned unless the file cannot be written (1).
int finishRecording(const ReplayRecorder* recorder, const CliOptions& options, std::ostream& err, int exitCode);

/// Plays options.replay back: 0 when it ends as recorded, 1 when it does not
/// (the line says how), 2 when the file is bad (one line naming it and the fault).
int runReplay(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace blinker
