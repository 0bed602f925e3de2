/*
 * Turns a JSON text into a tree of JsonValue, and bytes into a quoted JSON string. parse_json runs
 * a Reader, which walks the text once with a single position and calls itself for nested objects
 * and arrays. The first problem makes every caller up the chain return false, and its message
 * comes back in JsonParse. The json_ readers then look up one member by name and give nothing when
 * its kind differs, so a caller tests for a missing and a mistyped member in one go.
 */
#include "battle/json_line.h"

#include <cerrno>
#include <cstdlib>

namespace cybrawl {

namespace {

// Nesting deeper than a ladder line needs is refused rather than recursed into.
constexpr int kDeepestNesting = 16;

// Holds a view, not a copy, so the text must outlive the reader; strings stored in a JsonValue are
// copies. One reader serves one parse, since the position and the error are not reset.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Needs a freshly made `out`: null sets nothing and false sets only the kind, relying on the
    // defaults. The outermost value has depth 0, so 17 arrays inside one another pass, while a
    // value inside the seventeenth is refused.
    bool value(JsonValue& out, int depth) {
        skip_blanks();
        if (depth > kDeepestNesting) return fail("nesting too deep");
        if (at_end()) return fail("a value is missing");
        char c = text_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        if (word("true")) {
            out.kind = JsonValue::Kind::Bool;
            out.flag = true;
            return true;
        }
        if (word("false")) {
            out.kind = JsonValue::Kind::Bool;
            return true;
        }
        if (word("null")) return true;
        return fail("unexpected character");
    }

    // Without this check "{} x" would be read as an empty object; here it fails at character 4.
    bool finish() {
        skip_blanks();
        return at_end() || fail("text after the value");
    }

    std::string error;

private:
    bool object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++pos_;
        skip_blanks();
        if (take('}')) return true;
        for (;;) {
            skip_blanks();
            std::string key;
            // Also reached after a comma, so a closing brace right behind a comma is refused.
            if (at_end() || text_[pos_] != '"') return fail("a member name is missing");
            if (!string(key)) return false;
            skip_blanks();
            if (!take(':')) return fail("':' is missing");
            JsonValue member;
            if (!value(member, depth + 1)) return false;
            // Members keep the order of the text, and a repeated name is stored again rather than
            // refused.
            out.members.push_back({std::move(key), std::move(member)});
            skip_blanks();
            if (take('}')) return true;
            if (!take(',')) return fail("',' or '}' is missing");
        }
    }

    bool array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++pos_;
        skip_blanks();
        if (take(']')) return true;
        for (;;) {
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skip_blanks();
            if (take(']')) return true;
            if (!take(',')) return fail("',' or ']' is missing");
        }
    }

    // Starts on the opening quote, which the caller has already seen, and stops just past the
    // closing one. Bytes are appended, so `out` has to be empty at the start.
    bool string(std::string& out) {
        ++pos_;
        for (;;) {
            if (at_end()) return fail("a string is not closed");
            char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_end()) return fail("a string is not closed");
            char e = text_[pos_++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    // The position never passes the end of the text, so this subtraction cannot
                    // wrap.
                    if (text_.size() - pos_ < 4) return fail("a \\u escape is cut short");
                    unsigned code = 0;
                    for (int k = 0; k < 4; ++k) {
                        char h = text_[pos_++];
                        // Each digit shifts the earlier ones up four bits: 00e9 goes 0, 0, 0xE,
                        // 0xE9 and gives the single byte 233.
                        code <<= 4;
                        if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
                        else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
                        else return fail("a \\u escape holds a non-hex digit");
                    }
                    if (code > 0xFF) return fail("a \\u escape beyond the game's 8-bit texts");
                    out += static_cast<char>(code);
                    break;
                }
                default: return fail("an unknown escape in a string");
            }
        }
    }

    // Whole numbers only: every number of a ladder line is one.
    bool number(JsonValue& out) {
        // Keeps the digits as text, so a number of any length parses; the range is judged in
        // json_integer.
        size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        size_t digits = pos_;
        while (!at_end() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return fail("a number without digits");
        if (!at_end() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
            return fail("a number that is not whole");
        out.kind = JsonValue::Kind::Number;
        out.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    // Moves on only when the whole word matches; near the end substr gives a shorter piece, which
    // simply differs.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }
    bool take(char c) {
        if (at_end() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    void skip_blanks() {
        while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    }
    bool at_end() const { return pos_ >= text_.size(); }
    // Returns false so that a check can set the message and leave in one statement. Only the first
    // message is kept, with the position counted from 1.
    bool fail(const char* what) {
        if (error.empty()) error = std::string(what) + " at character " + std::to_string(pos_ + 1);
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

// The pointer leads into this value's own members and is good only while they stay unchanged. With
// a repeated name the first one wins; a value that is not an object has no members and gives null.
const JsonValue* JsonValue::member(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

JsonParse parse_json(std::string_view text) {
    JsonParse result;
    Reader reader(text);
    // finish runs only after a value was read. On failure the value may be partly filled, so `ok`
    // must be tested first.
    result.ok = reader.value(result.value, 0) && reader.finish();
    result.error = reader.error;
    return result;
}

std::optional<std::string> json_string(const JsonValue& object, std::string_view key) {
    const JsonValue* v = object.member(key);
    if (!v || v->kind != JsonValue::Kind::String) return std::nullopt;
    return v->text;
}

std::optional<long long> json_integer(const JsonValue& object, std::string_view key) {
    const JsonValue* v = object.member(key);
    if (!v || v->kind != JsonValue::Kind::Number) return std::nullopt;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(v->text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

std::optional<bool> json_bool(const JsonValue& object, std::string_view key) {
    const JsonValue* v = object.member(key);
    if (!v || v->kind != JsonValue::Kind::Bool) return std::nullopt;
    return v->flag;
}

std::string json_quoted(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : bytes) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace cybrawl
