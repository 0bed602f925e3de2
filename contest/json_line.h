// The JSON of a ladder's plan and result lines and of its standings, through nlohmann-json.
// Texts are the game's 8-bit bytes, each byte one code point U+0000..U+00FF; a line is written as
// plain ASCII, every control byte and every byte above 126 as \u00XX, and reads back the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cybrawl {

// Members keep the order they were set in, so a line's bytes are fixed.
using Json = nlohmann::ordered_json;

// The game's bytes as a JSON string.
Json json_bytes(std::string_view bytes);
// A number written with `places` decimals ("%.*f"), as the standings show it.
Json json_fixed(double value, int places);

// `value` on one line, without a line end.
std::string json_text(const Json& value);

struct JsonRead {
    bool ok = false;
    Json value;
    std::string error;  // what is wrong, and where when the parser knows
};
// Besides what JSON refuses: nesting deeper than a line needs, numbers that are not whole, and
// \u escapes beyond the game's 8-bit texts. Raw bytes above 127 are taken as they are.
JsonRead read_json(std::string_view text);

// The value of a member read as a given type; nothing when missing or of another type.
std::optional<std::string> json_string(const Json& object, std::string_view key);
std::optional<long long> json_integer(const Json& object, std::string_view key);
std::optional<bool> json_bool(const Json& object, std::string_view key);
// The bytes of a string value; nothing for any other value.
std::optional<std::string> json_string_bytes(const Json& value);

}  // namespace cybrawl
