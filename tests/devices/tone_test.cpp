// Tone task and buzzer: tones end up as 4-byte floats appended to the host's buzzer file.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "tasks/t_tone.h"
#include "system/u_taskmbox.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
std::vector<float> Tones()
{
    std::string raw = g_pRoot->Read("dev/buzzer0");
    std::vector<float> f(raw.size() / 4);
    if (!f.empty()) memcpy(f.data(), raw.data(), f.size() * 4);
    return f;
}

class Tone : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // Alarms only at start: no start-up beep.
        H_DATABASE_bUpdateEverythingU32(FCID("STMD"), TONE_MODE_ALARMS_ONLY, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NEVER_EXPIRES);
        ASSERT_EQ(L_TASK_Start(TONETASK), 0);
        // The key-click setting is written last before the task serves its mailbox: from
        // then on it has read the mode and follows its changes.
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetchBoolean(FCID("CKCK"), nullptr, nullptr, nullptr); }));
        ASSERT_EQ(U_TASKMBOX_mboxFetch(FCID("TTON")), M_TONE);
    }
    void SetUp() override { g_pRoot->Write("dev/buzzer0", ""); }
    static void Mode(TONE_MODE m) { H_DATABASE_bUpdateValueU32(FCID("STMD"), m, P_NORMAL); }
    static void Play(TONE_SEQUENCE id, BOOLEAN bAlarm, const TONE_BURST* pCustom = nullptr)
    {
        MSG_PLAY_TONE* m = static_cast<MSG_PLAY_TONE*>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
        *m = MSG_PLAY_TONE{};
        m->Header.Cmd = CMD_ID_PLAY_TONE;
        m->StandardToneID = id;
        m->pCustomTone = pCustom;
        m->bAlarmTone = bAlarm;
        ASSERT_EQ(L_MBOX_Send(M_TONE, m, NORMAL_PRIORITY, 0), 0);
    }
    // Waits for n tones, then for a tone that should not come (the burst lengths are far below).
    static std::vector<float> Expect(size_t n)
    {
        EXPECT_TRUE(WaitFor([&] { return Tones().size() >= n; }));
        TestSleepMs(700);
        return Tones();
    }
};

TEST_F(Tone, BadKeyClickAtMediumPitch)
{
    Mode(TONE_MODE_ALL);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    EXPECT_EQ(Expect(2), (std::vector<float>{850.0f, 650.0f}));
}

TEST_F(Tone, AlarmsOnlyPlaysAlarmTonesAlone)
{
    Mode(TONE_MODE_ALARMS_ONLY);
    Play(TONE_TEST, FALSE);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    Play(TONE_ALARM_ALERT, TRUE);
    EXPECT_EQ(Expect(1), (std::vector<float>{2300.0f}));
    Mode(TONE_MODE_ALL);
}

TEST_F(Tone, AlarmReplacesAClickAndAClickDuringAnAlarmIsDropped)
{
    // An alarm that lasts: the click below must come while it still sounds, however late
    // the test thread runs.
    static const TONE_BURST s_longAlarm = {1, 1, {{{3300, 2300, 1300}, 60000, 0}}, 0};
    Mode(TONE_MODE_ALL);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    ASSERT_TRUE(WaitFor([] { return !Tones().empty(); })); // the click sounds
    Play(TONE_USE_CUSTOM, TRUE, &s_longAlarm);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    EXPECT_EQ(Expect(2), (std::vector<float>{850.0f, 2300.0f}));
    // Cut it short with the standard alarm, whose one tone is written as it starts.
    Play(TONE_ALARM_ALERT, TRUE);
    EXPECT_TRUE(WaitFor([] { return Tones().size() == 3; }));
}

TEST_F(Tone, PitchZeroBecomesHighWithATestBurst)
{
    Mode(TONE_MODE_ALL);
    H_DATABASE_bUpdateValueU32(FCID("STON"), 0, P_NORMAL);
    ASSERT_TRUE(WaitFor([] { return !Tones().empty(); }));
    EXPECT_EQ(Tones()[0], 2575.0f);
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("STON"), &v, nullptr, nullptr));
    EXPECT_EQ(v, (U32)PITCH_HIGH);
    EXPECT_EQ(Expect(6).size(), 6u); // three pulses, twice
    H_DATABASE_bUpdateValueU32(FCID("STON"), PITCH_NORMAL, P_NORMAL);
    Expect(6);
}

TEST(ToneLength, StandardAndCustom)
{
    TONE_BURST custom = {2, 3, {{{1, 1, 1}, 10, 5}, {{1, 1, 1}, 20, 0}}, 7};
    EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_GENERAL_ALERT, nullptr), 600u);
    EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_TEST, nullptr), 2 * (100u + 300 + 100 + 1000));
    EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, &custom), 3 * (15u + 20 + 7));
    EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, nullptr), 0u);
}
} // namespace
