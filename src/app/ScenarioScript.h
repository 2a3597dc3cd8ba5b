// A scenario file read into steps: what the parser (ScenarioParser.cpp) makes
// of the file's JSON and the player (ScenarioPlayer.cpp) runs, step by step.
// ScenarioRunner.cpp ties the two together and reports what they found.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ScenarioNames.h"
#include "app/ScenarioRunner.h"
#include "platform/window/WindowOptions.h"

namespace blinker::scenario {

/// A fault of the file: reported once as "FILE: <text>", and the file stops.
struct Fault {
    std::string text;
};

/// One step of the file, as it runs.
struct Step {
    enum class Kind { Load, Advance, Frames, Call, Trigger, Collide, Set, Expect, Dump, Screenshot };
    Kind kind = Kind::Load;
    int number = 0;           // 1-based, as messages give it
    std::int64_t count = 0;   // scene to load, frames to run
    double seconds = 0;       // advance, trigger stay
    std::string name;         // call target, set name, trigger phase
    std::string tag;          // trigger and collide
    std::optional<Json> arg;  // call
    std::optional<double> speed;
    Json value;  // set
    std::vector<std::pair<std::string, Json>> expects;
    std::vector<std::string> names;  // dump
    std::string path;                // screenshot
    WindowSize size{1280, 720};      // screenshot
};

/// The whole file: the store and device it starts from, its frame time and its steps.
struct Scenario {
    std::vector<std::pair<std::string, std::int64_t>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::optional<int> memoryMB;
    double frame = 0.02;
    std::vector<Step> steps;
};

/// Reads scenario text into steps, checking every type and range before
/// anything runs; throws the Fault of a file that is not a scenario.
Scenario parse(std::string_view text);

/// Plays a parsed scenario in a fresh engine prepared by `setup`, counting its
/// expectations in `report`; throws the Fault that stops the file.
void play(const Scenario& scenario, const ScenarioRunner::Setup& setup, const std::string& label, std::ostream& out,
          std::ostream& err, ScenarioReport& report);

}  // namespace blinker::scenario
