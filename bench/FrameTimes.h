// Frame-time percentiles as benchmark counters (p50_ms, p99_ms).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace blinker {

// Sorts the caller's vector in place, losing frame order, then reads percentiles by index: 1,500
// samples put p99 at index 1485. An empty vector sets no counters.
inline void frameTimeCounters(benchmark::State& state, std::vector<double>& seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double q) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(q * double(seconds.size())))];
    };
    state.counters["p50_ms"] = at(0.50) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
}

}  // namespace blinker
