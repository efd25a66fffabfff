// The waypoint manager's searches: by name, distance, date, icon and icon category over every
// item linked below the root, the result list, and its "Jump To" and "Delete".
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cctype>
#include <cstring>

using namespace wpm;

// Each search takes a fresh list of (id, parent) pairs from AllItems, filters and orders it, and
// hands it to ShowResults, which copies it into the list arrays the window draws from. The parent
// travels with its id all the way, because the path line, the jump and the delete need the folder
// an item was found in as well as the item. Name and icon searches open a popup first; distance
// and date run at once. A jump or a confirmed delete ends back in browse mode.
U16 s_u16HighLightSearchResultListIndex = 0;
U16 s_u16SearchResultListCount = 0;

namespace
{
// Every item below the root once, with the first group met that links it.
struct Collect
{
    std::vector<std::pair<U16, U16>> items; // id, parent
    GroupIdSet groups, bodies;
    std::vector<bool> seen = std::vector<bool>(0x10000, false);
    WALK_STEP Enter(WalkFrame& f)
    {
        // A group already entered is skipped, as is a body already read, so a folder linked twice
        // or linked inside itself is walked once and the walk ends.
        GROUP_HEADER h;
        if (!groups.add(f.group) || !grp_bFetchHeader(nullptr, f.group, &h)) return WALK_SKIP;
        f.body = h.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        return bodies.add(f.body) && grp_bFetchBody(nullptr, f.body, &f.data) ? WALK_GO : WALK_SKIP;
    }
    WALK_STEP Cell(WalkFrame& f, U16& cell)
    {
        // Marked by id, whatever the parent: an item linked from two folders is listed once, under
        // the one the walk reaches first. The 0x10000 flags cover every U16 value, so no id can
        // index past them.
        if (cell == NAV_NONE || seen[cell]) return WALK_SKIP;
        seen[cell] = true;
        items.push_back({cell, f.group});
        return U_NAV_TWR_bIsGroupId(cell) ? WALK_GO : WALK_SKIP;
    }
    U16 Next(WalkFrame& f) { return f.data.u16NextIndex; }
    void Leave(WalkFrame&) {}
};

std::vector<std::pair<U16, U16>> AllItems(void)
{
    L_MUTEX_Guard hold(RES_NAV_DATA);
    Collect c;
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    if (root != NAV_NONE) (void)grp_bWalkTree(root, 0, c);
    return c.items;
}

const WAYPOINT* Waypoint(U16 id)
{
    // Folders, routes and tracks come back null, which is how the icon, distance and date searches
    // keep to waypoints.
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
    return w && grp_bIsWaypointKind(U_NAV_TWR_u8Kind(w->u8StatusByte)) ? w : nullptr;
}

void ShowResults(std::vector<std::pair<U16, U16>> v)
{
    s_state.s_GroupMgrMode = MODE_SEARCH;
    // The cut comes after the caller's sort, so a list longer than LIST_MAX keeps its nearest,
    // newest or alphabetically first entries.
    s_state.s_u16ListCount = (U16)std::min<size_t>(v.size(), LIST_MAX);
    for (U16 i = 0; i < s_state.s_u16ListCount; ++i)
    {
        s_state.s_u16ListIDs[i] = v[i].first;
        s_state.s_u16CurrentParentID[i] = v[i].second;
    }
    s_u16SearchResultListCount = s_state.s_u16ListCount;
    s_u16HighLightSearchResultListIndex = 0;
    s_state.s_u16FirstShowItemIndexInList = 0;
    // The rows are refilled before the highlight is set, which depends on their new count; the
    // path comes last because it reads the highlight.
    RefreshWindow();
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
    s_state.s_InputState = STATE_ITEM_LIST;
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(s_state.s_u16ListCount ? WPM_Search_Results : WPM_No_results);
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText).text(WPM_Done);
    T_NAV_GROUP_vGetRootPath();
}

std::string UpperName(std::string s)
{
    // Trailing spaces go from stored names and the typed key alike: "Oak " becomes "OAK" and so
    // finds "Oakland" too.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    for (char& c : s)
        c = (char)std::toupper((unsigned char)c);
    return s;
}
} // namespace

void wpm::SearchByName(const char* sName)
{
    const std::string key = UpperName(sName ? sName : "");
    std::vector<std::pair<U16, U16>> v;
    // A prefix match over folders, routes and tracks as well as waypoints; an empty or null name
    // matches everything.
    for (const auto& e : AllItems())
        if (UpperName(ItemName(e.first)).compare(0, key.size(), key) == 0) v.push_back(e);
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b)
                     { return UpperName(ItemName(a.first)) < UpperName(ItemName(b.first)); });
    ShowResults(v);
}

void wpm::SearchByIcons(const U16* pIcons, U16 nIcons)
{
    std::vector<std::pair<U16, U16>> v;
    for (const auto& e : AllItems())
        if (const WAYPOINT* w = Waypoint(e.first))
            if (std::find(pIcons, pIcons + nIcons, w->u8Icon) != pIcons + nIcons) v.push_back(e);
    ShowResults(v);
}

void T_NAV_GROUP_vSearchByName(U32)
{
    OpenSearchPopup(0);
}

void T_NAV_GROUP_vSearchByIcon(U32)
{
    OpenSearchPopup(1);
}

void T_NAV_GROUP_vSearchByIconCategory(U32)
{
    OpenSearchPopup(2);
}

void T_NAV_GROUP_vSearchByDistance(U32)
{
    POINT boat{};
    (void)T_NAV_vGetPosBeforeMark(&boat, TRUE);
    std::vector<std::pair<double, std::pair<U16, U16>>> v;
    for (const auto& e : AllItems())
        if (const WAYPOINT* w = Waypoint(e.first))
        {
            // Squared distance sorts the same as distance, so no root is taken: offsets (3, 4) and
            // (6, 8) give 25 and 100. Doubles keep the coordinate differences from overflowing.
            const double dx = (double)w->pt.x - boat.x, dy = (double)w->pt.y - boat.y;
            v.push_back({dx * dx + dy * dy, e});
        }
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<U16, U16>> r;
    for (const auto& e : v)
        r.push_back(e.second);
    ShowResults(r);
}

void T_NAV_GROUP_vSearchByDate(U32)
{
    std::vector<std::pair<U32, std::pair<U16, U16>>> v;
    for (const auto& e : AllItems())
        if (const WAYPOINT* w = Waypoint(e.first)) v.push_back({w->u32DateTime, e});
    // Newest first. Only the date is compared, so equal dates stay in walk order.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<U16, U16>> r;
    for (const auto& e : v)
        r.push_back(e.second);
    ShowResults(r);
}

void T_NAV_GROUP_vGetRootPath(void)
{
    // The position in the whole list, not on the page: with 6 as the first shown item and row 2
    // highlighted, this is result 8. Past the end, as in an empty list, the path stays as it was.
    const U16 i = (U16)(s_state.s_u16FirstShowItemIndexInList +
                        (s_state.s_u16HighlightIndex == NAV_NONE ? 0 : s_state.s_u16HighlightIndex));
    s_u16HighLightSearchResultListIndex = i;
    if (i < s_state.s_u16ListCount) RebuildPath(s_state.s_u16CurrentParentID[i]);
}

void T_NAV_GROUP_vSearchJumpTo(U32)
{
    // Both are read before the folder is entered, since entering refills the rows they come from.
    const U16 id = HighlightedId(), parent = HighlightedParent();
    if (id == NAV_NONE || parent == NAV_NONE) return;
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    (void)T_NAV_GROUP_bEnterGroup(parent, id);
    RebuildPath(parent);
}

namespace
{
void DeleteResult(void)
{
    // The highlight is read again here, after the confirmation, so nothing may move it while the
    // question is up.
    const U16 id = HighlightedId(), parent = HighlightedParent();
    if (id == NAV_NONE || parent == NAV_NONE) return;
    (void)T_NAV_GROUP_DATA_bRemoveLink(parent, id);
    T_NAV_GROUP_vUpdateDefaultGroup();
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_GROUP_vExitSearch();
}
} // namespace

void T_NAV_GROUP_vSearchDeleteEX(U32)
{
    const U16 id = HighlightedId();
    if (id == NAV_NONE) return;
    s_state.s_pConfirmedAction = DeleteResult;
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Text(U_NAV_TWR_bIsGroupId(id)   ? WPM_Delete_Group_Q
                                                 : U_NAV_TWR_bIsRouteId(id) ? WPM_Delete_Route_Q
                                                 : U_NAV_TWR_bIsTrackId(id) ? WPM_Delete_Track_Q
                                                                            : WPM_Delete_Waypoint_Q),
                                            nullptr, T_NAV_GROUP_vNavConfYes, TRUE, 0);
}
