/*
 * Builds a map from picture names to PNG data URIs out of the BMP files compiled into the program.
 * Each name is looked up in lower case, decoded, encoded as PNG and then as base64.
 */
#include "cli/replay_page_sprites.h"

#include <algorithm>
#include <stdexcept>

#include "cli/replay_page_png.h"

namespace cybrawl::cli {

namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

// Only the wanted name is lowered, so the table's own names must be in lower case already to be
// found.
const EmbeddedSprite* find_sprite(std::string_view name) {
    const std::string wanted = lower_case(name);
    for (const EmbeddedSprite& sprite : embedded_sprites())
        if (sprite.name == wanted) return &sprite;
    return nullptr;
}

}  // namespace

std::map<std::string, std::string> sprite_data_uris(const std::vector<std::string>& names) {
    std::map<std::string, std::string> uris;
    for (const std::string& name : names) {
        // A repeated name is not encoded twice; names that differ only in case each get their own
        // entry.
        if (uris.count(name)) continue;
        const EmbeddedSprite* sprite = find_sprite(name);
        if (!sprite) continue;
        const BmpReadResult bmp = decode_bmp(sprite->bytes);
        // The sprites are compiled in: one that does not decode is a broken build, not bad input.
        if (!bmp.ok()) throw std::logic_error("the built-in picture " + std::string(sprite->name) + " is damaged: " + bmp.error);
        uris[name] = "data:image/png;base64," + base64(encode_png(bmp.image));
    }
    return uris;
}

}  // namespace cybrawl::cli
