// Depth alarms against a stand-in for the alarm task's mailbox, on the clock seam.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "sonar/s_depthalarm.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// What one message to the alarm mailbox said.
struct Sent
{
    bool bSet;
    int nPriority;
    std::string text;
    void (*pfCancel)(void);
};

class DepthAlarm : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        L_CLOCK_vTestFreeze(TRUE);
        Publish();
        Drain();
    }
    void TearDown() override
    {
        // Back to cleared states: set point 0 clears what is active, a safe reading re-arms.
        for (DEPTH_SOURCE s : {DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_SOURCE_REMOTE_DEPTH})
        {
            S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(s, 100, 0);
            S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(s, 100, 1);
            S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(s, 100, 0, 0);
            S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(s, 15, 1, 1000);
        }
        Publish();
        Drain();
        L_CLOCK_vTestFreeze(FALSE);
    }
    static void Publish()
    {
        H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, 2, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
    }
    static void Unpublish() { H_DATABASE_vDeleteEntry(FCID("TALR")); }
    static std::vector<Sent> Drain()
    {
        std::vector<Sent> v;
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
        {
            if (m->Cmd == CMD_ID_SET_ALARM)
            {
                auto* s = reinterpret_cast<ALARM_SET_MESSAGE*>(m);
                EXPECT_EQ(s->pInitialCustomTone, &g_tDepthAlarmTone);
                EXPECT_EQ(s->pReminderCustomTone, &g_tDepthAlarmReminderTone);
                v.push_back({true, s->Priority, s->pMessageString, s->pFunctionAlarmCancel});
            }
            else
                v.push_back({false, reinterpret_cast<ALARM_CLEAR_MESSAGE*>(m)->Priority, "", nullptr});
            H_MEMORY_vFree(m);
        }
        return v;
    }
    static float Clear() { return (float)dConvertToInternal(10.0, D_DEPTH, U_FEET); }
    static void Local(float d, float p)
    {
        S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, d, p);
    }
};
} // namespace

TEST_F(DepthAlarm, ShallowRaisesAndClearsByDistanceOrHold)
{
    Local(6.0f, 5.0f);
    EXPECT_TRUE(Drain().empty());
    Local(5.0f, 5.0f); // equal counts as shallow
    auto v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].bSet);
    EXPECT_EQ(v[0].nPriority, DEPTH_ALARM);
    EXPECT_EQ(v[0].text, "Depth Alarm");
    Local(4.0f, 5.0f); // still shallow: no second message
    EXPECT_TRUE(Drain().empty());

    L_CLOCK_vTestAdvance(1000);
    Local(5.5f, 5.0f); // within the distance and the hold
    EXPECT_TRUE(Drain().empty());
    L_CLOCK_vTestAdvance(4100); // 5.1 s after the last shallow reading
    Local(5.5f, 5.0f);
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bSet);
    EXPECT_EQ(v[0].nPriority, DEPTH_ALARM);

    Local(5.0f, 5.0f);
    ASSERT_EQ(Drain().size(), 1u);
    Local(5.0f + Clear() + 0.01f, 5.0f); // clear of it by more than 10 ft: at once
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bSet);
}

TEST_F(DepthAlarm, DismissedStaysSilentUntilReArmed)
{
    Local(4.0f, 5.0f);
    auto v = Drain();
    ASSERT_EQ(v.size(), 1u);
    v[0].pfCancel(); // the user dismisses it on the alarm task
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_SINGLE),
              DEPTH_ALARM_MANUALLY_CANCELLED);
    Local(4.0f, 5.0f);
    Local(4.0f, 0.0f); // off while dismissed: stays dismissed
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_SINGLE),
              DEPTH_ALARM_MANUALLY_CANCELLED);
    Local(5.01f, 5.0f); // safe side: armed again without a message
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_SINGLE), DEPTH_ALARM_CLEARED);
    Local(4.9f, 5.0f);
    EXPECT_EQ(Drain().size(), 1u);
    Local(4.9f, 0.0f); // set point 0 clears the active alarm
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bSet);
}

TEST_F(DepthAlarm, RemoteSourceHasItsOwnSlotTextAndState)
{
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_REMOTE_DEPTH, 3.0f, 5.0f);
    auto v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].nPriority, REMOTE_DEPTH_ALARM);
    EXPECT_EQ(v[0].text, "Remote Depth Alarm");
    EXPECT_EQ(v[0].pfCancel, &vRemoteAlarmCancelledCallback);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_SINGLE), DEPTH_ALARM_CLEARED);
    // The sources keep their own hold: a local shallow reading does not hold the remote alarm.
    L_CLOCK_vTestAdvance(3000);
    Local(3.0f, 5.0f);
    Drain();
    L_CLOCK_vTestAdvance(2500);
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_REMOTE_DEPTH, 5.5f, 5.0f);
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].nPriority, REMOTE_DEPTH_ALARM);
    EXPECT_FALSE(v[0].bSet);
}

TEST_F(DepthAlarm, WithoutTheAlarmTaskTheNextReadingSendsIt)
{
    Unpublish();
    Local(4.0f, 5.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_SINGLE), DEPTH_ALARM_CLEARED);
    Publish();
    Local(4.0f, 5.0f);
    auto v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].bSet);
}

TEST_F(DepthAlarm, PairKeepsShallowAndDeepApart)
{
    auto pair = [](float d)
    { S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, d, 2.0f, 30.0f); };
    pair(30.0f);
    auto v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].text, "Deep Water");
    pair(30.0f); // a second deep reading: nothing (the shallow rules clear nothing of the deep)
    pair(31.0f);
    EXPECT_TRUE(Drain().empty());
    pair(1.5f); // shallow raised; the deep rules are not applied to this reading
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].bSet);
    EXPECT_EQ(v[0].text, "Shallow Water2");
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_PAIR_DEEP), DEPTH_ALARM_ACTIVE);
    // Dismissing the shallow alarm leaves the deep one as it is.
    v[0].pfCancel();
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_PAIR_SHALLOW),
              DEPTH_ALARM_MANUALLY_CANCELLED);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_PAIR_DEEP), DEPTH_ALARM_ACTIVE);
    pair(10.0f); // shallow re-armed silently; deep clears (far from 30 m)
    v = Drain();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bSet);
}
