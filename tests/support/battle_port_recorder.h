// A port that writes down what the battle asks of the window, in order, for the tests of the
// battle start, the turn loop, the results and the unit drawing. `on_yield` lets a test act the
// way the window's event handlers would during the per-pass yield.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/battle_port.h"

namespace cybrawl::battle_tests {

struct Square {
    double x, y, w, h;
    int colour;
};

class PortRecorder : public BattlePort {
public:
    std::vector<std::string> events;
    std::vector<Square> squares;
    std::map<int, std::string> status_captions;  // latest caption per slot
    std::map<int, bool> name_label_visible;      // latest visibility per slot
    std::map<int, bool> status_label_visible;
    int beeps = 0;
    int pass_delays = 0;
    int yields = 0;
    std::function<void(int)> on_yield;  // called with the number of the yield (1 = first pass)

    void paint_sprite(std::string_view picture, double x, double y) override {
        events.push_back("paint " + std::string(picture) + " " + std::to_string(static_cast<long>(x)) + " " +
                         std::to_string(static_cast<long>(y)));
    }
    void draw_square(double x, double y, double w, double h, int colour) override {
        squares.push_back({x, y, w, h, colour});
        events.push_back("square");
    }
    void refresh_battle_picture() override { events.push_back("refresh"); }
    void load_battle_sprites() override { events.push_back("load sprites"); }
    void place_name_label(int slot, double left, double top, std::string_view caption) override {
        events.push_back("label " + std::to_string(slot) + " " + std::to_string(static_cast<long>(left)) + " " +
                         std::to_string(static_cast<long>(top)) + " " + std::string(caption));
    }
    void show_name_label(int slot, bool visible) override { name_label_visible[slot] = visible; }
    void set_status_label(int slot, std::string_view caption) override { status_captions[slot] = caption; }
    void show_status_label(int slot, bool visible) override { status_label_visible[slot] = visible; }
    void show_summary_button(bool visible) override { events.push_back(visible ? "summary button" : "hide summary button"); }
    void show_screen(Screen screen) override { events.push_back("screen " + std::to_string(static_cast<int>(screen))); }
    void set_load_caption(std::string_view caption) override { events.push_back("load caption " + std::string(caption)); }
    void open_sound_effects() override { events.push_back("open sound"); }
    void play_sound(SoundRequest request) override { events.push_back("sound " + std::to_string(static_cast<int>(request))); }
    void pause(Pause kind) override { pass_delays += kind == Pause::PassDelay; }
    void yield() override {
        ++yields;
        if (on_yield) on_yield(yields);
    }
    void message_box(std::string_view text) override { events.push_back("message " + std::string(text)); }
    void beep() override { ++beeps; }
    void set_caption(std::string_view caption) override { last_caption = caption; }
    bool shows_status() const override { return true; }

    std::string last_caption;
};

}  // namespace cybrawl::battle_tests
