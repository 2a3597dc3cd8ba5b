/*
 * Turns scenario text into a report: the text is parsed whole, then played, and an exception from
 * either stage becomes one message on err_ and a malformed report. A file is first read into
 * memory and then takes the same path, and a list of files adds its reports up into one total.
 */
#include "app/ScenarioRunner.h"

#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/ScenarioScript.h"

namespace blinker {

ScenarioRunner::ScenarioRunner(Setup setup, std::ostream& out, std::ostream& err)
    : setup_(std::move(setup)), out_(out), err_(err) {}

ScenarioReport ScenarioRunner::runText(const std::string& label, std::string_view text) {
    ScenarioReport report;
    try {
        const scenario::Scenario script = scenario::parse(text);
        // The report is filled by reference, so expectations counted before a throw are still in
        // it when the handler marks it malformed.
        scenario::play(script, setup_, label, out_, err_, report);
    } catch (const scenario::Fault& fault) {
        err_ << label << ": " << fault.text << "\n";
        report.malformed = true;
    } catch (const std::exception& e) {
        err_ << label << ": " << e.what() << "\n";
        report.malformed = true;
    }
    return report;
}

ScenarioReport ScenarioRunner::runFile(const std::filesystem::path& file) {
    const std::string label = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        ScenarioReport report;
        report.malformed = true;
        err_ << label << ": "
             << (std::filesystem::exists(file, ec) ? "is not a scenario file (not a regular file)"
                                                   : "no such scenario file")
             << "\n";
        return report;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open sets the fail bit without the end-of-file bit, so it is reported here instead
    // of being parsed as empty text.
    if (!in && !in.eof()) {
        ScenarioReport report;
        report.malformed = true;
        err_ << label << ": the file could not be read\n";
        return report;
    }
    return runText(label, text.str());
}

ScenarioReport ScenarioRunner::runFiles(const std::vector<std::string>& files) {
    ScenarioReport total;
    for (const std::string& file : files) total += runFile(file);
    err_ << total.passed << " passed, " << total.failed << " failed\n";
    err_.flush();
    return total;
}

}  // namespace blinker
