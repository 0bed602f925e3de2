#include "contest/json_line.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/latin1_text.h"

namespace cybrawl {

namespace {

// Nesting deeper than a ladder line needs is refused before anything is built.
constexpr int kDeepestNesting = 16;

// Marks a string that json_text writes bare, as a number: no text of the game's bytes holds it.
constexpr std::string_view kBareMark = "\xEE\x80\x80";   // U+E000 in UTF-8
constexpr std::string_view kBareMarkEscaped = "\\ue000";  // as an ASCII dump writes it

// The bytes of valid UTF-8 whose code points are all at most U+00FF; nothing otherwise.
std::optional<std::string> bytes_of_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x80) {
            out += text[i];
        } else if ((u == 0xC2 || u == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((u & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Builds the value while it refuses what JSON allows but a line of ours never holds, and keeps the
// parser's own complaint: one pass over the line (a ladder's rank reads a million of them).
class LineCheck : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    using string_t = Json::string_t;

public:
    explicit LineCheck(Json& root) : Dom(root, false) {}
    std::string error;

    bool null() { return scalar() && Dom::null(); }
    bool boolean(bool value) { return scalar() && Dom::boolean(value); }
    bool number_integer(Json::number_integer_t value) { return scalar() && Dom::number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar() && Dom::number_unsigned(value); }
    // A whole number too large for 64 bits arrives here too; the member's reader refuses it.
    bool number_float(Json::number_float_t value, const string_t& text) {
        if (text.find_first_of(".eE") != string_t::npos) return fail("a number that is not whole");
        return scalar() && Dom::number_float(value, text);
    }
    bool string(string_t& text) { return scalar() && game_text(text) && Dom::string(text); }
    bool binary(Json::binary_t& value) { return scalar() && Dom::binary(value); }
    bool start_object(std::size_t size) { return open() && Dom::start_object(size); }
    bool key(string_t& text) { return game_text(text) && first_time(text) && Dom::key(text); }
    bool end_object() { return close() && Dom::end_object(); }
    bool start_array(std::size_t size) { return open() && Dom::start_array(size); }
    bool end_array() { return close() && Dom::end_array(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: REASON"
        std::string_view what = e.what();
        const size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        return fail(std::string(what) + " at character " + std::to_string(position == 0 ? 1 : position));
    }

private:
    bool scalar() { return open_ <= kDeepestNesting || fail("nesting too deep"); }
    bool open() {
        if (!scalar()) return false;
        ++open_;
        keys_.emplace_back();
        return true;
    }
    bool close() {
        --open_;
        keys_.pop_back();
        return true;
    }
    // A member named twice has no one meaning (readers differ on which one wins), so it is refused.
    bool first_time(const string_t& key) {
        std::vector<string_t>& seen = keys_.back();
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return fail("the member \"" + key + "\" is given twice");
        seen.push_back(key);
        return true;
    }
    bool game_text(const string_t& text) {
        return bytes_of_utf8(text).has_value() || fail("a \\u escape beyond the game's 8-bit texts");
    }
    bool fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }

    int open_ = 0;
    std::vector<std::vector<string_t>> keys_;  // the member names of each open object or array
};

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

Json json_bytes(std::string_view bytes) { return utf8_from_bytes(bytes); }

Json json_fixed(double value, int places) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", places, value);
    return std::string(kBareMark) + digits;
}

std::string json_text(const Json& value) {
    const std::string dumped = value.dump(-1, ' ', true);
    // One spelling per byte: the dump's short escapes (\n, \t, ...) and a raw DEL become \u00XX;
    // a marked string loses its quotes and mark.
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr std::string_view kShort = "b\bf\fn\nr\rt\t";
    std::string out;
    out.reserve(dumped.size());
    for (size_t i = 0; i < dumped.size(); ++i) {
        const char c = dumped[i];
        if (c == '"' && dumped.compare(i + 1, kBareMarkEscaped.size(), kBareMarkEscaped) == 0) {
            const size_t end = dumped.find('"', i + 1);
            const size_t start = i + 1 + kBareMarkEscaped.size();
            out.append(dumped, start, end - start);
            i = end;
        } else if (c == '\\') {
            const char e = dumped[++i];
            const size_t at = kShort.find(e);
            if (at != std::string_view::npos && at % 2 == 0) {
                const auto byte = static_cast<unsigned char>(kShort[at + 1]);
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
                out += e;
            }
        } else if (c == '\x7F') {
            out += "\\u007f";
        } else {
            out += c;
        }
    }
    return out;
}

JsonRead read_json(std::string_view text) {
    JsonRead read;
    const std::string utf8 = utf8_from_bytes(text);
    LineCheck check(read.value);
    if (!Json::sax_parse(utf8, &check)) {
        read.value = Json();
        read.error = check.error.empty() ? "not JSON" : check.error;
        return read;
    }
    read.ok = true;
    return read;
}

std::optional<std::string> json_string_bytes(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return bytes_of_utf8(value.get_ref<const std::string&>());
}

std::optional<std::string> json_string(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    return v ? json_string_bytes(*v) : std::nullopt;
}

std::optional<long long> json_integer(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    if (v->is_number_unsigned() && v->get<unsigned long long>() > std::numeric_limits<long long>::max())
        return std::nullopt;
    return v->get<long long>();
}

std::optional<bool> json_bool(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

}  // namespace cybrawl
