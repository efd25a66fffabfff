#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "platform/h_display.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include <algorithm>
#include <cstring>

namespace
{
ROUTE s_CurrentRoute;
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(&s_CurrentRoute), NAV_MAX_ROUTE_LEGS);
    for (U32 i = 1; i < n; ++i)
        if (s_CurrentRoute.anWaypoint[i] == uCheckWptIndex)
        {
            std::memmove(&s_CurrentRoute.anWaypoint[i], &s_CurrentRoute.anWaypoint[i + 1],
                         (n - i - 1) * sizeof(U16));
            U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n - 1);
            break;
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// The snapshot preview page and its header, while the navigation task shows one.
static BITMAP* s_pSnapshotPreview = nullptr;

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY) return TRUE;
    return eSplit == SPLIT_LEFT_WINDOW && (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
                                           eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void)
{
    if (!s_pSnapshotPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
    H_DISPLAY_vFreeDisplayBuffer(s_pSnapshotPreview->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pSnapshotPreview);
    s_pSnapshotPreview = nullptr;
}

// ---- cursor, marks, keys and navigation menus ----
#include "cards/t_mmc.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "fishing/sfs.h"
#include "graphics/u_wstring.h"
#include "info/t_nav_info.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_edit.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "ui/t_menu.h"
#include "ui/u_menu.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_gl.h"
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nav_cursor
{
constexpr S32 WORLD_HALF_WIDTH = 20038300; // Mercator metres
constexpr S32 WORLD_WIDTH = 40076600;
constexpr S32 LATITUDE_LIMIT = 15433198;
constexpr U32 NO_WAYPOINT = 0xFFFF;
constexpr U32 MARK_LONGEST_MS = 1499;
constexpr TICKS SNAP_DELAY_MS = 600;

// Snapping.
U32 s_nSnapCount = 0;
POINT s_ptLastSnap = {0, 0};
U16 s_lastKeyDownDirection = 0;
// Keys.
BOOLEAN s_bCursorMoveKeyDown = FALSE;
BOOLEAN s_bChartSnapEnable = FALSE;
TIMER_INFO* s_clkChartSnap = nullptr;
MSG_KEY_CHANGE s_lastCursorKeyChange = {};
U32 s_u32ZoomKeyDownTime = 0;
U32 s_MarkKeyDownStartTimer = 0;
BOOLEAN s_bMarkMenu = FALSE;
THUMBNAIL_HEADER_TYPE* s_pSnapshotThumbnailPreview = nullptr;
// Menus.
BOOLEAN s_bGoToMenu = FALSE;
S32 s_aRoutesUnderCursor[5] = {-1, -1, -1, -1, -1};
BOOLEAN s_aDisplayRoutesMenu[5] = {};

// The navigation views: express items of every navigation view go to each row.
struct VIEW_PANE
{
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
};
const VIEW_PANE s_aNavViews[19] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

// ---- the store ----
bool prvFetchS32(FOURCHARID id, S32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchS32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvFetchU32(FOURCHARID id, U32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvFetchF(FOURCHARID id, F32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchFloat(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
U32 prvU32Or(FOURCHARID id, U32 dflt)
{
    U32 v = dflt;
    return prvFetchU32(id, &v) ? v : dflt;
}
bool prvTrue(FOURCHARID id)
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) && b;
}
void prvPutS32(FOURCHARID id, S32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPutU32(FOURCHARID id, U32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPutF(FOURCHARID id, double v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingFloat(id, (F32)v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPutB(FOURCHARID id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}
void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

bool prvBoat(POINT* p)
{
    S32 lat = 0, lon = 0;
    if (!prvFetchS32(FCID("ILAT"), &lat, true) || !prvFetchS32(FCID("ILON"), &lon, true)) return false;
    *p = POINT{lon, lat};
    return true;
}
// The compass heading only while it is valid, else the GPS heading: an expired compass value
// must not turn the cursor.
bool prvHeading(F32* h)
{
    return prvFetchF(FCID("IHDC"), h, true) || prvFetchF(FCID("IHDG"), h, true);
}
bool prvCursor(POINT* p)
{
    S32 lat = 0, lon = 0;
    if (!prvFetchS32(FCID("ICLT"), &lat) || !prvFetchS32(FCID("ICLN"), &lon)) return false;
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
S32 prvWrapX(S64 x)
{
    for (int i = 0; i < 2 && x > WORLD_HALF_WIDTH; ++i)
        x -= WORLD_WIDTH;
    for (int i = 0; i < 2 && x < -WORLD_HALF_WIDTH; ++i)
        x += WORLD_WIDTH;
    return (S32)x;
}
bool prvLiveWaypoint(U32 n)
{
    if (n >= NAV_MAX_WAYPOINT_SLOTS) return false;
    const WAYPOINT* w = T_NAV_pGetWaypoint(n);
    const U8 kind = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : 0;
    return kind >= NAV_SLOT_WAYPOINT && kind <= NAV_SLOT_MOB;
}
void prvNote(DB_TEXT_TABLE t, U32 nWaypoint)
{
    char name[32] = {};
    if (nWaypoint < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(nWaypoint, name, sizeof name - 2);
    T_NAV_vSetNavUINote(t, name, TRUE);
}

// Constant-course bearing (degrees) and distance (metres) from a to b.
void prvBearingDistance(const POINT& a, const POINT& b, double* pBearing, double* pMetres)
{
    double brg = 0.0, nm = 0.0;
    (void)nv_RouteAngle(&a, &b, &brg);
    POSITION pa{}, pb{};
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_CalcDistance(&pa, &pb, brg, &nm);
    if (pBearing) *pBearing = brg;
    if (pMetres) *pMetres = dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// Steps 1 to 3 of publishing a cursor position (and the request to redraw when asked).
void prvPublishCursor(const POINT& p, bool bRedraw)
{
    prvPutS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPutS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    U32 datum = 0;
    if (prvFetchU32(FCID("SDTM"), &datum))
    {
        double lat = deg.lat, lon = deg.lon;
        WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, (DATUM_PLANE)datum);
        deg = POSITION{lat, lon};
    }
    prvPutF(FCID("ICTD"), deg.lat, D_POSITION_LAT);
    prvPutF(FCID("ICND"), deg.lon, D_POSITION_LON);
    POINT boat{};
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
    if (!s_pSnapshotThumbnailPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
    s_pSnapshotThumbnailPreview = nullptr;
}

void prvActivate(void)
{
    if (prvCursorActive()) return;
    prvPutB(FCID("ICAC"), TRUE);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_VIEW);
}

// Express items in CHART_VIEW_PRIORITY and rows 1 to 18 of the navigation views (row 0 is
// that view already), or removed from all of them.
void prvRegisterInNavViews(DB_TEXT_TABLE name, MENU_PRIORITY prio, MENU_ACTION_FUNCTION* fn)
{
    for (const VIEW_PANE& v : s_aNavViews)
        (void)U_MENU_bRegisterHotActionMenu(name, nullptr, prio, fn, FALSE, M_BASIC, v.view, v.split);
}
void prvRemoveFromNavViews(DB_TEXT_TABLE name)
{
    for (const VIEW_PANE& v : s_aNavViews)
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
    P_ANY = 1,
    P_LEFT = 2,
    P_RIGHT = 4,
    P_CUR_LEFT = 8
};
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

bool prvMatch(U8 VIEW_ROW::*col, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    for (const VIEW_ROW& r : s_aViewRows)
        if (r.view == eView)
        {
            const U8 m = r.*col;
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
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    return T_NAV_bIsMyChartPlusChartView(eView) && eSplit == SPLIT_LEFT_WINDOW;
}

// ==== the cursor ==============================================================================

namespace nav_cursor
{
// Pixels of one chart-cursor step for repeat n.
S32 prvStepPixels(S32 n, S32 s)
{
    S32 k = n <= 1 ? 1 : n <= 10 ? 6 * n - 5 : 2 * n + 35;
    if (s > (1 << 20))
    {
        const S32 metre = (s + (1 << 20) - 1) >> 20; // at least one metre a step
        if (k < metre) k = metre;
    }
    return k;
}

const S32 s_aStepDir[9][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// Moves p by step (dx, dy) metres: x wraps round the world, y is clamped (FALSE when it had
// to be).
bool prvMove(POINT* p, S64 dx, S64 dy)
{
    p->x = prvWrapX((S64)p->x + dx);
    S64 y = (S64)p->y + dy;
    const bool bGood = y >= -LATITUDE_LIMIT && y <= LATITUDE_LIMIT;
    p->y = (S32)std::clamp<S64>(y, -LATITUDE_LIMIT, LATITUDE_LIMIT);
    return bGood;
}

void prvSnapTo(U16 w, S32 n, POINT* p)
{
    s_nSnapCount += (U32)n;
    T_NAV_vCopyWaypointPoint(w, p);
    s_ptLastSnap = *p;
}

void prvChartCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive)
{
    S32 s = 0;
    (void)prvFetchS32(FCID("ICPM"), &s);
    if (eCursor == CURSOR_ILLEGAL) return;
    POINT p{};
    F32 fHeading = 0.0f;
    if (!(bActive && prvCursor(&p) && prvFetchF(FCID("ICHD"), &fHeading)))
    {
        (void)prvBoat(&p);
        (void)prvFetchF(FCID("ICHH"), &fHeading);
        if (!prvCursorActive())
        {
            prvActivate();
            prvPutF(FCID("ICHD"), fHeading, D_HEADING);
        }
    }
    const U32 r = prvU32Or(FCID("SCOR"), 0);
    S32 n = 1;
    if (nCount == 1)
        s_nSnapCount = 0;
    else
    {
        n = nCount - (S32)s_nSnapCount;
        if (s_nSnapCount != 0 && prvCursorWaypoint() != NO_WAYPOINT)
        {
            if (n < 5) return; // held on the snapped waypoint for the first four repeats
            s_nSnapCount += (U32)(n - 1);
            n = 1;
        }
    }
    static const U16 s_aDirection[9] = {0, 0, 45, 90, 135, 180, 225, 270, 315};
    const unsigned dir = (unsigned)eCursor <= 8 ? (unsigned)eCursor : 0;
    if (eState == KEY_DOWN) s_lastKeyDownDirection = s_aDirection[dir];
    U16 candidate = NAV_NONE;
    if (eState == KEY_UP && s > 0)
    {
        const S32 w = std::max<S32>(5, (S32)((10LL << 20) / s));
        candidate = T_NAV_nFindNearbyWaypoint(p, w, w + n / s, s_lastKeyDownDirection);
    }
    bool bGood = true;
    bool bSnapped = false;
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
        SINT vx = s_aStepDir[dir][0] * k * 1024, vy = s_aStepDir[dir][1] * k * 1024;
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
    if (eState == KEY_DOWN && n == 1 && nCount == 1)
        prvClick(bGood);
    else if (!bGood)
        prvClick(false);
}

void prvLookPointCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive, F32 h)
{
    S32 b = 0;
    (void)prvFetchS32(FCID("IBPM"), &b);
    POINT p{};
    F32 fHeading = h;
    if (!(bActive && prvCursor(&p) && prvFetchF(FCID("ICHD"), &fHeading)))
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
            const S32 d = b > 0 ? std::clamp<S32>((S32)((8LL << 20) / b), 1, 32767) : 32767;
            const S32 deg = (S32)lrint(fHeading);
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
            fHeading = (F32)std::fmod(fHeading + 357.0, 360.0);
            bNowActive = true;
        }
    }
    if (!bNowActive) return;
    prvActivate();
    prvPutS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPutS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    prvPutF(FCID("ICHD"), fHeading, D_HEADING);
    prvRedraw();
    if (nCount == 1) prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState)
{
    POINT boat{};
    F32 h = 0.0f;
    if (!T_NAV_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) || !prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        return;
    }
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
    prvPutB(FCID("ICAC"), FALSE);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
    T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
}

void T_NAV_vUpdateCursorDistAndBearing(POINT* pptBoatMM, POINT* pptCursorMM)
{
    double brg = 0.0, metres = 0.0;
    prvBearingDistance(*pptBoatMM, *pptCursorMM, &brg, &metres);
    prvPutF(FCID("ICBH"), brg, D_HEADING);
    prvPutF(FCID("ICBD"), metres, D_DISTANCE);
}

float T_NAV_vGetTargetBearing(U32 Navigation_target)
{
    POINT boat{}, target{};
    if (!prvBoat(&boat)) return 0.0f;
    U16 slot = NAV_NONE;
    {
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
    if (!prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        T_NAV_vUpdateCursorWaypoint(nIndex);
        return;
    }
    prvRemoveSnapshotThumbnail();
    prvActivate();
    prvPutF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
    T_NAV_vUpdateCursorWaypoint(nIndex);
}

// ---- map offset ----

namespace nav_cursor
{
// "Set Map Offset" while there is no offset, "Clear Map Offset" while there is one.
void prvMapOffsetMenu(void)
{
    S32 north = 0, east = 0;
    const bool bNone =
        !prvFetchS32(FCID("SCOT"), &north) || !prvFetchS32(FCID("SCON"), &east) || (north == 0 && east == 0);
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
    if (!prvCursorActive())
    {
        T_NAV_vSetNavUINote(CUR_Map_Offset_Help, nullptr, FALSE);
        prvClick(false);
        return;
    }
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(CUR_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    // Active without a published position (made active from outside): nothing to measure.
    if (!prvCursor(&cursor))
    {
        prvClick(false);
        return;
    }
    prvPutS32(FCID("SCOT"), cursor.y - boat.y, D_UNKNOWN);
    prvPutS32(FCID("SCON"), prvWrapX((S64)cursor.x - boat.x), D_UNKNOWN);
    T_NAV_vMakeCursorInactive();
    prvMapOffsetMenu();
}

void T_NAV_vClearMapOffset(void)
{
    prvPutS32(FCID("SCOT"), 0, D_UNKNOWN);
    prvPutS32(FCID("SCON"), 0, D_UNKNOWN);
    prvMapOffsetMenu();
}

// ==== the cursor waypoint and the routes through it ===========================================

namespace nav_cursor
{
// The five offered waypoint actions (of seven kept: Keel-Fast and Circle give way to Target
// and Grid, which take their places before each registration).
const DB_TEXT_TABLE s_aWaypointChoices[5] = {CUR_Edit, CUR_Delete, CUR_Go_To, CUR_Target, CUR_Grid};
const BOOLEAN s_aWaypointConfirm[5] = {FALSE, TRUE, FALSE, FALSE, FALSE};
MENU_ACTION_FUNCTION* const s_aCursorWaypointFunctions[5] = {
    T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint, T_NAV_vGoToCursorWaypoint,
    T_NAV_vTargetCursorWaypoint, T_NAV_vGridCursorWaypoint};
} // namespace nav_cursor

void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    prvPutU32(FCID("ICWP"), nCursorWaypoint, D_WAYPOINT);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    if (nCursorWaypoint == NO_WAYPOINT)
    {
        prvRemoveSnapshotThumbnail();
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint, view, split);
        return;
    }
    if (nCursorWaypoint != prvU32Or(FCID("CLWC"), NO_WAYPOINT))
    {
        (void)U_MENU_bRegisterHotActionListMenu(CUR_Waypoint, nullptr, MENU_MARK, s_aWaypointChoices,
                                                s_aCursorWaypointFunctions, 5, M_BASIC, view, split,
                                                FCID("ICWP"), s_aWaypointConfirm);
        const U32 n = T_NAV_vGetRoutesUsingWaypoint(nCursorWaypoint, s_aRoutesUnderCursor);
        for (U32 i = 0; n > 0 && i < 5; ++i)
            if (s_aRoutesUnderCursor[i] >= 0)
                T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s_aRoutesUnderCursor[i]);
    }
    // The preview follows the waypoint: a thumbnail taken at its position, if any.
    THUMBNAIL_HEADER_TYPE* t = T_MMC_pFindThumbNailInListByLocation(nCursorWaypoint);
    if (t != s_pSnapshotThumbnailPreview)
    {
        prvRemoveSnapshotThumbnail();
        s_pSnapshotThumbnailPreview = t;
    }
}

// ==== marks and waypoint actions ==============================================================

namespace nav_cursor
{
U16 prvDepthCentimetres(void)
{
    F32 depth = 0.0f;
    if (!prvFetchF(FCID("IDEP"), &depth, true) || depth <= 0.0f) return 0;
    return (U16)lrint(std::min(depth, 655.35f) * 100.0);
}

// The mark position rule: the cursor (chart-cursor views only, depth 0) or the boat.
bool prvMarkPosition(POINT* p, U16* pDepth, bool bVessel)
{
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
        T_NAV_vSetNavUIError(CUR_GPS_Fix_Required);
        prvClick(false);
        return false;
    }
    *pDepth = prvCursorActive() ? 0 : prvDepthCentimetres();
    return true;
}

// Stores a mark at p unless a waypoint is there already (steps 3 to 6 of a mark).
void prvStoreMark(const POINT& p, U16 u16Depth, U8 u8Icon, const char* sName, bool bWide)
{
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
        if (bWide)
            U_WSTRING_vw_strncpy(wp.sName, sName, 11, FALSE);
        else
            std::strncpy(wp.sName, sName, 11);
        wp.sName[11] = 0;
        if (U_WSTRING_bIsUnicodeLanguage()) wp.sName[10] = 0;
    }
    if (T_NAV_bIsNotSharedLinkEX(nullptr, T_NAV_GROUP_DATA_nGetDefaultGroup()))
        wp.u8StatusByte |= NAV_STATUS_NOT_SHARED;
    const U16 slot = T_NAV_nAddWaypoint(&wp, FALSE);
    if (slot == NAV_NONE)
    {
        T_NAV_vSetNavUIError(CUR_Out_Of_Waypoint_Memory);
        prvClick(false);
        return;
    }
    T_NAV_GROUP_vSetWaypointVisible(slot);
    (void)T_NAV_GROUP_DATA_bAddLink(slot > 2999 ? NAV_NONE : T_NAV_GROUP_DATA_nGetDefaultGroup(), slot);
    T_NAV_GROUP_vSetCurrentHighlight(slot);
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        prvNote(CUR_Waypoint_Created, slot);
    }
    if (prvCursorActive()) T_NAV_vUpdateCursorWaypoint(slot);
    prvRedraw();
    prvClick(true);
}

U8 prvDefaultIcon(void)
{
    U32 icon = 0;
    return prvFetchU32(FCID("SWDI"), &icon, true) ? (U8)icon : 0;
}

// Marks with the default icon and no name, with the last-waypoint tracking on around it.
void prvMarkWithDefaultIcon(void)
{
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
    if (bMarkValid) *bMarkValid = TRUE;
    if (ptMark) *ptMark = p;
    prvStoreMark(p, depth, u8Icon, sWaypointName, true);
}

void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char* sWaypointName, U8 u8Icon, POINT* ptMark,
                                              BOOLEAN* bMarkValid)
{
    if (!ptMark) return;
    if (bMarkValid) *bMarkValid = TRUE;
    prvStoreMark(*ptMark, prvCursorActive() ? 0 : prvDepthCentimetres(), u8Icon, sWaypointName, false);
}

BOOLEAN T_NAV_vGetPosBeforeMark(POINT* ptMark, BOOLEAN bVesselPosition)
{
    if (!ptMark) return FALSE;
    U16 depth = 0;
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
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (T_NAV_bWaypointUsedInRoute(n, T_NAV_pGetCurrentRoute()) || T_NAV_bWaypointUsedInSavedRoute(n))
    {
        T_NAV_vSetNavUIError(CUR_Used_In_Route);
        prvClick(false);
        return;
    }
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), (U16)n);
    (void)T_NAV_bDeleteWaypoint(n, FALSE);
    prvClick(true);
}

// Sets ITWP or IGWP to w, offers its removal, and removes the other (without a click).
void prvSetRing(U32 w, bool bTarget)
{
    prvPutU32(bTarget ? FCID("ITWP") : FCID("IGWP"), w, D_WAYPOINT);
    prvRegisterInNavViews(bTarget ? CUR_Remove_Target : CUR_Remove_Grid,
                          bTarget ? MENU_REMOVE_TARGET : MENU_REMOVE_GRID,
                          bTarget ? T_NAV_vRemoveTarget : T_NAV_vRemoveGrid);
    U32 other = NO_WAYPOINT;
    if (prvFetchU32(bTarget ? FCID("IGWP") : FCID("ITWP"), &other) && other != NO_WAYPOINT)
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

void T_NAV_vRemoveTargetNow(void)
{
    prvPutU32(FCID("ITWP"), NO_WAYPOINT, D_WAYPOINT);
    prvRemoveFromNavViews(CUR_Remove_Target);
}
void T_NAV_vRemoveTarget(void)
{
    T_NAV_vRemoveTargetNow();
    prvClick(true);
}
void T_NAV_vRemoveGridNow(void)
{
    prvPutU32(FCID("IGWP"), NO_WAYPOINT, D_WAYPOINT);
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
    if (prvFetchU32(FCID("CLRT"), &r)) (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)r);
}

void T_NAV_vDeleteLastSavedRoute(void)
{
    U32 r = 0;
    if (!prvFetchU32(FCID("CLRT"), &r)) return;
    log_me("[%d]%s: index last route saved = %d\n", __LINE__, __func__, (int)r);
    (void)T_NAV_bDeleteRoute(r, FALSE);
}

int T_NAV_iProximitySortBoat(const void* X, const void* Y)
{
    const F32 a = static_cast<const F32*>(X)[0], b = static_cast<const F32*>(Y)[0];
    return a == b ? 0 : a > b ? 1 : -1;
}

int T_NAV_iProximitySortCenter(const void* X, const void* Y)
{
    const F32 a = static_cast<const F32*>(X)[1], b = static_cast<const F32*>(Y)[1];
    return a == b ? 0 : a > b ? 1 : -1;
}

// ---- lake lists and "Cursor To Waypoint" ----

void T_NAV_vRegisterLakeList(void)
{
    if (U_CHART_GENERIC_nLakeListGetNumberOfRecords(0) > 0)
        (void)U_MENU_bRegisterMainActionMenu(CUR_Lake_List, CUR_JQ_Chart, MENU_CHART_LOCATIONS,
                                             T_NAV_vSelectLakeListToCursorTo, FALSE, M_BASIC);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Lake_List, CUR_JQ_Chart);
}

namespace nav_cursor
{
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
    if (prvFetchS32(FCID("SCON"), &east))
    {
        (void)prvFetchS32(FCID("SCOT"), &north);
        p.x = prvWrapX((S64)p.x - east);
        p.y -= north;
    }
    if (scale > 0)
        prvPutS32(T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL")
                                                                                 : FCID("SNCS"),
                  scale, D_UNKNOWN);
    prvPutF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
}

void T_NAV_vSelectPQLake(void)
{
    char name[64] = {};
    BOOLEAN bLoaded = FALSE, bSearching = FALSE;
    U32 loadTimer = 0, loadPercent = 0, searchTimer = 0, searchPercent = 0;
    S32 results = 0;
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
    U_MENU_vClearMenus();
    T_PELLANDORIX_vSetupPellandorixMenu((U32)s32Index);
}

void T_NAV_vSelectWaypointToCursorTo(void)
{
    prvOpened(T_NAV_EDIT_bSelectWaypointSetup(T_NAV_vCursorToWaypoint, nullptr,
                                              prvText(CUR_Select_Waypoint_Cursor), TRUE),
              CUR_No_Saved_Waypoints);
}

// ==== the navigation keys =====================================================================

namespace nav_cursor
{
// The scale item the zoom keys step in the current pane, and whether a zoom in also writes
// its zoom-control items (K?MC for SNCS, K?LC for SNCL).
FOURCHARID prvScaleItem(FOURCHARID* pZoom, FOURCHARID* pStep, FOURCHARID* pTime)
{
    const LAYER_ID view = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
    *pZoom = *pStep = *pTime = 0;
    if (T_NAV_bIsMyBirdsEyeCursorView(view, split)) return FCID("SNBS");
    if (split == SPLIT_LEFT_WINDOW &&
        (view == CHART_PLUS_CHART_VIEW_PRIORITY || view == CHART_PLUS_CHART_ICE_VIEW_PRIORITY ||
         view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY))
    {
        *pZoom = FCID("KZLC");
        *pStep = FCID("KSLC");
        *pTime = FCID("KTLC");
        return FCID("SNCL");
    }
    *pZoom = FCID("KZMC");
    *pStep = FCID("KSMC");
    *pTime = FCID("KTMC");
    return FCID("SNCS");
}

void prvFinishZoom(void)
{
    U32 nip = 0;
    if (prvFetchU32(FCID("INIP"), &nip) && nip != 0) prvPutB(FCID("IARO"), TRUE);
    prvClick(true);
    s_u32ZoomKeyDownTime = 0;
}

void prvZoomRelease(bool bIn)
{
    prvPutB(FCID("KZHD"), FALSE);
    if (s_u32ZoomKeyDownTime == 0) return;
    FOURCHARID zoom, step, time;
    const FOURCHARID item = prvScaleItem(&zoom, &step, &time);
    S32 scale = 0;
    const bool bRead = prvFetchS32(item, &scale);
    const S32 lowest = U_CHART_GENERIC_bIsChartTarnwolden() ? 10 : 9;
    if (bIn && bRead && scale >= lowest)
    {
        prvPutS32(item, scale - 1, D_UNKNOWN);
        if (zoom)
        {
            prvPutS32(zoom, 1, D_UNKNOWN);
            prvPutF(step, 0.0, D_UNKNOWN);
            prvPutS32(time, 0, D_UNKNOWN);
        }
        prvFinishZoom();
    }
    else if (!bIn && bRead && scale <= 24)
    {
        prvPutS32(item, scale + 1, D_UNKNOWN);
        prvFinishZoom();
    }
    else
    {
        prvClick(false);
        s_u32ZoomKeyDownTime = 0;
    }
}

void prvGoToKey(void)
{
    if (s_bGoToMenu)
    {
        if (prvCursorActive())
        {
            T_NAV_vHandleGoTo_GoToCursorPosition();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    prvClick(true);
    POINT boat{}, cursor{};
    if (T_NAV_bIsMOBInProgress())
    {
        T_NAV_vSetNavUINoteWithTimeout(CUR_MOB_In_Progress, nullptr, 2, FALSE);
        prvClick(false);
        return;
    }
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(CUR_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    BOOLEAN bActive = FALSE;
    if (!T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ||
        !H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr))
    {
        T_NAV_vHandleGoTo_Common(FALSE);
        return;
    }
    if (!bActive)
        T_NAV_vHandleGoTo_Common(FALSE);
    else if (prvCursor(&cursor))
    {
        const U32 w = prvCursorWaypoint();
        const U32 n = w != NO_WAYPOINT ? T_NAV_vGetRoutesUsingWaypoint(w, s_aRoutesUnderCursor) : 0;
        if (n > 0)
            T_NAV_vActivateGoToMenu(n);
        else
            T_NAV_vHandleGoTo_Common(TRUE);
    }
    else
    {
        prvClick(false);
        return;
    }
    prvRedraw();
}

void prvInfoKey(void)
{
    if (s_pSnapshotThumbnailPreview)
    {
        static const DB_TEXT_TABLE s_aItems[2] = {CUR_Chart_Info, CUR_View_Snapshot};
        (void)U_MENU_ActivateInfoMenu(CUR_Waypoint_Info, s_aItems, 2, FALSE, nullptr);
        prvClick(true);
        return;
    }
    T_NAV_vHandleInfo();
}
} // namespace nav_cursor

void T_NAV_vHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (T_NAV_bTrackMemoryWarningShown())
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
        T_NAV_vTrackMemoryWarningDismissed();
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
        return;
    }
    // A queued confirmation box holds the keys while it is shown, then the dialogs.
    if (T_NAV_CONF_bHandleKeys(pMsg) || T_NAV_EDIT_bHandleKeys(pMsg) || T_NAV_GROUP_bHandleKeys(pMsg) ||
        T_NAV_INFO_bHandleKeys(pMsg))
        return;
    if (s_pSnapshotPreview)
    {
        if (pMsg->key == KEY_BIT_EXIT)
        {
            T_NAV_vUnRegisterSnapshotPreviewLayer();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        s_bChartSnapEnable = FALSE;
        const LAYER_ID view = U_VIEW_eCurrentView();
        if (view == BIRDS_EYE_VIEW_PRIORITY || view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
            view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
            (view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY &&
             U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW))
            prvPutF(FCID("ICHD"), 0.0, D_HEADING);
        if (prvCursorActive())
        {
            T_NAV_vMakeCursorInactive();
            prvClick(true);
        }
        else
            prvClick(false);
        break;
    }
    case KEY_BIT_CURSOR:
        log_me("Get cursor message %d\n", (int)H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
        if (pMsg->state == KEY_DOWN)
        {
            if (s_clkChartSnap) (void)L_TIMER_Stop(s_clkChartSnap);
            T_NAV_vHandleCursor(pMsg->cursor, (S32)pMsg->count, pMsg->state);
            s_bCursorMoveKeyDown = TRUE;
        }
        else if (s_bCursorMoveKeyDown)
        {
            s_bCursorMoveKeyDown = FALSE;
            s_bChartSnapEnable = TRUE;
            s_lastCursorKeyChange = *pMsg;
            if (!s_clkChartSnap) s_clkChartSnap = L_TIMER_Allocate();
            if (s_clkChartSnap) (void)L_TIMER_Start(s_clkChartSnap, SNAP_DELAY_MS, 0, SEMA_CURSOR_STOP);
        }
        break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
        if (pMsg->state == KEY_DOWN)
            s_u32ZoomKeyDownTime = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
        else
            prvZoomRelease(pMsg->key == KEY_BIT_ZOOM_IN);
        break;
    case KEY_BIT_MARK:
        if (pMsg->state == KEY_DOWN)
            (void)L_TIMER_GetElapsed(&s_MarkKeyDownStartTimer);
        else if (pMsg->state == KEY_UP && L_TIMER_GetElapsed(&s_MarkKeyDownStartTimer) <= MARK_LONGEST_MS)
        {
            prvClick(true);
            T_NAV_vHandleMarkKey();
        }
        break;
    case KEY_BIT_GOTO:
        prvGoToKey();
        break;
    case KEY_BIT_INFO:
        prvInfoKey();
        break;
    default:
        prvClick(false);
        break;
    }
}

void T_NAV_vHandleCursorStop(void)
{
    if (!s_bChartSnapEnable) return;
    s_bChartSnapEnable = FALSE;
    T_NAV_vHandleCursor(s_lastCursorKeyChange.cursor, (S32)s_lastCursorKeyChange.count,
                        s_lastCursorKeyChange.state);
}

// ==== Go To, cursor and route menus ===========================================================

namespace nav_cursor
{
// Title records of the routes-under-cursor slots: the express items and the Go To info
// menu's lists of a route not travelled, and the Go To info menu's lists of a travelled one.
const DB_TEXT_TABLE s_aDisplayedRoutes[5] = {CUR_Route0, CUR_Route1, CUR_Route2, CUR_Route3, CUR_Route4};
const DB_TEXT_TABLE s_aTravelledRoutes[5] = {CUR_Route_Travelled0, CUR_Route_Travelled1, CUR_Route_Travelled2,
                                             CUR_Route_Travelled3, CUR_Route_Travelled4};

const DB_TEXT_TABLE s_aSlotChoices[4] = {CUR_Travel_Forward, CUR_Travel_Reverse, CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotConfirm[4] = {FALSE, FALSE, FALSE, TRUE};
const DB_TEXT_TABLE s_aSlotTravelledChoices[2] = {CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotTravelledConfirm[2] = {FALSE, TRUE};

#define NAV_SLOT_ACTIONS(n)                                                                                  \
    {                                                                                                        \
        T_NAV_vTravelForwardRoute##n, T_NAV_vTravelReverseRoute##n, T_NAV_vEditCursoredRoute##n,             \
            T_NAV_vDeleteCursoredRoute##n                                                                    \
    }
MENU_ACTION_FUNCTION* const s_aSlotFunctions[5][4] = {
    NAV_SLOT_ACTIONS(0), NAV_SLOT_ACTIONS(1), NAV_SLOT_ACTIONS(2), NAV_SLOT_ACTIONS(3), NAV_SLOT_ACTIONS(4)};
#undef NAV_SLOT_ACTIONS

FOURCHARID prvSlotItem(U32 n)
{
    return FOURCHARID('I', 'R', 'T', (char)('0' + n));
}

// The routes using the cursor waypoint into the slots; the items of every slot holding one.
void prvRegisterSlots(LAYER_ID view, SPLIT_WINDOW_TYPE split)
{
    const U32 w = prvCursorWaypoint();
    const U32 n = T_NAV_vGetRoutesUsingWaypoint(w, s_aRoutesUnderCursor);
    log_me("[%d]%s: %d routes using waypoint\n", __LINE__, __func__, (int)n);
    for (U32 i = 0; n > 0 && i < 5; ++i)
        if (s_aRoutesUnderCursor[i] >= 0)
            T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s_aRoutesUnderCursor[i]);
}

bool prvIpneFalse(void)
{
    BOOLEAN b = TRUE;
    return H_DATABASE_bFetchBoolean(FCID("IPNE"), &b, nullptr, nullptr) && !b;
}

U32 prvCurrentRouteCount(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    return U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
}
} // namespace nav_cursor

void T_NAV_vHandleGoTo_Common(BOOLEAN bActiveCursor)
{
    (void)U_MENU_bRegisterFloatingMenu(
        CUR_Go_To, bActiveCursor ? T_NAV_vHandleGoTo_GoToCursorPosition : nullptr, nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingActionMenu(CUR_Go_To, CUR_Nav_Data, nullptr, MENU_GOTO_NAV,
                                             T_NAV_vHandleGoTo_NavData, FALSE, M_BASIC);
    if (bActiveCursor)
        (void)U_MENU_bRegisterFloatingMenuActionExtItem(CUR_Go_To, CUR_GoTo_Position, nullptr, MENU_GOTO_POS,
                                                        T_NAV_vHandleGoTo_GoToCursorPosition, FALSE, FALSE,
                                                        FALSE, nullptr, M_BASIC);
    U32 nip = 0;
    if (prvFetchU32(FCID("INIP"), &nip, true) && nip != 0)
    {
        if (prvIpneFalse())
            (void)U_MENU_bRegisterFloatingActionMenu(CUR_Go_To, CUR_Cancel_Navigation, nullptr,
                                                     MENU_GOTO_CANCEL_NAV, T_NAV_vCancelNavigation, TRUE,
                                                     M_BASIC);
        const U32 count = prvCurrentRouteCount();
        if (count > 0)
        {
            (void)U_MENU_bRegisterFloatingActionMenu(CUR_Go_To, CUR_Reset_XTE, nullptr, MENU_GOTO_RESET_XTE,
                                                     T_NAV_vResetXTE, FALSE, M_BASIC);
            if (count > 2)
                (void)U_MENU_bRegisterFloatingActionMenu(CUR_Go_To, CUR_Skip_Next_Waypoint, nullptr,
                                                         MENU_GOTO_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint,
                                                         TRUE, M_BASIC);
        }
    }
    (void)U_MENU_ActivateFloatingMenu(CUR_Go_To);
    s_bGoToMenu = TRUE;
}

void T_NAV_vActivateGoToMenu(U32 u32RoutesUsingWP)
{
    S32 travelled = -1;
    (void)prvFetchS32(FCID("CCRT"), &travelled);
    // The menu task reads the list after this returns: it lives in a static.
    static DB_TEXT_TABLE titles[20];
    U32 n = 0;
    titles[n++] = CUR_GoTo_Position;
    if (u32RoutesUsingWP == 1)
    {
        titles[n++] = CUR_Forward_From_Point;
        titles[n++] = CUR_Reverse_From_Point;
        if (travelled < 0 || travelled != s_aRoutesUnderCursor[0])
        {
            titles[n++] = CUR_Travel_Forward;
            titles[n++] = CUR_Travel_Reverse;
        }
    }
    else
        for (U32 i = 0; i < 5 && i < u32RoutesUsingWP; ++i)
            titles[n++] = travelled >= 0 && travelled == s_aRoutesUnderCursor[i] ? s_aTravelledRoutes[i]
                                                                                 : s_aDisplayedRoutes[i];
    titles[n++] = CUR_Nav_Data;
    if (prvIpneFalse()) titles[n++] = CUR_Cancel_Navigation;
    const U32 count = prvCurrentRouteCount();
    if (count > 0)
    {
        titles[n++] = CUR_Reset_XTE;
        if (count > 2) titles[n++] = CUR_Skip_Next_Waypoint;
    }
    char altName[MENU_ALT_NAME_SIZE] = {};
    if (u32RoutesUsingWP == 1 && s_aRoutesUnderCursor[0] >= 0)
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        if (const ROUTE* r = T_NAV_pGetRoute((U32)s_aRoutesUnderCursor[0]))
            std::memcpy(altName, r->sName, std::min(sizeof altName - 2, sizeof r->sName));
    }
    (void)U_MENU_ActivateInfoMenu(CUR_GoTo_Menu, titles, (U8)n, u32RoutesUsingWP == 1 ? TRUE : FALSE,
                                  u32RoutesUsingWP == 1 ? altName : nullptr);
    prvClick(true);
}

void T_NAV_vClearGoToMenu(void)
{
    s_bGoToMenu = FALSE;
}

void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex)
{
    if (u32Index > 4)
    {
        log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
               (int)u32RouteIndex);
        return;
    }
    prvPutU32(prvSlotItem(u32Index), u32RouteIndex, D_UNKNOWN);
    S32 travelled = -1;
    (void)prvFetchS32(FCID("CCRT"), &travelled);
    log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
           (int)u32RouteIndex);
    if (s_aDisplayRoutesMenu[u32Index]) return;
    const bool bTravelled = travelled >= 0 && (U32)travelled == u32RouteIndex;
    (void)U_MENU_bRegisterHotActionListMenu(
        s_aDisplayedRoutes[u32Index], nullptr, (MENU_PRIORITY)(MENU_CURSORED_ROUTE_0 + u32Index),
        bTravelled ? s_aSlotTravelledChoices : s_aSlotChoices,
        bTravelled ? &s_aSlotFunctions[u32Index][2] : s_aSlotFunctions[u32Index], bTravelled ? 2 : 4, M_BASIC,
        (LAYER_ID)u32CurrentView, (SPLIT_WINDOW_TYPE)u32CurrentSplit, prvSlotItem(u32Index),
        bTravelled ? s_aSlotTravelledConfirm : s_aSlotConfirm);
    s_aDisplayRoutesMenu[u32Index] = TRUE;
}

void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index)
{
    for (S32 i = s32Index < 0 ? 0 : s32Index; i < 5 && (s32Index < 0 || i == s32Index); ++i)
        if (s_aDisplayRoutesMenu[i])
        {
            (void)U_MENU_bUnregisterHotMenuItem(s_aDisplayedRoutes[i], (LAYER_ID)u32CurrentView,
                                                (SPLIT_WINDOW_TYPE)u32CurrentSplit);
            s_aDisplayRoutesMenu[i] = FALSE;
        }
}

void T_NAV_vDeleteCursoredRoute(U32 u32Index)
{
    const FOURCHARID item = prvSlotItem(u32Index);
    U32 r = 0;
    (void)prvFetchU32(item, &r);
    log_me("[%d]%s: %c%c%c%c route index = %d\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + u32Index),
           (int)r);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    log_me("[%d]%s: unregisterd all displayed routes\n", __LINE__, __func__);
    (void)T_NAV_bDeleteRoute(r, FALSE);
    prvRegisterSlots(view, split);
}

#define NAV_SLOT_MEMBERS(n)                                                                                  \
    void T_NAV_vEditCursoredRoute##n(void)                                                                   \
    {                                                                                                        \
        (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)prvU32Or(prvSlotItem(n), NAV_NONE));       \
    }                                                                                                        \
    void T_NAV_vDeleteCursoredRoute##n(void)                                                                 \
    {                                                                                                        \
        T_NAV_vDeleteCursoredRoute(n);                                                                       \
    }
NAV_SLOT_MEMBERS(0)
NAV_SLOT_MEMBERS(1)
NAV_SLOT_MEMBERS(2)
NAV_SLOT_MEMBERS(3)
NAV_SLOT_MEMBERS(4)
#undef NAV_SLOT_MEMBERS

// ---- single items ----

namespace nav_cursor
{
// Which of the single items exist (set where they are registered, on the first fix and on
// store changes).
BOOLEAN s_bLastRouteMenuCreated = FALSE;
BOOLEAN s_bCurrentActiveRouteMenuCreated = FALSE;
BOOLEAN s_bLastWaypointMenuCreated = FALSE;
} // namespace nav_cursor

void T_NAV_vUnregister_Last_Saved_Route_Menu(void)
{
    for (const VIEW_PANE& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Route_Last, v.view, v.split);
    U32 last = 0;
    if (prvCursorWaypoint() != NO_WAYPOINT && prvFetchU32(FCID("CLRT"), &last))
        for (U32 i = 0; i < 5; ++i)
            if (prvU32Or(prvSlotItem(i), NO_WAYPOINT) == last)
            {
                const LAYER_ID view = U_VIEW_eCurrentView();
                const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
                T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
                prvRegisterSlots(view, split);
                break;
            }
    s_bLastRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Current_Traveling_Route_Menu(void)
{
    for (const VIEW_PANE& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Reverse, v.view, v.split);
    s_bCurrentActiveRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Last_Waypoint_Menu(void)
{
    for (const VIEW_PANE& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint_Last, v.view, v.split);
    s_bLastWaypointMenuCreated = FALSE;
}

namespace nav_cursor
{
BOOLEAN s_bCursorToWaypointMenuCreated = FALSE;
const VIEW_PANE s_aCursorToWaypointPanes[15] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
} // namespace nav_cursor

void T_NAV_vUpdateCursorToWaypointMenuRegistration(void)
{
    const bool bAny = T_NAV_bWaypointsExist();
    if (bAny && !s_bCursorToWaypointMenuCreated)
    {
        // Before the menu task publishes its mailbox nothing is sent: the item stays to be made.
        BOOLEAN bSent = FALSE;
        for (const VIEW_PANE& v : s_aCursorToWaypointPanes)
            bSent |= U_MENU_bRegisterHotActionMenu(CUR_Cursor_To_Waypoint, nullptr, MENU_CURSOR_WAYPOINT,
                                                   T_NAV_vSelectWaypointToCursorTo, FALSE, M_ADVANCED, v.view,
                                                   v.split);
        s_bCursorToWaypointMenuCreated = bSent;
    }
    else if (!bAny && s_bCursorToWaypointMenuCreated)
        T_NAV_vUnregister_CursorTo_Waypoint_Menu();
}

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void)
{
    for (const VIEW_PANE& v : s_aCursorToWaypointPanes)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Cursor_To_Waypoint, v.view, v.split);
    s_bCursorToWaypointMenuCreated = FALSE;
}

BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void)
{
    return s_bCursorToWaypointMenuCreated;
}

// ---- the lake chart's "Overlay Options" ----

namespace nav_cursor
{
const DB_TEXT_TABLE s_aHiddenVisible[2] = {Hidden, Visible};
const U32 s_aZeroOne[2] = {0, 1};
const MENU_LIMITS s_aTransparencyLimits[] = {{U_NONE, 0, 100, 10}};
const MENU_LIMITS s_aDepthColorLimits[] = {{U_NONE, -1, 10, 1}};
const MENU_LIMITS s_aHighlightLimits[] = {
    {U_METRES, 0, 260, 0.25f}, {U_FEET, 0, 800, 1}, {U_FATHOMS, 0, 130, 1}, {U_NONE, 0, 260, 1}};
const MENU_LIMITS s_aHighlightRangeLimits[] = {
    {U_METRES, 0, 20, 0.25f}, {U_FEET, 0, 60, 1}, {U_FATHOMS, 0, 10, 1}, {U_NONE, 0, 10, 1}};
const MENU_LIMITS s_aShallowLimits[] = {
    {U_METRES, 0, 10, 0.25f}, {U_FEET, 0, 30, 1}, {U_FATHOMS, 0, 5, 1}, {U_NONE, 0, 10, 1}};
} // namespace nav_cursor

void T_NAV_vRegisterTWFloatingMenus(void)
{
    U_MENU_vClearMenus();
    (void)U_MENU_bRegisterFloatingMenu(CUR_Overlay_Options, nullptr, nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingSelectorMenu(CUR_Overlay_Options, CUR_Contour_Lines, nullptr,
                                               MENU_CONTOUR_LINES, FCID("SCRL"), 2, s_aHiddenVisible,
                                               s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterFloatingActionMenu(CUR_Overlay_Options, CUR_Map_Overlay, nullptr,
                                             MENU_OVERLAY_LAYER_MENU, T_CHART_SELECT_vSetupMenuOverlayExpress,
                                             FALSE, M_BASIC);
    U32 base = 0;
    S32 overlay = -1;
    (void)prvFetchU32(FCID("CLMB"), &base);
    (void)prvFetchS32(FCID("CLRO"), &overlay);
    log_me("[%d]%s: u32BaseLayerIndex %d, s32OverlayLayerIndexR %d", __LINE__, __func__, (int)base,
           (int)overlay);
    if (overlay < 0 || (U32)overlay >= U_CHART_GENERIC_u32NumOfRecords())
    {
        overlay = -1;
        prvPutS32(FCID("CLRO"), -1, D_UNKNOWN);
    }
    (void)U_MENU_bRegisterFloatingMenuSliderItem(CUR_Overlay_Options, CUR_Overlay_Transparency, nullptr,
                                                 MENU_PLOTRAFIX_MAIN_TRANSPARENCY, FCID("CART"),
                                                 s_aTransparencyLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)T_CHART_bSetTransparencyRegister(TRUE, TRUE);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(CUR_Overlay_Options, CUR_Depth_Colors, nullptr,
                                                 MENU_DEPTH_COLORS, FCID("SCRC"), s_aDepthColorLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(CUR_Overlay_Options, CUR_Depth_Highlight, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH, FCID("SCRD"), s_aHighlightLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(CUR_Overlay_Options, CUR_Depth_Highlight_Range, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH_RANGE, FCID("SCRQ"),
                                                 s_aHighlightRangeLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(CUR_Overlay_Options, CUR_Shallow_Water_Highlight, nullptr,
                                                 MENU_SAFETY_DEPTH, FCID("SCRZ"), s_aShallowLimits, nullptr,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_ActivateFloatingMenu(CUR_Overlay_Options);
}

// ==== travelling stored routes ================================================================

namespace nav_cursor
{
// The "BEGIN" waypoint the last turn-around stored: the next turn deletes it first, so turning
// a route round again and again keeps one such slot.
S16 s_s16StoredBeginSlot = -1;

void prvEndForTravel(bool bDropCompletion)
{
    if (bDropCompletion) T_NAV_pGetRouteTravel()->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
}

void prvRouteNote(const ROUTE* pRoute, bool bReverse)
{
    char name[24] = {};
    std::memcpy(name, pRoute->sName, sizeof pRoute->sName);
    T_NAV_vSetNavUINote(bReverse ? CUR_Route_Begun_Reverse : CUR_Route_Begun, name, TRUE);
}

// Copies pRoute's header into the current route with no entries.
void prvCopyHeader(const ROUTE* pRoute)
{
    ROUTE* c = T_NAV_pGetCurrentRoute();
    *c = *pRoute;
    U_NAV_TWR_vSetRouteCount(c, 0);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->nRoutePointTarget = 1;
    t->nRoutePointUsed = 0;
}

void prvTravelSlot(U32 n, bool bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(n), NAV_NONE);
    log_me("[%d]%s: (%c%c%c%c) travel route %d %s\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + n),
           (int)r, bReverse ? "reverse" : "forward");
    T_NAV_vTravelSavedRoute(r, 0, bReverse ? TRUE : FALSE);
}

void prvFromPointSlot(U32 n, bool bReverse)
{
    log_me("[%d]%s: (%c%c%c%c) travel route %d (partial) %s\n", __LINE__, __func__, 'I', 'R', 'T',
           (char)('0' + n), (int)prvU32Or(prvSlotItem(n), NAV_NONE), bReverse ? "reverse" : "forward");
    T_NAV_vTravelCursoredRouteFromPoint(n, bReverse ? TRUE : FALSE);
}
} // namespace nav_cursor

void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    prvEndForTravel(true);
    bool bGood = false;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = nIndex < NAV_MAX_ROUTES ? T_NAV_pGetRoute(nIndex) : nullptr;
        bGood = r && !T_NAV_vTravelMemoryRoute(r, u32StartAt, bReverse);
    }
    if (bGood) prvPutS32(FCID("CCRT"), (S32)nIndex, D_UNKNOWN);
    prvClick(bGood);
}

void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    T_NAV_vTravelSavedRoute(nIndex, u32StartAt, bReverse);
}

BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE* pRoute, U32 u32StartAt, BOOLEAN bReverse)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    log_me("[%d]%s: start from waypoint %d in list, s_s32MiddleWPIndex = %d, s_bReverse = %d, bReverse = %d, "
           "initial travel backwards = %d\n",
           __LINE__, __func__, (int)u32StartAt, (int)t->s32MiddleWPIndex, (int)t->bReverse, (int)bReverse,
           (int)t->bInitialTravelBackwards);
    prvEndForTravel(false);
    if (t->bShortenedRoute && !t->bInitialTravelBackwards)
    {
        t->bShortenedRoute = FALSE;
        log_me("[%d]%s: shortened route, increment start\n", __LINE__, __func__);
        ++u32StartAt;
    }
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return TRUE;
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->pCurrentRoute = pRoute;
    t->s16UnifiedRouteSave = -1;
    const bool bMiddle = t->s32MiddleWPIndex >= 0 && (U32)t->s32MiddleWPIndex < count;
    std::vector<U16> order;
    if (bReverse)
    {
        const bool bBack = bMiddle && t->bReverse && !t->bInitialTravelBackwards;
        for (S32 i = (S32)count - 1; i >= (bBack ? t->s32MiddleWPIndex : 0); --i)
            order.push_back(pRoute->anWaypoint[i]);
        if (bBack) order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else if (bMiddle && t->bReverse && t->bInitialTravelBackwards)
    {
        for (S32 i = 0; i <= t->s32MiddleWPIndex; ++i)
            order.push_back(pRoute->anWaypoint[i]);
        order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else
        for (U32 i = 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    BOOLEAN bRefused = FALSE;
    for (U16 w : order)
    {
        log_me("[%d]%s: add WP %d to route\n", __LINE__, __func__, (int)w);
        if (!T_NAV_bWaypointToCurrentRoute(w))
        {
            bRefused = TRUE;
            break;
        }
    }
    prvRouteNote(pRoute, bReverse);
    if (u32StartAt != 0)
    {
        const U32 have = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
        if ((S32)have < t->s16RouteWPCount)
        {
            t->bShortenedRoute = TRUE;
            log_me("[%d]%s: shortened route = TRUE\n", __LINE__, __func__);
        }
        t->nRoutePointTarget = bReverse ? (S32)(count - u32StartAt) : (S32)(u32StartAt + 1);
        log_me("[%d]%s: %d of %d waypoints, target %d\n", __LINE__, __func__, (int)have, (int)count,
               (int)t->nRoutePointTarget);
        const U32 nip = (U32)t->nRoutePointTarget;
        prvPutU32(FCID("INIP"), nip, D_UNKNOWN);
        if (nip < have) prvPutU32(FCID("IDWP"), T_NAV_pGetCurrentRoute()->anWaypoint[nip], D_WAYPOINT);
        T_NAV_vRecalculate();
    }
    t->bCurrentRouteHasChanged = FALSE;
    t->bReverse = FALSE;
    return bRefused;
}

void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(u32Index), NAV_NONE);
    const U32 w = prvCursorWaypoint();
    S32 at = -1;
    U32 count = 0;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const ROUTE* p = r < NAV_MAX_ROUTES ? T_NAV_pGetRoute(r) : nullptr;
        count = p ? std::min<U32>(U_NAV_TWR_u32RouteCount(p), NAV_MAX_ROUTE_LEGS) : 0;
        for (U32 i = 0; i < count && at < 0; ++i)
            if (p->anWaypoint[i] == w) at = (S32)i;
    }
    if (at < 0) return;
    log_me("[%d]%s: cursored waypoint is %d of %d\n", __LINE__, __func__, (int)at + 1, (int)count);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->s32MiddleWPIndex = at;
    t->bStartedRouteInMiddle = TRUE;
    t->s16RouteWPCount = (S16)(count + 1);
    if (bReverse) t->bInitialTravelBackwards = TRUE;
    T_NAV_vTravelSavedRoute(r, (U32)at, bReverse);
}

void T_NAV_vReverseRoute(void)
{
    S32 travelled = -1;
    if (!prvFetchS32(FCID("CCRT"), &travelled) || travelled < 0) return;
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    // Counted before the old BEGIN goes: deleting it takes it out of the current route too.
    const U32 total = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    if (s_s16StoredBeginSlot >= 0)
    {
        (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_s16StoredBeginSlot);
        s_s16StoredBeginSlot = -1;
    }
    const U16 slot = T_NAV_nAddWaypoint(&t->RouteStartWaypoint, TRUE);
    t->bReverse = TRUE;
    t->s16RouteStartWPIndex = slot == NAV_NONE ? -1 : (S16)slot;
    s_s16StoredBeginSlot = t->s16RouteStartWPIndex;
    char name[16] = {};
    std::memcpy(name, t->RouteStartWaypoint.sName, sizeof t->RouteStartWaypoint.sName);
    log_me("[%d]%s: current stop = %d, start WP index = %d, WP name = %s\n", __LINE__, __func__, (int)nip,
           (int)t->s16RouteStartWPIndex, name);
    if (nip < 2)
    {
        T_NAV_vEndNavigationNow();
        T_NAV_vRestartAutoZoom();
        t->bRecalculate = FALSE;
        return;
    }
    if (t->bCurrentRouteIsInReverse)
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(total - nip), (int)total);
        T_NAV_vTravelSavedRoute((U32)travelled, total - nip, FALSE);
    }
    else
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(nip - 2), (int)total);
        T_NAV_vTravelSavedRoute((U32)travelled, nip - 2, TRUE);
    }
}

void T_NAV_vTravelRoute(ROUTE* pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT* ptStart)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->s16UnifiedRouteSave = -1;
    if (u16RouteNdx == NAV_NONE)
        t->pCurrentRoute = nullptr;
    else
    {
        t->pCurrentRoute = T_NAV_pGetRoute(u16RouteNdx);
        prvPutS32(FCID("CCRT"), u16RouteNdx, D_UNKNOWN);
    }
    const S32 count = (S32)std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    std::vector<U16> order;
    if (bReverse)
    {
        const S32 start = u16StartNdx < 2 ? count : u16StartNdx;
        for (S32 i = std::min(start, count) - 1; i >= 0; --i)
            order.push_back(pRoute->anWaypoint[i]);
    }
    else
        for (S32 i = u16StartNdx ? u16StartNdx - 1 : 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    const bool bFromPoint = ptStart && ptStart->x != 0 && ptStart->y != 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const BOOLEAN ok = i == 0 && bFromPoint ? T_NAV_bStartRouteWithWayptOrigin(order[i], ptStart)
                                                : T_NAV_bWaypointToCurrentRoute(order[i]);
        if (!ok) break;
    }
    prvRouteNote(pRoute, bReverse);
    t->bCurrentRouteHasChanged = FALSE;
}

void T_NAV_vTravelForward(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, FALSE);
}

void T_NAV_vTravelReverse(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, TRUE);
}

#define NAV_SLOT_TRAVEL(n)                                                                                   \
    void T_NAV_vTravelForwardRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, false);                                                                             \
    }                                                                                                        \
    void T_NAV_vTravelReverseRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, true);                                                                              \
    }                                                                                                        \
    void T_NAV_vForwardFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, false);                                                                          \
    }                                                                                                        \
    void T_NAV_vReverseFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, true);                                                                           \
    }
NAV_SLOT_TRAVEL(0)
NAV_SLOT_TRAVEL(1)
NAV_SLOT_TRAVEL(2)
NAV_SLOT_TRAVEL(3)
NAV_SLOT_TRAVEL(4)
#undef NAV_SLOT_TRAVEL

// ==== chart-source menus, chart information and the AIS menus =================================

namespace nav_cursor
{
U_CHART_GENERIC_CHART_SOURCE_MODE s_eCurrentMapSource = CSM_UNKNOWN;
BOOLEAN s_bAISMenusRegistered = FALSE;
// Fishing-spot cards in a slot (known once the chart information first looked).
BOOLEAN s_bPellandorixKnown = FALSE;
BOOLEAN s_bPellandorixAvailable = FALSE;

const DB_TEXT_TABLE s_aLargeSmall[2] = {CUR_Large, CUR_Small};
const U32 s_aOneZero[2] = {1, 0};
const DB_TEXT_TABLE s_aOffOn[2] = {Off, On};
const DB_TEXT_TABLE s_aBorders[3] = {Hidden, CUR_MMC_SD_Only, CUR_All_Visible};
const U32 s_aZeroOneTwo[3] = {0, 1, 2};
const DB_TEXT_TABLE s_aDatumNames[30] = {CUR_Datum_7,  CUR_Datum_8,  CUR_Datum_10, CUR_Datum_11, CUR_Datum_1,
                                         CUR_Datum_2,  CUR_Datum_3,  CUR_Datum_12, CUR_Datum_4,  CUR_Datum_13,
                                         CUR_Datum_14, CUR_Datum_15, CUR_Datum_16, CUR_Datum_17, CUR_Datum_18,
                                         CUR_Datum_19, CUR_Datum_20, CUR_Datum_21, CUR_Datum_22, CUR_Datum_23,
                                         CUR_Datum_24, CUR_Datum_25, CUR_Datum_26, CUR_Datum_5,  CUR_Datum_27,
                                         CUR_Datum_6,  CUR_Datum_28, CUR_Datum_9,  CUR_Datum_29, CUR_Datum_0};
const U32 s_aDatumValues[30] = {7,  8,  10, 11, 1,  2,  3,  12, 4, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 25, 26, 5, 27, 6,  28, 9,  29, 0};
const MENU_LIMITS s_aShadedDepthLimits[] = {
    {U_METRES, 0, 60, 1}, {U_FEET, 0, 180, 1}, {U_FATHOMS, 0, 30, 1}, {U_NONE, 0, 10, 1}};
const DB_TEXT_TABLE s_aDetailChoices[5] = {CUR_Basic, CUR_Navigation, CUR_Underwater, CUR_All, CUR_Custom};
const U32 s_aDetailValues[5] = {0, 1, 2, 3, 4};
const MENU_LIMITS s_aCourseLineLimits[] = {{U_NONE, 0, 3600, 10}};

// The hot "Chart Declutter" panes: every navigation view but the bird's-eye panes.
bool prvDeclutterPane(const VIEW_PANE& v)
{
    return v.view != BIRDS_EYE_VIEW_PRIORITY &&
           !(v.view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && v.split == SPLIT_LEFT_WINDOW);
}

void prvSpotSoundings(bool bRegister)
{
    if (bRegister)
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Spot_Soundings, CUR_Chart, MENU_SPOT_SOUNDINGS,
                                               FCID("SCSS"), 2, s_aHiddenVisible, s_aZeroOne, M_ADVANCED);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Spot_Soundings, CUR_Chart);
}
} // namespace nav_cursor

U_CHART_GENERIC_CHART_SOURCE_MODE T_NAV_eGetCurrentMapSource(void)
{
    return s_eCurrentMapSource;
}

void T_NAV_vSetupVuvedavaChartMenu(BOOLEAN bEnable)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_3D_View_Outline, CUR_Map_Datum, CUR_Easy_View_Text, CUR_Map_Borders})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_3D_View_Outline, CUR_Chart, MENU_3D_VIEW_OUTLINE, FCID("SPVO"),
                                           2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Datum, CUR_Chart, MENU_MAP_DATUM, FCID("SDTM"), 30,
                                           s_aDatumNames, s_aDatumValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Easy_View_Text, CUR_Chart, MENU_EASY_VIEW_TEXT, FCID("SCOE"),
                                           2, s_aOffOn, s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Borders, CUR_Chart, MENU_MAP_BORDERS, FCID("SCMB"), 3,
                                           s_aBorders, s_aZeroOneTwo, M_BASIC);
}

void T_NAV_vSetupTarnwolderZuridereVhareMenu(BOOLEAN bEnable, BOOLEAN bTarnwolden)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_Shaded_Depth, CUR_Navaids_On_Birds_Eye, CUR_Lat_Lon_Grid})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    if (!bTarnwolden)
        (void)U_MENU_bRegisterMainSliderMenu(CUR_Shaded_Depth, CUR_Chart, MENU_SHADED_DEPTH, FCID("SCSD"),
                                             s_aShadedDepthLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Navaids_On_Birds_Eye, CUR_Chart,
                                           MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, FCID("SCSN"), 2, s_aHiddenVisible,
                                           s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Lat_Lon_Grid, CUR_Chart, MENU_LAT_LON_GRID, FCID("SCLG"), 2,
                                           s_aHiddenVisible, s_aZeroOne, M_BASIC);
}

void T_NAV_vUpdateChartMenu(void)
{
    const U_CHART_GENERIC_CHART_SOURCE_MODE eNew = U_CHART_GENERIC_eGetChartSourceMode();
    if (s_eCurrentMapSource != CSM_UNKNOWN)
    {
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Symbol_Size, CUR_Chart);
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Text_Size, CUR_Chart);
        T_NAV_vSetupVuvedavaChartMenu(FALSE);
        prvSpotSoundings(false);
        T_NAV_vSetupTarnwolderZuridereVhareMenu(FALSE, FALSE);
        for (const VIEW_PANE& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bUnregisterHotMenuItem(CUR_Chart_Declutter, v.view, v.split);
    }
    switch (eNew)
    {
    case CSM_NORMAL:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, FALSE);
        prvSpotSoundings(true);
        T_NAV_vSetupVuvedavaChartMenu(TRUE);
        for (const VIEW_PANE& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bRegisterHotActionMenu(CUR_Chart_Declutter, nullptr, MENU_CHART_DECLUTTER,
                                                    T_CHART_vChartDeclutter, FALSE, M_ADVANCED, v.view,
                                                    v.split);
        break;
    case CSM_TARNWOLDEN:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, TRUE);
        break;
    case CSM_TAMRISKBASEMAP:
        prvSpotSoundings(true);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Text_Size, CUR_Chart, MENU_CHART_TEXT_SIZE, FCID("SCTS"),
                                               2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Symbol_Size, CUR_Chart, MENU_CHART_SYMBOL_SIZE,
                                               FCID("SCYS"), 2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        break;
    default:
        break;
    }
    s_eCurrentMapSource = eNew;
    T_NAV_vRegisterChartDetailMenuItem();
    T_NAV_vRefreshBirdEyesViews();
}

void T_NAV_vRegisterChartDetailMenuItem(void)
{
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Chart_Detail_Level, CUR_Chart);
    U32 source = 0;
    if (prvFetchU32(FCID("IPCS"), &source, true) && source != 0) return;
    const bool bCustom = T_CHART_LAYER_bIsCustomNeeded();
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Chart_Detail_Level, CUR_Chart, MENU_CHART_DETAIL_LEVEL,
                                           FCID("SCDL"), bCustom ? 5 : 4, s_aDetailChoices, s_aDetailValues,
                                           bCustom ? M_ADVANCED : M_BASIC);
    U32 level = 0;
    T_CHART_LAYER_vSetupCustomChartLayerMenu(bCustom && prvFetchU32(FCID("SCDL"), &level, true) &&
                                             level == 4);
}

void T_NAV_vResetBaseOverlaySelections(void)
{
    for (const char* id : {"SCB1", "SCB2", "SCO1", "SCO2", "SO1R", "SO2R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), -1, P_NORMAL);
    for (const char* id : {"SCB3", "SCO3", "SO3R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), 0, P_NORMAL);
    T_CHART_vReloadCharts((U32)nCurrentLanguage());
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Base_Overlay_Reset, CUR_Chart_Card);
}

void T_NAV_vSetupChartInfo(void)
{
    U32 source = 0;
    const bool bSource = prvFetchU32(FCID("IPCS"), &source, true);
    if (!s_bPellandorixKnown)
    {
        // No slot reads as a fishing-spot card until that card reader exists.
        s_bPellandorixKnown = TRUE;
        s_bPellandorixAvailable = FALSE;
    }
    static DB_TEXT_TABLE items[4]; // read by the menu task later
    U8 n = 0;
    const bool bAis = s_bAISMenusRegistered;
    const bool bLakeOrTiles = bSource && (source == CSM_TARNWOLDEN || source == CSM_TAMRISKBASEMAP);
    if (s_bPellandorixAvailable && bSource && source == CSM_TARNWOLDEN)
        items[n++] = CUR_Pellandorix;
    else if (s_bPellandorixAvailable || !bLakeOrTiles)
    {
        items[n++] = CUR_Nearest_Port;
        items[n++] = CUR_Nearest_Tide_Station;
        items[n++] = CUR_Nearest_Current_Station;
    }
    if (bAis) items[n++] = CUR_Nearest_Target_Vessel;
    if (n == 0)
    {
        prvClick(false);
        return;
    }
    S32 lat = 0;
    if (!prvFetchS32(FCID("ILAT"), &lat, true))
    {
        T_NAV_vSetNavUIError(CUR_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    (void)U_MENU_ActivateInfoMenu(CUR_Chart_Info, items, n, FALSE, nullptr);
}

void T_NAV_vHandleInfo(void)
{
    if (prvCursorActive())
    {
        S32 lat = 0, lon = 0;
        F32 dlat = 0.0f, dlon = 0.0f;
        if (prvFetchS32(FCID("ICLT"), &lat, true) && prvFetchS32(FCID("ICLN"), &lon, true) &&
            prvFetchF(FCID("ICTD"), &dlat, true) && prvFetchF(FCID("ICND"), &dlon, true))
        {
            prvClick(true);
            POINT p{lon, lat};
            POSITION pos{dlat, dlon};
            T_CHART_INFO_vHandlePortInfoMenu(&p, &pos);
        }
        else
            prvClick(false);
        return;
    }
    if (!(U_CHART_GENERIC_bIsChartTamrisk() && !s_bAISMenusRegistered))
    {
        T_NAV_vSetupChartInfo();
        prvClick(true);
        return;
    }
    POINT boat{};
    if (!prvBoat(&boat)) return;
    POSITION pos{};
    (void)nv_MeterToDegr(&boat, &pos);
    T_NAV_INFO_vSetup(0, TRUE);
    T_CHART_INFO_vRequest(&boat, &pos);
}

void T_NAV_vSetupAISMenuItems(void)
{
    if (s_bAISMenusRegistered) return;
    static const DB_TEXT_TABLE s_aAis[1] = {CUR_AIS};
    (void)U_MENU_bRegisterMainSubMenu(CUR_AIS, Accessories, MENU_AIS, 1, s_aAis, s_aAis, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_Tracking_Target, CUR_AIS, MENU_AIS_TRACK_OPTION,
                                              FCID("SAIS"), 2, s_aOffOn, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_CPA_Limits, CUR_AIS, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit,
                                            FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_Target_List, CUR_AIS, MENU_AIS_TARGET_LIST,
                                            T_NAV_vAisTargetList, FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSliderMenu(CUR_Target_Course_Line, CUR_AIS, MENU_AIS_COURSE_LINE,
                                            FCID("STCL"), s_aCourseLineLimits, Off, CUR_Sixty_Minutes,
                                            nullptr, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_MMSI_Label, CUR_AIS, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                              s_aHiddenVisible, s_aZeroOne, M_BASIC);
    T_CHART_INFO_vAddNearestTargetVessel();
    s_bAISMenusRegistered = TRUE;
}

BOOLEAN T_NAV_bIsAISAvailable(void)
{
    return s_bAISMenusRegistered;
}

void T_NAV_vAisTargetList(void)
{
    prvClick(T_NAV_vAisTargetListSetup());
}

void T_NAV_vAisCPALimit(void)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    prvClick(true);
}

// ==== the confirmation queue ==================================================================
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "system/h_memory.h"
#include "ui/u_dialog.h"

namespace nav_cursor
{
constexpr U32 CONF_MAX_LINES = 10;
constexpr U16 CONF_LINE_WIDTH = 533;
struct CONF_INFO_TAG
{
    CONF_INFO_TAG* pNext;
    const char* pStatement;
    U32 nLang;
    int nLines;
    LINEOFTEXT lines[CONF_MAX_LINES];
    void (*pYes)(void);
    void (*pNo)(void);
    const char* pTitle;
    const ICON* pTitleIcon;
    const char* pLeftChoice;
    const char* pRightChoice;
};
CONF_INFO_TAG* s_pConf = nullptr;

const FONT_DEF* prvConfFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

// Takes the head off; with the queue empty the keys and the layer go too.
void prvConfRemoveHead(void)
{
    CONF_INFO_TAG* head = s_pConf;
    if (!head) return;
    s_pConf = head->pNext;
    if (!s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
    H_MEMORY_vFree(head);
}

void prvConfAnswer(void (*pAction)(void))
{
    if (pAction)
        pAction();
    else
        prvClick(true);
}
} // namespace nav_cursor

void T_NAV_CONF_vSetup(const char* pStatement, void (*pYes)(void), void (*pNo)(void))
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(pStatement, pNo, pYes, TRUE, 0);
}

void T_NAV_CONF_vShowOptions(const char* pTitle, const ICON* pTitleIcon, const char* pStatement,
                             const char* pLeftChoice, const char* pRightChoice, void (*pfLeftAction)(void),
                             void (*pfRightAction)(void))
{
    auto* c = static_cast<CONF_INFO_TAG*>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_TAG)));
    if (!c) return;
    std::memset(c, 0, sizeof *c);
    c->pTitle = pTitle;
    c->pTitleIcon = pTitleIcon;
    c->pStatement = pStatement;
    c->pLeftChoice = pLeftChoice;
    c->pRightChoice = pRightChoice;
    c->pNo = pfLeftAction;
    c->pYes = pfRightAction;
    c->nLang = (U32)nCurrentLanguage();
    LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
    const U16 n = pStatement ? U_DIALOG_u16ExtractTextIntoLines(pStatement, lines, prvConfFont(),
                                                                CONF_LINE_WIDTH, FALSE)
                             : 0;
    c->nLines = (int)std::min<U32>(n, CONF_MAX_LINES);
    std::memcpy(c->lines, lines, sizeof c->lines);
    L_MUTEX_Guard lock(RES_NAV_CONF);
    CONF_INFO_TAG** tail = &s_pConf;
    while (*tail)
        tail = &(*tail)->pNext;
    const bool bFirst = s_pConf == nullptr;
    *tail = c;
    if (bFirst)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_DIALOG_BOX);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                       REGISTER_DIALOG_BOX);
        (void)U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                    nullptr, nullptr);
    }
}

BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    L_MUTEX_Guard lock(RES_NAV_CONF);
    if (!s_pConf) return FALSE;
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        void (*pNo)(void) = s_pConf->pNo;
        prvConfAnswer(pNo);
        prvConfRemoveHead();
        break;
    }
    case KEY_BIT_CURSOR:
        if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST)
        {
            const CONF_INFO_TAG copy = *s_pConf;
            prvConfRemoveHead();
            prvConfAnswer(pMsg->cursor == CURSOR_EAST ? copy.pYes : copy.pNo);
        }
        else
            prvClick(false);
        break;
    case KEY_BIT_INFO:
    case KEY_BIT_GOTO:
    case KEY_BIT_MARK:
        prvClick(false);
        break;
    default:
        return FALSE;
    }
    prvRedraw();
    return TRUE;
}

void T_NAV_CONF_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (L_MUTEX_LockTime(RES_NAV_CONF, 100) == -22) return;
    const CONF_INFO_TAG* c = s_pConf;
    if (c)
    {
        const FONT_DEF* font = prvConfFont();
        S32 d = 0;
        for (int i = 0; i < c->nLines; ++i)
            d = std::max<S32>(d, c->lines[i].u16WidthOfLine);
        S32 b = 0, h = 24 * c->nLines + 42;
        const bool bTitle = c->pTitle || c->pTitleIcon;
        const S32 iconWidth = c->pTitleIcon ? (S32)G_ICON_u32GetWidth(c->pTitleIcon) : 0;
        if (bTitle)
        {
            b = (c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0) + 2 * iconWidth;
            h = 24 * c->nLines + 78;
        }
        S32 w = d + 4 < b ? b + 16 : d + 20;
        const S32 choices =
            (c->pLeftChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pLeftChoice) : 0) +
            (c->pRightChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice) : 0);
        w = std::max(w, choices);
        const S32 x = (pBitmap->pixels_wide - w - 160) / 2 + 160;
        const S32 y = (pBitmap->pixels_high - h) / 2;
        const COLOR* t = gCOLOR_pcolColorTable;
        POINT p{x, y};
        G_BOX_vDrawRounded(pBitmap, t[35], &p, (U32)w, (U32)h, 5);
        p = POINT{x + 1, y + 1};
        G_BOX_vDrawRounded(pBitmap, t[32], &p, (U32)(w - 2), (U32)(h - 2), 3);
        p = POINT{x + 2, y + 2};
        G_BOX_vDrawRoundedFilled(pBitmap, t[238], &p, (U32)(w - 4), (U32)(h - 4), 3);
        S32 top = y + h;
        if (bTitle)
        {
            POINT a{x + 2, top - 36}, e{x + w - 3, top - 36};
            G_LINE_vDraw(pBitmap, t[35], &a, &e);
            const S32 tw = c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0;
            const S32 tx = x + (w - tw) / 2;
            if (c->pTitleIcon)
            {
                POINT ip{tx - iconWidth - 4, top - 32};
                G_ICON_vPut(pBitmap, c->pTitleIcon, &ip);
            }
            if (c->pTitle)
            {
                POINT tp{tx, top - 28};
                G_STRING_vPut(pBitmap, t[35], &tp, font, (const BYTE*)c->pTitle);
            }
            top -= 36;
        }
        char cBuffer[102];
        for (int i = 0; i < c->nLines; ++i)
        {
            const U32 n = std::min<U32>(c->lines[i].u8NumberOfCharsInLine, 100);
            std::memcpy(cBuffer, c->lines[i].pcStartOfText, n);
            cBuffer[n] = 0;
            cBuffer[n + 1] = 0;
            POINT lp{x + 10, top - 24 * (i + 1)};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)cBuffer);
        }
        U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, t[35]);
        if (c->pLeftChoice)
        {
            POINT lp{x + 30, y + 10};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)c->pLeftChoice);
        }
        U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y + 5}, 26, t[35]);
        if (c->pRightChoice)
        {
            POINT rp{x + w - 28 - (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice), y + 10};
            G_STRING_vPut(pBitmap, t[35], &rp, font, (const BYTE*)c->pRightChoice);
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_CONF);
}

void T_NAV_CONF_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_CONF);
    while (s_pConf)
        prvConfRemoveHead();
}

void T_NAV_CONF_vRemoveAllMatching(const char* pStatement)
{
    const bool bHad = s_pConf != nullptr;
    for (CONF_INFO_TAG** p = &s_pConf; *p;)
        if ((*p)->pStatement == pStatement)
        {
            CONF_INFO_TAG* gone = *p;
            *p = gone->pNext;
            H_MEMORY_vFree(gone);
        }
        else
            p = &(*p)->pNext;
    if (bHad && !s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
}
