#include "contest/ladder_run.h"

#include <algorithm>
#include <exception>

#include "base/file_paths.h"
#include "contest/worker_pool.h"
#include "replay/replay_file.h"

namespace cybrawl {

namespace {

// The plan knows each bot's hash; the battle, reading kept files, cannot look at their bytes.
std::string save_replay(const BattleLine& line, Replay& replay, const std::string& folder) {
    if (replay.passes.empty()) return {};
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
        if (request.record_replay) result.replay_error = save_replay(line, played.replay, replay_folder);
        return result;
    } catch (const std::exception& e) {
        return failed_result(line, std::string("the battle failed: ") + e.what());
    }
}

std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const KeptFiles& kept, int jobs,
                                          const LadderProgress& progress, const std::string& replay_folder) {
    const int total = static_cast<int>(lines.size());
    std::vector<ResultLine> results(lines.size());
    if (jobs <= 1) {
        for (int i = 0; i < total; ++i) {
            results[static_cast<size_t>(i)] = play_battle_line(lines[static_cast<size_t>(i)], kept, replay_folder);
            if (progress) progress(i + 1, total);
        }
        return results;
    }

    WorkerPool<ResultLine> pool(std::min(jobs, total));
    for (int i = 0; i < total; ++i)
        pool.add(i, [&lines, &kept, &replay_folder, i] {
            return play_battle_line(lines[static_cast<size_t>(i)], kept, replay_folder);
        });
    for (int done = 0; done < total;) {
        for (auto& [i, result] : pool.take_finished()) {
            results[static_cast<size_t>(i)] = std::move(result);
            ++done;
        }
        if (progress) progress(done, total);
    }
    return results;
}

}  // namespace cybrawl
