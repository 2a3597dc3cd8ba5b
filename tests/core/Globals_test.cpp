// The process-wide parts that remain: the log, safe to write from any thread,
// and Engine::get(), which refuses to make up an engine when none runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace blinker;

TEST(CoreLog, ThreadsWriteWholeLinesWhileTheMainThreadTakesThem) {
    constexpr int Threads = 4;
    constexpr int Lines = 2000;
    Log& log = Log::get();
    log.setEcho(false);
    // Drops lines left by earlier tests, because the count below is exact.
    log.take();
    // Atomic because the writes that trigger the listener come from four threads.
    std::atomic<int> heard{0};
    log.setOnWrite([&heard](const std::string&) { ++heard; });
    const ExpectSetupFaults faults;  // the workers report one fault between them
    std::atomic<int> running{Threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([t, &log, &running] {
            for (int i = 0; i < Lines; ++i) {
                log.write("worker " + std::to_string(t) + " line " + std::to_string(i));
                // Each worker comes here 20 times, at i = 0, 100 up to 1900. These 80 calls share
                // one key and must yield a single line, the + 1 in the totals below.
                if (i % 100 == 0) log.setupFault("shared", "a fault every worker meets");
            }
            --running;
        });
    std::vector<std::string> seen;
    while (running > 0)
        for (std::string& line : log.take()) seen.push_back(std::move(line));
    // A worker can write after the loop's last take and before its count drops, so one more take
    // after the joins picks up the rest.
    for (std::thread& w : workers) w.join();
    for (std::string& line : log.take()) seen.push_back(std::move(line));
    // The listener holds a reference to a local counter, so it has to go before the test returns.
    log.setOnWrite(nullptr);
    log.setEcho(true);

    // 4 * 2000 + 1 = 8001 lines.
    EXPECT_EQ(seen.size(), std::size_t{Threads * Lines + 1});
    EXPECT_EQ(heard, Threads * Lines + 1) << "the listener heard every line";
    EXPECT_EQ(faults.lines(), std::vector<std::string>{"set-up fault: a fault every worker meets"});
    std::vector<int> next(Threads, 0);
    for (const std::string& line : seen) {
        int t = 0, i = 0;
        // The fault line does not fit this pattern and is skipped.
        if (std::sscanf(line.c_str(), "worker %d line %d", &t, &i) != 2) continue;
        ASSERT_TRUE(t >= 0 && t < Threads) << line;
        // A lost, repeated or reordered line breaks the count for its worker, while workers may
        // interleave freely.
        EXPECT_EQ(i, next[t]) << "each worker's lines whole and in its order";
        next[t] = i + 1;
    }
    EXPECT_EQ(next, std::vector<int>(Threads, Lines));
}

TEST(CoreEngineDeathTest, GetWithNoEngineRunningStopsTheProgram) {
    // This style runs the test afresh in a child process instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(Engine::current(), nullptr);
    EXPECT_DEATH(Engine::get(), "Engine::get\\(\\) was called while no engine runs");
    Engine engine;
    EXPECT_EQ(&Engine::get(), &engine);
}
