// The menu actions of the waypoint manager's popup menus: new items, the multi-selections and
// their completions, folder, waypoint, route and track actions, the group edit popup, the
// route point order and the selection toggle. They run under RES_NAV_DATA (the menu walker
// takes it around each action).
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

using namespace wpm;

namespace
{
// Carries out the manager's menu actions on the highlighted item or on a selection of several. A
// single-item action reads the highlight and then works at once, opens a popup, or goes through
// Ask, which keeps one action in the shared state until the question is answered. Multi-selections
// start in StartMultiSelect, gather (id, parent) pairs through T_NAV_GROUP_vSelectItem and end in
// a Done function. Copying and moving one item use the same selection arrays, filled by
// SelectHighlighted. Everything works on s_state without taking a lock, so the caller must already
// hold RES_NAV_DATA.
void Ask(DB_TEXT_TABLE_W question, void (*action)(void))
{
    // There is room for one action only: a new question replaces the action of an earlier one.
    s_state.s_pConfirmedAction = action;
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Text(question), nullptr, T_NAV_GROUP_vNavConfYes, TRUE, 0);
}

// The highlighted item alone becomes the selection (with the folder it is shown in).
void SelectHighlighted(void)
{
    const U16 id = HighlightedId();
    // Cleared before the test, so with nothing highlighted the copy or cut that follows finds an
    // empty selection and not an old one.
    s_state.s_u16SelectedCount = 0;
    if (id == NAV_NONE) return;
    s_state.s_u16SelectedIDs[0] = id;
    // The parent is kept because one item can be linked in several folders, and a link is named by
    // folder and item together.
    s_state.s_u16SelectedIDParents[0] = HighlightedParent();
    s_state.s_u16SelectedCount = 1;
}

void StartMultiSelect(GROUP_MGR_MULTI_SELECT_MODE eMode, void (*done)(U32))
{
    s_state.s_GroupMgrMode = MODE_MULTI_SELECT;
    s_state.s_GroupMultiSelectMode = eMode;
    // One function per purpose, so the code that ends the selection need not know what it was for.
    s_state.s_FuncPtr_MultiSelectDone = done;
    s_state.s_u16SelectedCount = 0;
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(WPM_Select_items_then_Done);
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText).text(WPM_Done);
    s_state.s_InputState = STATE_ITEM_LIST;
    // The first row is highlighted, or NAV_NONE when the list is empty, so that no row number
    // points outside it.
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
}

void BackToBrowse(void)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_u16SelectedCount = 0;
    s_state.s_InputState = STATE_ITEM_LIST;
    ReEnter(NAV_NONE);
    // Set after ReEnter, so the highlight goes by the item count of the list as it is then.
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
}

// ---- completions of the multi-selections ----
// The items (id, parent) the delete question asks about: the list goes back to browsing, which
// clears the selection, before the answer comes.
std::vector<std::pair<U16, U16>> s_toDelete;

void DeleteSelection(void)
{
    for (const auto& [id, parent] : s_toDelete)
        if (id != NAV_NONE && parent != NAV_NONE)
        {
            // A point shown inside a route is taken out of that route, and any other item loses
            // its link in the folder. Links to the same item elsewhere stay.
            if (U_NAV_TWR_bIsRouteId(parent))
                (void)T_NAV_GROUP_DATA_bRouteRemoveLink(parent, id);
            else
                (void)T_NAV_GROUP_DATA_bRemoveLink(parent, id);
        }
    // Emptied, so running this again without a new selection removes nothing.
    s_toDelete.clear();
    T_NAV_GROUP_vUpdateDefaultGroup();
    // The scan comes after all links are gone, so that it sees the tree as the deletion leaves it.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    BackToBrowse();
}
void DoneDelete(U32)
{
    // Drops what an earlier question left behind when it was not confirmed.
    s_toDelete.clear();
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        s_toDelete.emplace_back(s_state.s_u16SelectedIDs[i], s_state.s_u16SelectedIDParents[i]);
    // An empty selection asks nothing and just goes back to browsing.
    if (!s_toDelete.empty()) Ask(WPM_Delete_selected_Q, DeleteSelection);
    BackToBrowse();
}
void DoneExport(U32)
{
    // The card task takes the choice through T_NAV_GROUP_vExportSelectedDataItems and brings
    // the manager back to browsing. Nothing chosen asks for nothing: an export would replace
    // the card's last one with an empty one.
    const U16 n = s_state.s_u16SelectedCount;
    // The export has its own count, but the ids themselves stay in s_u16SelectedIDs until they are
    // fetched, so those entries must not be overwritten before then.
    s_state.s_u16SelectedForExportCount = n;
    log_me("waypoint manager: %u items chosen for export", (unsigned)n);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    ReEnter(NAV_NONE);
    if (n) T_NAV_vExportSelectNavData();
}
void DoneDuplicate(U32)
{
    // Unlike the show, hide and delete completions, this one does not call BackToBrowse, which
    // would clear the selection just copied.
    T_NAV_GROUP_vCopySelectedItems();
}
void DoneMove(U32)
{
    T_NAV_GROUP_vCutSelectedItems();
}
void ShowOrHideSelection(bool bHide)
{
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        if (s_state.s_u16SelectedIDs[i] != NAV_NONE)
        {
            if (bHide)
                T_NAV_GROUP_vHideOneItem(s_state.s_u16SelectedIDs[i]);
            else
                T_NAV_GROUP_vShowOneItem(s_state.s_u16SelectedIDs[i]);
        }
    // Comes after the loop, because it sets to 0 the count the loop runs on.
    BackToBrowse();
}
void DoneShow(U32)
{
    ShowOrHideSelection(false);
}
void DoneHide(U32)
{
    ShowOrHideSelection(true);
}
void DoneSetIcon(U32)
{
    OpenIconPopupForSelection();
}

// Editing a group's or a route's members: items are picked in the list, then saved.
void EnterEditMode(U16 id, GROUP_MGR_MODE mode)
{
    // Holds the id of a group or of a route, depending on the mode.
    s_state.s_u16CurrentEditGroupID = id;
    // Each edit starts with an empty undo list, so undoing cannot reach into the edit before it.
    s_state.s_u32GroupEditUndoListCount = 0;
    s_state.s_GroupMgrMode = mode;
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText).text(WPM_Select_items_and_save);
    // The bar names the item being edited: for one called "Lake" it shows the text of Save, a
    // space and "Lake".
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText)
        .text(Save)
        .narrow(" ")
        .narrow(ItemName(id));
    s_state.s_InputState = STATE_ITEM_LIST;
}
} // namespace

void T_NAV_GROUP_vNewGroup(U32)
{
    // Set before the popup opens. NAV_NONE in the next call stands for a new group, as there is no
    // id yet.
    s_state.s_bNewGroupCreated = TRUE;
    OpenGroupPopup(NAV_NONE);
}

void T_NAV_GROUP_vNewWaypoint(U32)
{
    POINT p{};
    // Without a position nothing is created.
    if (!T_NAV_vGetPosBeforeMark(&p, TRUE))
    {
        Bad();
        return;
    }
    // Switched on around the mark alone, so that CLWC names the new waypoint when it is read
    // below, and switched off again at once.
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, DefaultIcon(), &p, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    // Stays NAV_NONE when CLWC cannot be read, so nothing is linked then.
    U32 last = NAV_NONE;
    // The link is made only when a group is open. In any other list the waypoint exists without a
    // link made here.
    if (H_DATABASE_bFetchU32(FCID("CLWC"), &last, nullptr, nullptr) && U_NAV_TWR_bIsWaypointId((U16)last) &&
        U_NAV_TWR_bIsGroupId(s_state.s_u16CurrentGroupID))
        (void)T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, (U16)last);
    ReEnter((U16)last);
}

void T_NAV_GROUP_vNewRoute(U32)
{
    s_state.s_bNewRouteCreated = TRUE;
    OpenNewRoutePopup();
}

void T_NAV_GROUP_vSelectMultipleAndDelete(U32)
{
    // Nothing is deleted when the selection ends: DoneDelete asks first, and DeleteSelection runs
    // on the answer.
    StartMultiSelect(GROUP_MULTI_SELECT_DELETE, DoneDelete);
}
void T_NAV_GROUP_vSelectMultipleAndExport(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_EXPORT, DoneExport);
}
void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_DUPLICATE, DoneDuplicate);
}
void T_NAV_GROUP_vSelectMultipleAndMove(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_MOVE, DoneMove);
}
void T_NAV_GROUP_vSelectMultipleAndShow(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_SHOW, DoneShow);
}
void T_NAV_GROUP_vSelectMultipleAndHide(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_HIDE, DoneHide);
}
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32)
{
    StartMultiSelect(GROUP_MULTI_SELECT_SETWAYPOINTICON, DoneSetIcon);
}

void T_NAV_GROUP_vSetAsDefaultGroup(U32)
{
    // Takes the folder that is open, not the highlighted one.
    if (T_NAV_GROUP_DATA_bSetDefaultGroup(s_state.s_u16CurrentGroupID))
    {
        T_NAV_GROUP_vSwitchToBrowseMode();
        Good();
    }
    else
        Bad();
}

// ---- folders ----

void T_NAV_GROUP_vAddRemoveGroup(U32)
{
    const U16 id = HighlightedId();
    // The menu may be used with another kind of item highlighted, and then nothing happens.
    if (!U_NAV_TWR_bIsGroupId(id)) return;
    EnterEditMode(id, MODE_EDIT_GROUP);
}

void T_NAV_GROUP_vEditGroup(U32)
{
    const U16 id = HighlightedId();
    if (U_NAV_TWR_bIsGroupId(id)) OpenGroupPopup(id);
}

void T_NAV_GROUP_vDeleteGroupEX(U32)
{
    if (U_NAV_TWR_bIsGroupId(HighlightedId())) Ask(WPM_Delete_Group_Q, T_NAV_GROUP_vDeleteGroup);
}

void T_NAV_GROUP_vMoveGroup(U32)
{
    SelectHighlighted();
    // A selection of one, then the same cut as at the end of a multi-selection.
    T_NAV_GROUP_vCutSelectedItems();
}

// ---- waypoints ----

void T_NAV_GROUP_vEditWaypoint(U32)
{
    const U16 id = HighlightedId();
    const U16 folder = s_state.s_u16CurrentGroupID;
    // The open folder is put back after the popup opens, so that the list returns to it whatever
    // opening the popup did to the current group.
    if (U_NAV_TWR_bIsWaypointId(id) && OpenWaypointPopup(id, false)) s_state.s_u16CurrentGroupID = folder;
}

namespace
{
void RemoveHighlightedFromFolder(void)
{
    // The highlight is read when the question is answered, so it must still be on the item that
    // was asked about.
    const U16 id = HighlightedId(), parent = HighlightedParent();
    if (U_NAV_TWR_bIsRouteId(parent))
        (void)T_NAV_GROUP_DATA_bRouteRemoveLink(parent, id);
    else
        (void)T_NAV_GROUP_DATA_bRemoveLink(parent, id);
    // Run after the link is gone, so the scan sees the item without it.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    ReEnter(NAV_NONE);
}
bool InFollowedRoute(U16 id)
{
    return T_NAV_bWaypointUsedInRoute(id, T_NAV_pGetCurrentRoute()) != FALSE;
}
} // namespace

namespace
{
// The question for the highlighted waypoint, unless the followed route uses it.
void AskForWaypoint(DB_TEXT_TABLE_W question, void (*action)(void))
{
    const U16 id = HighlightedId();
    if (!U_NAV_TWR_bIsWaypointId(id)) return;
    // A waypoint of the route being followed is refused before any question, with a note and the
    // bad click.
    if (InFollowedRoute(id))
    {
        NoteUntimed(WPM_Data_in_use);
        Bad();
        return;
    }
    Ask(question, action);
}
} // namespace

void T_NAV_GROUP_vDeleteWaypointEX(U32)
{
    // Removes only the link in the folder shown. The action below for all instances uses another
    // confirmation.
    AskForWaypoint(WPM_Delete_Waypoint_Q, RemoveHighlightedFromFolder);
}

void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32)
{
    AskForWaypoint(WPM_Delete_all_instances_Q, T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm);
}

void T_NAV_GROUP_vCopyHighlightedItem(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCopySelectedItems();
}

void T_NAV_GROUP_vCutHighlightedItem(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCutSelectedItems();
}

void T_NAV_GROUP_vSaveAsWaypoint(U32)
{
    const U16 id = HighlightedId();
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
    // The id alone is not enough: the slot must hold a waypoint kind, or the copy would be made
    // from something else.
    if (!w || !grp_bIsWaypointKind(U_NAV_TWR_u8Kind(w->u8StatusByte)))
    {
        Bad();
        return;
    }
    // A copy under the next default name, in the folder on screen.
    WAYPOINT copy = *w;
    // Only the hide and share bits are taken over, so the copy is as visible as the original and
    // in the same partition. The kind is set anew, and all other status bits are dropped.
    copy.u8StatusByte =
        (U8)((w->u8StatusByte & (NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED)) | NAV_SLOT_WAYPOINT);
    // The old name must not be carried over. An empty name leaves the naming to the store.
    std::memset(copy.sName, 0, sizeof copy.sName);
    copy.u32DateTime = (U32)std::time(nullptr);
    const U16 slot = T_NAV_nAddWaypoint(&copy, FALSE);
    // The copy must also be linked, or it would not appear in the folder. Both failures give the
    // same note.
    if (slot == NAV_NONE || !T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, slot))
    {
        Note(WPM_Out_of_memory, nullptr, 5);
        Bad();
        return;
    }
    ReEnter(slot);
}

void T_NAV_GROUP_vWaypointCursorTo(U32)
{
    // Read before the window closes, since the highlight belongs to the window's state.
    const U16 id = HighlightedId();
    if (!U_NAV_TWR_bIsWaypointId(id)) return;
    CloseWindow();
    T_NAV_vCursorToWaypoint(id);
}

void T_NAV_GROUP_vWaypointGoTo(U32)
{
    const U16 id = HighlightedId();
    if (!U_NAV_TWR_bIsWaypointId(id)) return;
    T_NAV_vGoToWaypoint(id);
    // The state is tested again after the call, so the window is closed only if it is still open.
    if (s_state.s_InputState != STATE_SLEEP) CloseWindow();
}

void T_NAV_GROUP_vWaypointTarget(U32)
{
    const U16 id = HighlightedId();
    if (U_NAV_TWR_bIsWaypointId(id)) T_NAV_vTargetWaypoint(id);
}

void T_NAV_GROUP_vWaypointGrid(U32)
{
    const U16 id = HighlightedId();
    if (U_NAV_TWR_bIsWaypointId(id)) T_NAV_vGridWaypoint(id);
}

// ---- routes ----

namespace
{
U16 HighlightedRouteIndex(void)
{
    const U16 id = HighlightedId();
    // Route ids are 0x8800 | index, so 0x8803 gives 3. Anything else gives NAV_NONE.
    return U_NAV_TWR_bIsRouteId(id) ? U_NAV_TWR_u16RouteIndex(id) : NAV_NONE;
}
void Travel(bool bReverse)
{
    const U16 index = HighlightedRouteIndex();
    // The range test also catches NAV_NONE, which is 0xFFFF.
    ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
    // A route without points cannot be travelled and gets the bad click, with the window left
    // open.
    if (!r || U_NAV_TWR_u32RouteCount(r) == 0)
    {
        Bad();
        return;
    }
    CloseWindow();
    T_NAV_vTravelRoute(r, index, 0, bReverse ? TRUE : FALSE, nullptr);
}
bool RouteInUse(U16 index)
{
    // An index out of range counts as not in use and is never passed on.
    return index < NAV_MAX_ROUTES && T_NAV_bIsRouteActive(index);
}
void RemoveHighlightedRouteFromFolder(void)
{
    RemoveHighlightedFromFolder();
}
} // namespace

void T_NAV_GROUP_vRouteEditReorder(U32)
{
    s_state.s_GroupMgrMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
    // When the list shows no route, the edit id keeps the value it had.
    if (U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID))
        s_state.s_u16CurrentEditGroupID = s_state.s_u16CurrentGroupID;
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText).text(WPM_Up_Down_to_move);
    s_state.s_InputState = STATE_ITEM_LIST;
}

void T_NAV_GROUP_vTravelRouteForward(U32)
{
    Travel(false);
}

void T_NAV_GROUP_vTravelRouteReverse(U32)
{
    Travel(true);
}

void T_NAV_GROUP_vAddRemoveRoute(U32)
{
    const U16 id = HighlightedId();
    const ROUTE* r = U_NAV_TWR_bIsRouteId(id) ? T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id)) : nullptr;
    if (!r) return;
    if (RouteInUse(U_NAV_TWR_u16RouteIndex(id)))
    {
        NoteUntimed(WPM_Data_in_use);
        Bad();
        return;
    }
    // A full copy taken before the first change, so later edits of the stored route do not alter
    // it.
    s_state.s_RouteBackupForEdit = *r;
    // Holds the route's id, not its index.
    s_state.s_u16RouteIndexBackupForEdit = id;
    EnterEditMode(id, MODE_EDIT_ROUTE);
}

void T_NAV_GROUP_vEditRoute(U32)
{
    const U16 index = HighlightedRouteIndex();
    if (index == NAV_NONE) return;
    OpenRoutePopup(index, false, T_NAV_GROUP_vSaveRouteHeader);
}

void T_NAV_GROUP_vDeleteRouteEX(U32)
{
    const U16 index = HighlightedRouteIndex();
    if (index == NAV_NONE) return;
    // The active route is refused before the question is put.
    if (RouteInUse(index))
    {
        NoteUntimed(WPM_Route_in_use);
        Bad();
        return;
    }
    Ask(WPM_Delete_Route_Q, RemoveHighlightedRouteFromFolder);
}

void T_NAV_GROUP_vDeleteAllInstancesRoute(U32)
{
    if (HighlightedRouteIndex() == NAV_NONE) return;
    Ask(WPM_Delete_all_instances_Q, T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm);
}

void T_NAV_GROUP_vDupicateRoute(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCopySelectedItems();
}

void T_NAV_GROUP_vSaveAsRoute(U32)
{
    const U16 index = HighlightedRouteIndex();
    const ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
    if (!r)
    {
        Bad();
        return;
    }
    // Worked on as a copy, so the original keeps its name and time.
    ROUTE copy = *r;
    const char* name = T_NAV_GROUP_pGetDefaultRouteName();
    // The name buffer was zeroed before it was filled, so copying the whole field leaves no rest
    // of the old name. It must stay at least as long as the field. With no default name the old
    // one is kept.
    if (name) std::memcpy(copy.sName, name, sizeof copy.sName);
    copy.u32DateTime = (U32)std::time(nullptr);
    // Returns an index, whereas links and the list use ids, hence the conversion below.
    const U16 made = T_NAV_nAddRoute(&copy);
    if (made == NAV_NONE ||
        !T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, U_NAV_TWR_u16RouteId(made)))
    {
        Note(WPM_Out_of_memory, nullptr, 5);
        Bad();
        return;
    }
    ReEnter(U_NAV_TWR_u16RouteId(made));
}

void T_NAV_GROUP_vMoveRoute(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCutSelectedItems();
}

void T_NAV_GROUP_vRouteInfo(U32)
{
    const U16 index = HighlightedRouteIndex();
    if (index != NAV_NONE) T_NAV_EDIT_vRouteInfoSetup(index, WPM_Info);
}

void T_NAV_GROUP_vRouteEditDelete(U32)
{
    const U16 id = HighlightedId();
    // Both are needed: a waypoint under the highlight and a route being edited.
    if (!U_NAV_TWR_bIsWaypointId(id) || !U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentEditGroupID)) return;
    (void)T_NAV_GROUP_DATA_bRouteRemoveLink(s_state.s_u16CurrentEditGroupID, id);
    ReEnter(NAV_NONE);
}

void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 Index, BOOLEAN IsUp)
{
    const U16 index = U_NAV_TWR_u16RouteIndex(s_state.s_u16CurrentEditGroupID);
    ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
    // Moving row 2 up swaps it with row 1. Row 0 up gives -1 and the last row down gives the list
    // count, and both are turned down by the test below.
    const S32 other = IsUp ? Index - 1 : Index + 1;
    if (!r || Index < 0 || other < 0 || other >= (S32)s_state.s_u16ListCount ||
        Index >= (S32)s_state.s_u16ListCount)
        return;
    // The list on screen is swapped along with the stored route, so the two stay in the same
    // order.
    std::swap(s_state.s_u16ListIDs[Index], s_state.s_u16ListIDs[other]);
    ROUTE copy = *r;
    const U16 n = (U16)std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);
    // Swaps only when both places lie within the stored points, so no unused entry is moved into
    // the route.
    if (Index < n && other < n) std::swap(copy.anWaypoint[Index], copy.anWaypoint[other]);
    (void)T_NAV_bSaveRoute(index, &copy, FALSE);
    RefreshWindow();
}

// ---- tracks ----

namespace
{
U16 HighlightedTrackIndex(void)
{
    const U16 id = HighlightedId();
    // The low six bits of a track id are its slot, so an id ending in binary 000101 gives 5. The
    // id must carry this unit's number: a track of another unit gives NAV_NONE and cannot be
    // edited here.
    return U_NAV_TWR_bIsTrackIdOf(id, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (id & 0x3F) < NAV_MAX_TRACKS
               ? (U16)(id & 0x3F)
               : NAV_NONE;
}
void TrackSaved(U32)
{
    // The track editor gets this for both of its callbacks, so the folder is read again in either
    // case.
    ReEnter(NAV_NONE);
}
} // namespace

void T_NAV_GROUP_vEditTrack(U32)
{
    const U16 index = HighlightedTrackIndex();
    if (index != NAV_NONE) T_NAV_EDIT_vEditTrackSetup(index, TrackSaved, TrackSaved, CUR_Edit);
}

void T_NAV_GROUP_vDeleteTrackEX(U32)
{
    if (HighlightedTrackIndex() != NAV_NONE) Ask(WPM_Delete_Track_Q, RemoveHighlightedFromFolder);
}

void T_NAV_GROUP_vDupicateTrack(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCopySelectedItems();
}

void T_NAV_GROUP_vSaveAsTrack(U32)
{
    // A saved track has one file per slot: the copy is a further link to it.
    SelectHighlighted();
    // Uses the same steps as duplicating a track.
    T_NAV_GROUP_vCopySelectedItems();
}

void T_NAV_GROUP_vMoveTrack(U32)
{
    SelectHighlighted();
    T_NAV_GROUP_vCutSelectedItems();
}

// ---- the selection ----

void T_NAV_GROUP_vSelectItem(U32)
{
    const U16 id = HighlightedId(), parent = HighlightedParent();
    if (id == NAV_NONE) return;
    // Selecting an item a second time takes it out again. Id and parent must both match, so the
    // same waypoint shown in two folders can be chosen once in each.
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        if (s_state.s_u16SelectedIDs[i] == id && s_state.s_u16SelectedIDParents[i] == parent)
        {
            // Closes the gap and keeps the order of choice: with A, B and C chosen, taking out B
            // leaves A and C. Both arrays shift by the same step, since entry i of one belongs to
            // entry i of the other.
            std::copy(s_state.s_u16SelectedIDs + i + 1, s_state.s_u16SelectedIDs + s_state.s_u16SelectedCount,
                      s_state.s_u16SelectedIDs + i);
            std::copy(s_state.s_u16SelectedIDParents + i + 1,
                      s_state.s_u16SelectedIDParents + s_state.s_u16SelectedCount,
                      s_state.s_u16SelectedIDParents + i);
            // Lowered only after both copies, which use the old count as their end.
            --s_state.s_u16SelectedCount;
            return;
        }
    // A full selection ignores further items without a click or a note, though removing one still
    // works.
    if (s_state.s_u16SelectedCount >= GROUP_SELECTION_MAX) return;
    s_state.s_u16SelectedIDs[s_state.s_u16SelectedCount] = id;
    // The count goes up last, so that id and parent land at the same place.
    s_state.s_u16SelectedIDParents[s_state.s_u16SelectedCount++] = parent;
}
