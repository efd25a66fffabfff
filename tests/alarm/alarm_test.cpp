// The alarm list: which alarm is shown, its tones and reminders, acknowledgement by key, the
// in-line test refusal, clears, the factory reset and shutdown.
#include "alarm_env.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "info/t_alarm.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "ui/u_dialog.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
int s_nCancelled = 0, s_nRight = 0;
void CountCancel(void)
{
    ++s_nCancelled;
}
void CountRight(void)
{
    ++s_nRight;
}

ALARM_SET_MESSAGE Alarm(ALARM_PRIORITY p, const char* text, TONE_SEQUENCE initial = TONE_GENERAL_ALERT,
                        TONE_SEQUENCE reminder = TONE_USE_CUSTOM)
{
    ALARM_SET_MESSAGE m{};
    m.Priority = p;
    m.pMessageString = text;
    m.InitialToneID = initial;
    m.ReminderToneID = reminder;
    m.pFunctionAlarmCancel = CountCancel;
    return m;
}

std::vector<U16> Pixels(BITMAP* b)
{
    const U16* p = reinterpret_cast<const U16*>(b->pBuffer);
    return std::vector<U16>(p, p + (size_t)b->__u32PixelWidthOfBuffer * 480);
}

BITMAP* Blank(void)
{
    static BITMAP* s_b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    std::memset(s_b->pBuffer, 0, (size_t)s_b->__u32PixelWidthOfBuffer * 480 * 2);
    return s_b;
}

// The alarm layer as drawn now, beside the banner of the expected text (none: an empty page).
::testing::AssertionResult Shows(const char* text)
{
    WINDOW_SPECIFICATION ws{};
    BITMAP* b = Blank();
    vDrawCurrentAlarm(b, &ws);
    const std::vector<U16> shown = Pixels(b);
    b = Blank();
    if (text) U_DIALOG_vDrawDialogAlarm(b, text);
    if (shown == Pixels(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the alarm layer is not " << (text ? text : "empty");
}

class Alarms : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AlarmEnv_Reset();
        s_nCancelled = s_nRight = 0;
    }
    void TearDown() override { AlarmEnv_Reset(); }
};

TEST_F(Alarms, TheMostImportantIsShownAndClearingItShowsTheNextWithoutItsFirstTone)
{
    AlarmEnv_Raise(Alarm(NAV_ARRIVAL_ALARM, "Arrival Alarm"));
    AlarmOutput out = AlarmEnv_Take();
    EXPECT_EQ(out.tones, std::vector<TONE_SEQUENCE>{TONE_GENERAL_ALERT});
    EXPECT_EQ(out.layers, (std::vector<std::pair<LAYER_ID, bool>>{{ALARM_LAYER, true}}));
    EXPECT_EQ(out.keys, (std::vector<std::pair<U32, bool>>{{0x3FE, true}}));
    EXPECT_TRUE(Shows("Arrival Alarm"));

    AlarmEnv_Raise(Alarm(LOW_BATTERY_ALARM, "Low Voltage", TONE_GENERAL_ALERT, TONE_ALARM_ALERT));
    out = AlarmEnv_Take();
    EXPECT_EQ(out.tones, std::vector<TONE_SEQUENCE>{TONE_GENERAL_ALERT});
    EXPECT_TRUE(out.layers.empty()) << "the layer stays registered";
    EXPECT_TRUE(Shows("Low Voltage"));

    AlarmEnv_Clear(LOW_BATTERY_ALARM);
    out = AlarmEnv_Take();
    EXPECT_TRUE(out.tones.empty()) << "the arrival alarm's tone sounded when it was first shown";
    EXPECT_TRUE(Shows("Arrival Alarm"));
    EXPECT_EQ(s_nCancelled, 0) << "a clear runs no hook";

    AlarmEnv_Clear(NAV_ARRIVAL_ALARM);
    out = AlarmEnv_Take();
    EXPECT_EQ(out.layers, (std::vector<std::pair<LAYER_ID, bool>>{{ALARM_LAYER, false}}));
    EXPECT_EQ(out.keys, (std::vector<std::pair<U32, bool>>{{0x3FE, false}}));
    EXPECT_TRUE(Shows(nullptr));
}

// Real time: the reminder timer is a service timer. Only lower bounds are exact; the upper
// bound tells a 200 ms period from a one-second one with room for a loaded machine.
TEST_F(Alarms, RemindersFollowTheInitialToneAndThenTheReminderLength)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSBM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    const U64 t0 = L_CLOCK_qwGetRawTimeInNans();
    AlarmEnv_Raise(Alarm(LOW_BATTERY_ALARM, "Low Voltage", TONE_GENERAL_ALERT, TONE_ALARM_ALERT));
    BOOLEAN bStandby = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("CSBM"), &bStandby, nullptr, nullptr);
    EXPECT_TRUE(bStandby) << "the first showing leaves the display in standby";
    std::vector<U64> at;
    std::vector<TONE_SEQUENCE> tones;
    while (at.size() < 7)
    {
        GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_TONE, 10000);
        ASSERT_NE(m, nullptr) << at.size() << " tones";
        if (m->Cmd == CMD_ID_PLAY_TONE)
        {
            tones.push_back(reinterpret_cast<MSG_PLAY_TONE*>(m)->StandardToneID);
            at.push_back((L_CLOCK_qwGetRawTimeInNans() - t0) / 1000000);
        }
        H_MEMORY_vDumpMail(m);
    }
    AlarmEnv_Clear(LOW_BATTERY_ALARM);
    EXPECT_EQ(tones[0], TONE_GENERAL_ALERT);
    for (size_t i = 1; i < tones.size(); ++i)
        EXPECT_EQ(tones[i], TONE_ALARM_ALERT) << i;
    EXPECT_GE(at[1], 600u + 1000u) << "the first reminder 1000 ms after the 600 ms initial tone";
    for (size_t i = 2; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 190u) << "reminders follow each other at the reminder's 200 ms";
    EXPECT_LT(at[6] - at[1], 4000u) << "five periods of 200 ms, not of a second";
    (void)H_DATABASE_bFetchBoolean(FCID("CSBM"), &bStandby, nullptr, nullptr);
    EXPECT_FALSE(bStandby) << "a reminder wakes the display";
}

TEST_F(Alarms, ASecondSetForOneSlotReplacesTheFirstAndRunsItsCancelHookOnce)
{
    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for A"));
    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for B"));
    EXPECT_EQ(s_nCancelled, 1);
    EXPECT_EQ(AlarmEnv_Take().tones, (std::vector<TONE_SEQUENCE>{TONE_GENERAL_ALERT, TONE_GENERAL_ALERT}))
        << "the newer message's own initial tone";
    EXPECT_TRUE(Shows("AIS Alarm for B"));
}

TEST_F(Alarms, TheInLineTestStateRefusesAlarmsThroughTheirCancelHook)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_NORMAL);
    AlarmEnv_Raise(Alarm(NAV_DRIFT_ALARM, "Drift Alarm"));
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    EXPECT_EQ(s_nCancelled, 1);
    const AlarmOutput out = AlarmEnv_Take();
    EXPECT_TRUE(out.tones.empty());
    EXPECT_TRUE(out.layers.empty());
    EXPECT_TRUE(Shows(nullptr));
}

TEST_F(Alarms, OnlyARemovalWritesHach)
{
    (void)H_DATABASE_bUpdateValueS32(FCID("HACH"), 7, P_NORMAL);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("HACH"), M_DUMMY, TRUE, TRUE, TRUE);
    AlarmEnv_Clear(NAV_OFF_COURSE_ALARM);
    AlarmEnv_Clear(NO_ALARM);
    EXPECT_EQ(L_MBOX_Receive(M_DUMMY), nullptr) << "a clear of an empty slot changes nothing";
    AlarmEnv_Raise(Alarm(NAV_OFF_COURSE_ALARM, "Off Course Alarm"));
    AlarmEnv_Clear(NAV_OFF_COURSE_ALARM);
    GENERIC_MESSAGE* m = L_MBOX_Receive(M_DUMMY);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId, FCID("HACH"));
    EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->dbValue.s32Value, 0);
    H_MEMORY_vDumpMail(m);
    H_DATABASE_vUnregisterMailbox(FCID("HACH"), M_DUMMY);
    while ((m = L_MBOX_Receive(M_DUMMY)))
        H_MEMORY_vDumpMail(m);
}

TEST_F(Alarms, AnyKeyAcknowledgesAPlainAlarmAndOnlyTheCursorSidewaysAnExtendedOne)
{
    AlarmEnv_Raise(Alarm(NAV_UI_ALARM, "Waypoint saved"));
    (void)AlarmEnv_Click();
    ASSERT_TRUE(Shows("Waypoint saved"));
    AlarmEnv_Key(KEY_BIT_MENU);
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_EQ(s_nCancelled, 1);
    EXPECT_TRUE(Shows(nullptr)) << "the key went to the alarm, not to the menu";

    ALARM_SET_MESSAGE question = Alarm(GATEWAY_UI_ALARM, "Accept?", TONE_USE_CUSTOM);
    question.pLeftChoice = "No";
    question.pRightChoice = "Yes";
    question.pFunctionCbRightKeyAction = CountRight;
    AlarmEnv_Raise(question, CMD_ID_SET_EXT_ALARM);
    WINDOW_SPECIFICATION ws{};
    BITMAP* b = Blank();
    vDrawCurrentAlarm(b, &ws);
    const std::vector<U16> shown = Pixels(b);
    b = Blank();
    U_DIALOG_vDrawDialogWithConfirm(b, Confirm[0], "Accept?", G_TRUETYPE_pFontBySize(17, TTF_STYLE_REGULAR),
                                    "No", "Yes", JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, FALSE, TRUE,
                                    FALSE, 0);
    EXPECT_TRUE(shown == Pixels(b)) << "the dialog offers only the right choice";
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_NORTH);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    EXPECT_EQ(s_nRight, 0);
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_EQ(s_nRight, 1);
    EXPECT_EQ(s_nCancelled, 1) << "an answered question runs no cancel hook";
    EXPECT_TRUE(Shows(nullptr));

    // With nothing shown a key does nothing, and says so.
    AlarmEnv_Key(KEY_BIT_MARK);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
}

// A key acknowledges only the alarm whose banner the user could see: one pressed before the
// banner was drawn (the alarm came between the press and its handling) leaves the alarm up,
// sounding, with the bad click; so does one that comes after its alarm was cleared.
TEST_F(Alarms, AKeyAcknowledgesOnlyTheAlarmWhoseBannerWasDrawn)
{
    AlarmEnv_Raise(Alarm(NAV_DRIFT_ALARM, "Drift Alarm"));
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    EXPECT_EQ(s_nCancelled, 0) << "an alarm nobody saw was acknowledged";
    EXPECT_TRUE(Shows("Drift Alarm"));
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_EQ(s_nCancelled, 1);
    EXPECT_TRUE(Shows(nullptr));

    // The next target's alarm in the slot the user saw: the key acknowledges it.
    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for A"));
    EXPECT_TRUE(Shows("AIS Alarm for A"));
    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for B"));
    EXPECT_EQ(s_nCancelled, 2) << "the replaced one's hook";
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_EQ(s_nCancelled, 3);

    // A more important alarm over a drawn one: the key meant for the drawn one takes neither.
    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for C"));
    EXPECT_TRUE(Shows("AIS Alarm for C"));
    AlarmEnv_Raise(Alarm(NAV_DRIFT_ALARM, "Drift Alarm"));
    AlarmEnv_Key(KEY_BIT_GOTO);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    EXPECT_EQ(s_nCancelled, 3);
    EXPECT_TRUE(Shows("Drift Alarm"));

    // Cleared by its sender before the key came: the key did nothing.
    AlarmEnv_Clear(NAV_DRIFT_ALARM);
    AlarmEnv_Clear(AIS_CPA_ALARM);
    EXPECT_TRUE(Shows(nullptr));
    AlarmEnv_Key(KEY_BIT_MARK);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    EXPECT_EQ(s_nCancelled, 3);
}

// Only a plain alarm that replaces the shown one in its slot keeps the banner seen (above). Once
// the drawn alarm has gone, acknowledged or cleared, the next one in its slot (the next AIS
// target in traffic) is a banner nobody saw until the view draws it: a key pressed before then
// gets the bad click and leaves it up. So is a question put in the place of a drawn alarm.
TEST_F(Alarms, TheNextAlarmInTheSlotOfOneThatWentIsUnseenUntilDrawn)
{
    for (const bool bAcknowledged : {true, false})
    {
        AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for A"));
        ASSERT_TRUE(Shows("AIS Alarm for A"));
        (void)AlarmEnv_Click();
        if (bAcknowledged)
        {
            AlarmEnv_Key(KEY_BIT_EXIT);
            ASSERT_EQ(AlarmEnv_Click(), 'g');
        }
        else
            AlarmEnv_Clear(AIS_CPA_ALARM);
        const int cancelled = s_nCancelled;
        AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for B"));
        AlarmEnv_Key(KEY_BIT_EXIT);
        EXPECT_EQ(AlarmEnv_Click(), 'b') << (bAcknowledged ? "acknowledged" : "cleared");
        EXPECT_EQ(s_nCancelled, cancelled) << "an alarm nobody saw was acknowledged";
        EXPECT_TRUE(Shows("AIS Alarm for B")) << "it stays up";
        AlarmEnv_Key(KEY_BIT_EXIT);
        EXPECT_EQ(AlarmEnv_Click(), 'g') << "once drawn it is acknowledged";
        EXPECT_EQ(s_nCancelled, cancelled + 1);
    }

    AlarmEnv_Raise(Alarm(AIS_CPA_ALARM, "AIS Alarm for C"));
    ASSERT_TRUE(Shows("AIS Alarm for C"));
    ALARM_SET_MESSAGE question = Alarm(AIS_CPA_ALARM, "Accept?", TONE_USE_CUSTOM);
    question.pLeftChoice = "No";
    question.pRightChoice = "Yes";
    question.pFunctionCbRightKeyAction = CountRight;
    AlarmEnv_Raise(question, CMD_ID_SET_EXT_ALARM);
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    EXPECT_EQ(s_nRight, 0) << "a question nobody saw was answered";
}

TEST_F(Alarms, APriorityOutsideTheListIsDropped)
{
    for (int p : {35, 40, -5, 1000000})
        AlarmEnv_Raise(Alarm((ALARM_PRIORITY)p, "Out of range"));
    AlarmEnv_Clear((ALARM_PRIORITY)77);
    const AlarmOutput out = AlarmEnv_Take();
    EXPECT_TRUE(out.tones.empty());
    EXPECT_TRUE(out.layers.empty());
    EXPECT_TRUE(Shows(nullptr));
    // The list still works.
    AlarmEnv_Raise(Alarm(LEAST_IMPORTANT_ALARM, "Last"));
    EXPECT_TRUE(Shows("Last"));
}

TEST_F(Alarms, TheFactoryResetPutsTheAlarmSettingsBack)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SATP"), 20.0f, P_NORMAL, D_TEMPERATURE, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SAI7"), 3, P_NORMAL, D_UNSIGNED32, nullptr, DB_NEVER_EXPIRES);
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *m = GENERIC_MESSAGE{};
    m->Cmd = CMD_ID_RESET_POS;
    ASSERT_EQ(L_MBOX_Send(M_ALARM, m, NORMAL_PRIORITY, 0), 0);
    AlarmEnv_Sync();
    F32 f = 0;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("SATP"), &f, nullptr, nullptr));
    EXPECT_EQ(f, -41.0f);
    for (const char* id : {"SDA1", "SDA2", "SWTP", "SAI1"})
    {
        f = 1;
        EXPECT_TRUE(H_DATABASE_bFetchFloat(FOURCHARID(id[0], id[1], id[2], id[3]), &f, nullptr, nullptr));
        EXPECT_EQ(f, 0.0f) << id;
    }
    for (const char* id : {"SAI2", "SAI4", "SAI5", "SAI6", "SAI7", "SAI8", "SAI9", "SAIA", "SAIC", "STAW"})
    {
        U32 u = 1;
        EXPECT_TRUE(H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr));
        EXPECT_EQ(u, 0u) << id;
    }
}

// In a process of its own: the task stops accepting for the rest of the run.
int ShutdownCase(void)
{
    AlarmEnv_Raise(Alarm(LOW_BATTERY_ALARM, "Low Voltage"));
    if (!Shows("Low Voltage")) return 2;
    GENERIC_MESSAGE m = {};
    m.Cmd = CMD_ID_SHUTDOWN;
    if (L_MBOX_SendWaitTicks(M_ALARM, &m, SHUTDOWN_PRIORITY, SEMA_A2D_TEST, 10000) != 0) return 3;
    if (!Shows(nullptr)) return 4;
    (void)AlarmEnv_Take();
    AlarmEnv_Raise(Alarm(MOST_SERIOUS_ALARM, "Fault"));
    const AlarmOutput out = AlarmEnv_Take();
    if (!out.tones.empty() || !out.layers.empty() || !Shows(nullptr)) return 5;
    return 0;
}

TEST(AlarmShutdown, AfterShutdownNothingIsShownOrSounded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(ShutdownCase()), ::testing::ExitedWithCode(0), "");
}
} // namespace
