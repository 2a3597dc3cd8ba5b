#include "app/Cli.h"

#include <string_view>

namespace blinker {

namespace {

struct OptionInfo {
    std::string_view name;      ///< "--data-dir"
    std::string_view argument;  ///< "" for a flag, "DIR" for one value, "FILE..." for one or more
    std::string_view help;
    void (*apply)(CliOptions&, const std::vector<std::string>& values);

    bool takesValue() const { return !argument.empty(); }
    bool takesMany() const { return argument.ends_with("..."); }
};

// Every option the game knows, in the order --help lists them.
const OptionInfo options[] = {
    {"--headless", "", "run without a window (the game has none yet, so this is always so)",
     [](CliOptions& o, const std::vector<std::string>&) { o.headless = true; }},
    {"--data-dir", "DIR", "keep the settings store in DIR/settings.db instead of the user's data folder",
     [](CliOptions& o, const std::vector<std::string>& v) { o.dataDir = v.front(); }},
    {"--scenario", "FILE...", "play each scenario file headless and check its expectations (see docs/SCENARIOS.md)",
     [](CliOptions& o, const std::vector<std::string>& v) { o.scenarios.insert(o.scenarios.end(), v.begin(), v.end()); }},
    {"--help", "", "show this help and exit",
     [](CliOptions& o, const std::vector<std::string>&) { o.help = true; }},
};

const OptionInfo* findOption(std::string_view name) {
    for (const OptionInfo& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

bool looksLikeOption(std::string_view arg) { return arg.starts_with("--"); }

}  // namespace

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
            if (inlineValue) {
                parse.error = std::string(option->name) + " takes no value";
                return parse;
            }
        } else if (inlineValue) {
            values.push_back(*inlineValue);
        }
        if (option->takesValue() && !inlineValue) {
            while (i + 1 < args.size() && !looksLikeOption(args[i + 1])) {
                values.push_back(args[++i]);
                if (!option->takesMany()) break;
            }
        }
        if (option->takesValue() && (values.empty() || values.front().empty())) {
            parse.error = std::string(option->name) + " wants " + std::string(option->argument);
            return parse;
        }
        option->apply(parse.options, values);
    }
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
        left.append(left.size() < 22 ? 22 - left.size() : 2, ' ');
        text.append(left).append(option.help).append("\n");
    }
    return text;
}

}  // namespace blinker
