// The accessory list: order by name, the store's 'X' accessories, connection rules, unit
// numbers from ids, and rebuilt lists that give their nodes back.
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "tasks/t_acc.h"
#include "graphics/texts.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> prvNames(void)
{
    std::vector<std::string> v;
    // The names come in link order, so comparing the result checks the sorting as well as the
    // contents.
    for (const SUPPORTED_ACCESSORY* n = T_ACC_pGetAccoryList(); n; n = n->next)
        v.push_back(n->pAccessoryName[0]);
    return v;
}

const SUPPORTED_ACCESSORY* prvFind(const char* name)
{
    for (const SUPPORTED_ACCESSORY* n = T_ACC_pGetAccoryList(); n; n = n->next)
        if (std::string(n->pAccessoryName[0]) == name) return n;
    // Null means no row has that name. Tests that expect a row which may be missing assert on this
    // before they dereference it.
    return nullptr;
}

// Blocks of the smallest partition that can still be taken.
int prvFreeSmallBlocks(void)
{
    std::vector<void*> taken;
    U32 smallest = 0;
    for (;;)
    {
        void* p = H_MEMORY_pvMallocNoWait(16);
        if (!p) break;
        // The first block taken decides which partition is counted. The blocks are held until the
        // end, since freeing one at once would hand the same block out again.
        if (smallest == 0) smallest = H_MEMORY_u32MapOf(p);
        if (H_MEMORY_u32MapOf(p) != smallest)
        {
            // The first block from another partition shows that the counted one is used up. It is
            // not in taken, so it has to be given back here.
            H_MEMORY_vFree(p);
            break;
        }
        taken.push_back(p);
    }
    for (void* p : taken)
        H_MEMORY_vFree(p);
    return (int)taken.size();
}

TEST(AccessoryList, BuiltInRowsSortByNameAndStoreAccessoriesJoinOnceEach)
{
    T_ACC_vInitSupportedAccessories();
    EXPECT_EQ(prvNames(),
              (std::vector<std::string>{"GPS", "Remote", "Remote Dongle", "Speed", "Temperature"}));
    // One with a name of its own, one named like a built-in row, one without a name.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("XAB1"), 1, P_NORMAL, D_UNKNOWN, Acc_Connected,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("XAB2"), 1, P_NORMAL, D_UNKNOWN, Acc_Speed, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("XAB3"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // Only XAB1 adds a row. XAB2 falls together with the built-in "Speed", and XAB3 has no name to
    // list.
    T_ACC_vFindAllSupportedAccessories();
    EXPECT_EQ(prvNames(), (std::vector<std::string>{"CONNECTED", "GPS", "Remote", "Remote Dongle", "Speed",
                                                    "Temperature"}));
    for (const char* id : {"XAB1", "XAB2", "XAB3"})
        H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
    // With the store entries deleted, the rebuild leaves later tests the built-in rows alone.
    T_ACC_vInitSupportedAccessories();
}

TEST(AccessoryList, ConnectionFollowsTheStoreItems)
{
    T_ACC_vInitSupportedAccessories();
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), 0.0f, P_NORMAL, D_UNKNOWN, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("ITMP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    T_ACC_vUpdateAccessoryStatus();
    // ISTW and ITMP both hold zero, yet only the speed counts as unconnected, so the two
    // expectations together pin the special case.
    EXPECT_FALSE(prvFind("Speed")->bConnected) << "a valid speed of exactly 0";
    EXPECT_TRUE(prvFind("Temperature")->bConnected) << "any other item counts when valid";
    EXPECT_TRUE(prvFind("GPS")->bConnected);
    EXPECT_FALSE(prvFind("Remote")->bConnected) << "absent";
    // A fix with a heading sensor shows the combined row, and back without it.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    T_ACC_vUpdateAccessoryStatus();
    ASSERT_NE(prvFind("GPS + Heading Sensor"), nullptr);
    // The combined row replaces "GPS" and does not stand beside it.
    EXPECT_EQ(prvFind("GPS"), nullptr);
    (void)H_DATABASE_bUpdateValueU32(FCID("GPSC"), 0, P_NORMAL);
    T_ACC_vUpdateAccessoryStatus();
    ASSERT_NE(prvFind("GPS"), nullptr);
    EXPECT_TRUE(prvFind("GPS")->bConnected);
    // The store is shared by the tests, so the items must go or they would count as connected
    // later.
    for (const char* id : {"ISTW", "ITMP", "IPFI", "GPSC"})
        H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
}

// A networked unit's number indexes a 31-row table: only two digits 1..30 name one.
TEST(AccessoryList, UnitNumbersAreTwoDigitsInRange)
{
    // 0 is the answer for no unit. "XA1B" needs the digit check: 'B' lies 18 past '0', so plain
    // arithmetic would give 10 + 18 = 28, which is inside the range.
    const struct
    {
        const char* id;
        U8 unit;
    } cases[] = {{"XA01", 1}, {"XA30", 30}, {"XA00", 0}, {"XA31", 0},      {"XA99", 0},
                 {"XAB1", 0}, {"XA1B", 0},  {"XA~~", 0}, {"XA\x7f\x7f", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(T_ACC_u8UnitOf(FOURCHARID(c.id[0], c.id[1], c.id[2], c.id[3])), c.unit) << c.id;
}

TEST(AccessoryList, RebuildingGivesTheOldNodesBack)
{
    // The list is built once before counting, so both counts are taken with one list alive.
    T_ACC_vInitSupportedAccessories();
    const int before = prvFreeSmallBlocks();
    // Twenty rounds make even one block lost in each rebuild show as a difference of 20.
    for (int i = 0; i < 20; ++i)
        T_ACC_vInitSupportedAccessories();
    EXPECT_EQ(prvFreeSmallBlocks(), before) << before;
}
} // namespace
