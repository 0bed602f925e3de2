/*
 * Wraps a replay body in a file: a fixed header followed by the body packed with zlib. Writing
 * encodes the whole replay in memory and hands it to the atomic save; reading loads the file with
 * a size limit, checks the header, unpacks the body and parses it. Header sizes are checked before
 * memory is set aside for the body. Damage found while unpacking or parsing is thrown as
 * ReplayDamage and turned into an error text in decode_replay.
 */
#include "replay/replay_file.h"

#include <cstdio>
#include <zlib.h>

#include "base/file_paths.h"
#include "replay/replay_body.h"
#include "replay/replay_bytes.h"

namespace cybrawl {

namespace {

// "CYBRPLAY", then the format version (2 bytes), the body's size unpacked and packed (4 bytes
// each), all little-endian; the packed body follows.
constexpr std::string_view kMagic = "CYBRPLAY";
// 8 + 2 + 4 + 4; decode_replay reads the fields at offsets 8, 10 and 14, which must move with any
// change here.
constexpr std::size_t kHeaderBytes = 18;
// zlib never packs better than about 1032 to 1: a header claiming more lies.
constexpr std::size_t kMostPackingRatio = 1032;

// Lowest byte first: 300 in two bytes is 44, 1. Bits beyond `size` bytes are dropped.
void put_le(std::string& bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// The caller must make sure the bytes exist, as the index is not checked. The cast to unsigned
// char keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
uint64_t get_le(std::string_view bytes, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

ReplayReadResult failure(const std::string& name, const std::string& problem) {
    ReplayReadResult result;
    result.error = "Cannot read replay " + name + ": " + problem;
    return result;
}

std::string unpack(std::string_view packed, std::size_t size) {
    std::string body(size, '\0');
    // Goes in as the room available and comes back as the bytes produced. A body shorter than the
    // header says still gives Z_OK, so the size is compared too.
    uLongf unpacked = static_cast<uLongf>(size);
    const int status = uncompress(reinterpret_cast<Bytef*>(body.data()), &unpacked,
                                  reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
    if (status == Z_MEM_ERROR) throw ReplayDamage("not enough memory to unpack it");
    if (status != Z_OK || unpacked != size) throw ReplayDamage("its packed body is damaged");
    return body;
}

}  // namespace

std::string encode_replay(const Replay& replay) {
    const std::string body = replay_body(replay);
    // compressBound gives room for the worst case, even a body that does not shrink; the resize
    // below cuts the rest off.
    uLongf packed_size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    packed.resize(packed_size);

    std::string bytes(kMagic);
    put_le(bytes, static_cast<uint64_t>(written_version(replay)), 2);
    put_le(bytes, body.size(), 4);
    put_le(bytes, packed.size(), 4);
    return bytes + packed;
}

ReplayReadResult decode_replay(std::string_view bytes, const std::string& name) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        return failure(name, "not a replay file");
    // The header fields may be read only after this test.
    if (bytes.size() < kHeaderBytes) return failure(name, "the file is truncated");
    const uint64_t version = get_le(bytes, 8, 2);
    if (version > static_cast<uint64_t>(kReplayFormatVersion))
        return failure(name, "made by a newer version of the game (format " + std::to_string(version) +
                                 ", this one reads up to " + std::to_string(kReplayFormatVersion) + ")");
    if (version == 0) return failure(name, "its format version 0 is unknown");
    const uint64_t body_size = get_le(bytes, 10, 4);
    const uint64_t packed_size = get_le(bytes, 14, 4);
    // Together with the next test this demands that the packed body fill the rest of the file
    // exactly.
    if (bytes.size() - kHeaderBytes < packed_size) return failure(name, "the file is truncated");
    if (bytes.size() - kHeaderBytes > packed_size) return failure(name, "the file has bytes after its body");
    // A packed body of 100 bytes may claim at most 100 * 1032 + 64 = 103264 bytes; the 64 leaves
    // slack for tiny bodies.
    if (body_size > kMaxReplayBodyBytes || body_size > packed_size * kMostPackingRatio + 64)
        return failure(name, "its header gives an impossible size");
    try {
        ReplayReadResult result;
        // The unpacked string is a temporary that lives until this statement ends, so the parsed
        // replay must hold no views into it.
        result.replay = parse_replay_body(unpack(bytes.substr(kHeaderBytes), body_size), static_cast<int>(version));
        return result;
    } catch (const ReplayDamage& damage) {
        return failure(name, std::string("the file is damaged (") + damage.what() + ")");
    } catch (const std::bad_alloc&) {
        return failure(name, "not enough memory to read it");
    }
}

ReplayReadResult read_replay_file(const std::string& path) {
    const FileContent file = read_file(path, kMaxReplayFileBytes);
    if (!file.ok) {
        ReplayReadResult result;
        // The error from read_file is passed on as it stands, without the prefix that failure
        // adds.
        result.error = file.error;
        return result;
    }
    return decode_replay(file.bytes, path);
}

std::string write_replay_file(const std::string& path, const Replay& replay) {
    // Encoding finishes before the save begins, so an exception while encoding leaves the file at
    // `path` untouched.
    return write_file_atomically(path, encode_replay(replay));
}

// Pads to five digits, so names sort in battle order up to 99999; larger numbers just get longer
// and still fit the buffer.
std::string tournament_replay_name(int battle_number) {
    char name[32];
    std::snprintf(name, sizeof name, "battle-%05d.replay", battle_number);
    return name;
}

std::string ladder_replay_name(long long plan_line) {
    char name[40];
    // The longest long long takes 20 characters, which makes 33 with the rest and the terminator,
    // within the 40.
    std::snprintf(name, sizeof name, "plan-%06lld.replay", plan_line);
    return name;
}

}  // namespace cybrawl
