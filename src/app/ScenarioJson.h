// Small helpers on scenario JSON, shared by the scenario parser, the player and
// the names: how a value reads in messages (so it looks the same in every
// message), and whether it is a whole number.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/ScenarioNames.h"
#include "platform/data/JsonText.h"

namespace blinker::scenario {

/// Compact JSON; a game text that is not valid UTF-8 prints with replacement characters.
inline std::string compact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

/// The same, cut to 60 characters (and only that much of a long value is ever printed).
inline std::string shortJson(const Json& json) { return jsontext::shown(json, 60); }

/// What kind of JSON value it is, as a message names it ("a text", "a list", ...).
inline std::string kindOf(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a number";
        default:
            return "something else";
    }
}

/// "a, b, c".
inline std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

/// A JSON whole number that fits in 64 bits, into `out`.
inline bool wholeNumberOf(const Json& json, std::int64_t& out) {
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (json.is_number_integer()) {
        out = json.get<std::int64_t>();
        return true;
    }
    return false;
}

}  // namespace blinker::scenario
