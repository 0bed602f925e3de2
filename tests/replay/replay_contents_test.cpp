// What the front ends read off a replay without drawing it: seek-bar markers, the one-line
// description, and where two recordings of a battle first part.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "replay/replay.h"
#include "replay/replay_verify.h"
#include "replay_fixture.h"
#include "support/replay_passes.h"

namespace cybrawl {
namespace {

using replay_tests::small_replay;

// The fixture's passes hold a missile, its hit, a death and a scan flash. Only the hit and the
// death become markers, so a marker for either of the others would break the count of 2.
TEST(ReplayMarkers, DeathsAndMissileHitsInPassOrder) {
    Replay r = small_replay();
    const std::vector<ReplayMarker> markers = replay_markers(r);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].kind, ReplayMarkerKind::MissileHit);
    EXPECT_EQ(markers[0].pass, 1);
    // pass_index counts from the start, which is index 0, so pass 1 stands at index 1.
    EXPECT_EQ(markers[0].pass_index, 1);
    EXPECT_EQ(markers[0].unit, 1);
    EXPECT_EQ(markers[1].kind, ReplayMarkerKind::Death);
    EXPECT_EQ(markers[1].pass, 2);
    EXPECT_EQ(markers[1].unit, 2);
}

// A scan's flash kept as one draw comes out as its paints, its pause and the grass painted back;
// other draws come out as they are.
TEST(ReplayPictureDraws, AScanFlashComesOutPaintByPaint) {
    const Replay r = small_replay();
    std::vector<ReplayDraw> draws;
    // The kept flash names picture 3 and the pass's effect cells 1 and 2, which are 3,4 and 5,4.
    // Cell 0 is the death's 40,30 and must not be painted. Both cells get picture 3, then comes
    // one pause, then both get picture 0, the grass.
    append_picture_draws(r, r.pass(2), draws);
    const std::vector<ReplayDraw> expected = {{ReplayDrawKind::Sprite, 3, 3, 4},
                                              {ReplayDrawKind::Sprite, 3, 5, 4},
                                              {ReplayDrawKind::ScanFlashPause, 0, 0, 0},
                                              {ReplayDrawKind::Sprite, 0, 3, 4},
                                              {ReplayDrawKind::Sprite, 0, 5, 4}};
    EXPECT_EQ(draws, expected);
    // append_picture_draws adds to the vector it is given, so the flash's five draws must go
    // before the next comparison. Pass 1 has no scan flash, so its four draws come out unchanged.
    draws.clear();
    append_picture_draws(r, r.pass(1), draws);
    EXPECT_TRUE(std::ranges::equal(draws, r.pass(1).draws));
}

TEST(ReplayDescription, NamesUnitsMapPassesSeedAndWinner) {
    Replay r = small_replay();
    r.seed = 77;
    EXPECT_EQ(replay_description(r), "2 units (Alpha, Beta) on crossroads.map, 2 passes, seed 77, won by Alpha");
    // Beta moves from place 2 to place 1 and shares the win. The cancelled flag set below outranks
    // the places, which still say 1 for both.
    r.units[1].place = 1;
    EXPECT_EQ(replay_description(r), "2 units (Alpha, Beta) on crossroads.map, 2 passes, seed 77, won by Alpha and Beta");
    r.cancelled = true;
    EXPECT_EQ(replay_description(r), "2 units (Alpha, Beta) on crossroads.map, 2 passes, seed 77, cancelled");
}

// A change of the replay's passes, as whole passes.
template <typename Edit>
std::function<void(Replay&)> passes(Edit edit) {
    // edit is captured by value because the returned function runs after passes() has returned.
    return [edit](Replay& r) { testing::edit_passes(r, edit); };
}

// pass and unit are what first_difference must report; unit is 0 when the difference belongs to no
// single unit.
struct Change {
    const char* name;
    std::function<void(Replay&)> change;
    long long pass;
    int unit;
    const char* what;
};

TEST(ReplayDifference, TheFirstDifferenceIsNamed) {
    const std::vector<Change> changes = {
        {"damage", passes([](auto& p) { p[1].units[1].damage = 8; }), 1, 2, "damage is 7 in the replay, 8 now"},
        {"a later change is not the first",
         passes([](auto& p) {
             // Pass 2 is changed before pass 1 here, yet pass 1 must be reported: the order is the
             // battle's, not that of the edits.
             p[2].units[0].fuel = 1;
             p[1].units[0].row = 9;
         }),
         1, 1, "row is 4 in the replay, 9 now"},
        {"alive", passes([](auto& p) { p[2].units[1].alive = true; }), 2, 2, "alive is 0 in the replay, 1 now"},
        {"play-by-play",
         passes([](auto& p) { p[2].play_by_play[0] = "Click: 2 Beta survives"; }),
         2, 0, "play-by-play line 1 is \"Click: 2 Beta is destroyed!\" in the replay, \"Click: 2 Beta survives\" now"},
        {"trace", passes([](auto& p) { p[1].trace.push_back("more"); }), 1, 0,
         "the number of trace lines is 1 in the replay, 2 now"},
        {"map cells", passes([](auto& p) { p[1].cells.pop_back(); }), 1, 0, "the map cells that changed differ"},
        {"the battle ends sooner", passes([](auto& p) { p.pop_back(); }), 1, 0, "the last pass is 2 in the replay, 1 now"},
        {"summary", [](Replay& r) { r.summary += "x"; }, 2, 0, "the summary differs"},
        {"map", [](Replay& r) { r.map_cells[0] = 20; }, 0, 0, "the map differs"},
    };
    const Replay recorded = small_replay();
    EXPECT_FALSE(first_difference(recorded, recorded));
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps one change from hiding behind another.
        Replay now = small_replay();
        c.change(now);
        const std::optional<ReplayDifference> d = first_difference(recorded, now);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->pass, c.pass);
        EXPECT_EQ(d->unit, c.unit);
        EXPECT_EQ(d->what, c.what);
    }
}

}  // namespace
}  // namespace cybrawl
