// What the screen framework and the store ask of the navigation task: the calls the store makes when an item
// it names goes away, the route being followed, and the point references of the sorted lists.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"
#include "ui/u_view.h"

// A waypoint or a route (as a whole or one end) in a mixed list, 8 bytes.
typedef struct tag_ST_POINT_TYPE_INDEX
{
    U32 u32Word0; // nIndex bits 0-15, nReserved 16-25, nRouteStartEnd 26-27, nVtrailStartEnd 28-29
    U32 u32Word1; // nType bits 0-3
} ST_POINT_TYPE_INDEX;
enum
{
    TWR_POINT_TYPE_WPT = 0,
    TWR_POINT_TYPE_ROUTE = 1
};
inline U16 T_NAV_u16PointIndex(const ST_POINT_TYPE_INDEX* p)
{
    return (U16)(p->u32Word0 & 0xFFFF);
}
inline U32 T_NAV_u32PointRouteEnd(const ST_POINT_TYPE_INDEX* p)
{
    return (p->u32Word0 >> 26) & 3;
}
inline U32 T_NAV_u32PointType(const ST_POINT_TYPE_INDEX* p)
{
    return p->u32Word1 & 15;
}
inline ST_POINT_TYPE_INDEX T_NAV_sMakePoint(U32 type, U16 index, U32 routeEnd)
{
    return ST_POINT_TYPE_INDEX{(U32)index | ((routeEnd & 3) << 26), type & 15};
}

// The route being followed (never null). Callers hold RES_NAV_DATA.
ROUTE* T_NAV_pGetCurrentRoute(void);
// Removes the first occurrence of slot uCheckWptIndex among entries 1 .. nCount - 1 of the
// route being followed (later entries move down). Takes RES_NAV_DATA.
void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex);

// Called by the store, on the caller's thread, when the item they show goes away. The
// navigation task's own work behind them comes with the task; until then they do nothing.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);

// The screen framework's questions.
// TRUE for the chart-instrument views 40 and 47; UNKNOWN_VIEW means the current view.
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView);
// TRUE for the bird's-eye views 43 and 44, and for the left pane of views 46 and 47; -3 for
// either argument means the current view or split.
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Removes the snapshot preview (layer 314) when it is shown, giving its page back.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);

// ---- navigation drawing ----
#include "zuriderev/gp_gl.h"

// The geometry of one chart or perspective pane, filled by the chart task and valid during
// one draw call.
typedef struct tag_NAV_VIEW_INFO
{
    BITMAP* pBitmap;          // destination
    GR_CONTEXT GrContext;     // chart graphics context over pBitmap's pixels
    POINT ptBoatMM;           // boat, Mercator metres
    float fBoatHeading;       // degrees
    POINT ptCenterMM;         // position at the pane's centre (the cursor while it is active)
    POINT CenterOffset;       // the centre's pixel
    POINT ptOffsetCenterMM;   // 3D pane: centre used by its projection
    float fHeading;           // direction of view, degrees
    S32 nChartRotation;       // degrees, 0 in north-up
    GP_ROTCONTEXT RotContext; // rotation by the chart rotation or the direction of view
    S32 nWindowWidth;
    S32 nWindowHeight;
    S32 nChartScale;       // scale index 8 to 25
    S32 nPixelsPerMMM;     // pixels per 2^20 Mercator metres
    S32 nEyeOffsetMM;      // highway view: eye to centre, 2^(nChartScale - 6)
    S32 nHorizonMM;        // 3D pane: visible distance
    POINT ptDataOrigin;    // 3D pane
    BOOLEAN bOrvaneRender; // drawn by the 3D chart view
    BOOLEAN bCursorActive;
    BOOLEAN bOldEyes;
} NAV_VIEW_INFO;

// One row of a scale-bar table: the three division labels, the unit text and the length
// of one division in metres.
typedef struct tag_SCALE_BAR_LENGTHS
{
    const char* sNumber;
    const char* sNumber2;
    const char* sNumber3;
    const char* const* sUnits;
    S32 nMeters;
} SCALE_BAR_LENGTHS;

// The row for nChartScale (8 to 25; clamped) of the table of the distance units.
const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale);

// The route-following state the drawing reads (the navigation task writes it under
// RES_NAV_DATA; the pointer is never null).
typedef struct tag_NAV_ROUTE_OUTLINE
{
    ROUTE* pCurrentRoute;                   // the stored route being followed, or null
    POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS]; // route points in travelling order
    S32 nRoutePointUsed;
    S32 nRoutePointTarget; // index of the point steered to
    BOOLEAN bStartedRouteInMiddle;
    BOOLEAN bRecalculate; // the leg runs from ptRecalculateOrigin
    POINT ptRecalculateOrigin;
} NAV_ROUTE_OUTLINE;
NAV_ROUTE_OUTLINE* T_NAV_pGetRouteOutline(void);
// The man-overboard waypoint slot, 0xFFFF when none.
U16 T_NAV_u16GetMOBWaypoint(void);
// The current track (never null). Callers hold RES_NAV_DATA.
TRACK* T_NAV_pGetCurrentTrackPtr(void);

// The cursor's screenshot state the drawing reads: the thumbnail at the waypoint under the
// cursor (null when none) and the one-shot request to register its layer (set together with
// the thumbnail; the first overlay draw of the cursor pane clears it). Never null.
struct THUMBNAIL_HEADER_TYPE;
typedef struct tag_NAV_SNAPSHOT_STATE
{
    struct THUMBNAIL_HEADER_TYPE* pSnapshotThumbnailPreview;
    BOOLEAN bRegisterThumbnailLayer;
} NAV_SNAPSHOT_STATE;
NAV_SNAPSHOT_STATE* T_NAV_pGetSnapshotState(void);

// The 2D overlay of one chart pane (view task's thread, inside the chart layer's draw).
void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The popup chart: the boat and the items of a list of ids ended by 0xFFFF.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* pNVI, U16* pTwrItemsSelected);

// Renderers (RES_NAV_DATA held by the caller).
void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute);
void T_NAV_vRenderSavedRoute(ROUTE* pRoute, NAV_VIEW_INFO* pNVI, BOOLEAN bHighlightedRoute, BOOLEAN bRadar);
void T_NAV_vRenderRouteForPopupWindow(ROUTE* pRoute, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                        U32 u32Color);
void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT* pWaypoint, NAV_VIEW_INFO* pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar);
void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar);
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt);
void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist);
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderBoat(NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO* pNVI);
// The proximity-flag text of a distance in metres in the distance units eUnits.
void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size);

// Layers of the navigation task.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// "View Snapshot": opens the full screenshot of the thumbnail under the cursor (menu task).
void T_NAV_vViewSnapshot(void);
void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Registers or removes the bird's-eye views by the chart source.
void T_NAV_vRefreshBirdEyesViews(void);
// The chart source for which the navigation task set up its chart menus.
enum U_CHART_GENERIC_CHART_SOURCE_MODE : S32;
U_CHART_GENERIC_CHART_SOURCE_MODE T_NAV_eGetCurrentMapSource(void);

// Perspective panes.
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI);
void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color);
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI);
