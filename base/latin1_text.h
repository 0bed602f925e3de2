// The game's texts are 8-bit bytes (program lines, names, messages). Where they leave for a
// UTF-8 world (JSON lines, an editor, a web page) each byte is read as Latin-1.
#pragma once

#include <string>
#include <string_view>

namespace cybrawl {

// Each byte as the code point of the same number, so any bytes make valid UTF-8.
std::string utf8_from_bytes(std::string_view bytes);

}  // namespace cybrawl
