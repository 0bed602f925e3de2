/*
 * Builds the command line that repeats a battle from a shell. reproducing_command turns the
 * battle's settings into options, leaving out several that are unset or at their default, and
 * sends the text values through shell_word, which picks the plainest quoting that keeps the bytes
 * intact. The battle list must come last, because a "--" in front of it ends the options.
 */
#include "shell/battle_command_line.h"

#include <cstdio>

#include "base/battle.h"
#include "base/numbers.h"

namespace cybrawl::shell {

namespace {

constexpr double kDefaultPictureWidth = 9295;
constexpr double kDefaultPictureHeight = 6500;

bool safe_bare(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./+,:=@%").find(c) != std::string_view::npos;
}

// Plain ASCII only. Bytes from 0x80 up fail whether char is signed (below 0x20) or unsigned (above
// 0x7E).
bool printable(char c) { return c >= 0x20 && c < 0x7f; }

// 17 significant digits are enough for a double to be read back as exactly the same value.
std::string scale_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void add(std::string& line, std::string_view option, std::string_view value) {
    line += ' ';
    line += option;
    line += ' ';
    line += shell_word(value);
}

// A word that begins with '-' would be read as an option.
bool needs_end_of_options(const std::array<std::string, kMaxUnits>& entries) {
    // Quoting does not help here, as the shell removes the quotes before the program sees the
    // word.
    for (const std::string& entry : entries)
        if (!entry.empty() && entry[0] == '-') return true;
    return false;
}

// A blank entry before the last filled one is written as "-" so that later units keep their
// places: a, blank, b, blank becomes "a - b". Blanks at the end are dropped, and an all-blank list
// adds nothing.
void add_battle_list(std::string& line, const std::array<std::string, kMaxUnits>& entries) {
    int last = -1;
    for (int p = 0; p < kMaxUnits; ++p)
        if (!trim_spaces(entries[p]).empty()) last = p;
    if (needs_end_of_options(entries)) line += " --";
    for (int p = 0; p <= last; ++p) {
        line += ' ';
        line += trim_spaces(entries[p]).empty() ? std::string("-") : shell_word(entries[p]);
    }
}

}  // namespace

std::string shell_word(std::string_view bytes) {
    // An empty value is not bare: it must come out as '' or the word would vanish from the line.
    bool bare = !bytes.empty() && bytes[0] != '-';
    bool all_printable = true;
    for (char c : bytes) {
        bare = bare && safe_bare(c);
        all_printable = all_printable && printable(c);
    }
    if (bare) return std::string(bytes);
    std::string word;
    if (all_printable) {
        word += '\'';
        // Nothing can be escaped inside single quotes, so a quote closes them, adds \' and opens
        // them again: it's becomes 'it'\''s'.
        for (char c : bytes) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
        word += '\'';
        return word;
    }
    word += "$'";
    for (char c : bytes) {
        if (printable(c) && c != '\'' && c != '\\') {
            word += c;
            continue;
        }
        // Room for \xHH and the terminator. The cast to unsigned char keeps it at two digits: byte
        // E9 gives \xE9.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        word += escaped;
    }
    word += '\'';
    return word;
}

std::string reproducing_command(const Battle& b, uint64_t seed, const std::string& folder) {
    const BattleSettings& s = b.settings;
    std::string line = "cybrawl-cli battle";
    add(line, "--dir", folder);
    if (!s.map_file.empty()) add(line, "--map", s.map_file);
    add(line, "--ammo", s.starting_ammo);
    add(line, "--damage", s.max_damage);
    add(line, "--fuel", s.starting_fuel);
    if (s.debug_unit != BattleSettings{}.debug_unit) add(line, "--watch", s.debug_unit);
    if (s.debug_display) line += " --debug-display";
    // Double quotes let the shell fill in the variable yet keep its value one word; single quotes
    // would pass the name itself.
    if (s.debug_display && !s.security_password.empty())
        line += std::string(" --password \"$") + kPasswordVariable + '"';
    if (s.save_snapshot) line += " --snapshot";
    if (b.picture_width != kDefaultPictureWidth || b.picture_height != kDefaultPictureHeight)
        line += " --picture " + scale_text(b.picture_width) + ' ' + scale_text(b.picture_height);
    line += " --seed " + std::to_string(seed);
    add_battle_list(line, b.battle_list);
    return line;
}

}  // namespace cybrawl::shell
