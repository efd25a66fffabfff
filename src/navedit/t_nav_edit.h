// The navigation edit dialogs: small modal dialogs on NAV_EDIT_LAYER (304), one open at a time
// (waypoint, track and route editors, the waypoint, lake, point, track and route select lists,
// the current-track and saved-track defaults dialogs, the AIS closest-approach limits), their
// frame (setup protocol, close sequence, draw and key dispatch, title box, scroll tabs), and
// the name services other subsystems use: the name-entry alphabet, the case-blind compares,
// the waypoint type names of the Korean and Chinese names and the drawing of names.
//
// Threads: setups run on their opener's thread (menu actions on the menu task, the Go To
// point list on the navigation task), keys on the navigation task (T_NAV_EDIT_bHandleKeys
// first for every key), drawing on the view task, confirmation answers on the message-box
// task. RES_NAV_EDIT (recursive) guards the records and is taken before RES_NAV_DATA and
// RES_AIS_DATA. The open dialog is one atomic word: the resets change it without the lock and
// the draw reads it once.
#pragma once
#include "graphics/g_fonts.h"
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/datadict.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"

typedef struct tag_ST_POINT_TYPE_INDEX ST_POINT_TYPE_INDEX; // nav/t_nav.h

// ==== the frame ===============================================================================

// Which edit dialog is open (one at most).
enum NAV_EDIT_STATE : U32
{
    NAV_EDIT_NONE = 0,
    NAV_EDIT_SELECT_TRACK = 1,
    NAV_EDIT_CURRENT_TRACK_APPEARANCE = 2,
    NAV_EDIT_TRACK = 3,
    NAV_EDIT_TRACK_DEFAULT = 4,
    NAV_EDIT_SELECT_WAYPOINT = 5,
    NAV_EDIT_WAYPOINT = 6,
    NAV_EDIT_SELECT_ROUTE = 7,
    NAV_EDIT_ROUTE = 8,
    NAV_EDIT_ROUTE_INFO = 9,
    NAV_EDIT_AIS_CPA_LIMIT = 10,
    NAV_AIS_LIST = 11,
    NAV_EDIT_SELECT_TWR_POINT = 12,
    NAV_EDIT_SELECT_TWR_POINT_ACTION = 13,
};

// Key handler of the open dialog, called by the navigation task for every key event: FALSE at
// once when none is open; otherwise EXIT and the cursor pad go to the dialog, ZOOM IN, ZOOM
// OUT, MARK, GO TO and INFO it does not use give a bad click and are used, MENU, VIEW and POWER
// pass (FALSE). Every used key ends with a redraw. Navigation task.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// The layer's draw function: the open dialog, or nothing. View task.
void T_NAV_EDIT_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Closes an open dialog without its callbacks and without RES_NAV_EDIT: any thread, also one
// holding RES_NAV_DATA (the man-overboard request) or the card handler.
void T_NAV_EDIT_vResetState(void);
// Closes an open dialog (no callback) and writes the waypoint sort setting SNWS = 0 with
// u32Priority, also when none is open.
void T_NAV_EDIT_vReset(U32 u32Priority);
// Leaves the point list's action choice for the state it came from; else only forgets it.
void T_NAV_EDIT_vResetState_PointAction(void);
// The open dialog.
NAV_EDIT_STATE T_NAV_EDIT_eGetState(void);

// The title box of the dialogs: the bold size-17 face (size 14 when the title is at least the
// bitmap width less 38 wide), a box at least 384 wide at y 410, 50 high, centred right of
// x 160, the title centred on the same axis. The table form draws entry nLang.
void T_NAV_vDrawTitleBoxString(BITMAP* pBitmap, const char* sTitle);
void T_NAV_vDrawTitleBox(BITMAP* pBitmap, DB_TEXT_TABLE pTitle, U32 nLang);
// A line u32Width long from the anchor with the up, down or both-ways footer icon hanging
// centred below it; nothing when neither bUp nor bDown.
void T_NAV_vDrawScrollTab(BITMAP* pBitmap, POINT* pAnchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown);
// A small rounded "more" tab with an up and / or down triangle.
void T_NAV_vDrawMoreDownTab(BITMAP* pBitmap, POINT* pAnchor, BOOLEAN bUp, BOOLEAN bDown);
// Test seam: the measure of title texts (null: the real one, G_STRING_u32GetWidth).
void T_NAV_EDIT_vSetTitleMeasurer(U32 (*pMeasure)(const FONT_DEF* pFont, const BYTE* pString));

// ==== names: alphabets, compares, type names, drawing =========================================

// The character after / before cThis in the name-entry alphabet (text Alphabet): entry 24
// (the UTF-16 English one) while the current language is 0, else entry nLang, read as
// big-endian 16-bit characters. Next wraps to the first character and takes a character
// outside the alphabet to the first; Previous wraps to the last and takes an outside one to
// the last. The 8-bit forms read entry nLang byte by byte with the same rules.
U16 T_NAV_u16NextWCharInAlphabet(U32 nLang, U16 cThis);
U16 T_NAV_u16PrevWCharInAlphabet(U32 nLang, U16 cThis);
char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis);
char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis);

// Case-blind compares of 8-bit strings: A to Z fold to a to z (no other byte changes), bytes
// compare unsigned; 1 when s1 sorts after s2, -1 before, 0 equal ("abc", "ABD" -> -1). The
// bounded form compares at most u32Length characters and always the first (0 or 1: one).
S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char* s1, const char* s2);
S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char* s1, const char* s2, U32 u32Length);

// The waypoint types a Korean or Chinese name may begin with: one 16-bit cell 0xFDD0..0xFDED
// (0xFDFF: none). Entry index = low byte - 0xD0; the table ends with {null, 0xFDFF}.
struct CHINESE_WPT_TYPE
{
    DB_TEXT_TABLE sName;
    U16 u16Id;
};
constexpr U16 NAV_WPT_TYPE_FIRST = 0xFDD0;
constexpr U16 NAV_WPT_TYPE_NONE = 0xFDFF;
// Entry index of the table, without a bound check (callers walk to the entry without text).
const CHINESE_WPT_TYPE* T_NAV_EDIT_sGetChineseWyptType(U8 index);
// Width of the type text of type id u16WayPointId in the current language; 2 for an id outside
// the table.
U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF* pFont, U16 u16WayPointId);
// Draws the type text at the anchor (advancing it); an id outside the table draws nothing and
// moves the anchor 2 pixels right.
void T_NAV_EDIT_vPutChineseWypt(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                U16 u16WayPointId);
// Width of a name: in Korean and both Chinese languages the first cell is its type slot.
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF* pFont, const char* pString);
// Draws a name 3 pixels above the anchor (the anchor is raised), widened in the wide
// languages; nothing when the anchor lies outside the clip rectangle or the name would pass
// its right edge.
void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                      const BYTE* pString);

// ==== the waypoint edit dialog (no opener in the system) =======================================

enum WPT_EDIT_STATE : U32
{
    WPT_EDIT_NONE = 0,
    WPT_EDIT_NAME = 1,
    WPT_EDIT_NAME_VALUE = 2,
    WPT_EDIT_LAT = 3,
    WPT_EDIT_LAT_VALUE = 4,
    WPT_EDIT_LON = 5,
    WPT_EDIT_LON_VALUE = 6,
    WPT_EDIT_ICON = 7,
    WPT_EDIT_ICON_VALUE = 8,
    WPT_EDIT_SAVE = 9,
    WPT_EDIT_STATE_COUNT = 10
};
struct NAV_WPT_EDIT
{
    WPT_EDIT_STATE eState;
    S32 nPosition; // byte offset in the edited text; 0 whenever the row changes
    U32 nIndex;    // the slot
    WAYPOINT Waypoint;
    char sLat[32], sLon[32]; // position texts in ePosFormat, the language's text form
    NAV_FORMAT_ENUM ePosFormat;
    U32 nLang;
    void (*pSave)(U32);
    void (*pCancel)(U32);
    BOOLEAN bLatDirty, bLonDirty, bDirty;
};
// Opens the dialog on waypoint slot nIndex (the caller passes a slot that holds a waypoint);
// pSave(nIndex) after a save, pCancel(nIndex) when left without saving.
void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32),
                                   DB_TEXT_TABLE pTitle);
// The answers of its "Save Changes?" box (message-box task): Yes saves, No closes and cancels.
void T_NAV_vEWSave(void);
void T_NAV_vEWCancel(void);
void T_NAV_vEditWaypointRender(BITMAP* pBitmap);
NAV_WPT_EDIT T_NAV_EDIT_GetWptEdit(void);

// ==== the waypoint and lake select list =======================================================

enum NAV_LAKELIST_SORT_ORDER : U32
{
    NAV_LAKELIST_SORT_BY_A_F = 0,
    NAV_LAKELIST_SORT_BY_G_L = 1,
    NAV_LAKELIST_SORT_BY_M_R = 2,
    NAV_LAKELIST_SORT_BY_S_Z = 3,
    NAV_LAKELIST_SORT_BY_HI_DEF = 4,
    NAV_LAKELIST_SORT_BY_SIZEOFLIST = 5
};
// Entries in the sorted index buffer of the lists (waypoint slots, lake record indexes).
constexpr U32 NAV_EDIT_MAX_ENTRIES = 3000;
struct NAV_WPT_SELECT
{
    S32 nPosition; // -1 the Sort By row, else the entry
    S32 nTop;      // first visible row (-1 while the Sort By row shows); six rows show
    const U16* au16SortedIndexes;
    U32 nCount;
    NAV_WPT_SORT_ORDER eSortBy;
    NAV_LAKELIST_SORT_ORDER eSortByLakeList;
    NAV_FORMAT_ENUM ePosFormat;
    U32 nLang;
    void (*pSelect)(U32);        // waypoint slot or lake-chart lake
    void (*pSelectLake)(S32);    // fishing-spot lake
    DB_TEXT_TABLE pConfirmation; // null: a choice is not confirmed
};
// Opens the waypoint list (the Sort By row selected, the order SNWS); FALSE, opening nothing,
// without waypoints. pTitle is the text in the current language.
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation, const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints);
// The lakes of the lake-chart cards and of the fishing-spot cards, by letter range (the first
// range that holds a lake); FALSE, opening nothing, when no range holds one.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation,
                                        const char* pTitle);
BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), DB_TEXT_TABLE pConfirmation,
                                          const char* pTitle);
// The answers of its confirmation box: Yes closes and selects, No closes.
void T_NAV_vSWSelect(void);
void T_NAV_vSWCancel(void);
void T_NAV_vSelectWaypointRender(BITMAP* pBitmap);
NAV_WPT_SELECT T_NAV_EDIT_GetWptSel(void);

// ==== the point list and the lake lists =======================================================

// The mixed list of waypoints and routes, sorted by SNWS (0-5); it opens also when empty and
// then returns FALSE. pTitle is the text in the current language.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pSelect)(ST_POINT_TYPE_INDEX*), DB_TEXT_TABLE pConfirmation,
                                        const char* pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeVtrailStartEnd, BOOLEAN bAllowFlyoutPositionMenu);
// The Yes answers of its confirmations: select the entry at the selection.
void T_NAV_vSelectTWRPoint(void);
void T_NAV_vSelectTWRPointAction(void);
void T_NAV_vSelectTWRPointRender(BITMAP* pBitmap);
struct NAV_TWR_POINT_SELECT
{
    S32 nPosition; // -1 the sort row
    S32 nTop;
    const ST_POINT_TYPE_INDEX* atSortedList;
    U32 nCount;
    NAV_WPT_SORT_ORDER eSortBy;
    NAV_LAKELIST_SORT_ORDER eSortByLakeList; // not used
    NAV_FORMAT_ENUM ePosFormat;
    U32 nLang;
    void (*pSelect)(ST_POINT_TYPE_INDEX*);
    DB_TEXT_TABLE pConfirmation;
    BOOLEAN bAllowFlyoutPositionMenu; // kept; no effect
};
NAV_TWR_POINT_SELECT T_NAV_EDIT_GetTwrPointSel(void);
// One range of a lake list (u32Type 0 lake-chart, 1 fishing-spot), sorted by name, into
// pu16Indexes (NAV_EDIT_MAX_ENTRIES; a range stops there); its length into *pu32Count.
void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U16* pu16Indexes, U32 u32Type,
                                    U32* pu32Count);
// qsort comparators over U16 record indexes of the two lake lists: names case-blind.
S32 T_NAV_EDIT_nCompareLakeListItemsByName(const void* pW1, const void* pW2);
S32 T_NAV_EDIT_nComparePQLakeListItemsByName(const void* pW1, const void* pW2);
// The Mercator position and chart scale of lake-chart lake nIndex; nothing written for an
// invalid record.
void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale);

// ==== the track dialogs ========================================================================

enum TRK_EDIT_STATE : U32
{
    TRK_EDIT_NONE = 0,
    TRK_EDIT_NAME = 1,
    TRK_EDIT_NAME_VALUE = 2,
    TRK_EDIT_VISIBILITY = 3,
    TRK_EDIT_VISIBILITY_VALUE = 4,
    TRK_EDIT_STYLE = 5,
    TRK_EDIT_STYLE_VALUE = 6,
    TRK_EDIT_COLOR = 7,
    TRK_EDIT_COLOR_VALUE = 8,
    TRK_EDIT_SAVE = 9,
};
// The record of the track dialogs (current track, saved-track defaults, one saved track).
struct NAV_TRACK_EDIT
{
    TRK_EDIT_STATE eState;
    S32 nPosition; // byte offset in sName, steps of 2
    U32 nIndex;
    char sName[20]; // big-endian 16-bit characters: at most 9 and the end mark
    U16 u16Count;
    U32 u32DateTime;
    U32 nLang;
    void (*pSave)(U32);
    void (*pCancel)(U32);
    BOOLEAN bDirty;
    BOOLEAN bVisible;
    U32 u32Style;
    U32 u32ActualColor;
    U32 u32ColorSetting; // defaults dialog: 0..15, or 16 for "Random"
    BOOLEAN bVisibleDirty, bColorDirty, bStyleDirty;
    BOOLEAN bUseRandomColor;
};
struct NAV_TRACK_SELECT
{
    S32 nPosition;
    S32 nTop;
    U16 au16SortedIndexes[NAV_MAX_TRACKS];
    U32 nCount;
    U32 nLang;
    void (*pSelect)(U32);
    DB_TEXT_TABLE pConfirmation;
};
// Open the current-track appearance and the saved-track defaults dialogs on the stored values.
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
// The editor of saved track nIndex and the list of saved tracks (FALSE without one).
void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32), DB_TEXT_TABLE pTitle);
BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation, DB_TEXT_TABLE pTitle);
// The saves and cancels, also the answers of the confirmations.
void T_NAV_vECTSave(void);
void T_NAV_vEDTSave(void);
void T_NAV_vETSave(void);
void T_NAV_vETCancel(void);
void T_NAV_vSTSelect(void);
void T_NAV_vSTCancel(void);
void T_NAV_vEditTrackRender(BITMAP* pBitmap);
void T_NAV_vSelectTrackRender(BITMAP* pBitmap);
NAV_TRACK_EDIT T_NAV_EDIT_GetTrackEdit(void);
NAV_TRACK_SELECT T_NAV_EDIT_GetTrackSel(void);
// Test seam: the source of the "Random" colour (null: the system library's rand()).
void T_NAV_EDIT_vSetRandomSource(int (*pRandom)(void));

// ==== the AIS closest-approach limits ==========================================================

enum AIS_EDIT_STATE : U32
{
    AIS_EDIT_NONE = 0,
    AIS_EDIT_CPA = 1,
    AIS_EDIT_CPA_VALUE = 2,
    AIS_EDIT_TCPA = 3,
    AIS_EDIT_TCPA_VALUE = 4,
    AIS_EDIT_SAVE = 5
};
struct NAV_AIS_EDIT
{
    AIS_EDIT_STATE eState;
    S32 nPosition; // character index (8-bit) or byte offset in steps of 2 (16-bit languages)
    U32 nLang;
    char sCPA[16];  // "dd.ddNM"
    char sTCPA[12]; // "mm:ss"
    F32 fCPA;       // nautical miles
    U32 nTCPA;      // seconds
    BOOLEAN bCPADirty, bTCPADirty;
};
// Opens the dialog on SCPA and STCP (shown at most 99.99NM and 99:59).
void T_NAV_EDIT_vAisLimitsSetUp(void);
// The digit editor's keys in the CPA or TCPA field.
void T_NAV_vAisLimitsUp(AIS_EDIT_STATE eState);
void T_NAV_vAisLimitsDown(AIS_EDIT_STATE eState);
void T_NAV_vAisLimitsLeft(AIS_EDIT_STATE eState);
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE eState);
// Stores the TCPA text in STCP when it changed.
void T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey(void);
// The answers of its "Save Changes?" box.
void T_NAV_vAisLimitsSave(void);
void T_NAV_vAisLimitsCancel(void);
NAV_AIS_EDIT T_NAV_EDIT_GetAisEdit(void);

// ==== the route dialogs (no opener in the system) ==============================================

enum RTE_EDIT_STATE : U32
{
    RTE_EDIT_NONE = 0,
    RTE_EDIT_NAME = 1,
    RTE_EDIT_NAME_VALUE = 2,
    RTE_EDIT_WPTS = 3,
    RTE_EDIT_WPTS_ALL = 4,
    RTE_EDIT_WPTS_RTE = 5,
    RTE_EDIT_MENU_UP = 6,
    RTE_EDIT_MENU_DOWN = 7,
    RTE_EDIT_MENU_DEL = 8,
    RTE_EDIT_SAVE = 9
};
struct NAV_ROUTE_EDIT
{
    S32 nPosition; // byte offset in the name, or the selected row of the all-waypoints list
    S32 nTop;
    const U16* au16SortedIndexes;
    RTE_EDIT_STATE eState;
    U32 nCount;
    NAV_WPT_SORT_ORDER eSortBy;
    S32 nRtePosition;
    S32 nRteTop;
    U32 nIndex;
    ROUTE Route;
    U32 nLang;
    void (*pSave)(U32);
    void (*pCancel)(U32);
    BOOLEAN bDirty;
};
struct NAV_ROUTE_SELECT
{
    S32 nPosition; // -1 the direction row
    S32 nTop;
    U16 au16SortedIndexes[NAV_MAX_ROUTES];
    U32 nCount;
    U32 nLang;
    BOOLEAN bAskDirection;
    BOOLEAN bReverse;
    void (*pSelect)(U32, BOOLEAN);
    DB_TEXT_TABLE pConfirmation;
};
struct NAV_ROUTE_INFO
{
    S32 nRteTop; // -1 the current-position row
    U32 nIndex;
    ROUTE Route;
    U32 nLang;
    UNIT_TYPE unitsBRG, unitsDTG;
    F32 fBRG[NAV_MAX_ROUTE_LEGS]; // leg i: point i to point i + 1, degrees
    F32 fDTG[NAV_MAX_ROUTE_LEGS]; // metres
};
void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32), DB_TEXT_TABLE pTitle);
// FALSE, opening nothing, without saved routes.
BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, void (*pSelect)(U32, BOOLEAN),
                                     DB_TEXT_TABLE pConfirmation, DB_TEXT_TABLE pTitle);
void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, DB_TEXT_TABLE pTitle);
// The route editor's keys: TRUE for EXIT and the cursor pad.
BOOLEAN T_NAV_vEditRouteHandleKeys(MSG_KEY_CHANGE* pMsg);
void T_NAV_vERSave(void);
void T_NAV_vERCancel(void);
void T_NAV_vSRSelect(void);
void T_NAV_vSRCancel(void);
void T_NAV_vEditRouteRender(BITMAP* pBitmap);
void T_NAV_vSelectRouteRender(BITMAP* pBitmap);
void T_NAV_vRouteInfoRender(BITMAP* pBitmap);
NAV_ROUTE_EDIT T_NAV_EDIT_GetRteEdit(void);
NAV_ROUTE_SELECT T_NAV_EDIT_GetRteSel(void);
NAV_ROUTE_INFO T_NAV_EDIT_GetRteInfo(void);
