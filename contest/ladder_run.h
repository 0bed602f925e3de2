// Plays a ladder's battles on several threads. Each battle is self-contained (its own Battle, its
// own seed), and every result lands in its battle's place, so the results are the same for any
// number of threads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/kept_files.h"
#include "contest/ladder_lines.h"
#include "contest/worker_pool.h"

namespace cybrawl {

// Called on the calling thread as battles finish: how many are done of how many.
using LadderProgress = std::function<void(int done, int total)>;

// One battle; a battle that throws (out of memory, say) is a battle that was not played. With a
// `replay_folder`, its replay goes there as plan-NNNNNN.replay (the battle's plan line).
ResultLine play_battle_line(const BattleLine& line, const KeptFiles& kept, const std::string& replay_folder = "");

// `lines` in plan order; the results come back in the same order.
std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const KeptFiles& kept, int jobs,
                                          const LadderProgress& progress, const std::string& replay_folder = "");

// Battles handed in one at a time and their results handed out in the same order, each as soon as
// it and every one before it are done: a stopped run keeps what it finished, in plan order, and
// holds no more than the battles in flight. `emit` runs on the calling thread.
class BattleStream {
public:
    using Emit = std::function<void(const ResultLine& result)>;
    // With a `replay_folder`, each battle's replay is saved there as play_battle_line does.
    BattleStream(const KeptFiles& kept, int jobs, Emit emit, std::string replay_folder = "");
    ~BattleStream();
    BattleStream(const BattleStream&) = delete;
    BattleStream& operator=(const BattleStream&) = delete;

    // Waits while twice `jobs` battles are in flight.
    void play(BattleLine line);
    // A result made without playing (a battle whose files could not be used), in its place.
    void add_result(ResultLine result);
    // Waits for every battle handed in, so `kept` may change before the next.
    void drain();
    // Hands out the results finished so far without waiting, for a caller that is about to wait
    // for input. Returns whether battles are still in flight.
    bool emit_finished();

private:
    void take_some();
    void place(std::vector<std::pair<int, ResultLine>> finished);
    void emit_ready();

    const KeptFiles& kept_;
    int jobs_;
    Emit emit_;
    std::string replay_folder_;
    std::unique_ptr<WorkerPool<ResultLine>> pool_;  // none for one job: battles play on the caller
    std::map<int, std::optional<ResultLine>> waiting_;  // by place; empty while in flight
    int next_place_ = 0;
    int in_flight_ = 0;
};

}  // namespace cybrawl
