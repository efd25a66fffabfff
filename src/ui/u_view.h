// Layers: what a task registers with the view task to appear on the screen, and the client
// calls that register and remove them. The view task keeps one list sorted by LAYER_ID, which
// is also the drawing order (t_view.h).
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/message.h"
#include "system/datadict.h"

// Identity and drawing order of a layer (smaller first). -3..0 are special values, 1..7
// start-up and system screens, 20..74 background views, 75..89 test patterns, 100..132
// accessory views, 150..160 diagnostic views, 200..282 overlays, 283..351 menus and banners.
enum LAYER_ID : S32
{
#define X(id, name) name = id,
#include "ui/layer_ids.def"
#undef X
};
static_assert(VIRTUAL_DISPLAY_VIEW_LAYER == 351 && ACCESSORY_30_VIEW_PRIORITY == 131, "layer table");

// The name of a named LAYER_ID, or null.
const char* U_VIEW_pcLayerName(S32 s32Layer);

enum SPLIT_WINDOW_TYPE : S32
{
    UNKNOWN_SPLIT = -3,
    NO_SPLIT_WINDOW = -2,
    SPLIT_FULL_WINDOW = 1,
    SPLIT_LEFT_WINDOW = 2,  // the upper pane of a horizontal split
    SPLIT_RIGHT_WINDOW = 3, // the lower pane of a horizontal split
    SPLIT_QUICK_WINDOW = 4, // menu registrations only
};

// Inclusive rectangle in logical coordinates (y up: s32ClipTop is the larger y).
struct WINDOW_LOCATION
{
    S32 s32ClipLeft;
    S32 s32ClipTop;
    S32 s32ClipRight;
    S32 s32ClipBottom;
};

// What a draw function is told; valid only during the call.
struct WINDOW_SPECIFICATION
{
    LAYER_ID currentLayer;            // current background view (CVEW)
    SPLIT_WINDOW_TYPE activeWindow;   // active pane (CVAS)
    SPLIT_WINDOW_TYPE drawWindowType; // the pane this call draws
    WINDOW_LOCATION drawWindow;       // its rectangle; the whole page for full-window items
    BOOLEAN bExpedited;               // TRUE during an expedited refresh
    U32 u32User;                      // the user word given at registration
};

// Runs on the view task's thread. It keeps to drawWindow itself (the bitmap's clip stays the
// whole page), keeps no pointer to psWindowSpec and may stop early when
// T_VIEW_bViewUpdateCancelled() turns TRUE.
typedef void DRAW_FUNCTION(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

struct MSG_REGISTER_LAYER
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_LAYER
    LAYER_ID layer;
    LAYER_ID where_used; // USED_BY_NONE background view, USED_BY_ALL, or the one view
    DRAW_FUNCTION* pDrawFunction;
    FOURCHARID fcidDisplayFlag; // boolean item switching the layer; 0 always on
    BOOLEAN bDisplay;           // default state
    U32 user;
    DB_TEXT_TABLE pPlaybackString;
    DB_TEXT_TABLE pSimString;
    DB_TEXT_TABLE pPOSString;
    SPLIT_WINDOW_TYPE eLocation;
    FOURCHARID fcidSplitControl; // split position item (percent); 0 for none
    BOOLEAN bHorizontalSplit;
    BOOLEAN flag; // set by the view task: TRUE when the registration was kept
};

struct MSG_UNREGISTER_LAYER
{
    GENERIC_MESSAGE Header; // CMD_ID_UNREGISTER_LAYER
    LAYER_ID layer;
    SPLIT_WINDOW_TYPE eLocation;
    BOOLEAN flag; // set by the view task: TRUE when an item was removed
};

struct MSG_LAYER_FROM_HOT
{
    GENERIC_MESSAGE Header; // CMD_ID_SET_VIEW
    U32 layer;              // the view to make current
};

// Client calls, any thread. Each fetches TVUE first and returns FALSE, sending nothing, when
// the view task has not published it; otherwise it posts the message (priority 3) and returns
// TRUE without waiting for the view task to file it.
BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, DB_TEXT_TABLE pPlaybackString,
                              DB_TEXT_TABLE pSimString, DB_TEXT_TABLE pPOSString);
// One pane of a left/right split.
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                   U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                   DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                   DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl);
// One pane of an upper/lower split.
BOOLEAN U_VIEW_bRegisterLayerSplitHorizontal(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                             U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                             DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                             DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                             FOURCHARID fcidSplitControl);
// Removes the full-window item, or one pane.
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation);
// CVEW, or NO_VIEW_PRIORITY when it cannot be fetched.
LAYER_ID U_VIEW_eCurrentView(void);
// CVAS, or NO_SPLIT_WINDOW when it cannot be fetched.
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void);

// Test seam of a host root: registers the control lines "layer L W" and "unlayer L"
// (platform/dd_control.h), which put a stand-in layer L over view W for the tasks that
// will register views and overlays, and take it away. Before the control seam starts.
void U_VIEW_vRegisterControlLines(void);
