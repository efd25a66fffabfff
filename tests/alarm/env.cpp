/*
 * Runs the alarm task inside the test program, which itself stands in for the receivers of its
 * tone, view and key mail. SetUp fills the database and starts the task; the helpers then post
 * keys, alarms and clears to M_ALARM and end with AlarmEnv_Sync, so the task's answers can be read
 * when they return. AlarmEnv_Take empties the three mailboxes into one record, and AlarmEnv_Reset
 * discards what an earlier test left.
 */
#include "alarm_env.h"
#include "graphics/g_truetype.h"
#include "info/t_alarm.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/key_message.h"
#include "support/menu_capture.h"
#include "support/services_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "ui/u_menu.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// The semaphore a synchronous send to the alarm task waits on (no task of this program uses it).
constexpr SEMA SYNC = SEMA_ADC_COMPLETE;

void prvPublish(const char (&id)[5], MBOX box)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID(id), box, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
}

class AlarmEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        H_DATABASE_vInit();
        ASSERT_TRUE(G_TRUETYPE_bInit());
        (void)L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
        (void)L_MBOX_DefineSema(M_TONE, SEMA_MBOX_TONE);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        // The three mailboxes are in the database before the task starts, so it cannot look for
        // one too early.
        prvPublish("TTON", M_TONE);
        prvPublish("TVUE", M_VIEW);
        prvPublish("TKBD", M_KEYB);
        MenuCapture_Start();
        ASSERT_EQ(L_TASK_Start(ALARMTASK), 0);
        // TALR is not stored by this SetUp; the first mail is held back until it appears.
        ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchU32(FCID("TALR"), nullptr, nullptr, nullptr); }));
        AlarmEnv_Sync();
    }
};
const bool s_services = ServicesEnv_bRegister();
const auto* s_env = ::testing::AddGlobalTestEnvironment(new AlarmEnvironment);
} // namespace

AlarmOutput AlarmEnv_Take(void)
{
    AlarmOutput out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_TONE))
    {
        if (m->Cmd == CMD_ID_PLAY_TONE)
            out.tones.push_back(reinterpret_cast<MSG_PLAY_TONE*>(m)->StandardToneID);
        // The receiver frees the mail, recorded or not; the record keeps only copied values.
        H_MEMORY_vDumpMail(m);
    }
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        // True marks a layer registered and false one withdrawn, in the order the mail came.
        if (m->Cmd == CMD_ID_REGISTER_LAYER)
            out.layers.push_back({reinterpret_cast<MSG_REGISTER_LAYER*>(m)->layer, true});
        else if (m->Cmd == CMD_ID_UNREGISTER_LAYER)
            out.layers.push_back({reinterpret_cast<MSG_UNREGISTER_LAYER*>(m)->layer, false});
        H_MEMORY_vDumpMail(m);
    }
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS)
            out.keys.push_back({reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->keys, true});
        else if (m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS)
            out.keys.push_back({reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys, false});
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

void AlarmEnv_Sync(void)
{
    // A clear of no alarm is disposed of at once and changes nothing.
    ALARM_CLEAR_MESSAGE c;
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.Header.Cmd = CMD_ID_CLEAR_ALARM;
    c.Priority = NO_ALARM;
    // Mail sent earlier at this priority is taken first, so the end of the wait means it has been
    // dealt with. ASSERT returns from this function only: the caller runs on after a failure.
    ASSERT_EQ(L_MBOX_SendWaitTicks(M_ALARM, &c, NORMAL_PRIORITY, SYNC, 10000), 0);
}

void AlarmEnv_Key(U32 key, CURSOR_POSITION cursor)
{
    ASSERT_TRUE(KeyMessage_bSend(M_ALARM, key, KEY_DOWN, cursor, 1));
    AlarmEnv_Sync();
}

void AlarmEnv_Raise(const ALARM_SET_MESSAGE& m, CMD_ID cmd)
{
    auto* p = static_cast<ALARM_SET_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
    *p = m;
    // Wipes the header copied from the caller, so that only cmd decides what is sent.
    p->Header = GENERIC_MESSAGE{};
    p->Header.Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(M_ALARM, p, NORMAL_PRIORITY, 0), 0);
    AlarmEnv_Sync();
}

void AlarmEnv_Clear(ALARM_PRIORITY p)
{
    ASSERT_TRUE(U_ALARM_bClear(p));
    AlarmEnv_Sync();
}

void AlarmEnv_Reset(void)
{
    (void)L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    AlarmEnv_Sync();
    (void)AlarmEnv_Take();
    (void)MenuCapture_Take();
    (void)AlarmEnv_Click();
}

char AlarmEnv_Click(void)
{
    // A wait of 0 takes a pending click without blocking and uses it up; '?' reports that both
    // kinds were pending.
    const bool good = L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0;
    const bool bad = L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0;
    return good && bad ? '?' : good ? 'g' : bad ? 'b' : 0;
}
