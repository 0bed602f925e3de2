// A small battle for the effect tests: an empty 45 x 32 map ringed by barriers, units placed on
// exact cells, and a port that records every paint, refresh, pause and sound in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/battle.h"
#include "base/grid_access.h"
#include "support/ringed_map.h"

namespace cybrawl::test_support {

class RecordingPort : public BattlePort {
public:
    std::vector<std::string> events;

    void paint_sprite(std::string_view picture, double x, double y) override {
        events.push_back("paint " + std::string(picture) + " " + std::to_string(static_cast<long>(x)) + " " +
                         std::to_string(static_cast<long>(y)));
    }
    void refresh_battle_picture() override { events.push_back("refresh"); }
    void play_sound(SoundRequest request) override { events.push_back("sound " + std::to_string(static_cast<int>(request))); }
    void pause(Pause kind) override { events.push_back(kind == Pause::ScanFlash ? "pause scan" : "pause blast"); }
};

class EffectsTest : public ::testing::Test {
protected:
    Battle b;
    RecordingPort port;
    BattleState& s = b.state;

    EffectsTest() {
        b.port = &port;
        s.cell_w = 207;
        s.cell_h = 203;
        s.max_damage = 10;
        s.click_label = "Click: 7";
        test_support::ring_with_barriers(s);
    }

    // A living unit on an exact cell, written into the grid, with its own iff code.
    Unit& place(int slot, int column, int row, int heading = kNorth) {
        Unit& u = s.unit(slot);
        u.pos_x = static_cast<int16_t>(column * s.cell_w);
        u.pos_y = static_cast<int16_t>(row * s.cell_h);
        u.heading = static_cast<int16_t>(heading);
        u.unit_name = "AI #" + std::to_string(slot);
        u.iff_code = "4109" + std::to_string(slot % 10);
        u.burn_rate = 1;
        u.fuel = 2500;
        u.ammo = 30;
        u.unit_dead = 0;
        s.battle_grid.set(column, row, static_cast<int16_t>(slot));
        return u;
    }

    void put(int column, int row, int16_t code) { s.battle_grid.set(column, row, code); }
    int16_t at(int column, int row) const { return s.battle_grid.at(column, row); }

    Unit& act_as(int slot, std::string line = "") {
        s.current_unit = static_cast<int16_t>(slot);
        s.current_line = std::move(line);
        return s.current();
    }

    // Picture position of a cell, as the recorder writes it.
    std::string paint(std::string_view picture, int column, int row) const {
        return "paint " + std::string(picture) + " " + std::to_string(column * s.cell_w) + " " +
               std::to_string(row * s.cell_h);
    }

    // The play-by-play lines, without their CR LF ends.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = s.play_by_play.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(s.play_by_play.substr(start, end - start));
        EXPECT_EQ(start, s.play_by_play.size()) << "play-by-play must end with CR LF";
        return lines;
    }

    bool recorded(const std::string& event) const {
        for (const auto& e : port.events)
            if (e == event) return true;
        return false;
    }
};

}  // namespace cybrawl::test_support
