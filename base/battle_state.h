// The data model of a battle: ten unit slots, the grid and the per-battle fields.
// Arrays keep the game's 1-based index ranges; index 0 of a 1-based array is unused.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cybrawl {

constexpr int kMaxUnits = 10;
constexpr int kMapColumns = 45;
constexpr int kMapRows = 32;
constexpr int kGridColumns = 46;  // columns 0..45; column 45 is a spare column outside the map
constexpr int kGridRows = 34;     // rows 0..33; rows 32..33 are spare rows outside the map
constexpr int kProgramLines = 1000;
constexpr int kIfStackSize = 50;
constexpr int kVariableCount = 10;
constexpr int kTokenCount = 100;
constexpr int kTournamentFiles = 2000;

enum Heading : int16_t { kNorth = 1, kEast = 2, kSouth = 3, kWest = 4 };

enum CellCode : int16_t {
    kEmptyCell = 0,   // 1..10: the unit in that slot
    kBarrierCell = 20,
    kFlagCell = 30,
    kMineCell = 40,
};

struct BattleGrid {
    std::array<int16_t, kGridColumns * kGridRows> cells{};

    static bool contains(int column, int row) {
        return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
    }
    // Callers check contains() first (or use read_cell/write_cell of grid_access.h).
    int16_t at(int column, int row) const { return cells[row * kGridColumns + column]; }
    void set(int column, int row, int16_t code) {
        int16_t& cell = cells[row * kGridColumns + column];
        if (cell == code) return;
        cell = code;
        changed_rows |= uint64_t{1} << row;
        changed_columns[row] |= uint64_t{1} << column;
    }

    // A bit per row whose cells changed since the replay recorder last looked, and for each such
    // row a bit per column (the recorder clears both, with forget_changes), so a recorded pass
    // compares only those cells. Every write goes through set() to keep them true; a column's bit
    // is never set without its row's.
    uint64_t changed_rows = 0;
    std::array<uint64_t, kGridRows> changed_columns{};
    void forget_changes() {
        for (uint64_t rows = changed_rows; rows != 0; rows &= rows - 1) changed_columns[std::countr_zero(rows)] = 0;
        changed_rows = 0;
    }
};

// The stored lines of a program, 1..1000. Every write gives the lines a new version, unique in
// the program run (a copy keeps the version of what it copied), so what the interpreter learned
// from the lines is thrown away whenever they have changed. Lines are written only through
// set() and clear_all(): a reference kept to a line could change it behind the version's back.
class ProgramLines {
public:
    const std::string& operator[](std::size_t number) const { return lines_[number]; }
    void set(std::size_t number, std::string text) {
        lines_[number] = std::move(text);
        version_ = next_version();
    }
    void clear_all() {
        for (std::string& line : lines_) line.clear();
        version_ = next_version();
    }
    static constexpr std::size_t size() { return kProgramLines + 1; }
    // Equal versions mean equal lines.
    uint64_t version() const { return version_; }

private:
    static uint64_t next_version() {
        static std::atomic<uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    // On the heap: a unit's other fields stay close together for the loops over all units.
    std::vector<std::string> lines_ = std::vector<std::string>(kProgramLines + 1);
    uint64_t version_ = 0;  // all lines empty
};

struct AiProgram {
    ProgramLines program_lines;                                 // 1..1000
    int16_t program_counter = 0;
    std::array<std::string, kIfStackSize + 1> if_stack;        // 1..50, "" = free
    int16_t if_depth = 0;
    std::array<std::string, kVariableCount + 1> variables;     // 1..9 = ~v1..~v9, 10 = ~v0
};

// The numbers a replay keeps of a unit every pass, side by side: a recorder compares them with
// those of the pass before at a glance, and most units' are unchanged most passes. A battle that
// writes one of them notes it (BattleState::note_vitals), the walking frame apart.
struct UnitVitals {
    int16_t pos_x = 0;
    int16_t pos_y = 0;
    int16_t heading = 0;
    int16_t damage = 0;
    int16_t fuel = 0;
    int16_t ammo = 0;
    int16_t shield_up = 0;
    int16_t score = 0;
    int16_t unit_dead = 0;
    int16_t laying_mines = 0;
    int16_t anim_frame = 0;
};

// What BattleState::drawing_turn holds besides a slot: the slot while its missile steps, and
// after the pass's turns.
constexpr uint8_t kMissileStepTurn = 0x80;
constexpr uint8_t kAfterTurns = 0x7F;

// The walking frame a living unit shows after its turn, from the one it showed before: 0 and 1 take
// turns. A replay expects it of every living unit every pass.
constexpr int16_t next_walking_frame(int16_t frame) { return frame == 1 ? 0 : 1; }

struct Unit : UnitVitals {
    std::string unit_ai_file;  // "" = slot not in use
    int16_t bumped = 0;
    AiProgram program;
    std::string scan_result;
    std::string unit_name;
    int16_t random_value = 0;
    std::string iff_code;
    int16_t burn_rate = 0;
    int16_t fuel_out_reported = 0;
    int16_t missile_x = 0;
    int16_t missile_y = 0;
    int16_t missile_heading = 0;
    int16_t missile_active = 0;
    std::string unit_author;
    int16_t debug_on = 0;
    std::string ai_file_hash;  // content_hash() of the AI file as loaded; "" when loaded from decoded lines
};

// What the end of a turn makes of its line: not recognised (traced as such), recognised, or an
// "if" without "then" (traced as that). The commands and the fetch set it as they take a line.
enum RecognitionMark : int16_t { kUnrecognised = 0, kRecognised = 1, kMissingThen = 2 };

struct BattleState {
    int16_t battle_running = 0;
    int16_t current_unit = 0;
    std::string current_line;
    int16_t battle_list_count = 0;
    BattleGrid battle_grid;
    int16_t battle_number = 0;
    std::array<int16_t, kMaxUnits + 1> start_order{};                   // 1..10
    int16_t tournament_running = 0;
    std::array<std::string, kTournamentFiles + 1> tournament_files;     // 1..2000
    int16_t next_winner_slot = 0;
    int16_t max_damage = 0;
    int16_t next_start_slot = 0;
    int16_t load_progress = 0;
    int16_t cell_w = 0;
    int16_t cell_h = 0;
    std::string debug_message;
    std::array<std::string, kTokenCount + 1> token_buffer;              // 1..100
    // The words of a line split for "math" and "if value": a copy of the line, and where each
    // word lies in it (1..100), so the words outlive the rewrite of current_line they feed.
    std::string split_text;
    struct WordSpan {
        uint32_t from = 0;
        uint32_t size = 0;
    };
    std::array<WordSpan, kTokenCount + 1> word_spans;
    RecognitionMark line_consumed = kUnrecognised;
    bool line_too_long = false;  // the fetched line passed its length limit: executing it faults
    int16_t missile_impact = 0;
    int16_t sound_request = 0;
    int16_t nearest_enemy = 0;
    std::string click_label = "0";
    std::string play_by_play;

    std::array<Unit, kMaxUnits + 1> units;                               // 1..10
    // A bit per slot whose vitals were written since the replay recorder last looked, and one per
    // slot whose walking frame stepped (as every living unit's turn ends); the recorder clears
    // both. A recorded pass then compares with what it expected only the units written and the
    // living that did not step, not every unit.
    uint32_t vitals_written = 0;
    uint32_t walking_stepped = 0;
    // Whose part of the pass the picture's draws belong to, so a replay can leave each unit's
    // walking frame out and place it again: 0 before the pass's turns, a unit's slot during its
    // turn (with kMissileStepTurn added while its missile flies on), kAfterTurns after them.
    uint8_t drawing_turn = 0;
    void note_vitals(int slot) { vitals_written |= uint32_t{1} << slot; }
    void note_vitals(const Unit& u) { note_vitals(static_cast<int>(&u - units.data())); }
    void note_every_units_vitals() { vitals_written = ~uint32_t{0}; }
    void forget_unit_changes() {
        vitals_written = 0;
        walking_stepped = 0;
    }

    Unit& unit(int slot) { return units[slot]; }
    const Unit& unit(int slot) const { return units[slot]; }
    Unit& current() { return units[current_unit]; }
    const Unit& current() const { return units[current_unit]; }
};

// The setup screen's values as the engine reads them: texts and switches, read when needed.
struct BattleSettings {
    std::string starting_ammo = "30";
    std::string max_damage = "10";
    std::string starting_fuel = "2500";
    std::string map_file;
    bool debug_display = false;
    std::string debug_unit = "1";
    bool show_unit_names = true;
    bool sound_effects = false;
    bool cd_audio = false;
    bool save_snapshot = false;
    std::string security_password;
    std::string summary_file = "summary.txt";
    bool save_tournament_summaries = true;
    std::string tournament_file = "contest.txt";
};

}  // namespace cybrawl
