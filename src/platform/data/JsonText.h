// Reading JSON text that people write (level files, cars.json, scenarios):
// nesting past a small depth is refused before the text is parsed, every fault
// of the JSON library comes back as an answer rather than an exception, a key
// given twice is found (the library alone would keep the last without a word),
// and values are shown in messages at a cost bounded by what is shown of them.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace blinker::jsontext {

/// What reading JSON text gave: the value, or why there is none.
template <class JsonT>
struct Read {
    enum class Fault {
        None,
        TooDeep,         ///< nested deeper than asked; `where` is "line 3, column 7"
        NotJson,         ///< the parser's words are in `what`, its byte offset in `byte`
        NumberTooLarge,  ///< a number past a double's range (1e400); `where` is its field, `what` the number
    };
    JsonT value;
    Fault fault = Fault::None;
    std::string where;
    std::string what;
    std::size_t byte = 0;
    /// The fields given a second time, in file order ("route[3].speed"; "" is the top level).
    std::vector<std::string> twice;

    bool ok() const { return fault == Fault::None; }
};

/// Parses `text` as JSON nested at most `mostNesting` deep (the top value is
/// the first level). Never throws for anything in the text.
template <class JsonT>
Read<JsonT> read(std::string_view text, int mostNesting);

/// Where nesting first goes deeper than `mostNesting` ("line 3, column 7"), or "".
std::string tooDeep(std::string_view text, int mostNesting);

/// `value` as compact JSON, cut to `longest` characters (the last three "...").
/// Only what is shown is ever printed: a value of any size or depth costs no more.
template <class JsonT>
std::string shown(const JsonT& value, std::size_t longest);

/// `text` cut to `longest` characters, the last three "...".
std::string cut(std::string text, std::size_t longest);

extern template Read<nlohmann::json> read<nlohmann::json>(std::string_view, int);
extern template Read<nlohmann::ordered_json> read<nlohmann::ordered_json>(std::string_view, int);
extern template std::string shown<nlohmann::json>(const nlohmann::json&, std::size_t);
extern template std::string shown<nlohmann::ordered_json>(const nlohmann::ordered_json&, std::size_t);

}  // namespace blinker::jsontext
