// The snapshot list as the review and the waypoint cursor walk it, on the running card task
// with a card in slot 0: dated side files newest first, undated ones after them by name,
// recordings left out; the neighbour calls of every kind at both ends; the latest snapshot;
// the snapshot found at a waypoint's position; and where the built-in lake-card picture lands
// in bitmaps of the sizes around its two thresholds.
#include "card_env.h"
#include "cards/t_mmc.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "nav/t_nav_twr.h"
#include "lsvc/h_memory.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const std::string DIR = "/mnt/mmc0/SNAPSHOT/";

void Put32(std::string& s, size_t at, U32 v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = (char)(v >> (24 - 8 * i));
}

// A side file: with a mark its time and position, else undated; the depth x 100.
std::string SideFile(bool bMark, U32 u32Time, POINT pt, U16 u16Depth = 0)
{
    std::string s(THUMBNAIL_FILE_BYTES, '\0');
    s[1] = bMark ? 1 : 0;
    s[6] = (char)(u16Depth >> 8), s[7] = (char)u16Depth;
    Put32(s, 8, u32Time);
    Put32(s, 12, (U32)pt.x);
    Put32(s, 16, (U32)pt.y);
    return s;
}

struct FOUND
{
    THUMBNAIL_TYPE eType;
    std::string name;
    U32 pos;
    bool operator==(const FOUND& o) const { return eType == o.eType && name == o.name && pos == o.pos; }
};

std::ostream& operator<<(std::ostream& o, const FOUND& f)
{
    return o << "{" << f.eType << ", " << f.name << ", " << f.pos << "}";
}

// A call of the list: the type, the name written and the position written (99: untouched).
template <typename F> FOUND Call(F f)
{
    char name[THUMBNAIL_NAME_SIZE] = "untouched";
    U32 pos = 99;
    const THUMBNAIL_TYPE t = f(name, &pos);
    return {t, name, pos};
}

class SnapshotList : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CardEnv_bInsert(0)); }
    static void TearDownTestSuite() { EXPECT_TRUE(CardEnv_bRemove(0)); }
    void SetUp() override
    {
        for (const char* d : {"SNAPSHOT", "IMAGES"})
            ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0) + "/" + d)).c_str()), 0);
        T_MMC_vInvalidateThumbNailList();
    }
};

TEST_F(SnapshotList, DatedNewestFirstThenUndatedByNameAndEveryNeighbourCallAtItsEnds)
{
    CardEnv_vPut(0, "SNAPSHOT/S00001.DAT", SideFile(true, 100, {1, 1}));
    CardEnv_vPut(0, "SNAPSHOT/S00002.DAT", SideFile(true, 300, {2, 2}));
    CardEnv_vPut(0, "IMAGES/S00003.DAT", SideFile(true, 200, {3, 3}));
    CardEnv_vPut(0, "SNAPSHOT/S00010.DAT", SideFile(false, 0, {}));
    CardEnv_vPut(0, "SNAPSHOT/S00004.DAT", SideFile(false, 0, {}));
    CardEnv_vPut(0, "SNAPSHOT/R00001.DAT", std::string(64, '\0')); // a recording: not listed
    T_MMC_vInvalidateThumbNailList();
    const std::vector<std::string> order = {DIR + "S00002.DAT", "/mnt/mmc0/IMAGES/S00003.DAT",
                                            DIR + "S00001.DAT", DIR + "S00004.DAT", DIR + "S00010.DAT"};
    const std::string none = Snapshot_None[0];
    const THUMBNAIL_TYPE I = THUMBNAIL_IMAGE_TYPE, N = THUMBNAIL_NONE;
    using NEIGHBOUR = THUMBNAIL_TYPE (*)(const char*, char*, U32*);
    // Walking forward and back, with and without "images only", meets the same five.
    const struct
    {
        const char* name;
        NEIGHBOUR next;
        bool bForward;
    } walks[] = {{"next", T_MMC_eFindNextThumbNail, true},
                 {"next image", T_MMC_eFindNextThumbNailImage, true},
                 {"previous", T_MMC_eFindPreviousThumbNail, false},
                 {"previous image", T_MMC_eFindPreviousThumbNailImage, false}};
    for (const auto& w : walks)
    {
        std::vector<std::string> met;
        FOUND f =
            Call([&](char* n, U32* p)
                 { return w.bForward ? T_MMC_eFindFirstThumbNail(n, p) : T_MMC_eFindLastThumbNail(n, p); });
        while (f.eType == I && met.size() < 10)
        {
            met.push_back(f.name);
            const U32 want = w.bForward ? (U32)met.size() : (U32)(order.size() + 1 - met.size());
            EXPECT_EQ(want, f.pos) << w.name << " " << f.name;
            const std::string cur = f.name;
            f = Call([&](char* n, U32* p) { return w.next(cur.c_str(), n, p); });
        }
        std::vector<std::string> want = order;
        if (!w.bForward) want.assign(order.rbegin(), order.rend());
        EXPECT_EQ(want, met) << w.name;
        // Past the end: nothing, "None"; the next calls and the image calls also give position 0.
        const bool bZeroed = w.next != T_MMC_eFindPreviousThumbNail;
        EXPECT_EQ((FOUND{N, none, bZeroed ? 0u : 99u}), f) << w.name;
    }
    EXPECT_EQ(5u, T_MMC_u32ThumbNailsInList());
    EXPECT_EQ((FOUND{I, order[0], 1}), Call(T_MMC_eFindFirstThumbNailImage));
    EXPECT_EQ((FOUND{I, order[4], 5}), Call(T_MMC_eFindLastThumbNailImage));
    // A name that is not in the list has no neighbours.
    EXPECT_EQ((FOUND{N, none, 0}),
              Call([](char* n, U32* p)
                   { return T_MMC_eFindNextThumbNail("/mnt/mmc0/SNAPSHOT/S00077.DAT", n, p); }));

    // The latest: SFID's number; a recording's counter names no listed entry.
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SFID"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SFSR"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    EXPECT_EQ((FOUND{I, order[1], 2}),
              Call([](char* n, U32* p) { return T_MMC_eFindLatestThumbnail(n, THUMBNAIL_IMAGE_TYPE, p); }));
    EXPECT_EQ(
        (FOUND{N, "untouched", 99}),
        Call([](char* n, U32* p) { return T_MMC_eFindLatestThumbnail(n, THUMBNAIL_RECORDING_TYPE, p); }));

    // Emptied: the first and last calls find nothing.
    for (const char* d : {"SNAPSHOT", "IMAGES"})
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0) + "/" + d)).c_str()), 0);
    T_MMC_vInvalidateThumbNailList();
    EXPECT_EQ((FOUND{N, none, 99}), Call(T_MMC_eFindFirstThumbNail));
    EXPECT_EQ((FOUND{N, none, 99}), Call(T_MMC_eFindLastThumbNailImage));
    EXPECT_EQ(0u, T_MMC_u32ThumbNailsInList());
}

// The waypoint cursor's preview: the first snapshot marked at the waypoint's very position,
// loaded into the shared preview; an undated side file at that position or another position
// gives none.
TEST_F(SnapshotList, TheSnapshotAtAWaypointIsTheFirstMarkedAtItsPosition)
{
    const POINT here{-13580000, 5620000}, there{-13580001, 5620000};
    CardEnv_vPut(0, "SNAPSHOT/S00001.DAT", SideFile(false, 0, here, 11)); // undated
    CardEnv_vPut(0, "SNAPSHOT/S00002.DAT", SideFile(true, 500, there, 22));
    CardEnv_vPut(0, "SNAPSHOT/S00003.DAT", SideFile(true, 400, here, 33));
    CardEnv_vPut(0, "SNAPSHOT/S00004.DAT", SideFile(true, 300, here, 44));
    T_MMC_vInvalidateThumbNailList();
    // The waypoint table's slot, read as the cursor reads it.
    const U32 slot = 7;
    WAYPOINT* w = T_NAV_pGetWaypoint(slot);
    ASSERT_NE(nullptr, w);
    const WAYPOINT saved = *w;
    w->pt = here;
    const THUMBNAIL_HEADER_TYPE* p = T_MMC_pFindThumbNailInListByLocation(slot);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(DIR + "S00003.DAT", std::string(p->sName)) << "the newest of the two marked here";
    EXPECT_EQ(THUMBNAIL_IMAGE_TYPE, p->eType);
    ASSERT_NE(nullptr, p->snapshot);
    EXPECT_EQ(33, p->snapshot->Header.Image_Waypoint.u16Depth);
    EXPECT_EQ(400u, p->snapshot->Header.Image_Waypoint.u32DateTime);
    EXPECT_FALSE(p->bWrongSizeThumbnail);

    w->pt = POINT{here.x, here.y + 1};
    EXPECT_EQ(nullptr, T_MMC_pFindThumbNailInListByLocation(slot));
    EXPECT_EQ(nullptr, T_MMC_pFindThumbNailInListByLocation(NAV_MAX_WAYPOINT_SLOTS)) << "no such slot";
    *w = saved;
}

// Left edge at width - 800 below a width of 835, else 35; bottom row at 144 from a height of
// 624, else at height - 480 (at the thresholds both rules agree). The picture as drawn into
// 800 x 480 is the reference.
TEST(BuiltInPicturePlacement, EdgesFollowTheBitmapsSizeAtBothThresholds)
{
    BITMAP* ref = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    T_MMC_vReadTarnwoldenBMP(ref);
    ASSERT_EQ(SUCCESS, T_MMC_eSaveStatus());
    const COLOR empty = gCOLOR_pcolColorTable[34];
    const struct
    {
        U32 w, h;
        S32 x0, y0; // the picture's left column and bottom row
    } cases[] = {{835, 624, 35, 144}, {834, 623, 34, 143}};
    for (const auto& c : cases)
    {
        // Larger than any partition block: the pixels are ours (rows of an even width).
        std::vector<U32> pixels((size_t)((c.w + 1) & ~1u) * ((c.h + 1) & ~1u) / 2);
        BITMAP* b = G_BUFFERS_pCreateBitmap(c.w, c.h, nullptr, pixels.data());
        T_MMC_vReadTarnwoldenBMP(b);
        EXPECT_EQ(SUCCESS, T_MMC_eSaveStatus()) << c.w << "x" << c.h;
        int wrong = 0;
        for (S32 y = 0; y < (S32)c.h; ++y)
            for (S32 x = 0; x < (S32)c.w; ++x)
            {
                const bool inside = x >= c.x0 && x < c.x0 + 800 && y >= c.y0 && y < c.y0 + 480;
                const COLOR want = inside ? *G_PIXEL_pcolLogical(ref, x - c.x0, y - c.y0) : empty;
                wrong += *G_PIXEL_pcolLogical(b, x, y) != want;
            }
        EXPECT_EQ(0, wrong) << c.w << "x" << c.h;
        H_MEMORY_vFree(b); // the header only
    }
    G_BUFFERS_vFreeBitmap(ref);
}
} // namespace
