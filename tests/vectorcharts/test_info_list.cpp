// The information dialog's vector-tile list at a point with more texts than the list holds: it
// stops at its last entry with a log line, every kept text whole, and closing frees them.
#include "chart/u_chart_generic.h"
#include "fixtures/kim_gen.h"
#include "info/t_nav_info.h"
#include "info/t_nav_info_priv.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
class VectorInfoList : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CHART_GENERIC_u32InitTamriskLibrary();
        TempDirs_vClearData();
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 32768, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    }
    void TearDown() override
    {
        T_NAV_INFO_vReset(0);
        U_CHART_GENERIC_vFreeTamriskInfo();
        U_CHART_GENERIC_u32InitTamriskLibrary();
        H_DATABASE_vDeleteEntry(FCID("ICPM"));
    }
};
} // namespace

TEST_F(VectorInfoList, MoreTextsThanTheListHoldsStopAtItsLastEntry)
{
    struct CASE
    {
        size_t texts; // attribute texts of the sounding at the point
        U32 expected; // list entries: the point, the item, its texts
        bool full;    // the list said it was full
    } cases[] = {{61, 63, false}, {62, 64, false}, {63, 64, true}, {200, 64, true}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.texts);
        kimgen::Set set = kimgen::Sample();
        kimgen::Feature& f = set.segments[1].features[2]; // the 12.46 m sounding
        f.attributes.clear();
        for (size_t i = 0; i < c.texts; ++i)
            f.attributes.push_back({"Note " + std::to_string(i), "text"});
        ASSERT_TRUE(kimgen::Write(set, TempDirs_sData()));
        U_CHART_GENERIC_u32InitTamriskLibrary();
        (void)U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(); // opens the built-in file
        ASSERT_TRUE(U_CHART_GENERIC_bIsChartTamrisk());
        T_NAV_INFO_vSetup(FALSE, TRUE);
        const POSITION at = {53.975, 10.09};
        ::testing::internal::CaptureStdout();
        T_NAV_INFO_vFillTamrisk(&at);
        const std::string log = ::testing::internal::GetCapturedStdout();
        NAV_INFO_VIEW v;
        T_NAV_INFO_vGetView(&v);
        EXPECT_TRUE(v.bTamriskActive);
        EXPECT_EQ(c.expected, v.nTamriskCount);
        EXPECT_EQ(c.full, log.find("the vector-tile list is full (64 entries)") != std::string::npos) << log;
        T_NAV_INFO_vReset(0);
        U_CHART_GENERIC_vFreeTamriskInfo();
    }
}
