// --hud-log FILE: what the driving screen shows, as one JSON line every 0.1 s,
// for a script that plays the game by real key presses and reads the screen as
// a player does. Only what is drawn goes in: the guidance arrow and its hint and
// the minimap's heading (every mode), the speedometer, the drift arrow and the
// finish sign where the camera shows them, the road under and ahead of the car, the panels, buttons
// and texts showing, and an advert card. Nothing of a level's route or files.
// The fields are listed in the manual page (src/app/blinker.6).
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace blinker {

class Engine;
class Scene;

/// The screen of `scene` as a player reads it (the object of one log line, without its time).
/// `aspect` is the window's width over its height.
nlohmann::ordered_json readScreen(Scene& scene, float aspect);

class HudLog {
public:
    /// Seconds of frame time between two lines.
    static constexpr double Period = 0.1;

    /// Opens (replaces) `path`; ok() says whether it could.
    HudLog(const std::string& path, float aspect);
    bool ok() const { return out_.good(); }
    /// The log for a window of `width` x `height`; null, with the reason on `err`, when `path` cannot be written.
    static std::unique_ptr<HudLog> open(const std::string& path, int width, int height, std::ostream& err);

    /// After each frame of `seconds`: a line once a period has gone by since the last one.
    void afterFrame(Engine& engine, double seconds);

private:
    std::ofstream out_;
    float aspect_;
    double clock_ = 0.0;  // frame time since the log began
    double due_ = 0.0;    // when the next line is due
    long frames_ = 0;
};

}  // namespace blinker
