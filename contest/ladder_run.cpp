/*
 * Plays battle lines and hands on their results in the order the lines came, whichever battle ends
 * first. BattleStream::play gives a line the next place; with more than one job a pool plays it,
 * otherwise the calling thread does. Results are put into waiting_ by place, and emit_ready passes
 * on those at its front. After the last play, drain must be called to get the results still
 * outstanding.
 */
#include "contest/ladder_run.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/file_paths.h"
#include "contest/worker_pool.h"
#include "replay/replay_file.h"

namespace cybrawl {

namespace {

// The plan knows each bot's hash; the battle, reading kept files, cannot look at their bytes.
std::string save_replay(const BattleLine& line, Replay& replay, const std::string& folder) {
    // A battle without a recording writes no file and is not reported as an error.
    if (replay.empty()) return {};
    for (std::size_t k = 0; k < replay.units.size() && k < line.bots.size(); ++k)
        replay.units[k].content_hash = line.bots[k].hash;
    return write_replay_file(resolve_path(folder, ladder_replay_name(line.number)), replay);
}

}  // namespace

ResultLine play_battle_line(const BattleLine& line, const KeptFiles& kept, const std::string& replay_folder) {
    try {
        HeadlessBattle request = battle_request(line, &kept);
        request.record_replay = !replay_folder.empty();
        PlayedBattle played = play_headless_battle(request);
        ResultLine result = result_of(line, played);
        if (request.record_replay) {
            result.replay_error = save_replay(line, played.replay, replay_folder);
            // The replay's memory is given away here, so this must come after save_replay has
            // written it.
            lend_replay_memory(std::move(played.replay));
        }
        return result;
    } catch (const std::exception& e) {
        return failed_result(line, std::string("the battle failed: ") + e.what());
    }
}

std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const KeptFiles& kept, int jobs,
                                          const LadderProgress& progress, const std::string& replay_folder) {
    // The ladder's own stream, its results collected: one way of playing lines on threads.
    const int total = static_cast<int>(lines.size());
    std::vector<ResultLine> results;
    results.reserve(lines.size());
    {
        BattleStream stream(kept, jobs, [&](const ResultLine& r) {
            results.push_back(r);
            if (progress) progress(static_cast<int>(results.size()), total);
        }, replay_folder);
        for (const BattleLine& line : lines) stream.play(line);
        // Without this, results would be returned while battles were still in flight.
        stream.drain();
    }
    return results;
}

BattleStream::BattleStream(const KeptFiles& kept, int jobs, Emit emit, std::string replay_folder)
    : kept_(kept), jobs_(std::max(jobs, 1)), emit_(std::move(emit)), replay_folder_(std::move(replay_folder)) {
    if (jobs_ > 1) pool_ = std::make_unique<WorkerPool<ResultLine>>(jobs_);
}

// Emits nothing itself, so whatever drain has not delivered by now is not passed on.
BattleStream::~BattleStream() = default;

void BattleStream::play(BattleLine line) {
    if (!pool_) {
        add_result(play_battle_line(line, kept_, replay_folder_));
        return;
    }
    while (in_flight_ >= 2 * jobs_) take_some();
    // The empty entry goes in before the battle is handed over, so later results queue up behind
    // it. The loop above caps the battles in flight at twice the jobs: 8 for 4 jobs.
    const int place = next_place_++;
    waiting_.emplace(place, std::nullopt);
    ++in_flight_;
    // The job owns its line but reads the stream's members through this, so the stream has to stay
    // in place while jobs run.
    pool_->add(place, [this, battle = std::move(line)] { return play_battle_line(battle, kept_, replay_folder_); });
}

void BattleStream::add_result(ResultLine result) {
    waiting_.emplace(next_place_++, std::move(result));
    emit_ready();
}

void BattleStream::drain() {
    while (in_flight_ > 0) take_some();
    emit_ready();
}

// Takes what the pool has finished and tells whether battles are still in flight; without a pool
// that is false, as play has already finished them.
bool BattleStream::emit_finished() {
    if (pool_) place(pool_->take_finished_now());
    return in_flight_ > 0;
}

void BattleStream::take_some() { place(pool_->take_finished()); }

void BattleStream::place(std::vector<std::pair<int, ResultLine>> finished) {
    for (auto& [at, result] : finished) {
        waiting_[at] = std::move(result);
        --in_flight_;
    }
    emit_ready();
}

// Stops at the first place without a result: if 0 and 2 are done but 1 is not, 0 is emitted and 2
// waits until 1 arrives.
void BattleStream::emit_ready() {
    while (!waiting_.empty() && waiting_.begin()->second.has_value()) {
        emit_(*waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
    }
}

}  // namespace cybrawl
