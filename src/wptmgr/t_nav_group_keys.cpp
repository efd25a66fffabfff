// The waypoint manager's keys: the dispatcher, the bars, the item list, the popup menu trees
// with their walker and drawing, and the menu actions that start the manager's modes.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>

using namespace wpm;

// ---- menu trees -----------------------------------------------------------------------------

namespace
{
using Item = GROUP_MGR_MENU_ITEM;
constexpr GROUP_MGR_MENU_ITEM_STATE IDLE = GROUP_MGR_MENU_ITEM_STATE_IDLE;
} // namespace

void T_NAV_GROUP_vNewGroup(U32);
void T_NAV_GROUP_vNewWaypoint(U32);
void T_NAV_GROUP_vNewRoute(U32);
void T_NAV_GROUP_vSelectMultipleAndDelete(U32);
void T_NAV_GROUP_vSelectMultipleAndExport(U32);
void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32);
void T_NAV_GROUP_vSelectMultipleAndMove(U32);
void T_NAV_GROUP_vSelectMultipleAndShow(U32);
void T_NAV_GROUP_vSelectMultipleAndHide(U32);
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32);
void T_NAV_GROUP_vSearchByName(U32);
void T_NAV_GROUP_vSearchByDistance(U32);
void T_NAV_GROUP_vSearchByDate(U32);
void T_NAV_GROUP_vSearchByIcon(U32);
void T_NAV_GROUP_vSearchByIconCategory(U32);
void T_NAV_GROUP_vSetAsDefaultGroup(U32);
void T_NAV_GROUP_vAddRemoveGroup(U32);
void T_NAV_GROUP_vEditGroup(U32);
void T_NAV_GROUP_vDeleteGroupEX(U32);
void T_NAV_GROUP_vMoveGroup(U32);
void T_NAV_GROUP_vEditWaypoint(U32);
void T_NAV_GROUP_vDeleteWaypointEX(U32);
void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32);
void T_NAV_GROUP_vCopyHighlightedItem(U32);
void T_NAV_GROUP_vSaveAsWaypoint(U32);
void T_NAV_GROUP_vCutHighlightedItem(U32);
void T_NAV_GROUP_vWaypointCursorTo(U32);
void T_NAV_GROUP_vWaypointGoTo(U32);
void T_NAV_GROUP_vWaypointTarget(U32);
void T_NAV_GROUP_vWaypointGrid(U32);
void T_NAV_GROUP_vRouteEditReorder(U32);
void T_NAV_GROUP_vTravelRouteForward(U32);
void T_NAV_GROUP_vTravelRouteReverse(U32);
void T_NAV_GROUP_vAddRemoveRoute(U32);
void T_NAV_GROUP_vEditRoute(U32);
void T_NAV_GROUP_vDeleteRouteEX(U32);
void T_NAV_GROUP_vDeleteAllInstancesRoute(U32);
void T_NAV_GROUP_vDupicateRoute(U32);
void T_NAV_GROUP_vSaveAsRoute(U32);
void T_NAV_GROUP_vMoveRoute(U32);
void T_NAV_GROUP_vRouteInfo(U32);
void T_NAV_GROUP_vRouteEditDelete(U32);
void T_NAV_GROUP_vEditTrack(U32);
void T_NAV_GROUP_vDeleteTrackEX(U32);
void T_NAV_GROUP_vDupicateTrack(U32);
void T_NAV_GROUP_vSaveAsTrack(U32);
void T_NAV_GROUP_vMoveTrack(U32);
void T_NAV_GROUP_vSearchJumpTo(U32);
void T_NAV_GROUP_vSearchDeleteEX(U32);

namespace
{
// Links a chain of siblings (last, next) under a parent.
void Chain(std::initializer_list<Item*> items, Item* parent)
{
    Item* prev = nullptr;
    for (Item* i : items)
    {
        i->parent = parent;
        i->last = prev;
        i->next = nullptr;
        if (prev) prev->next = i;
        prev = i;
    }
    if (parent && items.size()) parent->first_child = *items.begin();
}
Item Leaf(DB_TEXT_TABLE_W t, void (*f)(U32))
{
    return Item{IDLE, t, nullptr, nullptr, f, nullptr, nullptr};
}
Item Node(DB_TEXT_TABLE_W t)
{
    return Item{IDLE, t, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Options menu.
Item s_New = Node(WPM_New), s_NewGroup = Leaf(WPM_New_Group, T_NAV_GROUP_vNewGroup),
     s_NewWaypoint = Leaf(WPM_New_Waypoint, T_NAV_GROUP_vNewWaypoint),
     s_NewRoute = Leaf(WPM_New_Route, T_NAV_GROUP_vNewRoute);
Item s_SelMul = Node(WPM_Select_Multiple_and),
     s_SmDelete = Leaf(CUR_Delete, T_NAV_GROUP_vSelectMultipleAndDelete),
     s_SmExport = Leaf(WPM_Export, T_NAV_GROUP_vSelectMultipleAndExport),
     s_SmDuplicate = Leaf(WPM_Duplicate, T_NAV_GROUP_vSelectMultipleAndDuplicate),
     s_SmMove = Leaf(WPM_Move, T_NAV_GROUP_vSelectMultipleAndMove),
     s_SmShow = Leaf(WPM_Show, T_NAV_GROUP_vSelectMultipleAndShow),
     s_SmHide = Leaf(WPM_Hide, T_NAV_GROUP_vSelectMultipleAndHide),
     s_SmIcon = Leaf(WPM_Set_Waypoint_Icon, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon);
Item s_SearchBy = Node(WPM_Search_By), s_SbName = Leaf(Name, T_NAV_GROUP_vSearchByName),
     s_SbDistance = Leaf(WPM_Distance, T_NAV_GROUP_vSearchByDistance),
     s_SbDate = Leaf(WPM_Date, T_NAV_GROUP_vSearchByDate), s_SbIcon = Leaf(Icon, T_NAV_GROUP_vSearchByIcon),
     s_SbCategory = Leaf(WPM_Icon_Category, T_NAV_GROUP_vSearchByIconCategory);
Item s_SelAll = Node(WPM_Select_All_and), s_SaDelete = Leaf(CUR_Delete, T_NAV_GROUP_vSelectAllAndDelete),
     s_SaExport = Leaf(WPM_Export, T_NAV_GROUP_vSelectAllAndExport),
     s_SaShow = Leaf(WPM_Show, T_NAV_GROUP_vSelectAllAndShow),
     s_SaHide = Leaf(WPM_Hide, T_NAV_GROUP_vSelectAllAndHide);
Item s_SetDefault = Leaf(WPM_Set_As_Default, T_NAV_GROUP_vSetAsDefaultGroup);

// Folder item menu.
Item s_GroupMenuOpen = Leaf(WPM_Open, T_NAV_GROUP_vOpenDirectory),
     s_GmAddRemove = Leaf(WPM_Add_Remove, T_NAV_GROUP_vAddRemoveGroup),
     s_GmEdit = Leaf(CUR_Edit, T_NAV_GROUP_vEditGroup),
     s_GmDelete = Leaf(CUR_Delete, T_NAV_GROUP_vDeleteGroupEX),
     s_GmMove = Leaf(WPM_Move, T_NAV_GROUP_vMoveGroup);

// The nine waypoint entries; the waypoint-in-route menu has its own copy behind "Reorder".
struct WaypointMenu
{
    Item edit = Leaf(CUR_Edit, T_NAV_GROUP_vEditWaypoint), del = Node(CUR_Delete),
         delSel = Leaf(WPM_Selected, T_NAV_GROUP_vDeleteWaypointEX),
         delAll = Leaf(WPM_All_Instances, T_NAV_GROUP_vDeleteAllInstancesWaypoint),
         dup = Leaf(WPM_Duplicate, T_NAV_GROUP_vCopyHighlightedItem),
         saveAs = Leaf(WPM_Save_As, T_NAV_GROUP_vSaveAsWaypoint),
         move = Leaf(WPM_Move, T_NAV_GROUP_vCutHighlightedItem),
         cursor = Leaf(Cursor_To, T_NAV_GROUP_vWaypointCursorTo), go = Leaf(GoTo_, T_NAV_GROUP_vWaypointGoTo),
         target = Leaf(CUR_Target, T_NAV_GROUP_vWaypointTarget),
         grid = Leaf(CUR_Grid, T_NAV_GROUP_vWaypointGrid);
};
WaypointMenu s_Wm, s_Wr;
Item s_WaypointMenuReorderInRoute = Leaf(WPM_Reorder, T_NAV_GROUP_vRouteEditReorder);

// Route item menu.
Item s_RouteMenuOpen = Leaf(WPM_Open, T_NAV_GROUP_vOpenDirectory), s_RmTravel = Node(WPM_Travel),
     s_RmForward = Leaf(EDIT_Forward, T_NAV_GROUP_vTravelRouteForward),
     s_RmReverse = Leaf(CUR_Reverse, T_NAV_GROUP_vTravelRouteReverse),
     s_RmAddRemove = Leaf(WPM_Add_Remove, T_NAV_GROUP_vAddRemoveRoute),
     s_RmEdit = Leaf(CUR_Edit, T_NAV_GROUP_vEditRoute), s_RmDelete = Node(CUR_Delete),
     s_RmDelSel = Leaf(WPM_Selected, T_NAV_GROUP_vDeleteRouteEX),
     s_RmDelAll = Leaf(WPM_All_Instances, T_NAV_GROUP_vDeleteAllInstancesRoute),
     s_RmDup = Leaf(WPM_Duplicate, T_NAV_GROUP_vDupicateRoute),
     s_RmSaveAs = Leaf(WPM_Save_As, T_NAV_GROUP_vSaveAsRoute),
     s_RmMove = Leaf(WPM_Move, T_NAV_GROUP_vMoveRoute), s_RmInfo = Leaf(WPM_Info, T_NAV_GROUP_vRouteInfo);

// Track item menu.
Item s_TrackMenuEdit = Leaf(CUR_Edit, T_NAV_GROUP_vEditTrack), s_TmDelete = Node(CUR_Delete),
     s_TmDelSel = Leaf(WPM_Selected, T_NAV_GROUP_vDeleteTrackEX),
     s_TmDelAll = Leaf(WPM_All_Instances, T_NAV_GROUP_vDeleteAllInstancesTrack),
     s_TmDup = Leaf(WPM_Duplicate, T_NAV_GROUP_vDupicateTrack),
     s_TmSaveAs = Leaf(WPM_Save_As, T_NAV_GROUP_vSaveAsTrack),
     s_TmMove = Leaf(WPM_Move, T_NAV_GROUP_vMoveTrack);

Item s_RouteEditMenuReorder = Leaf(WPM_Reorder, T_NAV_GROUP_vRouteEditReorder),
     s_ReDelete = Leaf(CUR_Delete, T_NAV_GROUP_vRouteEditDelete);
Item s_GroupSearchJumpTo = Leaf(WPM_Jump_To, T_NAV_GROUP_vSearchJumpTo),
     s_SjDelete = Leaf(CUR_Delete, T_NAV_GROUP_vSearchDeleteEX);

Item s_MenuMSBOpen = Leaf(WPM_Open, T_NAV_GROUP_vOpenDirectory),
     s_MenuMSBSelect = Leaf(WPM_Select, T_NAV_GROUP_vSelectItem),
     s_MenuMSBDeSelect = Leaf(WPM_Deselect, T_NAV_GROUP_vSelectItem);
Item s_MenuMSBOpenForDuplicate = Leaf(WPM_Open, T_NAV_GROUP_vOpenDirectory);
Item s_MenuMSBSelectForShareOrLock = Leaf(WPM_Select, T_NAV_GROUP_vSelectItem);
Item s_MenuMSBDeselectForShareOrLock = Leaf(WPM_Deselect, T_NAV_GROUP_vSelectItem);

void Nine(WaypointMenu& m, Item* first)
{
    if (first)
        Chain({first, &m.edit, &m.del, &m.dup, &m.saveAs, &m.move, &m.cursor, &m.go, &m.target, &m.grid},
              nullptr);
    else
        Chain({&m.edit, &m.del, &m.dup, &m.saveAs, &m.move, &m.cursor, &m.go, &m.target, &m.grid}, nullptr);
    Chain({&m.delSel, &m.delAll}, &m.del);
}

bool BuildTrees(void)
{
    Chain({&s_New, &s_SelMul, &s_SearchBy, &s_SelAll, &s_SetDefault}, nullptr);
    Chain({&s_NewGroup, &s_NewWaypoint, &s_NewRoute}, &s_New);
    Chain({&s_SmDelete, &s_SmExport, &s_SmDuplicate, &s_SmMove, &s_SmShow, &s_SmHide, &s_SmIcon}, &s_SelMul);
    Chain({&s_SbName, &s_SbDistance, &s_SbDate, &s_SbIcon, &s_SbCategory}, &s_SearchBy);
    Chain({&s_SaDelete, &s_SaExport, &s_SaShow, &s_SaHide}, &s_SelAll);
    Chain({&s_GroupMenuOpen, &s_GmAddRemove, &s_GmEdit, &s_GmDelete, &s_GmMove}, nullptr);
    Nine(s_Wm, nullptr);
    Nine(s_Wr, &s_WaypointMenuReorderInRoute);
    Chain({&s_RouteMenuOpen, &s_RmTravel, &s_RmAddRemove, &s_RmEdit, &s_RmDelete, &s_RmDup, &s_RmSaveAs,
           &s_RmMove, &s_RmInfo},
          nullptr);
    Chain({&s_RmForward, &s_RmReverse}, &s_RmTravel);
    Chain({&s_RmDelSel, &s_RmDelAll}, &s_RmDelete);
    Chain({&s_TrackMenuEdit, &s_TmDelete, &s_TmDup, &s_TmSaveAs, &s_TmMove}, nullptr);
    Chain({&s_TmDelSel, &s_TmDelAll}, &s_TmDelete);
    Chain({&s_RouteEditMenuReorder, &s_ReDelete}, nullptr);
    Chain({&s_GroupSearchJumpTo, &s_SjDelete}, nullptr);
    Chain({&s_MenuMSBOpen, &s_MenuMSBSelect}, nullptr);
    s_MenuMSBDeSelect.last = &s_MenuMSBOpen;
    return true;
}
const bool s_bTrees = BuildTrees();
} // namespace

// ---- the popup menu window ------------------------------------------------------------------

namespace
{
POPUP_MENU_INDOW s_MenuPopup;

// The highlighted node of the open tree; null when none is.
Item* HighlightedNode(Item* root)
{
    for (Item* n = root; n;)
    {
        if (n->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) return n;
        n = n->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED ? n->first_child : n->next;
    }
    return nullptr;
}
Item* FirstOf(Item* n)
{
    while (n && n->last)
        n = n->last;
    return n;
}
Item* LastOf(Item* n)
{
    while (n && n->next)
        n = n->next;
    return n;
}
void IdleChain(Item* first)
{
    for (Item* n = FirstOf(first); n; n = n->next)
        n->status = IDLE;
}
void CloseMenu(Item* root)
{
    IdleChain(root);
    if (s_state.s_pPopupWindow == &s_MenuPopup.parent) s_state.s_pPopupWindow = nullptr;
}

// The visible rows of the open menu: the top level, and each expanded sub-menu beside it.
std::vector<Item*> Level(Item* first)
{
    std::vector<Item*> v;
    for (Item* n = first; n; n = n->next)
        v.push_back(n);
    return v;
}
} // namespace

void wpm::OpenMenu(GROUP_MGR_MENU_ITEM* pRoot, BOOLEAN bVerticalCentred, POINT anchor)
{
    (void)s_bTrees;
    IdleChain(pRoot);
    pRoot->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
    s_MenuPopup = {};
    s_MenuPopup.parent.bActive = TRUE;
    s_MenuPopup.parent.ptAnchor = anchor;
    s_MenuPopup.parent.pDrawFunc = T_NAV_GROUP_vMenuWindowDraw;
    s_MenuPopup.parent.pKeyHandleFunc = T_NAV_GROUP_bMenuWindowHandleKeys;
    s_MenuPopup.pMenu = pRoot;
    s_MenuPopup.bVeticalCentered = bVerticalCentred;
    s_state.s_pPopupWindow = &s_MenuPopup.parent;
}

std::vector<std::string> T_NAV_GROUP_vOpenMenuRows(void)
{
    std::vector<std::string> rows;
    if (s_state.s_pPopupWindow != &s_MenuPopup.parent) return rows;
    Item* first = FirstOf(s_MenuPopup.pMenu);
    // The deepest expanded level is what the keys move in.
    for (Item* n = first; n;)
    {
        Item* expanded = nullptr;
        for (Item* m = n; m; m = m->next)
            if (m->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED) expanded = m;
        if (!expanded)
        {
            for (Item* m : Level(n))
                rows.push_back(std::string(m->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED ? ">" : "") +
                               Narrow(Text(m->strName)));
            break;
        }
        n = expanded->first_child;
    }
    return rows;
}

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW* pWin, BITMAP* pBitmap)
{
    auto* m = reinterpret_cast<POPUP_MENU_INDOW*>(pWin);
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    const S32 rowH = 30;
    S32 x = pWin->ptAnchor.x;
    for (Item* first = FirstOf(m->pMenu); first;)
    {
        const std::vector<Item*> rows = Level(first);
        U32 w = 0;
        for (Item* r : rows)
            w = std::max(w, G_STRING_u32GetWidth(font, (const BYTE*)Text(r->strName)));
        const S32 width = (S32)w + 24, height = (S32)rows.size() * rowH + 4;
        S32 top = m->bVeticalCentered ? 240 + height / 2 : pWin->ptAnchor.y;
        top = std::min<S32>(std::max<S32>(top, height), 476);
        x = std::min<S32>(x, 800 - width);
        POINT at{x, top - height};
        G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[238], &at, (U32)width, (U32)height);
        G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[32], &at, (U32)width, (U32)height);
        Item* expanded = nullptr;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const S32 y = top - 2 - (S32)(i + 1) * rowH;
            if (rows[i]->status != IDLE)
            {
                POINT h{x + 2, y + 1};
                G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[236], &h, (U32)width - 4, rowH - 2);
            }
            if (rows[i]->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED) expanded = rows[i];
            POINT t{x + 10, y + 8};
            G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &t, font, (const BYTE*)Text(rows[i]->strName));
        }
        if (!expanded) break;
        x += width + 4;
        first = expanded->first_child;
    }
}

BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW* pWin, MSG_KEY_CHANGE* pMsg)
{
    auto* m = reinterpret_cast<POPUP_MENU_INDOW*>(pWin);
    Item* root = m->pMenu;
    Item* h = HighlightedNode(root);
    if (!h)
    {
        CloseMenu(root);
        return TRUE;
    }
    if (pMsg->key == KEY_BIT_EXIT)
    {
        CloseMenu(root);
        Good();
        return TRUE;
    }
    if (pMsg->key != KEY_BIT_CURSOR)
    {
        Bad();
        return TRUE;
    }
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
    {
        // Around the chain: North past the first to the last, South past the last to the first.
        const bool up = pMsg->cursor == CURSOR_NORTH;
        Item* to = up ? (h->last ? h->last : LastOf(h)) : (h->next ? h->next : FirstOf(h));
        if (to == h)
        {
            Bad();
            break;
        }
        h->status = IDLE;
        to->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
        Good();
        break;
    }
    case CURSOR_EAST:
        if (h->first_child)
        {
            h->status = GROUP_MGR_MENU_ITEM_STATE_EXPANDED;
            IdleChain(h->first_child);
            h->first_child->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
            Good();
        }
        else
        {
            void (*f)(U32) = h->p2Function;
            // Expanded entries on the way return to idle with the top level.
            for (Item* p = h->parent; p; p = p->parent)
                IdleChain(p);
            h->status = IDLE;
            CloseMenu(root);
            Good();
            if (f)
            {
                L_MUTEX_Guard hold(RES_NAV_DATA);
                f(0);
                if (f == T_NAV_GROUP_vDeleteGroupEX || f == T_NAV_GROUP_vDeleteWaypointEX ||
                    f == T_NAV_GROUP_vDeleteRouteEX || f == T_NAV_GROUP_vDeleteTrackEX ||
                    f == T_NAV_GROUP_vSearchDeleteEX || f == T_NAV_GROUP_vSelectAllAndShow ||
                    f == T_NAV_GROUP_vSelectAllAndHide || f == T_NAV_GROUP_vSelectAllAndShare ||
                    f == T_NAV_GROUP_vSelectAllAndLock)
                    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
            }
        }
        break;
    case CURSOR_WEST:
        if (h->parent)
        {
            h->status = IDLE;
            h->parent->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
            Good();
        }
        else
        {
            CloseMenu(root);
            Good();
        }
        break;
    default:
        Bad();
        break;
    }
    return TRUE;
}

// ---- notes of the item list -----------------------------------------------------------------

namespace
{
char s_acKeyNote[128];

const char* Blank(void)
{
    return " ";
}

DB_TEXT_TABLE_W KindWord(U16 id)
{
    if (U_NAV_TWR_bIsRouteId(id)) return WPM_Route;
    if (U_NAV_TWR_bIsTrackId(id)) return WPM_Track;
    return CUR_Waypoint;
}

// "<kind> <name> <what>[ <name of the folder or route>]": table words, names and blanks.
void KeyNote(DB_TEXT_TABLE_W kind, const std::string& name, DB_TEXT_TABLE_W what, const std::string& where,
             bool bLeft)
{
    UiText note(s_acKeyNote, sizeof s_acKeyNote);
    note.text(kind);
    if (!name.empty()) note.narrow(Blank()).narrow(name);
    note.narrow(Blank()).text(what);
    if (!where.empty()) note.narrow(Blank()).narrow(where);
    if (bLeft)
        T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(s_acKeyNote, 2);
    else
        T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acKeyNote, 2);
}

bool IsOwnTrack(U16 id)
{
    return U_NAV_TWR_bIsTrackIdOf(id, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (id & 0x3F) < NAV_MAX_TRACKS;
}
bool IsMob(U16 id)
{
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
    return w && U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_MOB;
}

// Reorder mode's texts from the route on screen.
void RouteTexts(void)
{
    const ROUTE* r = U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID)
                         ? T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(s_state.s_u16CurrentGroupID))
                         : nullptr;
    if (!r) return;
    const std::string name = ItemName(s_state.s_u16CurrentGroupID);
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(WPM_Edit_Route)
        .narrow(": ")
        .narrow(name)
        .narrow(", ")
        .text(WPM_then_select)
        .narrow(" ")
        .text(Save);
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText)
        .text(Save)
        .narrow(" ")
        .narrow(name);
}

void Confirm(DB_TEXT_TABLE_W question, void (*action)(void))
{
    s_state.s_pConfirmedAction = action;
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Text(question), nullptr, T_NAV_GROUP_vNavConfYes, TRUE, 0);
}

void Close(void)
{
    CloseWindow();
}

// The ancestor-chain test of a highlighted group or route X in folder F.
bool IsSelected(U16 x, U16 f)
{
    U16 chain = s_state.s_u16ParentGroupID;
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
    {
        const U16 e = s_state.s_u16SelectedIDs[i];
        if (e == NAV_NONE) continue;
        if (e == f || (e == x && s_state.s_u16SelectedIDParents[i] == f)) return true;
        // Every entry is compared with the whole chain: an ancestor chosen anywhere counts.
        for (chain = s_state.s_u16ParentGroupID; chain != NAV_NONE;)
        {
            if (e == chain) return true;
            GROUP_HEADER h;
            if (!grp_bFetchHeader(nullptr, chain, &h)) break;
            chain = h.u16ParentIndex;
        }
    }
    return false;
}

bool Zoom(S32 delta)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("INCN"), &v, nullptr, nullptr) || (delta < 0 ? v <= 8 : v >= 25))
        return false;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("INCN"), v + delta, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    return true;
}

BOOLEAN HandleFixedKey(MSG_KEY_CHANGE* pMsg, bool* pHandled)
{
    *pHandled = true;
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
        if (s_state.s_InputState == STATE_ITEM_LIST)
        {
            s_state.s_u16HighlightIndex = NAV_NONE;
            s_state.s_InputState = STATE_OPTIONS_MENU;
            if (s_state.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) RouteTexts();
            Good();
        }
        else if (s_state.s_GroupMgrMode == MODE_BROWSE)
        {
            Close();
            Good();
        }
        else if (s_state.s_GroupMgrMode == MODE_SEARCH)
            T_NAV_GROUP_vExitSearch();
        else if (s_state.s_GroupMgrMode == MODE_EDIT_GROUP || s_state.s_GroupMgrMode == MODE_EDIT_ROUTE ||
                 s_state.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE)
        {
            Confirm(WPM_Exit_and_Discard, T_NAV_GROUP_vDiscardChangesConfirm);
            Good();
        }
        else
        {
            T_NAV_GROUP_vSwitchToBrowseMode();
            s_state.s_u16SelectedCount = 0;
            s_state.s_InputState = STATE_ITEM_LIST;
            ReEnter(NAV_NONE);
            s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
            Good();
        }
        break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
        if (Zoom(pMsg->key == KEY_BIT_ZOOM_IN ? -1 : 1))
            Good();
        else
            Bad();
        break;
    case KEY_BIT_MARK:
    {
        if (s_state.s_GroupMgrMode == MODE_SEARCH) T_NAV_GROUP_vExitSearch();
        BOOLEAN cursor = FALSE;
        if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &cursor, nullptr, nullptr) && cursor)
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                      DB_NEVER_EXPIRES);
        T_NAV_vHandleMark();
        s_state.s_InputState = STATE_ITEM_LIST;
        ReEnter(s_state.s_u16NewMarkedWpUid);
        break;
    }
    case KEY_BIT_GOTO:
    {
        const U16 id = HighlightedId();
        if ((s_state.s_GroupMgrMode == MODE_BROWSE || s_state.s_GroupMgrMode == MODE_SEARCH) &&
            U_NAV_TWR_bIsWaypointId(id) && s_state.s_InputState == STATE_ITEM_LIST)
        {
            T_NAV_vGoToWaypoint(id);
            if (s_state.s_InputState != STATE_SLEEP) Close();
            Good();
        }
        else if (s_state.s_InputState == STATE_OPTIONS_MENU)
            return T_NAV_GROUP_bLowSelectionBarHandleKeys(pMsg->key, &pMsg->cursor);
        else if (s_state.s_InputState == STATE_ITEM_LIST || s_state.s_InputState == STATE_SORTBY_MENU)
            Bad();
        else
            return FALSE;
        break;
    }
    default:
        *pHandled = false;
        return FALSE;
    }
    Redraw();
    return TRUE;
}

void SortStep(S32 delta)
{
    s_state.s_s16SortByMenuSelection = (S16)(s_state.s_s16SortByMenuSelection + delta);
    s_state.s_SortByOrder = (SORTBY_ORDER)(s_state.s_SortByOrder + delta);
    T_NAV_GROUP_vSortByOrder(s_state.s_SortByOrder);
    s_state.s_u16FirstShowItemIndexInList = 0;
    RefreshWindow();
    s_state.s_u16HighlightIndex = NAV_NONE;
    Good();
}

void SortByBar(CURSOR_POSITION c)
{
    const bool route = U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID);
    switch (c)
    {
    case CURSOR_NORTH:
        Bad();
        break;
    case CURSOR_SOUTH:
        s_state.s_InputState = STATE_OPTIONS_MENU;
        Good();
        break;
    case CURSOR_WEST:
        if (route || s_state.s_s16SortByMenuSelection - 1 < 0 || s_state.s_s16SortByMenuSelection - 1 > 4 ||
            s_state.s_GroupMgrMode == MODE_SEARCH)
            Bad();
        else
            SortStep(-1);
        break;
    case CURSOR_EAST:
        if (route)
        {
            const U16 index = U_NAV_TWR_u16RouteIndex(s_state.s_u16CurrentGroupID);
            ROUTE* r = T_NAV_pGetRoute(index);
            bool inUse = false;
            for (U16 i = 0; r && i < s_state.s_u16ListCount && !inUse; ++i)
                inUse =
                    T_NAV_bWaypointUsedInRoute(s_state.s_u16ListIDs[i], T_NAV_pGetCurrentRoute()) != FALSE;
            if (s_state.s_GroupMgrMode == MODE_SEARCH || !r)
                Bad();
            else if (inUse)
            {
                NoteUntimed(WPM_Data_in_use);
                Bad();
            }
            else
            {
                std::reverse(s_state.s_u16ListIDs, s_state.s_u16ListIDs + s_state.s_u16ListCount);
                RefreshWindow();
                ROUTE copy = *r;
                std::copy(s_state.s_u16ListIDs,
                          s_state.s_u16ListIDs + std::min<U16>(s_state.s_u16ListCount, NAV_MAX_ROUTE_LEGS),
                          copy.anWaypoint);
                (void)T_NAV_bSaveRoute(index, &copy, FALSE);
                Good();
            }
        }
        else if (s_state.s_s16SortByMenuSelection > 4 || s_state.s_GroupMgrMode == MODE_SEARCH)
            Bad();
        else
            SortStep(1);
        break;
    default:
        break;
    }
}

void OpenItemMenu(Item* root)
{
    OpenMenu(root, TRUE, s_state.s_PtItemListRightClickMenu);
    Good();
}

void EnterChild(U16 id)
{
    s_state.s_u16CurrentGroupPathDepth =
        (U16)std::min<U16>(s_state.s_u16CurrentGroupPathDepth + 1, PATH_CELLS);
    if (U_NAV_TWR_bIsRouteId(id))
        (void)T_NAV_GROUP_bEnterRoute(id, NAV_NONE);
    else
        (void)T_NAV_GROUP_bEnterGroup(id, NAV_NONE);
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
    Good();
}

void EastInEditGroup(U16 id)
{
    const U16 edit = s_state.s_u16CurrentEditGroupID;
    const bool here = s_state.s_u16CurrentGroupID == edit;
    if (U_NAV_TWR_bIsGroupId(id))
    {
        T_NAV_GROUP_vOpenDirectory(0);
        Good();
        return;
    }
    const bool item = U_NAV_TWR_bIsWaypointId(id) || U_NAV_TWR_bIsRouteId(id) || IsOwnTrack(id);
    if (here)
    {
        if (item)
            Confirm(U_NAV_TWR_bIsRouteId(id)   ? WPM_Delete_Route_Q
                    : U_NAV_TWR_bIsTrackId(id) ? WPM_Delete_Track_Q
                                               : WPM_Delete_Waypoint_Q,
                    T_NAV_GROUP_vRemoveItemConfirm);
        Good();
        return;
    }
    if (IsMob(id))
    {
        Bad();
        return;
    }
    const BOOLEAN ok = T_NAV_GROUP_DATA_bAddLink(edit, id);
    if (ok && s_state.s_u32GroupEditUndoListCount <= LIST_MAX - 1)
        s_state.s_GroupEditUndoList[s_state.s_u32GroupEditUndoListCount++] = id;
    if (!item)
    {
        Good();
        return;
    }
    U32 steps = 0;
    if (ok)
    {
        KeyNote(KindWord(id), ItemName(id), WPM_added_to_Group, ItemName(edit), false);
        Good();
    }
    else if (T_NAV_GROUP_DATA_bIsInGroup(edit, id, &steps))
    {
        KeyNote(KindWord(id), ItemName(id), WPM_is_already_in_the_Group, ItemName(edit), false);
        Good();
    }
    else
    {
        // A refused copy into the other partition: the store is full.
        Note(WPM_Out_of_memory, nullptr, 5);
        Bad();
    }
}

void EastInEditRoute(U16 id)
{
    if (U_NAV_TWR_bIsRouteId(id) || U_NAV_TWR_bIsGroupId(id))
    {
        EnterChild(id);
        return;
    }
    if (!U_NAV_TWR_bIsWaypointId(id))
    {
        Bad();
        return;
    }
    if (s_state.s_u16CurrentGroupID == s_state.s_u16CurrentEditGroupID)
    {
        OpenItemMenu(&s_RouteEditMenuReorder);
        return;
    }
    const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(s_state.s_u16CurrentEditGroupID));
    if (!r || U_NAV_TWR_u32RouteCount(r) > 49 || IsMob(id))
    {
        Bad();
        return;
    }
    if (T_NAV_GROUP_DATA_bRouteAddLink(s_state.s_u16CurrentEditGroupID, id))
    {
        KeyNote(CUR_Waypoint, ItemName(id), WPM_added_to_route, ItemName(s_state.s_u16CurrentEditGroupID),
                false);
        Good();
    }
    else
    {
        KeyNote(CUR_Waypoint, ItemName(id), WPM_was_the_last_added, std::string(), true);
        Bad();
    }
}

void EastInMultiSelect(U16 id)
{
    const GROUP_MGR_MULTI_SELECT_MODE p = s_state.s_GroupMultiSelectMode;
    if (U_NAV_TWR_bIsGroupId(id) || U_NAV_TWR_bIsRouteId(id))
    {
        const bool sel = IsSelected(id, s_state.s_u16CurrentGroupID);
        if (p == GROUP_MULTI_SELECT_SHARE || p == GROUP_MULTI_SELECT_LOCK)
            OpenItemMenu(sel ? &s_MenuMSBDeselectForShareOrLock : &s_MenuMSBSelectForShareOrLock);
        else if (p == GROUP_MULTI_SELECT_DUPLICATE)
            OpenItemMenu(U_NAV_TWR_bIsRouteId(id) ? &s_MenuMSBOpen : &s_MenuMSBOpenForDuplicate);
        else if (p == GROUP_MULTI_SELECT_SETWAYPOINTICON)
            EnterChild(id);
        else
        {
            s_MenuMSBOpen.next = sel ? &s_MenuMSBDeSelect : &s_MenuMSBSelect;
            OpenItemMenu(&s_MenuMSBOpen);
        }
        return;
    }
    if (IsOwnTrack(id) && p == GROUP_MULTI_SELECT_SETWAYPOINTICON)
    {
        Bad();
        return;
    }
    if (IsMob(id) && p >= GROUP_MULTI_SELECT_DUPLICATE)
    {
        Bad();
        return;
    }
    T_NAV_GROUP_vSelectItem(0);
    Good();
}

void ItemListEast(void)
{
    const U16 id = HighlightedId();
    const bool wp = U_NAV_TWR_bIsWaypointId(id), grp = U_NAV_TWR_bIsGroupId(id),
               rt = U_NAV_TWR_bIsRouteId(id);
    switch (s_state.s_GroupMgrMode)
    {
    case MODE_BROWSE:
        if (grp)
            OpenItemMenu(&s_GroupMenuOpen);
        else if (wp)
            OpenItemMenu(U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID) ? &s_WaypointMenuReorderInRoute
                                                                           : &s_Wm.edit);
        else if (rt)
            OpenItemMenu(&s_RouteMenuOpen);
        else if (IsOwnTrack(id))
            OpenItemMenu(&s_TrackMenuEdit);
        else
            Bad();
        break;
    case MODE_EDIT_GROUP:
        EastInEditGroup(id);
        break;
    case MODE_EDIT_ROUTE:
        EastInEditRoute(id);
        break;
    case MODE_MULTI_SELECT:
        EastInMultiSelect(id);
        break;
    case MODE_SEARCH:
        if (grp || wp || rt || IsOwnTrack(id))
            OpenItemMenu(&s_GroupSearchJumpTo);
        else
            Bad();
        break;
    case MODE_PASTE:
        if (grp && !(s_state.s_u16SelectedCount > 0 && s_state.s_u16SelectedIDs[0] == id))
        {
            T_NAV_GROUP_vOpenDirectory(0);
            Good();
        }
        else if (rt)
            EnterChild(id);
        else
            Bad();
        break;
    case MODE_WAYPOINTSETTINGS:
        T_NAV_GROUP_vEditWaypointSettingsDiag();
        break;
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
        RouteTexts();
        s_state.s_GroupMgrMode = MODE_EDIT_ROUTE;
        Good();
        break;
    default:
        Bad();
        break;
    }
}

// West: the parent folder with the one left highlighted, or out of a route; FALSE at the root.
bool OneFolderUp(void)
{
    const U16 parent = s_state.s_u16ParentGroupID, here = s_state.s_u16CurrentGroupID;
    if (!U_NAV_TWR_bIsGroupId(parent) && !U_NAV_TWR_bIsRouteId(here)) return false;
    if (s_state.s_u16CurrentGroupPathDepth > 1) --s_state.s_u16CurrentGroupPathDepth;
    if (U_NAV_TWR_bIsGroupId(parent))
        (void)T_NAV_GROUP_bEnterGroup(parent, here);
    else if (U_NAV_TWR_bIsRouteId(parent))
        (void)T_NAV_GROUP_bEnterRoute(parent, here);
    return true;
}

void ItemList(CURSOR_POSITION c)
{
    const bool reorder = s_state.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE;
    const S32 at = (S32)s_state.s_u16FirstShowItemIndexInList +
                   (s_state.s_u16HighlightIndex == NAV_NONE ? 0 : s_state.s_u16HighlightIndex);
    switch (c)
    {
    case CURSOR_NORTH:
        if (reorder) T_NAV_GROUP_vRouteEditChangeWaypointOrder(at, TRUE);
        if (s_state.s_u16HighlightIndex != NAV_NONE && s_state.s_u16HighlightIndex > 0)
        {
            --s_state.s_u16HighlightIndex;
            T_NAV_GROUP_vComputeChartScale();
            Good();
        }
        else if (s_state.s_u16FirstShowItemIndexInList > 0)
        {
            --s_state.s_u16FirstShowItemIndexInList;
            RefreshWindow();
            T_NAV_GROUP_vComputeChartScale();
            Good();
        }
        else if (reorder)
            Good();
        else
        {
            s_state.s_u16HighlightIndex = NAV_NONE;
            s_state.s_InputState = STATE_OPTIONS_MENU;
            Good();
        }
        break;
    case CURSOR_SOUTH:
        if (reorder) T_NAV_GROUP_vRouteEditChangeWaypointOrder(at, FALSE);
        if (s_state.s_u16ShowItemsCount > 0 &&
            (s_state.s_u16HighlightIndex == NAV_NONE ||
             s_state.s_u16HighlightIndex + 1 < s_state.s_u16ShowItemsCount))
        {
            s_state.s_u16HighlightIndex =
                s_state.s_u16HighlightIndex == NAV_NONE ? 0 : (U16)(s_state.s_u16HighlightIndex + 1);
            T_NAV_GROUP_vComputeChartScale();
            Good();
        }
        else if (s_state.s_u16ShowItemsCount > 0 &&
                 s_state.s_u16FirstShowItemIndexInList + s_state.s_u16ShowItemsCount < s_state.s_u16ListCount)
        {
            ++s_state.s_u16FirstShowItemIndexInList;
            RefreshWindow();
            T_NAV_GROUP_vComputeChartScale();
            Good();
        }
        else
            Bad();
        break;
    case CURSOR_WEST:
    {
        if (s_state.s_GroupMgrMode == MODE_SEARCH || reorder)
        {
            Bad();
            break;
        }
        if (!OneFolderUp())
        {
            Bad();
            break;
        }
        T_NAV_GROUP_vComputeChartScale();
        Good();
        break;
    }
    case CURSOR_EAST:
        ItemListEast();
        break;
    default:
        break;
    }
}
} // namespace

BOOLEAN T_NAV_GROUP_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (!pMsg) return FALSE;
    if (s_state.s_pPopupAlarmWindow && s_state.s_pPopupAlarmWindow->parent.bActive &&
        s_state.s_pPopupAlarmWindow->pExitHandleFunc)
        (void)s_state.s_pPopupAlarmWindow->pExitHandleFunc();
    if (s_state.s_InputState == STATE_SLEEP) return FALSE;
    if (s_state.s_pPopupWindow && s_state.s_pPopupWindow->bActive && s_state.s_pPopupWindow->pKeyHandleFunc)
    {
        const BOOLEAN r = s_state.s_pPopupWindow->pKeyHandleFunc(s_state.s_pPopupWindow, pMsg);
        if (r) Redraw();
        return r;
    }
    bool handled = false;
    const BOOLEAN r = HandleFixedKey(pMsg, &handled);
    if (handled) return r;
    switch (s_state.s_InputState)
    {
    case STATE_OPTIONS_MENU:
    {
        const BOOLEAN b = T_NAV_GROUP_bLowSelectionBarHandleKeys(pMsg->key, &pMsg->cursor);
        if (b) Redraw();
        return b;
    }
    case STATE_SORTBY_MENU:
    case STATE_ITEM_LIST:
        if (pMsg->key != KEY_BIT_CURSOR)
            Bad();
        else if (s_state.s_InputState == STATE_SORTBY_MENU)
            SortByBar(pMsg->cursor);
        else
            ItemList(pMsg->cursor);
        Redraw();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 key, CURSOR_POSITION* pCursorPosition)
{
    if (key != KEY_BIT_CURSOR || !pCursorPosition)
    {
        Bad();
        return TRUE;
    }
    switch (*pCursorPosition)
    {
    case CURSOR_NORTH:
        s_state.s_InputState = STATE_SORTBY_MENU;
        Good();
        break;
    case CURSOR_SOUTH:
        if (s_state.s_u16ShowItemsCount == 0)
        {
            Bad();
            break;
        }
        if (s_state.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE)
        {
            UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
                .text(WPM_Up_Down_to_move);
            UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText)
                .text(BTR_Options);
        }
        s_state.s_u16HighlightIndex = 0;
        s_state.s_InputState = STATE_ITEM_LIST;
        T_NAV_GROUP_vComputeChartScale();
        Good();
        break;
    case CURSOR_EAST:
        switch (s_state.s_GroupMgrMode)
        {
        case MODE_BROWSE:
        {
            OpenMenu(&s_New, FALSE, {s_state.s_PtItemListRightClickMenu.x - 3, 385});
            Good();
            break;
        }
        case MODE_EDIT_GROUP:
            T_NAV_GROUP_vSwitchToBrowseMode();
            s_state.s_u16GroupIndexBackupForDelete = NAV_NONE;
            Good();
            break;
        case MODE_EDIT_ROUTE:
        case MODE_REORDER_WAYPOINT_IN_ROUTE:
        {
            const U16 index = U_NAV_TWR_u16RouteIndex(s_state.s_u16CurrentEditGroupID);
            if (ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr)
            {
                ROUTE copy = *r;
                (void)T_NAV_bSaveRoute(index, &copy, FALSE);
            }
            T_NAV_GROUP_vSwitchToBrowseMode();
            s_state.s_u16RouteIndexBackupForEdit = s_state.s_u16RouteIndexBackupForDelete =
                s_state.s_u16NewAddedItemParentGroupID = NAV_NONE;
            Good();
            break;
        }
        case MODE_MULTI_SELECT:
        {
            const GROUP_MGR_MULTI_SELECT_MODE p = s_state.s_GroupMultiSelectMode;
            if (s_state.s_FuncPtr_MultiSelectDone)
            {
                if (p == GROUP_MULTI_SELECT_SETWAYPOINTICON && s_state.s_u16SelectedCount == 0)
                {
                    s_state.s_GroupMgrMode = MODE_BROWSE;
                    T_NAV_GROUP_vSwitchToBrowseMode();
                    s_state.s_u16HighlightIndex = 0;
                    s_state.s_InputState = STATE_ITEM_LIST;
                    ReEnter(NAV_NONE);
                    Good();
                }
                else
                {
                    s_state.s_FuncPtr_MultiSelectDone(0);
                    if (p == GROUP_MULTI_SELECT_DUPLICATE || p == GROUP_MULTI_SELECT_MOVE)
                    {
                        L_MUTEX_Guard hold(RES_NAV_DATA);
                        T_NAV_GROUP_vPasteSelectedItems();
                    }
                    Good();
                }
            }
            s_state.s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
            s_state.s_FuncPtr_MultiSelectDone = nullptr;
            break;
        }
        case MODE_SEARCH:
            T_NAV_GROUP_vExitSearch();
            Good();
            break;
        case MODE_PASTE:
        {
            L_MUTEX_Guard hold(RES_NAV_DATA);
            T_NAV_GROUP_vPasteSelectedItems();
            Good();
            break;
        }
        default:
            break;
        }
        break;
    case CURSOR_WEST:
    {
        if (s_state.s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE)
        {
            Bad();
            break;
        }
        if (!OneFolderUp())
        {
            Bad();
            break;
        }
        s_state.s_InputState = STATE_ITEM_LIST;
        Good();
        break;
    }
    default:
        break;
    }
    ShowListFocus();
    return TRUE;
}

void T_NAV_GROUP_vHandleNewData(MESSAGE_NEW_DATA* pMessage)
{
    BOOLEAN closed = FALSE;
    if (s_state.s_pPopupAlarmWindow && s_state.s_pPopupAlarmWindow->parent.bActive &&
        s_state.s_pPopupAlarmWindow->pExitHandleFunc)
        closed = s_state.s_pPopupAlarmWindow->pExitHandleFunc();
    if (!pMessage || s_state.s_InputState == STATE_SLEEP) return;
    if (s_state.s_pPopupWindow && s_state.s_pPopupWindow->bActive && s_state.s_pPopupWindow->pKeyHandleFunc)
        return;
    if (pMessage->FourCharId == FCID("CLWC"))
    {
        U32 v = 0;
        if (!H_DATABASE_bFetchU32(FCID("CLWC"), &v, nullptr, nullptr)) v = pMessage->dbValue.u32Value;
        s_state.s_InputState = STATE_ITEM_LIST;
        T_NAV_GROUP_vSetCurrentHighlight((U16)(v & 0xFFFF));
        ReEnter((U16)(v & 0xFFFF));
        Redraw();
    }
    else
    {
        if (pMessage->FourCharId == FCID("CLRT"))
        {
            S32 v = 0;
            if (!H_DATABASE_bFetchS32(FCID("CLRT"), &v, nullptr, nullptr)) v = pMessage->dbValue.s32Value;
            log_me("[%d]%s: last saved route index = %d\n", __LINE__, __func__, (int)v);
        }
        if (closed) Redraw();
    }
}

// ---- confirmations --------------------------------------------------------------------------

void T_NAV_GROUP_vNavConfYes(void)
{
    if (!s_state.s_pConfirmedAction) return;
    L_MUTEX_Guard hold(RES_NAV_DATA);
    void (*f)(void) = s_state.s_pConfirmedAction;
    s_state.s_pConfirmedAction = nullptr;
    f();
}

void T_NAV_GROUP_vDiscardChangesConfirm(void)
{
    for (U32 i = s_state.s_u32GroupEditUndoListCount; i-- > 0;)
    {
        const U16 id = (U16)s_state.s_GroupEditUndoList[i];
        if (U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentEditGroupID))
            (void)T_NAV_GROUP_DATA_bRouteRemoveLink(s_state.s_u16CurrentEditGroupID, id);
        else
            (void)T_NAV_GROUP_DATA_bRemoveLink(s_state.s_u16CurrentEditGroupID, id);
    }
    s_state.s_u32GroupEditUndoListCount = 0;
    if (s_state.s_GroupMgrMode == MODE_EDIT_ROUTE && s_state.s_u16RouteIndexBackupForEdit != NAV_NONE)
    {
        const U16 index = U_NAV_TWR_u16RouteIndex(s_state.s_u16RouteIndexBackupForEdit);
        if (index < NAV_MAX_ROUTES) (void)T_NAV_bSaveRoute(index, &s_state.s_RouteBackupForEdit, FALSE);
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    ReEnter(NAV_NONE);
    Redraw();
}

void T_NAV_GROUP_vRemoveItemConfirm(void)
{
    const U16 id = HighlightedId();
    if (id == NAV_NONE) return;
    (void)T_NAV_GROUP_DATA_bRemoveLink(s_state.s_u16CurrentEditGroupID, id);
    ReEnter(NAV_NONE);
    Redraw();
}
