// Links into a data space, the merge of an image's shared groups into the unit and the scan
// that adds the image's unlinked items; the image is the store's selectable data space.
#include "wptmgr/group_table.h"
#include <algorithm>

namespace
{
// Each test writes raw records into the data space s by slot number, calls the code under test
// with s, then reads the result from the space itself or, for the merge and the scan, from the
// live table. The live root prepared by the base fixture is the target of both, so that setup runs
// before the space is selected, and teardown goes in the reverse order.
class SpaceMerge : public GroupTable
{
  protected:
    void SetUp() override
    {
        GroupTable::SetUp();
        T_NAV_vInitializeNavDataBuffer();
        s = T_NAV_nGetSelectNavDataSpace();
        ASSERT_NE(nullptr, s->pWaypoint);
    }
    void TearDown() override
    {
        T_NAV_vFreeNavDataBuffer();
        GroupTable::TearDown();
    }
    // Only the records are copied: nothing is linked or checked, so each header and body must
    // already name the right next slot.
    void Image(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
            s->pWaypoint[r.slot] = r.rec;
    }
    const GROUP_BODY& ImageBody(U16 id) { return T_NAV_pGetGroupSlotEX(s, id)->body; }
    NAV_DATA_SPACE* s = nullptr;
};
} // namespace

TEST_F(SpaceMerge, ImageLinksFillTheFirstBlankCellOrANewBody)
{
    // Group 5 with two bodies: the first has a blank cell.
    std::vector<U16> full(12);
    for (U16 i = 0; i < 12; ++i)
        full[i] = (U16)(100 + i);
    std::vector<U16> first = full;
    // The cells run from 100 to 111, so this blanks 104 in the first body only. Item 300 must land
    // in this gap, although the chain goes on to a full second body.
    first[4] = NAV_NONE;
    Image({Header(5, ROOT, G(6)), Body(6, G(7), first), Body(7, NAV_NONE, full), Header(8, ROOT, NAV_NONE)});
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(s, G(5), 300));
    EXPECT_EQ(300, ImageBody(G(6)).u16Item[4]);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(s, G(5), 300)) << "linked twice";

    // A group without bodies: its first body, named by the header, holds the item in cell 0.
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(s, G(8), 301));
    // The call picks the slot of the new body, so its id has to be read back from the header.
    const U16 body = ((GROUP_HEADER*)T_NAV_pGetGroupSlotEX(s, G(8)))->u16FirstBodyIndex;
    ASSERT_NE(NAV_NONE, body);
    EXPECT_EQ(301, ImageBody(body).u16Item[0]);
    EXPECT_EQ(NAV_NONE, ImageBody(body).u16NextIndex);
    EXPECT_EQ(NAV_SLOT_FREE, Kind(8)) << "nothing live";
}

TEST_F(SpaceMerge, ALockedItemOfTheImageRootGoesBehind0xCFFF)
{
    // Both bodies of the chain 1 -> 2999 start empty, so only the LOCK flag of the item can
    // decide: 20 has to pass the free cells of body 1, while 21 takes the first of them.
    Image({Header(0, NAV_NONE, G(1), "Home"), Body(1, LOCKED_BODY, {}), Body(2999, NAV_NONE, {}, LOCK),
           Point(20, LOCK, "L"), Point(21, 0, "S")});
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(s, ROOT, 20));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(s, ROOT, 21));
    EXPECT_EQ(20, ImageBody(LOCKED_BODY).u16Item[0]);
    EXPECT_EQ(21, ImageBody(G(1)).u16Item[0]);
}

TEST_F(SpaceMerge, TheMergeTakesSharedContentAndOtherUnitsTracks)
{
    const U16 mine = U_NAV_TWR_u16TrackId(3, T_NAV_GROUP_DATA_u16Getu7UnitID());
    // The mask keeps the sum within the unit bits, so a high unit number cannot carry into the
    // track type.
    const U16 theirs =
        (U16)(NAV_ID_TRACK | ((T_NAV_GROUP_DATA_u16Getu7UnitID() + 0x40) & NAV_ID_UNIT_MASK) | 4);
    ROUTE r = Route({30, 31});
    s->pRoute[2] = r;
    Image({Header(10, ROOT, G(11), "Bay"), Body(11, NAV_NONE, {30, 31, 32, R(2), mine, theirs, G(12)}),
           Point(30, 0, "A"), Point(31, 0, "B"), Point(32, LOCK, "LOCKED"),
           Header(12, G(10), NAV_NONE, "Sub")});
    GROUP_HEADER* bay = (GROUP_HEADER*)T_NAV_pGetGroupSlotEX(s, G(10));
    EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(s, bay, ROOT));
    const std::vector<U16> links = LinksOf(ROOT);
    // Points 30 and 31 arrive twice, as links of the group and as points of route 2. A count of 2
    // instead of 4 shows that both uses share one live copy.
    EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount()) << "A and B; the locked waypoint is passed over";
    EXPECT_EQ(1, std::count(links.begin(), links.end(), theirs));
    EXPECT_EQ(0, std::count(links.begin(), links.end(), mine));
    const ROUTE* live = T_NAV_pGetRoute(0);
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(live));
    EXPECT_EQ("A", std::string(T_NAV_pGetWaypoint(live->anWaypoint[0])->sName));
    EXPECT_EQ(1, T_NAV_TWR_nGetGroupVisibleCount() - 1) << "the sub-group";

    // Merged again: nothing new.
    EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(s, bay, ROOT));
    EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount());
}

TEST_F(SpaceMerge, TheScanAddsUnlinkedItemsWithTheirRoutesOverUnitPoints)
{
    ROUTE r = Route({10, 11});
    s->pRoute[0] = r;
    // The root links 2 and 3, so they are not independent. Of the five points 10, 11 and 12
    // remain, and 12 is on no route.
    Image({Header(0, NAV_NONE, G(1), "Home"), Body(1, NAV_NONE, {2, 3}), Point(2, 0, "IN2"),
           Point(3, 0, "IN3"), Point(10, 0, "U10"), Point(11, 0, "U11"), Point(12, 0, "U12")});
    T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(ROOT, s);
    EXPECT_EQ(3, T_NAV_TWR_nGetWaypointCount()) << "slots 10 to 12 only";
    const ROUTE* live = T_NAV_pGetRoute(0);
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(live));
    // Names are compared because the live slots need not match the image's 10 and 11.
    EXPECT_EQ("U10", std::string(T_NAV_pGetWaypoint(live->anWaypoint[0])->sName))
        << "unit slots, not image ones";
    EXPECT_EQ("U11", std::string(T_NAV_pGetWaypoint(live->anWaypoint[1])->sName));
    const std::vector<U16> links = LinksOf(ROOT);
    EXPECT_EQ(1, std::count(links.begin(), links.end(), R(0)));
}

TEST_F(SpaceMerge, ASpaceCollectionEndsWhenTheRootLinksItself)
{
    // The root stands on both sides of 2, so the walk must get past the first self-link to keep 2
    // and still end after the second. Point 3 is linked nowhere, and its removal proves that the
    // loop did not make the collection give up early.
    Image({Header(0, NAV_NONE, G(1), "Home"), Body(1, NAV_NONE, {ROOT, 2, ROOT}), Point(2, 0, "KEPT"),
           Point(3, 0, "GONE")});
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(s, ROOT);
    EXPECT_EQ(NAV_SLOT_WAYPOINT, s->pWaypoint[2].u8StatusByte);
    EXPECT_EQ(NAV_SLOT_FREE, s->pWaypoint[3].u8StatusByte);
}
