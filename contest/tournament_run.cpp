/*
 * Alternates between planning and recording until the knock-out ends. On one thread each battle is
 * played and recorded before the next is planned; with a pool, all known battles go out at once
 * and early results wait in a map until their number comes up. In both cases the recorder is
 * called straight after record_battle, with its verdict.
 */
#include "contest/tournament_run.h"

#include <exception>
#include <map>
#include <utility>

#include "contest/worker_pool.h"

namespace cybrawl {

namespace {

// A battle whose play threw (out of memory, say) is a battle that could not be played.
PlayedBattle play_safely(const BattlePlayer& play, const TournamentBattle& battle) {
    // An exception leaving a pool thread would terminate the program, so it is turned into a
    // result carrying a message.
    try {
        return play(battle);
    } catch (const std::exception& e) {
        PlayedBattle failed;
        failed.messages.push_back(std::string("Battle ") + std::to_string(battle.number) + " failed: " + e.what());
        return failed;
    }
}

KnockOutEnd run_in_turn(KnockOut& ko, const BattlePlayer& play, const BattleRecorder& recorded) {
    while (std::optional<TournamentBattle> battle = plan_next_battle(ko)) {
        PlayedBattle played = play_safely(play, *battle);
        bool counts = record_battle(ko, played);
        recorded(*battle, played, counts);
    }
    return ko.end;
}

KnockOutEnd run_in_parallel(KnockOut& ko, int jobs, const BattlePlayer& play, const BattleRecorder& recorded) {
    using Played = std::pair<TournamentBattle, PlayedBattle>;
    // Tasks hold `play` by reference; that works because destroying the pool on return joins its
    // threads while `play` still exists.
    WorkerPool<Played> pool(jobs);
    std::map<int, Played> finished;  // by battle number, until its turn to be recorded
    // Only this thread touches the knock-out.
    for (;;) {
        while (std::optional<TournamentBattle> battle = plan_next_battle(ko)) {
            const int number = battle->number;
            pool.add(number, [&play, battle = std::move(*battle)] { return Played{battle, play_safely(play, battle)}; });
        }
        // After an early end, battles still waiting or running are left to the pool's destructor,
        // which discards their results.
        if (ko.end != KnockOutEnd::Running || ko.battles_recorded == ko.battles_planned) break;

        const int number = ko.battles_recorded + 1;
        // The battle awaited is planned but unrecorded, so it is still in the pool or already
        // taken, and the wait can end. If battle 2 finishes before battle 1, it stays in the map
        // for the next round.
        while (finished.count(number) == 0)
            for (auto& [n, played] : pool.take_finished()) finished.emplace(n, std::move(played));
        auto it = finished.find(number);
        const Played next = std::move(it->second);
        finished.erase(it);
        bool counts = record_battle(ko, next.second);
        recorded(next.first, next.second, counts);
    }
    return ko.end;
}

}  // namespace

KnockOutEnd run_knock_out(KnockOut& ko, int jobs, const BattlePlayer& play, const BattleRecorder& recorded) {
    if (jobs <= 1) return run_in_turn(ko, play, recorded);
    return run_in_parallel(ko, jobs, play, recorded);
}

}  // namespace cybrawl
