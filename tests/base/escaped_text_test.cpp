/*
 * Checks that escape_controls turns control bytes into visible escapes and leaves other bytes
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/escaped_text.h"

using namespace cybrawl;

TEST(EscapeControls, ControlCharactersShowAsEscapesAndOtherBytesStay) {
    // Both fields are std::string so that a case can hold a NUL. A backslash is not doubled, so an
    // escaped text cannot be reliably turned back.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"HUNTER.AI", "HUNTER.AI"},
        {"two\nrows.ai", "two\\nrows.ai"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0.ai", 7), "nul\\x00.ai"},
        {"\x7f\x1f", "\\x7f\\x1f"},
        {"caf\xc3\xa9 \xe9 back\\slash", "caf\xc3\xa9 \xe9 back\\slash"},  // UTF-8 and Latin-1 bytes as they are
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(escape_controls(c.text), c.shown);
    }
}
