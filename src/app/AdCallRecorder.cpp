#include "app/AdCallRecorder.h"

namespace blinker {

AdCallRecorder& AdCallRecorder::get() {
    static AdCallRecorder recorder;
    return recorder;
}

void AdCallRecorder::record(std::string call) {
    // Bounded like the log: a long play session with nobody reading must not grow forever.
    if (calls_.size() >= 10000) calls_.erase(calls_.begin(), calls_.begin() + 5000);
    calls_.push_back(std::move(call));
}

std::vector<std::string> AdCallRecorder::take() {
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
}

}  // namespace blinker
