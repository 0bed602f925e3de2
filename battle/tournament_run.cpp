/*
 * Plays a knock-out's battles until no more can be planned and returns how it ended. Each battle
 * goes from plan_next_battle to the player, then to record_battle and last to the recorder
 * callback. With one job or fewer that happens on the calling thread. With more, workers take
 * battles from a shared queue and hand results back by battle number, while the calling thread
 * alone plans and records, in number order. One mutex guards the queue, the results and the
 * closing flag.
 */
#include "battle/tournament_run.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace cybrawl {

namespace {

// A battle whose play threw (out of memory, say) is a battle that could not be played.
PlayedBattle play_safely(const BattlePlayer& play, const TournamentBattle& battle) {
    try {
        return play(battle);
    } catch (const std::exception& e) {
        // The failed battle keeps its default values apart from the message, and is recorded like
        // any other result, so one throwing battle doesn't stop the run.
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

// Battles handed to the workers and the results they hand back, keyed by battle number.
struct SharedWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<TournamentBattle> waiting;
    std::map<int, std::pair<TournamentBattle, PlayedBattle>> done;
    bool closing = false;
};

void worker(SharedWork& work, const BattlePlayer& play) {
    for (;;) {
        TournamentBattle battle;
        {
            std::unique_lock lock(work.mutex);
            work.changed.wait(lock, [&] { return work.closing || !work.waiting.empty(); });
            if (work.closing) return;
            battle = std::move(work.waiting.front());
            work.waiting.pop_front();
        }
        // Played with the lock released, or the workers would take turns instead of playing at the
        // same time.
        PlayedBattle played = play_safely(play, battle);
        {
            std::lock_guard lock(work.mutex);
            work.done.emplace(battle.number, std::make_pair(std::move(battle), std::move(played)));
        }
        // Idle workers and the recording thread wait on the same condition, so waking just one
        // could pick a worker and leave the recorder asleep.
        work.changed.notify_all();
    }
}

KnockOutEnd run_in_parallel(KnockOut& ko, int jobs, const BattlePlayer& play, const BattleRecorder& recorded) {
    SharedWork work;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(jobs));
    for (int k = 0; k < jobs; ++k) threads.emplace_back(worker, std::ref(work), std::cref(play));

    // Only this thread touches the knock-out.
    for (;;) {
        std::vector<TournamentBattle> known;
        while (std::optional<TournamentBattle> battle = plan_next_battle(ko)) known.push_back(std::move(*battle));
        if (!known.empty()) {
            std::lock_guard lock(work.mutex);
            for (TournamentBattle& battle : known) work.waiting.push_back(std::move(battle));
        }
        work.changed.notify_all();
        // Nothing could be planned above, so if every planned battle is also recorded, no result
        // is on its way and the wait below would never end.
        if (ko.end != KnockOutEnd::Running || ko.battles_recorded == ko.battles_planned) break;

        std::pair<TournamentBattle, PlayedBattle> next;
        {
            std::unique_lock lock(work.mutex);
            // Results are taken strictly by number: with 3 recorded, a finished battle 5 stays in
            // `done` until battle 4 has been recorded.
            const int number = ko.battles_recorded + 1;
            work.changed.wait(lock, [&] { return work.done.count(number) != 0; });
            auto it = work.done.find(number);
            next = std::move(it->second);
            work.done.erase(it);
        }
        bool counts = record_battle(ko, next.second);
        recorded(next.first, next.second, counts);
    }

    {
        // Battles still waiting are dropped; one being played runs to its end and its result is
        // left unread. The joins must come before `work` goes out of scope, since the workers hold
        // references to it.
        std::lock_guard lock(work.mutex);
        work.closing = true;
        work.waiting.clear();
    }
    work.changed.notify_all();
    for (std::thread& t : threads) t.join();
    return ko.end;
}

}  // namespace

KnockOutEnd run_knock_out(KnockOut& ko, int jobs, const BattlePlayer& play, const BattleRecorder& recorded) {
    if (jobs <= 1) return run_in_turn(ko, play, recorded);
    return run_in_parallel(ko, jobs, play, recorded);
}

}  // namespace cybrawl
