// The current track, its memory warning and the boat simulator.
#include "nav/t_nav_priv.h"
#include "graphics/texts.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "position/datum.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "system/h_keyboard.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_navig.h"
#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
constexpr U32 TRACK_RING = NAV_TRACK_DELTAS;
// Counts calls of prvTrackPoint and returns to 0 only when a tick gets past every check, so once
// the interval is over each later tick tries again.
U32 s_u32TrackTicks = 0;
BOOLEAN s_bAddPowerOnGapPoint = TRUE;
// Stays set while the shortage lasts, which keeps a notice that has timed out or been dismissed
// from coming back at every check.
BOOLEAN s_bTrackingMemoryWarning = FALSE;
BOOLEAN s_bTrackingMemoryWarningDisplayed = FALSE;
U8 s_u8TrackingMemoryWarningTime = 0;

// ---- simulator ----
struct BOAT_DESCRIPTOR
{
    double fHeadingDegrees;
    F32 fSpeedMetresPerSecond;
    F32 fSpeedLimitMetresPerSecond;
    F32 fTurnGain;
    F32 fRudderAngle;
    F32 fAccelerationMetresPerSecondPerSecond;
    double x, y; // Mercator metres
};
struct SIMULATION_STEP
{
    F32 fAcceleration; // m/s2
    F32 fSpeedLimit;   // m/s
    POINT ptAimpoint;  // metres from the start
};
const SIMULATION_STEP s_BoatSimulatorAimPoints[4] = {
    {0.1f, 2.5f, {0, 1000}}, {-0.05f, 2.0f, {-1000, 1000}}, {0.1f, 2.5f, {-1000, 0}}, {-0.1f, 2.5f, {0, 0}}};
const S32 s_as32RudderAdjustment[8] = {0, -7, -15, -7, 0, 7, 15, 7};
BOAT_DESCRIPTOR s_BoatDescriptor;
POINT s_ptSimulationStartPoint;
// The saved point and its index are the corner to go back to once a destination or the steered
// mode lets go of the boat.
POINT s_ptAbsoluteAimPoint, s_ptSavedAimPoint;
U32 s_u32IndexInAimpointList = 0, s_u32SavedIndexInAimpointList = 0;
BOOLEAN s_bSimulatingSquare = TRUE;
BOOLEAN s_bSteeredMode = FALSE;
BOOLEAN s_bNavigationTookAim = FALSE;
U32 s_u32RudderAdjustmentIndex = 0;
U32 s_TimeStamp = 0;
} // namespace
// ==== current track and the boat simulator ====================================================

namespace nav_task
{
// One guard spans both clears, so no track point can come between the header in memory and the
// stored log. T_NAV_vSaveCurrentTrack calls this with the same mutex held, so the mutex must let
// its owner take it again.
static void prvEmptyTrack(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_state.s_CurrentTrack.sHeader);
    T_NAV_NVRAM_vEraseCurrentTrack();
}

// Brings x back to the short way round the world and leaves exactly half a world as it is. At most
// two worlds are taken off or added, which is enough for the difference of two positions already
// in range.
S32 prvWrapX(S64 x)
{
    for (int i = 0; i < 2 && x > NV_HALF_WORLD_MM; ++i)
        x -= NV_WORLD_MM;
    for (int i = 0; i < 2 && x < -NV_HALF_WORLD_MM; ++i)
        x += NV_WORLD_MM;
    return (S32)x;
}

// The memory warning: fewer than 600 seconds of points left at the present interval.
static void prvCheckTrackMemory(U32 u32Interval)
{
    const U32 left = NAV_TRACK_MAX_POINTS > s_state.s_CurrentTrack.sHeader.u16Count
                         ? NAV_TRACK_MAX_POINTS - s_state.s_CurrentTrack.sHeader.u16Count
                         : 0;
    // With an interval of 5, 119 points left give 595 and raise the warning, while 120 give 600
    // and do not. The product is taken in 64 bits so that a long interval cannot wrap.
    if ((U64)u32Interval * left < 600)
    {
        // The first short check raises the notice, the next ten leave it up and the eleventh takes
        // it down.
        if (!s_bTrackingMemoryWarning)
        {
            (void)U_VIEW_bRegisterLayer(T_NAV_vTrackMemoryWarning, INFO_TRACKING_MEMORY_WARNING_LAYER,
                                        USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                           REGISTER_VIEW);
            s_bTrackingMemoryWarning = TRUE;
            s_bTrackingMemoryWarningDisplayed = TRUE;
            s_u8TrackingMemoryWarningTime = 0;
        }
        else if (s_bTrackingMemoryWarningDisplayed && ++s_u8TrackingMemoryWarningTime > 10)
        {
            (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
            (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
            s_bTrackingMemoryWarningDisplayed = FALSE;
        }
    }
    else
        s_bTrackingMemoryWarning = FALSE;
}

// Appends the ring entries from index on to the current-track log (RES_NAV_DATA held).
static void prvMirrorTrack(int first)
{
    const TRACK_HEADER& h = s_state.s_CurrentTrack.sHeader;
    // The count runs one ahead of the ring entries: with first 0 and count 6, the newest entry is
    // 4. The sum is signed because a small count can take it below 0.
    const U16 newest = (U16)(((int)h.u16FirstDelta + (int)h.u16Count - 2) % (int)TRACK_RING);
    const U16 index = (U16)first;
    // For an empty track starting at 0, prvTrackPoint passes -1, which becomes 65535 as a U16.
    // Such cases go to the log in one call, with NONE16 as the newest entry and no walk.
    if (h.u16Count <= 1 || newest >= TRACK_RING || index >= TRACK_RING)
    {
        T_NAV_NVRAM_vAddCurrentTrackPoint(&s_state.s_CurrentTrack, index, NONE16, FALSE);
        return;
    }
    U16 i = index;
    for (U32 guard = 0; guard < TRACK_RING; ++guard)
    {
        const BOOLEAN gap = U_NAV_bTrackDeltaIsGapPoint(&s_state.s_CurrentTrack, i);
        T_NAV_NVRAM_vAddCurrentTrackPoint(&s_state.s_CurrentTrack, i, newest, gap);
        const U32 step = gap ? 3 : 1;
        // A gap point takes up three entries and a plain one takes one. The distance left is taken
        // modulo the ring, so it holds across the wrap: from TRACK_RING - 1 to entry 1 it is 2,
        // which ends the walk after a gap point but not after a plain one.
        if ((newest + TRACK_RING - i) % TRACK_RING < step) break;
        i = (U16)((i + step) % TRACK_RING);
    }
}

// One track point at the boat when far enough from the last one; stateAtStart is the CCST of
// the tick's start.
void prvTrackPoint(const POINT& boat, U32 stateAtStart)
{
    ++s_u32TrackTicks;
    S32 interval = 0;
    U32 fix = 0;
    if (!prvS32(FCID("SNTI"), &interval) || s_u32TrackTicks < (U32)std::max<S32>(interval, 0)) return;
    if (!prvValidU32(FCID("IPFI"), &fix) || fix == 0) return;
    // At least 1 is passed on, since an interval of 0 would make the product 0 and warn even with
    // an empty track.
    prvCheckTrackMemory((U32)std::max<S32>(interval, 1));

    const POINT ref =
        s_state.s_CurrentTrack.sHeader.u16Count ? s_state.s_CurrentTrack.sHeader.ptLast : POINT{0, 0};
    const POINT d{prvWrapX((S64)ref.x - boat.x), ref.y - boat.y};
    F32 minDist = 5.0f;
    (void)prvF(FCID("SNTD"), &minDist);
    // Ground metres become Mercator units by a factor in which 1024 means one: 5 metres at a
    // factor of 2048 give 10240 / 1024 = 10. The integer division drops any fraction.
    const S32 threshold =
        (S32)(lrint(dConvertFromInternal(minDist, D_DISTANCE, U_METRES) * U_NAV_u16ScalingMMPerKm(boat.y)) /
              1024);
    if (U_NAV_bDistanceLessThanOrEqual(d, threshold)) return;

    // Wait a little for the lock; a point not taken now is taken at the next tick.
    const ERC locked = L_MUTEX_LockTime(RES_NAV_DATA, 500);
    // The answer -23 is accepted like 0. Any other leaves the tick count and the gap flag as they
    // were, ready for the next tick.
    if (locked != 0 && locked != -23) return;
    const BOOLEAN gap = s_bAddPowerOnGapPoint;
    s_bAddPowerOnGapPoint = FALSE;
    const TRACK_HEADER& h = s_state.s_CurrentTrack.sHeader;
    // Must be computed before the add, which changes the count: this is the entry where the new
    // point will begin and from which prvMirrorTrack copies to the log.
    const int index = ((int)h.u16FirstDelta + (int)h.u16Count - 1) % (int)TRACK_RING;
    if (s_state.s_bTrackEnable)
    {
        U_NAV_vAddTrackPoint(&s_state.s_CurrentTrack, boat, prvDepthCentimetres(), gap);
        // CCST is read again because the state can change during the tick. Points reach the log
        // only when the tick did not start in playback and the state is now a normal run;
        // otherwise they stay in memory.
        U32 state = 0;
        if (stateAtStart != STATE_PLAYBACK && prvU32(FCID("CCST"), &state) && state == STATE_NORMAL_RUN)
            prvMirrorTrack(index);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    s_u32TrackTicks = 0;
}

static void prvPublishSimPosition(void)
{
    const POINT p{prvWrapX((S64)lrint(s_BoatDescriptor.x)), (S32)lrint(s_BoatDescriptor.y)};
    prvPubS32(FCID("ILAT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ILON"), p.x, D_POSITION_LON_MM);
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    double lat = deg.lat, lon = deg.lon;
    WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, datum_eCurrentDatum());
    prvPubF(FCID("ILTD"), lat, D_POSITION_LAT);
    prvPubF(FCID("ILND"), lon, D_POSITION_LON);
}

// One step of the simulated boat (SINE steers it by the autopilot items).
void prvSimulationStep(void)
{
    BOOLEAN sine = prvBoolOr(FCID("SINE"), FALSE);
    F32 sog = 0, hdg = 0;
    U32 now = 0;
    // All three items must be readable or the step changes nothing; T_NAV_vInitSimulation
    // publishes them. Speed and heading are only tested for presence here, as the motion comes
    // from s_BoatDescriptor.
    if (!prvF(FCID("ISOG"), &sog) || !prvF(FCID("IHDG"), &hdg) || !prvU32(FCID("IDTM"), &now)) return;
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    BOAT_DESCRIPTOR& b = s_BoatDescriptor;
    if (sine)
    {
        if (!s_bSteeredMode) b.fTurnGain = 0.8f;
        s_bSteeredMode = TRUE;
        U32 pct = 0;
        // IPPT counts only while IPRP is set: a value of 50 gives 50 * 0.1 * 1.34112 = 6.7056 m/s.
        // Otherwise the boat stands still.
        const F32 speed =
            prvBoolOr(FCID("IPRP"), FALSE) && prvU32(FCID("IPPT"), &pct) ? pct * 0.1f * 1.34112f : 0.0f;
        // With the limit equal to the speed, the clamp at the end of the step undoes whatever the
        // acceleration added, so the boat keeps exactly this speed.
        b.fSpeedMetresPerSecond = b.fSpeedLimitMetresPerSecond = speed;
    }
    else
    {
        b.fSpeedMetresPerSecond = b.fSpeedLimitMetresPerSecond = 2.5f;
        if (s_bSteeredMode)
        {
            s_bSteeredMode = FALSE;
            b.fTurnGain = 0.2f;
            s_bSimulatingSquare = TRUE;
            s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList;
            s_ptAbsoluteAimPoint = s_ptSavedAimPoint;
        }
        POINT dest{};
        if (nip != 0 && prvWaypoint(prvU32Or(FCID("IDWP"), NONE32), &dest))
        {
            // Only the first step of a navigation saves the aim. Saving again later would
            // overwrite the corner with the destination, and the way back to the square would be
            // lost.
            if (!s_bNavigationTookAim)
            {
                s_ptSavedAimPoint = s_ptAbsoluteAimPoint;
                s_u32SavedIndexInAimpointList = s_u32IndexInAimpointList;
            }
            s_ptAbsoluteAimPoint = dest;
            s_bSimulatingSquare = FALSE;
            s_bNavigationTookAim = TRUE;
        }
        else if (nip == 0 && s_bNavigationTookAim)
        {
            // The square resumes at the corner where it was broken off. While INIP is set but the
            // waypoint cannot be found, neither branch runs and the last aim stands.
            s_bNavigationTookAim = FALSE;
            s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList;
            s_ptAbsoluteAimPoint = s_ptSavedAimPoint;
            s_bSimulatingSquare = TRUE;
        }
    }
    const POINT here{(S32)lrint(b.x), (S32)lrint(b.y)};
    if (s_bSimulatingSquare && T_NAV_fDistanceBetweenPoints(&here, &s_ptAbsoluteAimPoint) < 15.0f)
    {
        s_u32IndexInAimpointList = (s_u32IndexInAimpointList + 1) % 4;
        const SIMULATION_STEP& st = s_BoatSimulatorAimPoints[s_u32IndexInAimpointList];
        b.fAccelerationMetresPerSecondPerSecond = st.fAcceleration;
        b.fSpeedLimitMetresPerSecond = st.fSpeedLimit;
        s_ptAbsoluteAimPoint =
            POINT{s_ptSimulationStartPoint.x + st.ptAimpoint.x, s_ptSimulationStartPoint.y + st.ptAimpoint.y};
        s_ptSavedAimPoint = s_ptAbsoluteAimPoint;
        s_u32SavedIndexInAimpointList = s_u32IndexInAimpointList;
    }
    // Steer for the aim point: the error is the bearing to it less the heading.
    if (b.fSpeedMetresPerSecond == 0.0f)
        b.fRudderAngle = 0.0f;
    else
    {
        double e = prvBearing(here, s_ptAbsoluteAimPoint) - b.fHeadingDegrees;
        // Folds the error into -180 to 180 so that the boat turns the shorter way: bearing 10 with
        // heading 350 gives -340, then 200 after adding 540, and finally 20 to the right.
        e = std::fmod(e + 540.0, 360.0) - 180.0;
        // Dividing by speed times gain cancels the same product in the heading update. At 2.5 and
        // 0.2 the product is 0.5, so an error of 8 asks for rudder 16 and is gone in one step,
        // while an error of 20 is held to rudder 20 and turns the boat by 10. A speed of 0 must
        // not reach this line.
        b.fRudderAngle = std::clamp((F32)(e / (b.fSpeedMetresPerSecond * b.fTurnGain)), -20.0f, 20.0f);
    }
    // The weave is added after the clamp, so the rudder can reach 35 for a moment. Its eight
    // values add up to 0, so it favours neither side.
    if (nip != 0 && L_CLOCK_qwGetTimeInTicks() % 20000 < 4000)
    {
        s_u32RudderAdjustmentIndex = (s_u32RudderAdjustmentIndex + 1) % 8;
        b.fRudderAngle += (F32)s_as32RudderAdjustment[s_u32RudderAdjustmentIndex];
    }
    const double dt = L_TIMER_GetElapsed(&s_TimeStamp) * 0.001;
    const double d = b.fSpeedMetresPerSecond * dt * U_NAV_u16ScalingMMPerKm((S32)lrint(b.y)) / 1024.0;
    const double rad = b.fHeadingDegrees * M_PI / 180.0;
    // Heading runs clockwise from north, so sine goes with x and cosine with y; at 90 the whole
    // step goes into x. The move uses the old heading, before the turn below.
    b.x += d * std::sin(rad);
    b.y += d * std::cos(rad);
    // Adding 360 keeps a left turn through north from giving a negative heading: 2 less 5 becomes
    // 357.
    b.fHeadingDegrees = (F32)std::fmod(
        b.fHeadingDegrees + 360.0 + b.fSpeedMetresPerSecond * b.fTurnGain * b.fRudderAngle, 360.0);
    b.fSpeedMetresPerSecond += (F32)(dt * b.fAccelerationMetresPerSecondPerSecond);
    if (b.fAccelerationMetresPerSecondPerSecond > 0)
        b.fSpeedMetresPerSecond = std::min(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);
    else
        b.fSpeedMetresPerSecond = std::max(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);

    prvPubF(FCID("ISOG"), b.fSpeedMetresPerSecond, D_SPEED);
    prvPubF(FCID("IHDG"), b.fHeadingDegrees, D_HEADING);
    if (sine) prvPubS32(FCID("IPMH"), (S32)(b.fHeadingDegrees * 10));
    prvPublishSimPosition();
    const POINT p{prvWrapX((S64)lrint(b.x)), (S32)lrint(b.y)};
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), (F32)dMagneticVariation(0.0, deg.lat, deg.lon, now),
                                            P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // The clock moves on by one for each step, whatever time the step really took.
    prvPubU32(FCID("IDTM"), now + 1, D_DATETIME);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
} // namespace nav_task

void T_NAV_vClearCurrentTrack(void)
{
    prvEmptyTrack();
    prvClick(TRUE);
}

void T_NAV_vSaveCurrentTrack(void)
{
    // Held from the copy to the emptying, so that no point can be added in between and then be
    // thrown away unsaved.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U32 now = 0;
    U16 n = NONE16;
    if (prvValidU32(FCID("IDTM"), &now))
    {
        // Named by its local date and time as the user reads them, cut to the name field.
        char sTime[32], sDate[32], name[72];
        T_INFO_vFormatTimeAscii((time_t)now, FALSE, TRUE, sTime, sDate, nullptr, FALSE);
        snprintf(name, sizeof name, "%s %s", sDate, sTime);
        name[sizeof(TRACK_HEADER::sName) - 1] = 0;
        n = T_NAV_nAddTrack(&s_state.s_CurrentTrack, now, name, FALSE);
    }
    else
        n = T_NAV_nAddTrack(&s_state.s_CurrentTrack, 0, nullptr, FALSE);
    // With no free slot the current track is left as it is; it is emptied only after the store has
    // taken its copy.
    if (n == NONE16)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Track_Memory);
        prvClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(),
                                    U_NAV_TWR_u16TrackId(n, T_NAV_GROUP_DATA_u16Getu7UnitID()));
    prvEmptyTrack();
    char name[24] = {};
    if (const TRACK_HEADER* h = T_NAV_pGetTrackHeader(n)) std::memcpy(name, h->sName, sizeof h->sName);
    T_NAV_vSetNavUINote(NAV_Track_Saved, name, TRUE);
    prvClick(TRUE);
}

// Stopping discards the current track without saving it, while T_NAV_vClearCurrentTrack empties it
// and leaves tracking as it was.
void T_NAV_vStopTrack(void)
{
    prvEmptyTrack();
    prvClick(TRUE);
    prvCurrentTrackList(false);
    prvTrackHotItems(false);
    T_NAV_vSetNavUINote(NAV_Track_Cleared, nullptr, FALSE);
    s_state.s_bTrackEnable = FALSE;
    prvPubB(FCID("CTRE"), FALSE);
    prvClick(TRUE);
}

void T_NAV_vStartTrack(void)
{
    prvCurrentTrackList(true);
    prvTrackHotItems(true);
    s_state.s_bTrackEnable = TRUE;
    prvPubB(FCID("CTRE"), TRUE);
    prvClick(TRUE);
}

void T_NAV_vSetBoatSimulationStartPosition(void)
{
    S32 lat = 0, lon = 0;
    if (prvBoolOr(FCID("ICAC"), FALSE) && prvS32(FCID("ICLT"), &lat) && prvS32(FCID("ICLN"), &lon))
    {
        prvPubS32(FCID("SNLT"), lat, D_POSITION_LAT_MM);
        prvPubS32(FCID("SNLN"), lon, D_POSITION_LON_MM);
        // A running simulation restarts at the new place at once; in other states the stored SNLT
        // and SNLN wait for the next T_NAV_vInitSimulation.
        if (prvSimulationState(prvU32Or(FCID("CCST"), 0))) T_NAV_vInitSimulation();
        prvClick(TRUE);
        return;
    }
    T_NAV_vSetNavUINote(NAV_Set_Simulation_Position_Help, nullptr, FALSE);
    prvClick(FALSE);
}

// Hands out the live track and not a copy. Points are added under RES_NAV_DATA, so a reader that
// needs a steady view has to hold it too.
TRACK* T_NAV_pGetCurrentTrackPtr(void)
{
    return &s_state.s_CurrentTrack;
}

BOOLEAN T_NAV_bTrackMemoryWarningShown(void)
{
    return s_bTrackingMemoryWarningDisplayed;
}

// Any key took the notice away (the key handler released its layer and key).
void T_NAV_vTrackMemoryWarningDismissed(void)
{
    // Only the display flag goes; s_bTrackingMemoryWarning stays set, so the notice does not
    // return during the same shortage.
    s_bTrackingMemoryWarningDisplayed = FALSE;
}

void T_NAV_vRestartAutoZoom(void)
{
    prvRestartAutoZoom();
}

NAV_ROUTE_TRAVEL* T_NAV_pGetRouteTravel(void)
{
    return &s_state.s_Travel;
}

void T_NAV_vInitSimulation(void)
{
    U32 now = 0;
    (void)prvU32(FCID("IDTM"), &now);
    S32 lat = 0, lon = 0;
    POINT start{};
    if (prvS32(FCID("SNLN"), &lon) && prvS32(FCID("SNLT"), &lat))
        start = POINT{lon, lat};
    else
    {
        const POSITION p{34.325, -83.958333};
        (void)nv_DegrToMeter(&p, &start);
    }
    s_ptSimulationStartPoint = start;
    s_BoatDescriptor = BOAT_DESCRIPTOR{90.0, 0.0f, 2.5f, 0.2f, 0.0f, 0.1f, (double)start.x, (double)start.y};
    // The same point as entry 0 of s_BoatSimulatorAimPoints, which is why both indexes start at 0.
    s_ptAbsoluteAimPoint = s_ptSavedAimPoint = POINT{start.x, start.y + 1000};
    s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList = 0;
    s_bSimulatingSquare = TRUE;
    s_bSteeredMode = FALSE;
    s_bNavigationTookAim = FALSE;
    (void)L_TIMER_GetElapsed(&s_TimeStamp);

    prvPubU32(FCID("IPFI"), 2);
    static const U32 s_aSatellites[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                                         0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
    for (int i = 0; i < 9; ++i)
        prvPubU32(FOURCHARID('I', 'S', 'A', (char)('1' + i)), s_aSatellites[i]);
    prvPubU32(FCID("IGSM"), 3);
    prvPubF(FCID("IHDP"), 1.0, D_FLOAT);
    prvPubF(FCID("IEPE"), 5.3, D_DISTANCE);
    prvPubF(FCID("IALT"), 330.0, D_DEPTH);
    prvPubS32(FCID("ILAT"), start.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ILON"), start.x, D_POSITION_LON_MM);
    prvPubU32(FCID("CGPS"), 7);
    POSITION deg{};
    (void)nv_MeterToDegr(&start, &deg);
    double dlat = deg.lat, dlon = deg.lon;
    if (H_DATABASE_bFetch(FCID("SDTM"), nullptr, nullptr, nullptr))
        WGS84_2_Datum(deg.lat, deg.lon, &dlat, &dlon, datum_eCurrentDatum());
    prvPubF(FCID("ILTD"), dlat, D_POSITION_LAT);
    prvPubF(FCID("ILND"), dlon, D_POSITION_LON);
    prvPubS32(FCID("ICLT"), start.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), start.x, D_POSITION_LON_MM);
    prvPubF(FCID("ICTD"), dlat, D_POSITION_LAT);
    prvPubF(FCID("ICND"), dlon, D_POSITION_LON);
    // Heading, speed and, at the end, IDTM must be published here, because prvSimulationStep does
    // nothing until it can read all three.
    prvPubF(FCID("IHDG"), 0.0, D_HEADING);
    prvPubF(FCID("ISOG"), 0.0, D_SPEED);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), (F32)dMagneticVariation(0.0, deg.lat, deg.lon, now),
                                            P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    prvPubU32(FCID("IDTM"), 1213461000u, D_DATETIME);
}
