// The water-temperature task (WTEMPTASK, started by Main) on its own thread; its data box is
// drawn on the view task's thread.
#include "tasks/t_temp.h"
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/model.h"
#include "system/state.h"
#include "system/u_info.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
#include <array>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// The side of the set point on which the temperature was last placed. TEMP_BELOW and TEMP_ABOVE
// are armed; the two raised states stay quiet until a reading has moved clear of the set point.
enum TEMP_ALARM_STATE
{
    TEMP_NOT_PLACED = 0,
    TEMP_BELOW = 1,
    TEMP_ABOVE = 2,
    TEMP_RAISED_FROM_BELOW = 3,
    TEMP_RAISED_FROM_ABOVE = 4
};

struct TEMP_SENSOR_CONTROL
{
    // Selects the flag written when the sensor is first found: 0 gives IFTS, anything else IFTA.
    U32 u32Source;
    BOOLEAN bSensorFound, bMenusUp, bAlarmEnabled;
    U8 u8SensorType;
    U32 u32RawCounts;
    UNIT_TYPE eUnits;
    FOURCHARID fcidInfoItem, fcidAlarmItem, fcidCalibrationItem;
    // fTemperature is in Celsius with the offset already added, while fCalibration is in the
    // user's unit and is converted at each reading. Window and hysteresis are spans in Celsius.
    F32 fTemperature, fAlarmSetpoint, fCalibration, fAlarmHysteresis, fAlarmWindow;
    const char* pString;
    U32 u32AdcTimeOut;
    U16 u16SimPosition;
    TEMP_ALARM_STATE eTempAlarmState;
    ALARM_PRIORITY eAlarm;
};

// Thermistor curve: (index, degrees C); the table falls linearly between these rows.
struct CURVE_ROW
{
    int index;
    F32 degrees;
};
// Rows must ascend by index, start at 66 and end at 1022, because prvBuildTable fills only 0 to 66
// and 1023 by itself; entries outside the rows would stay at 0 degrees.
constexpr CURVE_ROW s_aCurve[] = {
    {66, 99.9f},   {67, 99.89f},   {100, 85.37f},  {117, 79.82f},  {150, 71.11f},   {200, 61.05f},
    {250, 53.15f}, {300, 46.54f},  {350, 40.75f},  {400, 35.51f},  {450, 30.65f},   {500, 26.04f},
    {550, 21.56f}, {600, 17.14f},  {650, 12.69f},  {700, 8.10f},   {750, 3.24f},    {800, -2.04f},
    {850, -8.05f}, {900, -15.34f}, {925, -19.83f}, {950, -25.30f}, {1000, -44.19f}, {1022, -83.96f},
};

// Interpolates in a straight line between neighbouring rows: index 225 lies halfway between 200
// (61.05) and 250 (53.15) and so becomes 57.10.
std::array<F32, 1024> prvBuildTable()
{
    std::array<F32, 1024> t{};
    for (int i = 0; i <= 66; ++i)
        t[i] = 99.9f;
    for (size_t r = 0; r + 1 < sizeof s_aCurve / sizeof s_aCurve[0]; ++r)
    {
        const CURVE_ROW a = s_aCurve[r], b = s_aCurve[r + 1];
        // Both ends belong to the segment, so a shared row is written twice with the same value.
        // The end row is copied, not computed, which keeps its exact degrees.
        for (int i = a.index; i <= b.index; ++i)
            t[i] = i == b.index
                       ? b.degrees
                       : a.degrees + (b.degrees - a.degrees) * (F32)(i - a.index) / (F32)(b.index - a.index);
    }
    t[1023] = -65.0f;
    return t;
}
} // namespace

// Filled during static initialisation and const from then on, so lookups need no lock.
static const std::array<F32, 1024> s_fWaterTempLookup = prvBuildTable();

static constexpr FOURCHARID SUTE = FCID("SUTE"), SATM = FCID("SATM"), SATX = FCID("SATX"),
                            SCAT = FCID("SCAT"), SCAX = FCID("SCAX"), SFTM = FCID("SFTM"),
                            IFTS = FCID("IFTS"), IFTA = FCID("IFTA"), ITMS = FCID("ITMS"),
                            ITMP = FCID("ITMP"), BTMP = FCID("BTMP"), AD00 = FCID("AD00"),
                            CCST = FCID("CCST"), SLNS = FCID("SLNS");

// clang-format off
// source, found, menus, alarm on, type, raw, units, info, alarm, offset items, temperature,
// set point, offset, hysteresis, window, text, time-out, demo position, alarm state, alarm
static TEMP_SENSOR_CONTROL s_sTempControl[2] = {
    {0, FALSE, FALSE, FALSE, 0, 0, U_CELSIUS, FCID("ITMT"), SATM, SCAT, 0, 0, 0, 0.5f, 0.5f, nullptr, 0, 0,
     TEMP_NOT_PLACED, AUX_WATER_TEMPERATURE_ALARM},
    {1, FALSE, FALSE, FALSE, 1, 0, U_CELSIUS, ITMS,         SATM, SCAT, 0, 0, 0, 0.5f, 0.5f, nullptr, 0, 0,
     TEMP_NOT_PLACED, WATER_TEMPERATURE_ALARM},
};
// clang-format on

static BOOLEAN s_bPOS_mode = FALSE;
static BOOLEAN s_bShutdown = FALSE;
// Set by the first notification that arrives more than 5000 ms after the start; no alarm is judged
// before that.
static BOOLEAN s_bStartDelayComplete = FALSE;
static U32 s_u32StartTime = 0;
static constexpr F32 kAlarmOn = 0.1f; // set points below are off

// A higher reading means colder water: raw 35200 gives index 550 and 21.56 degrees, raw 41600
// gives index 650 and 12.69.
F32 T_TEMP_fLookup(U32 u32Raw)
{
    U32 index = u32Raw >> 6;
    if (index > 1023) index = 1023; // a full 16-bit sample would reach 16383
    return s_fWaterTempLookup[index];
}

// The range test comes first because it guards the array access. Only prvReading sets the flag,
// and only on entry 1, so entry 0 answers FALSE; once set, the flag stays set.
BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex)
{
    return nSensorIndex >= 0 && nSensorIndex <= 1 && s_sTempControl[nSensorIndex].bSensorFound;
}

static F32 prvFetchFloat(FOURCHARID id, F32 fDefault)
{
    F32 v = fDefault;
    return H_DATABASE_bFetchFloat(id, &v, nullptr, nullptr) ? v : fDefault;
}

// Any unit but Fahrenheit is stored as Celsius. Readings are compared in Celsius, so half a degree
// Fahrenheit becomes 0.5 x 5 / 9 = 0.2777778.
static void prvSetUnits(TEMP_SENSOR_CONTROL& t, UNIT_TYPE eUnits)
{
    t.eUnits = eUnits == U_FAHRENHEIT ? U_FAHRENHEIT : U_CELSIUS;
    t.fAlarmWindow = t.fAlarmHysteresis = t.eUnits == U_FAHRENHEIT ? 0.2777778f : 0.5f;
}

// Called with FALSE at task start, and with TRUE on a reset mail or on entering the demo, where
// the values are written at P_NORMAL instead of P_DEFAULT_SETTING.
static void vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    if (bDomestic)
    {
        static const UNIT_TYPE s_aValid[] = {U_FAHRENHEIT};
        H_DATABASE_vCheckForValidUnits(SUTE, s_aValid, 1, U_FAHRENHEIT);
    }
    // A domestic model gets Fahrenheit unless SLNS can be read and is 1; a failed fetch counts as
    // not metric. Other models get Celsius.
    U32 slns = 0;
    const bool bMetric = H_DATABASE_bFetchU32(SLNS, &slns, nullptr, nullptr) && slns == 1;
    (void)H_DATABASE_bUpdateEverythingU32(SUTE, bDomestic && !bMetric ? U_FAHRENHEIT : U_CELSIUS, p, D_UNITS,
                                          nullptr, DB_NEVER_EXPIRES);
    // SFTM records that the data box has been placed, so clearing it lets vInitializeMenus place
    // the box again.
    for (FOURCHARID id : {SFTM, IFTS, IFTA})
        (void)H_DATABASE_bUpdateEverythingBoolean(id, FALSE, p, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    for (FOURCHARID id : {SATX, SATM})
        (void)H_DATABASE_bUpdateEverythingFloat(id, 0.0f, p, D_TEMPERATURE, nullptr, DB_NEVER_EXPIRES);
    for (FOURCHARID id : {SCAX, SCAT})
        (void)H_DATABASE_bUpdateEverythingFloat(id, 0.0f, p, D_FLOAT, nullptr, DB_NEVER_EXPIRES);
}

// Runs its body once per sensor entry, at the first plausible reading or the first demo reading,
// so a unit without a sensor shows no temperature menus.
static void vInitializeMenus(TEMP_SENSOR_CONTROL& t)
{
    if (t.bMenusUp) return;
    t.bMenusUp = TRUE;
    // Both tables end in a U_NONE row of zeros. The range of -10 to 10 matches the clamp in
    // prvUnits; change them together.
    static const MENU_LIMITS s_sTempOffsetLimits[] = {{U_NONE, -10.0f, 10.0f, 0.5f}, {U_NONE, 0, 0, 0}};
    static const MENU_LIMITS s_sTempLimits[] = {
        {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f}, {U_CELSIUS, 0.0f, 50.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(Temp_Offset, Setup, MENU_TEMP_OFFSET, SCAT, s_sTempOffsetLimits,
                                         nullptr, nullptr, Degrees, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Temp_Alarm, Alarms, MENU_TEMPERATURE_ALARM, SATM, s_sTempLimits, Off,
                                         nullptr, nullptr, M_BASIC);
    (void)H_DATABASE_bUpdateEverythingU32(BTMP, ITMP, P_NORMAL, D_FCID, Temperature, DB_NEVER_EXPIRES);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    BOOLEAN bPlaced = FALSE;
    (void)H_DATABASE_bFetchBoolean(SFTM, &bPlaced, nullptr, nullptr);
    // Outside the demo the box is placed automatically only while SFTM is FALSE. SFTM is set only
    // if the placement succeeds, so a failed one is not recorded as done.
    if (!bPlaced || s_bPOS_mode)
        if (U_INFO_bDisplayInInfoBox(BTMP, 1)) (void)H_DATABASE_bUpdateValueBoolean(SFTM, TRUE, P_NORMAL);
}

// Raises the alarm when the temperature nears the set point from either side. With S = 20 and W =
// H = 0.5, rising water raises it at 19.5 and falling water just below 20.5. After rising, it is
// armed again above 21 or at 19 and below.
static void vCheckForTemperatureAlarm(TEMP_SENSOR_CONTROL* psTemp)
{
    TEMP_SENSOR_CONTROL& t = *psTemp;
    if (!s_bStartDelayComplete || !t.bAlarmEnabled) return;
    const F32 T = t.fTemperature, S = t.fAlarmSetpoint, W = t.fAlarmWindow, H = t.fAlarmHysteresis;
    bool bRaise = false;
    switch (t.eTempAlarmState)
    {
    // The first reading after a new set point only picks the side; an alarm can come with the next
    // reading at the earliest.
    case TEMP_NOT_PLACED:
        t.eTempAlarmState = T > S ? TEMP_ABOVE : TEMP_BELOW;
        break;
    case TEMP_BELOW:
        if (T >= S - W)
        {
            bRaise = true;
            t.eTempAlarmState = TEMP_RAISED_FROM_BELOW;
        }
        break;
    case TEMP_ABOVE:
        if (T < S + W)
        {
            bRaise = true;
            t.eTempAlarmState = TEMP_RAISED_FROM_ABOVE;
        }
        break;
    // Raised: re-armed only once the temperature has left the band S +- (W + H).
    case TEMP_RAISED_FROM_BELOW:
        if (T > S + W + H)
            t.eTempAlarmState = TEMP_ABOVE;
        else if (T <= S - (W + H))
            t.eTempAlarmState = TEMP_BELOW;
        break;
    case TEMP_RAISED_FROM_ABOVE:
        if (T < S - (W + H))
            t.eTempAlarmState = TEMP_BELOW;
        else if (T >= S + W + H)
            t.eTempAlarmState = TEMP_ABOVE;
        break;
    default:
        t.eTempAlarmState = TEMP_NOT_PLACED;
        break;
    }
    if (bRaise) (void)U_ALARM_bSet(t.eAlarm, "Temp. Alarm", TONE_GENERAL_ALERT);
}

// Turns one AD00 notification into a temperature, judges the alarm and publishes the result. In
// the demo the notification only sets the pace; its value is not used.
static void prvReading(const MESSAGE_NEW_DATA* m)
{
    TEMP_SENSOR_CONTROL& t = s_sTempControl[1];
    U32 raw;
    if (s_bPOS_mode)
    {
        const U32 p = t.u16SimPosition;
        // A triangle over 480 readings: raw 41600 (12.69 degrees) falls to 35200 (21.56 degrees)
        // at step 240 and climbs back. Multiplying before dividing keeps the integer steps fine.
        raw = p < 240 ? 41600 - p * 6400 / 240 : 35200 + (p - 240) * 6400 / 240;
        t.u16SimPosition = (U16)((p + 1) % 480);
    }
    else
    {
        if (!m->bValid) return;
        raw = m->dbValue.u32Value;
    }
    t.u32RawCounts = raw;
    // The table is in Celsius, so a Fahrenheit offset is scaled first: 9 becomes 5. It is a
    // difference, so the 32 degree shift does not apply.
    const F32 offset = t.eUnits == U_FAHRENHEIT ? t.fCalibration * 5.0f / 9.0f : t.fCalibration;
    const F32 T = T_TEMP_fLookup(raw) + offset;
    if (!s_bPOS_mode)
    {
        // A reading outside the limits is dropped whole: temperature, alarm state and published
        // items stay as they were. With no offset this rejects both table ends, 99.9 and -65.
        if (!(T > -20.0f && T < 80.0f)) return;
        if (!t.bSensorFound)
        {
            t.bSensorFound = TRUE;
            (void)H_DATABASE_bUpdateValueBoolean(t.u32Source == 0 ? IFTS : IFTA, TRUE, P_NORMAL);
            vInitializeMenus(t);
        }
    }
    else
        vInitializeMenus(t);
    t.fTemperature = T;
    const U32 valid = t.u32AdcTimeOut ? 2 * t.u32AdcTimeOut : 1;
    // The alarm is decided before the value is published, so a reader of ITMP sees its alarm too.
    vCheckForTemperatureAlarm(&t);
    (void)H_DATABASE_bUpdateEverythingFloat(ITMS, T, P_NORMAL, D_TEMPERATURE, nullptr, valid);
    (void)H_DATABASE_bUpdateEverythingFloat(ITMP, T, P_NORMAL, D_TEMPERATURE, nullptr, valid);
}

// Forgets the old side, since it was judged against the old set point. Switching off also clears
// an alarm that may be sounding; a new set point that stays on does not.
static void prvSetPoint(TEMP_SENSOR_CONTROL& t, F32 f)
{
    t.eTempAlarmState = TEMP_NOT_PLACED;
    t.fAlarmSetpoint = f;
    t.bAlarmEnabled = f >= kAlarmOn;
    if (!t.bAlarmEnabled) (void)U_ALARM_bClear(t.eAlarm);
}

// Converts the stored offsets when the user's unit changes; the alarm set point is left alone.
static void prvUnits(UNIT_TYPE eUnits)
{
    // Anything but Fahrenheit counts as Celsius, as in prvSetUnits: no conversion for it.
    const UNIT_TYPE eNew = eUnits == U_FAHRENHEIT ? U_FAHRENHEIT : U_CELSIUS;
    for (int i = 1; i >= 0; --i)
    {
        TEMP_SENSOR_CONTROL& t = s_sTempControl[i];
        // Skipping an unchanged unit keeps a repeated SUTE notification from scaling the offset
        // twice.
        if (eNew == t.eUnits) continue;
        F32 off = t.fCalibration;
        if (eNew == U_FAHRENHEIT)
        {
            // An offset of 4 Celsius becomes 7.2 Fahrenheit, but 6 becomes 10.8 and is cut to 10.
            // Switching back then gives 5.56, so the clamp cannot be undone.
            off *= 1.8f;
            if (off > 10.0f) off = 10.0f;
            if (off < -10.0f) off = -10.0f;
        }
        else
            off = off * 5.0f / 9.0f;
        t.fCalibration = off;
        prvSetUnits(t, eNew);
        (void)H_DATABASE_bUpdateValueFloat(i == 1 ? SCAX : SCAT, off, P_NORMAL);
    }
}

// Each call with a demo state forces the defaults again, overwriting the user's settings.
static void prvDemoState(U32 state)
{
    s_bPOS_mode = state == STATE_POINT_OF_SALE || state == STATE_SIMULATION;
    if (s_bPOS_mode) vSetDefaultSettings(TRUE);
}

static void prvNewData(const MESSAGE_NEW_DATA* m)
{
    if (!s_bStartDelayComplete &&
        H_TICK_u32ElapsedTime(s_u32StartTime, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) > 5000)
        s_bStartDelayComplete = TRUE;
    const FOURCHARID id = m->FourCharId;
    // Meaningful only for the float items; SUTE and CCST take u32Value from the same record.
    const F32 f = m->dbValue.fValue;
    if (id == AD00)
        prvReading(m);
    else if (id == SATM)
    {
        // SATM sets both entries and SATX only the measured one, so for entry 1 whichever arrives
        // last wins. SCAT and SCAX share the offset in the same way.
        prvSetPoint(s_sTempControl[1], f);
        prvSetPoint(s_sTempControl[0], f);
    }
    else if (id == SATX)
        prvSetPoint(s_sTempControl[1], f);
    else if (id == SCAT)
        s_sTempControl[0].fCalibration = s_sTempControl[1].fCalibration = f;
    else if (id == SCAX)
        s_sTempControl[1].fCalibration = f;
    else if (id == SUTE && m->bValid)
        prvUnits((UNIT_TYPE)m->dbValue.u32Value);
    else if (id == CCST)
        prvDemoState(m->dbValue.u32Value);
}

static void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_WTEMP))
    {
        // After a shutdown mail the box is still emptied and each mail released, but nothing is
        // acted on.
        if (!s_bShutdown) switch (m->Cmd)
            {
            case CMD_ID_NEW_DATA:
                prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
                break;
            case CMD_ID_RESET_POS:
                vSetDefaultSettings(TRUE);
                break;
            case CMD_ID_RUN_SYSTEM:
            {
                // The system state counts only from this broadcast on: it is read once here, and
                // later changes arrive through the subscription.
                U32 state = 0;
                (void)H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr);
                prvDemoState(state);
                (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_WTEMP, TRUE, FALSE, FALSE);
                break;
            }
            case CMD_ID_SHUTDOWN:
                s_bShutdown = TRUE;
                break;
            default:
                break;
            }
        H_MEMORY_vDumpMail(m);
    }
}

static void prvSubscribe(FOURCHARID id)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(id, M_WTEMP, TRUE, TRUE, TRUE);
}

void T_TEMP_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    // Taken before anything else, because the 5 second alarm delay counts from here.
    s_u32StartTime = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    U_TASKMBOX_vPublish(FCID("TTEM"), M_WTEMP, "Somebody else registered the Water Temperature Task Maibox");
    vSetDefaultSettings(FALSE);
    // Subscribed before they are read, so that a change in between still arrives.
    for (FOURCHARID id : {SUTE, SATM, SCAT, SATX, SCAX, AD00})
        prvSubscribe(id);
    if (!MODEL_bDomesticModel())
    {
        static const DB_TEXT_TABLE s_aUnits[] = {Degrees_C, Degrees_F};
        static const U32 s_aUnitValues[] = {U_CELSIUS, U_FAHRENHEIT};
        // The menu writes these numbers into SUTE and prvUnits casts them back to UNIT_TYPE, so a
        // renumbered enum must stop the build.
        static_assert(U_CELSIUS == 28 && U_FAHRENHEIT == 29, "stored unit values");
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Temp, Setup, MENU_UNITS_TEMP, SUTE, 2, s_aUnits,
                                               s_aUnitValues, M_BASIC);
    }
    U32 units = U_CELSIUS;
    (void)H_DATABASE_bFetchU32(SUTE, &units, nullptr, nullptr);
    const F32 setPoint = prvFetchFloat(SATM, 0.0f), offset = prvFetchFloat(SCAT, 0.0f);
    for (TEMP_SENSOR_CONTROL& t : s_sTempControl)
    {
        prvSetUnits(t, (UNIT_TYPE)units);
        t.fAlarmSetpoint = setPoint;
        t.bAlarmEnabled = setPoint > kAlarmOn;
        t.fCalibration = offset;
        t.eTempAlarmState = TEMP_NOT_PLACED;
    }

    // The alarm task's mailbox, waited for on the task's own mailbox (readings and a shutdown
    // are served meanwhile), never by polling.
    U_TASKMBOX_vAwaitItem(FCID("TALR"), M_WTEMP, SEMA_MBOX_WTEMP, prvMessages, FALSE);
    (void)L_SEMA_Signal(SEMA_TEMP_INIT);
    // prvMessages empties the whole box on each wake-up, so several mails behind one signal are
    // all served.
    for (;;)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_WTEMP);
        prvMessages();
    }
}
