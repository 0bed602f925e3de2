// Small programs run turn by turn: units on exact cells of a barrier-ringed map, programs
// written straight into program_lines, and a port that records what the turn asks of it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ai/interpreter.h"
#include "ai/language_cache.h"
#include "ai/line_fetch.h"
#include "base/battle.h"
#include "support/ringed_map.h"

namespace cybrawl::ai_test {

class RecordingPort : public BattlePort {
public:
    std::vector<std::string> events;
    std::vector<std::string> display_commands;
    std::string last_routine, last_random, last_shield, last_scan;

    void paint_sprite(std::string_view picture, double x, double y) override {
        events.push_back("paint " + std::string(picture) + " " + std::to_string(static_cast<long>(x)) + "," +
                         std::to_string(static_cast<long>(y)));
    }
    void refresh_battle_picture() override { events.push_back("refresh"); }
    void play_sound(SoundRequest request) override { events.push_back("sound " + std::to_string(static_cast<int>(request))); }
    void message_box(std::string_view text) override { events.push_back("message " + std::string(text)); }
    void beep() override { events.push_back("beep"); }
    bool shows_status() const override { return true; }  // so the debug display is fed
    void update_debug_display(const DebugDisplayValues& v) override {
        display_commands.emplace_back(v.command);
        if (!v.routine.empty()) last_routine = v.routine;
        last_random = v.random;
        last_shield = v.shield;
        last_scan = v.scan;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    Battle b;
    LanguageCache cache;
    RecordingPort port;
    BattleState& s = b.state;

    ProgramTest() {
        b.port = &port;
        s.cell_w = 207;
        s.cell_h = 203;
        s.max_damage = 10;
        s.battle_running = 1;
        s.click_label = "Click: 4";
        test_support::ring_with_barriers(s);
        for (int slot = 1; slot <= kMaxUnits; ++slot) s.unit(slot).unit_dead = 1;
        s.current_unit = 1;
    }

    // A living unit as a battle starts it, on an exact cell, running `lines`.
    Unit& unit(int slot, std::initializer_list<std::string> lines, int column = 10, int row = 10,
               int heading = kNorth) {
        Unit& u = s.unit(slot);
        u.pos_x = static_cast<int16_t>(column * s.cell_w);
        u.pos_y = static_cast<int16_t>(row * s.cell_h);
        u.heading = static_cast<int16_t>(heading);
        u.unit_name = "AI #" + std::to_string(slot);
        u.unit_author = "Author Unknown";
        u.iff_code = "4109" + std::to_string(slot % 10);
        u.scan_result = "nothing";
        u.burn_rate = 1;
        u.fuel = 2500;
        u.ammo = 30;
        u.unit_dead = 0;
        u.program.program_counter = 1;
        int n = 1;
        for (const std::string& line : lines) u.program.program_lines.set(n++, line);
        s.battle_grid.set(column, row, static_cast<int16_t>(slot));
        if (slot > s.battle_list_count) s.battle_list_count = static_cast<int16_t>(slot);
        return u;
    }

    // Fetch only, as the turn loop starts a turn.
    const std::string& fetch(int slot = 1) {
        s.current_unit = static_cast<int16_t>(slot);
        fetched = fetch_line(b, cache);
        return s.current_line;
    }

    // One whole turn of `slot`: fetch and execute.
    void turn(int slot = 1) {
        fetch(slot);
        execute_line(b, cache, fetched);
    }

    void turns(int count, int slot = 1) {
        for (int i = 0; i < count; ++i) turn(slot);
    }

    // Executes `line` for `slot` as if the fetch had just produced it.
    void execute(const std::string& line, int slot = 1) {
        s.current_unit = static_cast<int16_t>(slot);
        s.current_line = line;
        s.line_consumed = kUnrecognised;
        execute_line(b, cache);
    }

    // Traced with "debug on" and watched, so the Debug Watch shows this unit's lines.
    void watch(int slot = 1) {
        b.settings.debug_unit = std::to_string(slot);
        s.unit(slot).debug_on = 1;
    }

    FetchedLine fetched;  // what the latest fetch said

    std::vector<std::string> trace_lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = b.debug_watch.find("\r\n"); end != std::string::npos;
             end = b.debug_watch.find("\r\n", start)) {
            lines.push_back(b.debug_watch.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
};

}  // namespace cybrawl::ai_test
