// The cursor: moves and snapping, the view predicates, the map offset, the cursor waypoint, marks
// and the lake lists.
#include "nav/t_nav_priv.h"
#include "cards/t_mmc.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "fishing/sfs.h"
#include "fishing/t_pellandorix.h"
#include "fishing/u_sfs.h"
#include "graphics/texts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_keyboard.h"
#include "ui/t_menu.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_navig.h"
#include "zuriderev/gp_types.h"
#include <algorithm>
#include <cstring>
// ---- cursor, marks, keys and navigation menus ----

namespace nav_cursor
{
// Largest distance north or south of zero that prvMove allows for y.
constexpr S32 LATITUDE_LIMIT = 15433198;

// Snapping.
U32 s_nSnapCount = 0;
// Position of the last waypoint snapped to; a later snap in the same key sequence is measured from
// here.
POINT s_ptLastSnap = {0, 0};
// Compass degrees of the last key press. The search for a waypoint runs on release and uses this
// value.
U16 s_lastKeyDownDirection = 0;
// Keys.
BOOLEAN s_bMarkMenu = FALSE;

// ---- the store ----
// The reads and writes are the core's (prvU32, prvPubU32 and their siblings).
bool prvTrue(FOURCHARID id)
{
    return prvBoolOr(id, FALSE) != FALSE;
}
void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}
void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The compass heading only while it is valid, else the GPS heading: an expired compass value
// must not turn the cursor.
bool prvHeading(F32* h)
{
    return prvF(FCID("IHDC"), h, true) || prvF(FCID("IHDG"), h, true);
}
bool prvCursor(POINT* p)
{
    S32 lat = 0, lon = 0;
    // Both halves must be present; otherwise the caller's point is left untouched.
    if (!prvS32(FCID("ICLT"), &lat) || !prvS32(FCID("ICLN"), &lon)) return false;
    *p = POINT{lon, lat};
    return true;
}
bool prvCursorActive(void)
{
    return prvTrue(FCID("ICAC"));
}
U32 prvCursorWaypoint(void)
{
    return prvU32Or(FCID("ICWP"), NO_WAYPOINT);
}
bool prvLiveWaypoint(U32 n)
{
    // The range is checked before the lookup, so NO_WAYPOINT or a stale number does not have to be
    // a valid slot. Empty slots and kinds outside the waypoint to MOB range count as not live.
    if (n >= NAV_MAX_WAYPOINT_SLOTS) return false;
    const WAYPOINT* w = T_NAV_pGetWaypoint(n);
    const U8 kind = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : 0;
    return kind >= NAV_SLOT_WAYPOINT && kind <= NAV_SLOT_MOB;
}
void prvNote(DB_TEXT_TABLE t, U32 nWaypoint)
{
    // The buffer starts zeroed and the copy is told 30 bytes, so the last two stay zero and end
    // two-byte text too. A number outside the slots gives a note with an empty name.
    char name[32] = {};
    if (nWaypoint < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(nWaypoint, name, sizeof name - 2);
    T_NAV_vSetNavUINote(t, name, TRUE);
}

// Constant-course bearing (degrees) and distance (metres) from a to b.

// Steps 1 to 3 of publishing a cursor position (and the request to redraw when asked).
void prvPublishCursor(const POINT& p, bool bRedraw)
{
    // The metre position is published as it is, while ICTD and ICND below carry degrees in the
    // user's datum. Code that calculates with the cursor reads the metre pair.
    prvPubS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    U32 datum = 0;
    // Without a stored datum the degrees stay as nv_MeterToDegr gave them. The result goes into
    // separate variables because deg is the input of the conversion.
    if (prvU32(FCID("SDTM"), &datum))
    {
        double lat = deg.lat, lon = deg.lon;
        WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, (DATUM_PLANE)datum);
        deg = POSITION{lat, lon};
    }
    prvPubF(FCID("ICTD"), deg.lat, D_POSITION_LAT);
    prvPubF(FCID("ICND"), deg.lon, D_POSITION_LON);
    POINT boat{};
    // Distance and bearing need a boat position; without one the values published earlier remain.
    if (prvBoat(&boat))
    {
        POINT cursor = p;
        T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
    }
    if (bRedraw) prvRedraw();
}

// The express-menu pane of the cursor waypoint's items.
void prvCurrentPane(LAYER_ID* pView, SPLIT_WINDOW_TYPE* pSplit)
{
    *pView = U_VIEW_eCurrentView();
    *pSplit = (*pView == CHART_VIEW_PRIORITY || *pView == CHART_ICE_VIEW_PRIORITY) ? SPLIT_FULL_WINDOW
                                                                                   : U_VIEW_eCurrentSplit();
}

void prvRemoveSnapshotThumbnail(void)
{
    // A null pointer means that no preview is set, so repeated calls do not unregister the layer
    // again.
    if (!s_state.s_Snapshot.pSnapshotThumbnailPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
    s_state.s_Snapshot.pSnapshotThumbnailPreview = nullptr;
}

void prvActivate(void)
{
    // Returning early keeps the exit key from being registered a second time, so callers may
    // activate without checking first.
    if (prvCursorActive()) return;
    prvPubB(FCID("ICAC"), TRUE);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_VIEW);
}

// Express items in CHART_VIEW_PRIORITY and rows 1 to 18 of the navigation views (row 0 is
// that view already), or removed from all of them.
void prvRegisterInNavViews(DB_TEXT_TABLE name, MENU_PRIORITY prio, MENU_ACTION_FUNCTION* fn)
{
    // Walks the same table as prvRemoveFromNavViews, so an item added here is taken off in every
    // view it was added to.
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterHotActionMenu(name, nullptr, prio, fn, FALSE, M_BASIC, v.view, v.split);
}
void prvRemoveFromNavViews(DB_TEXT_TABLE name)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(name, v.view, v.split);
}
} // namespace nav_cursor

using namespace nav_cursor;

// ==== view predicates =========================================================================

namespace nav_cursor
{
// One row per view: which panes answer TRUE for each predicate. Bits: full (any split), left,
// right, and "left only while the current split is left".
enum : U8
{
    // These are bits, so one entry may allow several panes; 0 means the predicate is false for
    // that view.
    P_ANY = 1,
    P_LEFT = 2,
    P_RIGHT = 4,
    P_CUR_LEFT = 8
};
// One column for each predicate. The public functions pass a pointer to the column they want to
// prvMatch, so a new view needs just one new row.
struct VIEW_ROW
{
    LAYER_ID view;
    U8 my, chart, chartCursor, chartMain, birdsEye, chartPlusChart;
};
const VIEW_ROW s_aViewRows[] = {
    // view, then my, chart, chart-cursor, chart-main, bird's-eye, chart-plus-chart
    {CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {CHART_ICE_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {BIRDS_EYE_VIEW_PRIORITY, P_ANY, 0, 0, 0, P_ANY, 0},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, P_ANY, P_ANY, P_RIGHT, P_RIGHT, P_ANY, 0},
    {CHART_PLUS_CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_RIGHT, 0, P_ANY},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_RIGHT, 0, P_ANY},
    {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, P_ANY, 0, 0, 0, P_ANY, 0},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {NO_INFO_CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, P_ANY, 0, 0, 0, 0, 0},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, P_ANY, P_ANY, P_RIGHT, P_RIGHT, P_CUR_LEFT, 0},
    {CHART_INSTRUMENT_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, P_LEFT, P_ANY, P_LEFT, P_LEFT, 0, 0},
    {CHART_PLUS_2D_VIEW_PRIORITY, P_RIGHT, 0, 0, 0, 0, 0},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, P_RIGHT, 0, 0, 0, 0, 0},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, P_LEFT, P_CUR_LEFT, P_LEFT, 0, 0, P_ANY},
};

// Looks up the row for the view and tests the chosen column against the split. For
// CHART_PLUS_CHART_VIEW_PRIORITY the chart-main entry is P_RIGHT: the right pane gives true and
// the left one false. A view without a row gives false.
bool prvMatch(U8 VIEW_ROW::*col, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    // The UNKNOWN values stand for whatever is on screen now, and are replaced before the table is
    // searched.
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    for (const VIEW_ROW& r : s_aViewRows)
        if (r.view == eView)
        {
            const U8 m = r.*col;
            // P_CUR_LEFT asks for the split on screen and ignores eSplit, unlike P_LEFT and
            // P_RIGHT, which test the split that was passed in.
            return (m & P_ANY) || ((m & P_LEFT) && eSplit == SPLIT_LEFT_WINDOW) ||
                   ((m & P_RIGHT) && eSplit == SPLIT_RIGHT_WINDOW) ||
                   ((m & P_CUR_LEFT) && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW);
        }
    return false;
}
} // namespace nav_cursor

BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::my, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::chart, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::chartCursor, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::chartMain, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::birdsEye, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::chartPlusChart, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    // The split is resolved here because it is compared below; an unknown view is resolved later,
    // in prvMatch.
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    return T_NAV_bIsMyChartPlusChartView(eView) && eSplit == SPLIT_LEFT_WINDOW;
}

// ==== the cursor ==============================================================================

namespace nav_cursor
{
// Pixels of one chart-cursor step for repeat n.
S32 prvStepPixels(S32 n, S32 s)
{
    // The step grows with the repeat count: n = 1 gives 1 pixel, 2 gives 7, 10 gives 55 and 11
    // gives 57, so growth is fast at first and then slows.
    S32 k = n <= 1 ? 1 : n <= 10 ? 6 * n - 5 : 2 * n + 35;
    // s is pixels per metre with 20 fraction bits. Above one pixel per metre a small step would
    // round down to zero metres and the cursor would stand still. With s = 3 << 20 the least step
    // is 3 pixels, which is one metre.
    if (s > (1 << 20))
    {
        const S32 metre = (s + (1 << 20) - 1) >> 20; // at least one metre a step
        if (k < metre) k = metre;
    }
    return k;
}

// East and north parts of a step, indexed by cursor direction: 0 is no movement, then clockwise
// from north. The order must match s_aDirection in prvChartCursor. A diagonal moves the full step
// on both axes.
const S32 s_aStepDir[9][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// Moves p by step (dx, dy) metres: x wraps round the world, y is clamped (FALSE when it had
// to be).
bool prvMove(POINT* p, S64 dx, S64 dy)
{
    // The sum is made in 64 bits, so a large step cannot overflow before it is wrapped.
    p->x = prvWrapX((S64)p->x + dx);
    S64 y = (S64)p->y + dy;
    // Reaching the limit exactly still counts as good; only a step beyond it reports false, which
    // the caller turns into a bad click.
    const bool bGood = y >= -LATITUDE_LIMIT && y <= LATITUDE_LIMIT;
    p->y = (S32)std::clamp<S64>(y, -LATITUDE_LIMIT, LATITUDE_LIMIT);
    return bGood;
}

void prvSnapTo(U16 w, S32 n, POINT* p)
{
    // After a snap the counter equals the key's repeat count, so the next repeats are numbered
    // from 1 again. A first snap at repeat 8 sets it to 8.
    s_nSnapCount += (U32)n;
    T_NAV_vCopyWaypointPoint(w, p);
    s_ptLastSnap = *p;
}

// Handles one cursor key event on a flat chart. It finds the start point, numbers the repeat,
// looks for a waypoint on release, moves on a press, then publishes the position. A snap replaces
// the move.
void prvChartCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive)
{
    S32 s = 0;
    (void)prvS32(FCID("ICPM"), &s);
    if (eCursor == CURSOR_ILLEGAL) return;
    POINT p{};
    F32 fHeading = 0.0f;
    // An active cursor carries on from its own position and heading. If it is inactive or a value
    // is missing, the start is the boat, and activation also publishes the heading the cursor will
    // keep.
    if (!(bActive && prvCursor(&p) && prvF(FCID("ICHD"), &fHeading)))
    {
        (void)prvBoat(&p);
        (void)prvF(FCID("ICHH"), &fHeading);
        if (!prvCursorActive())
        {
            prvActivate();
            prvPubF(FCID("ICHD"), fHeading, D_HEADING);
        }
    }
    const U32 r = prvU32Or(FCID("SCOR"), 0);
    S32 n = 1;
    if (nCount == 1)
        s_nSnapCount = 0;
    else
    {
        // Repeats are counted from the last snap, so the step size starts small again after one.
        n = nCount - (S32)s_nSnapCount;
        if (s_nSnapCount != 0 && prvCursorWaypoint() != NO_WAYPOINT)
        {
            // After a snap at repeat 8, repeats 9 to 12 give n = 1 to 4 and are ignored. Repeat 13
            // gives 5: the counter becomes 12 and n becomes 1, so the cursor leaves with the
            // smallest step and repeat 14 gives n = 2.
            if (n < 5) return; // held on the snapped waypoint for the first four repeats
            s_nSnapCount += (U32)(n - 1);
            n = 1;
        }
    }
    static const U16 s_aDirection[9] = {0, 0, 45, 90, 135, 180, 225, 270, 315};
    // A direction outside the tables becomes 0, which has no movement. The unsigned cast catches
    // negative values as well.
    const unsigned dir = (unsigned)eCursor <= 8 ? (unsigned)eCursor : 0;
    if (eState == KEY_DOWN) s_lastKeyDownDirection = s_aDirection[dir];
    U16 candidate = NAV_NONE;
    if (eState == KEY_UP && s > 0)
    {
        // Ten pixels expressed in metres, but at least 5. With s = 1 << 19, half a pixel per
        // metre, this is 20 metres; the check on s above keeps the division from being by zero.
        const S32 w = std::max<S32>(5, (S32)((10LL << 20) / s));
        candidate = T_NAV_nFindNearbyWaypoint(p, w, w + n / s, s_lastKeyDownDirection);
    }
    bool bGood = true;
    bool bSnapped = false;
    // Nothing has been snapped to in this key sequence, so the candidate is taken without a
    // distance test.
    if (s_nSnapCount == 0)
    {
        T_NAV_vUpdateCursorWaypoint(candidate == NAV_NONE ? NO_WAYPOINT : candidate);
        if (candidate != NAV_NONE)
        {
            prvSnapTo(candidate, n, &p);
            bSnapped = true;
        }
    }
    else
    {
        POINT c{};
        if (candidate != NAV_NONE)
        {
            T_NAV_vCopyWaypointPoint(candidate, &c);
            double metres = 0.0;
            prvBearingDistance(c, s_ptLastSnap, nullptr, &metres);
            // A further snap needs more than 6 pixels between the candidate and the last one, or
            // the cursor would fall back onto the waypoint it is leaving. At s = 1 << 19, 10
            // metres is 5 pixels and is refused; 14 metres is 7 and is taken.
            if (metres * s / 1048576.0 > 6.0)
            {
                T_NAV_vUpdateCursorWaypoint(candidate);
                prvSnapTo(candidate, n, &p);
                bSnapped = true;
            }
            else
                T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
        }
        else
            T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
    }
    if (!bSnapped && eState == KEY_DOWN && s > 0)
    {
        const S32 k = prvStepPixels(n, s);
        // The factor 1024 keeps ten fraction bits through the rotation; the second 1024 below
        // makes up the 20 bits of s. Seven pixels at s = 1 << 19 become 14 metres.
        SINT vx = s_aStepDir[dir][0] * k * 1024, vy = s_aStepDir[dir][1] * k * 1024;
        // On a rotated chart the key directions refer to the screen, so the step is turned by the
        // cursor heading before it becomes a move in metres.
        if (r != 0)
        {
            GP_ROTCONTEXT rot{};
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fHeading);
            SINT ox = 0, oy = 0;
            (void)gr_PutStraightPoint(&rot, vx, vy, &ox, &oy);
            vx = ox;
            vy = oy;
        }
        bGood = prvMove(&p, (S64)vx * 1024 / s, (S64)vy * 1024 / s);
    }
    prvPublishCursor(p, true);
    // A held key clicks once, on its first press, but each step stopped at the latitude limit
    // still gives the bad click.
    if (eState == KEY_DOWN && n == 1 && nCount == 1)
        prvClick(bGood);
    else if (!bGood)
        prvClick(false);
}

// Steers the look point of a bird's-eye view: up and down keys move it along its heading, left and
// right keys turn it, and diagonals do both. The move comes first and so uses the heading from
// before the turn.
void prvLookPointCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive, F32 h)
{
    S32 b = 0;
    (void)prvS32(FCID("IBPM"), &b);
    POINT p{};
    F32 fHeading = h;
    if (!(bActive && prvCursor(&p) && prvF(FCID("ICHD"), &fHeading)))
    {
        (void)prvBoat(&p);
        fHeading = h;
    }
    bool bNowActive = bActive;
    if (eState == KEY_DOWN && eCursor >= CURSOR_NORTH && eCursor <= CURSOR_NORTH_WEST)
    {
        const bool bForward =
            eCursor == CURSOR_NORTH || eCursor == CURSOR_NORTH_EAST || eCursor == CURSOR_NORTH_WEST;
        const bool bBack =
            eCursor == CURSOR_SOUTH_EAST || eCursor == CURSOR_SOUTH || eCursor == CURSOR_SOUTH_WEST;
        if (bForward || bBack)
        {
            // The step is 8 pixels in metres, held between 1 and 32767. With b = 1 << 18, a
            // quarter pixel per metre, it is 32 metres; a missing scale gives the upper limit.
            const S32 d = b > 0 ? std::clamp<S32>((S32)((8LL << 20) / b), 1, 32767) : 32767;
            const S32 deg = (S32)lrint(fHeading);
            // Sine and cosine are treated as having 16 fraction bits. Adding 0x8000 before the
            // shift rounds to the nearest metre.
            const S64 dx = ((S64)d * U_NAV_nIntSin(deg) + 0x8000) >> 16;
            const S64 dy = ((S64)d * U_NAV_nIntCos(deg) + 0x8000) >> 16;
            (void)prvMove(&p, bForward ? dx : -dx, bForward ? dy : -dy);
            bNowActive = true;
        }
        if (eCursor == CURSOR_NORTH_EAST || eCursor == CURSOR_EAST || eCursor == CURSOR_SOUTH_EAST)
        {
            fHeading = (F32)std::fmod(fHeading + 3.0, 360.0);
            bNowActive = true;
        }
        else if (eCursor == CURSOR_SOUTH_WEST || eCursor == CURSOR_WEST || eCursor == CURSOR_NORTH_WEST)
        {
            // Adding 357 turns left by 3 degrees without a negative value: 1 + 357 gives 358. fmod
            // keeps the sign of its input, so subtracting 3 could leave the range.
            fHeading = (F32)std::fmod(fHeading + 357.0, 360.0);
            bNowActive = true;
        }
    }
    // An inactive cursor stays inactive when the event neither moved nor turned it, such as a key
    // release.
    if (!bNowActive) return;
    prvActivate();
    prvPubS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    prvPubF(FCID("ICHD"), fHeading, D_HEADING);
    prvRedraw();
    if (nCount == 1) prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState)
{
    POINT boat{};
    F32 h = 0.0f;
    // Both cursor modes need a view of this task, a boat position and a heading. If one is
    // missing, the key is answered with the bad click and nothing changes.
    if (!T_NAV_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) || !prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        return;
    }
    // Read once before the call, because the handlers may activate the cursor themselves and must
    // know how it was before.
    const bool bActive = prvCursorActive();
    if (T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT))
        prvLookPointCursor(eCursor, nCount, eState, bActive, h);
    else
        prvChartCursor(eCursor, nCount, eState, bActive);
}

void T_NAV_vMakeCursorActive(void)
{
    prvActivate();
}

void T_NAV_vMakeCursorInactive(void)
{
    // Undoes prvActivate and also drops the cursor waypoint, which takes its menu, route items and
    // thumbnail preview away. The last published position is not cleared.
    prvPubB(FCID("ICAC"), FALSE);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
    T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
}

void T_NAV_vUpdateCursorDistAndBearing(POINT* pptBoatMM, POINT* pptCursorMM)
{
    double brg = 0.0, metres = 0.0;
    // Both values come from one calculation, from the boat to the cursor, so the pair always
    // belongs together.
    prvBearingDistance(*pptBoatMM, *pptCursorMM, &brg, &metres);
    prvPubF(FCID("ICBH"), brg, D_HEADING);
    prvPubF(FCID("ICBD"), metres, D_DISTANCE);
}

// Navigation_target is an index into the current route, not a waypoint number. The result is in
// degrees; 0 is returned when there is no answer as well as for due north.
float T_NAV_vGetTargetBearing(U32 Navigation_target)
{
    POINT boat{}, target{};
    if (!prvBoat(&boat)) return 0.0f;
    U16 slot = NAV_NONE;
    {
        // Just the slot number is read under the lock; the calculation works on copies. The route
        // count is capped at NAV_MAX_ROUTE_LEGS, so a bad count cannot lead to a read past the
        // array.
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = T_NAV_pGetCurrentRoute();
        if (Navigation_target < std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS))
            slot = r->anWaypoint[Navigation_target];
    }
    if (!prvLiveWaypoint(slot)) return 0.0f;
    T_NAV_vCopyWaypointPoint(slot, &target);
    double brg = 0.0;
    prvBearingDistance(boat, target, &brg, nullptr);
    return (float)brg;
}

void T_NAV_vCursorToWaypoint(U32 nIndex)
{
    POINT p{}, boat{};
    T_NAV_vCopyWaypointPoint(nIndex, &p);
    F32 h = 0.0f;
    // Without a boat position or heading the cursor stays where it is, but the waypoint is still
    // selected, so its menu appears.
    if (!prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        T_NAV_vUpdateCursorWaypoint(nIndex);
        return;
    }
    prvRemoveSnapshotThumbnail();
    prvActivate();
    prvPubF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
    // Comes last so that the preview removed above can be replaced by one that belongs to this
    // waypoint.
    T_NAV_vUpdateCursorWaypoint(nIndex);
}

// ---- map offset ----

namespace nav_cursor
{
// "Set Map Offset" while there is no offset, "Clear Map Offset" while there is one.
void prvMapOffsetMenu(void)
{
    // An offset counts as present only when both parts are stored and at least one is not zero.
    // Clearing writes two zeros, so it switches the menu back to the set item.
    S32 north = 0, east = 0;
    const bool bNone =
        !prvS32(FCID("SCOT"), &north) || !prvS32(FCID("SCON"), &east) || (north == 0 && east == 0);
    (void)U_MENU_bUnregisterMainMenuItem(bNone ? CUR_Clear_Map_Offset : CUR_Set_Map_Offset, CUR_Chart);
    (void)U_MENU_bRegisterMainActionMenu(bNone ? CUR_Set_Map_Offset : CUR_Clear_Map_Offset, CUR_Chart,
                                         MENU_MAP_OFFSET, bNone ? T_NAV_vSetMapOffset : T_NAV_vClearMapOffset,
                                         TRUE, M_ADVANCED);
    T_CHART_vReRenderAll();
    prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vSetMapOffset(void)
{
    POINT cursor{}, boat{};
    // The three tests run from what the user can put right to what cannot be measured, and each
    // leaves the stored offset as it was.
    if (!prvCursorActive())
    {
        T_NAV_vSetNavUINote(CUR_Map_Offset_Help, nullptr, FALSE);
        prvClick(false);
        return;
    }
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    // Active without a published position (made active from outside): nothing to measure.
    if (!prvCursor(&cursor))
    {
        prvClick(false);
        return;
    }
    // The offset is cursor minus boat, north and east. The east part is wrapped so that two points
    // either side of the x seam give the short difference and not nearly a whole turn of the
    // world.
    prvPubS32(FCID("SCOT"), cursor.y - boat.y, D_UNKNOWN);
    prvPubS32(FCID("SCON"), prvWrapX((S64)cursor.x - boat.x), D_UNKNOWN);
    T_NAV_vMakeCursorInactive();
    prvMapOffsetMenu();
}

void T_NAV_vClearMapOffset(void)
{
    prvPubS32(FCID("SCOT"), 0, D_UNKNOWN);
    prvPubS32(FCID("SCON"), 0, D_UNKNOWN);
    prvMapOffsetMenu();
}

// ==== the cursor waypoint and the routes through it ===========================================

namespace nav_cursor
{
// The five offered waypoint actions (of seven kept: Keel-Fast and Circle give way to Target
// and Grid, which take their places before each registration).
const DB_TEXT_TABLE s_aWaypointChoices[5] = {CUR_Edit, CUR_Delete, GoTo_, CUR_Target, CUR_Grid};
// Runs parallel to s_aWaypointChoices and the function table below: index 1 is Delete in all
// three. A change of order must be made in each of them.
const BOOLEAN s_aWaypointConfirm[5] = {FALSE, TRUE, FALSE, FALSE, FALSE};
MENU_ACTION_FUNCTION* const s_aCursorWaypointFunctions[5] = {
    T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint, T_NAV_vGoToCursorWaypoint,
    T_NAV_vTargetCursorWaypoint, T_NAV_vGridCursorWaypoint};
} // namespace nav_cursor

// Publishes the cursor waypoint and brings the express menu, the route items and the thumbnail
// preview into line with it. Moves, snaps, new marks and deactivation all pass through here.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    prvPubU32(FCID("ICWP"), nCursorWaypoint, D_WAYPOINT);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    // The route items of the earlier waypoint come off first, whatever the new value is, so that
    // they cannot pile up.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    if (nCursorWaypoint == NO_WAYPOINT)
    {
        prvRemoveSnapshotThumbnail();
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint, view, split);
        return;
    }
    // The last waypoint, CLWC, gets no cursor menu or route items here; the preview below is still
    // updated for it.
    if (nCursorWaypoint != prvU32Or(FCID("CLWC"), NO_WAYPOINT))
    {
        (void)U_MENU_bRegisterHotActionListMenu(CUR_Waypoint, nullptr, MENU_MARK, s_aWaypointChoices,
                                                s_aCursorWaypointFunctions, 5, M_BASIC, view, split,
                                                FCID("ICWP"), s_aWaypointConfirm);
        const U32 n = T_NAV_vGetRoutesUsingWaypoint(nCursorWaypoint, s_state.s_aRoutesUnderCursor);
        for (U32 i = 0; n > 0 && i < 5; ++i)
            if (s_state.s_aRoutesUnderCursor[i] >= 0)
                T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i,
                                                         (U32)s_state.s_aRoutesUnderCursor[i]);
    }
    // The preview follows the waypoint: a thumbnail taken at its position, if any.
    THUMBNAIL_HEADER_TYPE* t = T_MMC_pFindThumbNailInListByLocation(nCursorWaypoint);
    // The pointers are compared so that moving between updates with the same thumbnail leaves the
    // preview alone. If they differ, the old layer goes before the new pointer is stored, since
    // the removal clears that pointer.
    if (t != s_state.s_Snapshot.pSnapshotThumbnailPreview)
    {
        prvRemoveSnapshotThumbnail();
        s_state.s_Snapshot.pSnapshotThumbnailPreview = t;
        s_state.s_Snapshot.bRegisterThumbnailLayer = t ? TRUE : FALSE;
    }
}

NAV_SNAPSHOT_STATE* T_NAV_pGetSnapshotState(void)
{
    return &s_state.s_Snapshot;
}

// ==== marks and waypoint actions ==============================================================

namespace nav_cursor
{

// The mark position rule: the cursor (chart-cursor views only, depth 0) or the boat.
bool prvMarkPosition(POINT* p, U16* pDepth, bool bVessel)
{
    // An active cursor decides the mark unless the vessel was asked for. In a view without a chart
    // cursor the mark is refused and does not fall back to the boat, which would put it somewhere
    // unexpected.
    const bool bCursor = !bVessel && prvCursorActive();
    if (bCursor)
    {
        if (T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && prvCursor(p))
        {
            *pDepth = 0;
            return true;
        }
        prvClick(false);
        return false;
    }
    if (!prvBoat(p))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return false;
    }
    *pDepth = prvCursorActive() ? 0 : prvDepthCentimetres();
    return true;
}

// Stores a mark at p unless a waypoint is there already (steps 3 to 6 of a mark).
void prvStoreMark(const POINT& p, U16 u16Depth, U8 u8Icon, const char* sName, bool bWide)
{
    // A second mark on an occupied position creates nothing. The note names the waypoint already
    // there, and the click is the good one because the place is marked.
    const U16 existing = T_NAV_nFindWaypointAtPosition(p, FALSE);
    if (existing != NAV_NONE)
    {
        prvNote(CUR_Already_Exists, existing);
        prvClick(true);
        return;
    }
    WAYPOINT wp{};
    wp.u8StatusByte = NAV_SLOT_WAYPOINT;
    wp.u8Icon = u8Icon;
    wp.u16Depth = u16Depth;
    wp.pt = p;
    if (sName)
    {
        // Either copy takes up to 11 bytes, and strncpy adds no zero when the name fills them, so
        // byte 11 is set here. In a Unicode language byte 10 is cleared as well, which gives a
        // two-byte end after five two-byte characters.
        if (bWide)
            U_WSTRING_vw_strncpy(wp.sName, sName, 11, FALSE);
        else
            std::strncpy(wp.sName, sName, 11);
        wp.sName[11] = 0;
        if (U_WSTRING_bIsUnicodeLanguage()) wp.sName[10] = 0;
    }
    // The flag is set before the waypoint is added, so the stored record carries it from the
    // start.
    if (T_NAV_bIsNotSharedLinkEX(nullptr, T_NAV_GROUP_DATA_nGetDefaultGroup()))
        wp.u8StatusByte |= NAV_STATUS_NOT_SHARED;
    const U16 slot = T_NAV_nAddWaypoint(&wp, FALSE);
    // With no free slot, nothing has been linked or highlighted yet, so there is nothing to undo.
    if (slot == NAV_NONE)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        prvClick(false);
        return;
    }
    // The waypoint has to exist before it can be made visible, linked to a group and highlighted,
    // as each call takes its slot number. Slots above 2999 are linked with NAV_NONE in place of
    // the default group.
    T_NAV_GROUP_vSetWaypointVisible(slot);
    (void)T_NAV_GROUP_DATA_bAddLink(slot > 2999 ? NAV_NONE : T_NAV_GROUP_DATA_nGetDefaultGroup(), slot);
    T_NAV_GROUP_vSetCurrentHighlight(slot);
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        prvNote(CUR_Waypoint_Created, slot);
    }
    // With an active cursor the new mark becomes the cursor waypoint, so its menu is offered at
    // once.
    if (prvCursorActive()) T_NAV_vUpdateCursorWaypoint(slot);
    prvRedraw();
    prvClick(true);
}

U8 prvDefaultIcon(void)
{
    U32 icon = 0;
    return prvU32(FCID("SWDI"), &icon, true) ? (U8)icon : 0;
}

// Marks with the default icon and no name, with the last-waypoint tracking on around it.
void prvMarkWithDefaultIcon(void)
{
    // The two calls must stay paired. A mark that fails returns from the call between them, so
    // tracking is switched off again in that case too.
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithIcon(nullptr, prvDefaultIcon(), nullptr, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

void prvCloseMarkMenu(bool bRemoveMenus)
{
    if (!s_bMarkMenu) return;
    if (bRemoveMenus) T_MENU_vRemoveMenus();
    (void)U_MENU_bUnregisterFloatingMenu(CUR_Mark);
    s_bMarkMenu = FALSE;
}
} // namespace nav_cursor

void T_NAV_vHandleMarkKey(void)
{
    (void)U_MENU_bUnregisterFloatingMenu(CUR_Mark);
    s_bMarkMenu = FALSE;
    // With STOS set the user picks an icon first, and the mark is not stored here.
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForMark();
        return;
    }
    prvMarkWithDefaultIcon();
}

void T_NAV_vHandleMarkPreCheck(void)
{
    prvCloseMarkMenu(true);
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForMark();
        return;
    }
    prvMarkWithDefaultIcon();
}

void T_NAV_vHandleMark(void)
{
    prvMarkWithDefaultIcon();
}

void T_NAV_vRemoveMarkMenu(void)
{
    prvCloseMarkMenu(true);
}

void T_NAV_vHandleMarkAtPosition(void)
{
    prvCloseMarkMenu(true);
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForVesselMark();
        return;
    }
    POINT p{};
    U16 depth = 0;
    // Returns before the tracking is switched on, so a missing position does not leave it enabled.
    if (!prvMarkPosition(&p, &depth, true)) return;
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    prvStoreMark(p, depth, prvDefaultIcon(), nullptr, false);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

void T_NAV_vHandleNamedMark(const char* sWaypointName)
{
    T_NAV_vHandleNamedMarkWithIcon(sWaypointName, 0, nullptr, nullptr);
}

void T_NAV_vHandleNamedMarkWithIcon(const char* sWaypointName, U8 u8Icon, POINT* ptMark, BOOLEAN* bMarkValid)
{
    if (bMarkValid) *bMarkValid = FALSE;
    POINT p{};
    U16 depth = 0;
    if (!prvMarkPosition(&p, &depth, false)) return;
    // Valid means that a position was found. Storing can still fail or meet an existing waypoint,
    // and the flag stays TRUE then.
    if (bMarkValid) *bMarkValid = TRUE;
    if (ptMark) *ptMark = p;
    prvStoreMark(p, depth, u8Icon, sWaypointName, true);
}

void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char* sWaypointName, U8 u8Icon, POINT* ptMark,
                                              BOOLEAN* bMarkValid)
{
    // Here ptMark is an input and must hold the position; without it the call does nothing and
    // bMarkValid is left unset.
    if (!ptMark) return;
    if (bMarkValid) *bMarkValid = TRUE;
    // The name is copied as plain bytes here, while T_NAV_vHandleNamedMarkWithIcon uses the wide
    // copy.
    prvStoreMark(*ptMark, prvCursorActive() ? 0 : prvDepthCentimetres(), u8Icon, sWaypointName, false);
}

BOOLEAN T_NAV_vGetPosBeforeMark(POINT* ptMark, BOOLEAN bVesselPosition)
{
    if (!ptMark) return FALSE;
    U16 depth = 0;
    // Applies the same position rule as a real mark, including its error messages and bad click,
    // but stores nothing.
    return prvMarkPosition(ptMark, &depth, bVesselPosition) ? TRUE : FALSE;
}

// ---- actions on the cursor and the last waypoint ----

namespace nav_cursor
{
U32 prvLastWaypoint(void)
{
    return prvU32Or(FCID("CLWC"), NO_WAYPOINT);
}

void prvEdit(U32 n)
{
    if (T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup((U16)n)) prvClick(true);
}

void prvDelete(U32 n)
{
    // Held across the route check and the deletion, so no other task that takes this lock can add
    // the waypoint to a route in between.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (T_NAV_bWaypointUsedInRoute(n, T_NAV_pGetCurrentRoute()) || T_NAV_bWaypointUsedInSavedRoute(n))
    {
        T_NAV_vSetNavUIError(CUR_Used_In_Route);
        prvClick(false);
        return;
    }
    // The group links go first, while the slot number still refers to this waypoint.
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), (U16)n);
    (void)T_NAV_bDeleteWaypoint(n, FALSE);
    prvClick(true);
}

// Sets ITWP or IGWP to w, offers its removal, and removes the other (without a click).
void prvSetRing(U32 w, bool bTarget)
{
    prvPubU32(bTarget ? FCID("ITWP") : FCID("IGWP"), w, D_WAYPOINT);
    prvRegisterInNavViews(bTarget ? CUR_Remove_Target : CUR_Remove_Grid,
                          bTarget ? MENU_REMOVE_TARGET : MENU_REMOVE_GRID,
                          bTarget ? T_NAV_vRemoveTarget : T_NAV_vRemoveGrid);
    U32 other = NO_WAYPOINT;
    // Target and grid exclude each other: setting one clears the other. The silent removal is
    // used, and the good click sounds here just when there was nothing to replace.
    if (prvU32(bTarget ? FCID("IGWP") : FCID("ITWP"), &other) && other != NO_WAYPOINT)
    {
        if (bTarget)
            T_NAV_vRemoveGridNow();
        else
            T_NAV_vRemoveTargetNow();
    }
    else
        prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vEditCursorWaypoint(void)
{
    prvEdit(prvCursorWaypoint());
}
void T_NAV_vEditLastWaypoint(void)
{
    prvEdit(prvLastWaypoint());
}
void T_NAV_vDeleteCursorWaypoint(void)
{
    prvDelete(prvCursorWaypoint());
}
void T_NAV_vDeleteLastWaypoint(void)
{
    prvDelete(prvLastWaypoint());
}
void T_NAV_vKeelFastCursorWaypoint(void) {}
void T_NAV_vCircleCursorWaypoint(void) {}
void T_NAV_vKeelFastLastWaypoint(void) {}
void T_NAV_vCircleLastWaypoint(void) {}

void T_NAV_vTargetCursorWaypoint(void)
{
    prvSetRing(prvCursorWaypoint(), true);
}
void T_NAV_vTargetLastWaypoint(void)
{
    prvSetRing(prvLastWaypoint(), true);
}
void T_NAV_vTargetWaypoint(U32 nIndex)
{
    prvSetRing(nIndex, true);
}
void T_NAV_vAddWaypointTarget(U32 nIndex)
{
    prvSetRing(nIndex, true);
}
void T_NAV_vGridCursorWaypoint(void)
{
    prvSetRing(prvCursorWaypoint(), false);
}
void T_NAV_vGridLastWaypoint(void)
{
    prvSetRing(prvLastWaypoint(), false);
}
void T_NAV_vGridWaypoint(U32 nIndex)
{
    prvSetRing(nIndex, false);
}
void T_NAV_vAddWaypointGrid(U32 nIndex)
{
    prvSetRing(nIndex, false);
}

// Clears the stored target and its menu items without a sound, so that prvSetRing can use it while
// switching to a grid. T_NAV_vRemoveTarget is the menu action that adds the click.
void T_NAV_vRemoveTargetNow(void)
{
    prvPubU32(FCID("ITWP"), NO_WAYPOINT, D_WAYPOINT);
    prvRemoveFromNavViews(CUR_Remove_Target);
}
void T_NAV_vRemoveTarget(void)
{
    T_NAV_vRemoveTargetNow();
    prvClick(true);
}
void T_NAV_vRemoveGridNow(void)
{
    prvPubU32(FCID("IGWP"), NO_WAYPOINT, D_WAYPOINT);
    prvRemoveFromNavViews(CUR_Remove_Grid);
}
void T_NAV_vRemoveGrid(void)
{
    T_NAV_vRemoveGridNow();
    prvClick(true);
}

void T_NAV_vEditLastSavedRoute(void)
{
    U32 r = 0;
    // Nothing happens while no route has been saved, as CLRT then has no value.
    if (prvU32(FCID("CLRT"), &r)) (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)r);
}

void T_NAV_vDeleteLastSavedRoute(void)
{
    U32 r = 0;
    if (!prvU32(FCID("CLRT"), &r)) return;
    log_me("[%d]%s: index last route saved = %d\n", __LINE__, __func__, (int)r);
    (void)T_NAV_bDeleteRoute(r, FALSE);
}

int T_NAV_iProximitySortBoat(const void* X, const void* Y)
{
    // A comparison function in the qsort style: each element must begin with two F32 values, and
    // this one sorts by the first. Subtracting and returning an int would turn a difference of 0.4
    // into 0, hence the explicit results.
    const F32 a = static_cast<const F32*>(X)[0], b = static_cast<const F32*>(Y)[0];
    return a == b ? 0 : a > b ? 1 : -1;
}

int T_NAV_iProximitySortCenter(const void* X, const void* Y)
{
    // Sorts by the second F32 of each element.
    const F32 a = static_cast<const F32*>(X)[1], b = static_cast<const F32*>(Y)[1];
    return a == b ? 0 : a > b ? 1 : -1;
}

// ---- lake lists and "Cursor To Waypoint" ----

void T_NAV_vRegisterLakeList(void)
{
    // The menu item exists just while the list has records, so this has to be called again when
    // the list changes.
    if (U_CHART_GENERIC_nLakeListGetNumberOfRecords(0) > 0)
        (void)U_MENU_bRegisterMainActionMenu(CUR_Lake_List, CUR_JQ_Chart, MENU_CHART_LOCATIONS,
                                             T_NAV_vSelectLakeListToCursorTo, FALSE, M_BASIC);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Lake_List, CUR_JQ_Chart);
}

namespace nav_cursor
{
// Shared ending of the selection lists: a list that did not open shows the error and gives the bad
// click, one that opened gives the good click.
void prvOpened(BOOLEAN bOpened, DB_TEXT_TABLE error)
{
    if (!bOpened) T_NAV_vSetNavUIError(error);
    prvClick(bOpened);
}
const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}
} // namespace nav_cursor

void T_NAV_vSelectLakeListToCursorTo(void)
{
    prvOpened(
        T_NAV_EDIT_bSelectLakeListSetup(T_NAV_vCursorToLakeList, nullptr, prvText(CUR_Select_Lake_Cursor)),
        CUR_Lake_List_Empty);
}

void T_NAV_vCursorToLakeList(U32 nIndex)
{
    U_MENU_vClearMenus();
    log_me("[%d]%s: nIndex = %d\n", __LINE__, __func__, (int)nIndex);
    POINT boat{}, p{};
    F32 h = 0.0f;
    if (!prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        return;
    }
    prvRemoveSnapshotThumbnail();
    prvActivate();
    S32 scale = 0;
    T_NAV_vCopyLakeListPoint(nIndex, &p, &scale);
    S32 east = 0, north = 0;
    // The stored map offset is taken off the lake position: a lake at y = 5000 with a north offset
    // of 200 puts the cursor at 4800. Only x is wrapped. A missing north part counts as 0.
    if (prvS32(FCID("SCON"), &east))
    {
        (void)prvS32(FCID("SCOT"), &north);
        p.x = prvWrapX((S64)p.x - east);
        p.y -= north;
    }
    // A lake without a scale leaves the zoom as it is. The left pane of a split chart view has its
    // own scale value, so the choice depends on the pane in use.
    if (scale > 0)
        prvPubS32(T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL")
                                                                                 : FCID("SNCS"),
                  scale, D_UNKNOWN);
    prvPubF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
}

void T_NAV_vSelectPQLake(void)
{
    char name[128] = {}; // the engine writes up to 128 bytes
    BOOLEAN bLoaded = FALSE, bSearching = FALSE;
    U32 loadTimer = 0, loadPercent = 0, searchTimer = 0, searchPercent = 0;
    S32 results = 0;
    // When the loaded lake is found in the list by name, its menu opens directly. With no lake
    // loaded, or a negative index, the user gets the selection list.
    if (Sfs_IsLakeLoaded())
    {
        vGetSfsStatus(name, &bLoaded, &loadTimer, &loadPercent, &bSearching, &searchTimer, &searchPercent,
                      &results);
        const S32 i = U_SFS_s32ExistingLakeIndex(name, -1);
        if (i >= 0)
        {
            log_me("[%d]%s: lake %s previously loaded at index %d\n", __LINE__, __func__, name, (int)i);
            U_MENU_vClearMenus();
            T_PELLANDORIX_vSetupPellandorixMenu((U32)i);
            return;
        }
    }
    T_NAV_vSelectPQLakeListToCursorTo();
}

void T_NAV_vSelectPQLakeListToCursorTo(void)
{
    prvOpened(T_NAV_EDIT_bSelectPQLakeListSetup(T_NAV_vCursorToPQLakeList, nullptr, prvText(CUR_Select_Lake)),
              CUR_Lake_List_Empty);
}

void T_NAV_vCursorToPQLakeList(S32 s32Index)
{
    log_me("[%d]%s: s32Index = %d\n", __LINE__, __func__, (int)s32Index);
    // The open menus are cleared first, or they would take the new menu away with them.
    U_MENU_vClearMenus();
    T_PELLANDORIX_vSetupPellandorixMenu((U32)s32Index);
}

void T_NAV_vSelectWaypointToCursorTo(void)
{
    // The chosen waypoint number goes straight to T_NAV_vCursorToWaypoint, which does the move and
    // its own click.
    prvOpened(T_NAV_EDIT_bSelectWaypointSetup(T_NAV_vCursorToWaypoint, nullptr,
                                              prvText(CUR_Select_Waypoint_Cursor), TRUE),
              NAV_No_Saved_Waypoints);
}
