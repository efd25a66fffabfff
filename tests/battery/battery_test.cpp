// Analogue inputs and battery supervision: samples written to dev/ainput0 become IVLT,
// alarm messages to a stand-in alarm task and, at last, a shutdown to the keyboard task.
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include <cmath>
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
class Battery : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The alarm and keyboard tasks are stood in for by their mailboxes.
        H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                        DB_NEVER_EXPIRES);
        H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
        if (!L_TASK_bHasThread(ADCTASK))
        {
            ASSERT_EQ(L_TASK_Start(ADCTASK), 0);
        }
        if (!L_TASK_bHasThread(BATTTASK))
        {
            ASSERT_EQ(L_TASK_Start(BATTTASK), 0);
        }
        ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchU32(FCID("BVLT"), nullptr, nullptr, nullptr); }));
    }
    // Writes a raw sample and has the ADC task read it now.
    static void Sample(U16 raw)
    {
        g_pRoot->Write("dev/ainput0", std::string(reinterpret_cast<const char*>(&raw), 2));
        L_CLOCK_vTestAdvance(600);
        GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        *m = GENERIC_MESSAGE{};
        m->Cmd = CMD_ID_RUN_SYSTEM;
        ASSERT_EQ(L_MBOX_Send(M_ADC, m, NORMAL_PRIORITY, 0), 0);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                F32 v = 0;
                return H_DATABASE_bFetchFloat(FCID("IVLT"), &v, nullptr, nullptr) &&
                       std::fabs(v - Volts(raw)) < 0.001f;
            }));
    }
    static F32 Volts(U16 raw) { return (F32)(((((U32)raw << 4) / 64u) * 227u + 7147u) / 100u) * 0.01f; }
    // The next alarm message as (command, priority), or (0, 0) when none comes.
    static std::pair<int, int> NextAlarm(int waitMs = 5000, const ALARM_SET_MESSAGE** ppSet = nullptr)
    {
        GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_ALARM, waitMs);
        if (!m) return {0, 0};
        std::pair<int, int> r = {m->Cmd, reinterpret_cast<ALARM_CLEAR_MESSAGE*>(m)->Priority};
        static ALARM_SET_MESSAGE s_last;
        if (m->Cmd == CMD_ID_SET_ALARM) s_last = *reinterpret_cast<ALARM_SET_MESSAGE*>(m);
        if (ppSet) *ppSet = &s_last;
        H_MEMORY_vDumpMail(m);
        return r;
    }
    static void SetPoint(F32 v) { H_DATABASE_bUpdateValueFloat(FCID("SLBV"), v, P_NORMAL); }
};

TEST_F(Battery, AlarmsFollowTheVoltageAndALastingLowSupplyShutsDown)
{
    EXPECT_NEAR(Volts(1000), 6.38f, 1e-5); // raw 1000 (16000 after the shift)

    // At or above 18 V: the high-voltage warning, once.
    Sample(3048);
    EXPECT_EQ(NextAlarm(), std::make_pair((int)CMD_ID_SET_ALARM, (int)VOLTAGE_HIGH_WARNING));
    Sample(3050);
    // Set point 11 V; the low reading clears the warning and raises the low-battery alarm.
    SetPoint(11.0f);
    Sample(1000);
    EXPECT_EQ(NextAlarm(), std::make_pair((int)CMD_ID_CLEAR_ALARM, (int)VOLTAGE_HIGH_WARNING));
    const ALARM_SET_MESSAGE* set = nullptr;
    EXPECT_EQ(NextAlarm(5000, &set), std::make_pair((int)CMD_ID_SET_ALARM, (int)LOW_BATTERY_ALARM));
    EXPECT_EQ(set->InitialToneID, TONE_GENERAL_ALERT);
    EXPECT_STREQ(set->pMessageString, "Low Voltage");
    // One low reading does not shut the unit down.
    EXPECT_EQ(L_MBOX_Receive(M_KEYB), nullptr);
    // The set point back at 8 V (off) clears the alarm; no alarm however low from then on.
    SetPoint(8.0f);
    EXPECT_EQ(NextAlarm(), std::make_pair((int)CMD_ID_CLEAR_ALARM, (int)LOW_BATTERY_ALARM));

    GENERIC_MESSAGE* shutdown = nullptr;
    for (int i = 0; i < 40 && !shutdown; ++i)
    {
        Sample(i % 2 ? 1000 : 1010); // 6.38 V and 6.43 V, so that each reading shows
        shutdown = L_MBOX_Receive(M_KEYB);
    }
    ASSERT_NE(shutdown, nullptr);
    EXPECT_EQ(shutdown->Cmd, CMD_ID_SHUTDOWN);
    H_MEMORY_vDumpMail(shutdown);
    EXPECT_EQ(NextAlarm(50), std::make_pair(0, 0));

    // From the shutdown request on, messages are only disposed of: a reset changes nothing.
    SetPoint(12.0f);
    GENERIC_MESSAGE reset = {};
    reset.Cmd = CMD_ID_RESET_POS;
    EXPECT_EQ(L_MBOX_SendWaitTicks(M_BATTERY, &reset, NORMAL_PRIORITY, SEMA_ADC_COMPLETE, 5000), 0);
    F32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("SLBV"), &v, nullptr, nullptr));
    EXPECT_EQ(v, 12.0f);
}

// In a process of its own, where no reading was ever published.
int ShutdownWithoutReadings(void)
{
    if (H_DATABASE_bFetchU32(FCID("AD05"), nullptr, nullptr, nullptr)) return 2;
    if (L_TASK_Start(BATTTASK) != 0) return 3;
    GENERIC_MESSAGE m = {};
    m.Cmd = CMD_ID_SHUTDOWN;
    return L_MBOX_SendWaitTicks(M_BATTERY, &m, SHUTDOWN_PRIORITY, SEMA_ADC_COMPLETE, 5000) == 0 ? 0 : 1;
}

TEST(BatteryIdle, WithoutReadingsAShutdownIsStillAnswered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(ShutdownWithoutReadings()), ::testing::ExitedWithCode(0), "");
}

TEST(Adc, ReadingsArePublishedShiftedWithTheirTimeOut)
{
    if (!L_TASK_bHasThread(ADCTASK))
    {
        ASSERT_EQ(L_TASK_Start(ADCTASK), 0);
    }
    ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchU32(FCID("AD02"), nullptr, nullptr, nullptr); }));
    U32 v = 0;
    DB_ATTRIBUTES a = {};
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("AD02"), &v, nullptr, &a));
    EXPECT_EQ(v, 0x0800u << 4); // the root's plausible sample
    EXPECT_EQ(a.u32TimeOut, 4000u);
}
} // namespace
