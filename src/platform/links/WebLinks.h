// Opens web addresses in the player's browser, and only safe ones: an address
// must start with "https://" and hold no spaces or control characters. Any
// other value is logged and ignored; an empty one opens nothing and says
// nothing (a build that has no such page). An engine service.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace blinker {

class Engine;

class WebLinks {
public:
    /// Hands an address to the system; true when it took it.
    using Opener = std::function<bool(const std::string& url)>;

    /// Opens through SDL.
    explicit WebLinks(Engine& engine);
    WebLinks();

    /// True for an address this service would open.
    static bool acceptable(std::string_view url);

    /// Opens `url` when it is acceptable; true when it was handed on.
    bool open(std::string_view url);

    /// Replaces the way addresses reach the system (tests and scenarios record them instead).
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    /// Every address handed on, in order, since the last take.
    std::vector<std::string> takeOpened();

private:
    Opener opener_;
    std::vector<std::string> opened_;
};

}  // namespace blinker
