// Replay files: what is written reads back the same, and every damaged, truncated or newer file
// is refused with one message naming the file and the problem.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "replay/replay_body.h"
#include "replay/replay_bytes.h"
#include "replay/replay_file.h"
#include "replay_fixture.h"
#include "support/replay_passes.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using replay_tests::small_replay;

// A file around `body` as the writer frames it, the header's fields given.
std::string framed(const std::string& body, int version = kReplayFormatVersion) {
    // size goes into compress as the room available, which compressBound makes large enough, and
    // comes out as the packed length. The resize below cuts off the unused tail, which would
    // otherwise count as packed bytes.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()), body.size());
    packed.resize(size);
    std::string bytes = "CYBRPLAY";
    // Writes the lowest byte first, whatever the machine's own order: 300 in 4 bytes becomes 44,
    // 1, 0, 0.
    const auto put = [&bytes](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
    };
    // After the 8 magic bytes the version takes offsets 8 and 9, the unpacked size 10 to 13 and
    // the packed size 14 to 17; the packed body starts at 18. The damage cases below aim at single
    // bytes by these offsets.
    put(static_cast<uint64_t>(version), 2);
    put(body.size(), 4);
    put(packed.size(), 4);
    return bytes + packed;
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
    const Replay replay = small_replay();
    const ReplayReadResult read = decode_replay(encode_replay(replay), "small.replay");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.replay == replay);
}

TEST(ReplayFile, WritesThroughTheSafeSaveAndReadsTheFile) {
    testing::TempFolder dir;
    const std::string path = dir.path() + "/one.replay";
    ASSERT_EQ(write_replay_file(path, small_replay()), "");
    const ReplayReadResult read = read_replay_file(path);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.replay == small_replay());
    // The packed size depends on the packing level; magic, version and unpacked size do not.
    EXPECT_EQ(framed(replay_body(small_replay())).substr(0, 14), encode_replay(small_replay()).substr(0, 14))
        << "the test's framing is the writer's";
}

TEST(ReplayFile, AMissingFileIsNamed) {
    const ReplayReadResult read = read_replay_file("/nonexistent/folder/gone.replay");
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error.find("/nonexistent/folder/gone.replay"), std::string::npos) << read.error;
}

// problem is a fragment that the error must contain, not the whole message.
struct Damage {
    const char* name;
    std::string bytes;
    const char* problem;
};

std::string with_byte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// A replay without passes ends its body with a pass count of 0 in one byte. Swapping that byte for
// a count of 2 to the 40th leaves a body that promises passes and then stops.
std::string body_with_huge_pass_count() {
    Replay no_passes = small_replay();
    no_passes.clear_passes();
    std::string head = replay_body(no_passes);
    head.pop_back();  // the pass count 0
    ReplayWriter count;
    count.varint(uint64_t{1} << 40);
    return head + count.bytes();
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheirProblem) {
    const std::string good = encode_replay(small_replay());
    const std::string body = replay_body(small_replay());
    // Damage done to good's bytes tests the framing: byte 8 is the version's low byte, 13 is the
    // top byte of the unpacked size, which 0x7F lifts above 2 billion, and 30 lies 12 bytes into
    // the packed body. Damage done to a body before framed() is packed afresh with matching sizes,
    // so only the reading of the body itself can find it.
    const std::vector<Damage> cases = {
        {"empty", "", "not a replay file"},
        {"another kind of file", "Battle number: 1\r\n", "not a replay file"},
        {"header cut short", good.substr(0, 12), "truncated"},
        {"body cut short", good.substr(0, good.size() / 2), "truncated"},
        {"bytes after the body", good + "x", "bytes after its body"},
        {"newer format", with_byte(good, 8, char(kReplayFormatVersion + 1)), "newer version"},
        {"packed body damaged", with_byte(good, 30, char(good[30] ^ 0x5A)), "damaged"},
        {"impossible unpacked size", with_byte(good, 13, char(0x7F)), "impossible size"},
        {"body cut short inside", framed(body.substr(0, body.size() - 5)), "damaged"},
        {"format version 0", framed(body, 0), "version 0"},
        {"body with more after it", framed(body + "zz"), "bytes after its last pass"},
        {"a pass count larger than the file", framed(body_with_huge_pass_count()), "larger than the file"},
        {"a picture out of the list", framed([&] {
             // The fixture lists four pictures, so 3 is the last valid index.
             Replay r = small_replay();
             testing::edit_passes(r, [](auto& p) { p[1].draws[0].picture = 9; });
             return replay_body(r);
         }()),
         "picture that is not listed"},
        {"a scan flash past its pass's cells", framed([&] {
             // Pass 2 has three effect cells, 0 to 2, and its flash uses 1 and 2; a 3 here reaches
             // beyond them.
             Replay r = small_replay();
             testing::edit_passes(r, [](auto& p) { p[2].draws[0].row = 3; });
             return replay_body(r);
         }()),
         "cells its pass does not have"},
        {"a scan flash with no grass to paint back", framed([&] {
             // The grass painted back after a flash is looked for by name, so renaming the picture
             // is enough to leave the flash without it.
             Replay r = small_replay();
             r.pictures[0] = "lawn.bmp";
             return replay_body(r);
         }()),
         "no grass picture"},
        {"a scan flash in a format 1 file", framed([&] {
             Replay r = small_replay();
             r.format_version = 2;  // the same layout as format 1, without turns
             return replay_body(r);
         }(), 1),
         "a draw's kind is unknown"},
        {"a draw's turn that no pass has", framed([&] {
             Replay r = small_replay();
             testing::edit_passes(r, [](auto& p) { p[1].draws[0].turn = kMaxUnits + 1; });
             return replay_body(r);
         }()),
         "a draw's turn is out of range"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        const ReplayReadResult read = decode_replay(damage.bytes, "battle-00007.replay");
        ASSERT_FALSE(read.ok());
        // rfind from position 0 can match only at the front, so the message must begin with these
        // words and the file's name.
        EXPECT_EQ(read.error.rfind("Cannot read replay battle-00007.replay: ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(damage.problem), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
        // A refusal must hand back no half-read battle, even when the damage comes late in the
        // body.
        EXPECT_TRUE(read.replay.empty());
    }
}

// Every prefix of a good file is refused, none crashes or reads as a shorter battle.
TEST(ReplayFile, EveryPrefixIsRefused) {
    const std::string good = encode_replay(small_replay());
    // The loop starts at the empty prefix and stops one byte short of the whole file, which is
    // valid.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(decode_replay(good.substr(0, size), "cut.replay").ok());
    }
}

}  // namespace
}  // namespace cybrawl
