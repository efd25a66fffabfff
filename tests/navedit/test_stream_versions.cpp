// Old routes received over the PC link: the record table's route versions 0 to 2, in their
// old size, come with the points they pass.
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit/card_items.h"
#include "navedit/t_nav_data.h"
#include "navedit/test_store.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Receives bytes in 1024-byte blocks (the last one's tail zero) and commits them.
void ReceiveAndCommit(const std::vector<U8>& bytes)
{
    T_NAV_DATA_vSaveBufferInit();
    for (size_t at = 0; at < bytes.size(); at += 1024)
    {
        std::vector<U8> block(1024, 0);
        std::memcpy(block.data(), bytes.data() + at, std::min(bytes.size() - at, (size_t)1024));
        T_NAV_DATA_vSaveBufferSegment(1024, block.data(), nullptr);
    }
    T_NAV_DATA_vSaveBufferCommit();
    T_NAV_DATA_vSaveBufferFree();
}

// A route of the old layout (count word, 20 points from byte 8, name at 48) in wire order.
std::vector<U8> OldRoute(U8 version, U16 index, U16 first, const char* name)
{
    std::vector<U8> b(8 + NAV_ROUTE_V1_SIZE, 0);
    const U16 size = 8 + NAV_ROUTE_V1_SIZE;
    const U8 head[8] = {
        NAV_DATA_TYPE_ROUTE, version, (U8)(size >> 8), (U8)size, (U8)(index >> 8), (U8)index, 0, 0};
    std::memcpy(b.data(), head, 8);
    b[8 + 3] = 2; // the count
    for (U16 i = 0; i < 2; ++i)
        b[16 + 2 * i + 1] = (U8)(first + i);
    std::memcpy(b.data() + 8 + 48, name, std::strlen(name) + 1);
    return b;
}
} // namespace

TEST_F(NavDataStore, RoutesOfVersionsZeroToTwoComeInTheOldSize)
{
    for (U8 version : {0, 1, 2})
    {
        const std::string points = SlotItem(4, CardWaypoint(4, "A")) + SlotItem(5, CardWaypoint(5, "B"));
        std::vector<U8> bytes(points.begin(), points.end());
        const std::vector<U8> route = OldRoute(version, 6, 4, "OLD");
        bytes.insert(bytes.end(), route.begin(), route.end());
        ReceiveAndCommit(bytes);
        const ROUTE* r = T_NAV_pGetRoute(6);
        ASSERT_FALSE(U_NAV_TWR_bRouteFree(r)) << "version " << (int)version;
        EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(r)) << "version " << (int)version;
        EXPECT_STREQ("OLD", r->sName) << "version " << (int)version;
        EXPECT_STREQ("B", T_NAV_pGetWaypoint(r->anWaypoint[1])->sName) << "version " << (int)version;
    }
}
