// The `cybrawl-cli battle` line that plays a window battle again headless, byte for byte: the
// working folder, the map, the values, the watched unit, the picture scale, the seed and the
// battle list, each word quoted for bash or any shell that reads $'...' words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cybrawl {
struct Battle;
}

namespace cybrawl::shell {

// Environment variable the copied line reads the security password from: the password itself
// never goes to the clipboard.
inline constexpr const char* kPasswordVariable = "CYBRAWL_PASSWORD";

// `bytes` as one shell word: bare when it holds only safe characters, in single quotes when it is
// printable, else in $'...' with every other byte as \xHH, so no byte is changed on the way.
std::string shell_word(std::string_view bytes);

// The line for the battle about to start in `b` with `seed`; `folder` is the working folder's
// absolute path in file-name bytes.
std::string reproducing_command(const Battle& b, uint64_t seed, const std::string& folder);

}  // namespace cybrawl::shell
