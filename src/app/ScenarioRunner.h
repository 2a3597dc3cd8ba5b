// Plays scenario files: JSON scripts that drive the game headless step by step
// (load a scene, advance time, press buttons, touch triggers) and check what
// they see. The format is described in docs/SCENARIOS.md.
//
// Each file runs in a fresh Engine with a private in-memory store seeded from the
// file, so a scenario never touches the player's save and never sees another's.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioNames.h"

namespace blinker {

class Engine;

struct ScenarioReport {
    int passed = 0;          ///< expectations that held
    int failed = 0;          ///< expectations that did not
    bool malformed = false;  ///< the file could not be run to its end (bad JSON, unknown name, ...)

    ScenarioReport& operator+=(const ScenarioReport& other) {
        passed += other.passed;
        failed += other.failed;
        malformed = malformed || other.malformed;
        return *this;
    }
    /// 0 when every expectation held, 1 when one failed, 2 when a file was malformed.
    int exitCode() const { return malformed ? 2 : failed > 0 ? 1 : 0; }
};

class ScenarioRunner {
public:
    /// Prepares a fresh engine for one file: registers its scenes and the
    /// subsystems' names. The store is already seeded when it runs.
    using Setup = std::function<void(Engine&, ScenarioNames&)>;

    /// Dump lines go to `out`; failed expectations, faults and the summary to `err`.
    ScenarioRunner(Setup setup, std::ostream& out, std::ostream& err);

    /// Longest run a single step may ask for, in frames.
    static constexpr std::int64_t MaxFramesPerStep = 1'000'000;

    ScenarioReport runFile(const std::filesystem::path& file);
    /// Runs scenario text; `label` stands for the file in every message.
    ScenarioReport runText(const std::string& label, std::string_view text);
    /// Runs every file in order, then writes "N passed, N failed" to `err`.
    ScenarioReport runFiles(const std::vector<std::string>& files);

private:
    Setup setup_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace blinker
