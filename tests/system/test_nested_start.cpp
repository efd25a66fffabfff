#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_task.h"
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace
{
std::atomic<int> s_nInner{0};
std::atomic<int> s_nextInner{0};

// The start-up pattern: a task that starts another task as its very first act, while its
// own starter is still waking from the start handshake. Each round uses two fresh task ids
// (a task id is started once).
TEST(TaskStart, TaskStartingATaskAtOnceNeverHangsEitherStarter)
{
    constexpr int FIRST = 30, ROUNDS = 20;
    for (int r = 0; r < ROUNDS; ++r)
    {
        L_TASK_vSetEntry(FIRST + 2 * r + 1, [] { ++s_nInner; });
        L_TASK_vSetEntry(FIRST + 2 * r, [] { (void)L_TASK_Start(s_nextInner.load()); });
    }
    auto done = std::async(std::launch::async,
                           []
                           {
                               for (int r = 0; r < ROUNDS; ++r)
                               {
                                   s_nextInner = FIRST + 2 * r + 1;
                                   (void)L_TASK_Start(FIRST + 2 * r);
                                   while (s_nInner.load() <= r)
                                       L_CLOCK_Sleep(1);
                               }
                           });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        ADD_FAILURE() << "a start handshake hung after " << s_nInner.load() << " rounds";
        std::_Exit(1);
    }
    EXPECT_EQ(s_nInner.load(), ROUNDS);
}
} // namespace
