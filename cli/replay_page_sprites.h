// Our battle sprites as the page carries them: PNG data URIs by picture name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cybrawl::cli {

// A BMP file of assets/, compiled into cybrawl-cli.
struct EmbeddedSprite {
    std::string_view name;   // lower case, e.g. "mek_n.bmp"
    std::string_view bytes;  // the file as it is
};

std::span<const EmbeddedSprite> embedded_sprites();

// "data:image/png;base64,..." for each of `names` found among the embedded sprites (compared in
// lower case, as the window finds its pictures), keyed by the name as given. A name with no sprite
// is left out: the page paints its stand-in colour, as the window does for a missing picture.
std::map<std::string, std::string> sprite_data_uris(const std::vector<std::string>& names);

}  // namespace cybrawl::cli
