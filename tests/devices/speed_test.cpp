// Paddle-wheel speed and the trip log, with pulse counts written to dev/paddlewheel and
// intervals through the clock seam.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "platform/dd_speed.h"
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_speed.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
void Count(U32 n)
{
    g_pRoot->Write("dev/paddlewheel", std::string(reinterpret_cast<const char*>(&n), 4));
}

TEST(Speed, PulsesGiveTheCalibratedSpeed)
{
    if (L_TASK_bHasThread(SPEEDTASK)) GTEST_SKIP() << "the speed task owns the sensor here";
    FrozenClock frozen; // the intervals are exactly the advances below
    U_CONVERT_vInitialiseConversionUtility();
    // Without the device the unit runs on, counting nothing.
    const std::string dev = g_pRoot->Path("dev/paddlewheel");
    ASSERT_EQ(rename(dev.c_str(), (dev + ".away").c_str()), 0);
    DD_SPEED_vInit();
    EXPECT_EQ(DD_SPEED_u32GetPulses(), 0u);
    ASSERT_EQ(rename((dev + ".away").c_str(), dev.c_str()), 0);
    H_SPEED_vInit();

    F32 v = -1;
    Count(1000);
    EXPECT_FALSE(H_SPEED_bGetSpeed(&v)); // reference only
    EXPECT_EQ(v, -1);
    // 100 pulses in 1 s: 100 Hz, band 9.
    Count(1100);
    L_CLOCK_vTestAdvance(1000);
    EXPECT_TRUE(H_SPEED_bGetSpeed(&v));
    EXPECT_NEAR(v, 100 * 1.9348012 * 0.1 * 1852.0 / 3600.0, 0.05);
    // No pulses: speed 0 with the previous verdict; no time: nothing written.
    L_CLOCK_vTestAdvance(1000);
    EXPECT_TRUE(H_SPEED_bGetSpeed(&v));
    EXPECT_EQ(v, 0.0f);
    v = -1;
    EXPECT_FALSE(H_SPEED_bGetSpeed(&v));
    EXPECT_EQ(v, -1);
    // 25 pulses in 2 s: 12.5 Hz, band 1.
    Count(1125);
    L_CLOCK_vTestAdvance(2000);
    EXPECT_TRUE(H_SPEED_bGetSpeed(&v));
    EXPECT_NEAR(v, 12.5 * 2.0027227 * 0.1 * 1852.0 / 3600.0, 0.01);
    // A counter that wraps from 16 below its maximum to 16 gives 32 pulses.
    Count(0xFFFFFFF0u);
    (void)DD_SPEED_u32GetPulses();
    Count(16);
    EXPECT_EQ(DD_SPEED_u32GetPulses(), 32u);
    // Implausible: 20000 Hz.
    Count(16 + 20000);
    L_CLOCK_vTestAdvance(1000);
    EXPECT_FALSE(H_SPEED_bGetSpeed(&v));
}

class TripLog : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        U_CONVERT_vInitialiseConversionUtility();
        H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NEVER_EXPIRES);
        ASSERT_EQ(L_TASK_Start(SPEEDTASK), 0);
        ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchU32(FCID("TSPD"), nullptr, nullptr, nullptr); }));
        GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        *m = GENERIC_MESSAGE{};
        m->Cmd = CMD_ID_RUN_SYSTEM;
        ASSERT_EQ(L_MBOX_Send(M_SPEED, m, NORMAL_PRIORITY, 0), 0);
    }
    static F32 Float(FOURCHARID id)
    {
        F32 v = -1;
        H_DATABASE_bFetchFloat(id, &v, nullptr, nullptr);
        return v;
    }
    static U32 Seconds()
    {
        U32 v = 0;
        H_DATABASE_bFetchU32(FCID("STLT"), &v, nullptr, nullptr);
        return v;
    }
    // A poll after ms of the clock seam; waits until the trip time is the expected one. The
    // task's own 1 s timer polls too, but with the clock frozen such a poll adds nothing, and
    // one that read the clock before the advance may still write the old time afterwards.
    static void Poll(int ms, U32 u32Seconds)
    {
        L_CLOCK_vTestAdvance(ms);
        (void)L_SEMA_Signal(SEMA_TIMER_SPEED);
        ASSERT_TRUE(WaitFor([&] { return Seconds() == u32Seconds; })) << Seconds() << " for " << u32Seconds;
    }
    FrozenClock m_frozen; // the trip log counts exactly the advances
};

TEST_F(TripLog, FollowsGpsSpeedAndCountsWholeSeconds)
{
    // The stored log first: the task's own timer may start the log as soon as there is a
    // speed. GPS speed over ground of 5 m/s; the paddle wheel stands still.
    H_DATABASE_bUpdateEverythingFloat(FCID("STLD"), 100.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NEVER_EXPIRES);
    H_DATABASE_bUpdateEverythingU32(FCID("STLT"), 20, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 5.0f, P_NORMAL, D_SPEED, nullptr, 3600);
    (void)L_SEMA_Signal(SEMA_TIMER_SPEED);
    // The average is written last when the log starts.
    ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchFloat(FCID("ITLS"), nullptr, nullptr, nullptr); }));
    EXPECT_NEAR(Float(FCID("ITLS")), 5.0f, 1e-4); // continues from the stored log: 100 m in 20 s

    Poll(2500, 22); // 2 s counted, 500 ms kept
    EXPECT_NEAR(Float(FCID("STLD")), 112.5f, 0.2f);
    Poll(600, 23); // the kept 500 ms and 600 more make another second
    EXPECT_NEAR(Float(FCID("STLD")), 115.5f, 0.2f);
    EXPECT_NEAR(Float(FCID("ISPD")), 5.0f, 1e-4);
}
} // namespace
