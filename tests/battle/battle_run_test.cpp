// The battle in steps, as the window runs it from its event loop: which step comes when, and a
// stop made between two steps taking effect at the next one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "base/battle_stop.h"
#include "battle/battle_start.h"
#include "support/battle_port_recorder.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using battle_tests::PortRecorder;
using cybrawl::testing::TempFolder;

// The steps of a run with repeats folded: "MapCell x1440".
std::vector<std::string> folded(const std::vector<BattleStep>& steps) {
    static const char* const kNames[] = {"Began", "MapCell", "Programs", "Pass", "Ended"};
    std::vector<std::string> out;
    for (size_t k = 0; k < steps.size();) {
        size_t same = k;
        while (same < steps.size() && steps[same] == steps[k]) ++same;
        out.push_back(std::string(kNames[static_cast<int>(steps[k])]) + " x" + std::to_string(same - k));
        k = same;
    }
    return out;
}

class BattleRunTest : public ::testing::Test {
protected:
    TempFolder dir;
    PortRecorder port;
    std::unique_ptr<Battle> b = fresh_battle();

    std::unique_ptr<Battle> fresh_battle() {
        auto battle = std::make_unique<Battle>();
        battle->port = &port;
        battle->working_folder = dir.path();
        battle->settings.starting_fuel = "3";  // two idle units run dry after 30 passes
        battle->battle_list[0] = "IDLE.AI";
        battle->battle_list[1] = "IDLE.AI";
        return battle;
    }
    void SetUp() override {
        Random rng;  // not the battle's, whose draws place the units
        ASSERT_EQ(encode_ai_file(dir.path() + "/IDLE.AI", "; waits\r\n", rng), "");
    }

    // Steps until the run is over; `between` runs after every step with what it did.
    std::vector<BattleStep> play(BattleRun& run, const std::function<void(BattleStep)>& between = {}) {
        std::vector<BattleStep> steps;
        while (!run_over(run)) {
            steps.push_back(step_battle(run));
            if (between) between(steps.back());
        }
        return steps;
    }
};

TEST_F(BattleRunTest, TheLoadComesCellByCellThenOnePassPerStep) {
    BattleRun run(*b);
    const std::vector<BattleStep> steps = play(run);
    EXPECT_EQ(folded(steps), (std::vector<std::string>{"Began x1", "MapCell x1440", "Programs x1", "Pass x30", "Ended x1"}));
    EXPECT_EQ(b->pass_count, 30);
    EXPECT_EQ(run.outcome.result, BattleResult::Played);
    // A finished run stays finished.
    EXPECT_EQ(step_battle(run), BattleStep::Ended);
    EXPECT_EQ(b->pass_count, 30);

    // The whole run at once plays the same battle.
    const std::string stepped = b->summary_text;
    b = fresh_battle();
    EXPECT_TRUE(start_battle(*b).summary_ready());
    EXPECT_EQ(b->summary_text, stepped);
}

TEST_F(BattleRunTest, AStopBetweenStepsIsReadByTheNextStep) {
    struct Case {
        const char* name;
        BattleStep after;  // the stop follows the third step of this kind
        StopReason why;
        BattleResult result;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"Cancel Battle", BattleStep::Pass, StopReason::CancelBattle, BattleResult::Stopped,
         {"Began x1", "MapCell x1440", "Programs x1", "Pass x3", "Ended x1"}},
        {"Esc key", BattleStep::Pass, StopReason::EscapeKey, BattleResult::Stopped,
         {"Began x1", "MapCell x1440", "Programs x1", "Pass x3", "Ended x1"}},
        // A cancelled load runs out its cells, then reads the programs and plays nothing.
        {"Cancel on the load screen", BattleStep::MapCell, StopReason::CancelLoad, BattleResult::LoadCancelled,
         {"Began x1", "MapCell x1440", "Ended x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b = fresh_battle();
        BattleRun run(*b);
        int seen = 0;
        const std::vector<BattleStep> steps = play(run, [&](BattleStep done) {
            if (done == c.after && ++seen == 3) stop_battle(*b, c.why);
        });
        EXPECT_EQ(folded(steps), c.steps);
        EXPECT_EQ(run.outcome.result, c.result);
        EXPECT_EQ(run.outcome.stopped_by, c.why);
        EXPECT_EQ(b->pass_count, c.after == BattleStep::Pass ? 3 : 0);
    }
}

TEST_F(BattleRunTest, ARefusedSettingEndsTheRunAtItsFirstStep) {
    b->settings.max_damage = "none";
    BattleRun run(*b);
    EXPECT_EQ(step_battle(run), BattleStep::Ended);
    EXPECT_TRUE(run_over(run));
    EXPECT_EQ(run.outcome.result, BattleResult::NotStarted);
    EXPECT_EQ(run.outcome.setting, NumberSetting::MaximumDamage);
    EXPECT_TRUE(port.events.empty());
}

}  // namespace
}  // namespace cybrawl
