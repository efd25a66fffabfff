// The speed task (SPEEDTASK, started by Main) on its own thread; its data boxes are drawn on
// the view task's thread.
#include "tasks/t_speed.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/u_reset.h"
#include "system/datadict.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_speed.h"
#include "system/h_tick.h"
#include "system/model.h"
#include "system/state.h"
#include "system/u_info.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
#include <cmath>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

// Once a second the timer signal runs a poll that reads the water speed, calibrates it and
// publishes it as ISTW. The poll then steps the trip log with the speed ISOG when that is valid,
// and otherwise with the water speed. Distance, time and excess milliseconds accumulate in the
// statics below, and each step copies the results to the store. Mailbox messages start the system,
// change the calibration or the demo mode, and stop the timer. The box at the end draws from the
// store alone and does not touch the statics.
static constexpr FOURCHARID SCAS = FCID("SCAS"), SUDS = FCID("SUDS"), SUSP = FCID("SUSP"),
                            SFSP = FCID("SFSP"), STLD = FCID("STLD"), STLT = FCID("STLT"),
                            ISTW = FCID("ISTW"), ISPD = FCID("ISPD"), ITLS = FCID("ITLS"),
                            BSTW = FCID("BSTW"), BSPD = FCID("BSPD"), ISOG = FCID("ISOG"),
                            CCST = FCID("CCST"), BTLX = FCID("BTLX");

static S32 s_s32SpeedCalibration = 0; // percent
// The paddle wheel flag falls back to FALSE on an invalid reading. The water speed, speed and
// system running flags are never cleared once set, which is what makes the set-up behind each of
// them run a single time.
static BOOLEAN s_bPOS_mode = FALSE, s_bInlinetest_mode = FALSE, s_bFirstPaddleWheelDetected = FALSE,
               s_bWaterSpeedDetected = FALSE, s_bSpeedDetected = FALSE, s_bSystemRunning = FALSE;
static F32 s_fTimeLogDistance = 0.0f; // metres
static U32 s_u32TimeLogTime = 0;      // seconds
static U32 s_nTicks = 0;              // ms stamp of the last trip-log step
// Stays below 1000 after each step; the remainder is carried over so that no time is lost to
// rounding.
static U32 s_nExcessTicks = 0;        // ms not yet counted as a whole second
// Used directly as the speed, without a division by ten, and kept within 4.0 to 9.9.
static F32 fCurrentSpeedx10 = 4.0f;   // simulated speed of the shop demo
static TIMER_INFO* s_pPollTimer = nullptr;

static void prvFatal(U32 u32Line, const char* pcText)
{
    ERROR_error(__FILE__, u32Line, pcText);
    U_RESET_vReset(0, 0);
}

// The default is returned whenever the fetch fails, whatever the call may have left in v.
static U32 prvFetchU32(FOURCHARID id, U32 u32Default)
{
    U32 v = u32Default;
    return H_DATABASE_bFetchU32(id, &v, nullptr, nullptr) ? v : u32Default;
}

// The same values are written at start-up and on a forced reset; only the priority passed to the
// store differs. The units checked for a domestic model are the same pairs that prvTripMenus
// offers.
void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    if (bDomestic)
    {
        static const UNIT_TYPE s_aSpeed[] = {U_MPH, U_KNOTS};
        static const UNIT_TYPE s_aDistance[] = {U_STAT_MILES, U_NAUT_MILES_FT};
        H_DATABASE_vCheckForValidUnits(SUSP, s_aSpeed, 2, U_MPH);
        H_DATABASE_vCheckForValidUnits(SUDS, s_aDistance, 2, U_STAT_MILES);
    }
    (void)H_DATABASE_bUpdateEverythingS32(SCAS, 0, p, D_PERCENT, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(SUDS, bDomestic ? U_STAT_MILES : U_KM, p, D_UNITS, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(SUSP, bDomestic ? U_MPH : U_KPH, p, D_UNITS, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(SFSP, FALSE, p, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// Both the statics and the store are zeroed, because prvTripLogStep adds to the statics and writes
// them over the store: clearing the store alone would be undone by the next step. ITLS is not
// written here and follows with that step.
void T_SPEED_vResetTripLog(void)
{
    s_fTimeLogDistance = 0.0f;
    (void)H_DATABASE_bUpdateValueFloat(STLD, 0.0f, P_NORMAL);
    s_u32TimeLogTime = 0;
    (void)H_DATABASE_bUpdateValueU32(STLT, 0, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

static F32 prvAverage(void)
{
    // Below one whole second the average is reported as 0, which also keeps the division away from
    // zero. With 50 m, 9 s and 500 excess ms the result is 50 / 9.5, about 5.26 m/s.
    if (s_u32TimeLogTime == 0) return 0.0f;
    return s_fTimeLogDistance / ((F32)s_u32TimeLogTime + (F32)s_nExcessTicks * 0.001f);
}

// The unit items and the trip-log reset, once a trip speed exists.
static void prvTripMenus(void)
{
    // Each text table runs parallel to its value table, so entry i of one names entry i of the
    // other. The counts passed below (2 or 3 for speed, 2 or 4 for distance) are written by hand
    // and must change along with the tables.
    static const DB_TEXT_TABLE s_aSpeedIntl[] = {Units_kph, Units_mph, Units_kts};
    static const U32 s_aSpeedIntlValues[] = {U_KPH, U_MPH, U_KNOTS};
    static const DB_TEXT_TABLE s_aSpeedDom[] = {Units_mph, Units_kts};
    static const U32 s_aSpeedDomValues[] = {U_MPH, U_KNOTS};
    static const DB_TEXT_TABLE s_aDistIntl[] = {Units_Meters_Kilometers, Units_Meters_Nautical_Miles,
                                                Units_Feet_Statute_Miles, Units_Feet_Nautical_Miles};
    static const U32 s_aDistIntlValues[] = {U_KM, U_NAUT_MILES_M, U_STAT_MILES, U_NAUT_MILES_FT};
    static const DB_TEXT_TABLE s_aDistDom[] = {Units_Statute_Miles, Units_Nautical_Miles};
    static const U32 s_aDistDomValues[] = {U_STAT_MILES, U_NAUT_MILES_FT};
    const bool bDomestic = MODEL_bDomesticModel() != FALSE;
    (void)U_MENU_bRegisterMainSelectorMenu(Units_Speed, Setup, MENU_UNITS_SPEED, SUSP, bDomestic ? 2 : 3,
                                           bDomestic ? s_aSpeedDom : s_aSpeedIntl,
                                           bDomestic ? s_aSpeedDomValues : s_aSpeedIntlValues, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(Units_Distance, Setup, MENU_UNITS_DISTANCE, SUDS,
                                           bDomestic ? 2 : 4, bDomestic ? s_aDistDom : s_aDistIntl,
                                           bDomestic ? s_aDistDomValues : s_aDistIntlValues, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Triplog_Reset, Setup, MENU_RESET_TRIP_LOG, T_SPEED_vResetTripLog,
                                         TRUE, M_ADVANCED);
}

// Runs once, on the first poll that yields a speed. It reads the stored distance and time back
// into the statics, so the log continues from them instead of from zero.
static void prvStartTripLog(F32 fSpeed)
{
    prvTripMenus();
    (void)H_DATABASE_bUpdateEverythingVoidPointer(BTLX, reinterpret_cast<void*>(IBRF_vRenderTripLogInfoBox),
                                                  P_NORMAL, D_POINTER, Triplog, DB_NEVER_EXPIRES);
    // SFSP remembers that the box has been placed, so it is not placed again; the demo mode
    // ignores this and places it regardless. SFSP is set only if the placing succeeded.
    BOOLEAN bPlaced = FALSE;
    if (s_bPOS_mode || !H_DATABASE_bFetchBoolean(SFSP, &bPlaced, nullptr, nullptr) || !bPlaced)
        if (U_INFO_bDisplayInInfoBox(BSPD, 4)) (void)H_DATABASE_bUpdateValueBoolean(SFSP, TRUE, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    // The stamp must be taken before the first prvTripLogStep; measured from its initial 0, that
    // step would count time from before the log started.
    s_nTicks = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s_nExcessTicks = 0;
    (void)H_DATABASE_bUpdateEverythingFloat(ISPD, fSpeed, P_NORMAL, D_SPEED, nullptr, 2);
    DB_DATA_TYPE v = {};
    const DB_ATTRIBUTES dist = {D_DISTANCE, nullptr, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(STLD, &v, P_NORMAL, &dist);
    s_fTimeLogDistance = v.fValue;
    // Cleared so that nothing of the distance just read can serve as the default for the time.
    v = {};
    const DB_ATTRIBUTES time = {D_TIME, nullptr, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(STLT, &v, P_NORMAL, &time);
    s_u32TimeLogTime = v.u32Value;
    (void)H_DATABASE_bUpdateEverythingFloat(ITLS, prvAverage(), P_NORMAL, D_SPEED, nullptr, DB_NEVER_EXPIRES);
}

// Applies the present speed to the whole time since the previous step. At 5 m/s, with 1002 ms
// elapsed and 999 ms in excess, the distance grows by 5.01 m; the excess becomes 2001, which adds
// 2 s and leaves 1 ms. Polls without a speed do not get here, so the next step covers the gap as
// well.
static void prvTripLogStep(F32 fSpeed)
{
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    const U32 ms = H_TICK_u32ElapsedTime(s_nTicks, now);
    s_nTicks = now;
    s_fTimeLogDistance += fSpeed * 0.001f * (F32)ms;
    s_nExcessTicks += ms;
    s_u32TimeLogTime += s_nExcessTicks / 1000;
    s_nExcessTicks %= 1000;
    (void)H_DATABASE_bUpdateValueFloat(ISPD, fSpeed, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(STLD, s_fTimeLogDistance, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(STLT, s_u32TimeLogTime, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(ITLS, prvAverage(), P_NORMAL);
}

// Called from the timer branch of T_SPEED_vMain, and only once the system is running. The water
// speed is handled first, because its calibrated value is the fallback for the trip log.
void T_SPEED_vPollSensor(void)
{
    F32 speed = 0.0f;
    BOOLEAN bValid = H_SPEED_bGetSpeed(&speed);
    if (!bValid && s_bPOS_mode)
    {
        static const F32 s_afStep[10] = {1.25f,  1.0f,  0.75f,  0.5f,  0.25f,
                                         -0.25f, -0.5f, -0.75f, -1.0f, -1.25f};
        // A random walk replaces the missing sensor in the demo. Leaving the range restarts it at
        // 4.0: 9.5 + 1.25 gives 10.75, so the next speed is 4.0.
        fCurrentSpeedx10 += s_afStep[rand() % 10];
        if (fCurrentSpeedx10 < 4.0f || fCurrentSpeedx10 > 9.9f) fCurrentSpeedx10 = 4.0f;
        speed = fCurrentSpeedx10;
        bValid = TRUE;
    }
    // Setting the flag in advance lets a single valid reading count during the inline test,
    // instead of two in a row.
    if (s_bInlinetest_mode) s_bFirstPaddleWheelDetected = TRUE;
    if (bValid)
    {
        // The calibration is a signed percentage of the reading: with 10, a speed of 5.0 becomes
        // 5.5. The simulated speed passes through it too.
        speed += speed * (F32)s_s32SpeedCalibration / 100.0f;
        if (!s_bFirstPaddleWheelDetected)
            s_bFirstPaddleWheelDetected = TRUE; // plausible twice in a row before it is shown
        else if (!s_bWaterSpeedDetected)
        {
            // The first accepted speed registers the calibration menu and creates ISTW with its
            // type and timeout; later polls update only the value.
            s_bWaterSpeedDetected = TRUE;
            static const MENU_LIMITS s_aCalibrationLimits[] = {{U_NONE, -20.0f, 20.0f, 1.0f},
                                                               {U_NONE, 0, 0, 0}};
            (void)U_MENU_bRegisterMainProgBarMenu(Speed_Calibration, Setup, MENU_SPEED_CALIBRATION, SCAS,
                                                  s_aCalibrationLimits, nullptr, nullptr, Percent,
                                                  M_ADVANCED);
            (void)H_DATABASE_bUpdateEverythingU32(BSTW, ISTW, P_NORMAL, D_FCID, Water_Speed,
                                                  DB_NEVER_EXPIRES);
            (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
            (void)H_DATABASE_bUpdateEverythingFloat(ISTW, speed, P_NORMAL, D_SPEED, nullptr, 4);
        }
        else
            (void)H_DATABASE_bUpdateValueFloat(ISTW, speed, P_NORMAL);
    }
    else
        s_bFirstPaddleWheelDetected = FALSE;

    F32 trip = 0.0f;
    BOOLEAN bGps = FALSE;
    // ISOG counts only if the fetch succeeds and the item is marked valid. With neither speed
    // available the poll ends here and the trip log stays as it is.
    if (!(H_DATABASE_bFetchFloat(ISOG, &trip, &bGps, nullptr) && bGps))
    {
        if (!bValid) return;
        trip = speed;
    }
    if (!s_bSpeedDetected)
    {
        s_bSpeedDetected = TRUE;
        // The first speed only opens the log. No step follows in the same poll, as the time stamp
        // has just been taken.
        prvStartTripLog(trip);
        return;
    }
    prvTripLogStep(trip);
}

static void prvRunSystem(void)
{
    // Also returns when the timer branch has already started the system for the inline test.
    if (s_bSystemRunning) return;
    const U32 state = prvFetchU32(CCST, 0);
    s_bPOS_mode = state == STATE_POINT_OF_SALE;
    s_bInlinetest_mode = !s_bPOS_mode && state == STATE_INLINE_TEST;
    s_bSystemRunning = TRUE;
    (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_SPEED, TRUE, FALSE, FALSE);
}

static void prvMessages(void)
{
    // Empties the mailbox on each signal. Every message is freed after the switch, so the pointer
    // d must not be kept beyond its case.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_SPEED))
    {
        switch (m->Cmd)
        {
        // Without the timer the polling ends, while the task goes on serving its mailbox.
        case CMD_ID_SHUTDOWN:
            (void)L_TIMER_Stop(s_pPollTimer);
            (void)L_TIMER_Release(s_pPollTimer);
            s_pPollTimer = nullptr;
            break;
        case CMD_ID_NEW_DATA:
        {
            const MESSAGE_NEW_DATA* d = reinterpret_cast<MESSAGE_NEW_DATA*>(m);
            // A new calibration takes effect with the next poll. A change of CCST switches only
            // the demo mode; the inline test flag stays as it was set at the start.
            if (d->FourCharId == SCAS)
                s_s32SpeedCalibration = d->dbValue.s32Value;
            else if (d->FourCharId == CCST)
                s_bPOS_mode = d->dbValue.u32Value == STATE_POINT_OF_SALE;
            break;
        }
        case CMD_ID_RESET_POS:
            T_SPEED_vSetDefaultSettings(TRUE);
            break;
        case CMD_ID_RUN_SYSTEM:
            prvRunSystem();
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}

void T_SPEED_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TSPD"), M_SPEED, "Somebody else registered the Speed Task Maibox");
    // The defaults go to the store before SCAS is subscribed to and read, and the sensor is
    // initialised before the timer can ask for a poll.
    T_SPEED_vSetDefaultSettings(FALSE);
    // Subscribed before it is read, so that a change in between still arrives.
    if (!H_DATABASE_bRegisterForDataWithConditions(SCAS, M_SPEED, TRUE, FALSE, FALSE))
        prvFatal(__LINE__, "T_SPEED: Database problem");
    s_s32SpeedCalibration = (S32)prvFetchU32(SCAS, 0);
    H_SPEED_vInit();
    // The trip log does not depend on this period being exact, since each step measures the
    // milliseconds that really passed.
    s_pPollTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_SPEED);
    static const SEMA s_aWait[] = {SEMA_MBOX_SPEED, SEMA_TIMER_SPEED, 0};
    for (;;)
    {
        switch (L_SEMA_WaitMultiple(s_aWait))
        {
        case SEMA_MBOX_SPEED:
            prvMessages();
            break;
        case SEMA_TIMER_SPEED:
            // CCST is looked up on each tick until the system runs, so the inline test need not
            // wait for CMD_ID_RUN_SYSTEM. In other states the ticks before that message do
            // nothing.
            if (!s_bSystemRunning && prvFetchU32(CCST, 0) == STATE_INLINE_TEST)
            {
                s_bInlinetest_mode = TRUE; // factory test measures before the system runs
                s_bSystemRunning = TRUE;
            }
            if (s_bSystemRunning) T_SPEED_vPollSensor();
            break;
        default:
            break;
        }
    }
}

void IBRF_vRenderTripLogInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    // Nothing is drawn, not even the background, until ISPD can be fetched.
    if (!H_DATABASE_bFetch(ISPD, nullptr, nullptr, nullptr)) return;
    const S32 x = ppt->x, y = ppt->y;
    T_INFO_vDrawInfoBar(pBitmap, 158, 94, x, y, IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR);
    const COLOR separator = gCOLOR_pcolColorTable[236];
    // The lines divide the 158 x 94 box into distance at the top left, average speed at the top
    // right and time below. The parts add up with the 2-pixel lines: 78 + 2 + 78 = 158 across and
    // 59 + 2 + 33 = 94 down.
    const POINT across = {x + 4, y + 59}, down = {x + 78, y + 4};
    G_BOX_vDrawFilled(pBitmap, separator, &across, 150, 2);
    // Subtracting the icon's height keeps its lower edge at y + 91, whatever its size.
    const POINT icon = {x + 4, y + 91 - triplog_icon.nHeight};
    G_ICON_vPut(pBitmap, &triplog_icon, &icon);
    const FONT_DEF *f21 = G_TRUETYPE_pFontBySize(21, TTF_STYLE_BOLD),
                   *f17 = G_TRUETYPE_pFontBySize(17, TTF_STYLE_BOLD);
    (void)T_INFO_nDrawInfoBox(pBitmap, 158, 33, x, y + 61, STLT, f21, f21, IBS_NONE,
                              INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    G_BOX_vDrawFilled(pBitmap, separator, &down, 2, 55);
    // A long trip takes the smaller digits; short distances count in the small unit.
    F32 distance = 0.0f;
    (void)H_DATABASE_bFetchFloat(STLD, &distance, nullptr, nullptr);
    const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DISTANCE);
    double shown = std::fabs(dConvertFromInternal(distance, D_DISTANCE, u));
    // Below 1 km, or 0.1 of a mile, the number is converted to metres or feet before its size is
    // judged. So 0.5 km counts as 500 and takes the 19 font, while 0.05 km counts as 50 and keeps
    // the 21 font.
    if (u == U_KM ? shown < 1.0 : shown < 0.1)
        shown *= u == U_NAUT_MILES_FT ? 6076.1 : u == U_NAUT_MILES_M ? 1852.0 : u == U_KM ? 1000.0 : 5280.0;
    const FONT_DEF* fDistance = shown > 99.95 ? G_TRUETYPE_pFontBySize(19, TTF_STYLE_BOLD) : f21;
    (void)T_INFO_nDrawInfoBox(pBitmap, 78, 59, x, y, STLD, fDistance, f17, IBS_NONE,
                              INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    (void)T_INFO_nDrawInfoBox(pBitmap, 78, 59, x + 80, y, ITLS, f21, f17, IBS_NONE,
                              INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}
