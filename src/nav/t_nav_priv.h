// What the navigation task's files share and nobody else sees: the task's state, the store
// helpers, the navigation views, the cursor's state and the drawing kit of the overlays.
#pragma once
#include "nav/t_nav.h"
#include "graphics/color.h"
#include "graphics/g_fonts.h"
#include "graphics/g_icon.h"
#include "graphics/g_image.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_unicode.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_types.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "position/ais_types.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/language.h"
#include "ui/menu_priority.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include "zuriderev/g_types.h"
#include "zuriderev/gp_gl.h"
#include <cmath>
#include <cstdio>

namespace nav_task
{
constexpr U16 NONE16 = 0xFFFF;
constexpr U32 NONE32 = 0xFFFF;
// ---- the module's shared state (defined once, in t_nav.cpp) ----
// Each group says which task writes it. The navigation task's own calls run on its thread; the
// go-to, route, track and store calls are also made directly by other tasks (menu actions on the
// menu task, the edit dialogs, the waypoint manager, card imports), under RES_NAV_DATA where the
// call takes it.
struct NAV_TASK_STATE
{
    // The navigation being followed: the route of the go-to or the travelled stored route, its
    // travel record (handed out by T_NAV_pGetRouteTravel and T_NAV_pGetRouteOutline), the start
    // of the leg (point and date-time), the navigation's start time and the distance travelled
    // since (-1: not counting), and the man-overboard slot. The go-to, route and man-overboard
    // calls write them under RES_NAV_DATA; the navigation task's tick adds the distance and the
    // default-settings reset ends the man-overboard leg.
    ROUTE s_CurrentRoute{};
    NAV_ROUTE_TRAVEL s_Travel = {nullptr, FALSE, FALSE, -1,    1,  0,  -1,      FALSE, 0,
                                 FALSE,   FALSE, FALSE, FALSE, {}, -1, nullptr, {},    {}};
    POINT s_ptOWT{};
    U32 s_u32TimeOWT = 0;
    U32 s_u32NavStartTime = 0;
    F32 s_fDistTraveled = -1.0f;
    U16 s_u16MOBWaypoint = NONE16;

    // The current track: the navigation task's tick records into it and its start clears it;
    // the track actions of the menus (menu task) clear and save it.
    TRACK s_CurrentTrack{};
    BOOLEAN s_bTrackEnable = TRUE; // recording; the Start and Stop Track actions and the defaults

    // The navigation task's own: the one-second timer, the language the menus were made in,
    // the zoom key's press time, and the once-flags of the detection (receiver found, keys and
    // tabs registered), which a start of the task clears.
    TIMER_INFO* s_pUpdateTimer = nullptr;
    U32 s_u32CurrentLanguage = 0;
    U32 s_u32ZoomKeyDownTime = 0;
    BOOLEAN s_b_GPSDetected = FALSE;
    BOOLEAN s_bNavKeysRegistered = FALSE;
    BOOLEAN s_bTabsRegistered = FALSE;
    BOOLEAN s_bChartViewKeysRegistered = FALSE;
    // The waypoints' hide status wants refreshing at the next tick: set by the navigation task
    // and the go-to and man-overboard calls, cleared by the tick.
    BOOLEAN s_bUpdateHideStatus = TRUE;
    // The heading line (SNHL): the navigation task on its change, the overlay draw (view task)
    // when it reads the setting.
    BOOLEAN s_bHeadingLine = FALSE;

    // The snapshot preview page and its header, while one is shown: set by the snapshot's
    // info-menu action (menu task), taken down by the navigation task and the view-key task.
    BITMAP* s_pSnapshotPreview = nullptr;

    // ---- the cursor's (namespace nav_cursor) ----
    // Which single express items exist: set where they are registered (the navigation task on
    // the first fix and on store changes), cleared where they are removed (also by the store's
    // calls, on whichever task changes waypoints or routes).
    BOOLEAN s_bLastRouteMenuCreated = FALSE;
    BOOLEAN s_bCurrentActiveRouteMenuCreated = FALSE;
    BOOLEAN s_bLastWaypointMenuCreated = FALSE;
    BOOLEAN s_bCursorToWaypointMenuCreated = FALSE;
    // What the card slots last showed (fishing-spot cards in a slot, known once the chart
    // information first looked) and the chart-card tab's once-flag (navigation task).
    BOOLEAN s_bChartCardTabRegistered = FALSE;
    BOOLEAN s_bPellandorixKnown = FALSE;
    BOOLEAN s_bPellandorixAvailable = FALSE;
    BOOLEAN s_bTwoPellandorixCards = FALSE;
    // The cursor keys: the held move key, the snap timer and the key change it replays, the
    // Mark key's press time (navigation task).
    BOOLEAN s_bCursorMoveKeyDown = FALSE;
    BOOLEAN s_bChartSnapEnable = FALSE;
    TIMER_INFO* s_clkChartSnap = nullptr;
    MSG_KEY_CHANGE s_lastCursorKeyChange = {};
    U32 s_MarkKeyDownStartTimer = 0;
    // The thumbnail under the cursor and the drawing's one-shot request to register its layer
    // (T_NAV_pGetSnapshotState): the navigation task sets both, the overlay draw (view task)
    // clears the request.
    NAV_SNAPSHOT_STATE s_Snapshot = {nullptr, FALSE};
    // The go-to menu is open: the navigation task opens it, the menu task clears the flag.
    BOOLEAN s_bGoToMenu = FALSE;
    // The routes using the cursor waypoint (-1: none) and which of their items are registered:
    // the navigation task, and the route calls that refresh a slot.
    S32 s_aRoutesUnderCursor[5] = {-1, -1, -1, -1, -1};
    BOOLEAN s_aDisplayRoutesMenu[5] = {};

    // ---- the drawing's (namespace nav_draw; view task, during one overlay draw) ----
    // Proximity-flag candidates of this draw, and the view whose bitmap the flags go to.
    S16 s_ProxTable[NAV_MAX_WAYPOINT_SLOTS] = {};
    U32 s_u32WPPCount = 0;
    NAV_VIEW_INFO* s_pFlagView = nullptr;
    // The label buffer of the AIS targets, 2D and perspective.
    char sMMSI[512] = {};
};
extern NAV_TASK_STATE s_state;

// ---- store helpers (t_nav.cpp) ----
void prvPubU32(FOURCHARID id, U32 v, DATA_TYPE t = D_UNKNOWN);
void prvPubS32(FOURCHARID id, S32 v, DATA_TYPE t = D_UNKNOWN);
void prvPubF(FOURCHARID id, double v, DATA_TYPE t = D_UNKNOWN);
void prvPubB(FOURCHARID id, BOOLEAN v);
// Fetched, valid or not unless asked.
bool prvU32(FOURCHARID id, U32* v, bool bNeedValid = false);
bool prvS32(FOURCHARID id, S32* v, bool bNeedValid = false);
bool prvF(FOURCHARID id, F32* v, bool bNeedValid = false);
bool prvValidF(FOURCHARID id, F32* v);
bool prvValidU32(FOURCHARID id, U32* v);
U32 prvU32Or(FOURCHARID id, U32 dflt);
BOOLEAN prvBoolOr(FOURCHARID id, BOOLEAN dflt);
// The boat position: ILAT and ILON fetched and valid.
bool prvBoat(POINT* p);
bool prvSimulationState(U32 state);
void prvClick(BOOLEAN bGood);
void prvRestartAutoZoom(void);
// Constant-course bearing (degrees) and distance (metres) from a to b.
void prvBearingDistance(const POINT& a, const POINT& b, double* pBearing, double* pMetres);
double prvBearing(const POINT& a, const POINT& b);
// A live waypoint (kinds 1 to 3) in slot n.
bool prvWaypoint(U32 n, POINT* p);
U32 prvCount(void);
U16 prvDepthCentimetres(void);

// ---- menus of the navigation views (t_nav_menus.cpp) ----
struct NAV_VIEW
{
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
};
// The navigation views: express items of every navigation view go to each row; row 0 is the
// chart view itself.
extern const NAV_VIEW s_aNavViews[19];
void prvHotActionInNavViews(DB_TEXT_TABLE pName, MENU_PRIORITY ePriority, MENU_ACTION_FUNCTION* pfn,
                            BOOLEAN bConfirm);
void prvHotRemoveFromNavViews(DB_TEXT_TABLE pName);
// "Clear Current Track" and "Save Current Track" while recording.
void prvTrackHotItems(bool bRecording);
// The Nav tab's "Current Track" list: four choices while recording, two while stopped.
void prvCurrentTrackList(bool bRecording);
extern const MENU_LIMITS s_aAlarmLimits[3];
// The settings menus of the Chart, Setup, Alarms and Nav tabs (once a receiver is known).
void prvRegisterSettingsMenus(void);

// ---- go-to, route following, man overboard (t_nav_goto.cpp) ----
void prvClearRoute(void);
// The man-overboard point at the boat, named "MOB" and the local month, day, hour and minute.
void prvMOBRequest(void);

// ---- current track and the boat simulator (t_nav_track.cpp) ----
S32 prvWrapX(S64 x);
// One track point at the boat when far enough from the last one; stateAtStart is the CCST of
// the tick's start.
void prvTrackPoint(const POINT& boat, U32 stateAtStart);
// One step of the simulated boat (SINE steers it by the autopilot items).
void prvSimulationStep(void);
} // namespace nav_task

// The module's files use these names as their own.
using namespace nav_task;

// ---- what the cursor's files share (t_nav_cursor.cpp and beside it) ----
// The routes-under-cursor items after the travelled or the last saved route changed (with the
// routes under the cursor).
namespace nav_cursor
{
void prvRefreshRouteSlot(S32 s32Route);
void prvRebuildRouteSlots(void);
} // namespace nav_cursor

// The chart-card tab, the lake-chart layer menus and the card slots (with the chart-source
// menus below).
namespace nav_cursor
{
void prvRegisterChartCardTab(void);
void prvLakeChartMenus(void);
void prvFishingSpotMenus(void);
void prvFishingSpotCards(void);
void prvChartSlotsReread(void);
void prvBaseOverlayResetItem(void);
} // namespace nav_cursor

namespace nav_cursor
{
extern const NAV_VIEW s_aCursorToWaypointPanes[15];
} // namespace nav_cursor

namespace nav_cursor
{
constexpr U32 NO_WAYPOINT = 0xFFFF;
// The cursor's helpers (t_nav_cursor.cpp).
bool prvTrue(FOURCHARID id);
void prvClick(bool bGood);
void prvRedraw(void);
bool prvCursor(POINT* p);
bool prvCursorActive(void);
U32 prvCursorWaypoint(void);
void prvNote(DB_TEXT_TABLE t, U32 nWaypoint);
// The express-menu pane of the cursor waypoint's items.
void prvCurrentPane(LAYER_ID* pView, SPLIT_WINDOW_TYPE* pSplit);
// The lake chart's "Overlay Options" choices (t_nav_chartmenus.cpp).
extern const DB_TEXT_TABLE s_aHiddenVisible[2];
extern const U32 s_aZeroOne[2];
} // namespace nav_cursor

// ---- the drawing kit of the overlays (t_nav_draw.cpp and the overlay files) ----
namespace nav_draw
{
constexpr S32 DRAW_WORLD_MM = 40076600;
constexpr S32 DRAW_HALF_WORLD_MM = 20038300;
// Centre-relative offset of p, x taken the short way across the date line.
inline POINT Offset(const POINT& p, const POINT& centre)
{
    S32 dx = p.x - centre.x;
    if (dx > DRAW_HALF_WORLD_MM)
        dx -= DRAW_WORLD_MM;
    else if (dx < -DRAW_HALF_WORLD_MM)
        dx += DRAW_WORLD_MM;
    return POINT{dx, p.y - centre.y};
}
// Half the side of the clip square: the distance 800 pixels span.
inline S32 ClipL(const NAV_VIEW_INFO* pNVI)
{
    return pNVI->nPixelsPerMMM > 0 ? 838860800 / pNVI->nPixelsPerMMM : 0x7FFFFFFF;
}
inline bool StrictlyInside(const POINT& p, S32 L)
{
    return p.x > -L && p.x < L && p.y > -L && p.y < L;
}
inline bool WithinBounds(const POINT& p, S32 L)
{
    return p.x >= -L && p.x <= L && p.y >= -L && p.y <= L;
}
inline POINT ToPixel(const NAV_VIEW_INFO* pNVI, POINT p)
{
    U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    return p;
}
// Metres on the ground at the view centre's latitude in Mercator metres.
inline S32 GroundToMM(const NAV_VIEW_INFO* pNVI, S64 metres)
{
    return (S32)(metres * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024);
}

inline S32 RawColour(U32 u32Entry)
{
    return (S32)(0x80000000u | gCOLOR_pcolColorTable[u32Entry]);
}
inline COLOR Entry(U32 u32Entry)
{
    return gCOLOR_pcolColorTable[u32Entry];
}
// Colour (palette index or raw) and width (1: the plain pen, more: the brush).
inline void SetPen(NAV_VIEW_INFO* pNVI, S32 colour, S32 width)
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
inline void RestorePen(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternStatus(gc, FALSE);
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
}
inline void MoveTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_SetAbsPenPos(&pNVI->GrContext, p.x, p.y);
}
inline void LineTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_DrawAbsLine(&pNVI->GrContext, p.x, p.y);
}
inline void Segment(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    MoveTo(pNVI, a);
    LineTo(pNVI, b);
}
// Clips a segment of offsets to the clip square and draws it only when both clipped ends
// lie in the square (a segment passing outside a corner draws nothing).
inline void ClippedSegment(NAV_VIEW_INFO* pNVI, POINT a, POINT b, S32 L)
{
    if (!U_NAV_vClipLineToBox(&a, &b, -L, L)) return;
    if (!WithinBounds(a, L) || !WithinBounds(b, L)) return;
    Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
}

inline const FONT_DEF* Font14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}
// A plain 8-bit text as a UI text of the current language.
inline void Widen(const char* sText, char* sOut, U32 u32Size)
{
    std::snprintf(sOut, u32Size, "%s", sText);
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(sOut, u32Size);
}
inline void PutText(BITMAP* pBitmap, COLOR colour, POINT at, const FONT_DEF* pFont, const char* sText)
{
    G_STRING_vPut(pBitmap, colour, &at, pFont, (const BYTE*)sText);
}
inline U32 TextWidth(const FONT_DEF* pFont, const char* sText)
{
    return G_STRING_u32GetWidth(pFont, (const BYTE*)sText);
}
inline const char* LanguageText(const char* const* pTable)
{
    const int n = nCurrentLanguage();
    return pTable[n >= 0 && n < LANGUAGE_COUNT ? n : 0];
}

// Store reads: TRUE when the item exists and its value is valid.
inline bool FetchU32(const char (&id)[5], U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(FCID(id), p, &v, nullptr) && v;
}
inline bool FetchS32(const char (&id)[5], S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(FCID(id), p, &v, nullptr) && v;
}
inline bool FetchFloat(const char (&id)[5], F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), p, &v, nullptr) && v;
}
inline bool FetchBool(const char (&id)[5], BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), p, &v, nullptr) && v;
}
inline bool IsTrue(const char (&id)[5])
{
    BOOLEAN b = FALSE;
    return FetchBool(id, &b) && b;
}
inline U32 Palette()
{
    U32 u = 0;
    return FetchU32("SPAL", &u) ? u : 0;
}

// The boat and AIS symbols are 32-bit pictures.
inline IMAGE32 AsImage(const ICON* pIcon)
{
    return IMAGE32{pIcon->pBitmap, nullptr, pIcon->nWidth, pIcon->nHeight, 0};
}
inline void PutTurned(BITMAP* pBitmap, const ICON* pIcon, POINT at, double dDegrees)
{
    const IMAGE32 image = AsImage(pIcon);
    const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
    G_IMAGE32_vPutRotated(pBitmap, &image, &at, &centre, dDegrees * M_PI / 180.0);
}
// A stored distance in metres as a whole number, 0 for anything not a sane distance.
inline S64 Metres(double f)
{
    return f > 0 && f < 4.0e7 ? (S64)f : 0;
}
// A stored angle brought into 0 .. 360 (0 for anything not finite).
inline double Angle360(double f)
{
    return std::isfinite(f) ? std::fmod(std::fmod(f, 360.0) + 360.0, 360.0) : 0.0;
}
// The symbol of a heading in 10-degree steps: turned by (36 - n) x 10 degrees.
inline double TenDegreeTurn(double heading)
{
    heading = Angle360(heading);
    const S32 n = (S32)(std::fmod(heading + 365.0, 360.0) / 10.0);
    return (36 - n) * 10.0;
}
inline double ReduceByRotation(double value, S32 nRotation)
{
    return std::fmod(value - nRotation + 360.0, 360.0);
}
// A whole-degree direction in pixels: (sin, cos) x length, 16.16 rounded.
inline POINT Along(POINT from, S32 degrees, S64 length)
{
    return POINT{(S32)(from.x + ((length * U_NAV_nIntSin(degrees) + 0x8000) >> 16)),
                 (S32)(from.y + ((length * U_NAV_nIntCos(degrees) + 0x8000) >> 16))};
}
// The view's current layer, -3 meaning the current view.
inline LAYER_ID ViewItem()
{
    S32 v = 0;
    if (!FetchS32("CVEW", &v) || v == -3) return U_VIEW_eCurrentView();
    return (LAYER_ID)v;
}
inline bool InstrumentView(LAYER_ID v)
{
    return v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY || v == CHART_INSTRUMENT_VIEW_PRIORITY;
}

inline bool InClip(const BITMAP* b, const POINT& p)
{
    return p.x >= b->s32ClipLeft && p.x <= b->s32ClipRight && p.y >= b->s32ClipBottom && p.y <= b->s32ClipTop;
}

// Waypoints, routes and tracks (t_nav_draw.cpp).
// A boxed scale label: box of colour entry 238 with its lower-left corner at
// (P.x + 4 - width / 2, P.y - 3), the text 4 pixels right of and above that corner.
void BoxedLabel(BITMAP* bmp, const POINT& P, const char* sText);
// The first bytes of a name that drawing shows: 10 bytes (5 characters in the wide languages).
void ShownName(const char* sName, char* sOut /* 20 bytes */);
const WAYPOINT* StoredWaypoint(U32 slot);
S32 TrackColour(U32 u32Color);
// The chart kit's line pattern 49 and the two 3 x 3 track-point bitmaps, registered once.
void RegisterDrawingResources(GR_CONTEXT* gc);
void DashedOn(NAV_VIEW_INFO* pNVI);
// The legs of the followed stored route that the route being navigated skips: chart palette
// 7, width 2, drawn with the pane's polyline.
void SkippedLegs(NAV_VIEW_INFO* pNVI, const ROUTE* pFollowed,
                 void (*pfnPolyline)(POINT*, S32, NAV_VIEW_INFO*));

// AIS targets (t_nav_overlay.cpp).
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
AIS_FAMILY ShipFamily(U32 t);
extern const ICON* const s_apAisBirdsEye[8][3];
// 0 normal, 1 stale (660 s or more since last heard), 2 alarm.
int AisVariant(const ais_DeviceInfo* p);
// The target's position in Mercator metres; FALSE when it has none.
bool AisPosition(const ais_DeviceInfo* p, POINT* pt);
void AisLabel(const ais_DeviceInfo* p, char* sOut, U32 u32Size);
} // namespace nav_draw
