// The navigation task: its state, the store helpers, the one-second tick and the task's loop.
#include "nav/t_nav_priv.h"
#include "graphics/g_buffers.h"
#include "graphics/texts.h"
#include "info/u_alarm.h"
#include "lsvc/error.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/message.h"
#include "nav/t_nav_alarm.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_targetlist.h"
#include "platform/h_display.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "system/h_tick.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "wptmgr/t_nav_group.h"
#include "zuriderev/gp_navig.h"
#include "zuriderev/gp_types.h"
#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

namespace nav_task
{
// Equals 99 h 58 min 59 s (356400 + 3539). prvTimeToGo and the MOBT value both turn longer times
// into -1.
constexpr S32 MAX_TIME_TO_GO = 359939; // seconds; more shows as -1
constexpr TICKS AUTOZOOM_RESTORE_MS = 5000;

// ---- task state ----
// The module's shared state, one record for every section.
NAV_TASK_STATE s_state;
// Boat position of the previous tick on a route; it means something only while s_fDistTraveled is
// not negative.
static POINT s_ptLastBoat;
// Allocated in T_NAV_vInit. It may stay null, so its users test it first, and then the automatic
// restore simply does not happen.
static TIMER_INFO* s_clkAutoZoom = nullptr;
static TIMER_INFO* s_pUpdateHideStatusTimer = nullptr;

// The zero ends the list. A semaphore added here also needs a case in T_NAV_vHandleSemaphore, or
// its signal is taken and ignored.
const SEMA s_aWaitList[] = {SEMA_MBOX_NAV,
                            SEMA_TIMER_NAV,
                            SEMA_TIMER_WAYPOINT_TIMER,
                            SEMA_KEYBOARD_LONG_GOTO,
                            SEMA_GPS_DETECTED,
                            SEMA_NAVI_AUTOZOOM_RESTORE,
                            SEMA_CURSOR_STOP,
                            0};

// ---- store helpers ----
void prvPubU32(FOURCHARID id, U32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
// The prvPub helpers store values that never expire: an old value stays readable until it is
// overwritten or deleted, so prvNavigationValues has to delete ISMG itself when it has no good
// figure.
void prvPubS32(FOURCHARID id, S32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
// Calculations run in double and are narrowed to F32 only here, on the way into the store.
void prvPubF(FOURCHARID id, double v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingFloat(id, (F32)v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPubB(FOURCHARID id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
// Fetched, valid or not unless asked.
bool prvU32(FOURCHARID id, U32* v, bool bNeedValid)
{
    // Starts as FALSE so that a fetch that leaves it alone cannot pass for valid.
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvS32(FOURCHARID id, S32* v, bool bNeedValid)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchS32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvF(FOURCHARID id, F32* v, bool bNeedValid)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchFloat(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
// Unlike the numeric readers this one does not look at validity at all.
static bool prvB(FOURCHARID id, BOOLEAN* v)
{
    return H_DATABASE_bFetchBoolean(id, v, nullptr, nullptr);
}
bool prvValidF(FOURCHARID id, F32* v)
{
    return prvF(id, v, true);
}
bool prvValidU32(FOURCHARID id, U32* v)
{
    return prvU32(id, v, true);
}
U32 prvU32Or(FOURCHARID id, U32 dflt)
{
    U32 v = dflt;
    // Returns dflt rather than v on failure, so nothing a failed fetch might have written to v
    // gets out.
    return prvU32(id, &v) ? v : dflt;
}
BOOLEAN prvBoolOr(FOURCHARID id, BOOLEAN dflt)
{
    BOOLEAN v = dflt;
    return prvB(id, &v) ? v : dflt;
}

// The boat position: ILAT and ILON fetched and valid.
bool prvBoat(POINT* p)
{
    BOOLEAN vLat = FALSE, vLon = FALSE;
    S32 lat = 0, lon = 0;
    // Both halves must be valid together. On failure *p keeps its old content, which prvTick
    // relies on when it fetches again after a simulation step. POINT takes the longitude first.
    if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &vLat, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &vLon, nullptr) || !vLat || !vLon)
        return false;
    *p = POINT{lon, lat};
    return true;
}

bool prvSimulationState(U32 state)
{
    return state == STATE_SIMULATION || state == STATE_POINT_OF_SALE;
}

void prvClick(BOOLEAN bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void prvRestartAutoZoom(void)
{
    // When the time is up the semaphore brings T_NAV_vHandleSemaphore to set IAZR to TRUE again.
    if (s_clkAutoZoom) (void)L_TIMER_Start(s_clkAutoZoom, AUTOZOOM_RESTORE_MS, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
}

// Constant-course bearing (degrees) and distance (metres) from a to b.
void prvBearingDistance(const POINT& a, const POINT& b, double* pBearing, double* pMetres)
{
    // The bearing is worked out first because the distance calculation takes it as an input; it is
    // therefore computed even when the caller wants only the distance.
    double brg = 0.0, nm = 0.0;
    (void)nv_RouteAngle(&a, &b, &brg);
    POSITION pa{}, pb{};
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_CalcDistance(&pa, &pb, brg, &nm);
    // Either result may be left out by passing null.
    if (pBearing) *pBearing = brg;
    if (pMetres) *pMetres = dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

double prvBearing(const POINT& a, const POINT& b)
{
    double brg = 0.0;
    (void)nv_RouteAngle(&a, &b, &brg);
    return brg;
}

// A live waypoint (kinds 1 to 3) in slot n.
bool prvWaypoint(U32 n, POINT* p)
{
    // The slot is checked before the lookup, so callers may pass route entries or NONE32 without
    // testing them; an empty slot or another kind also gives false.
    if (n >= NAV_MAX_WAYPOINT_SLOTS) return false;
    const WAYPOINT* w = T_NAV_pGetWaypoint(n);
    if (!w) return false;
    const U8 kind = U_NAV_TWR_u8Kind(w->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return false;
    // With a null p the call only asks whether the slot holds a live waypoint, as the progress
    // calculation does.
    if (p) *p = w->pt;
    return true;
}

U32 prvCount(void)
{
    return U_NAV_TWR_u32RouteCount(&s_state.s_CurrentRoute);
}

U16 prvDepthCentimetres(void)
{
    F32 depth = 0.0f;
    if (!prvValidF(FCID("IDEP"), &depth) || depth <= 0.0f) return 0;
    // The cap keeps the result within 16 bits: 12.34 m gives 1234 and 700 m gives 65535. Zero
    // stands for no valid depth.
    return (U16)lrint(std::min(depth, 655.35f) * 100.0);
}

} // namespace nav_task

using namespace nav_task;
// ==== the one-second tick =====================================================================

namespace
{
// All flags start FALSE, so when prvNavigationValues returns early the alarms are updated with no
// condition raised. bDrift is filled by prvTick from prvDrift, the others by prvNavigationValues.
struct NAV_FLAGS
{
    BOOLEAN bOffCourse = FALSE, bDrift = FALSE, bPassing = FALSE, bArrival = FALSE;
};

// Metres over metres per second, in whole seconds: 1000 m at 5 m/s gives 200. Standing still or
// moving away (speed zero or negative) gives -1.
S32 prvTimeToGo(double dist, double speed)
{
    if (speed <= 0.0) return -1;
    const double t = dist / speed;
    // Written as a negated comparison so that a result that is not a number is also turned into -1
    // and never reaches lrint.
    if (!(t <= MAX_TIME_TO_GO)) return -1;
    return (S32)lrint(t);
}

// Brings the difference of two bearings into 0 up to but not including 360: -30 becomes 330. It
// needs a of at least -360, since fmod keeps the sign.
double prvMod360(double a)
{
    return std::fmod(a + 360.0, 360.0);
}

bool prvDrift(const POINT& boat)
{
    F32 limit = 0.0f;
    S32 lat = 0, lon = 0;
    // A limit of zero or less in CNDA turns the check off; a missing reference point counts as no
    // drift.
    if (!prvF(FCID("CNDA"), &limit) || limit <= 0.0f || !prvS32(FCID("IDLT"), &lat) ||
        !prvS32(FCID("IDLN"), &lon))
        return false;
    double d = 0.0;
    prvBearingDistance(boat, POINT{lon, lat}, nullptr, &d);
    return d > limit;
}

// Works out and publishes everything about the active leg and the rest of the route, then sets the
// alarm flags. Only f and the store carry results out; an early return leaves f untouched and the
// earlier published values in place.
void prvNavigationValues(const POINT& boat, NAV_FLAGS* f)
{
    U32 nip = 0, dwp = 0, now = 0;
    F32 snao = 0, snaa = 0, trk = 0, sog = 0, hdg = 0;
    BOOLEAN sncm = FALSE, ccnc = FALSE;
    // INIP is the index of the active waypoint in the current route and 0 means no navigation.
    // Speed and course must also be valid; the other inputs only have to exist.
    if (!prvU32(FCID("INIP"), &nip) || nip == 0 || !prvF(FCID("SNAO"), &snao) || !prvF(FCID("SNAA"), &snaa) ||
        !prvU32(FCID("IDWP"), &dwp) || !prvF(FCID("ITRK"), &trk) || !prvValidF(FCID("ISOG"), &sog) ||
        !prvValidF(FCID("IHDG"), &hdg) || !prvB(FCID("SNCM"), &sncm) || !prvB(FCID("CCNC"), &ccnc))
        return;
    // The route may change under a menu action meanwhile.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    POINT dest{};
    // IDWP is a waypoint slot, not a route index; if the waypoint has been deleted meanwhile there
    // is nothing to steer for.
    if (!prvWaypoint(dwp, &dest)) return;
    // The course over ground is IHDG: IHDC is a compass heading and may have expired.
    const double cog = hdg;
    double brg = 0.0, dtg = 0.0;
    prvBearingDistance(boat, dest, &brg, &dtg);
    prvPubF(FCID("IBRG"), brg, D_HEADING);
    prvPubF(FCID("IDTG"), dtg, D_DISTANCE);
    // The angle between the planned track and the direction to the destination. Track 90 and
    // bearing 80 give k = 10; at 1000 m the cross-track distance is then about +174 m, positive
    // with the boat to the right of the track.
    const double k = prvMod360(trk - brg);
    const double xte = dtg * std::sin(k * M_PI / 180.0);
    prvPubF(FCID("IXTE"), xte, D_DISTANCE);
    // The part of the speed that points at the destination: 5 m/s at 60 degrees off gives 2.5. It
    // goes negative when the boat moves away, and the times below then become -1.
    const double vtd = sog * std::cos(prvMod360(cog - brg) * M_PI / 180.0);
    prvPubF(FCID("IDCV"), vtd, D_SPEED);
    const S32 ttg = prvTimeToGo(dtg, vtd);
    prvPubS32(FCID("ITTG"), ttg, D_TIME);

    // Arrival means closer to the destination than the SNAA radius.
    BOOLEAN a = snaa > dtg;
    // The destination is abeam or behind as seen along the track, so the boat has passed the line
    // through it.
    BOOLEAN p = k >= 90.0 && k <= 270.0;
    const U32 n = prvCount();
    // Indices start at 0, so with n = 4 the last waypoint is active when nip is 3.
    const bool bContinuousLast = sncm && nip + 1 == n;
    if (bContinuousLast)
    {
        // Reaching the end only latches CCNC here: it is read back from the store each tick and
        // stays TRUE once set. Clearing a and p keeps the arrival and passing flags down, and IACE
        // and IPPD are left as they were.
        ccnc = ccnc || a || p;
        a = p = FALSE;
    }
    else
    {
        prvPubB(FCID("IACE"), a);
        prvPubB(FCID("IPPD"), p);
    }
    prvPubB(FCID("CCNC"), ccnc);

    double dtf = dtg;
    // Adds the legs after the active waypoint: with n = 4 and nip = 2 only the leg from entry 2 to
    // entry 3. A leg with a missing end is left out of the sum. Comparing i + 1 with n avoids a
    // wrap when the route is empty.
    for (U32 i = nip; i + 1 < n && i + 1 < NAV_MAX_ROUTE_LEGS; ++i)
    {
        POINT a1{}, b1{};
        if (!prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i], &a1)) continue;
        if (prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i + 1], &b1))
            dtf += T_NAV_fDistanceBetweenPoints(&a1, &b1);
    }
    prvPubF(FCID("IDTF"), dtf, D_DISTANCE);
    const S32 ttf = prvTimeToGo(dtf, vtd);
    prvPubS32(FCID("ITTF"), ttf, D_TIME);

    POINT origin{};
    // The waypoint before the active one is the start of the leg; ICMG is the bearing from there
    // to where the boat is now.
    if (nip >= 1 && nip - 1 < n && prvWaypoint(s_state.s_CurrentRoute.anWaypoint[nip - 1], &origin))
        prvPubF(FCID("ICMG"), prvBearing(origin, boat), D_HEADING);
    // A man-overboard waypoint is set. There is no planned track to measure against, so IVMG is
    // published as 0, and the alarm flags are skipped further down.
    const bool bMOB = s_state.s_u16MOBWaypoint != NONE16;
    prvPubF(FCID("IVMG"), bMOB ? 0.0 : sog * std::cos(prvMod360(cog - trk) * M_PI / 180.0), D_SPEED);

    double progress = 0.0;
    if (nip < n && prvWaypoint(s_state.s_CurrentRoute.anWaypoint[nip], nullptr))
    {
        double toBoat = 0.0;
        prvBearingDistance(s_state.s_ptOWT, boat, nullptr, &toBoat);
        const double angle =
            (prvBearing(s_state.s_ptOWT, dest) - prvBearing(s_state.s_ptOWT, boat)) * M_PI / 180.0;
        // Projects the boat's way from s_ptOWT onto the line to the destination: 100 m covered at
        // 60 degrees off that line counts as 50 m. It is negative when the boat went the other
        // way.
        progress = std::cos(angle) * toBoat;
    }
    (void)prvU32(FCID("IDTM"), &now);
    // Zero means the clock has not started, so the first tick that gets this far takes the current
    // time and IETM begins at 0.
    if (s_state.s_u32NavStartTime == 0) s_state.s_u32NavStartTime = now;
    prvPubS32(FCID("IETM"), (S32)(now - s_state.s_u32NavStartTime));
    const S32 e = (S32)(now - s_state.s_u32TimeOWT);
    // Requires more than 5 seconds and 5 metres so the average does not jump about at the start of
    // a leg; 600 m in 120 s gives 5 m/s. Otherwise the entry is deleted, as it would never expire.
    if (e > 5 && progress > 5)
        prvPubF(FCID("ISMG"), progress / e, D_SPEED);
    else
        H_DATABASE_vDeleteEntry(FCID("ISMG"));
    // An unknown time to go must not be added to the clock, so 0xFFFFFFFF marks an unknown arrival
    // time.
    prvPubU32(FCID("IETA"), ttg == -1 ? 0xFFFFFFFFu : now + (U32)ttg, D_DATETIME);
    prvPubU32(FCID("IETF"), ttf == -1 ? 0xFFFFFFFFu : now + (U32)ttf, D_DATETIME);

    // Returns before the flags are set, so off-course, passing and arrival stay FALSE while going
    // back to a man-overboard point. MOBT counts the time since s_u32TimeOWT.
    if (bMOB)
    {
        prvPubS32(FCID("MOBT"), e <= MAX_TIME_TO_GO ? e : -1, D_LONG_TIME);
        return;
    }
    f->bArrival = a;
    f->bPassing = p;
    // A limit of 0 turns the off-course check off. Otherwise the band is symmetrical: with a limit
    // of 100 both -120 and 120 raise the flag. On the last waypoint of a continuous route, having
    // passed it by more than the limit counts too.
    if (snao == 0.0f)
        f->bOffCourse = FALSE;
    else if (xte < -snao || xte > snao)
        f->bOffCourse = TRUE;
    else if (bContinuousLast && k >= 90.0 && k <= 270.0 && snao < dtg)
        f->bOffCourse = TRUE;
    else
    {
        POINT start{};
        U32 owp = NONE32;
        if (prvU32(FCID("IOWP"), &owp) && prvWaypoint(owp, &start))
        {
            const double v = prvMod360(trk - prvBearing(boat, start));
            // The start of the leg still lies ahead along the track. The cross-track distance is
            // small there however far back the boat is, so the distance to the start decides
            // instead: 500 m short of it with a limit of 100 is off course.
            if (v < 90.0 || v > 270.0)
            {
                double dStart = 0.0;
                prvBearingDistance(boat, start, nullptr, &dStart);
                f->bOffCourse = dStart > snao;
            }
        }
    }
}

// Works in two steps: targets that have timed out are noted under the pool's lock, and the target
// list is told once that lock is released.
void prvAisTargets(void)
{
    if (!prvBoolOr(FCID("SAIS"), FALSE)) return;
    struct REMOVED
    {
        ULONG mmsi;
        S32 index;
    };
    // Kept on the stack, so no allocation happens while the lock is held.
    REMOVED removed[AIS_MAX_TARGETS];
    U32 nRemoved = 0;
    {
        L_MUTEX_Guard lock(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p);)
        {
            ULONG mmsi = 0;
            // A target that goes silent takes its raised alarm with it.
            const bool bRaised = p->bAisAlarmActive && !p->bAisAlarmCleared;
            if (T_NMEA_bAisCheckTimeout(p, (UINT)i, &mmsi))
            {
                if (bRaised) (void)U_ALARM_bClear(AIS_CPA_ALARM);
                // i is not advanced after a removal, so the same index is scanned again and
                // several entries here can carry the same index. The list below is therefore told
                // in the order of removal.
                if (nRemoved < AIS_MAX_TARGETS) removed[nRemoved++] = REMOVED{mmsi, i};
                continue;
            }
            T_NAV_vUpdateAisAlarm(T_NMEA_bAisHasAlarm(p), p);
            ++i;
        }
    }
    // The target list takes its own lock: told after the pool's is released.
    for (U32 i = 0; i < nRemoved; ++i)
        T_NAV_vDeleteTargetListIndex(removed[i].mmsi, removed[i].index);
}

// The Info key's and the Go To key's info menus. The cursor opens them by the same text
// records, which is how the menu task finds a menu and its entries.
void prvRegisterInfoMenus(void)
{
    (void)U_MENU_bRegisterInfoMenu(CUR_Waypoint_Info);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Chart_Info, CUR_Waypoint_Info, MENU_CHART_INFO,
                                         T_NAV_vHandleInfo, FALSE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_View_Snapshot, CUR_Waypoint_Info, MENU_SNAPSHOT_INFO,
                                         T_NAV_vViewSnapshot, FALSE, M_BASIC);

    (void)U_MENU_bRegisterInfoMenu(CUR_GoTo_Menu);
    const struct
    {
        DB_TEXT_TABLE name;
        MENU_PRIORITY priority;
        MENU_ACTION_FUNCTION* pfn;
    } actions[] = {{CUR_GoTo_Position, MENU_GO_TO_WAYPOINT, T_NAV_vGoToWaypointInMenu},
                   // With one route on the cursor waypoint that route is slot 0.
                   {CUR_Forward_From_Point, MENU_FORWARD_FROM_POINT, T_NAV_vForwardFromPoint0},
                   {CUR_Reverse_From_Point, MENU_REVERSE_FROM_POINT, T_NAV_vReverseFromPoint0},
                   {CUR_Travel_Forward, MENU_TRAVEL_FORWARD, T_NAV_vTravelForwardRoute0},
                   {CUR_Travel_Reverse, MENU_TRAVEL_REVERSE, T_NAV_vTravelReverseRoute0},
                   {CUR_Nav_Data, MENU_GOTO_NAV, T_NAV_vHandleGoTo_NavData}};
    for (const auto& a : actions)
        (void)U_MENU_bRegisterInfoActionMenu(a.name, CUR_GoTo_Menu, a.priority, a.pfn, FALSE, M_BASIC);

    // The order matters twice: it matches the columns of s_aSlotActions, and the two from-point
    // choices must stay first because the travelled menus take just the first two.
    static const DB_TEXT_TABLE s_aFour[4] = {CUR_Forward_From_Point, CUR_Reverse_From_Point,
                                             CUR_Travel_Forward, CUR_Travel_Reverse};
    // The row is the route slot 0 to 4, the column the choice in s_aFour. A handler in the wrong
    // row would act on another route than the one shown.
    static MENU_ACTION_FUNCTION* const s_aSlotActions[5][4] = {
        {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0, T_NAV_vTravelForwardRoute0,
         T_NAV_vTravelReverseRoute0},
        {T_NAV_vForwardFromPoint1, T_NAV_vReverseFromPoint1, T_NAV_vTravelForwardRoute1,
         T_NAV_vTravelReverseRoute1},
        {T_NAV_vForwardFromPoint2, T_NAV_vReverseFromPoint2, T_NAV_vTravelForwardRoute2,
         T_NAV_vTravelReverseRoute2},
        {T_NAV_vForwardFromPoint3, T_NAV_vReverseFromPoint3, T_NAV_vTravelForwardRoute3,
         T_NAV_vTravelReverseRoute3},
        {T_NAV_vForwardFromPoint4, T_NAV_vReverseFromPoint4, T_NAV_vTravelForwardRoute4,
         T_NAV_vTravelReverseRoute4}};
    static const BOOLEAN s_aNoConfirm[4] = {FALSE, FALSE, FALSE, FALSE};
    static const DB_TEXT_TABLE s_aDisplayed[5] = {CUR_Route0, CUR_Route1, CUR_Route2, CUR_Route3, CUR_Route4};
    // Each slot has a second text for the route being travelled, registered with the same priority
    // and item as the plain one.
    static const DB_TEXT_TABLE s_aTravelled[5] = {CUR_Route_Travelled0, CUR_Route_Travelled1,
                                                  CUR_Route_Travelled2, CUR_Route_Travelled3,
                                                  CUR_Route_Travelled4};
    for (U32 n = 0; n < 5; ++n)
    {
        // Relies on the five route priorities following each other in the enum.
        const MENU_PRIORITY prio = (MENU_PRIORITY)(MENU_GOTO_ROUTE0 + n);
        // Builds the store name of the slot's route: n = 3 gives IRT3, one of the entries
        // T_NAV_vInit subscribes to.
        const FOURCHARID item = FOURCHARID('I', 'R', 'T', (char)('0' + n));
        (void)U_MENU_bRegisterInfoActionListMenu(s_aDisplayed[n], CUR_GoTo_Menu, prio, 4, s_aFour,
                                                 s_aSlotActions[n], M_BASIC, item, s_aNoConfirm);
        // While the route is travelled only the two from-point choices.
        (void)U_MENU_bRegisterInfoActionListMenu(s_aTravelled[n], CUR_GoTo_Menu, prio, 2, s_aFour,
                                                 s_aSlotActions[n], M_BASIC, item, s_aNoConfirm);
    }
    (void)U_MENU_bRegisterInfoActionMenu(NAV_Cancel_Navigation, CUR_GoTo_Menu, MENU_GOTO_CANCEL_NAV,
                                         T_NAV_vCancelNavigation, TRUE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Skip_Next_Waypoint, CUR_GoTo_Menu, MENU_GOTO_SKIP_NEXT_WPT,
                                         T_NAV_vSkipNextWaypoint, FALSE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Reset_XTE, CUR_GoTo_Menu, MENU_GOTO_RESET_XTE, T_NAV_vResetXTE,
                                         FALSE, M_BASIC);
}

// The order is fixed by the data: the simulation moves the boat first, then track, distance,
// navigation values and alarms all use that same position.
void prvTick(void)
{
    T_NAV_vHandleUpdateNAVUITimer();
    U32 now = 0;
    (void)prvU32(FCID("IDTM"), &now);
    // Zero means no zoom key is being timed. Once held for 1800 ms the key is reported through
    // KZHD, and clearing the time makes that happen once per press.
    if (s_state.s_u32ZoomKeyDownTime != 0 &&
        H_TICK_u32ElapsedTime(s_state.s_u32ZoomKeyDownTime, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) >
            1799)
    {
        prvPubB(FCID("KZHD"), TRUE);
        s_state.s_u32ZoomKeyDownTime = 0;
    }
    // Only the validity counts: a boat on the equator or the zero meridian navigates too.
    POINT boat{};
    // Without a valid position nothing below runs, including the alarm update and the target
    // check.
    if (!prvBoat(&boat)) return;
    const U32 state = prvU32Or(FCID("CCST"), 0);
    if (prvSimulationState(state))
    {
        prvSimulationStep();
        (void)prvBoat(&boat);
    }
    prvTrackPoint(boat, state);

    if (prvU32Or(FCID("INIP"), 0) != 0)
    {
        // The negative value marks a route just begun: the first tick only notes the position and
        // sets 0, and distance is added from the second tick on. Otherwise the way from an old
        // position would be counted.
        if (s_state.s_fDistTraveled < 0.0f)
            s_state.s_fDistTraveled = 0.0f;
        else
        {
            s_state.s_fDistTraveled += T_NAV_fDistanceBetweenPoints(&s_ptLastBoat, &boat);
            prvPubF(FCID("IDST"), s_state.s_fDistTraveled, D_DISTANCE);
        }
        s_ptLastBoat = boat;
    }
    else
        s_state.s_fDistTraveled = -1.0f;

    NAV_FLAGS f;
    f.bDrift = prvDrift(boat);
    prvNavigationValues(boat, &f);
    // Called on every tick with a position, also with all flags FALSE, so conditions that have
    // ended are passed on too.
    T_NAV_vUpdateAlarms(f.bOffCourse, f.bDrift, f.bPassing, f.bArrival, T_NAV_vOnArrival);
    prvAisTargets();
    S32 clat = 0, clon = 0;
    // Bearing and distance to the cursor are refreshed only while ICAC is TRUE and both
    // coordinates can be read.
    if (prvBoolOr(FCID("ICAC"), FALSE) && prvS32(FCID("ICLT"), &clat) && prvS32(FCID("ICLN"), &clon))
    {
        double brg = 0.0, d = 0.0;
        prvBearingDistance(boat, POINT{clon, clat}, &brg, &d);
        prvPubF(FCID("ICBH"), brg, D_HEADING);
        prvPubF(FCID("ICBD"), d, D_DISTANCE);
    }
}
} // namespace

// ==== the task ================================================================================

namespace
{
void prvHandleMail(void)
{
    // Empties the mailbox on each wake, so messages that arrived together are all handled.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NAV))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            T_NAV_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_RESET_POS:
            // The stored settings come first, as they apply in every state; only a simulation also
            // rebuilds its track, waypoints and routes.
            T_NAV_vSetDefaultSettings(TRUE);
            if (prvSimulationState(prvU32Or(FCID("CCST"), 0)))
            {
                {
                    // The inner block gives the lock back before T_NAV_vInitSimulation runs.
                    L_MUTEX_Guard lock(RES_NAV_DATA);
                    U_NAV_vClearTrack(&s_state.s_CurrentTrack.sHeader);
                    T_NAV_vInitTracksWaypointsRoutes();
                }
                T_NAV_vInitSimulation();
            }
            break;
        case CMD_ID_RUN_SYSTEM:
            if (prvSimulationState(prvU32Or(FCID("CCST"), 0))) T_NAV_vInitSimulation();
            {
                L_MUTEX_Guard lock(RES_NAV_DATA);
                T_NAV_NVRAM_vScanCurrentTrack(&s_state.s_CurrentTrack);
                T_NAV_TWR_vInitialScan();
            }
            // Normally allocated by T_NAV_vInit already; this keeps a second one from being taken.
            if (!s_pUpdateHideStatusTimer) s_pUpdateHideStatusTimer = L_TIMER_Allocate();
            (void)L_TIMER_Start(s_pUpdateHideStatusTimer, 500, 5000, SEMA_TIMER_WAYPOINT_TIMER);
            prvRegisterInfoMenus();
            (void)U_MENU_bRegisterMainActionMenu(NAV_Format_Nav_Directories, Setup, MENU_WIPE_NAV_ALL,
                                                 T_NAV_vWipeNav, FALSE, M_ADVANCED);
            break;
        case CMD_ID_NAV_WIPE_FLASH:
            (void)T_NAV_bWipeFlash();
            break;
        case CMD_ID_KEY_CHANGE:
            T_NAV_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            T_NAV_GROUP_vShutdown(); // the task keeps running
            break;
        default:
            break;
        }
        // Every message, known or not, is given back here, so a handler must not free it or keep a
        // pointer to it.
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

const SEMA* T_NAV_pWaitList(void)
{
    return s_aWaitList;
}

namespace
{
// Takes the pointer by reference to null it, so a timer is not released twice and a null one is
// accepted.
void prvGiveBack(TIMER_INFO*& pTimer)
{
    if (!pTimer) return;
    (void)L_TIMER_Stop(pTimer);
    (void)L_TIMER_Release(pTimer);
    pTimer = nullptr;
}

// A start of the task registers everything afresh: no once-flag of the detection is left set
// and the timers of an earlier start are given back.
void prvForgetRegistrations(void)
{
    s_state.s_b_GPSDetected = s_state.s_bNavKeysRegistered = s_state.s_bTabsRegistered =
        s_state.s_bChartViewKeysRegistered = FALSE;
    s_state.s_bLastRouteMenuCreated = s_state.s_bCurrentActiveRouteMenuCreated = FALSE;
    s_state.s_bLastWaypointMenuCreated = s_state.s_bCursorToWaypointMenuCreated = FALSE;
    s_state.s_bChartCardTabRegistered = s_state.s_bTwoPellandorixCards = FALSE;
    s_state.s_bPellandorixKnown = s_state.s_bPellandorixAvailable = FALSE;
    // Has to run before T_NAV_vInit allocates new timers, since the old pointers would be
    // overwritten and their timers lost.
    prvGiveBack(s_state.s_pUpdateTimer);
    prvGiveBack(s_clkAutoZoom);
    prvGiveBack(s_pUpdateHideStatusTimer);
}
} // namespace

void T_NAV_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    prvForgetRegistrations();
    s_clkAutoZoom = L_TIMER_Allocate();
    // A TRUE result is the failure here: the entry was there before, so the mailbox name is
    // already taken.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the Nav Task Mailbox");
    s_state.s_bUpdateHideStatus = TRUE;
    s_state.s_u32NavStartTime = 0;
    // Negative means no earlier boat position, see prvTick.
    s_state.s_fDistTraveled = -1.0f;
    s_pUpdateHideStatusTimer = L_TIMER_Allocate();
    if (!s_pUpdateHideStatusTimer) ERROR_FATAL("Could allocate waypoint management hide status timer");
    s_state.s_u32CurrentLanguage = prvU32Or(FCID("SLNG"), 0);
    T_NAV_vSetDefaultSettings(FALSE);
    T_NAV_ALARM_vInit();
    // Changes to these entries arrive in the mailbox as CMD_ID_NEW_DATA and end up in
    // T_NAV_vHandleNewData.
    for (FOURCHARID id : {FCID("CVEW"), FCID("CNDA"), FCID("CVAS"), FCID("SCCP"), FCID("IPEN"), FCID("IPPB"),
                          FCID("SPCO"), FCID("SNHL"), FCID("CSLR"), FCID("SCB1"), FCID("SCSL")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_NAV, TRUE, FALSE, FALSE);
    for (FOURCHARID id :
         {FCID("SLNG"), FCID("CLWC"), FCID("CLRT"), FCID("CCRT"), FCID("IRT0"), FCID("IRT1"), FCID("IRT2"),
          FCID("IRT3"), FCID("IRT4"), FCID("CSD0"), FCID("CSD1"), FCID("CMNU"), FCID("CSL0"), FCID("CSL1")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_NAV, TRUE, FALSE, TRUE);
    // Starting values for entries that are read back later; without CCNC, for example,
    // prvNavigationValues would return before publishing anything.
    prvPubB(FCID("CCNC"), FALSE);
    prvPubB(FCID("SCTV"), TRUE);
    prvPubB(FCID("IARO"), FALSE);
    prvPubB(FCID("IARA"), TRUE);
    prvPubB(FCID("IAZR"), TRUE);
    prvPubB(FCID("KZHD"), FALSE);
    prvPubS32(FCID("CCRT"), -1);
    prvPubS32(FCID("CSDE"), -1);
    prvPubU32(FCID("CSLR"), 0);
    // Held until the function returns, covering the reset of track and route as well as the
    // rebuild.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_state.s_CurrentTrack.sHeader);
    prvClearRoute();
    T_NAV_vInitTracksWaypointsRoutes();
}

// Runs on the task's own thread, one signal at a time, so mail, tick and key handling never
// overlap each other. RES_NAV_DATA is for the other threads.
void T_NAV_vHandleSemaphore(SEMA sema)
{
    switch (sema)
    {
    case SEMA_MBOX_NAV:
        prvHandleMail();
        break;
    case SEMA_TIMER_NAV:
        prvTick();
        break;
    case SEMA_TIMER_WAYPOINT_TIMER:
        // The timer only checks when someone has asked for it. The request is cleared before the
        // work, so one made during the check waits for the next signal.
        if (s_state.s_bUpdateHideStatus)
        {
            s_state.s_bUpdateHideStatus = FALSE;
            T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        }
        break;
    case SEMA_KEYBOARD_LONG_GOTO:
        prvMOBRequest();
        break;
    case SEMA_GPS_DETECTED:
        T_NAV_vHandleGPSDetected();
        break;
    case SEMA_NAVI_AUTOZOOM_RESTORE:
        if (s_clkAutoZoom) prvPubB(FCID("IAZR"), TRUE);
        break;
    case SEMA_CURSOR_STOP:
        T_NAV_vHandleCursorStop();
        break;
    default:
        break;
    }
}

void T_NAV_vMain(void)
{
    T_NAV_vInit();
    for (;;)
    {
        const ERC s = L_SEMA_WaitMultiple(s_aWaitList);
        // Only positive results are semaphore numbers; anything else is skipped and the wait
        // starts again.
        if (s > 0) T_NAV_vHandleSemaphore(s);
        // Asked after each round, between events, so the task does not end halfway through one.
        L_TASK_vEndIfTold();
    }
}

// ==== calls of the store and the screen framework =============================================

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    // UNKNOWN_VIEW stands for whatever view is on the screen now.
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY) return TRUE;
    // In the combined views the answer is TRUE only for the left window of the split.
    return eSplit == SPLIT_LEFT_WINDOW && (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
                                           eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void)
{
    // Nothing to undo without a preview, which makes repeated calls harmless.
    if (!s_state.s_pSnapshotPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
    // The layer is unregistered first so it no longer refers to the bitmap, and the pixel buffer
    // goes before the header that holds its pointer.
    H_DISPLAY_vFreeDisplayBuffer(s_state.s_pSnapshotPreview->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_state.s_pSnapshotPreview);
    s_state.s_pSnapshotPreview = nullptr;
}
