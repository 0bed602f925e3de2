// Sample battles recorded as they play: the replay's last pass is the battle's end, its texts are
// the summary's and the Debug Watch's, the file reads back as written, and recording changes
// nothing of the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "base/battle_display.h"
#include "base/battle_stop.h"
#include "base/content_hash.h"
#include "base/file_paths.h"
#include "base/grid_access.h"
#include "battle/battle_start.h"
#include "battle/replay_recorder.h"
#include "replay/replay_file.h"
#include "support/temp_folder.h"
#include "support/units_as_rows.h"

namespace cybrawl {
namespace {

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";

// Programs that between them change a unit's numbers every way a battle can: self destruct,
// energy discharge, repairs, shields, a missile fired with the shield up and one that hits, mines,
// running dry, and a program that ends (its unit stands, its walking frame no longer steps).
const std::string& close_quarters_folder() {
    static const testing::TempFolder folder;
    static const bool written = [] {
        const std::vector<std::pair<const char*, const char*>> programs = {
            {"bomber.ai", "name Bomber\r\na:\r\nmove forward\r\nscan perimeter\r\n"
                          "if scan found enemy then self destruct\r\nif bump barrier then turn right\r\ngoto a\r\n"},
            {"zapper.ai", "name Zapper\r\na:\r\nmove forward\r\nscan perimeter\r\nif scan found enemy then discharge energy\r\n"
                          "if damage is > 2 then attempt repairs\r\nif bump barrier then turn left\r\ngoto a\r\n"},
            {"idler.ai", "name Idler\r\nraise shield\r\nlay mines on\r\n"},
            {"gunner.ai", "name Gunner\r\nlay mines on\r\na:\r\nraise shield\r\nlaunch missile\r\nlower shield\r\n"
                          "scan forward\r\nif scan found enemy then fire weapon\r\nif scan found enemy then launch missile\r\n"
                          "move forward\r\nif bump barrier then turn right\r\ngoto a\r\n"},
        };
        for (const auto& [name, text] : programs) folder.write(name, encode_ai_text(text, 7));
        return true;
    }();
    (void)written;
    return folder.path();
}

struct SampleBattle {
    const char* name;
    std::vector<std::string> units;
    std::string map;           // "" = the built-in map
    std::string watch = "1";   // the debug unit box
    long long stop_after = 0;  // passes before the window's stop; 0 = played to its end
    long long rescale_after = 0;  // passes before the picture takes another scale, as a resized window does
    std::string fuel = "2500";
    bool close_quarters = false;  // the programs of close_quarters_folder, beside the samples
    uint64_t seed = 4242;
};

const std::vector<SampleBattle> kBattles = {
    {"two units, built-in map", {"hunter.ai", "tank.ai"}, ""},
    {"two units, crossroads, tutor watched", {"wolf.ai", "tutor.ai"}, "crossroads.map", "2"},
    {"ten units, orchard",
     {"crawler.ai", "drunkard.ai", "hunter.ai", "medic.ai", "minelayer.ai", "sniper.ai", "tank.ai", "tutor.ai",
      "wolf.ai", "hunter.ai"},
     "orchard.map", "8"},
    {"ten units, built-in map, stopped at pass 150",
     {"crawler.ai", "drunkard.ai", "hunter.ai", "medic.ai", "minelayer.ai", "sniper.ai", "tank.ai", "tutor.ai",
      "wolf.ai", "sniper.ai"},
     "", "8", 150},
    {"two units, picture rescaled at pass 90", {"hunter.ai", "tank.ai"}, "", "1", 0, 90},
    {"ten units at close quarters",
     {"bomber.ai", "zapper.ai", "idler.ai", "gunner.ai", "bomber.ai", "zapper.ai", "gunner.ai", kSamples + "/hunter.ai",
      kSamples + "/wolf.ai", kSamples + "/tank.ai"},
     "", "1", 0, 0, "400", true, 3},
};

// What the battle asked of its picture, as draws: cells at the scale of the moment, pictures by name.
struct PictureDraw {
    ReplayDrawKind kind = ReplayDrawKind::Sprite;
    std::string picture;
    long column = 0;
    long row = 0;

    bool operator==(const PictureDraw&) const = default;
};

class PicturePort : public BattlePort {
public:
    explicit PicturePort(const Battle& b) : b_(b) {}
    std::vector<PictureDraw> draws;

    void paint_sprite(std::string_view picture, double x, double y) override {
        draws.push_back({ReplayDrawKind::Sprite, std::string(picture), cell(x, b_.state.cell_w), cell(y, b_.state.cell_h)});
    }
    void draw_square(double x, double y, double w, double h, int) override {
        draws.push_back({ReplayDrawKind::WatchedSquare, "", cell(x - w, b_.state.cell_w), cell(y - h, b_.state.cell_h)});
    }
    void pause(Pause kind) override {
        if (kind == Pause::ScanFlash) draws.push_back({ReplayDrawKind::ScanFlashPause, "", 0, 0});
        if (kind == Pause::Blast) draws.push_back({ReplayDrawKind::BlastPause, "", 0, 0});
    }

private:
    static long cell(double pixel, int16_t side) { return std::lround(pixel / (side > 0 ? side : 1)); }
    const Battle& b_;
};

std::vector<int16_t> map_of(const BattleState& s) {
    std::vector<int16_t> cells;
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) cells.push_back(s.battle_grid.at(column, row));
    return cells;
}

struct Played {
    std::unique_ptr<Battle> b = std::make_unique<Battle>();
    std::unique_ptr<PicturePort> port = std::make_unique<PicturePort>(*b);
    Replay replay;
    std::vector<std::vector<ReplayUnitPass>> units_by_pass;  // [pass - 1]: the battle's units after it
    std::vector<std::vector<int16_t>> map_by_pass;           // [pass - 1]: the map's cells after it
};

// Plays the battle in steps, as the window does, from the sample's seed unless given another, with
// a recorder when `record` (recording into the memory of `spent`).
Played play(const SampleBattle& sample, bool record, uint64_t seed = 0, Replay spent = {}) {
    if (seed == 0) seed = sample.seed;
    Played played;
    Battle& b = *played.b;
    b.port = played.port.get();
    b.working_folder = sample.close_quarters ? close_quarters_folder() : kSamples;
    b.settings.starting_fuel = sample.fuel;
    b.settings.map_file = sample.map;
    b.settings.debug_unit = sample.watch;
    b.rng.seed(seed);
    for (std::size_t k = 0; k < sample.units.size(); ++k) b.battle_list[k] = sample.units[k];
    b.state.battle_list_count = static_cast<int16_t>(sample.units.size());
    std::unique_ptr<ReplayRecorder> recorder;
    if (record) {
        recorder = std::make_unique<ReplayRecorder>(b, seed, std::move(spent));
        attach_recorder(b, *recorder);
    }
    BattleRun run(b);
    while (!run_over(run)) {
        if (step_battle(run) != BattleStep::Pass) continue;
        played.units_by_pass.push_back(testing::units_as_rows(b));
        played.map_by_pass.push_back(map_of(b.state));
        if (b.pass_count == sample.rescale_after) set_picture_scale(b, 1000, 700);
        if (b.pass_count == sample.stop_after) stop_battle(b, StopReason::CancelBattle);
    }
    if (recorder) played.replay = recorder->take();
    detach_recorder(b);
    b.port = &Battle::null_port;
    return played;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class SampleBattleTest : public ::testing::TestWithParam<SampleBattle> {};

TEST_P(SampleBattleTest, RecordingChangesNothingOfTheBattle) {
    const Played plain = play(GetParam(), false);
    const Played recorded = play(GetParam(), true);
    ASSERT_FALSE(plain.b->summary_text.empty());
    EXPECT_EQ(recorded.b->summary_text, plain.b->summary_text);
    EXPECT_EQ(recorded.b->debug_watch, plain.b->debug_watch);
    EXPECT_EQ(recorded.b->pass_count, plain.b->pass_count);
}

TEST_P(SampleBattleTest, LastPassIsTheBattlesEnd) {
    const Played played = play(GetParam(), true);
    const Battle& b = *played.b;
    const Replay& r = played.replay;
    ASSERT_EQ(r.units.size(), GetParam().units.size());
    ASSERT_EQ(r.pass_count(), static_cast<std::size_t>(b.pass_count) + 1);
    EXPECT_EQ(r.last_pass(), b.pass_count);
    EXPECT_EQ(r.cancelled, GetParam().stop_after > 0);
    EXPECT_EQ(r.summary, b.summary_text);
    const ReplayUnitRows rows = r.units_at(r.pass_count() - 1);
    for (std::size_t i = 0; i < r.units.size(); ++i) {
        SCOPED_TRACE("unit " + std::to_string(i + 1));
        const int slot = r.units[i].slot;
        const Unit& u = b.state.unit(slot);
        const ReplayUnitPass& last = rows[i];
        const Cell cell = cell_of_unit(b.state, slot);
        EXPECT_EQ(last.column, cell.column);
        EXPECT_EQ(last.row, cell.row);
        EXPECT_EQ(last.heading, u.heading);
        EXPECT_EQ(last.damage, u.damage);
        EXPECT_EQ(last.fuel, u.fuel);
        EXPECT_EQ(last.ammo, u.ammo);
        EXPECT_EQ(last.shield_up, u.shield_up);
        EXPECT_EQ(last.alive, u.unit_dead == 0);
        EXPECT_EQ(r.units[i].name, u.unit_name);
        EXPECT_EQ(r.units[i].final_score, b.final_scores[slot]);
        // The hash of the bytes the unit was loaded from, never the program text.
        EXPECT_EQ(r.units[i].content_hash, content_hash(read_file(resolve_path(b.working_folder, r.units[i].ai_file)).bytes));
    }
    // The start's map with every pass's changes laid over it is the battle's last map.
    std::vector<int16_t> cells = r.map_cells;
    for (const ReplayCellChange& change : r.cell_changes) cells[change.row * kMapColumns + change.column] = change.cell;
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column)
            ASSERT_EQ(cells[row * kMapColumns + column], b.state.battle_grid.at(column, row)) << column << "," << row;
}

// A unit's row is kept only where it changes, and all rows at keyframes: every pass's rows, found
// from either, are the battle's units after that pass.
TEST_P(SampleBattleTest, EveryPassHasTheBattlesUnits) {
    const Played played = play(GetParam(), true);
    const Replay& r = played.replay;
    ASSERT_EQ(r.pass_count(), played.units_by_pass.size() + 1);
    ASSERT_GT(r.pass_count(), 2 * kUnitKeyframeSpacing);
    EXPECT_EQ(r.unit_keyframes.size(), ((r.pass_count() - 1) / kUnitKeyframeSpacing + 1) * r.units.size());
    for (std::size_t index = 1; index < r.pass_count(); ++index) {
        const ReplayUnitRows rows = r.units_at(index);
        ASSERT_EQ(rows.size(), r.units.size());
        const std::vector<ReplayUnitPass>& expected = played.units_by_pass[index - 1];
        for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]) << "pass " << index << ", unit " << i + 1;
        // Nothing is kept that was to be expected.
        const ReplayUnitRows before = r.units_at(index - 1);
        for (const ReplayUnitChange& change : r.unit_changes_of(index))
            ASSERT_NE(change.row, expected_after_pass(before[static_cast<std::size_t>(change.unit)])) << "pass " << index;
    }
}

// The draws of every pass, one by one (a scan's flash kept as one draw given as its paints, its
// pause and the grass painted back), are what the battle asked its picture to do, in order.
TEST_P(SampleBattleTest, DrawsAreWhatThePictureWasAskedFor) {
    const Played played = play(GetParam(), true);
    const Replay& r = played.replay;
    std::vector<ReplayDraw> one_by_one;
    for (std::size_t index = 0; index < r.pass_count(); ++index) append_picture_draws(r, r.pass(index), one_by_one);
    std::vector<PictureDraw> kept;
    for (const ReplayDraw& d : one_by_one)
        kept.push_back({d.kind, d.kind == ReplayDrawKind::Sprite ? r.pictures.at(static_cast<std::size_t>(d.picture)) : "",
                        d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::WatchedSquare ? d.column : 0,
                        d.kind == ReplayDrawKind::Sprite || d.kind == ReplayDrawKind::WatchedSquare ? d.row : 0});
    ASSERT_EQ(kept.size(), played.port->draws.size());
    for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k], played.port->draws[k]) << "draw " << k;
    // Most scans are kept as one draw.
    const auto flashes = std::count_if(r.draws.begin(), r.draws.end(), [](const ReplayDraw& d) { return d.kind == ReplayDrawKind::ScanFlash; });
    EXPECT_GT(flashes, 0);
    EXPECT_LT(r.draws.size(), kept.size());
}

// The map at the start with each pass's changed cells laid over it is the battle's map after that
// pass, and no cell is kept as changed that did not change.
TEST_P(SampleBattleTest, EveryPassHasTheBattlesMap) {
    const Played played = play(GetParam(), true);
    const Replay& r = played.replay;
    ASSERT_EQ(r.pass_count(), played.map_by_pass.size() + 1);
    std::vector<int16_t> cells = r.map_cells;
    for (std::size_t index = 1; index < r.pass_count(); ++index) {
        for (const ReplayCellChange& change : r.pass(index).cells) {
            int16_t& cell = cells[static_cast<std::size_t>(change.row * kMapColumns + change.column)];
            ASSERT_NE(cell, change.cell) << "pass " << index;
            cell = change.cell;
        }
        ASSERT_EQ(cells, played.map_by_pass[index - 1]) << "pass " << index;
    }
}

TEST_P(SampleBattleTest, TextsAreTheSummarysAndTheDebugWatchs) {
    const Played played = play(GetParam(), true);
    EXPECT_EQ(joined(played.replay.play_by_play), played.b->state.play_by_play);
    EXPECT_EQ(joined(played.replay.trace), played.b->debug_watch);
    if (GetParam().watch != "1") EXPECT_FALSE(played.b->debug_watch.empty()) << "the watched unit traced nothing";
}

TEST_P(SampleBattleTest, FileReadsBackAsWritten) {
    const Played played = play(GetParam(), true);
    const std::string bytes = encode_replay(played.replay);
    const ReplayReadResult read = decode_replay(bytes, "sample.replay");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.replay == played.replay);
    EXPECT_LT(bytes.size(), 300u * 1024) << "a replay of the samples fits in 300 KB";
}

// A recorder handed the memory of another battle's replay keeps nothing of that battle.
TEST_P(SampleBattleTest, RecordingIntoASpentReplaysMemoryRecordsTheSame) {
    const Played fresh = play(GetParam(), true);
    Replay spent = play(kBattles[2], true, 99).replay;
    spent.summary = "left over";
    const Played reused = play(GetParam(), true, 0, std::move(spent));
    EXPECT_TRUE(reused.replay == fresh.replay);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleBattleTest, ::testing::ValuesIn(kBattles),
                         [](const ::testing::TestParamInfo<SampleBattle>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The close quarters battle is worth its place only while it does what it was written for.
TEST(ReplayRecording, TheCloseQuartersBattleChangesUnitsEveryWay) {
    const SampleBattle& sample = kBattles.back();
    ASSERT_TRUE(sample.close_quarters);
    const std::string summary = play(sample, true).b->summary_text;
    for (const char* event : {" self destructs ", " zaps ", " completes repairs ", " foolishly fires misile ", " hits ",
                              "'s misile ", " lands on a mine ", " takes flag ", " is killed!", " runs out of fuel "})
        EXPECT_NE(summary.find(event), std::string::npos) << event;
}

// The draws of every pass, one by one, with their pictures by name.
std::vector<std::string> named_draws(const Replay& r) {
    std::vector<std::string> named;
    std::vector<ReplayDraw> one_by_one;
    for (std::size_t index = 0; index < r.pass_count(); ++index) {
        one_by_one.clear();
        append_picture_draws(r, r.pass(index), one_by_one);
        for (const ReplayDraw& d : one_by_one)
            named.push_back(std::to_string(index) + ": " + std::to_string(static_cast<int>(d.kind)) + " " +
                            (d.kind == ReplayDrawKind::Sprite ? r.pictures[static_cast<std::size_t>(d.picture)] : "") + " " +
                            std::to_string(d.column) + "," + std::to_string(d.row));
    }
    return named;
}

// A replay kept before the walking frames were left out holds them among its draws: it draws as
// the same battle recorded now does (no frame twice), and is written again in its own format.
TEST(ReplayRecording, AnOlderReplayDrawsAsTheSameBattleRecordedNow) {
    const ReplayReadResult older =
        read_replay_file(std::string(CYBRAWL_SOURCE_DIR) + "/tests/fuzz/seeds/replay_file/two_units_format2.replay");
    ASSERT_TRUE(older.ok()) << older.error;
    ASSERT_EQ(older.replay.format_version, 2);
    const std::string bytes = encode_replay(older.replay);
    EXPECT_EQ(bytes[8], 2) << "written in format 2";
    const ReplayReadResult again = decode_replay(bytes, "again.replay");
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_TRUE(again.replay == older.replay);

    SampleBattle same{"the older replay's battle", {"hunter.ai", "sniper.ai"}, ""};
    same.fuel = "60";
    same.seed = older.replay.seed;
    const Played now = play(same, true);
    ASSERT_EQ(now.replay.format_version, kReplayFormatVersion);
    EXPECT_EQ(named_draws(now.replay), named_draws(older.replay));
}

// A battle that never starts (a program that does not load) leaves no replay, even when something
// was drawn before it gave up: nothing would be worth keeping or writing.
TEST(ReplayRecording, ABattleThatNeverStartsLeavesNoReplay) {
    const Played played = play({"a missing program", {"hunter.ai", "no-such-file.ai"}, ""}, true);
    EXPECT_EQ(played.b->pass_count, 0);
    EXPECT_TRUE(played.replay.empty());
    EXPECT_TRUE(played.replay.draws.empty());
}

}  // namespace
}  // namespace cybrawl
