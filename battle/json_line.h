// The small JSON a ladder's plan and result lines use: objects, arrays, strings, whole numbers,
// true, false and null. Texts are the game's 8-bit bytes; bytes above 127 are written as \u00XX
// so every line is plain ASCII, and read back the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cybrawl {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // a string's bytes, or a number as written
    std::vector<JsonValue> items;
    // A struct, not a std::pair: a pair of an incomplete type is refused by some compilers.
    std::vector<JsonMember> members;

    const JsonValue* member(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

struct JsonParse {
    bool ok = false;
    JsonValue value;
    std::string error;  // what is wrong and at which character
};
JsonParse parse_json(std::string_view text);

// The value of a member read as a given type; nothing when missing or of another type.
std::optional<std::string> json_string(const JsonValue& object, std::string_view key);
std::optional<long long> json_integer(const JsonValue& object, std::string_view key);
std::optional<bool> json_bool(const JsonValue& object, std::string_view key);

// A string in quotes with the escapes above.
std::string json_quoted(std::string_view bytes);

}  // namespace cybrawl
