// The battle page carries our sprites inside itself as PNG data URIs: the 24-bit BMP files of
// assets/ are read here and written again as PNG, which browsers take everywhere and which is a
// fraction of the size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cybrawl::cli {

// Pixels as red, green, blue bytes, row by row from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A decoded BMP, or why it is none (`error` names the problem; the caller names the file).
struct BmpReadResult {
    RgbImage image;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Uncompressed 24-bit BMP files, stored bottom-up or top-down; anything else is refused.
BmpReadResult decode_bmp(std::string_view bytes);

// A PNG file (8-bit RGB, no interlace) of `image`.
std::string encode_png(const RgbImage& image);

// Standard base64 with padding.
std::string base64(std::string_view bytes);

}  // namespace cybrawl::cli
