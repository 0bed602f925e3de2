// The pool every contest plays its battles through: however the threads finish, every task's
// result comes back once, under the number it was added with.
#include <gtest/gtest.h>

#include <map>

#include "contest/worker_pool.h"

namespace {

using cybrawl::WorkerPool;

TEST(WorkerPool, EveryResultComesBackOnceUnderItsNumber) {
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        WorkerPool<long long> pool(threads);
        constexpr int kTasks = 200;
        for (int n = 0; n < kTasks; ++n) pool.add(n, [n] { return 1000LL * n + n % 7; });
        std::map<int, long long> taken;
        while (static_cast<int>(taken.size()) < kTasks) {
            for (auto& [n, result] : pool.take_finished()) {
                EXPECT_TRUE(taken.emplace(n, result).second) << "task " << n << " came back twice";
            }
        }
        for (const auto& [n, result] : taken) EXPECT_EQ(result, 1000LL * n + n % 7) << n;
    }
}

}  // namespace
