/*
 * Turns an uncompressed 24-bit BMP held in memory into PNG bytes, and bytes into base64 text,
 * without touching a file. decode_bmp checks the headers and the extent of the pixels before it
 * reads a pixel, then returns top-down RGB rows, the layout encode_png reads. encode_png packs
 * those rows with zlib and wraps them in chunks with a length and a checksum. The functions share
 * no state; a bad BMP comes back as an error text, a zlib failure as an exception.
 */
#include "cli/replay_page_png.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <stdexcept>

namespace cybrawl::cli {

namespace {

// The two sizes add up to 54 bytes, and each fixed offset decode_bmp reads (the last byte is 33)
// lies inside them.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
// Our sprites are small; a bound keeps a damaged header from asking for gigabytes.
constexpr std::int64_t kMostPixels = 4096 * 4096;

// Works from the highest byte down, so the machine's byte order does not matter: 36 00 00 00 gives
// 54. The cast keeps a byte of 0x80 or more from spreading its sign. The caller must make sure
// that at + 3 is inside `bytes`.
std::uint32_t little_u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + k]);
    return value;
}

std::uint16_t little_u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

BmpReadResult refused(std::string why) { return {{}, std::move(why)}; }

// PNG wants the highest byte first, the reverse of BMP: 13 becomes 00 00 00 0D.
void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void append_chunk(std::string& png, std::string_view type, std::string_view data) {
    append_u32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is noted after the length
    // is written.
    const std::size_t crc_from = png.size();
    png += type;
    png += data;
    // Taken only after both appends, since either may move the string's memory.
    const auto* covered = reinterpret_cast<const Bytef*>(png.data() + crc_from);
    append_u32(png, static_cast<std::uint32_t>(crc32(0, covered, static_cast<uInt>(png.size() - crc_from))));
}

}  // namespace

BmpReadResult decode_bmp(std::string_view bytes) {
    if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes.substr(0, 2) != "BM")
        return refused("not a BMP file");
    const std::uint32_t pixels_at = little_u32(bytes, 10);
    const std::int32_t width = static_cast<std::int32_t>(little_u32(bytes, 18));
    const std::int32_t signed_height = static_cast<std::int32_t>(little_u32(bytes, 22));
    if (little_u16(bytes, 28) != 24 || little_u32(bytes, 30) != 0)
        return refused("only uncompressed 24-bit BMP files are read");
    const bool top_down = signed_height < 0;
    // Widened before the sign changes: the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t height = top_down ? -static_cast<std::int64_t>(signed_height) : signed_height;
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMostPixels)
        return refused("the picture's size is out of range");
    // Stored rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // The first test keeps the unsigned subtraction in the second from wrapping round.
    if (pixels_at > bytes.size() || bytes.size() - pixels_at < row_bytes * static_cast<std::size_t>(height))
        return refused("the file ends inside its pixels");

    RgbImage image{width, static_cast<int>(height), {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t stored_row = top_down ? row : height - 1 - row;
        const std::size_t at = pixels_at + static_cast<std::size_t>(stored_row) * row_bytes;
        for (std::int32_t column = 0; column < width; ++column) {
            const std::size_t pixel = at + static_cast<std::size_t>(column) * 3;  // stored blue, green, red
            image.rgb.push_back(static_cast<std::uint8_t>(bytes[pixel + 2]));
            image.rgb.push_back(static_cast<std::uint8_t>(bytes[pixel + 1]));
            image.rgb.push_back(static_cast<std::uint8_t>(bytes[pixel]));
        }
    }
    return {std::move(image), {}};
}

std::string encode_png(const RgbImage& image) {
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
    // Every row starts with its filter byte: 0, the row as it is.
    std::string raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(image.height));
    for (int row = 0; row < image.height; ++row) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(image.rgb.data()) + row * row_bytes, row_bytes);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    // packed_size goes in as the room available and comes out as the bytes used, hence the resize
    // below.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress a picture");
    packed.resize(packed_size);

    std::string header;
    append_u32(header, static_cast<std::uint32_t>(image.width));
    append_u32(header, static_cast<std::uint32_t>(image.height));
    // Built from a list of characters because a plain literal would end at its first zero byte.
    header += std::string{'\x08', '\x02', '\0', '\0', '\0'};  // 8 bits, RGB, deflate, no filter set, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", packed);
    append_chunk(png, "IEND", {});
    return png;
}

// Each 3 bytes become 4 digits of 6 bits; a short last group is filled with zero bits and "=". The
// single byte 4D gives the values 19 and 16, so "TQ==". Empty input gives an empty string.
std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
        if (left > 1) group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
        if (left > 2) group |= static_cast<std::uint8_t>(bytes[at + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace cybrawl::cli
