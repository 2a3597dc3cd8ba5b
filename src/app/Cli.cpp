/*
 * Turns the program's arguments into CliOptions by means of one table, in which each row holds an
 * option's name, the shape of its argument, its help text and a function that checks and stores
 * its values. parseCommandLine finds the row for an argument, gathers as many values as the row's
 * shape allows and hands them to that function, stopping at the first error. Once the whole line
 * is read, conflictOf looks for options that do not go together. usageText walks the same table,
 * so parsing and help follow the same rows.
 */
#include "app/Cli.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace blinker {

namespace {

// The argument text is grammar as well as help: its being empty, its leading "[" and its trailing
// "..." decide how the parser gathers values. Changing the wording of that text can therefore
// change what the option accepts.
struct OptionInfo {
    std::string_view name;      ///< "--data-dir"
    std::string_view argument;  ///< "" for a flag, "DIR" for one value, "FILE..." for one or more
    std::string_view help;
    /// Stores the values; returns why they are wrong, or "" when they are fine.
    std::string (*apply)(CliOptions&, const std::vector<std::string>& values);

    // A flag has an empty argument text; its apply is then called with an empty list and must not
    // read values.front().
    bool takesValue() const { return !argument.empty(); }
    /// "[DIR]": the value may be left out.
    bool valueOptional() const { return argument.starts_with("["); }
    bool takesMany() const { return argument.ends_with("..."); }
};

/// A whole decimal number within [low, high] written plainly (digits only: no
/// sign, space or leading zero), or nothing.
std::optional<int> smallNumber(const std::string& text, int low, int high) {
    // Nine digits at most keep the value at 999999999 or below, which fits even a 32-bit long, so
    // strtol cannot overflow. "0" passes, while "07" is refused for its leading zero.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    // strtol alone would skip leading spaces, take a sign and stop quietly at the first other
    // character, reading "5x" as 5.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

// Tests whether a level is present, not its value, so "--play drift:0" counts as chosen.
bool playChosen(const CliOptions& o) { return o.playParking || o.playDrift || o.playStunt; }

/// Why options that each work alone do not go together; "" when they do.
std::string conflictOf(const CliOptions& o) {
    // The checks run in order and the first conflict found is the one reported, so a line with
    // several conflicts names just one.
    if (playChosen(o)) {
        if (o.testdrive) return "--play wants no --testdrive beside it (each chooses what to drive), got both";
        if (o.autoplay) return "--play wants no --autoplay beside it (each chooses what to play), got both";
        if (!o.scenarios.empty())
            return "--play wants no --scenario beside it (scenarios choose their own levels), got both";
    }
    if (o.hudLog) {
        // The log follows the frames of a run of the game; the other runs draw no screen of their own.
        // An autoplay in a window draws its frames too, so its screen can be logged.
        if (o.autoplay && !o.window)
            return "--hud-log with --autoplay wants --window (a headless autoplay draws no screen)";
        // The array's order decides which option the message names when several are given:
        // --replay before --scenario before --check-levels.
        const std::pair<bool, const char*> others[] = {{o.replay.has_value(), "--replay"},
                                                       {!o.scenarios.empty(), "--scenario"},
                                                       {o.checkLevels.has_value(), "--check-levels"}};
        for (const auto& [given, name] : others)
            if (given)
                return std::string("--hud-log wants a run of the game (--play, --testdrive or the menu), got ") + name;
    }
    // carGiven is tested instead of car, because "--car 0" stores the same number as the default.
    if (o.carGiven && !o.testdrive && !playChosen(o))
        return "--car wants --testdrive or --play beside it (it picks the car they drive), got neither";
    return {};
}

// Every option the game knows, in the order --help lists them.
const OptionInfo options[] = {
    {"--headless", "", "run without a window, GL or sound",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.headless = true;
         // Each apply returns a std::string object, even for success: a lambda returning a plain
         // "" would have the type const char* and would not convert to the table's function
         // pointer.
         return std::string();
     }},
    {"--window", "WxH", "open the window at this size (default 1280x720)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         // The parsed size is written out again and compared with what was typed, which refuses
         // other spellings of the same size without rules for each. The test of size comes first,
         // so an unreadable text is never dereferenced.
         const auto size = parseWindowSize(v.front());
         // Written as --help shows it: "1280x720", not "1280X720" or "01280x720".
         const bool plain = size && v.front() == std::to_string(size->width) + "x" + std::to_string(size->height);
         if (!plain) return "--window wants WxH, such as 1280x720, got \"" + v.front() + "\"";
         o.window = *size;
         return std::string();
     }},
    {"--screenshot", "FILE.png", "save a picture of the game to FILE.png and exit (with --after)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         // The picture is written as PNG whatever the name says.
         std::string ending = v.front().size() >= 4 ? v.front().substr(v.front().size() - 4) : std::string();
         // The cast to unsigned char is needed because tolower is undefined for negative values,
         // which a char of a non-ASCII file name can have.
         for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         // "shot.PNG" passes, since the ending was lowered. A name under four characters left the
         // ending empty and fails, and so does a bare ".png", which has no name before the dot.
         if (ending != ".png" || v.front().size() == 4)
             return "--screenshot wants FILE.png (the picture is a PNG), got \"" + v.front() + "\"";
         o.screenshot = v.front();
         return std::string();
     }},
    {"--after", "SECONDS", "with --screenshot: how long the game runs first (default 1)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         char* end = nullptr;
         const double seconds = std::strtod(v.front().c_str(), &end);
         // The first test catches text with no number at all, the second a tail such as the "s" in
         // "5s". isfinite is needed for "nan", which would slip through both range comparisons
         // because each is false for it.
         if (end == v.front().c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 3600)
             return "--after wants a number of seconds from 0 to 3600, got \"" + v.front() + "\"";
         o.after = seconds;
         return std::string();
     }},
    {"--showcase", "", "show every primitive, material and widget (a look at the renderer)",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.showcase = true;
         return std::string();
     }},
    {"--testdrive", "", "start on the test ground, driving one car (with --car and --preset)",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.testdrive = true;
         return std::string();
     }},
    {"--play", "MODE:N",
     "start on one level, on a private in-memory store unless --data-dir is given (parking:N, drift:N, stunt:N; N 0 to "
     "9)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const std::string& text = v.front();
         // A second --play is refused even for another mode, so at most one of the three play
         // fields is ever set.
         if (playChosen(o)) return "--play wants one level, got a second: \"" + text + "\"";
         // Pairs each prefix with the field it fills: "drift:7" matches the second pair,
         // smallNumber reads the remaining "7", and playDrift becomes 7.
         for (auto [mode, slot] :
              {std::pair{"parking:", &o.playParking}, {"drift:", &o.playDrift}, {"stunt:", &o.playStunt}}) {
             if (!text.starts_with(mode)) continue;
             const auto level = smallNumber(text.substr(std::string_view(mode).size()), 0, 9);
             // Leaves the loop for the shared error below; no other prefix could match the same
             // text.
             if (!level) break;
             *slot = *level;
             return std::string();
         }
         return "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"" + text + "\"";
     }},
    {"--autoplay", "WHAT",
     "let the autopilot play from the menu, headless unless --window is given, and print one JSON line per level: "
     "MODE:N (MODE parking, drift or stunt; N 0 to 9; the mode is unlocked up to N first), MODE:all, or all "
     "(in order, each win unlocking the next); on a fresh private store unless --data-dir is given; exit 0 only when "
     "every level was won",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const std::string& text = v.front();
         if (text == "all") {
             // The defaults of -1 for both mode and level stand for every mode and every level,
             // which is how levelsOf reads them.
             o.autoplay = AutoplayChoice{};
             return std::string();
         }
         const char* modes[] = {"parking:", "drift:", "stunt:"};
         // The index is stored as the mode, so the order of the prefixes must stay that of
         // AutoplayChoice::mode. "drift:3" gives mode 1 and level 3; "drift:all" gives mode 1 and
         // level -1.
         for (int m = 0; m < 3; ++m) {
             if (!text.starts_with(modes[m])) continue;
             const std::string level = text.substr(std::string_view(modes[m]).size());
             if (level == "all") {
                 o.autoplay = AutoplayChoice{m, -1};
                 return std::string();
             }
             const auto n = smallNumber(level, 0, 9);
             if (!n) break;
             o.autoplay = AutoplayChoice{m, *n};
             return std::string();
         }
         return "--autoplay wants MODE:N, MODE:all or all (MODE parking, drift or stunt; N 0 to 9), got \"" + text +
                "\"";
     }},
    {"--record", "FILE", "with --play or --autoplay: record the run's inputs to FILE (a replay) and print how it ended",
     [](CliOptions& o, const std::vector<std::string>& v) {
         o.record = v.front();
         return std::string();
     }},
    {"--replay", "FILE", "play a recorded run back (headless unless --window is given) and check it ends as recorded",
     [](CliOptions& o, const std::vector<std::string>& v) {
         o.replay = v.front();
         return std::string();
     }},
    {"--hud-log", "FILE",
     "write what the driving screen shows to FILE, one JSON line every 0.1 s (the guidance arrow, speed, panels, "
     "buttons and texts showing; see the manual page)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         o.hudLog = v.front();
         return std::string();
     }},
    {"--check-levels", "[DIR]",
     "check every level file under DIR (default: the game's own), print each fault, exit 1 on any",
     [](CliOptions& o, const std::vector<std::string>& v) {
         // The value may be left out, so the list can be empty and front() must wait for the test.
         // The field is set either way, which is what tells that the option was given.
         o.checkLevels = v.empty() ? std::string() : v.front();
         return std::string();
     }},
    {"--car", "N", "with --testdrive or --play: which car, 0 to 5 (default 0)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const auto n = smallNumber(v.front(), 0, 5);
         if (!n) return "--car wants a car number from 0 to 5, got \"" + v.front() + "\"";
         o.car = *n;
         // Recorded apart from the number so that conflictOf can tell a given car 0 from the
         // default.
         o.carGiven = true;
         return std::string();
     }},
    {"--preset", "P", "with --testdrive: which driving preset, 0 to 4 (default 4)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const auto n = smallNumber(v.front(), 0, 4);
         if (!n) return "--preset wants a preset number from 0 to 4, got \"" + v.front() + "\"";
         o.preset = *n;
         return std::string();
     }},
    {"--render-scale", "S",
     "draw the 3D scene at S (0.5 to 1.0) of the window's width and height, upscaled under the full-size interface, "
     "instead of the settings' resolution (Auto picks it from the frame times)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const std::string& text = v.front();
         char* end = nullptr;
         const double scale = std::strtod(text.c_str(), &end);
         // Plain decimals only: "0.75", "1", "1.0"; no signs, exponents, hex or spaces.
         const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
         // The character test keeps out forms strtod would take, such as "5e-1" or " 0.5". The end
         // test refuses "0.5.1", where strtod stops at the second dot, and ".", where it reads
         // nothing.
         if (!plain || end != text.c_str() + text.size() || !(scale >= 0.5 && scale <= 1.0))
             return "--render-scale wants a scale from 0.5 to 1.0 (the share of the window the 3D scene draws at), "
                    "got \"" +
                    text + "\"";
         o.renderScale = scale;
         return std::string();
     }},
    {"--fps", "N",
     "pace the frames to N a second (10 to 1000) instead of the game's 60, or 0 to run unpaced (for measuring); "
     "vsync, where the display keeps it, still holds its own rate",
     [](CliOptions& o, const std::vector<std::string>& v) {
         const auto n = smallNumber(v.front(), 0, 1000);
         // smallNumber allows 0 to 1000, and the extra test cuts out 1 to 9 while keeping 0, which
         // means unpaced.
         if (!n || (*n > 0 && *n < 10))
             return "--fps wants 0 (unpaced) or a frame rate from 10 to 1000, got \"" + v.front() + "\"";
         o.fps = *n;
         return std::string();
     }},
    {"--no-ads", "", "show no adverts (the game still asks for them, and scenarios still see the calls)",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.noAds = true;
         return std::string();
     }},
    {"--assets", "DIR", "read the game's data (cars.json, levels/) from DIR instead of where it was installed or built",
     [](CliOptions& o, const std::vector<std::string>& v) {
         o.assets = v.front();
         return std::string();
     }},
    {"--data-dir", "DIR", "keep the settings store in DIR/settings.db instead of the user's data folder",
     [](CliOptions& o, const std::vector<std::string>& v) {
         o.dataDir = v.front();
         return std::string();
     }},
    {"--scenario", "FILE...", "play each scenario file headless and check its expectations (see docs/SCENARIOS.md)",
     [](CliOptions& o, const std::vector<std::string>& v) {
         // Appends, so files from a repeated --scenario add up in the order given, whereas most
         // options keep the last value.
         o.scenarios.insert(o.scenarios.end(), v.begin(), v.end());
         return std::string();
     }},
    {"--help", "", "show this help and exit",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.help = true;
         return std::string();
     }},
    {"--version", "", "print the game's version and exit",
     [](CliOptions& o, const std::vector<std::string>&) {
         o.version = true;
         return std::string();
     }},
};

// Names must match in full; abbreviations are unknown options. The pointer leads into the static
// table and stays valid, and it is null when nothing matches.
const OptionInfo* findOption(std::string_view name) {
    for (const OptionInfo& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

// Two dashes make an option, so "-1" can be a value. A value that itself begins with "--" has to
// be joined with "=", as in "--data-dir=--odd".
bool looksLikeOption(std::string_view arg) { return arg.starts_with("--"); }

}  // namespace

// On an error the options read so far stay filled in, so a caller has to check ok() before using
// them.
CliParse parseCommandLine(const std::vector<std::string>& args) {
    CliParse parse;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!looksLikeOption(arg)) {
            parse.error = "unexpected argument \"" + arg + "\"";
            return parse;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first "=" and no further, so "--assets=a=b" gives the value "a=b".
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionInfo* option = findOption(name);
        if (!option) {
            parse.error = "unknown option \"" + std::string(name) + "\"";
            return parse;
        }
        std::vector<std::string> values;
        if (!option->takesValue()) {
            // Tests presence, so "--headless=" is refused too, though nothing follows the sign.
            if (inlineValue) {
                parse.error = std::string(option->name) + " takes no value";
                return parse;
            }
        } else if (inlineValue) {
            values.push_back(*inlineValue);
        }
        if (option->takesValue() && !inlineValue) {
            // Taking a value moves i past it, so the outer loop does not meet it again as a stray
            // argument. "--scenario a b --headless" gathers a and b, then stops at the next
            // option. After "--scenario=a" nothing more is gathered, and a following b is an
            // unexpected argument.
            while (i + 1 < args.size() && !looksLikeOption(args[i + 1])) {
                values.push_back(args[++i]);
                if (!option->takesMany()) break;
            }
        }
        // This is what lets each apply with a required value call front() without a test of its
        // own.
        if (option->takesValue() && !option->valueOptional() && (values.empty() || values.front().empty())) {
            parse.error = std::string(option->name) + " wants " + std::string(option->argument);
            return parse;
        }
        if (std::string error = option->apply(parse.options, values); !error.empty()) {
            parse.error = std::move(error);
            return parse;
        }
    }
    // Runs after the last argument, so the order of options on the line does not matter. With
    // --help the conflicts are skipped and the help can still be shown; errors found while parsing
    // have already returned.
    if (!parse.options.help) parse.error = conflictOf(parse.options);
    return parse;
}

std::string usageText() {
    // Built with append(): GCC 12 gives a false -Wrestrict on "literal" + std::string here.
    std::string text = "usage: blinker";
    for (const OptionInfo& option : options) {
        text.append(" [").append(option.name);
        if (option.takesValue()) text.append(" ").append(option.argument);
        text.append("]");
    }
    text.append("\n\noptions:\n");
    for (const OptionInfo& option : options) {
        std::string left = "  ";
        left.append(option.name);
        if (option.takesValue()) left.append(" ").append(option.argument);
        // Pads the left part so the help starts at column 26: "  --car N" is 9 characters and gets
        // 17 spaces. A part of 26 or more gets two, which also keeps the unsigned subtraction from
        // wrapping.
        left.append(left.size() < 26 ? 26 - left.size() : 2, ' ');
        text.append(left).append(option.help).append("\n");
    }
    return text;
}

}  // namespace blinker
