/*
 * Plays prepared battle lines one after another or on several threads, and returns one result per
 * line in the order of the lines. Workers draw the next index from a shared counter, while the
 * calling thread only waits, reports progress and joins them.
 */
#include "battle/ladder_run.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace cybrawl {

ResultLine play_battle_line(const BattleLine& line, const PreloadedFiles& held) {
    // An exception becomes a failed result, so one bad battle does not end the run; leaving a
    // worker thread, it would end the program.
    try {
        return result_of(line, play_headless_battle(battle_request(line, &held)));
    } catch (const std::exception& e) {
        return failed_result(line, std::string("the battle failed: ") + e.what());
    }
}

std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const PreloadedFiles& held, int jobs,
                                          const LadderProgress& progress) {
    const int total = static_cast<int>(lines.size());
    std::vector<ResultLine> results(lines.size());
    if (jobs <= 1) {
        for (int i = 0; i < total; ++i) {
            results[static_cast<size_t>(i)] = play_battle_line(lines[static_cast<size_t>(i)], held);
            if (progress) progress(i + 1, total);
        }
        return results;
    }

    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    auto worker = [&] {
        for (size_t i = next++; i < lines.size(); i = next++) {
            // The list already has its full size and each index is drawn once, so workers write
            // separate elements without a lock.
            results[i] = play_battle_line(lines[i], held);
            {
                std::lock_guard lock(mutex);
                ++done;
            }
            changed.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs && k < total; ++k) threads.emplace_back(worker);
    int reported = 0;
    while (reported < total) {
        std::unique_lock lock(mutex);
        // The count may jump: from 3 to 5 progress is called once, with 5.
        changed.wait(lock, [&] { return done > reported; });
        reported = done;
        // Released first, so a slow progress call does not hold up the workers.
        lock.unlock();
        if (progress) progress(reported, total);
    }
    for (std::thread& t : threads) t.join();
    return results;
}

}  // namespace cybrawl
