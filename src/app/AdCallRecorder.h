// The advertising calls the game made, by name, in order ("ShowInterstitial",
// "ShowRewarded", ...). The advertising service appends here; scenarios read
// and empty it through the `ads` name, so a test can tell which ads a screen asked for.
#pragma once

#include <string>
#include <vector>

namespace blinker {

class AdCallRecorder {
public:
    static AdCallRecorder& get();

    void record(std::string call);
    /// The calls since the last take, in order; empties the record.
    std::vector<std::string> take();
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace blinker
