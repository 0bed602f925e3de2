#include "contest/ladder_run.h"

#include <algorithm>
#include <exception>

#include "contest/worker_pool.h"

namespace cybrawl {

ResultLine play_battle_line(const BattleLine& line, const KeptFiles& kept) {
    try {
        return result_of(line, play_headless_battle(battle_request(line, &kept)));
    } catch (const std::exception& e) {
        return failed_result(line, std::string("the battle failed: ") + e.what());
    }
}

std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const KeptFiles& kept, int jobs,
                                          const LadderProgress& progress) {
    const int total = static_cast<int>(lines.size());
    std::vector<ResultLine> results(lines.size());
    if (jobs <= 1) {
        for (int i = 0; i < total; ++i) {
            results[static_cast<size_t>(i)] = play_battle_line(lines[static_cast<size_t>(i)], kept);
            if (progress) progress(i + 1, total);
        }
        return results;
    }

    WorkerPool<ResultLine> pool(std::min(jobs, total));
    for (int i = 0; i < total; ++i)
        pool.add(i, [&lines, &kept, i] { return play_battle_line(lines[static_cast<size_t>(i)], kept); });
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
