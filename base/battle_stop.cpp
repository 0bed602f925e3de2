/*
 * Stops a battle by changing its state only.
 */
#include "base/battle_stop.h"

#include "base/game_messages.h"

namespace cybrawl {

void stop_battle(Battle& b, StopReason why) {
    BattleState& s = b.state;
    if (why == StopReason::CancelBattle || why == StopReason::CloseWindow) s.tournament_running = 0;
    s.battle_running = 0;
    // The first reason stays: closing the window after a cancel leaves CancelBattle recorded.
    if (b.stop_reason == StopReason::None) b.stop_reason = why;
    if (why == StopReason::CancelBattle) {
        s.play_by_play += s.click_label;
        s.play_by_play += messages::kBattleTerminated;
    }
}

}  // namespace cybrawl
