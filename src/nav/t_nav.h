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
