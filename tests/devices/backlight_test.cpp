// Backlight level setting and its sysfs files on the host root.
#include "lsvc/gen/lsvc.h"
#include "system/h_backlight.h"
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include <gtest/gtest.h>

// Runs the backlight functions against files under the test root and the stored level SBAK, which
// setup, steps, save and restore share. Each test puts its own starting level or file text in
// place, then compares what the store or file holds afterwards.
extern DevRoot* g_pRoot;

namespace
{
const char* const kBrightness = "sys/class/backlight/pwm-backlight/brightness";

U32 Level()
{
    U32 v = 99;
    H_DATABASE_bFetchU32(FCID("SBAK"), &v, nullptr, nullptr);
    return v;
}

TEST(Backlight, SetupAppliesTheStoredLevelNeverBelowFive)
{
    // The written value is not proportional to the level: 5 gives 50, 7 gives 113 and 10 gives
    // 250.
    const struct
    {
        U32 stored;
        const char* written;
        U32 after;
    } cases[] = {{2, "50", 5}, {10, "250", 10}, {7, "113", 7}};
    for (const auto& c : cases)
    {
        g_pRoot->Write(kBrightness, "");
        H_DATABASE_bUpdateEverythingU32(FCID("SBAK"), c.stored, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NEVER_EXPIRES);
        H_BACKLIGHT_vSetup(M_NVRAM);
        EXPECT_EQ(g_pRoot->Read(kBrightness), c.written) << c.stored;
        EXPECT_EQ(Level(), c.after) << c.stored;
    }
}

TEST(Backlight, StepsWithinTheRange)
{
    // The result is TRUE only when the level moves: 9 + 3 stops at 10 and counts, 10 + 1 stays and
    // does not.
    const struct
    {
        S32 from, amount;
        BOOLEAN ok;
        S32 to;
    } cases[] = {
        {9, 3, TRUE, 10}, {10, 1, FALSE, 10}, {4, -20, TRUE, 0}, {0, -1, FALSE, 0}, {5, 0, FALSE, 5}};
    for (const auto& c : cases)
    {
        H_DATABASE_bUpdateEverythingS32(FCID("SBAK"), c.from, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        EXPECT_EQ(H_BACKLIGHT_bChange(c.amount), c.ok) << c.from << " " << c.amount;
        EXPECT_EQ((S32)Level(), c.to) << c.from << " " << c.amount;
    }
    // The last case left level 5, so a new last case would change the 5 expected after the
    // restore.
    H_BACKLIGHT_vSave();
    H_DATABASE_bUpdateValueS32(FCID("SBAK"), 8, P_NORMAL);
    H_BACKLIGHT_vRestore();
    EXPECT_EQ(Level(), 5u);
}

TEST(Backlight, FileWrites)
{
    // The x must survive level 11, which is above the range.
    g_pRoot->Write(kBrightness, "x");
    H_BACKLIGHT_vChangeIntensity(11);
    EXPECT_EQ(g_pRoot->Read(kBrightness), "x");
    H_BACKLIGHT_vChangeIntensity(0);
    EXPECT_EQ(g_pRoot->Read(kBrightness), "1");
    H_BACKLIGHT_vEnableDisableBacklight(FALSE);
    EXPECT_EQ(g_pRoot->Read("sys/class/pwm/ehrpwm.2:0/run"), "0");
    H_BACKLIGHT_vEnableDisableBacklight(TRUE);
    EXPECT_EQ(g_pRoot->Read("sys/class/pwm/ehrpwm.2:0/run"), "1");
}
} // namespace
