// Battery task: supply voltage IVLT from the battery reading, low- and high-voltage alarms,
// and an orderly shutdown when the smoothed supply stays below 8 V.
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/u_taskmbox.h"
#include <sys/syscall.h>
#include <unistd.h>

static constexpr FOURCHARID AD05 = FCID("AD05"), SLBV = FCID("SLBV"), BVLT = FCID("BVLT"),
                            IVLT = FCID("IVLT");
static constexpr F32 kAlarmOff = 8.0f; // a set point of 8 V or less means off

static F32 s_fLowVoltageAlarmSetpoint = kAlarmOff;
static BOOLEAN s_bBatAlarmActive = FALSE;
static BOOLEAN bBatHighWarningActive = FALSE;
static U32 s_u32AdcTimeOut = 0;
static BOOLEAN s_bWaitingForShutdown = FALSE;
static F32 fRegister = 169.0f; // 13 x 13 V: a single low reading cannot shut the unit down

// Raw reading (the 16-bit sample shifted left by 4) to volts.
static F32 prvVolts(U32 a)
{
    return (F32)((((a / 64u) * 227u + 7147u) / 100u)) * 0.01f;
}

static void prvReading(U32 a)
{
    const F32 v = prvVolts(a);
    fRegister = v + fRegister * 0.9230769f;
    if (fRegister * 0.07692308f < 8.0f)
    {
        MBOX kbd = U_TASKMBOX_mboxFetch(FCID("TKBD"));
        if (kbd != 0)
        {
            GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
            *m = GENERIC_MESSAGE{};
            m->Cmd = CMD_ID_SHUTDOWN;
            if (L_MBOX_Send(kbd, m, NORMAL_PRIORITY, 0) != 0)
                H_MEMORY_vFree(m);
            else
                s_bWaitingForShutdown = TRUE;
        }
    }
    if (v >= 18.0f && !bBatHighWarningActive)
    {
        (void)U_ALARM_bSet(VOLTAGE_HIGH_WARNING, "Input Voltage High", TONE_USE_CUSTOM);
        bBatHighWarningActive = TRUE;
    }
    else if (v < 18.0f && bBatHighWarningActive)
    {
        (void)U_ALARM_bClear(VOLTAGE_HIGH_WARNING);
        bBatHighWarningActive = FALSE;
    }
    if (s_fLowVoltageAlarmSetpoint > kAlarmOff)
    {
        if (v <= s_fLowVoltageAlarmSetpoint && !s_bBatAlarmActive)
        {
            (void)U_ALARM_bSet(LOW_BATTERY_ALARM, "Low Voltage", TONE_GENERAL_ALERT);
            s_bBatAlarmActive = TRUE;
        }
        else if (v > s_fLowVoltageAlarmSetpoint)
            s_bBatAlarmActive = FALSE; // the alarm task's acknowledgement removes the alarm
    }
    (void)H_DATABASE_bUpdateEverythingFloat(IVLT, v, P_NORMAL, D_VOLTAGE, nullptr,
                                            s_u32AdcTimeOut ? 2 * s_u32AdcTimeOut : 1);
}

static void prvNewData(const MESSAGE_NEW_DATA* m)
{
    if (m->FourCharId == SLBV)
    {
        s_fLowVoltageAlarmSetpoint = m->dbValue.fValue;
        s_bBatAlarmActive = FALSE;
        if (s_fLowVoltageAlarmSetpoint <= kAlarmOff) (void)U_ALARM_bClear(LOW_BATTERY_ALARM);
    }
    else if (m->FourCharId == AD05)
    {
        if (!m->bValid)
            log_me("[%d]%s: BATTERY_VOLTAGE_ADC data lost\n", __LINE__, __func__);
        else
            prvReading(m->dbValue.u32Value);
    }
}

// Drains the mailbox, disposing of every message (which also answers a shutdown).
// bRunning: the task is set up and handles store changes. FALSE once the task has asked
// for a shutdown (from then on messages are only disposed of).
static bool prvDrain(bool bRunning)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_BATTERY))
    {
        switch (m->Cmd)
        {
        case CMD_ID_RESET_POS:
            if (!s_bWaitingForShutdown) (void)H_DATABASE_bUpdateValueFloat(SLBV, kAlarmOff, P_NORMAL);
            break;
        case CMD_ID_NEW_DATA:
            if (bRunning && !s_bWaitingForShutdown) prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
    return !s_bWaitingForShutdown;
}

// Serves the mailbox while waiting for a store item to appear (1 ms polls), so that a
// shutdown is answered even when the item never comes (no analogue inputs, no alarm task).
static void prvAwait(FOURCHARID id)
{
    while (!H_DATABASE_bFetchU32(id, nullptr, nullptr, nullptr))
        if (L_SEMA_WaitTicks(SEMA_MBOX_BATT, 1) == 0) (void)prvDrain(false);
}

void T_BATTERY_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    s_bWaitingForShutdown = FALSE;
    U_TASKMBOX_vPublish(FCID("TBAT"), M_BATTERY, "Somebody else registered the Battery Task Maibox");
    (void)H_DATABASE_bRegisterForDataWithConditions(AD05, M_BATTERY, TRUE, TRUE, TRUE);
    prvAwait(AD05);
    DB_ATTRIBUTES attr = {};
    (void)H_DATABASE_bFetchU32(AD05, nullptr, nullptr, &attr);
    s_u32AdcTimeOut = attr.u32TimeOut;
    DB_DATA_TYPE value = {};
    value.fValue = kAlarmOff;
    const DB_ATTRIBUTES slbv = {D_VOLTAGE, nullptr, DB_NEVER_EXPIRES};
    // Subscribed before it is read, so that a change in between still arrives.
    (void)H_DATABASE_bRegisterForDataWithConditions(SLBV, M_BATTERY, TRUE, TRUE, TRUE);
    H_DATABASE_vReadOrSetDefault(SLBV, &value, P_NORMAL, &slbv);
    s_fLowVoltageAlarmSetpoint = value.fValue;
    value = {};
    value.u32Value = IVLT;
    const DB_ATTRIBUTES bvlt = {D_FCID, nullptr, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(BVLT, &value, P_NORMAL, &bvlt);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    s_bBatAlarmActive = FALSE;
    prvAwait(FCID("TALR"));
    // Changes that came while waiting were disposed of unread: take the set point as it is now.
    (void)H_DATABASE_bFetchFloat(SLBV, &s_fLowVoltageAlarmSetpoint, nullptr, nullptr);
    bool bRun = true;
    while (bRun)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_BATT);
        bRun = prvDrain(true);
    }
    for (;;)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_BATT);
        (void)prvDrain(false);
    }
}
