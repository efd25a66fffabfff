// Battery task: supply voltage IVLT from the battery reading, low- and high-voltage alarms,
// and an orderly shutdown when the smoothed supply stays below 8 V.
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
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

static BOOLEAN s_bNoKeyboardLogged = FALSE;
static BOOLEAN s_bNoAlarmTaskLogged = FALSE;

// Raises an alarm and logs it. FALSE while no alarm task has published its mailbox (logged
// once until one is raised), so that the next reading tries again.
static BOOLEAN prvRaise(ALARM_PRIORITY ePriority, const char* pcText, TONE_SEQUENCE eTone, F32 v)
{
    if (U_ALARM_bSet(ePriority, pcText, eTone))
    {
        log_me("battery: \"%s\" alarm raised at %.2f V", pcText, (double)v);
        s_bNoAlarmTaskLogged = FALSE;
        return TRUE;
    }
    if (!s_bNoAlarmTaskLogged)
        log_me("battery: \"%s\" alarm at %.2f V not raised: no alarm task", pcText, (double)v);
    s_bNoAlarmTaskLogged = TRUE;
    return FALSE;
}

static void prvReading(U32 a)
{
    const F32 v = prvVolts(a);
    fRegister = v + fRegister * 0.9230769f;
    const F32 fMean = fRegister * 0.07692308f;
    if (fMean < 8.0f)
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
            {
                s_bWaitingForShutdown = TRUE;
                log_me("battery: mean supply %.2f V below 8 V, asking for the shutdown", (double)fMean);
            }
        }
        else if (!s_bNoKeyboardLogged)
        {
            log_me("battery: mean supply %.2f V below 8 V, no keyboard task to shut the unit down",
                   (double)fMean);
            s_bNoKeyboardLogged = TRUE;
        }
    }
    if (v >= 18.0f && !bBatHighWarningActive)
        bBatHighWarningActive = prvRaise(VOLTAGE_HIGH_WARNING, "Input Voltage High", TONE_USE_CUSTOM, v);
    else if (v < 18.0f && bBatHighWarningActive)
    {
        (void)U_ALARM_bClear(VOLTAGE_HIGH_WARNING);
        bBatHighWarningActive = FALSE;
    }
    if (s_fLowVoltageAlarmSetpoint > kAlarmOff)
    {
        if (v <= s_fLowVoltageAlarmSetpoint && !s_bBatAlarmActive)
            s_bBatAlarmActive = prvRaise(LOW_BATTERY_ALARM, "Low Voltage", TONE_GENERAL_ALERT, v);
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
        case CMD_ID_RUN_SYSTEM:
        {
            static const MENU_LIMITS s_aLowBattLimits[] = {{U_NONE, 8.0f, 13.5f, 0.5f}, {U_NONE, 0, 0, 0}};
            // Also while the first reading is awaited: the item does not need it.
            if (!s_bWaitingForShutdown)
                (void)U_MENU_bRegisterMainSliderMenu(Low_Battery_Alarm, Alarms, MENU_LOW_BATT_ALARM, SLBV,
                                                     s_aLowBattLimits, Off, nullptr, Volts_Suffix, M_BASIC);
            break;
        }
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

// Serves the mailbox while the task waits for its first reading: a shutdown is answered even
// when the analogue inputs never come.
static void prvServeWaiting(void)
{
    (void)prvDrain(false);
}

void T_BATTERY_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    s_bWaitingForShutdown = FALSE;
    U_TASKMBOX_vPublish(FCID("TBAT"), M_BATTERY, "Somebody else registered the Battery Task Maibox");
    U_TASKMBOX_vAwaitItem(AD05, M_BATTERY, SEMA_MBOX_BATT, prvServeWaiting, TRUE);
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
    const DB_ATTRIBUTES bvlt = {D_FCID, Voltage, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(BVLT, &value, P_NORMAL, &bvlt);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    s_bBatAlarmActive = FALSE;
    // Supervision runs from here on, also while no alarm task has published its mailbox: the
    // alarm messages look for it as they are sent, and the shutdown does not need it.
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
