// Strict mode for the whole test program: a set-up fault (an empty reference
// used, an index past a list, ...) that a test does not expect fails that test,
// whichever fixture or scene it comes from. A test that provokes one on purpose
// opens an ExpectSetupFaults scope around it.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

class StrictSetupFaults : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        blinker::Log::get().setStrict([](const std::string& line) {
            ADD_FAILURE()
                << "unexpected " << line
                << "\n(a test that provokes a set-up fault on purpose opens a blinker::ExpectSetupFaults scope)";
        });
    }
    // Each test starts with no fault reported yet, so one cannot hide behind an earlier test's.
    void OnTestStart(const ::testing::TestInfo&) override { blinker::Log::get().clearOnce(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { blinker::Log::get().setStrict(nullptr); }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StrictSetupFaults);
    return true;
}();

}  // namespace
