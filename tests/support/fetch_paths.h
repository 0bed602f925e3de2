// The fetch's two ways to a line held against each other: taken from the memos where it can be,
// and through the general steps alone. Both must leave the battle in the same state.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ai/language_cache.h"
#include "ai/line_facts.h"
#include "ai/line_fetch.h"
#include "base/battle.h"

namespace cybrawl::test_support {

namespace fetch_paths_detail {

inline void note(std::string& out, bool differs, const std::string& what, const std::string& memo,
                 const std::string& steps) {
    if (differs) out += what + ": memo \"" + memo + "\", steps \"" + steps + "\"\n";
}

inline std::string number(long long n) { return std::to_string(n); }

}  // namespace fetch_paths_detail

// Fetches current_unit's next line both ways, each on its own copy of `b`: once through
// `memos` (kept by the caller across fetches, as a battle keeps them) and once through the
// general steps. Returns what the two leave differently, "" when they agree. The facts the memo
// way hands over must be those of the line it leaves.
inline std::string fetch_paths_differ(const Battle& b, LanguageCache& memos) {
    using fetch_paths_detail::note;
    using fetch_paths_detail::number;
    Battle by_memo = b;
    Battle by_steps = b;
    LanguageCache steps_cache;
    const FetchedLine memo = fetch_line(by_memo, memos);
    const FetchedLine steps = fetch_line_by_steps(by_steps, steps_cache);
    const BattleState& m = by_memo.state;
    const BattleState& g = by_steps.state;
    const Unit& mu = m.current();
    const Unit& gu = g.current();
    std::string out;
    note(out, memo.outcome != steps.outcome, "outcome", number(static_cast<int>(memo.outcome)),
         number(static_cast<int>(steps.outcome)));
    note(out, m.current_line != g.current_line, "current_line", m.current_line, g.current_line);
    note(out, m.line_consumed != g.line_consumed, "line_consumed", number(m.line_consumed), number(g.line_consumed));
    note(out, m.line_too_long != g.line_too_long, "line_too_long", number(m.line_too_long), number(g.line_too_long));
    note(out, m.nearest_enemy != g.nearest_enemy, "nearest_enemy", number(m.nearest_enemy), number(g.nearest_enemy));
    note(out, m.debug_message != g.debug_message, "debug_message", m.debug_message, g.debug_message);
    note(out, by_memo.debug_watch != by_steps.debug_watch, "debug_watch", by_memo.debug_watch, by_steps.debug_watch);
    note(out, mu.program.program_counter != gu.program.program_counter, "program_counter",
         number(mu.program.program_counter), number(gu.program.program_counter));
    note(out, mu.program.if_depth != gu.program.if_depth, "if_depth", number(mu.program.if_depth),
         number(gu.program.if_depth));
    for (int i = 1; i <= kIfStackSize; ++i)
        note(out, mu.program.if_stack[i] != gu.program.if_stack[i], "if_stack " + number(i), mu.program.if_stack[i],
             gu.program.if_stack[i]);
    note(out, mu.unit_name != gu.unit_name, "unit_name", mu.unit_name, gu.unit_name);
    note(out, mu.unit_author != gu.unit_author, "unit_author", mu.unit_author, gu.unit_author);
    if (memo.facts && !(*memo.facts == analyse_line(m.current_line))) out += "facts handed over are not the line's\n";
    return out;
}

// The block states a line is fetched in: none open, one open, and all 50 places taken by
// headers left from before the counter wrapped.
enum class BlockState { None, OneOpen, StackFull };

// Unit 1 in a small battle, with unit 2 for the enemy macros to find (or, with `enemy_alive`
// false, nobody ever found), its program counter at `line`.
inline void set_up_fetch(Battle& b, int line, BlockState blocks, bool enemy_alive) {
    BattleState& s = b.state;
    s.cell_w = 207;
    s.cell_h = 203;
    s.max_damage = 10;
    s.current_unit = 1;
    s.nearest_enemy = 0;
    for (int slot = 1; slot <= 2; ++slot) {
        Unit& u = s.unit(slot);
        u.pos_x = static_cast<int16_t>(s.cell_w * 10 * slot);
        u.pos_y = static_cast<int16_t>(s.cell_h * 12);
        u.heading = kEast;
        u.fuel = 2500;
        u.ammo = 30;
        u.damage = 2;
        u.burn_rate = 1;
        u.scan_result = "enemy";
        u.unit_name = "AI #" + std::to_string(slot);
        u.unit_dead = slot == 1 || enemy_alive ? 0 : 1;
        u.debug_on = 1;  // the failures trace what they reached
    }
    AiProgram& p = s.unit(1).program;
    // Values that name a later macro, hold a run of spaces, or a directive's word.
    const std::string values[] = {"", "#cur_ammo", "a  b", "~v4", "7", "name x", "then", "", "~V1", "-3", "0"};
    for (int v = 1; v <= kVariableCount; ++v) p.variables[v] = values[v];
    for (std::string& header : p.if_stack) header.clear();
    p.if_depth = 0;
    if (blocks == BlockState::OneOpen) {
        p.if_stack[1] = "if shield is up then";
        p.if_depth = 1;
    } else if (blocks == BlockState::StackFull) {
        for (int i = 1; i <= kIfStackSize; ++i) p.if_stack[i] = "if facing north then";
    }
    p.program_counter = static_cast<int16_t>(line);
    b.settings.debug_unit = "1";
    b.debug_watch.clear();
}

// Every line of `lines`, as unit 1's program, fetched both ways in every block state, with and
// without a unit to find. Returns each disagreement with the line it happened on.
inline std::string fetch_paths_differ_over(const std::vector<std::string>& lines) {
    std::string out;
    Battle b;
    LanguageCache memos;
    const int count = static_cast<int>(std::min<size_t>(lines.size(), kProgramLines));
    for (int n = 1; n <= count; ++n) b.state.unit(1).program.program_lines.set(n, lines[static_cast<size_t>(n - 1)]);
    for (bool enemy_alive : {true, false}) {
        for (BlockState blocks : {BlockState::None, BlockState::OneOpen, BlockState::StackFull}) {
            for (int n = 1; n <= count; ++n) {
                set_up_fetch(b, n, blocks, enemy_alive);
                std::string differs = fetch_paths_differ(b, memos);
                if (!differs.empty())
                    out += "line " + std::to_string(n) + " (block state " + std::to_string(static_cast<int>(blocks)) +
                           (enemy_alive ? "" : ", no enemy") + "): " + lines[static_cast<size_t>(n - 1)] + "\n" + differs;
            }
        }
    }
    return out;
}

}  // namespace cybrawl::test_support
