#include "platform/data/JsonText.h"

#include <unordered_set>
#include <utility>

namespace blinker::jsontext {

namespace {

/// Appends `value` as compact JSON to `out`, stopping once `out` is past `limit`.
template <class JsonT>
void showInto(std::string& out, const JsonT& value, std::size_t limit) {
    if (out.size() > limit) return;
    if (value.is_string()) {
        const std::string& text = value.template get_ref<const std::string&>();
        // Each byte shows as at least one character, so a string cut past the limit shows the same start.
        const JsonT cutText = text.size() > limit ? JsonT(text.substr(0, limit + 1)) : value;
        out += cutText.dump(-1, ' ', false, JsonT::error_handler_t::replace);
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const JsonT& item : value) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            showInto(out, item, limit);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            showInto(out, JsonT(key), limit);
            out += ':';
            showInto(out, item, limit);
        }
        out += '}';
    } else {
        out += value.dump();
    }
}

/// Builds the JSON value as the library's parser reads it, and follows where it
/// is: the field being read ("route[3].speed") and the keys each open object has
/// had, so that a key given twice is found.
template <class JsonT>
class Builder : public nlohmann::json_sax<JsonT> {
    using Base = nlohmann::json_sax<JsonT>;

public:
    explicit Builder(JsonT& root) : root_(root) {}

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(typename Base::number_integer_t value) override { return put(value); }
    bool number_unsigned(typename Base::number_unsigned_t value) override { return put(value); }
    bool number_float(typename Base::number_float_t value, const typename Base::string_t&) override {
        return put(value);
    }
    bool string(typename Base::string_t& value) override { return put(std::move(value)); }
    bool binary(typename Base::binary_t& value) override { return put(JsonT::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(JsonT::object()); }
    bool start_array(std::size_t) override { return open(JsonT::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(typename Base::string_t& key) override {
        Level& level = open_.back();
        level.key = key;
        if (!level.keys.insert(key).second) twice.push_back(where());
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        errorId = e.id;
        error = e.what();
        byte = position;
        return false;
    }

    /// The field of the value being read now; "" at the top level.
    std::string where() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Level& level = open_[i];
            if (level.value->is_array()) {
                // An open element was counted when it began; the one being read is not yet.
                const std::size_t index = i + 1 < open_.size() ? level.value->size() - 1 : level.value->size();
                // Built with append(): GCC 12 gives a false -Wrestrict on "literal" + std::string here.
                path.append("[").append(std::to_string(index)).append("]");
            } else {
                if (!path.empty()) path += '.';
                path += level.key;
            }
        }
        return path;
    }

    std::vector<std::string> twice;
    int errorId = 0;  ///< the library's fault: 101 and on the text's, 406 a number too large
    std::string error;
    std::size_t byte = 0;

private:
    struct Level {
        JsonT* value;
        std::string key;  // objects: the key last read
        std::unordered_set<std::string> keys;
    };

    /// Places a value where the parser is: the root, the next element, or the key just read.
    JsonT& place(JsonT&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        Level& level = open_.back();
        if (level.value->is_array()) {
            level.value->push_back(std::move(value));
            return level.value->back();
        }
        JsonT& slot = (*level.value)[level.key];
        slot = std::move(value);  // a key given twice keeps the last, as the library does
        return slot;
    }
    bool put(JsonT&& value) {
        place(std::move(value));
        return true;
    }
    /// A list or object begins. Only the innermost open value grows, so the places
    /// of those around it stay where they are until it closes.
    bool open(JsonT&& value) {
        JsonT& placed = place(std::move(value));
        open_.push_back({&placed, {}, {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    JsonT& root_;
    std::vector<Level> open_;
};

}  // namespace

std::string tooDeep(std::string_view text, int mostNesting) {
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > mostNesting) return "line " + std::to_string(line) + ", column " + std::to_string(column);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

std::string cut(std::string text, std::size_t longest) {
    if (text.size() > longest) text = text.substr(0, longest > 3 ? longest - 3 : 0) + "...";
    return text;
}

template <class JsonT>
std::string shown(const JsonT& value, std::size_t longest) {
    std::string text;
    showInto(text, value, longest);
    return cut(std::move(text), longest);
}

template <class JsonT>
Read<JsonT> read(std::string_view text, int mostNesting) {
    using Fault = typename Read<JsonT>::Fault;
    Read<JsonT> result;
    if (std::string where = tooDeep(text, mostNesting); !where.empty()) {
        result.fault = Fault::TooDeep;
        result.where = std::move(where);
        return result;
    }
    Builder<JsonT> builder(result.value);
    if (!JsonT::sax_parse(text, &builder)) {
        result.byte = builder.byte;
        std::string what = builder.error;
        if (builder.errorId == 406) {
            // "[json.exception.out_of_range.406] number overflow parsing '1e400'": the number as written.
            const std::size_t open = what.find('\''), close = what.rfind('\'');
            result.fault = Fault::NumberTooLarge;
            result.where = builder.where();
            result.what = open < close ? what.substr(open + 1, close - open - 1) : std::string("?");
            result.value = JsonT();  // only now: the field's name was read from the half-built value
            return result;
        }
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the bracketed id.
        if (!what.empty() && what.front() == '[')
            if (const std::size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        result.fault = Fault::NotJson;
        result.what = std::move(what);
        result.value = JsonT();
        return result;
    }
    result.twice = std::move(builder.twice);
    return result;
}

template Read<nlohmann::json> read<nlohmann::json>(std::string_view, int);
template Read<nlohmann::ordered_json> read<nlohmann::ordered_json>(std::string_view, int);
template std::string shown<nlohmann::json>(const nlohmann::json&, std::size_t);
template std::string shown<nlohmann::ordered_json>(const nlohmann::ordered_json&, std::size_t);

}  // namespace blinker::jsontext
