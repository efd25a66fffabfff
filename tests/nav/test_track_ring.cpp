// The track delta ring: splitting, the date line, gaps, dropping the oldest, iteration and
// truncation.
#include "nav/u_nav.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Drives one delta ring through the U_NAV track calls. The header holds the oldest and newest
// points as absolute positions, and aDelta holds the steps between them, so n counted points use n
// - 1 entries. Tests add points, then check the header, the raw entries or the points rebuilt by a
// scan.
struct Ring
{
    // The parentheses value-initialise the track; the tests count on starting with u16Count 0.
    std::unique_ptr<TRACK> t{new TRACK()};
    TRACK_HEADER& h() { return t->sHeader; }
    const TRACK_DELTA_DEPTH_TRIPLE& entry(U32 i) const
    {
        // Index 0 is the oldest step, wherever it lies in the array. The modulo carries on at slot
        // 0 after the last slot.
        return t->aDelta[(t->sHeader.u16FirstDelta + i) % NAV_TRACK_DELTAS];
    }
    void add(S32 x, S32 y, U16 depth = 0, BOOLEAN gap = FALSE)
    {
        U_NAV_vAddTrackPoint(t.get(), {x, y}, depth, gap);
    }
    struct P
    {
        POINT pt;
        TRACKPOINT_TYPE type;
    };
    // Rebuilds absolute points from the oldest on. The iterator must start at 0 and is advanced by
    // the call itself; the loop ends at TRACKPOINT_INVALID.
    std::vector<P> scan()
    {
        std::vector<P> out;
        U16 it = 0, depth = 0;
        POINT p = {0, 0};
        for (;;)
        {
            TRACKPOINT_TYPE type = U_NAV_eScanTrack(t.get(), &it, &p, &depth);
            if (type == TRACKPOINT_INVALID) break;
            out.push_back({p, type});
        }
        return out;
    }
};
} // namespace

TEST(TrackRing, FirstPointsAndLongSteps)
{
    Ring r;
    // Starting at slot 7 shows that the first point leaves u16FirstDelta alone and that the first
    // step is written there, not in slot 0.
    r.h().u16FirstDelta = 7;
    r.add(100, 200);
    EXPECT_EQ(1, r.h().u16Count);
    EXPECT_EQ(7, r.h().u16FirstDelta);
    r.add(150, 180, 42);
    ASSERT_EQ(2, r.h().u16Count);
    EXPECT_EQ(50, r.t->aDelta[7].x);
    EXPECT_EQ(-20, r.t->aDelta[7].y);
    EXPECT_EQ(42, r.t->aDelta[7].u16Depth);

    struct
    {
        S32 dx;
        int entries;
        // A step must fit an S16, so a longer one becomes equal parts, each carrying the new
        // point's depth. 140000 gives 8 parts of 17500, since 4 parts of 35000 would still exceed
        // 32767.
        S16 step;
    } splits[] = {{40000, 2, 20000}, {140000, 8, 17500}, {32767, 1, 32767}, {-65534, 2, -32767}};
    for (const auto& c : splits)
    {
        Ring s;
        s.add(0, 0);
        s.add(c.dx, 0, 5);
        ASSERT_EQ(c.entries + 1, s.h().u16Count) << c.dx;
        for (int i = 0; i < c.entries; ++i)
        {
            EXPECT_EQ(c.step, s.entry(i).x) << c.dx;
            EXPECT_EQ(5, s.entry(i).u16Depth);
        }
        EXPECT_EQ(c.dx, s.h().ptLast.x);
    }
}

TEST(TrackRing, DateLineAndBoundingBox)
{
    Ring r;
    r.add(20038000, 0);
    r.add(-20038000, 0);
    ASSERT_EQ(2, r.h().u16Count);
    // The short way round is stored: the plain difference is -40076000, and adding the world's
    // width of 40076600 gives 600.
    EXPECT_EQ(600, r.entry(0).x);
    EXPECT_EQ(-20038000, r.h().ptLast.x);
    Ring s;
    s.add(-10, 0);
    s.add(10, 0);
    EXPECT_EQ(20, s.entry(0).x);
    s.add(10, 500);
    EXPECT_EQ(-10, s.h().ptLowerLeft.x);
    EXPECT_EQ(500, s.h().ptUpperRight.y);

    // A point beyond the world is brought in and does not loop for ever.
    Ring far;
    far.add(0, 15433000);
    far.add(0, 40000000);
    // The northing is held at 15433198, so the step is only 198 and takes one entry.
    EXPECT_EQ(15433198, far.h().ptLast.y);
    EXPECT_EQ(2, far.h().u16Count);
}

TEST(TrackRing, GapsAreThreeEntriesScannedOnce)
{
    Ring r;
    r.add(0, 0);
    r.add(100, 0);
    r.add(500, 500, 9, TRUE);
    ASSERT_EQ(5, r.h().u16Count);
    // Entry 0 is the step to (100, 0); the gap fills entries 1 to 3, which brings the count from 2
    // to 5.
    EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(r.t.get(), 1));
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(r.t.get(), 0));
    auto pts = r.scan();
    ASSERT_EQ(3u, pts.size());
    EXPECT_EQ(TRACKPOINT_NORMAL, pts[1].type);
    EXPECT_EQ(TRACKPOINT_GAP, pts[2].type);
    EXPECT_EQ(500, pts[2].pt.x);
    EXPECT_EQ(500, pts[2].pt.y);

    // The iterator stays past the end.
    U16 it = r.h().u16Count, depth;
    POINT p;
    EXPECT_EQ(TRACKPOINT_INVALID, U_NAV_eScanTrack(r.t.get(), &it, &p, &depth));
    EXPECT_EQ(TRACKPOINT_INVALID, U_NAV_eScanTrack(r.t.get(), &it, &p, &depth));
    // Stepping on from 0xFFFF would wrap the U16 to 0 and start the scan again, so the iterator
    // has to stay as it is.
    it = 0xFFFF;
    EXPECT_EQ(TRACKPOINT_INVALID, U_NAV_eScanTrack(r.t.get(), &it, &p, &depth));
    EXPECT_EQ(0xFFFF, it);

    // A single first mark as the newest entry is an ordinary step.
    Ring m;
    m.add(0, 0);
    m.add(32767, 32767);
    // Entry 0 is the only one here, with no further entries to make up a gap's three.
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(m.t.get(), 0));
}

TEST(TrackRing, FullRingDropsOldest)
{
    Ring r;
    r.add(0, 0);
    for (U32 i = 1; i < NAV_TRACK_MAX_POINTS; ++i)
        r.add((S32)i * 10, 0);
    ASSERT_EQ(NAV_TRACK_MAX_POINTS, r.h().u16Count);
    // One point more than the ring holds: the point at 0 is dropped, the one at 10 becomes ptFirst
    // and the oldest step moves to slot 1.
    r.add(r.h().ptLast.x + 10, 0);
    EXPECT_EQ(NAV_TRACK_MAX_POINTS, r.h().u16Count);
    EXPECT_EQ(10, r.h().ptFirst.x);
    EXPECT_EQ(1, r.h().u16FirstDelta);
    EXPECT_EQ(0, r.h().ptLowerLeft.x); // never shrinks

    // Oldest entries a gap pair: ptFirst jumps past the gap, three slots freed.
    Ring g;
    g.add(0, 0);
    g.add(1000, 1000, 0, TRUE);
    // The count starts at 4 here, and each one-metre step adds a single entry, so the loop ends
    // exactly on the full count.
    while (g.h().u16Count < NAV_TRACK_MAX_POINTS)
        g.add(g.h().ptLast.x + 1, 1000);
    g.add(g.h().ptLast.x + 1, 1000);
    // Three entries go and one comes in, so the count ends two below the maximum.
    EXPECT_EQ(NAV_TRACK_MAX_POINTS - 2, g.h().u16Count);
    EXPECT_EQ(1000, g.h().ptFirst.x);
    EXPECT_EQ(3, g.h().u16FirstDelta);
    auto pts = g.scan();
    EXPECT_EQ(g.h().ptLast.x, pts.back().pt.x);
}

TEST(TrackRing, WrappedRingScansToTheNewestPoint)
{
    Ring r;
    // Only two slots remain before the end of the array, so the third of the nine entries written
    // below lands in slot 0.
    r.h().u16FirstDelta = NAV_TRACK_DELTAS - 2;
    r.add(0, 0);
    for (int i = 1; i <= 5; ++i)
        r.add(i * 7, i);
    r.add(100, 100, 0, TRUE);
    r.add(101, 100);
    auto pts = r.scan();
    // The start, five steps, the gap's end and one more step make 8 points, though the gap alone
    // uses three entries.
    ASSERT_EQ(8u, pts.size());
    EXPECT_EQ(TRACKPOINT_GAP, pts[6].type);
    EXPECT_EQ(101, pts.back().pt.x);
}

TEST(TrackRing, Truncation)
{
    Ring r;
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(r.t.get(), {0, 0}));
    r.add(5, 5);
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(r.t.get(), {0, 0}));
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(r.t.get(), {5, 5}));
    EXPECT_EQ(0, r.h().u16Count);

    Ring s;
    s.add(0, 0);
    s.add(100, 0);
    s.add(200, 0);
    s.add(200, 300);
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(s.t.get(), {200, 300})); // the newest alone
    EXPECT_EQ(3, s.h().u16Count);
    EXPECT_EQ(200, s.h().ptLast.x);
    // Unlike dropping the oldest point, truncation shrinks the box: the y of 300 went with the
    // removed point.
    EXPECT_EQ(0, s.h().ptUpperRight.y);
    // Everything after the start of the segment that was hit goes, so only (0, 0) is left and
    // becomes ptLast.
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(s.t.get(), {50, 0})); // on the first segment
    EXPECT_EQ(1, s.h().u16Count);
    EXPECT_EQ(0, s.h().ptLast.x);
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(s.t.get(), {1, 1}));

    // 32-bit differences: a point 70 000 m away is not taken for one on the segment.
    Ring f;
    f.add(0, 0);
    f.add(100, 0);
    // Cut to 16 bits, 65586 would be 50 and 65536 would be 0, so both points would seem to lie on
    // the segment.
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(f.t.get(), {50 + 65536, 0}));
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(f.t.get(), {50, 65536}));
    EXPECT_EQ(2, f.h().u16Count);

    // Across the date line.
    Ring d;
    d.add(20038000, 0);
    d.add(-20038000, 0);
    // The segment runs 600 eastward from 20038000 over the date line, and this point lies 200
    // along it.
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(d.t.get(), {20038200, 0}));
    EXPECT_EQ(1, d.h().u16Count);
}
