#include "battle/headless_battle.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "ai/language_cache.h"
#include "base/battle_display.h"
#include "base/numbers.h"
#include "battle/battle_start.h"
#include "battle/replay_recorder.h"

namespace cybrawl {

namespace {

// Message boxes shown during the passes become the result's messages; a load that fails is
// told by the outcome.
class HeadlessPort : public BattlePort {
public:
    void open_sound_effects() override { passes_started_ = true; }
    void message_box(std::string_view text) override {
        if (passes_started_) messages.emplace_back(text);
    }

    std::vector<std::string> messages;

private:
    bool passes_started_ = false;
};

void set_battle_list(Battle& b, const std::array<std::string, kMaxUnits>& entries) {
    b.battle_list = entries;
    int count = 0;
    for (const std::string& entry : entries) count += !trim_spaces(entry).empty();
    b.state.battle_list_count = static_cast<int16_t>(count);
}

// The fields a battle start leaves as the battle before left them.
void forget_previous_battle(BattleState& s) {
    for (Unit& u : s.units) {
        u.random_value = 0;
        u.bumped = 0;
        u.anim_frame = 0;
        u.missile_x = 0;
        u.missile_y = 0;
        u.missile_heading = 0;
        u.program.program_lines.clear_all();
    }
    s.nearest_enemy = 0;
    s.click_label.clear();
    s.click_label += '0';  // as at program start
    s.battle_grid = BattleGrid{};
}

}  // namespace

std::vector<UnitResult> unit_results(const Battle& b) {
    const BattleState& s = b.state;
    std::vector<UnitResult> units;
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        if (u.unit_ai_file.empty()) continue;
        units.push_back({u.unit_ai_file, u.unit_name, u.unit_author, u.damage, u.fuel, b.final_scores[k], 0});
    }
    for (UnitResult& unit : units) {
        std::vector<long long> higher;
        for (const UnitResult& other : units)
            if (other.score > unit.score) higher.push_back(other.score);
        std::sort(higher.begin(), higher.end());
        unit.place = static_cast<int>(std::unique(higher.begin(), higher.end()) - higher.begin()) + 1;
    }
    return units;
}

void prepare_tournament_battle(Battle& b, const std::array<std::string, kMaxUnits>& entries, uint64_t seed) {
    set_battle_list(b, entries);
    b.rng.seed(seed);
    forget_previous_battle(b.state);
    b.state.tournament_running = 1;
    b.state.next_winner_slot = 1;  // the winners come back in slots 1, 2, ...
}

void prepare_fresh_battle(Battle& b, const std::array<std::string, kMaxUnits>& entries, uint64_t seed) {
    // On the heap: the state holds the tournament's 2000 file names and ten programs.
    auto fresh = std::make_unique<BattleState>();
    b.state = std::move(*fresh);
    b.debug_routine.clear();
    b.stop_reason = StopReason::None;
    set_battle_list(b, entries);
    b.rng.seed(seed);
}

PlayedBattle played_battle_of(const Battle& b, const BattleOutcome& outcome) {
    const BattleState& s = b.state;
    PlayedBattle played;
    played.outcome = outcome;
    played.finished = outcome.summary_ready();
    played.tournament_stopped = s.tournament_running != 1;
    played.summary_text = b.summary_text;
    played.results_block = b.results_block;
    played.debug_watch = b.debug_watch;
    if (played.finished) {
        played.units = unit_results(b);
        played.passes = b.pass_count;
        for (int slot = 1; slot < s.next_winner_slot && slot <= kTournamentFiles; ++slot)
            played.winners.push_back(s.tournament_files[slot]);
    }
    return played;
}

namespace {

// What the interpreter learned of programs, kept by each thread for its next headless battle. A
// ladder plays the same few programs thousands of times; made afresh every battle, the memos cost
// a third of a short battle's time in allocation. Reuse is safe: a loaded program's lines carry a
// version no other load has, and line facts depend on the text alone.
std::shared_ptr<LanguageCache> thread_language_cache() {
    thread_local const std::shared_ptr<LanguageCache> cache = std::make_shared<LanguageCache>();
    return cache;
}

// One spare per thread: a worker records its next battle into the replay it wrote last.
thread_local Replay lent_replay;

}  // namespace

void lend_replay_memory(Replay spent) { lent_replay = std::move(spent); }

PlayedBattle play_headless_battle(const HeadlessBattle& request) {
    // A Battle is large (ten programs of 1000 lines); it lives on the heap, not a thread's stack.
    auto b = std::make_unique<Battle>();
    b->language_cache = thread_language_cache();
    HeadlessPort port;
    b->port = &port;
    b->settings = request.settings;
    b->working_folder = request.working_folder;
    b->kept_files = request.files;
    set_picture_scale(*b, request.picture_width, request.picture_height);
    b->state.battle_number = static_cast<int16_t>(request.battle_number - 1);  // the start counts it
    if (request.tournament) {
        b->settings.save_tournament_summaries = false;
        prepare_tournament_battle(*b, request.entries, request.seed);
    } else {
        set_battle_list(*b, request.entries);
        b->rng.seed(request.seed);
    }

    std::optional<ReplayRecorder> recorder;
    if (request.record_replay) {
        recorder.emplace(*b, request.seed, std::move(lent_replay));
        attach_recorder(*b, *recorder);
    }
    const BattleOutcome outcome = start_battle(*b);
    detach_recorder(*b);

    PlayedBattle played = played_battle_of(*b, outcome);
    if (recorder) played.replay = recorder->take();
    played.messages = std::move(port.messages);
    if (!request.tournament) played.tournament_stopped = false;
    b->port = &Battle::null_port;
    return played;
}

}  // namespace cybrawl
