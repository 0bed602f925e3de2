/*
 * Checks that each input byte is read as one Latin-1 character: bytes up to 0x7f stay single,
 * higher ones become two.
 */
#include "base/latin1_text.h"

#include <gtest/gtest.h>

namespace cybrawl {
namespace {

TEST(Latin1Text, EveryByteBecomesItsCodePointInUtf8) {
    // For 0xe9, the top two bits give 0xc0 + 3 = 0xc3 and the low six give 0x80 + 0x29 = 0xa9.
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain ASCII ~v1", "plain ASCII ~v1"},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
        {"\x7f", "\x7f"},
        {"\x80", "\xc2\x80"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"\xff", "\xc3\xbf"},
        {"\xc3\xa9", "\xc3\x83\xc2\xa9"},  // UTF-8 bytes are bytes too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8_from_bytes(c.bytes), c.utf8);
    }
}

}  // namespace
}  // namespace cybrawl
