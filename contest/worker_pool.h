// A fixed set of threads that run numbered tasks and hold each result until the caller takes it,
// so a caller can hand out work as it becomes known and put the results back in its own order.
// The knock-out and the ladder both play their battles through it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace cybrawl {

template <class Result>
class WorkerPool {
public:
    // A task must not throw: a battle that fails says so in its result.
    using Task = std::function<Result()>;

    explicit WorkerPool(int threads) {
        threads_.reserve(static_cast<size_t>(threads));
        for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { work(); });
    }

    // Tasks not yet started are dropped; those running are finished and their results dropped.
    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            waiting_.clear();
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void add(int number, Task task) {
        {
            std::lock_guard lock(mutex_);
            waiting_.emplace_back(number, std::move(task));
        }
        changed_.notify_all();
    }

    // Waits until at least one task has finished, and takes every finished result with its
    // number, in the order they finished. The caller must have added a task not yet taken.
    std::vector<std::pair<int, Result>> take_finished() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !finished_.empty(); });
        return std::exchange(finished_, {});
    }

    // Every result finished so far, without waiting; none when none has finished.
    std::vector<std::pair<int, Result>> take_finished_now() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

private:
    void work() {
        for (;;) {
            std::pair<int, Task> next;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
                if (closing_) return;
                next = std::move(waiting_.front());
                waiting_.pop_front();
            }
            Result result = next.second();
            {
                std::lock_guard lock(mutex_);
                finished_.emplace_back(next.first, std::move(result));
            }
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, Task>> waiting_;
    std::vector<std::pair<int, Result>> finished_;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace cybrawl
