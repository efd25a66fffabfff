#include "nav/t_nav.h"
#include "cards/t_mmc.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "fishing/sfs.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_circle.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_edit.h"
#include "platform/h_display.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/model.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
// The thumbnail under the cursor and the drawing's one-shot request to register its layer.
NAV_SNAPSHOT_STATE s_Snapshot = {nullptr, FALSE};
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
    if (!s_Snapshot.pSnapshotThumbnailPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
    s_Snapshot.pSnapshotThumbnailPreview = nullptr;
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
    if (t != s_Snapshot.pSnapshotThumbnailPreview)
    {
        prvRemoveSnapshotThumbnail();
        s_Snapshot.pSnapshotThumbnailPreview = t;
        s_Snapshot.bRegisterThumbnailLayer = t ? TRUE : FALSE;
    }
}

NAV_SNAPSHOT_STATE* T_NAV_pGetSnapshotState(void)
{
    return &nav_cursor::s_Snapshot;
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
    if (s_Snapshot.pSnapshotThumbnailPreview)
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

// ---- navigation drawing ----

namespace
{
constexpr S32 DRAW_WORLD_MM = 40076600;
constexpr S32 DRAW_HALF_WORLD_MM = 20038300;

// The last heading-line setting the boat read.
BOOLEAN s_bHeadingLine = FALSE;
// Proximity-flag candidates of this draw.
S16 s_ProxTable[NAV_MAX_WAYPOINT_SLOTS];
U32 s_u32WPPCount = 0;
// The view whose bitmap the proximity flags go to.
NAV_VIEW_INFO* s_pFlagView = nullptr;

// Centre-relative offset of p, x taken the short way across the date line.
POINT Offset(const POINT& p, const POINT& centre)
{
    S32 dx = p.x - centre.x;
    if (dx > DRAW_HALF_WORLD_MM)
        dx -= DRAW_WORLD_MM;
    else if (dx < -DRAW_HALF_WORLD_MM)
        dx += DRAW_WORLD_MM;
    return POINT{dx, p.y - centre.y};
}
// Half the side of the clip square: the distance 800 pixels span.
S32 ClipL(const NAV_VIEW_INFO* pNVI)
{
    return pNVI->nPixelsPerMMM > 0 ? 838860800 / pNVI->nPixelsPerMMM : 0x7FFFFFFF;
}
bool StrictlyInside(const POINT& p, S32 L)
{
    return p.x > -L && p.x < L && p.y > -L && p.y < L;
}
bool WithinBounds(const POINT& p, S32 L)
{
    return p.x >= -L && p.x <= L && p.y >= -L && p.y <= L;
}
POINT ToPixel(const NAV_VIEW_INFO* pNVI, POINT p)
{
    U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    return p;
}
// Limit of the saved-route and track tests: the larger bitmap side in Mercator metres.
S32 BitmapLimit(const NAV_VIEW_INFO* pNVI)
{
    const S64 side = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    return pNVI->nPixelsPerMMM > 0 ? (S32)std::min<S64>((side << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF)
                                   : 0x7FFFFFFF;
}
// Metres on the ground at the view centre's latitude in Mercator metres.
S32 GroundToMM(const NAV_VIEW_INFO* pNVI, S64 metres)
{
    return (S32)(metres * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024);
}

S32 RawColour(U32 u32Entry)
{
    return (S32)(0x80000000u | gCOLOR_pcolColorTable[u32Entry]);
}
COLOR Entry(U32 u32Entry)
{
    return gCOLOR_pcolColorTable[u32Entry];
}
// Colour (palette index or raw) and width (1: the plain pen, more: the brush).
void SetPen(NAV_VIEW_INFO* pNVI, S32 colour, S32 width)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, colour);
    if (width > 1)
    {
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, width);
    }
    else
    {
        (void)gr_SetDrawingTool(gc, STD_PEN);
        (void)gr_SetPixelSize(gc, 1);
    }
}
void RestorePen(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternStatus(gc, FALSE);
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
}
void MoveTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_SetAbsPenPos(&pNVI->GrContext, p.x, p.y);
}
void LineTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_DrawAbsLine(&pNVI->GrContext, p.x, p.y);
}
void Segment(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    MoveTo(pNVI, a);
    LineTo(pNVI, b);
}
// Clips a segment of offsets to the clip square and draws it only when both clipped ends
// lie in the square (a segment passing outside a corner draws nothing).
void ClippedSegment(NAV_VIEW_INFO* pNVI, POINT a, POINT b, S32 L)
{
    if (!U_NAV_vClipLineToBox(&a, &b, -L, L)) return;
    if (!WithinBounds(a, L) || !WithinBounds(b, L)) return;
    Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
}

const FONT_DEF* Font14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}
const FONT_DEF* Font17()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}
// A plain 8-bit text as a UI text of the current language.
void Widen(const char* sText, char* sOut, U32 u32Size)
{
    std::snprintf(sOut, u32Size, "%s", sText);
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(sOut, u32Size);
}
void PutText(BITMAP* pBitmap, COLOR colour, POINT at, const FONT_DEF* pFont, const char* sText)
{
    G_STRING_vPut(pBitmap, colour, &at, pFont, (const BYTE*)sText);
}
U32 TextWidth(const FONT_DEF* pFont, const char* sText)
{
    return G_STRING_u32GetWidth(pFont, (const BYTE*)sText);
}
const char* LanguageText(const char* const* pTable)
{
    const int n = nCurrentLanguage();
    return pTable[n >= 0 && n < LANGUAGE_COUNT ? n : 0];
}

// Store reads: TRUE when the item exists and its value is valid.
bool FetchU32(const char (&id)[5], U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(FCID(id), p, &v, nullptr) && v;
}
bool FetchS32(const char (&id)[5], S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(FCID(id), p, &v, nullptr) && v;
}
bool FetchFloat(const char (&id)[5], F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), p, &v, nullptr) && v;
}
bool FetchBool(const char (&id)[5], BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), p, &v, nullptr) && v;
}
bool IsTrue(const char (&id)[5])
{
    BOOLEAN b = FALSE;
    return FetchBool(id, &b) && b;
}
U32 Palette()
{
    U32 u = 0;
    return FetchU32("SPAL", &u) ? u : 0;
}

// The boat and AIS symbols are 32-bit pictures.
IMAGE32 AsImage(const ICON* pIcon)
{
    return IMAGE32{pIcon->pBitmap, nullptr, pIcon->nWidth, pIcon->nHeight, 0};
}
void PutTurned(BITMAP* pBitmap, const ICON* pIcon, POINT at, double dDegrees)
{
    const IMAGE32 image = AsImage(pIcon);
    const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
    G_IMAGE32_vPutRotated(pBitmap, &image, &at, &centre, dDegrees * M_PI / 180.0);
}
// A stored distance in metres as a whole number, 0 for anything not a sane distance.
S64 Metres(double f)
{
    return f > 0 && f < 4.0e7 ? (S64)f : 0;
}
// A stored angle brought into 0 .. 360 (0 for anything not finite).
double Angle360(double f)
{
    return std::isfinite(f) ? std::fmod(std::fmod(f, 360.0) + 360.0, 360.0) : 0.0;
}
// The symbol of a heading in 10-degree steps: turned by (36 - n) x 10 degrees.
double TenDegreeTurn(double heading)
{
    heading = Angle360(heading);
    const S32 n = (S32)(std::fmod(heading + 365.0, 360.0) / 10.0);
    return (36 - n) * 10.0;
}
double ReduceByRotation(double value, S32 nRotation)
{
    return std::fmod(value - nRotation + 360.0, 360.0);
}
// A whole-degree direction in pixels: (sin, cos) x length, 16.16 rounded.
POINT Along(POINT from, S32 degrees, S64 length)
{
    return POINT{(S32)(from.x + ((length * U_NAV_nIntSin(degrees) + 0x8000) >> 16)),
                 (S32)(from.y + ((length * U_NAV_nIntCos(degrees) + 0x8000) >> 16))};
}
// The view's current layer, -3 meaning the current view.
LAYER_ID ViewItem()
{
    S32 v = 0;
    if (!FetchS32("CVEW", &v) || v == -3) return U_VIEW_eCurrentView();
    return (LAYER_ID)v;
}
bool InstrumentView(LAYER_ID v)
{
    return v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY || v == CHART_INSTRUMENT_VIEW_PRIORITY;
}

// Scale-bar tables.
#define ROW(a, b, c, u, m)                                                                                   \
    SCALE_BAR_LENGTHS                                                                                        \
    {                                                                                                        \
        a, b, c, u, m                                                                                        \
    }
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(k1, k2, k3, ku, km),
const SCALE_BAR_LENGTHS s_aScaleBarKM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(m1, m2, m3, mu, mm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_M[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(f1, f2, f3, fu, fm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_FT[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(s1, s2, s3, su, sm_),
const SCALE_BAR_LENGTHS s_aScaleBarSM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#undef ROW

// COG/SOG statute miles per tick by scale index 8 to 25.
const double s_adCogSogTick[18] = {
    15.0 / 5280, 30.0 / 5280, 60.0 / 5280, 160.0 / 5280, 330.0 / 5280, 724.0 / 5280, 1550.0 / 5280, 0.5, 1,
    2,           4,           8,           15,           30,           60,           130,           215, 500};

// Boat.
// Pixel distance between two pixels.
double PixelDistance(const POINT& a, const POINT& b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}
POINT PixelAlong(const POINT& from, double degrees, double length)
{
    const double r = degrees * M_PI / 180.0;
    return POINT{(S32)std::lround(from.x + length * std::sin(r)),
                 (S32)std::lround(from.y + length * std::cos(r))};
}
bool InClip(const BITMAP* b, const POINT& p)
{
    return p.x >= b->s32ClipLeft && p.x <= b->s32ClipRight && p.y >= b->s32ClipBottom && p.y <= b->s32ClipTop;
}

// The off-screen test of the ticked course line: the heading points into the screen's
// Mercator extent around the view centre.
bool HeadingReachesScreen(const NAV_VIEW_INFO* pNVI, double h)
{
    const S64 hx = ((S64)400 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const S64 hy = ((S64)240 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const POINT& c = pNVI->ptCenterMM;
    const POINT corners[4] = {{(S32)(c.x - hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y + hy)},
                              {(S32)(c.x - hx), (S32)(c.y + hy)}};
    // The bearings to the four corners span the screen as seen from the boat.
    double a[4];
    for (int i = 0; i < 4; ++i)
        if (!(nv_RouteAngle(&pNVI->ptBoatMM, &corners[i], &a[i]) & 0xF0000000u)) return false;
    // Smallest arc holding all four bearings: the largest gap between them lies outside.
    std::sort(a, a + 4);
    double gapStart = a[3], gap = a[0] + 360.0 - a[3];
    for (int i = 0; i < 3; ++i)
        if (a[i + 1] - a[i] > gap) gap = a[i + 1] - a[i], gapStart = a[i];
    const double from = std::fmod(gapStart + gap, 360.0), span = 360.0 - gap;
    return std::fmod(h - from + 720.0, 360.0) <= span;
}

void RenderCogSog(NAV_VIEW_INFO* pNVI, const POINT& B, double h, double fSog, COLOR lineColour)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 scale = std::clamp(pNVI->nChartScale, 8, 25);
    const double J = s_adCogSogTick[scale - 8];
    const double heading = Angle360(pNVI->fBoatHeading);
    if ((B.x < 0 || B.x >= 800 || B.y < 0 || B.y >= 480) && !HeadingReachesScreen(pNVI, heading)) return;
    U32 units = 0;
    const bool small = J < 0.5;
    double factor = 1;
    const char* sUnit = "Unknown";
    if (!FetchU32("SUDS", &units)) units = U_STAT_MILES;
    switch (units)
    {
    case U_STAT_MILES:
        factor = small ? 5280 : 1, sUnit = LanguageText(small ? ft : sm);
        break;
    case U_NAUT_MILES:
    case U_NAUT_MILES_FT:
        factor = small ? 5280 : 0.8689763, sUnit = LanguageText(small ? ft : nm);
        break;
    case U_KM:
        factor = small ? 1609.3472 : 1.6093472, sUnit = LanguageText(small ? m : km);
        break;
    case U_NAUT_MILES_M:
        factor = small ? 1609.3472 : 0.8689763, sUnit = LanguageText(small ? m : nm);
        break;
    default:
        break;
    }
    const double rot = pNVI->RotContext.AngleRad * 180.0 / M_PI;
    const double t = heading - 90.0 - rot;
    const double st = 18 * std::sin(t * M_PI / 180.0), ct = 18 * std::cos(t * M_PI / 180.0);
    const POINT bow = PixelAlong(B, h, G_ICON_u32GetHeight(&boat_icon_stationary));
    const FONT_DEF* pFont = Font14();
    S32 nUp = 0;
    (void)FetchS32("SCOR", &nUp);
    const bool swap = nUp == 0 && h > 90 && h < 270;
    for (int i = 0; i < 5; ++i)
    {
        const double R = i * J;
        POINT T = bow;
        char sTime[32], sDist[32];
        if (i == 0)
        {
            std::snprintf(sTime, sizeof sTime, "min");
            std::snprintf(sDist, sizeof sDist, "%s", sUnit);
        }
        else
        {
            POINT ptMM;
            (void)nv_PolarToGeographic(pNVI->ptBoatMM, R * 0.86897624, heading, &ptMM);
            T = ToPixel(pNVI, Offset(ptMM, pNVI->ptCenterMM));
            if (fSog > 0)
            {
                const double minutes = R * 5280 * 0.3048 / fSog / 60;
                if (minutes >= 1400)
                    std::snprintf(sTime, sizeof sTime, ">1 Day");
                else
                    std::snprintf(sTime, sizeof sTime, "%.1f", minutes);
            }
            else
                std::snprintf(sTime, sizeof sTime, "%.1f", 0.0);
            const double d = R * factor;
            std::snprintf(sDist, sizeof sDist, d < 10 ? "%.1f" : "%.0f", d);
            if (i == 1)
            {
                POINT a = bow, e = PixelAlong(B, h, std::min(4 * PixelDistance(T, B), 4000.0));
                if (U_NAV_vClipLineToBox(&a, &e, -800, 1600))
                {
                    SetPen(pNVI, RawColour(39), 2);
                    Segment(pNVI, a, e);
                    RestorePen(pNVI);
                }
            }
            POINT a = {(S32)std::lround(T.x - st), (S32)std::lround(T.y - ct)};
            POINT b = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct)};
            G_LINE_vDraw(bmp, Entry(39), &a, &b);
            POINT a2 = {a.x, a.y - 1}, b2 = {b.x, b.y + 1};
            G_LINE_vDraw(bmp, Entry(39), &a2, &b2);
        }
        char wTime[64], wDist[64];
        Widen(sTime, wTime, sizeof wTime);
        Widen(sDist, wDist, sizeof wDist);
        const S32 dw = (S32)TextWidth(pFont, wDist);
        POINT pTime, pDist;
        if (!swap)
        {
            pTime = {(S32)std::lround(T.x - st + 2), (S32)std::lround(T.y - ct - 9)};
            pDist = {(S32)std::lround(T.x + st - 2) - dw, (S32)std::lround(T.y + ct - 9)};
        }
        else
        {
            pTime = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct - 9)};
            pDist = {(S32)std::lround(T.x - st - 2) - dw, (S32)std::lround(T.y - ct - 9)};
        }
        if (InClip(bmp, pTime)) PutText(bmp, lineColour, pTime, pFont, wTime);
        if (InClip(bmp, pDist)) PutText(bmp, lineColour, pDist, pFont, wDist);
    }
}
} // namespace

const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale)
{
    const S32 row = std::clamp(nChartScale, 8, 25) - 8;
    switch (H_DATABASE_CurrentUnits(D_DISTANCE))
    {
    case U_NAUT_MILES_FT:
        return &s_aScaleBarNM_FT[row];
    case U_NAUT_MILES_M:
        return &s_aScaleBarNM_M[row];
    case U_KM:
        return &s_aScaleBarKM[row];
    default:
        return &s_aScaleBarSM[row];
    }
}

void T_NAV_vRenderBoat(NAV_VIEW_INFO* pNVI)
{
    if (U_CHART_GENERIC_bIsPOSMode()) return;
    BITMAP* bmp = pNVI->pBitmap;
    const S32 lineColour = Palette() == 1 ? 32 : 35;
    const S32 L = ClipL(pNVI);
    const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
    if (!StrictlyInside(boat, L))
    {
        if (pNVI->bCursorActive)
        {
            POINT a = {0, 0}, b = boat;
            if (U_NAV_vClipLineToBox(&a, &b, -L, L))
            {
                POINT pb = ToPixel(pNVI, b), pc = pNVI->CenterOffset;
                G_LINE_vDraw(bmp, Entry(lineColour), &pc, &pb);
            }
        }
        return;
    }
    const POINT B = ToPixel(pNVI, boat);
    if (pNVI->bCursorActive)
    {
        SetPen(pNVI, RawColour(lineColour), 3);
        Segment(pNVI, B, pNVI->CenterOffset);
        RestorePen(pNVI);
    }
    F32 fSog = 0, fCompass = 0;
    U32 gpsType = 0, heading = 0;
    BOOLEAN bCompass = FALSE;
    (void)FetchFloat("ISOG", &fSog);
    (void)FetchU32("GPSC", &gpsType);
    const bool bHdc = FetchFloat("IHDC", &fCompass);
    s_bHeadingLine = FetchU32("SNHL", &heading) ? (BOOLEAN)heading : FALSE;
    (void)FetchBool("IPCD", &bCompass);
    const bool compass = gpsType == 5 || bCompass == TRUE;
    const bool noFix = T_CHART_bGPSNoFix();
    if (fSog < 0.25f && !compass)
    {
        const ICON* pIcon = noFix ? &boat_icon_no_gps : &boat_icon_stationary;
        const POINT at = {B.x - pIcon->nWidth / 2 - 1, B.y - pIcon->nHeight / 2};
        G_ICON_vPut(bmp, pIcon, &at);
        return;
    }
    double h = Angle360(pNVI->fBoatHeading), c = bHdc ? Angle360(fCompass) : 0.0;
    if (pNVI->nChartRotation != 0)
    {
        h = ReduceByRotation(h, pNVI->nChartRotation);
        c = ReduceByRotation(c, pNVI->nChartRotation);
    }
    if (fSog >= 0.25f)
    {
        U32 projection = 0;
        (void)FetchU32("SCCP", &projection);
        if (projection == 1)
        {
            const S32 k = (S32)(std::fmod(h + 365.0, 360.0) / 10.0);
            const POINT end = PixelAlong(B, k * 10.0, 175);
            POINT a = {B.x - 1, B.y}, e = end, b = B, e2 = {end.x + 1, end.y};
            G_LINE_vDraw(bmp, Entry(39), &a, &e);
            G_LINE_vDraw(bmp, Entry(39), &b, &e2);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
        }
        else if (projection == 2)
        {
            const S32 w = bmp->s32ClipLeft == 0 ? pNVI->nWindowWidth - 160 : pNVI->nWindowWidth;
            const S32 len = std::min(w, pNVI->nWindowHeight * 9 / 10) * 10 / 4;
            SetPen(pNVI, RawColour(39), 2);
            Segment(pNVI, B, PixelAlong(B, std::lround(h), len));
            RestorePen(pNVI);
        }
        else if (projection == 3)
            RenderCogSog(pNVI, B, h, fSog, Entry(lineColour));
    }
    static const ICON* const s_apBoat[3] = {&boat_icon_0, &boat_icon_0_medium, &boat_icon_0_small};
    const ICON* pIcon = noFix ? &boat_icon_no_gps
                              : s_apBoat[pNVI->nChartScale <= 13   ? 0
                                         : pNVI->nChartScale <= 21 ? 1
                                                                   : 2];
    PutTurned(bmp, pIcon, B, TenDegreeTurn(compass ? c : h));
    if (s_bHeadingLine == 1 && compass)
    {
        const double cr = std::lround(c);
        const POINT bow = PixelAlong(B, cr, boat_icon_stationary.nHeight / 2);
        const POINT corner = {800, 480};
        const POINT end = PixelAlong(bow, cr, PixelDistance(B, corner));
        POINT a = bow, e = end, a2 = {bow.x, bow.y - 1}, e2 = {end.x, end.y - 1};
        G_LINE_vDraw(bmp, 0x9192, &a, &e);
        G_LINE_vDraw(bmp, 0x9192, &a2, &e2);
    }
}

void T_NAV_vRenderNupArrow(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 bw = NupBox.nWidth, bh = NupBox.nHeight, aw = NupArrow.nWidth, ah = NupArrow.nHeight;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT box = {pNVI->nWindowWidth + left - 10 - bw - aw / 2, bmp->s32ClipBottom + 25};
    if (InstrumentView(view)) box.y += 86;
    G_ICON_vPut(bmp, &NupBox, &box);
    const POINT arrow = {box.x + bw - 4, box.y + bh + 1 - ah / 2 + std::abs(bh - ah) / 2};
    const POINT centre = {aw / 2, ah / 2};
    G_ICON_vPutRotatedAngle(bmp, &NupArrow, &arrow, &centre, pNVI->RotContext.AngleRad);
}

// Waypoints.
namespace
{
// A boxed scale label: box of colour entry 238 with its lower-left corner at
// (P.x + 4 - width / 2, P.y - 3), the text 4 pixels right of and above that corner.
void BoxedLabel(BITMAP* bmp, const POINT& P, const char* sText)
{
    char w[64];
    Widen(sText, w, sizeof w);
    const FONT_DEF* pFont = Font14();
    const S32 tw = (S32)TextWidth(pFont, w);
    const POINT corner = {P.x + 4 - tw / 2, P.y - 3};
    G_BOX_vDrawFilled(bmp, Entry(238), &corner, (U32)(tw + 8), 19);
    PutText(bmp, Entry(35), POINT{corner.x + 4, corner.y + 4}, pFont, w);
}

// The first bytes of a name that drawing shows: 10 bytes (5 characters in the wide languages).
void ShownName(const char* sName, char* sOut /* 20 bytes */)
{
    std::memset(sOut, 0, 20);
    std::memcpy(sOut, sName, 10);
}

// A name drawn four times in the outline colour around the anchor, then in its colour.
void OutlinedName(BITMAP* bmp, POINT anchor, const FONT_DEF* pFont, const char* sName, COLOR text,
                  COLOR outline)
{
    static const S32 s_aOff[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    for (const auto& o : s_aOff)
    {
        char copy[40];
        std::memcpy(copy, sName, sizeof copy);
        POINT p = {anchor.x + o[0], anchor.y + o[1]};
        T_NAV_EDIT_vRenderWyptRteTrkName(bmp, outline, &p, pFont, (const BYTE*)copy);
    }
    char copy[40];
    std::memcpy(copy, sName, sizeof copy);
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, text, &anchor, pFont, (const BYTE*)copy);
}

// The name shortened to a pixel room: leading characters that fit, then "...".
void ShortenName(const char* sShown, S32 pixelRoom, S32 iconWidth, char* sOut /* 40 bytes */)
{
    std::memset(sOut, 0, 40);
    const FONT_DEF* pFont = Font14();
    char ellipsis[16];
    Widen("...", ellipsis, sizeof ellipsis);
    const S32 ew = (S32)TextWidth(pFont, ellipsis);
    if (pixelRoom <= ew + iconWidth) return;
    const S32 R = pixelRoom - iconWidth - ew;
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    S32 taken = 0;
    U32 n = 0;
    while (n < 10)
    {
        S32 w;
        U32 step;
        if (wide)
        {
            const U16 code = (U16)(((U8)sShown[n] << 8) | (U8)sShown[n + 1]);
            if (code == 0) break;
            if (n == 0 && MODEL_bInternationalModel4() && nCurrentLanguage() != LANGUAGE_JAPANESE)
                w = (S32)T_NAV_EDIT_u32GetWidthChineseWypt(pFont, code);
            else
                w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n + 1]);
            step = 2;
        }
        else
        {
            if (sShown[n] == 0) break;
            w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n]);
            step = 1;
        }
        if (taken + w >= R) break;
        taken += w;
        n += step;
    }
    std::memcpy(sOut, sShown, n);
    const U32 ellipsisBytes = wide ? 6 : 3;
    std::memcpy(sOut + n, ellipsis, std::min<U32>(ellipsisBytes, (wide ? 18u : 39u) - n));
}

POINT IconCorner(const ICON* pIcon, const POINT& P)
{
    return POINT{P.x + 1 - pIcon->nWidth / 2, P.y - pIcon->nHeight / 2};
}
} // namespace

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT* pWaypoint, NAV_VIEW_INFO* pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar)
{
    (void)bRadar;
    const U8 kind = U_NAV_TWR_u8Kind(pWaypoint->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pWaypoint->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    U32 declutter = 0;
    (void)FetchU32("SNWD", &declutter);
    const bool hidden = declutter != 0 && s32DeclutterWaypoint == -1;
    const ICON* pIcon = g_NAV_Icons_Large[pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0];
    if (hidden && pWaypoint->u8Icon != MOB_ICON) pIcon = &Waypoint_dctr_icon;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    if (U_NAV_TWR_u32RouteCount(pRoute) != 0 && pRoute->anWaypoint[0] == nIndex) pIcon = &WaypointStart_icon;
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    if (s32DeclutterWaypoint != -1)
    {
        POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
        T_NAV_vDrawCastingRings(pNVI, &centre);
    }
    F32 fWaterSpeed = 0;
    (void)FetchFloat("ISPD", &fWaterSpeed); // no speed sensor: the waypoint is a candidate
    if (IsTrue("SNWP") && pNVI->nChartScale <= 16 && fWaterSpeed <= 15.0f &&
        s_u32WPPCount < NAV_MAX_WAYPOINT_SLOTS)
        s_ProxTable[s_u32WPPCount++] = (S16)nIndex;
    if (hidden) return;
    char shown[20], name[40] = {};
    ShownName(pWaypoint->sName, shown);
    const FONT_DEF* pFont = Font14();
    const S32 pixelRoom = (S32)(((S64)s32DeclutterWaypoint * pNVI->nPixelsPerMMM) >> 20);
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    if (declutter == 0 || pixelRoom <= 0 || pixelRoom >= nameWidth + pIcon->nWidth)
        std::memcpy(name, shown, sizeof shown);
    else
        ShortenName(shown, pixelRoom, pIcon->nWidth, name);
    const bool dark = Palette() == 1;
    OutlinedName(bmp, POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, pFont, name, Entry(dark ? 32 : 35),
                 Entry(dark ? 35 : 32));
}

void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar)
{
    (void)bRadar;
    U32 slot = NAV_NONE;
    if (!FetchU32("ICWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW) return;
    const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pW->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    const ICON* pIcon = g_NAV_Icons_Large[pW->u8Icon < NAV_ICON_COUNT ? pW->u8Icon : 0];
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
    T_NAV_vDrawCastingRings(pNVI, &centre);
    char shown[20];
    ShownName(pW->sName, shown);
    const FONT_DEF* pFont = Font17();
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    const POINT box = {P.x + pIcon->nWidth / 2 - 2, P.y - 12};
    G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(nameWidth + 9), 23);
    POINT at = {P.x + pIcon->nWidth / 2 + 2, P.y - 11};
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(35), &at, pFont, (const BYTE*)shown);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt)
{
    F32 fRadius = 0;
    if (pNVI->nChartScale > 12 || !FetchFloat("SNCR", &fRadius)) return;
    const double scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024.0;
    const U32 D = (U32)std::lround(2.0 * (double)Metres(fRadius) * scaling * pNVI->nPixelsPerMMM / 1048576.0);
    // A ring wider than the screen's diagonal around an icon on it is not seen (a damaged
    // setting could ask for millions of pixels).
    if (D == 0 || D > 2000) return;
    for (U32 i = 0; i < 4; ++i)
        G_CIRCLE_vDraw(pNVI->pBitmap, Entry(37), pt, D + i);
}

void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size)
{
    const double m = WP_Dist;
    switch (eUnits)
    {
    case U_STAT_MILES:
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fsm", dConvertFromInternal(m, D_DISTANCE, U_STAT_MILES));
        break;
    case U_KM:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    case U_NAUT_MILES_M:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES_FT:
        // Feet up to 1000 ft, as in statute miles.
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES:
        std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    default:
        std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    }
}

void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist)
{
    if (!s_pFlagView) return;
    BITMAP* bmp = s_pFlagView->pBitmap;
    U32 units = U_STAT_MILES;
    (void)FetchU32("SUDS", &units);
    char text[32], wide[64];
    T_NAV_vFormatProximityDistance(WP_Dist, (UNIT_TYPE)units, text, sizeof text);
    Widen(text, wide, sizeof wide);
    const FONT_DEF* pFont = Font14();
    const S32 iw = PBox_R.nWidth, h = PBox_R.nHeight, mw = std::max<S32>(PBox_Middle.nWidth, 1);
    const S32 ew = PBox_End_R.nWidth, eh = PBox_End_R.nHeight;
    const S32 sw = (S32)TextWidth(pFont, wide);
    const S32 o = sw - 15;
    const S32 n = o > 0 ? (o + mw - 1) / mw : 0;
    const S32 W = iw + ew + o;
    const S32 B = bmp->s32ClipBottom, Lc = bmp->s32ClipLeft, R = bmp->s32ClipRight;
    const S32 T = IsTrue("ICAC") ? 421 : bmp->s32ClipTop;
    const bool tooHigh = pt->y + h > T, tooWide = pt->x + W > R;
    const COLOR colour = Entry(Palette() == 2 ? 40 : 35);
    auto tiles = [&](S32 x, S32 y)
    {
        for (S32 i = 0; i < n; ++i, x += mw)
        {
            const POINT at = {x, y};
            G_ICON_vPut(bmp, &PBox_Middle, &at);
        }
        return x;
    };
    const POINT origin = {0, 0};
    if (!tooHigh && !tooWide)
    {
        if (pt->y < B || pt->x < Lc || pt->x + h > R) return;
        G_ICON_vPut(bmp, &PBox_R, pt);
        const S32 x0 = pt->x + iw - 1, y0 = pt->y + h - eh;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{x0 - 8, y0 + 13}, pFont, wide);
    }
    else if (tooHigh && !tooWide)
    {
        if (pt->y - h < B || pt->y > T || pt->x + iw < Lc || pt->x + iw + h > R) return;
        const POINT at = {pt->x + iw, pt->y};
        G_ICON_vPutRotatedAngle(bmp, &PBox_L, &at, &origin, M_PI);
        const S32 x0 = pt->x + iw + 1, y0 = pt->y - h + 1;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{pt->x + iw - 6, pt->y - h + 15}, pFont, wide);
    }
    else if (!tooHigh)
    {
        const S32 P = pt->x - iw + 2;
        if (pt->y < B || pt->y + h > T || P - W < Lc || P > R) return;
        const POINT pole = {P, pt->y};
        G_ICON_vPut(bmp, &PBox_L, &pole);
        const POINT cap = {P - o - ew, pt->y + h - eh};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = P - o;
        (void)tiles(x1, pt->y + h - eh);
        PutText(bmp, colour, POINT{x1 - 5, pt->y + h - eh + 13}, pFont, wide);
    }
    else
    {
        if (pt->y - h < B || pt->y > T || pt->x - W < Lc || pt->x > R) return;
        G_ICON_vPutRotatedAngle(bmp, &PBox_R, pt, &origin, M_PI);
        const POINT cap = {pt->x - W + 1, pt->y - h + 1};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = pt->x - W + 1 + ew;
        (void)tiles(x1, pt->y - h + 1);
        PutText(bmp, colour, POINT{x1 - 3, pt->y - h + 12}, pFont, wide);
    }
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    F32 fAngle = 0;
    if (!FetchU32("IGWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW || U_NAV_TWR_u8Kind(pW->u8StatusByte) == NAV_SLOT_FREE || !FetchFloat("SNGA", &fAngle)) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S32 d = GroundToMM(pNVI, row->nMeters);
    GP_ROTCONTEXT rot;
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const S32 L = ClipL(pNVI);
    auto place = [&](S64 x, S64 y)
    {
        POINT before = {(S32)x, (S32)y}, after;
        U_NAV_vRotatePoint(&rot, &before, &after);
        return POINT{after.x + c.x, after.y + c.y};
    };
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    for (S32 k = 3; k >= -3; --k)
    {
        SetPen(pNVI, 23, 2);
        ClippedSegment(pNVI, place(-3LL * d, (S64)k * d), place(3LL * d, (S64)k * d), L);
        ClippedSegment(pNVI, place((S64)k * d, -3LL * d), place((S64)k * d, 3LL * d), L);
        RestorePen(pNVI);
        if (k < 0)
        {
            const POINT p = place(0, (S64)k * d);
            if (WithinBounds(p, L)) BoxedLabel(pNVI->pBitmap, ToPixel(pNVI, p), labels[-k - 1]);
        }
    }
}

// Routes and tracks.
namespace
{
bool BeyondSameSide(const POINT& a, const POINT& b, S32 L)
{
    return (a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L);
}
void Line2(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    POINT pts[2] = {a, b};
    T_NAV_vRenderPolyLineMM(pts, 2, pNVI);
}
const WAYPOINT* StoredWaypoint(U32 slot)
{
    const WAYPOINT* p = T_NAV_pGetWaypoint(slot);
    return p && U_NAV_TWR_u8Kind(p->u8StatusByte) != NAV_SLOT_FREE ? p : nullptr;
}
S32 TrackColour(U32 u32Color)
{
    const U32 pal = Palette();
    if (u32Color == 15 && pal == 1) return 0;
    if (u32Color == 12 && pal == 2) return 15;
    if (u32Color == 0 && pal == 3) return 15;
    return (S32)u32Color;
}
// The chart kit's line pattern 49 and the two 3 x 3 track-point bitmaps, registered once.
const UCHAR s_au8Patterns[3][8] = {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
                                   {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},
                                   {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}};
const UCHAR s_au8CurrentPoint[6] = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
const UCHAR s_au8SavedPoint[6] = {0x77, 0x70, 0x7F, 0x70, 0x77, 0x70};
void RegisterDrawingResources(GR_CONTEXT* gc)
{
    if (PatternInfo[49].ptr != &s_au8Patterns[0][0]) (void)gr_InitPattern(&s_au8Patterns[0][0], 49, 8, 8, 8);
    if (BitmapInfo[4].ptr != s_au8CurrentPoint) (void)gr_InitBitmap(gc, s_au8CurrentPoint, 4, 3, 3, 6, 1);
    if (BitmapInfo[5].ptr != s_au8SavedPoint) (void)gr_InitBitmap(gc, s_au8SavedPoint, 5, 3, 3, 6, 1);
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
}
void DashedOn(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternType(gc, 49);
    (void)gr_SetPatternIndex(gc, 0);
    (void)gr_ResetPattern(gc);
    (void)gr_SetPatternStatus(gc, TRUE);
}
POINT s_aSavedRoutePoints[NAV_MAX_ROUTE_LEGS];

// The legs of the followed stored route that the route being navigated skips: chart palette
// 7, width 2, drawn with the pane's polyline.
void SkippedLegs(NAV_VIEW_INFO* pNVI, const ROUTE* pFollowed,
                 void (*pfnPolyline)(POINT*, S32, NAV_VIEW_INFO*))
{
    const ROUTE* pCur = T_NAV_pGetCurrentRoute();
    const U32 nCur = std::min<U32>(U_NAV_TWR_u32RouteCount(pCur), NAV_MAX_ROUTE_LEGS);
    const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(pFollowed), NAV_MAX_ROUTE_LEGS);
    auto skipped = [&](U32 i)
    {
        return std::find(pCur->anWaypoint, pCur->anWaypoint + nCur, pFollowed->anWaypoint[i]) ==
               pCur->anWaypoint + nCur;
    };
    auto at = [&](U16 slot, POINT* p)
    {
        const WAYPOINT* pW = StoredWaypoint(slot);
        if (pW) *p = Offset(pW->pt, pNVI->ptCenterMM);
        return pW != nullptr;
    };
    SetPen(pNVI, 7, 2);
    POINT leg[2];
    if (n > 0 && nCur > 0 && skipped(0) && at(pCur->anWaypoint[0], &leg[0]) &&
        at(pFollowed->anWaypoint[0], &leg[1]))
        pfnPolyline(leg, 2, pNVI);
    for (U32 i = 1; i < n; ++i)
        if ((skipped(i) || skipped(i - 1)) && at(pFollowed->anWaypoint[i - 1], &leg[0]) &&
            at(pFollowed->anWaypoint[i], &leg[1]))
            pfnPolyline(leg, 2, pNVI);
    RestorePen(pNVI);
}
} // namespace

void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount <= 0) return;
    const S32 L = ClipL(pNVI);
    bool visible = StrictlyInside(pptBuffer[0], L);
    if (visible) MoveTo(pNVI, ToPixel(pNVI, pptBuffer[0]));
    for (S32 i = 1; i < nPointCount; ++i)
    {
        const POINT P = pptBuffer[i - 1], N = pptBuffer[i];
        if (visible && StrictlyInside(N, L))
        {
            LineTo(pNVI, ToPixel(pNVI, N));
            continue;
        }
        if (!visible && BeyondSameSide(P, N, L))
        {
            visible = false;
            continue;
        }
        POINT a = P, b = N;
        const bool any = U_NAV_vClipLineToBox(&a, &b, -L, L);
        visible = b.x == N.x && b.y == N.y && StrictlyInside(N, L);
        if (any && WithinBounds(a, L) && WithinBounds(b, L))
            Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
    }
}

void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return;
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    const POINT& c = pNVI->ptCenterMM;
    const S32 L = ClipL(pNVI);
    S32 legColour = RawColour(Palette() == 1 ? 32 : 35);
    const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
    if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
    {
        if (pLast)
        {
            SetPen(pNVI, 20, 1);
            (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
            POINT a = Offset(pNVI->ptBoatMM, c), b = Offset(pLast->pt, c);
            if (U_NAV_vClipLineToBox(&a, &b, -L, L)) Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
            RestorePen(pNVI);
        }
        legColour = (S32)0x80000000;
    }
    else
    {
        const ROUTE* pFollowed = pOut->pCurrentRoute;
        if (pFollowed) SkippedLegs(pNVI, pFollowed, T_NAV_vRenderPolyLineMM);
        std::vector<POINT> pts((size_t)std::max<S32>(pOut->nRoutePointUsed, 0));
        const S32 used = std::min<S32>(pOut->nRoutePointUsed, NAV_MAX_ROUTE_LEGS);
        for (S32 i = 0; i < used; ++i)
            pts[(size_t)i] = Offset(pOut->ptRoutePoint[i], c);
        const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max<S32>(used - 1, 0));
        if (used > 1 && target >= 1)
        {
            SetPen(pNVI, 7, 2);
            T_NAV_vRenderPolyLineMM(&pts[1], target, pNVI);
            RestorePen(pNVI);
        }
        if (used > 1)
        {
            U32 nip = 0;
            (void)FetchU32("INIP", &nip);
            SetPen(pNVI, legColour, 2);
            if (pOut->bStartedRouteInMiddle && (S32)nip < used)
                Line2(pNVI, pts[0], pts[nip]);
            else if (target >= 1)
                Line2(pNVI, pts[(size_t)target - 1], pts[(size_t)target]);
            RestorePen(pNVI);
            SetPen(pNVI, RawColour(238), 2);
            T_NAV_vRenderPolyLineMM(&pts[(size_t)target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    if (pNVI->bCursorActive && pLast)
    {
        POINT a = Offset(pLast->pt, c), b = {0, 0};
        if (U_NAV_vClipLineToBox(&a, &b, -L, L))
        {
            SetPen(pNVI, legColour, 3);
            DashedOn(pNVI);
            Segment(pNVI, ToPixel(pNVI, a), pNVI->CenterOffset);
            RestorePen(pNVI);
        }
    }
}

void T_NAV_vRenderSavedRoute(ROUTE* pRoute, NAV_VIEW_INFO* pNVI, BOOLEAN bHighlightedRoute, BOOLEAN bRadar)
{
    (void)bRadar;
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0 || U_CHART_GENERIC_bIsPOSMode()) return;
    const S32 M = BitmapLimit(pNVI);
    S32 n = 0;
    S32 minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -0x7FFFFFFF, maxY = -0x7FFFFFFF;
    for (U32 i = 0; i < count; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]);
        if (!pW) continue;
        const POINT o = Offset(pW->pt, pNVI->ptCenterMM);
        s_aSavedRoutePoints[n++] = o;
        minX = std::min(minX, o.x), maxX = std::max(maxX, o.x), minY = std::min(minY, o.y),
        maxY = std::max(maxY, o.y);
    }
    if (n == 0 || maxX < -M || minX > M || maxY < -M || minY > M) return;
    const S32 colour = bHighlightedRoute ? RawColour(36)
                       : Palette() == 1  ? RawColour(32)
                                         : (S32)(0x80000000u | 0xBDD7);
    SetPen(pNVI, colour, 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
    const U32 first = pRoute->anWaypoint[0];
    const WAYPOINT* pFirst = StoredWaypoint(first);
    if (!pFirst) return;
    const POINT o = Offset(pFirst->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(o, ClipL(pNVI))) return;
    char name[48] = {};
    if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(first, name)) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, o);
    const POINT anchor = {P.x + 16, P.y - 39};
    U32 cursorWp = NAV_NONE;
    const bool underCursor = FetchU32("ICWP", &cursorWp) && cursorWp == first;
    const FONT_DEF* pFont = underCursor ? Font17() : Font14();
    COLOR text = Entry(bHighlightedRoute ? 35 : 101);
    if (underCursor)
    {
        const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, name);
        if (bHighlightedRoute)
        {
            const POINT box = {anchor.x - 4, anchor.y - 1};
            G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(w + 9), 23);
        }
        else
            G_BOX_vDrawFilled(bmp, Entry(100), &anchor, (U32)(w + 1), 25);
    }
    const COLOR outline = text == Entry(35) ? Entry(32) : Entry(35);
    OutlinedName(bmp, anchor, pFont, name, text, outline);
}

void T_NAV_vRenderRouteForPopupWindow(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    S32 n = 0;
    for (U32 i = 0; i < count; ++i)
        if (const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]))
            s_aSavedRoutePoints[n++] = Offset(pW->pt, pNVI->ptCenterMM);
    SetPen(pNVI, RawColour(Palette() == 1 ? 32 : 236), 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
}

void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    if (!pTrack || U_CHART_GENERIC_bIsPOSMode()) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    RegisterDrawingResources(&pNVI->GrContext);
    const S32 M = BitmapLimit(pNVI);
    const S32 colour = TrackColour(u32Color);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0}, last = {-1000, -1000};
    bool prevVisible = false, prevNormal = false;
    for (;;)
    {
        const TRACKPOINT_TYPE t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth);
        if (t == TRACKPOINT_INVALID) break;
        const POINT o = Offset(pt, pNVI->ptCenterMM);
        const bool visible = o.x > -M && o.x < M && o.y > -M && o.y < M;
        const bool normal = t == TRACKPOINT_NORMAL;
        if (visible)
        {
            const POINT P = ToPixel(pNVI, o);
            if (u32Style == 0)
            {
                if (!(std::abs(P.x - last.x) <= 3 && std::abs(P.y - last.y) <= 3))
                {
                    last = P;
                    if (normal)
                    {
                        MoveTo(pNVI, POINT{P.x - 1, P.y - 1});
                        (void)gr_PrintBitmapWithType(&pNVI->GrContext, bCurrentTrack ? 4 : 5, 0);
                    }
                }
            }
            else if (prevVisible && prevNormal && normal)
                LineTo(pNVI, P);
            else
                MoveTo(pNVI, P);
        }
        prevVisible = visible;
        prevNormal = normal;
    }
    if (bCurrentTrack && u32Style != 0 && prevVisible && prevNormal)
    {
        const POINT b = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
        if (b.x > -M && b.x < M && b.y > -M && b.y < M) LineTo(pNVI, ToPixel(pNVI, b));
    }
    RestorePen(pNVI);
}

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* pNVI, U16* pTwrItemsSelected)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    for (const U16* p = pTwrItemsSelected; p && *p != 0xFFFF; ++p)
    {
        const U16 id = *p;
        if (U_NAV_TWR_bIsWaypointId(id))
        {
            if (WAYPOINT* pW = T_NAV_pGetWaypoint(id & 0x0FFF))
                if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_FREE)
                    T_NAV_vRenderWaypoint(id & 0x0FFF, pW, pNVI, 0x7FFFFFFF, FALSE);
        }
        else if (U_NAV_TWR_bIsRouteId(id))
        {
            ROUTE* pR = T_NAV_pGetRoute(id & 0x07FF);
            if (pR && U_NAV_TWR_u32RouteCount(pR) != 0) T_NAV_vRenderRouteForPopupWindow(pR, pNVI);
        }
        else if (U_NAV_TWR_bIsTrackIdOf(id, unit))
        {
            const U32 index = id & 0x3F;
            TRACK* pT = T_NAV_NVRAM_pLoadTrack((S32)index);
            if (pT && pT->sHeader.u16Count != 0)
                T_NAV_vRenderTrack(pT, pNVI, FALSE, T_NAV_nGetTrackStyle(index), T_NAV_nGetTrackColor(index));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// AIS targets.
namespace
{
enum AIS_FAMILY
{
    AIS_CARGO,
    AIS_DREDGE,
    AIS_PASSENGER,
    AIS_TUG,
    AIS_LAW,
    AIS_TOW,
    AIS_SAIL,
    AIS_UNKNOWN
};
AIS_FAMILY ShipFamily(U32 t)
{
    if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || (t >= 54 && t <= 59))
        return AIS_DREDGE;
    if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return AIS_CARGO;
    if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return AIS_PASSENGER;
    if (t == 50 || t == 52) return AIS_TUG;
    if (t == 35) return AIS_LAW;
    if (t == 31 || t == 32) return AIS_TOW;
    if (t == 36) return AIS_SAIL;
    return AIS_UNKNOWN;
}
// Symbols by family and variant (normal, stale, alarm).
const ICON* const s_apAisSymbol[8][3] = {
    {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0},
    {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0},
    {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0},
    {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0},
    {&law_boat_0, &law_boat_grey0, &law_boat_red0},
    {&tow_boat_0, &tow_boat_grey0, &tow_boat_red0},
    {&sail_boat_0, &sail_boat_grey0, &sail_boat_red0},
    {&unknown_boat_0, &unknown_boat_grey0, &unknown_boat_red0},
};
const ICON* const s_apAisBirdsEye[8][3] = {
    {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red},
    {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red},
    {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red},
    {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red},
    {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red},
    {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red},
    {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red},
    {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red},
};
// 0 normal, 1 stale (660 s or more since last heard), 2 alarm.
int AisVariant(const ais_DeviceInfo* p)
{
    if (p->bAisAlarmActive) return 2;
    U32 now = 0;
    if (FetchU32("IDTM", &now) && H_TICK_u32ElapsedTime((U32)p->ReceiveLastTime, now) >= 660) return 1;
    return 0;
}
// The target's position in Mercator metres; FALSE when it has none.
bool AisPosition(const ais_DeviceInfo* p, POINT* pt)
{
    if (!p->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) return false;
    const POSITION pos = {p->aisInfo.Latitude, p->aisInfo.Longitude};
    return (nv_DegrToMeter(&pos, pt) & 0xF0000000u) != 0;
}
void AisLabel(const ais_DeviceInfo* p, char* sOut, U32 u32Size)
{
    char s[32];
    if (p->aisInfo.CallSign[0] != 0)
        std::snprintf(s, sizeof s, "%.7s", (const char*)p->aisInfo.CallSign);
    else
        std::snprintf(s, sizeof s, "%ld", (long)p->aisInfo.MMSI);
    Widen(s, sOut, u32Size);
}
char sMMSI[512];

// Metres on the ground as pixels: ((ppm x metres + 512) >> 10) x scaling + 0x80000 >> 20,
// capped at Lmax (a negative or too long result is Lmax).
S64 GroundPixels(const NAV_VIEW_INFO* pNVI, S64 metres, S64 Lmax)
{
    const S64 scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
    const S64 px = ((((S64)pNVI->nPixelsPerMMM * metres + 512) >> 10) * scaling + 0x80000) >> 20;
    return px < 0 || px > Lmax ? Lmax : px;
}
// A pixel line along a whole-degree direction, clipped to [lo, hi]^2, with a marker centred
// on its (clipped) end.
void VectorWithMarker(NAV_VIEW_INFO* pNVI, POINT P, S32 degrees, S64 length, S32 lo, S32 hi, S32 colour,
                      const ICON* pMarker)
{
    POINT a = P, b = Along(P, degrees, length);
    if (!U_NAV_vClipLineToBox(&a, &b, lo, hi)) return;
    SetPen(pNVI, colour, 1);
    Segment(pNVI, a, b);
    RestorePen(pNVI);
    const POINT corner = {b.x - pMarker->nWidth / 2, b.y - pMarker->nHeight / 2};
    G_ICON_vPut(pNVI->pBitmap, pMarker, &corner);
}

void DrawAisTargets(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 L = ClipL(pNVI);
    const S64 Lmax = 2LL * L;
    F32 fOwn = 0;
    (void)FetchFloat("ISOG", &fOwn);
    const double ownKnots = dConvertFromInternal(fOwn, D_SPEED, U_KNOTS);
    U32 courseTime = 0;
    (void)FetchU32("STCL", &courseTime);
    const bool labels = IsTrue("SLBL") && pNVI->nChartScale <= 17;
    ais_DeviceInfo* p = nullptr;
    for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
    {
        const int variant = AisVariant(p);
        POINT mm;
        if (!AisPosition(p, &mm)) continue; // no position: nothing to place
        const POINT off = Offset(mm, pNVI->ptCenterMM);
        if (!StrictlyInside(off, L)) continue;
        const POINT P = ToPixel(pNVI, off);
        const ICON* pIcon = s_apAisSymbol[ShipFamily(p->aisInfo.ShipType)][variant];
        const bool course = p->aisInfo.validityFlag[COG_FLAG_INDEX];
        const bool speed = p->aisInfo.validityFlag[SOG_FLAG_INDEX];
        const bool alarm = p->bAisAlarmActive;
        if (course)
        {
            double a = Angle360(p->aisInfo.Cog);
            if (pNVI->nChartRotation != 0) a = std::fmod(a + 360.0 - pNVI->nChartRotation, 360.0);
            PutTurned(bmp, pIcon, P, TenDegreeTurn(a));
            const S32 deg = (S32)std::lround(a);
            // A course without a speed has no vector: the circle sits on the target.
            S64 len = 0;
            if (courseTime != 0 && speed)
                len = GroundPixels(pNVI, Metres(p->aisInfo.Sog * 0.5144444 * courseTime), Lmax);
            VectorWithMarker(pNVI, P, deg, len, -800, 800, 0, &AIS_circle);
            if (alarm)
            {
                const S64 cpa =
                    p->aisInfo.TCPA > 0 && speed
                        ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * p->aisInfo.Sog * 30.866667), Lmax)
                        : 0;
                VectorWithMarker(pNVI, P, deg, cpa, 0, 1600, 9, &red_x_icon);
            }
        }
        else
        {
            const POINT corner = {P.x - pIcon->nWidth / 2 - 1, P.y - pIcon->nHeight / 2};
            G_ICON_vPut(bmp, pIcon, &corner);
        }
        if (alarm)
        {
            const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
            if (StrictlyInside(boat, L))
            {
                double h = Angle360(pNVI->fBoatHeading);
                if (pNVI->nChartRotation != 0) h = ReduceByRotation(h, pNVI->nChartRotation);
                const S64 len = p->aisInfo.TCPA > 0 && ownKnots >= 0.25
                                    ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * ownKnots * 30.866667), Lmax)
                                    : 0;
                VectorWithMarker(pNVI, ToPixel(pNVI, boat), (S32)std::lround(h), len, 0, 1600, 9,
                                 &red_x_icon);
            }
        }
        if (labels)
        {
            AisLabel(p, sMMSI, sizeof sMMSI);
            PutText(bmp, Entry(101), POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, Font14(), sMMSI);
        }
    }
}
} // namespace

// Chart overlay.
namespace
{
// Candidates' distances, made once (3000 records).
struct PROX_RECORD
{
    float fBoat;
    float fCenter;
    S32 x, y;
};
PROX_RECORD s_aProxRecords[NAV_MAX_WAYPOINT_SLOTS];

float GroundDistance(const POINT& a, const POINT& b)
{
    POSITION pa, pb;
    double course = 0, nm = 0;
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_RouteAngle(&a, &b, &course);
    (void)nv_CalcDistance(&pa, &pb, course, &nm);
    return (float)dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// A circle of radius R Mercator metres around offset c, from angle a0 to a1 in 5-degree
// steps; a point beyond the clip square lifts the pen. TRUE when any point was inside.
bool DrawCircleMM(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 a0 = 0, S32 a1 = 360)
{
    S64 ppm = pNVI->nPixelsPerMMM, cx = c.x, cy = c.y, r = R, L = ClipL(pNVI);
    S32 s = 0;
    if (ppm > 0xFFFF) s = U_NAV_nIntLog2((S32)ppm) - 15;
    ppm >>= s, cx <<= s, cy <<= s, r <<= s, L <<= s;
    bool prev = false, any = false;
    for (S32 a = a0; a <= a1; a += 5)
    {
        const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> 16), y = cy + ((r * U_NAV_nIntCos(a)) >> 16);
        if (x < -L || x > L || y < -L || y > L)
        {
            prev = false;
            continue;
        }
        POINT p = {(S32)x, (S32)y};
        U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, (S32)ppm);
        if (prev)
            LineTo(pNVI, p);
        else
            MoveTo(pNVI, p);
        prev = any = true;
    }
    return any;
}

void TargetRings(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    if (!FetchU32("ITWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = StoredWaypoint(slot);
    if (!pW) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S64 d = GroundToMM(pNVI, row->nMeters);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const POINT C = ToPixel(pNVI, c);
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    BITMAP* bmp = pNVI->pBitmap;
    for (int i = 1; i <= 3; ++i)
    {
        SetPen(pNVI, 23, 2);
        const bool any = DrawCircleMM(pNVI, c, i * d);
        RestorePen(pNVI);
        if (!any) continue;
        const S32 rp = (S32)((i * d * pNVI->nPixelsPerMMM) >> 20);
        const POINT P = {C.x, C.y - rp};
        if (P.x >= -32 && P.x < bmp->pixels_wide + 32 && P.y >= -32 && P.y < bmp->pixels_high + 32)
            BoxedLabel(bmp, P, labels[i - 1]);
    }
}

void ArrivalAndCorridor(NAV_VIEW_INFO* pNVI)
{
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    if (T_NAV_u16GetMOBWaypoint() != NAV_NONE) return;
    if (!FetchFloat("SNAO", &fOff) || !FetchFloat("SNAA", &fArrive) || !FetchU32("INIP", &nip) || nip == 0)
        return;
    if (IsTrue("CCNC")) return;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
    const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
    SetPen(pNVI, 20, 2);
    if (fArrive != 0 && p1)
        (void)DrawCircleMM(pNVI, Offset(p1->pt, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fArrive)));
    if (fOff != 0 && p0 && p1)
    {
        const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
        const POINT P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, pNVI->ptCenterMM);
        const POINT P1 = Offset(p1->pt, pNVI->ptCenterMM);
        F32 fTrack = 0;
        (void)FetchFloat("ITRK", &fTrack);
        const S32 T = (S32)Angle360(fTrack);
        const S64 r = GroundToMM(pNVI, Metres(fOff));
        (void)DrawCircleMM(pNVI, P1, r, T - 90, T + 90);
        (void)DrawCircleMM(pNVI, P0, r, T + 90, T + 270);
        const S32 L = ClipL(pNVI);
        for (S32 a : {T - 90, T + 90})
            ClippedSegment(pNVI, Along(P0, a, r), Along(P1, a, r), L);
    }
    RestorePen(pNVI);
}

void ProximityFlags(NAV_VIEW_INFO* pNVI, bool bCursor)
{
    const U32 n = std::min<U32>(s_u32WPPCount, NAV_MAX_WAYPOINT_SLOTS);
    if (n == 0) return;
    U32 used = 0;
    for (U32 i = 0; i < n; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint((U16)s_ProxTable[i]);
        if (!pW) continue;
        s_aProxRecords[used++] = {GroundDistance(pNVI->ptBoatMM, pW->pt),
                                  GroundDistance(pNVI->ptCenterMM, pW->pt), pW->pt.x, pW->pt.y};
    }
    std::sort(s_aProxRecords, s_aProxRecords + used,
              [bCursor](const PROX_RECORD& a, const PROX_RECORD& b)
              { return bCursor ? a.fCenter < b.fCenter : a.fBoat < b.fBoat; });
    used = std::min<U32>(used, 10);
    s_u32WPPCount = used;
    s_pFlagView = pNVI;
    for (U32 i = used; i-- > 0;)
    {
        const PROX_RECORD& r = s_aProxRecords[i];
        POINT P = ToPixel(pNVI, Offset(POINT{r.x, r.y}, pNVI->ptCenterMM));
        T_NAV_vDrawProximityFlag(&P, bCursor ? r.fCenter : r.fBoat);
    }
}

void NorthArrowAndLabel(NAV_VIEW_INFO* pNVI, BOOLEAN bLeftPane)
{
    const LAYER_ID current = U_VIEW_eCurrentView();
    bool north = IsTrue("SNUP");
    if ((current == CHART_PLUS_CHART_VIEW_PRIORITY || current == CHART_PLUS_CHART_ICE_VIEW_PRIORITY) &&
        bLeftPane)
        north = false;
    if (!north) return;
    T_NAV_vRenderNupArrow(pNVI);
    U32 orientation = 0;
    (void)FetchU32("SCOR", &orientation);
    F32 f = 0;
    const char* label = orientation == 0   ? "N-up"
                        : orientation == 1 ? (FetchFloat("IHDC", &f) ? "H-up" : "COG")
                        : orientation == 2 ? "C-up"
                                           : nullptr;
    if (!label) return;
    BITMAP* bmp = pNVI->pBitmap;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT at = {pNVI->nWindowWidth + left - 10 - NupBox.nWidth - NupArrow.nWidth / 2 + 6,
                bmp->s32ClipBottom + NupBox.nHeight / 2 + 19};
    if (InstrumentView(view)) at.y += 86;
    char w[32];
    Widen(label, w, sizeof w);
    PutText(bmp, Entry(35), at, Font14(), w);
}

NAV_VIEW_INFO s_SnapshotNVI;
void PerspectiveOutline(NAV_VIEW_INFO* pNVI);
} // namespace

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    const bool bCursor = IsTrue("ICAC");
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), (S16)-1);
    s_u32WPPCount = 0;
    RegisterDrawingResources(&pNVI->GrContext);
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        DrawAisTargets(pNVI);
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    TargetRings(pNVI);
    T_NAV_vRenderWaypointGrid(pNVI);
    const LAYER_ID view = U_VIEW_eCurrentView();
    if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
         view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
        IsTrue("SPVO"))
        PerspectiveOutline(pNVI);
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        (void)DrawCircleMM(pNVI, Offset(POINT{dln, dlt}, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fDrift)));
        RestorePen(pNVI);
    }
    ArrivalAndCorridor(pNVI);
    if (!U_CHART_GENERIC_bIsPOSMode())
    {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, ClipL(pNVI), &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                               T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    U32 style = 0, colour = 0;
    (void)FetchU32("SNCP", &style);
    (void)FetchU32("SNCC", &colour);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    U32 followed = 0xFFFFFFFFu;
    if (!FetchU32("CCRT", &followed)) followed = 0xFFFFFFFFu;
    for (U32 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        ROUTE* pR = T_NAV_pGetRoute(i);
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE) && i != followed)
            T_NAV_vRenderSavedRoute(pR, pNVI, FALSE, FALSE);
    }
    U32 cursorWp = NAV_NONE;
    if (FetchU32("ICWP", &cursorWp) && cursorWp != NAV_NONE)
    {
        const S32 r = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt((S32)cursorWp);
        ROUTE* pR = r >= 0 ? T_NAV_pGetRoute((U32)r) : nullptr;
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE))
            T_NAV_vRenderSavedRoute(pR, pNVI, TRUE, FALSE);
    }
    T_NAV_vRenderRoute(pNVI, T_NAV_pGetCurrentRoute());
    S32 index = -1;
    WAYPOINT* pW = nullptr;
    const S32* pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
    {
        if (U_NAV_TWR_bHidden(pW->u8StatusByte)) continue;
        if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index))
            continue;
        T_NAV_vRenderWaypoint(index, pW, pNVI, pDeclutter ? pDeclutter[index] : 0, FALSE);
    }
    ProximityFlags(pNVI, bCursor);
    if (bRenderCursorWaypoint) T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    NorthArrowAndLabel(pNVI, bLeftPane);
    NAV_SNAPSHOT_STATE* pSnap = T_NAV_pGetSnapshotState();
    if (bRenderCursorWaypoint && pSnap->pSnapshotThumbnailPreview)
    {
        s_SnapshotNVI.RotContext = pNVI->RotContext;
        s_SnapshotNVI.CenterOffset = pNVI->CenterOffset;
        s_SnapshotNVI.ptCenterMM = pNVI->ptCenterMM;
        s_SnapshotNVI.nPixelsPerMMM = pNVI->nPixelsPerMMM;
        s_SnapshotNVI.GrContext = pNVI->GrContext;
        s_SnapshotNVI.bOldEyes = FALSE;
        if (pSnap->bRegisterThumbnailLayer)
        {
            pSnap->bRegisterThumbnailLayer = FALSE;
            (void)U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
        }
    }
}

// Notice and snapshot layers.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, LanguageText(TrackMemoryWarning), Font14(), nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (!pThumb || !pThumb->snapshot) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const S32 h = Waypointcursor_icon.nWidth / 2;
    const POINT off = Offset(pThumb->snapshot->Header.Image_Waypoint.pt, s_SnapshotNVI.ptCenterMM);
    POINT P = off;
    U_NAV_vConvertMMToPixel(&P, &s_SnapshotNVI.RotContext, &s_SnapshotNVI.CenterOffset,
                            s_SnapshotNVI.nPixelsPerMMM);
    POINT F, stemFrom;
    const LAYER_ID view = psWindowSpec ? psWindowSpec->currentLayer : U_VIEW_eCurrentView();
    if (view == CHART_PLUS_SI_VIEW_PRIORITY)
    {
        F = {P.x + h, P.y - 67};
        stemFrom = {P.x + h + 1, P.y};
    }
    else
    {
        const S32 centre = P.x + 107 > pBitmap->s32ClipRight ? pBitmap->s32ClipRight - 107 : P.x;
        F = {centre - 107, P.y - h - 134};
        stemFrom = {P.x, P.y + 1 - h};
    }
    G_BOX_vDrawFilled(pBitmap, Entry(128), &F, 214, 134);
    const POINT f1 = {F.x + 1, F.y + 1}, f6 = {F.x + 6, F.y + 6};
    G_BOX_vDrawFilled(pBitmap, Entry(131), &f1, 212, 132);
    G_BOX_vDrawFilled(pBitmap, Entry(128), &f6, 202, 122);
    const COLOR* pImage = pThumb->snapshot->ImageData;
    for (S32 i = 0; i < 120; ++i)
        for (S32 j = 0; j < 200; ++j)
        {
            const POINT q = {F.x + 7 + j, F.y + 7 + i};
            if (InClip(pBitmap, q)) *G_PIXEL_pcolLogical(pBitmap, q.x, q.y) = pImage[i * 200 + j];
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    SetPen(&s_SnapshotNVI, RawColour(131), 2);
    Segment(&s_SnapshotNVI, stemFrom, P);
    RestorePen(&s_SnapshotNVI);
}

// The view task's snapshot image and preview border, and the info task's layer of the
// chart-plus-bird's-eye instrument view.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema);
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap);
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec);

void T_NAV_vViewSnapshot(void)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (pThumb && !pThumb->bWrongSizeThumbnail && !s_pSnapshotPreview)
    {
        BITMAP* pImage = nullptr;
        if (T_VIEW_bRequestSnapshotImage(&pImage, pThumb->sName, 0) && pImage)
        {
            s_pSnapshotPreview = pImage;
            (void)U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            return;
        }
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (BITMAP* pImage = s_pSnapshotPreview) G_BMP_vCopyRegion(pImage, pBitmap, 0, 0, 800);
    T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vRefreshBirdEyesViews(void)
{
    auto removePanes = []
    {
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    };
    U32 source = CSM_UNKNOWN;
    const bool bSource = FetchU32("IPCS", &source);
    if (T_NAV_eGetCurrentMapSource() == CSM_TAMRISKBASEMAP)
    {
        (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
        removePanes();
        return;
    }
    // The mode banners come with the view task's texts.
    (void)U_VIEW_bRegisterLayer(T_CHART_3D_vDrawOrvane, BIRDS_EYE_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVHI"),
                                TRUE, nullptr, nullptr, nullptr);
    if (bSource && source == CSM_TARNWOLDEN)
    {
        removePanes();
        return;
    }
    const struct
    {
        LAYER_ID view;
        FOURCHARID control;
        BOOLEAN bShown;
        FOURCHARID split;
    } panes[2] = {{CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, FCID("SVCB"), TRUE, FCID("SZCB")},
                  {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, FCID("SVI2"), FALSE, FCID("SZI2")}};
    for (const auto& p : panes)
    {
        const FOURCHARID control = p.control, split = p.split;
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_3D_vDrawOrvane, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, split);
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, split);
    }
    (void)U_VIEW_bRegisterLayer(
        T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER,
        CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Perspective panes.
namespace
{
struct VIEW_TESTS
{
    bool right, left, near, far;
    bool All() const { return right && left && near && far; }
};
VIEW_TESTS Tests(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return {T_CHART_3D_bIn3DView(&q, 8, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 4, pNVI) != 0,
                T_CHART_3D_bIn3DView(&q, 18, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 0, pNVI) != 0};
    }
    POINT before = p, r;
    U_NAV_vRotatePoint(&pNVI->RotContext, &before, &r);
    return {2LL * r.x - r.y <= E, 2LL * r.x + r.y >= -E, 2LL * r.y >= -E,
            U_NAV_bDistanceLessThanOrEqual(p, 4 * E) != 0};
}
bool PointInView(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return T_CHART_3D_bIn3DView(&q, 127, pNVI) != 0;
    }
    return Tests(pNVI, p, E).All();
}
POINT Project(NAV_VIEW_INFO* pNVI, POINT p, S32 E, S32 ppm)
{
    if (pNVI->bOrvaneRender)
        T_CHART_3D_vProjectPoint(&p, 0, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin, nullptr);
    else
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &pNVI->RotContext, &pNVI->CenterOffset, ppm, E);
    return p;
}
bool ClipSegment(NAV_VIEW_INFO* pNVI, POINT* a, POINT* b, S32 E)
{
    if (pNVI->bOrvaneRender) return T_CHART_3D_bClipLineTo3DView(a, b, &pNVI->RotContext, pNVI) != 0;
    return U_NAV_bClipLineToHighwayView(a, b, &pNVI->RotContext, E) != 0;
}

// The segment walk over offsets; normal[i] FALSE makes point i a gap (no line into or out
// of it).
void SegmentWalk(NAV_VIEW_INFO* pNVI, const POINT* pts, const U8* normal, S32 n)
{
    const S32 E = pNVI->nEyeOffsetMM, ppm = pNVI->nPixelsPerMMM;
    if (n <= 0) return;
    VIEW_TESTS tp = Tests(pNVI, pts[0], E);
    bool pen = tp.All();
    if (pen) MoveTo(pNVI, Project(pNVI, pts[0], E, ppm));
    for (S32 i = 1; i < n; ++i)
    {
        const POINT P = pts[i - 1], N = pts[i];
        const VIEW_TESTS tn = Tests(pNVI, N, E);
        const bool draw = !normal || (normal[i - 1] && normal[i]);
        if (tn.All() && pen)
        {
            const POINT q = Project(pNVI, N, E, ppm);
            draw ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        }
        else if (!pen && ((!tp.right && !tn.right) || (!tp.left && !tn.left) || (!tp.near && !tn.near) ||
                          (tp.right && tp.left && tn.right && tn.left && !tp.far && !tn.far)))
        {
        }
        else
        {
            POINT a = P, b = N;
            if (ClipSegment(pNVI, &b, &a, E))
            {
                const POINT pa = Project(pNVI, a, E, ppm), pb = Project(pNVI, b, E, ppm);
                if (draw)
                    Segment(pNVI, pa, pb);
                else
                    MoveTo(pNVI, pb);
            }
            else if (tn.All())
                MoveTo(pNVI, Project(pNVI, N, E, ppm));
        }
        pen = tn.All();
        tp = tn;
    }
}

// A ring or circle: 5-degree points with 1-degree refinement where it crosses the edge.
void PerspectiveCircle(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 E, S32 ppm, S32 a0, S32 a1)
{
    S64 r = R;
    S32 shift = 16;
    if (R >= 0x8000)
    {
        const S32 L = U_NAV_nIntLog2((S32)std::min<S64>(R, 0x7FFFFFFF));
        r = R >> (L - 14);
        shift = 30 - L;
    }
    auto at = [&](S32 a)
    {
        return POINT{(S32)(c.x + ((r * U_NAV_nIntSin(a)) >> shift)),
                     (S32)(c.y + ((r * U_NAV_nIntCos(a)) >> shift))};
    };
    bool V = false, pen = false;
    auto visit = [&](S32 a)
    {
        const POINT p = at(a);
        if (!PointInView(pNVI, p, E)) return;
        const POINT q = Project(pNVI, p, E, ppm);
        pen ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        pen = true;
    };
    for (S32 a = a0; a <= a1; a += 5)
    {
        const bool vis = PointInView(pNVI, at(a), E);
        if (vis && !V)
        {
            pen = false;
            for (S32 k = a - 4; k <= a; ++k)
                visit(k);
        }
        else if (vis && V)
            visit(a);
        else if (!vis && V)
            for (S32 k = a - 4; k < a; ++k)
                visit(k);
        V = vis;
        if (!vis) pen = false;
    }
}

// The lowest compass tick row of this pane in this frame (480 when none).
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw);

const ICON* const s_apCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2,  &Wpt_Temp3, &Wpt_Temp4,
                                                    &Wpt_Temp5, &Wpt_Temp6,  &Wpt_Temp7, &Wpt_Temp8,
                                                    &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON* const s_apSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2,  &Wpt_Save3, &Wpt_Save4,
                                                  &Wpt_Save5, &Wpt_Save6,  &Wpt_Save7, &Wpt_Save8,
                                                  &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};
const ICON* const s_apBirdsEyeBoat[36] = {
    &birdseyearrow_0,   &birdseyearrow_10,  &birdseyearrow_20,  &birdseyearrow_30,  &birdseyearrow_40,
    &birdseyearrow_50,  &birdseyearrow_60,  &birdseyearrow_70,  &birdseyearrow_80,  &birdseyearrow_90,
    &birdseyearrow_100, &birdseyearrow_110, &birdseyearrow_120, &birdseyearrow_130, &birdseyearrow_140,
    &birdseyearrow_150, &birdseyearrow_160, &birdseyearrow_170, &birdseyearrow_180, &birdseyearrow_190,
    &birdseyearrow_200, &birdseyearrow_210, &birdseyearrow_220, &birdseyearrow_230, &birdseyearrow_240,
    &birdseyearrow_250, &birdseyearrow_260, &birdseyearrow_270, &birdseyearrow_280, &birdseyearrow_290,
    &birdseyearrow_300, &birdseyearrow_310, &birdseyearrow_320, &birdseyearrow_330, &birdseyearrow_340,
    &birdseyearrow_350};
POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS];
U32 s_u32BirdeyeEdge = 480;
} // namespace

void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount < 2) return;
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, 2);
    SegmentWalk(pNVI, pptBuffer, nullptr, nPointCount);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    SkippedLegs(pNVI, pRoute, T_NAV_vRenderPerspectivePolyLineMM);
}

void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color)
{
    if (!pTrack) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    const S32 E = pNVI->nEyeOffsetMM;
    const S32 colour = TrackColour(u32Color);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0};
    if (u32Style == 0)
    {
        POINT last = {-1000, -1000};
        for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
        {
            const POINT o = Offset(pt, pNVI->ptCenterMM);
            if (!PointInView(pNVI, o, E)) continue;
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            if (std::abs(q.x - last.x) <= 3 && std::abs(q.y - last.y) <= 3) continue;
            last = q;
            if (t != TRACKPOINT_NORMAL) continue;
            const S32 i = std::clamp<S32>(pNVI->CenterOffset.y ? 11 * q.y / pNVI->CenterOffset.y : 0, 0, 10);
            const POINT corner = {q.x - 1, q.y - 1};
            G_ICON_vPut(pNVI->pBitmap,
                        (bCurrentTrack ? s_apCurrentTrackpointIcons : s_apSavedTrackpointIcons)[i], &corner);
        }
        return;
    }
    if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) return;
    RegisterDrawingResources(&pNVI->GrContext);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    std::vector<POINT> pts;
    std::vector<U8> normal;
    pts.reserve(pTrack->sHeader.u16Count + 1u);
    for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
    {
        pts.push_back(Offset(pt, pNVI->ptCenterMM));
        normal.push_back(t == TRACKPOINT_NORMAL);
    }
    if (bCurrentTrack)
    {
        pts.push_back(Offset(pNVI->ptBoatMM, pNVI->ptCenterMM));
        normal.push_back(1);
    }
    SegmentWalk(pNVI, pts.data(), normal.data(), (S32)pts.size());
    RestorePen(pNVI);
}

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const POINT& ctr = pNVI->ptCenterMM;
    const S32 E = pNVI->nEyeOffsetMM;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Scale reduction for the fixed-point products of the circles.
    auto reduce = [&](S32* pPpm)
    {
        S32 s = 0;
        if (*pPpm > 0xFFFF) s = U_NAV_nIntLog2(*pPpm) - 15;
        *pPpm >>= s;
        return s;
    };
    U32 slot = NAV_NONE;
    if (FetchU32("ITWP", &slot) && slot != NAV_NONE)
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            // Rings a step coarser than the chart; scales 8 and 9 take the first row.
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(std::max(pNVI->nChartScale - 2, 8));
            S64 d = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            if (pNVI->bOrvaneRender) d /= 2;
            S32 ppm = pNVI->nPixelsPerMMM;
            const S32 s = reduce(&ppm);
            POINT c = Offset(pW->pt, ctr);
            c.x <<= s, c.y <<= s;
            SetPen(pNVI, 23, 2);
            NAV_VIEW_INFO v = *pNVI;
            v.nEyeOffsetMM = E << s;
            for (int i = 1; i <= 3; ++i)
                PerspectiveCircle(&v, c, (i * d) << s, v.nEyeOffsetMM, ppm, 0, 360);
            pNVI->GrContext = v.GrContext;
            RestorePen(pNVI);
        }
    F32 fAngle = 0;
    if (FetchU32("IGWP", &slot) && slot != NAV_NONE && FetchFloat("SNGA", &fAngle))
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
            const S64 S = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            GP_ROTCONTEXT rot;
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fAngle);
            const POINT c = Offset(pW->pt, ctr);
            auto place = [&](S64 x, S64 y)
            {
                POINT b = {(S32)x, (S32)y}, a;
                U_NAV_vRotatePoint(&rot, &b, &a);
                return POINT{a.x + c.x, a.y + c.y};
            };
            SetPen(pNVI, 23, 2);
            for (S64 u = 3 * S; u >= -3 * S; u -= std::max<S64>(S, 1))
            {
                POINT seg[2][2] = {{place(-3 * S, u), place(3 * S, u)}, {place(u, -3 * S), place(u, 3 * S)}};
                for (auto& sg : seg)
                    if (ClipSegment(pNVI, &sg[0], &sg[1], E))
                        Segment(pNVI, Project(pNVI, sg[0], E, pNVI->nPixelsPerMMM),
                                Project(pNVI, sg[1], E, pNVI->nPixelsPerMMM));
                if (S == 0) break;
            }
        }
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        PerspectiveCircle(pNVI, Offset(POINT{dln, dlt}, ctr), GroundToMM(pNVI, Metres(fDrift)), E,
                          pNVI->nPixelsPerMMM, 0, 360);
        RestorePen(pNVI);
    }
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    (void)FetchU32("INIP", &nip);
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    if (FetchFloat("SNAO", &fOff) && FetchFloat("SNAA", &fArrive) && T_NAV_u16GetMOBWaypoint() == NAV_NONE &&
        nip != 0 && !IsTrue("CCNC"))
    {
        SetPen(pNVI, 20, 2);
        const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
        const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
        if (fArrive != 0 && p1)
            PerspectiveCircle(pNVI, Offset(p1->pt, ctr), GroundToMM(pNVI, Metres(fArrive)), E,
                              pNVI->nPixelsPerMMM, 0, 360);
        if (fOff != 0 && p0 && p1)
        {
            const POINT P1 = Offset(p1->pt, ctr),
                        P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, ctr);
            F32 fTrack = 0;
            (void)FetchFloat("ITRK", &fTrack);
            const S32 T = (S32)Angle360(fTrack);
            const S64 r = GroundToMM(pNVI, Metres(fOff));
            PerspectiveCircle(pNVI, P1, r, E, pNVI->nPixelsPerMMM, T - 90, T + 90);
            PerspectiveCircle(pNVI, P0, r, E, pNVI->nPixelsPerMMM, T + 90, T + 270);
            for (S32 a : {T - 90, T + 90})
            {
                POINT sa = Along(P0, a, r), sb = Along(P1, a, r);
                if (ClipSegment(pNVI, &sa, &sb, E))
                    Segment(pNVI, Project(pNVI, sa, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, sb, E, pNVI->nPixelsPerMMM));
            }
        }
        RestorePen(pNVI);
    }
    if (count != 0)
    {
        const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
        if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
        {
            if (pLast)
            {
                SetPen(pNVI, 20, 1);
                (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
                POINT a = Offset(pNVI->ptBoatMM, ctr), b = Offset(pLast->pt, ctr);
                if (ClipSegment(pNVI, &a, &b, E))
                    Segment(pNVI, Project(pNVI, a, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, b, E, pNVI->nPixelsPerMMM));
                RestorePen(pNVI);
            }
        }
        else
        {
            if (pOut->pCurrentRoute) T_NAV_vRenderPerspectiveSkipedLeg(pOut->pCurrentRoute, pNVI);
            const S32 used = std::clamp<S32>(pOut->nRoutePointUsed, 0, NAV_MAX_ROUTE_LEGS);
            for (S32 i = 0; i < used; ++i)
                ptRoutePoint[i] = Offset(pOut->ptRoutePoint[i], ctr);
            const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max(used - 1, 0));
            (void)gr_SetColor(&pNVI->GrContext, 7);
            T_NAV_vRenderPerspectivePolyLineMM(ptRoutePoint, target, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, Palette() == 1 ? 0 : 24);
            if (target >= 1) T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target - 1], 2, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, RawColour(238));
            T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    {
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        const S32 limit = pNVI->bOrvaneRender ? pNVI->nHorizonMM : 4 * E;
        while (T_NAV_bScanVisibleTracks(&ctr, limit, &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                                          T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        U32 style = 0, colour = 0;
        (void)FetchU32("SNCP", &style);
        (void)FetchU32("SNCC", &colour);
        T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    }
    {
        S32 index = -1;
        WAYPOINT* pW = nullptr;
        const bool dark = Palette() == 1;
        while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
        {
            const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
            if (kind != NAV_SLOT_TEMPORARY && (U_NAV_TWR_bHidden(pW->u8StatusByte) ||
                                               !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index)))
                continue;
            if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) continue;
            const POINT o = Offset(pW->pt, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const bool first = count > 1 && pRoute->anWaypoint[0] == index;
            const bool last = !first && count > 1 && pRoute->anWaypoint[count - 1] == index;
            const ICON* pPin = dark ? (first  ? &Wpt_pin_start_icon
                                       : last ? &Wpt_pin_end_icon
                                              : &Wpt_pin_blk_icon)
                                    : (first  ? &Wpt_pin_end_wht_icon
                                       : last ? &Wpt_pin_start_wht_icon
                                              : &Wpt_pin_icon);
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pPin->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pPin, &corner);
            char shown[20];
            ShownName(pW->sName, shown);
            const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(Font14(), shown);
            POINT at = {q.x + 1 - w / 2, q.y + pPin->nHeight + 1};
            T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(dark ? 32 : 35), &at, Font14(), (const BYTE*)shown);
        }
    }
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
        {
            POINT mm;
            if (!AisPosition(p, &mm)) continue;
            const POINT o = Offset(mm, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const ICON* pIcon = s_apAisBirdsEye[ShipFamily(p->aisInfo.ShipType)][AisVariant(p)];
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pIcon->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pIcon, &corner);
            AisLabel(p, sMMSI, sizeof sMMSI);
            const S32 w = (S32)TextWidth(Font14(), sMMSI);
            PutText(bmp, Entry(101), POINT{q.x + 1 - w / 2, q.y + pIcon->nHeight + 1}, Font14(), sMMSI);
        }
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    // The boat, squashed into the perspective.
    S32 k = 0;
    const LAYER_ID view = U_VIEW_eCurrentView();
    F32 fView = 0;
    if ((view == BIRDS_EYE_VIEW_PRIORITY || view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
         ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
           view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
          U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) &&
        FetchFloat("ICHD", &fView) && fView != 0)
    {
        k = (S32)(0.1 * std::fmod(Angle360((double)pNVI->fBoatHeading - fView) + 365.0, 360.0));
        if (k < 0 || k > 35) k = 0;
    }
    const ICON* pBoat = s_apBirdsEyeBoat[k];
    const S32 w = pBoat->nWidth, h = pBoat->nHeight;
    std::vector<U8> buffer((size_t)w * h * 4, 0);
    POINT q = Project(pNVI, Offset(pNVI->ptBoatMM, ctr), E, pNVI->nPixelsPerMMM);
    q.x -= w / 2;
    q.y -= (S32)((h / 2) * 0.7071067657322372);
    // The edge of this pane's compass in this frame hides the boat above the horizon.
    if ((U32)q.y > CompassTicks(pNVI, false)) return;
    const float f = q.y <= 240 ? 0.70710677f : 0.42261824f;
    const U8* src = (const U8*)pBoat->pBitmap;
    for (S32 Y = 0; Y < h; ++Y)
    {
        const S32 row = (S32)((float)Y * f);
        std::memcpy(&buffer[(size_t)row * w * 4], &src[(size_t)Y * w * 4], (size_t)w * 4);
    }
    const IMAGE32 image = {buffer.data(), nullptr, w, h, 0};
    G_IMAGE32_vPut(bmp, &image, &q);
}

namespace
{
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw)
{
    BITMAP* bmp = pNVI->pBitmap;
    U32 units = 0;
    F32 fVar = 0;
    S32 m = 0;
    if (FetchU32("SUHD", &units) && units == U_DEG_MAGNETIC && FetchFloat("IMGV", &fVar))
        m = (S32)lrintf(std::isfinite(fVar) ? std::fmod(fVar, 360.0f) : 0.0f);
    const S32 b0 = (((S32)lrintf((float)Angle360(pNVI->fHeading)) - m) / 5 * 5 + 320) % 360;
    const S32 scale = std::clamp<S32>(pNVI->nChartScale, 8, 25);
    U32 edge = 480;
    const S32 E = pNVI->nEyeOffsetMM;
    for (S32 i = 0; i < 17; ++i)
    {
        const S32 b = ((b0 + 5 * i) % 360 + 360) % 360;
        S64 x = 4LL * U_NAV_nIntSin(b + m), y = 4LL * U_NAV_nIntCos(b + m);
        if (scale <= 21)
            x >>= 22 - scale, y >>= 22 - scale;
        else
            x <<= scale - 22, y <<= scale - 22;
        const POINT p = {(S32)x, (S32)y};
        const VIEW_TESTS t = Tests(pNVI, p, E);
        if (!t.right || !t.left) continue;
        POINT q = Project(pNVI, p, E, pNVI->nPixelsPerMMM);
        edge = std::min(edge, (U32)q.y);
        if (!bDraw) continue;
        q.y -= pNVI->bOrvaneRender ? 90 : (T_INFO_u32XOrigin() == 0 ? 79 : 0);
        const POINT corner = {q.x - 1, q.y};
        if (b % 15 != 0)
        {
            G_ICON_vPut(bmp, &PostSm_icon, &corner);
            continue;
        }
        G_ICON_vPut(bmp, &PostLrg_icon, &corner);
        char label[32];
        if (b % 90 == 0)
        {
            const char* const* t4[4] = {Direction_N, Direction_E, Direction_S, Direction_W};
            U_WSTRING_vw_strncpy(label, LanguageText(t4[b / 90]), sizeof label, FALSE);
        }
        else
        {
            char s[8];
            std::snprintf(s, sizeof s, "%03d", b);
            U_WSTRING_vAscii2Unicode(label, s, sizeof label, FALSE);
        }
        const U32 w = TextWidth(Font14(), label) / 2;
        PutText(bmp, Entry(35), POINT{q.x + 4 - (S32)w, q.y + 4 + PostLrg_icon.nHeight}, Font14(), label);
    }
    return edge;
}
} // namespace

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI)
{
    s_u32BirdeyeEdge = std::min(s_u32BirdeyeEdge, CompassTicks(pNVI, true));
}

// Perspective-view outline on the chart.
namespace
{
NAV_VIEW_INFO NVI_3D;
tsDisplay Display_3D;

POINT Polar(S64 H, S32 a)
{
    return POINT{(S32)((H * U_NAV_nIntSin(a) + 0x8000) >> 16), (S32)((H * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

void PerspectiveOutline(NAV_VIEW_INFO* pNVI)
{
    NVI_3D.bOldEyes = FALSE;
    S32 rightEdge = 0;
    (void)FetchS32("IBCR", &rightEdge);
    const bool b3D = IsTrue("IBP3");
    NVI_3D.bOrvaneRender = b3D ? TRUE : FALSE;
    POINT centreMM;
    double heading;
    S32 E = 0, ppm = 0;
    S64 H = 0;
    GP_ROTCONTEXT flat;
    (void)gr_ResetRotationContext(&flat);
    if (b3D)
    {
        if (!T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI_3D, &Display_3D)) return;
        centreMM = NVI_3D.ptCenterMM;
        heading = NVI_3D.fHeading;
        H = NVI_3D.nHorizonMM;
    }
    else
    {
        S32 cx = 0, cy = 0;
        (void)FetchS32("IBCX", &cx);
        (void)FetchS32("IBCY", &cy);
        (void)FetchS32("IBEO", &E);
        (void)FetchS32("IBPM", &ppm);
        NVI_3D.CenterOffset = {cx, cy};
        H = 4LL * E;
        const LAYER_ID view = U_VIEW_eCurrentView();
        S32 lat = 0, lon = 0;
        F32 fHdg = 0;
        if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
             view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
            U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW && IsTrue("ICAC") && FetchS32("ICLN", &lon) &&
            FetchS32("ICLT", &lat))
        {
            (void)FetchFloat("ICHD", &fHdg);
            centreMM = {lon, lat};
            heading = fHdg;
        }
        else
        {
            centreMM = pNVI->ptBoatMM;
            heading = pNVI->fBoatHeading;
        }
    }
    const POINT centre = Offset(centreMM, pNVI->ptCenterMM);
    GP_ROTCONTEXT turn;
    (void)gr_ResetRotationContext(&turn);
    (void)gr_SetRotationAngle(&turn, -heading);
    auto project = [&](POINT p)
    {
        if (b3D)
        {
            POINT before = p;
            U_NAV_vRotatePoint(&turn, &before, &p);
            T_CHART_3D_vProjectPoint(&p, 0, &NVI_3D.ptOffsetCenterMM, &NVI_3D.ptDataOrigin, &Display_3D);
        }
        else
            U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &flat, &NVI_3D.CenterOffset, ppm, E);
        return p;
    };
    if (b3D) E = NVI_3D.nEyeOffsetMM;
    // The ground point under the pane's bottom-right corner.
    S32 x = E / 2, y = -E / 2, s = E / 2;
    for (;;)
    {
        const POINT q = project(POINT{x, y});
        if ((q.x == rightEdge && q.y == 0) || s == 0) break;
        s /= 2;
        if (q.y != 0) y += q.y < 0 ? s : -s;
        if (q.x < rightEdge)
            x += s;
        else if (q.x > rightEdge)
            x -= s;
        if (s == 0) break;
    }
    // The bearing at which the horizon meets the right edge.
    S32 a = 32, step = 32;
    for (;;)
    {
        const POINT q = project(Polar(H, a));
        if (q.x == rightEdge) break;
        step /= 2;
        if (step == 0) break;
        a += q.x < rightEdge ? step : -step;
    }
    const S32 k = a / 8;
    std::vector<POINT> pts;
    pts.reserve((size_t)(2 * k + 6));
    pts.push_back({-x, y});
    pts.push_back({x, y});
    pts.push_back(Polar(H, a));
    for (S32 i = k; i >= 0; --i)
        pts.push_back(Polar(H, 8 * i));
    for (S32 i = 1; i <= k; ++i)
    {
        const POINT p = Polar(H, 8 * i);
        pts.push_back({-p.x, p.y});
    }
    const POINT pa = Polar(H, a);
    pts.push_back({-pa.x, pa.y});
    pts.push_back({-x, y});
    for (POINT& p : pts)
    {
        POINT before = p;
        U_NAV_vRotatePoint(&turn, &before, &p);
        p.x += centre.x;
        p.y += centre.y;
    }
    SetPen(pNVI, 32, 2);
    T_NAV_vRenderPolyLineMM(pts.data(), (S32)pts.size(), pNVI);
    RestorePen(pNVI);
}
} // namespace
