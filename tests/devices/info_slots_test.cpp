// Data-box slot assignment over the settings SIS1..SIS5.
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/u_info.h"
#include <gtest/gtest.h>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Checks how an item is given one of five data boxes, where a stored 0 means a free box. The tests
// fill the boxes, ask for a place and read all five back. Requests through
// U_INFO_bDisplayInInfoBox are also recorded in a table that outlives a single test, so the race
// test needs a fresh process.
const FOURCHARID kBox[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};
const FOURCHARID kX = FCID("BSTW"), kUser = FCID("IDPT");

// Sets the five boxes.
void Boxes(const std::vector<U32>& v)
{
    for (int i = 0; i < 5; ++i)
        H_DATABASE_bUpdateValueU32(kBox[i], v[i], P_NORMAL);
}
std::vector<U32> Shown()
{
    // A box whose fetch writes nothing shows up as 0xDEAD, not as a free box.
    std::vector<U32> v(5, 0xDEAD);
    for (int i = 0; i < 5; ++i)
        H_DATABASE_bFetchU32(kBox[i], &v[i], nullptr, nullptr);
    return v;
}

TEST(InfoSlots, Placement)
{
    // The search starts at the wanted box, counted from 1, and goes upwards: with 4 wanted and 2
    // to 5 taken it passes 4 and 5 and ends in box 1.
    const U32 u = kUser, x = kX;
    const struct
    {
        const char* name;
        std::vector<U32> before;
        U32 want;
        BOOLEAN ok;
        std::vector<U32> after;
    } cases[] = {
        {"preferred box free", {0, 0, 0, 0, 0}, 3, TRUE, {0, 0, x, 0, 0}},
        {"next box after the preferred", {0, 0, u, 0, 0}, 3, TRUE, {0, 0, u, x, 0}},
        {"wraps to box 1", {0, u, u, u, u}, 4, TRUE, {x, u, u, u, u}},
        {"already shown elsewhere", {0, x, 0, 0, 0}, 1, TRUE, {0, x, 0, 0, 0}},
        {"all occupied", {u, u, u, u, u}, 2, FALSE, {u, u, u, u, u}},
        {"box 0", {0, 0, 0, 0, 0}, 0, FALSE, {0, 0, 0, 0, 0}},
        {"box 6", {0, 0, 0, 0, 0}, 6, FALSE, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Boxes(c.before);
        EXPECT_EQ(U_INFO_bSelectBox(kX, c.want), c.ok) << c.name;
        EXPECT_EQ(Shown(), c.after) << c.name;
    }
}

TEST(InfoSlots, AMissingBoxSettingCountsAsOccupied)
{
    for (FOURCHARID b : kBox)
        H_DATABASE_vDeleteEntry(b);
    // Only box 5 exists again, so a request for box 1 must pass over four missing settings and
    // must not create them.
    H_DATABASE_bUpdateValueU32(kBox[4], 0, P_NORMAL);
    EXPECT_TRUE(U_INFO_bSelectBox(kX, 1));
    U32 v = 0;
    EXPECT_FALSE(H_DATABASE_bFetchU32(kBox[0], &v, nullptr, nullptr));
    EXPECT_TRUE(H_DATABASE_bFetchU32(kBox[4], &v, nullptr, nullptr));
    EXPECT_EQ(v, kX);
}

TEST(InfoSlots, RequestsAreRecordedFiveAtMostAndPlacedAgain)
{
    Boxes({0, 0, 0, 0, 0});
    int n = 0;
    // Repeats of the same item use up rows too, so the loop ends at the first refusal; the limit
    // of 10 stops it if none comes. Rows may be in use already, hence at most five.
    while (U_INFO_bDisplayInInfoBox(kX, 2) && n < 10)
        ++n;
    EXPECT_LE(n, 5);
    // Refused without looking at the boxes, though one is free.
    Boxes({0, 0, 0, 0, 0});
    EXPECT_FALSE(U_INFO_bDisplayInInfoBox(FCID("BTMP"), 1));
    EXPECT_EQ(Shown(), (std::vector<U32>{0, 0, 0, 0, 0}));
    U_INFO_vReinitializeInfoBoxes();
    EXPECT_EQ(Shown()[1], kX);
}
// 16 tasks asking at once: at most five requests are recorded (the record never runs past
// its five rows) and no item lands in two boxes. In a process of its own, whose request
// record is still empty.
int RaceOfRequests(void)
{
    Boxes({0, 0, 0, 0, 0});
    std::atomic<int> go{0}, accepted{0};
    std::vector<std::thread> tasks;
    for (U32 t = 0; t < 16; ++t)
        tasks.emplace_back(
            [&, t]
            {
                go++;
                // Holds each thread until all 16 are running, so that the requests really overlap.
                while (go.load() < 16)
                {
                }
                // Each thread asks for a different item, while the wanted boxes repeat: threads 0,
                // 5, 10 and 15 all want box 1.
                if (U_INFO_bDisplayInInfoBox(FCID("IQA0") + (t << 24), 1 + t % 5)) accepted++;
            });
    for (std::thread& t : tasks)
        t.join();
    std::set<U32> shown;
    for (U32 v : Shown())
        if (v != 0 && !shown.insert(v).second) return 2;
    U_INFO_vReinitializeInfoBoxes();
    return accepted.load() == 5 && shown.size() == 5 ? 0 : 1;
}

TEST(InfoSlots, RequestsFromTasksAtOnceAreCountedAndPlacedOnce)
{
    // This style runs the program anew for the child, which therefore does not inherit the rows
    // filled by the test above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(RaceOfRequests()), ::testing::ExitedWithCode(0), "");
}
} // namespace
