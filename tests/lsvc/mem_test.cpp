/*
 * Exercises the partition allocator and the disposal of messages. Requests go to the smallest
 * partition that fits, spill into larger ones when it is empty, and wait when no larger one has a
 * block either. Several tests drain a partition by its current free count and must give every
 * block back, since the partitions are shared by the whole program. The last test lets a child
 * process die on an oversized request and reads the log it leaves.
 */
#include "lsvc/l_mem.h"
#include "lsvc/l_sema.h"
#include "lsvc/message.h"
#include "lsvc/h_memory.h"
#include "lsvc_env.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

TEST(Memory, SmallestFittingPartition)
{
    // The sizes sit on both sides of a limit: 60 bytes still fit map 1 while 61 need map 2, and
    // 340 and 341 do the same for maps 2 and 3. A request for 0 bytes also gets a real block.
    struct Case
    {
        U32 size, map;
    } cases[] = {{0, 1},    {60, 1},    {61, 2},     {340, 2},   {341, 3},
                 {4096, 4}, {16385, 7}, {131077, 8}, {819896, 8}};
    for (const Case& c : cases)
    {
        void* p = H_MEMORY_pvMalloc(c.size);
        EXPECT_EQ(c.map, H_MEMORY_u32MapOf(p)) << c.size;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16) << "aligned for any type";
        memset(p, 0xA5, c.size);
        H_MEMORY_vFree(p);
    }
}

TEST(Memory, SpillsIntoLargerBlocksWithoutWaiting)
{
    // Read at run time, so the test does not depend on how many blocks are already in use.
    const int avail = L_MEM_GetAvailable(1);
    std::vector<void*> held;
    for (int i = 0; i < avail; ++i)
        held.push_back(H_MEMORY_pvMalloc(32));
    EXPECT_EQ(0, L_MEM_GetAvailable(1));
    void* spill = H_MEMORY_pvMalloc(32);
    EXPECT_EQ(2u, H_MEMORY_u32MapOf(spill));
    H_MEMORY_vFree(spill);
    for (void* p : held)
        H_MEMORY_vFree(p);
    EXPECT_EQ(avail, L_MEM_GetAvailable(1));
}

TEST(Memory, TheLowestFreeBlockIsTakenFirst)
{
    // Blocks freed out of order come back lowest address first, however the frees ran.
    std::vector<U8*> held;
    for (int i = 0; i < 6; ++i)
        held.push_back(static_cast<U8*>(H_MEMORY_pvMalloc(32)));
    std::vector<U8*> sorted = held;
    std::sort(sorted.begin(), sorted.end());
    for (int i : {4, 1, 3})
        H_MEMORY_vFree(sorted[(size_t)i]);
    // Blocks 1, 3 and 4 are free here, so 1 goes out first. Then 0 is freed and, being lower than
    // 3 and 4, goes out before them.
    EXPECT_EQ(sorted[1], H_MEMORY_pvMalloc(32));
    H_MEMORY_vFree(sorted[0]);
    EXPECT_EQ(sorted[0], H_MEMORY_pvMalloc(32));
    EXPECT_EQ(sorted[3], H_MEMORY_pvMalloc(32));
    EXPECT_EQ(sorted[4], H_MEMORY_pvMalloc(32));
    for (U8* p : sorted)
        H_MEMORY_vFree(p);
}

TEST(Memory, WaitsForItsOwnSizeClass)
{
    std::vector<void*> m7, m8;
    for (int n = L_MEM_GetAvailable(7); n > 0; --n)
        m7.push_back(H_MEMORY_pvMalloc(131076));
    for (int n = L_MEM_GetAvailable(8); n > 0; --n)
        m8.push_back(H_MEMORY_pvMalloc(819896));
    // 100000 bytes belong to map 7 and could spill only into map 8. With both drained, the call
    // that does not wait returns null, and the same request in the thread below has to wait.
    EXPECT_EQ(nullptr, H_MEMORY_pvMallocNoWait(100000));
    static std::atomic<void*> got{nullptr}; // the waiter may outlive a failed test
    std::thread t([] { got = H_MEMORY_pvMalloc(100000); });
    L_CLOCK_Sleep(100); // let it reach the wait
    H_MEMORY_vFree(m8.back());
    m8.pop_back();
    L_CLOCK_Sleep(50);
    EXPECT_EQ(nullptr, got.load()) << "a freed map-8 block must not end the wait";
    H_MEMORY_vFree(m7.back());
    m7.pop_back();
    for (int i = 0; i < 500 && !got.load(); ++i)
        L_CLOCK_Sleep(10);
    if (!got.load())
    {
        // Destroying a std::thread that is still joinable terminates the program, so the waiter is
        // let go before the test returns.
        t.detach();
        FAIL() << "a freed map-7 block must end the wait";
    }
    t.join();
    EXPECT_EQ(7u, H_MEMORY_u32MapOf(got.load()));
    H_MEMORY_vFree(got.load());
    for (void* p : m7)
        H_MEMORY_vFree(p);
    for (void* p : m8)
        H_MEMORY_vFree(p);
}

TEST(Memory, ReallocKeepsOrMovesTheBlock)
{
    U8* p = static_cast<U8*>(H_MEMORY_pvMalloc(50));
    for (int i = 0; i < 60; ++i)
        p[i] = (U8)i;
    // 55 bytes still fit the 60-byte block, so the pointer stays. 500 bytes exceed map 2's 340 and
    // move to map 3, and all 60 bytes written must come along, not just the 55 last asked for.
    EXPECT_EQ(p, H_MEMORY_pvRealloc(p, 55));
    U8* q = static_cast<U8*>(H_MEMORY_pvRealloc(p, 500));
    EXPECT_EQ(3u, H_MEMORY_u32MapOf(q));
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(i, q[i]);
    H_MEMORY_vFree(q);
    U8* z = static_cast<U8*>(H_MEMORY_pvCalloc(10, 30));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(0, z[i]);
    H_MEMORY_vFree(z);
    char* s = U_UTILS_strdup("Waypoint");
    EXPECT_STREQ("Waypoint", s);
    H_MEMORY_vFree(s);
}

TEST(Memory, DisposalAcknowledgesOrFrees)
{
    const int before = L_MEM_GetAvailable(1);
    GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    m->msghdr.sema = SEMA_SHUTDOWN_KEYB;
    // Drops any earlier signal, so that the wait below can succeed only through the disposal.
    L_SEMA_SetPending(SEMA_SHUTDOWN_KEYB);
    H_MEMORY_vDumpMail(m);
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, 0));
    EXPECT_EQ(before - 1, L_MEM_GetAvailable(1)) << "the sender keeps the memory";
    // The header's semaphore decides: with one set, disposal signals it and leaves the block
    // alone; with 0 the same call frees the block.
    m->msghdr.sema = 0;
    H_MEMORY_vDumpMail(m);
    EXPECT_EQ(before, L_MEM_GetAvailable(1));
}

TEST(Memory, ABlockFreedTwiceIsRefused)
{
    void* a = H_MEMORY_pvMalloc(10);
    const int afterAlloc = L_MEM_GetAvailable(1);
    H_MEMORY_vFree(a);
    H_MEMORY_vFree(a);
    // Two frees raise the count by one only. A block entered as free twice could be handed to both
    // requests below.
    EXPECT_EQ(afterAlloc + 1, L_MEM_GetAvailable(1));
    void* b = H_MEMORY_pvMalloc(10);
    void* c = H_MEMORY_pvMalloc(10);
    EXPECT_NE(b, c) << "one block, two owners";
    H_MEMORY_vFree(b);
    H_MEMORY_vFree(c);
    int dummy;
    H_MEMORY_vFree(&dummy); // not a block: ignored
}

TEST(MemoryMaps, CreateAndFreeErrors)
{
    // All slots are taken, yet a null body reports an invalid map: the argument is checked before
    // a slot is looked for.
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_Create(nullptr, 16, 4));
    static U8 body[64];
    EXPECT_EQ(-lsMAP_NONE_AVAIL, L_MEM_Create(body, 16, 4)) << "the eight slots are the partitions'";
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_Free(9, body));
    // Map 1 exists, but the address lies outside its partition, which is a different error from
    // the bad map number above.
    EXPECT_EQ(-lsMAP_CROSSED, L_MEM_Free(1, body));
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_GetBlockSize(0));
    EXPECT_STREQ("INVALID", get_memory_name(1));
}

TEST(MemoryDeathTest, RequestLargerThanEveryPartitionIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this body again in a child: both must agree on one directory.
    if (!getenv("LORVAT_TEST_FATAL_DIR"))
    {
        char tmpl[] = "/tmp/lorvat-mem-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        // The child inherits this variable, so it skips this branch and uses the parent's
        // directory.
        setenv("LORVAT_TEST_FATAL_DIR", tmpl, 1);
    }
    const char* dir = getenv("LORVAT_TEST_FATAL_DIR");
    // 819897 is one byte more than the largest request that the first test gets served. The
    // statement runs in the child, so the logging switch of this process stays as it was.
    EXPECT_EXIT(
        {
            setenv("LORVAT_CWD", dir, 1);
            opt_nolog = FALSE;
            H_MEMORY_pvMalloc(819897);
        },
        ::testing::ExitedWithCode(10), "");
    std::ifstream f(std::string(dir) + "/FATAL.LOG");
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(std::string::npos, ss.str().find("error: Requesting a partition that is too large in "))
        << ss.str();
}
