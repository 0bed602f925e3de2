/*
 * Replaces one word of a program line, in place, with the battle value it names. One downward walk
 * of the macro table does the work: expand_word starts at its head, while first_macro and
 * expand_macro split the job so that a caller can keep the index and skip the lookup. Values come
 * from the current unit, the battle settings or, for enemy macros, a fresh search that may change
 * nearest_enemy in the shared battle state.
 */
#include "ai/macro_expansion.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "ai/nearest_unit.h"
#include "base/grid_access.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

enum class Macro {
    Variable,
    CurFuel, MaxFuel, CurAmmo, SetAmmo, CurLife, MaxLife, CurHead, CurScore, Random, Burn,
    Scan, Shield, YPos, XPos, EnemyD, EnemyH, EnemyX, EnemyY,
};

struct MacroName {
    std::string_view name;
    Macro macro;
    int variable;  // variables entry for Macro::Variable
};

// The table's order is part of the language: each name is tried in turn on the same word.
constexpr MacroName kMacros[] = {
    {"~v1", Macro::Variable, 1}, {"~v2", Macro::Variable, 2}, {"~v3", Macro::Variable, 3},
    {"~v4", Macro::Variable, 4}, {"~v5", Macro::Variable, 5}, {"~v6", Macro::Variable, 6},
    {"~v7", Macro::Variable, 7}, {"~v8", Macro::Variable, 8}, {"~v9", Macro::Variable, 9},
    {"~v0", Macro::Variable, 10},
    {"#cur_fuel", Macro::CurFuel, 0}, {"#max_fuel", Macro::MaxFuel, 0},
    {"#cur_ammo", Macro::CurAmmo, 0}, {"#set_ammo", Macro::SetAmmo, 0},
    {"#cur_life", Macro::CurLife, 0}, {"#max_life", Macro::MaxLife, 0},
    {"#cur_head", Macro::CurHead, 0}, {"#cur_score", Macro::CurScore, 0},
    {"#random", Macro::Random, 0}, {"#burn", Macro::Burn, 0},
    {"#scan", Macro::Scan, 0}, {"#shield", Macro::Shield, 0},
    {"#y_pos", Macro::YPos, 0}, {"#x_pos", Macro::XPos, 0},
    {"#enemy_d", Macro::EnemyD, 0}, {"#enemy_h", Macro::EnemyH, 0},
    {"#enemy_x", Macro::EnemyX, 0}, {"#enemy_y", Macro::EnemyY, 0},
};

// The longest int, -2147483648, takes 11 characters, so the buffer always suffices and the error
// code needs no check.
void set_number(std::string& word, int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    word.assign(digits, end);
}

// Text outside the list passes through trimmed. That result is a view into the argument, so it
// must be copied while the argument still lives.
std::string_view scan_code(std::string_view scan_result) {
    if (scan_result == "barrier") return "1";
    if (scan_result == "enemy") return "2";
    if (scan_result == "mine") return "3";
    if (scan_result == "friend") return "4";
    if (scan_result == "flag") return "5";
    if (scan_result == "nothing") return "0";
    return trim_spaces(scan_result);
}

// The value of one macro, written into `word`. False when an enemy macro has no unit.
bool macro_value(Battle& b, const MacroName& entry, std::string& word) {
    BattleState& s = b.state;
    const Unit& u = s.current();
    switch (entry.macro) {
        case Macro::Variable: word = u.program.variables[entry.variable]; return true;
        case Macro::CurFuel: set_number(word, u.fuel); return true;
        // This setting is text, not a number, so it is copied without its outer spaces instead of
        // being formatted.
        case Macro::MaxFuel: word.assign(trim_spaces(b.settings.starting_fuel)); return true;
        case Macro::CurAmmo: set_number(word, u.ammo); return true;
        case Macro::SetAmmo: word.assign(trim_spaces(b.settings.starting_ammo)); return true;
        case Macro::CurLife: set_number(word, u.damage); return true;
        case Macro::MaxLife: word.assign(trim_spaces(b.settings.max_damage)); return true;
        case Macro::CurHead: set_number(word, u.heading); return true;
        case Macro::CurScore: set_number(word, u.score); return true;
        // Nothing is drawn here: the word gets the number already stored in the unit.
        case Macro::Random: set_number(word, u.random_value); return true;
        case Macro::Burn: set_number(word, u.burn_rate); return true;
        case Macro::Scan: word.assign(scan_code(u.scan_result)); return true;
        case Macro::Shield: set_number(word, u.shield_up); return true;
        case Macro::YPos: set_number(word, cell_of_unit(s, s.current_unit).row); return true;
        case Macro::XPos: set_number(word, cell_of_unit(s, s.current_unit).column); return true;
        case Macro::EnemyD: case Macro::EnemyH: case Macro::EnemyX: case Macro::EnemyY: break;
    }
    // Enemy macros search again for every word; friends count as well.
    find_nearest_unit(b);
    // A search that finds nobody keeps the earlier nearest_enemy, so 0 remains only until the
    // first success. After that the macros go on reading the last unit found.
    if (s.nearest_enemy == 0) return false;
    const Unit& enemy = s.unit(s.nearest_enemy);
    switch (entry.macro) {
        case Macro::EnemyD: set_number(word, enemy.damage); break;
        case Macro::EnemyH: set_number(word, enemy.heading); break;
        case Macro::EnemyX: set_number(word, cell_of_unit(s, s.nearest_enemy).column); break;
        default: set_number(word, cell_of_unit(s, s.nearest_enemy).row); break;
    }
    return true;
}

// The table from entry `first` on.
bool expand_word_from(Battle& b, std::string& word, std::size_t first) {
    // The index only moves forward, so each entry replaces at most once and variables that name
    // each other cannot loop. With ~v1 holding "~v2", the word ~v1 ends as the value of ~v2; with
    // ~v2 holding "~v1", the word ~v2 stays "~v1".
    for (std::size_t k = first; k < std::size(kMacros); ++k) {
        const MacroName& entry = kMacros[k];
        // Every name starts with '~' or '#': other words can match no later entry either.
        if (word.empty() || (word[0] != '~' && word[0] != '#')) return true;
        if (word.size() != entry.name.size() || !iequals_ascii(word, entry.name)) continue;
        // The new value is what later entries are compared with. On failure the word keeps the
        // enemy macro's name, even if a variable supplied it.
        if (!macro_value(b, entry, word)) return false;
    }
    return true;
}

}  // namespace

bool expand_word(Battle& b, std::string& word) { return expand_word_from(b, word, 0); }

int first_macro(std::string_view word) {
    if (word.empty() || (word[0] != '~' && word[0] != '#')) return -1;
    for (std::size_t k = 0; k < std::size(kMacros); ++k)
        if (word.size() == kMacros[k].name.size() && iequals_ascii(word, kMacros[k].name)) return static_cast<int>(k);
    return -1;
}

// `macro` indexes the table unchecked, so the -1 of first_macro must not get here.
bool expand_macro(Battle& b, int macro, std::string& word) {
    if (!macro_value(b, kMacros[macro], word)) return false;
    // Starting one entry further on gives the same result as expand_word, whose walk has also
    // passed this entry once it has replaced the word.
    return expand_word_from(b, word, static_cast<std::size_t>(macro) + 1);
}

bool is_macro_name(std::string_view word) { return first_macro(word) >= 0; }

}  // namespace cybrawl
