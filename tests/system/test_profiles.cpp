#include "support/store_fetch.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "tasks/h_profile.h"
#include <gtest/gtest.h>

namespace
{
DB_DATA_TYPE u32(U32 v)
{
    DB_DATA_TYPE d;
    d.u64Raw = 0;
    d.u32Value = v;
    return d;
}

// Counts the writes to a setting through an update subscription.
class Profiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        H_PROFILE_bResetChartMenuSetting();
    }
    void TearDown() override
    {
        writes();
        H_DATABASE_vInit();
    }
    static void watch(FOURCHARID id)
    {
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_DUMMY, FALSE, FALSE, TRUE);
    }
    static int writes()
    {
        int n = 0;
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_DUMMY))
        {
            ++n;
            H_MEMORY_vDumpMail(m);
        }
        return n;
    }
};

TEST_F(Profiles, NothingBeforeLoad)
{
    // Before the first load in this process no profile is current.
    EXPECT_FALSE(H_PROFILE_bUpdateSonarMenuSetting(1));
    EXPECT_FALSE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSMD"), u32(1)));
    EXPECT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SXXX"), u32(1)));
}

TEST_F(Profiles, LoadSwitchSaveAndReset)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("S202"), 1, P_NORMAL); // profile 2, pair SNCM
    (void)H_DATABASE_bUpdateValueU32(FCID("SUPC"), 7, P_NORMAL); // out of range: profile 0
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile());
    watch(FCID("SNCM"));
    watch(FCID("SCLG"));
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(0)); // the current one: writes nothing
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(1));
    EXPECT_EQ(StoreFetchU32(FCID("SNCM")), 1u);
    EXPECT_EQ(writes(), 1);
    // A menu change goes into the current profile (1) and is saved into its item.
    EXPECT_TRUE(H_PROFILE_bSaveChartMenuSetting(MENU_LAT_LON_GRID, u32(3)));
    EXPECT_FALSE(H_PROFILE_bSaveChartMenuSetting(MENU_SONAR_ZOOM, u32(3)));
    EXPECT_TRUE(H_PROFILE_bSaveChartProfile());
    EXPECT_EQ(StoreFetchU32(FCID("S203")), 3u);
    EXPECT_EQ(StoreFetchU32(FCID("S103")), 0u);
    EXPECT_FALSE(H_PROFILE_bUpdateChartMenuSetting(3));
    // After a reset switching writes nothing.
    writes();
    H_PROFILE_bResetChartMenuSetting();
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(2));
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(0));
    EXPECT_EQ(writes(), 0);
}

TEST_F(Profiles, LayerSetHasItsOwnPair)
{
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile());
    EXPECT_TRUE(H_PROFILE_bSaveChartNonMenuSetting(FCID("SLAY"), u32(0x0F)));
    EXPECT_TRUE(H_PROFILE_bSaveChartProfile());
    EXPECT_EQ(StoreFetchU32(FCID("S109")), 0x0Fu); // ninth pair
    EXPECT_EQ(StoreFetchU32(FCID("S105")), 0u);    // SCTC keeps its value
}

TEST_F(Profiles, SonarItemsAndNeverStoredLoadsDefaults)
{
    ASSERT_TRUE(H_PROFILE_bLoadSonarProfile());
    EXPECT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSMD"), u32(5))); // pair 4
    EXPECT_TRUE(H_PROFILE_bSaveSonarMenuSetting(MENU_SONAR_ZOOM, u32(6))); // SSBR, last pair
    EXPECT_TRUE(H_PROFILE_bSaveSonarProfile());
    EXPECT_EQ(StoreFetchU32(FCID("S158")), 5u);
    EXPECT_EQ(StoreFetchU32(FCID("S157")), 6u);
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("S146"), nullptr, nullptr, nullptr)); // unused number
}
} // namespace

namespace
{
TEST_F(Profiles, SonarDefaultsRefreshBothPairsOfARepeatedSetting)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SDSC"), 5, P_NORMAL);
    H_PROFILE_vSetSonarDefaultValue();
    ASSERT_TRUE(H_PROFILE_bLoadSonarProfile());
    ASSERT_TRUE(H_PROFILE_bSaveSonarProfile());
    // SDSC holds two pairs (items 47 and 49).
    EXPECT_EQ(StoreFetchU32(FCID("S147")), 5u);
    EXPECT_EQ(StoreFetchU32(FCID("S149")), 5u);
}
} // namespace

namespace
{
TEST_F(Profiles, RestoreWritesOnlyWhatDiffersFromTheDefaults)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("S103"), 3, P_NORMAL); // profile 1, pair SCLG
    (void)H_DATABASE_bUpdateValueU32(FCID("S101"), 0, P_NORMAL); // SNWD at its default
    (void)H_DATABASE_bUpdateValueU32(FCID("SUPC"), 0, P_NORMAL);
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile());
    watch(FCID("SCLG"));
    watch(FCID("SNWD"));
    EXPECT_TRUE(H_PROFILE_bRestoreChartMenuSetting());
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(StoreFetchU32(FCID("SCLG")), 3u);
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("SNWD"), nullptr, nullptr, nullptr));
}
} // namespace
