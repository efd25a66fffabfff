// Water-temperature task: readings through the store item AD00, offsets, units and the
// alarm with hysteresis (to a stand-in alarm task's mailbox).
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "tasks/t_temp.h"
#include "system/u_taskmbox.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr U32 kRaw550 = 35200; // table index 550: 21.56 degrees

class WaterTemp : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                        DB_NEVER_EXPIRES);
        ASSERT_EQ(L_TASK_Start(WTEMPTASK), 0);
        // Set up and subscribed (its mailbox is published before that): readings now count.
        ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TEMP_INIT) == -5; }));
        ASSERT_EQ(U_TASKMBOX_mboxFetch(FCID("TTEM")), M_WTEMP);
        L_CLOCK_vTestAdvance(6000); // past the start delay of the alarm
        Drain();
    }
    static void Drain()
    {
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
            H_MEMORY_vDumpMail(m);
    }
    static F32 Temp()
    {
        F32 v = -999;
        H_DATABASE_bFetchFloat(FCID("ITMP"), &v, nullptr, nullptr);
        return v;
    }
    // A reading; then a marker reading (index 1000 is outside the range and dropped) is not
    // needed: each counted reading rewrites ITMP, so wait for the expected value.
    static void Reading(U32 raw, F32 expect)
    {
        H_DATABASE_bUpdateEverythingU32(FCID("AD00"), raw, P_NORMAL, D_UNKNOWN, nullptr, 4000);
        ASSERT_TRUE(WaitFor([&] { return std::fabs(Temp() - expect) < 0.005f; }))
            << Temp() << " for " << expect;
    }
    static void Set(const char (&id)[5], F32 v) { H_DATABASE_bUpdateValueFloat(FCID(id), v, P_NORMAL); }
    static F32 Get(const char (&id)[5])
    {
        F32 v = -999;
        H_DATABASE_bFetchFloat(FCID(id), &v, nullptr, nullptr);
        return v;
    }
    // Alarm messages so far as (command, priority).
    static std::vector<std::pair<int, int>> Alarms()
    {
        std::vector<std::pair<int, int>> out;
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
        {
            out.push_back({m->Cmd, reinterpret_cast<ALARM_CLEAR_MESSAGE*>(m)->Priority});
            H_MEMORY_vDumpMail(m);
        }
        return out;
    }
};

TEST_F(WaterTemp, TableOffsetAndUnits)
{
    EXPECT_FLOAT_EQ(T_TEMP_fLookup(kRaw550), 21.56f);
    EXPECT_FLOAT_EQ(T_TEMP_fLookup(0xFFFF0), -65.0f); // clamped to the last entry
    EXPECT_FLOAT_EQ(T_TEMP_fLookup(66 << 6), 99.9f);
    for (U32 i = 1; i < 1023; ++i)
        ASSERT_LE(T_TEMP_fLookup(i << 6), T_TEMP_fLookup((i - 1) << 6)) << i;

    Reading(kRaw550, 21.56f);
    BOOLEAN found = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IFTA"), &found, nullptr, nullptr));
    EXPECT_TRUE(found);
    EXPECT_TRUE(T_TEMP_bIsSensorPresent(1));
    // Out of range (index 16383 clamps to -65) is dropped; the next reading counts.
    H_DATABASE_bUpdateEverythingU32(FCID("AD00"), 0xFFFF0, P_NORMAL, D_UNKNOWN, nullptr, 4000);
    Reading(kRaw550 + 64, T_TEMP_fLookup(kRaw550 + 64));

    // Fahrenheit: the offset is in degrees F. (Each unit change is followed by a reading, so
    // that the task has applied it before the offset is written.)
    const F32 other = T_TEMP_fLookup(kRaw550 + 64);
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_FAHRENHEIT, P_NORMAL);
    Reading(kRaw550 + 64 * 2, T_TEMP_fLookup(kRaw550 + 64 * 2));
    Set("SCAT", 1.0f);
    Reading(kRaw550, 21.56f + 5.0f / 9.0f);
    // Back to Celsius: 1 F becomes 5/9 C; an offset of 8 C becomes 10 F (14.4 clamped).
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL);
    ASSERT_TRUE(WaitFor([] { return std::fabs(Get("SCAT") - 5.0f / 9.0f) < 1e-4f; }));
    Set("SCAT", 8.0f);
    Reading(kRaw550, 29.56f);
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_FAHRENHEIT, P_NORMAL);
    ASSERT_TRUE(WaitFor([] { return Get("SCAT") == 10.0f && Get("SCAX") == 10.0f; }));
    Reading(kRaw550 + 64, other + 10.0f * 5.0f / 9.0f);
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL);
    Reading(kRaw550 + 64 * 2, T_TEMP_fLookup(kRaw550 + 64 * 2) + 10.0f * 5.0f / 9.0f);
    Set("SCAT", 0.0f);
    Reading(kRaw550, 21.56f);
}

TEST_F(WaterTemp, AUnitThatIsNoTemperatureUnitLeavesTheOffset)
{
    Set("SCAT", 1.0f);
    Reading(kRaw550, 22.56f);
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_KPH, P_NORMAL); // counts as Celsius: no change of unit
    Reading(kRaw550 + 64, T_TEMP_fLookup(kRaw550 + 64) + 1.0f);
    EXPECT_EQ(Get("SCAT"), 1.0f);
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL);
    Set("SCAT", 0.0f);
    Reading(kRaw550, 21.56f);
}

TEST_F(WaterTemp, AlarmWithWindowAndHysteresis)
{
    Set("SCAT", 0.0f);
    Set("SATM", 20.0f);
    Drain();
    // Temperatures through the offset on a fixed reading of 21.56 degrees.
    const struct
    {
        F32 t;
        bool raised;
    } steps[] = {
        {15.0f, false},                                  // placed below
        {19.45f, false},                                 // not yet within the window of 0.5
        {19.55f, true},                                  // raised on the way up
        {20.9f, false},  {19.1f, false}, {19.6f, false}, // inside S +- 1.0: no new alarm
        {21.1f, false},                                  // left the band above: re-armed
        {20.45f, true},                                  // raised on the way down
        {18.9f, false},                                  // left below
        {19.6f, true},
    };
    for (const auto& s : steps)
    {
        Set("SCAT", s.t - 21.56f);
        Reading(kRaw550, s.t);
        std::vector<std::pair<int, int>> a = Alarms();
        if (s.raised)
            EXPECT_EQ(a, (std::vector<std::pair<int, int>>{{CMD_ID_SET_ALARM, WATER_TEMPERATURE_ALARM}}))
                << s.t;
        else
            EXPECT_TRUE(a.empty()) << s.t;
    }
    // The set point at 0 clears both alarms.
    Set("SATM", 0.0f);
    std::vector<std::pair<int, int>> a;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (auto& m : Alarms())
                a.push_back(m);
            return a.size() >= 2;
        }));
    EXPECT_EQ(a, (std::vector<std::pair<int, int>>{{CMD_ID_CLEAR_ALARM, WATER_TEMPERATURE_ALARM},
                                                   {CMD_ID_CLEAR_ALARM, AUX_WATER_TEMPERATURE_ALARM}}));
    Set("SCAT", 0.0f);
}
} // namespace
