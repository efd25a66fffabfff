// What the waypoint manager's files share and nobody else uses: the slot helpers of the group
// tree, the visited sets, the depth-first walk over the tree, and the manager window's types,
// state record and helpers.
// Everything here expects the caller to hold RES_NAV_DATA.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include <bitset>
#include <string>
#include <vector>

// ---- slots of the live table (pData null) or of a data space ------------------------------

// A copy of the header (kind 16) or body (kind 17) a group id or 0xCFFF names; FALSE for any
// other slot.
bool grp_bFetchHeader(NAV_DATA_SPACE* pData, U16 id, GROUP_HEADER* pHeader);
bool grp_bFetchBody(NAV_DATA_SPACE* pData, U16 id, GROUP_BODY* pBody);
// Writes a header or body (live: with its file); 0xCFFF names slot 2999 in a space too.
bool grp_bStoreHeader(NAV_DATA_SPACE* pData, U16 id, const GROUP_HEADER& h);
bool grp_bStoreBody(NAV_DATA_SPACE* pData, U16 id, const GROUP_BODY& b);
// The id a space's writers take for a slot: 0xCFFF as 0xC000 | 2999 (live ids unchanged).
U16 grp_u16SpaceId(NAV_DATA_SPACE* pData, U16 id);
// An empty body (every cell 0xFFFF) of the partition, ending in `next`.
GROUP_BODY grp_EmptyBody(bool bLocked, U16 next);
// The kind of waypoint slot n of the table (NAV_SLOT_FREE for a slot the space lacks).
U8 grp_u8SlotKind(NAV_DATA_SPACE* pData, U16 n);
// Kinds 1, 2 and 3.
bool grp_bIsWaypointKind(U8 u8Kind);

// ---- visited sets ---------------------------------------------------------------------------

// Group ids (0xC000 | slot) and 0xCFFF, one bit each: room for every slot of the table.
class GroupIdSet
{
  public:
    void clear() { m_bits.reset(); }
    bool has(U16 id) const { return m_bits[id & 0x0FFF]; }
    // FALSE when the id was in the set already.
    bool add(U16 id)
    {
        if (has(id)) return false;
        m_bits.set(id & 0x0FFF);
        return true;
    }

  private:
    std::bitset<4096> m_bits;
};

// The visited lists of the walks that share them (collection, integrity check, add, bulk add
// and remove link); each of those walks resets them at its start.
extern GroupIdSet g_GroupHeaderVisited;
extern GroupIdSet g_GroupBodyVisited;

// ---- the depth-first walk -------------------------------------------------------------------

// What a hook tells the walk: leave the group or body (SKIP), go on or go into the group of
// the cell (GO), or end the whole walk (STOP).
enum WALK_STEP
{
    WALK_SKIP,
    WALK_GO,
    WALK_STOP
};

// One group being walked: its body in hand and the next cell.
struct WalkFrame
{
    U16 group;       // the group whose chain this is
    U16 body;        // the body in hand (its id); NAV_NONE: the chain has ended
    S32 cell;        // the next cell; -1 while the body is not fetched
    bool changed;    // a cell of the body in hand was changed
    U16 user;        // the walk's own value for the group (a copy's id, ...)
    GROUP_BODY data; // the body in hand
};

// Walks the tree from group `top` depth first, cells in chain order, a child group walked
// where its cell stands. The stack is explicit: a damaged table nests groups deeper than a
// task's stack holds. The hooks of H:
//   WALK_STEP Enter(WalkFrame& f)  f.group and f.user are set; sets f.body to the first body.
//                                  SKIP leaves the group unwalked (Leave is not called).
//   WALK_STEP Body(WalkFrame& f)   fetches f.body into f.data; SKIP ends the chain.
//   WALK_STEP Cell(WalkFrame& f, U16& cell)  GO walks the group the cell names (its frame
//                                  inherits f.user); the cell may be changed (set f.changed).
//   U16 Next(WalkFrame& f)         after the 12 cells: the next body, NAV_NONE to end.
//   void Leave(WalkFrame& f)       the group's chain has ended.
// FALSE when a hook stopped the walk.
template <class H> bool grp_bWalkTree(U16 top, U16 user, H& h)
{
    std::vector<WalkFrame> stack;
    auto enter = [&](U16 group, U16 u)
    {
        WalkFrame f{};
        f.group = group;
        f.user = u;
        f.cell = -1;
        f.body = NAV_NONE;
        WALK_STEP step = h.Enter(f);
        if (step == WALK_GO) stack.push_back(f);
        return step;
    };
    if (enter(top, user) == WALK_STOP) return false;
    while (!stack.empty())
    {
        WalkFrame& f = stack.back();
        if (f.cell < 0)
        {
            WALK_STEP step = f.body == NAV_NONE ? WALK_SKIP : h.Body(f);
            if (step == WALK_STOP) return false;
            if (step == WALK_SKIP)
            {
                h.Leave(f);
                stack.pop_back();
                continue;
            }
            f.cell = 0;
            f.changed = false;
        }
        if (f.cell == NAV_GROUP_BODY_ITEMS)
        {
            f.body = h.Next(f);
            f.cell = -1;
            continue;
        }
        U16& cell = f.data.u16Item[f.cell++];
        WALK_STEP step = h.Cell(f, cell);
        if (step == WALK_STOP) return false;
        // The frame may move when the stack grows: the values are taken first.
        if (step == WALK_GO && enter(U16(cell), U16(f.user)) == WALK_STOP) return false;
    }
    return true;
}

// ---- the manager's selection (its window fills it) ------------------------------------------

// Room of the selection, whose ids and parents the manager's state record below keeps.
constexpr U16 GROUP_SELECTION_MAX = 3100;

// ---- copies across the partition ---------------------------------------------------------

// An equal stored waypoint of the record's partition, else a new one (*pbAdded); 0xFFFF when
// the store is full.
U16 grp_u16FindOrAdd(WAYPOINT* w, bool* pbAdded = nullptr);
// The rebuilt record of a copy: kind 1 (3 for a man-overboard point), partition bLocked,
// hide bit, icon, depth, date-time, position and name of the source.
WAYPOINT grp_Rebuilt(const WAYPOINT& src, bool bLocked);

// ---- the manager window (its files share these; no lock: navigation and menu task) ---------

struct MSG_KEY_CHANGE;
typedef const char* const* DB_TEXT_TABLE_W; // a 27-language text table

enum GROUP_MGR_INPUT_STATE : U32
{
    STATE_SLEEP = 0,
    STATE_ITEM_LIST = 1,
    STATE_OPTIONS_MENU = 2,
    STATE_SORTBY_MENU = 3
};
enum GROUP_MGR_MULTI_SELECT_MODE : U32
{
    GROUP_MULTI_SELECT_INVALID = 0,
    GROUP_MULTI_SELECT_DELETE = 1,
    GROUP_MULTI_SELECT_EXPORT = 2,
    GROUP_MULTI_SELECT_DUPLICATE = 3,
    GROUP_MULTI_SELECT_MOVE = 4,
    GROUP_MULTI_SELECT_SHARE = 5,
    GROUP_MULTI_SELECT_LOCK = 6,
    GROUP_MULTI_SELECT_SHOW = 7,
    GROUP_MULTI_SELECT_HIDE = 8,
    GROUP_MULTI_SELECT_SETWAYPOINTICON = 9
};
enum SORTBY_ORDER : S32
{
    SORTBY_ATOZ = 0,
    SORTBY_ZTOA = 1,
    SORTBY_NEWEST = 2,
    SORTBY_OLDEST = 3,
    SORTBY_DISTANCE = 4,
    SORTBY_ICON = 5
};
enum CHANGE_ITEM_MODE : U32
{
    CHANGE_ITEM_TO_SHARE = 0,
    CHANGE_ITEM_TO_LOCK = 1,
    CHANGE_ITEM_TO_HIDE = 2,
    CHANGE_ITEM_TO_SHOW = 3
};

// One node of a popup menu tree.
enum GROUP_MGR_MENU_ITEM_STATE : U32
{
    GROUP_MGR_MENU_ITEM_STATE_IDLE = 0,
    GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED = 1,
    GROUP_MGR_MENU_ITEM_STATE_EXPANDED = 2
};
struct GROUP_MGR_MENU_ITEM
{
    GROUP_MGR_MENU_ITEM_STATE status;
    DB_TEXT_TABLE_W strName;
    GROUP_MGR_MENU_ITEM* parent;
    GROUP_MGR_MENU_ITEM* first_child;
    void (*p2Function)(U32);
    GROUP_MGR_MENU_ITEM* last;
    GROUP_MGR_MENU_ITEM* next;
};

// Popups: each kind starts with its POPUP_WINDOW, so a POPUP_WINDOW* is the popup's address.
struct POPUP_WINDOW
{
    DB_TEXT_TABLE_W strTitle;
    BOOLEAN bActive;
    POINT ptAnchor; // lower left, screen pixels
    S32 nWidth;
    S32 nHeight;
    const char** ppStrFooter; // ended by a null entry
    void (*pDrawFunc)(POPUP_WINDOW*, BITMAP*);
    BOOLEAN (*pKeyHandleFunc)(POPUP_WINDOW*, MSG_KEY_CHANGE*);
    void (*pDestoryFunc)(POPUP_WINDOW*);
    void* pData;
};
struct POPUP_MENU_INDOW
{
    POPUP_WINDOW parent;
    GROUP_MGR_MENU_ITEM* pMenu;
    BOOLEAN bVeticalCentered;
    void* pData;
};
struct POPUP_ALARMWINDOW
{
    POPUP_WINDOW parent;
    char* pStrMessage;
    U32 nUINoteCountdown;
    BOOLEAN (*pExitHandleFunc)(void);
};

enum GROUP_MGR_EDIT_TYPE : U32
{
    EDIT_TYPE_INVALID = 0,
    EDIT_TYPE_SAVE = 10,
    EDIT_TYPE_ICON_ARRAY = 'A',
    EDIT_TYPE_CHAR = 'C',
    EDIT_TYPE_STRING_LIST = 'L',
    EDIT_TYPE_MIXED_CHAR = 'M',
    EDIT_TYPE_CHAR_U = 'U'
};
struct EDIT_FIELD
{
    DB_TEXT_TABLE_W name;
    S16 highlight; // cursor inside the field; -1 while another field has the focus
    GROUP_MGR_EDIT_TYPE type;
    U16 string_len;             // characters of a text field
    char* value_string;         // a text field's characters
    const char* candidate_mask; // one mask character per position
    S16 left_part_percent;
    BOOLEAN bInactive;
    void (*pHookDataFunc)(void*);
    const void* pDisplayList; // DB_TEXT_TABLE_W[] of a string list, U16[] of an icon array
    U16 nDisplayList;
    BOOLEAN bDisabled;
    U16 value; // the chosen entry of a list
};
struct POPUP_EDIT_WINDOW
{
    POPUP_WINDOW parent;
    EDIT_FIELD* pEditFields;
    BOOLEAN bDirty;
    BOOLEAN (*pUpdateDataFunc)(POPUP_EDIT_WINDOW*);
    void (*pSaveFunc)(void* pData, U16 u32Index);
    void (*pCancelFunc)(U16);
    void* pData;
    U16 u32Index;
    BOOLEAN bOutside;
    // The focused text field takes its characters (Up/Down step the one at the cursor);
    // otherwise Up/Down move between the fields, a text field's row as any other.
    BOOLEAN bEditingText;
};
struct WAYPOINT_ICON
{
    U8 u8WaypointIconUsed;
};

namespace wpm
{
constexpr U16 LIST_MAX = 3100;
constexpr U16 SHOW_MAX = 32;
constexpr U16 PATH_CELLS = 16;
constexpr U16 PATH_CELL_BYTES = 20;

// Waits 3 ms: the pause between the items of a bulk share or lock.
void Wait3ms(void);

// The manager's state, one record for all its files. No lock: the window runs on the navigation
// task, which writes all of it, and the two menu actions that open a manager window write it on
// the menu task; the other writers are named below.
struct NAV_GROUP_STATE
{
    // Input state, mode and multi-select purpose.
    GROUP_MGR_INPUT_STATE s_InputState = STATE_SLEEP;
    GROUP_MGR_MODE s_GroupMgrMode = MODE_BROWSE;
    GROUP_MGR_MULTI_SELECT_MODE s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    void (*s_FuncPtr_MultiSelectDone)(U32) = nullptr; // completion action of a multi-select
    BOOLEAN s_bWPMWindowUp = FALSE;                   // the full window is open
    BOOLEAN s_bCutSelectedItems = FALSE;              // the paste moves the chosen items

    // The folder or route on screen and its path from the root.
    U16 s_u16CurrentGroupID = NAV_NONE, s_u16ParentGroupID = NAV_NONE, s_u16CurrentEditGroupID = NAV_NONE;
    U16 s_u16CurrentGroupPathDepth = 0;
    char s_strGroupPath[PATH_CELLS][PATH_CELL_BYTES] = {};

    // Texts of the instruction line and of the two selection bars.
    char s_strInstructionText[256] = {};
    char s_strHighSelectionBarText[64] = {};
    char s_strLowSelectionBarText[64] = {};

    // The list of the folder or route and the rows shown of it (RefreshWindow keeps them equal).
    U16 s_u16ListIDs[LIST_MAX] = {}, s_u16CurrentParentID[LIST_MAX] = {}, s_u16ListCount = 0;
    U16 s_u16FirstShowItemIndexInList = 0, s_u16ShowItemsCount = 0, s_u16MaxShowItems = 6;
    U16 s_u16ShowItemIDs[SHOW_MAX] = {}, s_u16ShowCurrentParentID[SHOW_MAX] = {};
    U16 s_u16HighlightIndex = NAV_NONE; // row within the window; NAV_NONE: none
    // The waypoint the last Mark made (the navigation task, through T_NAV_GROUP_vSetCurrentHighlight).
    U16 s_u16NewMarkedWpUid = NAV_NONE;

    // The manager's selection: ids and parents in choice order. The count waiting for the card
    // export is set by the window and taken back to 0 by the export on the card task.
    U16 s_u16SelectedCount = 0;
    U16 s_u16SelectedIDs[GROUP_SELECTION_MAX] = {};
    U16 s_u16SelectedIDParents[GROUP_SELECTION_MAX] = {};
    U16 s_u16SelectedForExportCount = 0;

    // Backups of a route edit or delete and of a group delete, and what a new item was made in.
    U16 s_u16RouteIndexBackupForEdit = NAV_NONE, s_u16RouteIndexBackupForDelete = NAV_NONE;
    U16 s_u16GroupIndexBackupForDelete = NAV_NONE;
    U16 s_u16NewAddedItemParentGroupID = NAV_NONE;
    ROUTE s_RouteBackupForEdit = {};
    BOOLEAN s_bNewRouteCreated = FALSE, s_bNewGroupCreated = FALSE;
    // Item ids linked during a folder edit.
    U32 s_GroupEditUndoList[LIST_MAX] = {};
    U32 s_u32GroupEditUndoListCount = 0;

    // Sorting: the order and the highlighted sort choice.
    SORTBY_ORDER s_SortByOrder = SORTBY_ATOZ;
    S16 s_s16SortByMenuSelection = 0;

    // The popup that takes the keys, the one timed note, and where item popups are anchored
    // (set by the list drawing).
    POPUP_WINDOW* s_pPopupWindow = nullptr;
    POPUP_ALARMWINDOW* s_pPopupAlarmWindow = nullptr;
    POINT s_PtItemListRightClickMenu = {0, 0};

    // The pending mark: where it goes ((0, 0): none) and that its icon picker is open.
    POINT posSavedBeforeMark = {0, 0};
    BOOLEAN s_bMarkFlag = FALSE;

    // The confirmation's stored action, run by T_NAV_GROUP_vNavConfYes under RES_NAV_DATA on the
    // message-box task.
    void (*s_pConfirmedAction)(void) = nullptr;
    // Test seams: sees every navigation note the manager shows (its English text and parameter),
    // and waits between the items of a bulk share or lock.
    void (*s_pNoteSeam)(const char* pText, const char* sParam) = nullptr;
    void (*s_pItemWait)(void) = Wait3ms;
};
extern NAV_GROUP_STATE s_state; // t_nav_group.cpp

// The highlighted row's id and parent; 0xFFFF for none.
U16 HighlightedId(void);
U16 HighlightedParent(void);
// Recomputes the shown rows from the list (the invariant of the window).
void RefreshWindow(void);
// The list with the focus shows a lit row: the first when none is (a bar, a note or a question
// took the highlight before the list got the focus back).
void ShowListFocus(void);
// Re-enters the folder or route on screen, highlighting `child` when it is listed.
void ReEnter(U16 child);
// The path for a group id: its 16 nearest levels from the root down (0xFFFF: empty).
void RebuildPath(U16 group);
// Enters the default group (or route); its id.
U16 EnterDefault(void);
// Starts the standalone popup (keys, layer with the popup-only draw, mode, good click).
void StartStandalone(void);
// Takes the navigation mailbox's keys and the window's layer with pDraw (once); gives them
// back when it holds them.
void Register(void (*pDraw)(BITMAP*, WINDOW_SPECIFICATION*));
void Unregister(void);
// Closes the full window (collection, preview, keys, layer, menu).
void CloseWindow(void);
// The busy notice with the caller's hold on RES_NAV_DATA released for that moment.
void StartBusy(void);
// Clicks.
void Good(void);
void Bad(void);
void Redraw(void);
// Current-language text of a table.
const char* Text(DB_TEXT_TABLE_W t);
// A text of the window built in the form the language shows (UTF-16 for the wide-text
// languages): table texts as they are, 8-bit pieces (names, punctuation) widened; cut to the
// buffer, always ended.
class UiText
{
  public:
    UiText(char* p, size_t n);
    UiText& text(DB_TEXT_TABLE_W t); // a table text
    UiText& ui(const char* s);       // a text already in the shown form (or 8-bit)
    UiText& narrow(const char* s);   // 8-bit text
    UiText& narrow(const std::string& s) { return narrow(s.c_str()); }

  private:
    void Append(const char* s);
    char* m_p;
    size_t m_n;
};
// What the chart preview shows for a row: a waypoint, route or own track, or a folder's own
// items (at most PREVIEW_ITEMS), and the box of the positions they cover.
constexpr size_t PREVIEW_ITEMS = 32;
struct Preview
{
    std::vector<U16> items;
    bool bBox = false;
    POINT lo{}, hi{};
};
Preview PreviewOf(U16 id);
// A text of the window as 8 bits (logs, sorting, tests).
std::string Narrow(const char* s);
// A navigation note with its count-down (the last one is kept for the log).
void Note(DB_TEXT_TABLE_W t, const char* sParam, S32 nCountdown);
// The same without a count-down of its own (T_NAV_vSetNavUINote).
void NoteUntimed(DB_TEXT_TABLE_W t);
// Centres a popup of w x h right of the data-box column.
void Place(POPUP_WINDOW* p, S32 w, S32 h);
// Opens an item popup menu on a tree root.
void OpenMenu(GROUP_MGR_MENU_ITEM* pRoot, BOOLEAN bVerticalCentred, POINT anchor);
// The default waypoint icon (SWDI), repaired to 0 when missing or not an icon.
U8 DefaultIcon(void);
// The waypoint and route popups, standalone (from the chart) or inside the window.
BOOLEAN OpenWaypointPopup(U16 nIndex, bool bStandalone);
void OpenRoutePopup(U16 u16Index, bool bStandalone, void (*save)(void*, U16));
// A one-name edit popup (name, visibility, save) for a new or existing group.
void OpenGroupPopup(U16 id);
// The popup of a new route (default name, the partition of the folder on screen).
void OpenNewRoutePopup(void);
// The icon popup that sets the icon of every chosen waypoint.
void OpenIconPopupForSelection(void);
// Search popups: 0 by name, 1 by icon, 2 by icon category; and the searches they run.
void OpenSearchPopup(U32 kind);
void SearchByName(const char* sName);
void SearchByIcons(const U16* pIcons, U16 nIcons);
// The folder or route on screen is locked (the root counts as shared).
bool TargetIsLocked(void);
// The item name as shown (8-bit text in the current language form).
std::string ItemName(U16 id);
} // namespace wpm

// The rows of the open menu's deepest level, the highlighted one marked ">" (empty: none open).
std::vector<std::string> T_NAV_GROUP_vOpenMenuRows(void);
void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW* pWin, BITMAP* pBitmap);
BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW* pWin, MSG_KEY_CHANGE* pMsg);
void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW* pWin, BITMAP* pBitmap);
BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW* pWin, MSG_KEY_CHANGE* pMsg);
void T_NAV_GROUP_vEditWaypointSettingsDiag(void);
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 Index, BOOLEAN IsUp);
void T_NAV_GROUP_vGetRootPath(void);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW* pEditWin);
void T_NAV_GROUP_vSaveWaypointIcon(void* pData, U16 u16Index);
BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW* pEditWin);
void T_NAV_GROUP_vSaveWaypoint(void* pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW* pEditWin);
void T_NAV_GROUP_vEditIconCategoryChange(void* pEditWin);
