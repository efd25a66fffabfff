// The waypoint manager window: browse texts, entering folders and routes, the path, the sorts,
// hide and show of one item, copy and cut, the timed notes, the drawing, and the lifecycle of the
// full window and of the standalone popups.
#include "chart/t_chart.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_menu.h"
#include "ui/t_view.h"
#include "ui/u_view.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace wpm
{
// Nearly everything here works on s_state: entering a folder or route fills the list arrays,
// RefreshWindow cuts the visible rows out of them, and the drawing, the highlight getters and the
// chart preview read those rows. A new folder list is therefore filled, sorted, and only then
// given its highlight and rows. T_NAV_GROUP_vSetup and CloseWindow bracket the full window,
// StartStandalone and T_NAV_GROUP_vExitDialog a popup shown without it, and both share one key and
// layer registration. Entering and previewing hold the RES_NAV_DATA lock while they read the
// store.
void Wait3ms(void)
{
    (void)usleep(3000);
}

void Good(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void Bad(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
void Redraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

const char* Text(DB_TEXT_TABLE_W t)
{
    // The cast turns a negative language into a huge number, so it falls back to entry 0 just as
    // 27 and above do. A null table gives an empty string.
    const U32 l = (U32)nCurrentLanguage();
    return t ? t[l < 27 ? l : 0] : "";
}

UiText::UiText(char* p, size_t n) : m_p(p), m_n(n)
{
    // Two zero bytes make the buffer an empty string in both the one-byte and the two-byte form; a
    // buffer of one byte gets just one.
    std::memset(m_p, 0, std::min<size_t>(m_n, 2));
}
// Adds s, already in the current language's form, and cuts what does not fit without telling the
// caller. With a 16-byte buffer holding 10 bytes of two-byte text, 16 - 2 - 10 leaves 4 bytes, or
// two more characters.
void UiText::Append(const char* s)
{
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    const size_t end = wide ? 2 : 1, len = U_WSTRING_u32w_strlen(m_p, FALSE);
    if (len + end >= m_n) return;
    size_t add = std::min<size_t>(U_WSTRING_u32w_strlen(s, FALSE), m_n - end - len);
    // An odd byte count would split a two-byte character and put the terminator out of step.
    if (wide) add &= ~(size_t)1;
    std::memmove(m_p + len, s, add);
    std::memset(m_p + len + add, 0, end);
}
UiText& UiText::ui(const char* s)
{
    if (!U_WSTRING_bIsUnicodeLanguage()) return Append(s), *this;
    char wide[256] = {};
    // The limit of 254 keeps the last two bytes of the zeroed buffer free as the terminator.
    U_WSTRING_vAscii2Unicode(wide, s, sizeof wide - 2, FALSE);
    Append(wide);
    return *this;
}
UiText& UiText::text(DB_TEXT_TABLE_W t)
{
    return ui(Text(t));
}
UiText& UiText::narrow(const char* s)
{
    if (!U_WSTRING_bIsUnicodeLanguage()) return Append(s), *this;
    char wide[256] = {};
    U_WSTRING_vNarrow2Unicode(wide, s, sizeof wide - 2);
    Append(wide);
    return *this;
}

std::string Narrow(const char* s)
{
    // Outside the two-byte languages the string is copied as it is, so s must not be null.
    if (!U_WSTRING_bIsUnicodeLanguage()) return s;
    char out[256] = {};
    U_WSTRING_vUnicode2Ascii(out, s, sizeof out, FALSE);
    return out;
}

void Note(DB_TEXT_TABLE_W t, const char* sParam, S32 nCountdown)
{
    log_me("waypoint manager: note \"%s\"%s%s", Narrow(Text(t)).c_str(), sParam ? " " : "",
           sParam ? sParam : "");
    // The hook gets entry 0 of the table, not the current language's text, so what it sees does
    // not change with the language.
    if (s_state.s_pNoteSeam) s_state.s_pNoteSeam(t ? t[0] : "", sParam);
    T_NAV_vSetNavUINoteWithTimeout(t, sParam, nCountdown, FALSE);
}

void NoteUntimed(DB_TEXT_TABLE_W t)
{
    log_me("waypoint manager: note \"%s\"", Text(t));
    if (s_state.s_pNoteSeam) s_state.s_pNoteSeam(t ? t[0] : "", nullptr);
    T_NAV_vSetNavUINote(t, nullptr, FALSE);
}

// Gives up one level of the store lock while the notice starts, then takes it back only if the
// unlock showed that the caller held it. A caller without the lock therefore does not end up
// owning one. Others may change the store in the gap, so read pointers into it again after this
// call.
void StartBusy(void)
{
    // The view task draws the notice only while nobody holds the store.
    const ERC e = L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vStartBusy();
    if (e == lsSUCCESS || e == lsMUTEX_NESTED) (void)L_MUTEX_LockWait(RES_NAV_DATA);
}

void Place(POPUP_WINDOW* p, S32 w, S32 h)
{
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    p->nWidth = w;
    p->nHeight = h;
    // Centres the popup in the part of the 800 by 480 page right of the data boxes. For a 420 by
    // 60 popup and an origin of 200, x is 200 + (800 - 420 - 200) / 2 = 290 and y is 210.
    p->ptAnchor = {x0 + (800 - w - x0) / 2, (480 - h) / 2};
}

U16 HighlightedId(void)
{
    // No highlight, or one past the shown rows, gives NAV_NONE, so callers test the result and not
    // the index.
    return s_state.s_u16HighlightIndex < s_state.s_u16ShowItemsCount
               ? s_state.s_u16ShowItemIDs[s_state.s_u16HighlightIndex]
               : NAV_NONE;
}
U16 HighlightedParent(void)
{
    return s_state.s_u16HighlightIndex < s_state.s_u16ShowItemsCount
               ? s_state.s_u16ShowCurrentParentID[s_state.s_u16HighlightIndex]
               : NAV_NONE;
}

// Copies one page of the list into the row arrays and must run after any change to the list, its
// count or the first shown item. With 10 items, 6 to a page and the first shown at 6, it shows 4
// rows and sets the others to NAV_NONE. It leaves the highlight alone, which the caller has to
// bring back into range.
void RefreshWindow(void)
{
    // Without this reset the subtraction below would go negative and turn into a huge unsigned
    // count, filling the page from beyond the list.
    if (s_state.s_u16FirstShowItemIndexInList > s_state.s_u16ListCount)
        s_state.s_u16FirstShowItemIndexInList = 0;
    s_state.s_u16ShowItemsCount =
        (U16)std::min<U32>(std::min<U16>(s_state.s_u16MaxShowItems, SHOW_MAX),
                           s_state.s_u16ListCount - s_state.s_u16FirstShowItemIndexInList);
    for (U16 i = 0; i < SHOW_MAX; ++i)
    {
        const bool in = i < s_state.s_u16ShowItemsCount;
        s_state.s_u16ShowItemIDs[i] =
            in ? s_state.s_u16ListIDs[s_state.s_u16FirstShowItemIndexInList + i] : NAV_NONE;
        s_state.s_u16ShowCurrentParentID[i] =
            in ? s_state.s_u16CurrentParentID[s_state.s_u16FirstShowItemIndexInList + i] : NAV_NONE;
    }
}

void ShowListFocus(void)
{
    // Acts only while the list has the focus; with a menu bar focused the highlight may stay out
    // of range.
    if (s_state.s_InputState == STATE_ITEM_LIST && s_state.s_u16ShowItemsCount > 0 &&
        s_state.s_u16HighlightIndex >= s_state.s_u16ShowItemsCount)
        s_state.s_u16HighlightIndex = 0;
}

// Reads the open folder or route from the store again, for use after its contents changed, and
// puts the highlight on child if it is still there.
void ReEnter(U16 child)
{
    if (U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID))
        (void)T_NAV_GROUP_bEnterRoute(s_state.s_u16CurrentGroupID, child);
    else
        (void)T_NAV_GROUP_bEnterGroup(s_state.s_u16CurrentGroupID, child);
}

namespace
{
// A 12-byte slot name or 20-byte route or track name as a NUL-ended string of its form.
std::string NameOf(const char* s, size_t n)
{
    // A name that fills its field has no terminator, so neither branch relies on one: the two-byte
    // form is copied into a zeroed buffer first, the other is bounded by strnlen.
    if (U_WSTRING_bIsUnicodeLanguage())
    {
        char narrow[64] = {};
        char wide[64] = {};
        std::memcpy(wide, s, std::min(n, sizeof wide - 2));
        U_WSTRING_vUnicode2Ascii(narrow, wide, sizeof narrow - 1, TRUE);
        return narrow;
    }
    return std::string(s, strnlen(s, n));
}

void CopyCell(char* cell, const char* name, size_t n)
{
    std::memset(cell, 0, PATH_CELL_BYTES);
    // The last two bytes stay zero, so a cell is terminated in either text form however long the
    // name is.
    std::memcpy(cell, name, std::min<size_t>(n, PATH_CELL_BYTES - 2));
}
} // namespace

// Waypoints and folders share one slot table, so the low 12 bits of either id pick the slot; a
// track uses the low 6. An id of no known kind, or one with nothing stored, gives an empty name.
std::string ItemName(U16 id)
{
    if (U_NAV_TWR_bIsWaypointId(id) || U_NAV_TWR_bIsGroupId(id))
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(id & 0x0FFF);
        return w ? NameOf(w->sName, sizeof w->sName) : std::string();
    }
    if (U_NAV_TWR_bIsRouteId(id))
    {
        const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id));
        return r ? NameOf(r->sName, sizeof r->sName) : std::string();
    }
    if (U_NAV_TWR_bIsTrackId(id))
    {
        const TRACK_HEADER* t = T_NAV_pGetTrackHeader(id & 0x3F);
        return t ? NameOf(t->sName, sizeof t->sName) : std::string();
    }
    return std::string();
}

// Climbs from the group through its parents, filling the cells from the back so that the topmost
// folder ends up first. For a folder two levels below the root, the last three cells are moved to
// cells 0 to 2 and the depth becomes 3. The limit of PATH_CELLS also ends a parent chain that
// loops; a deeper path loses its topmost folders. A route id gives an empty path.
void RebuildPath(U16 group)
{
    char cells[PATH_CELLS][PATH_CELL_BYTES] = {};
    U16 n = 0;
    for (U16 g = group; g != NAV_NONE && n < PATH_CELLS && !U_NAV_TWR_bIsRouteId(g);)
    {
        GROUP_SLOT* s = T_NAV_pGetGroupSlot(g);
        if (!s || U_NAV_TWR_u8Kind(s->header.u8StatusByte) != NAV_SLOT_GROUP_HEADER) break;
        CopyCell(cells[PATH_CELLS - 1 - n], s->header.sName, sizeof s->header.sName);
        ++n;
        g = s->header.u16ParentIndex;
    }
    std::memset(s_state.s_strGroupPath, 0, sizeof s_state.s_strGroupPath);
    std::memcpy(s_state.s_strGroupPath, cells[PATH_CELLS - n], (size_t)n * PATH_CELL_BYTES);
    s_state.s_u16CurrentGroupPathDepth = n;
}

namespace
{
// The window's keys and layer are registered at most once: an unregistration removes the
// mailbox's first registration of a key, which without ours is the navigation task's own.
bool s_bRegistered = false;

// Without data boxes the window's list and chart preview cover the whole page.
BOOLEAN CoversPage(void)
{
    return T_INFO_u32XOrigin() == 0 ? TRUE : FALSE;
}
} // namespace

void Register(void (*pDraw)(BITMAP*, WINDOW_SPECIFICATION*))
{
    // Drops an earlier registration first, so going from a standalone popup to the full window, or
    // back, swaps the draw function and does not register the keys twice.
    Unregister();
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(pDraw, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
    s_bRegistered = true;
}

void Unregister(void)
{
    // The cover is cleared even when nothing is registered; the rest runs once per registration,
    // so the closing paths may call this repeatedly.
    T_VIEW_vSetLayerCover(NAV_GROUP_MAIN_LAYER, nullptr);
    if (!s_bRegistered) return;
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_MASK_ALL_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
    s_bRegistered = false;
}

U16 EnterDefault(void)
{
    const U16 d = T_NAV_GROUP_DATA_nGetDefaultGroup();
    if (U_NAV_TWR_bIsRouteId(d))
        (void)T_NAV_GROUP_bEnterRoute(d, NAV_NONE);
    else
        (void)T_NAV_GROUP_bEnterGroup(d, NAV_NONE);
    // The caller needs the id to tell a route from a folder, since RebuildPath cannot climb from a
    // route.
    return d;
}

// Leaves s_bWPMWindowUp alone: while that is false, T_NAV_GROUP_vExitDialog takes the popup's
// closing as the end of the whole session. The draw function registered here paints just the popup
// and a note.
void StartStandalone(void)
{
    Register(T_NAV_GROUP_vWaypointSettingsRender);
    s_state.s_InputState = STATE_ITEM_LIST;
    s_state.s_GroupMgrMode = MODE_WAYPOINTSETTINGS;
    Good();
}

void CloseWindow(void)
{
    // Set first, because T_NAV_GROUP_vReset and T_NAV_GROUP_vShutdown do nothing once the state is
    // STATE_SLEEP.
    s_state.s_InputState = STATE_SLEEP;
    s_state.s_pPopupWindow = nullptr;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    // The layer stops claiming the page before the chart stops drawing in it, the reverse of the
    // order in T_NAV_GROUP_vSetup.
    T_VIEW_vSetLayerCover(NAV_GROUP_MAIN_LAYER, nullptr);
    T_CHART_vEnableChartInPopupWindow(FALSE);
    Unregister();
    s_state.s_bWPMWindowUp = FALSE;
    T_MENU_vUpdateActivateMenu(NO_MENU);
    log_me("waypoint manager: window closed");
}
} // namespace wpm

using namespace wpm;

// ---- browse texts, entering, path -----------------------------------------------------------

void T_NAV_GROUP_vSwitchToBrowseMode(void)
{
    const U16 d = T_NAV_GROUP_DATA_nGetDefaultGroup();
    std::string path;
    char save[PATH_CELLS][PATH_CELL_BYTES];
    const U16 depth = s_state.s_u16CurrentGroupPathDepth;
    // RebuildPath writes its result into the shown path, so that path and its depth are saved here
    // and put back once the default group's names have been read.
    std::memcpy(save, s_state.s_strGroupPath, sizeof save);
    RebuildPath(d);
    for (U16 i = 0; i < s_state.s_u16CurrentGroupPathDepth; ++i)
    {
        const std::string name = NameOf(s_state.s_strGroupPath[i], PATH_CELL_BYTES);
        // Stops before a name that would not fit whole: a path of 120 characters and a name of 5
        // make 126 with the slash, so the name and all after it are left out.
        if (path.size() + name.size() + 1 > 125) break;
        path += (i ? "/" : "") + name;
    }
    std::memcpy(s_state.s_strGroupPath, save, sizeof save);
    s_state.s_u16CurrentGroupPathDepth = depth;
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(WPM_Default_Group)
        .narrow(": ")
        .narrow(path);
    // A route keeps its point order and cannot be sorted, so the upper bar offers to reverse it.
    UiText(s_state.s_strHighSelectionBarText, sizeof s_state.s_strHighSelectionBarText)
        .text(U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID) ? CUR_Reverse : Sort_By);
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText).text(BTR_Options);
    s_state.s_GroupMgrMode = MODE_BROWSE;
    T_NAV_vActivateUpdateHideStatus();
}

namespace
{
void SetPathCell(U16 id)
{
    const std::string name = ItemName(id);
    // The name goes into the last cell of the present depth, so a caller going one level down must
    // raise the depth first. Depth 3 writes cell 2; depth 0 writes cell 0 and becomes 1.
    const U16 cell = s_state.s_u16CurrentGroupPathDepth == 0
                         ? 0
                         : (U16)std::min<U16>(s_state.s_u16CurrentGroupPathDepth - 1, PATH_CELLS - 1);
    CopyCell(s_state.s_strGroupPath[cell], name.c_str(), name.size());
    if (s_state.s_u16CurrentGroupPathDepth == 0) s_state.s_u16CurrentGroupPathDepth = 1;
}

// Scrolls so that child is visible and highlighted. With 6 rows, item 4 needs no scrolling and is
// row 4; item 8 makes item 3 the first shown and lands on row 5, the last one. If child is absent
// or NAV_NONE, the page starts at the top and the old row number is kept where it still exists.
void Highlight(U16 child)
{
    s_state.s_u16FirstShowItemIndexInList = 0;
    s_state.s_u16HighlightIndex = s_state.s_u16ListCount ? s_state.s_u16HighlightIndex : NAV_NONE;
    if (child != NAV_NONE)
        for (U16 i = 0; i < s_state.s_u16ListCount; ++i)
            if (s_state.s_u16ListIDs[i] == child)
            {
                s_state.s_u16FirstShowItemIndexInList =
                    i >= s_state.s_u16MaxShowItems ? (U16)(i - s_state.s_u16MaxShowItems + 1) : 0;
                s_state.s_u16HighlightIndex = (U16)(i - s_state.s_u16FirstShowItemIndexInList);
                break;
            }
    RefreshWindow();
    // A row number kept from a longer list is pulled back: row 5 with 3 rows shown becomes row 2.
    if (s_state.s_u16HighlightIndex != NAV_NONE && s_state.s_u16HighlightIndex >= s_state.s_u16ShowItemsCount)
        s_state.s_u16HighlightIndex =
            s_state.s_u16ShowItemsCount ? (U16)(s_state.s_u16ShowItemsCount - 1) : NAV_NONE;
    ShowListFocus();
}
} // namespace

// Replaces the list with the items of one folder, and changes nothing if its header cannot be
// read. The parent id of each entry is the folder itself. The mode and the focus are left to the
// caller.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 indexGroup, U16 indexChildToHighlight)
{
    L_MUTEX_Guard hold(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return FALSE;
    s_state.s_u16CurrentGroupID = indexGroup;
    s_state.s_u16ParentGroupID = h.u16ParentIndex;
    SetPathCell(indexGroup);
    s_state.s_u16ListCount = 0;
    GroupIdSet seen;
    // The bodies form a linked chain. The seen set ends one that loops back, and an unreadable
    // body ends the list with what was gathered so far.
    for (U16 b = h.u16FirstBodyIndex; b != NAV_NONE && seen.add(b);)
    {
        GROUP_BODY body;
        if (!grp_bFetchBody(nullptr, b, &body)) break;
        for (U16 cell : body.u16Item)
        {
            if (cell == NAV_NONE || s_state.s_u16ListCount >= LIST_MAX) continue;
            // An item linked twice in the same folder gets one row.
            if (std::find(s_state.s_u16ListIDs, s_state.s_u16ListIDs + s_state.s_u16ListCount, cell) !=
                s_state.s_u16ListIDs + s_state.s_u16ListCount)
                continue;
            s_state.s_u16ListIDs[s_state.s_u16ListCount] = cell;
            s_state.s_u16CurrentParentID[s_state.s_u16ListCount++] = indexGroup;
        }
        b = body.u16NextIndex;
    }
    // Sorting comes before the highlight, which looks for the child's position in the final order.
    // It also needs s_u16CurrentGroupID set above, because the sort does nothing while that is a
    // route.
    T_NAV_GROUP_vSortByOrder(s_state.s_SortByOrder);
    Highlight(indexChildToHighlight);
    return TRUE;
}

// Like entering a folder, but the points are neither sorted nor stripped of repeats, since a route
// may pass the same waypoint twice and their order is the route.
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 indexRoute, U16 indexChildToHighlight)
{
    L_MUTEX_Guard hold(RES_NAV_DATA);
    const U16 index = U_NAV_TWR_u16RouteIndex(indexRoute);
    const ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
    if (!r) return FALSE;
    // The route's parent is the folder it was entered from.
    if (!U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID) && s_state.s_u16CurrentGroupID != indexRoute)
        s_state.s_u16ParentGroupID = s_state.s_u16CurrentGroupID;
    s_state.s_u16CurrentGroupID = indexRoute;
    SetPathCell(indexRoute);
    s_state.s_u16ListCount = 0;
    // The stored count is limited to the size of the leg array before it drives the loop.
    const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);
    for (U32 k = 0; k < n; ++k)
    {
        s_state.s_u16ListIDs[s_state.s_u16ListCount] = r->anWaypoint[k];
        s_state.s_u16CurrentParentID[s_state.s_u16ListCount++] = indexRoute;
    }
    Highlight(indexChildToHighlight);
    return TRUE;
}

void T_NAV_GROUP_vExitSearch(void)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    // With depth 1, entering the root writes its name into cell 0, in place of the path of the
    // last highlighted result.
    s_state.s_u16CurrentGroupPathDepth = 1;
    (void)T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NONE);
}

namespace
{
void Take(Preview& p, const POINT& pt)
{
    // The first position sets both corners, so the box does not stretch to 0, 0. Taking (5, 5) and
    // then (2, 9) gives lo (2, 5) and hi (5, 9).
    if (!p.bBox) p.lo = p.hi = pt;
    p.bBox = true;
    p.lo = {std::min(p.lo.x, pt.x), std::min(p.lo.y, pt.y)};
    p.hi = {std::max(p.hi.x, pt.x), std::max(p.hi.y, pt.y)};
}
// A waypoint, route or own track into the preview, with the positions it covers.
void AddToPreview(Preview& p, U16 id)
{
    if (p.items.size() >= PREVIEW_ITEMS) return;
    if (U_NAV_TWR_bIsWaypointId(id))
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(id);
        const U8 kind = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : 0;
        if (kind != NAV_SLOT_WAYPOINT && kind != NAV_SLOT_MOB) return;
        p.items.push_back(id);
        Take(p, w->pt);
    }
    else if (U_NAV_TWR_bIsRouteId(id))
    {
        const U16 index = U_NAV_TWR_u16RouteIndex(id);
        const ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
        if (!r || U_NAV_TWR_bRouteFree(r)) return;
        p.items.push_back(id);
        // The route is one preview item, but each of its waypoints that can be found widens the
        // box, so the scale fits the whole route.
        for (U32 i = 0; i < std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS); ++i)
            if (const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(r->anWaypoint[i])
                                        ? T_NAV_pGetWaypoint(r->anWaypoint[i])
                                        : nullptr)
                Take(p, w->pt);
    }
    else if (U_NAV_TWR_bIsTrackIdOf(id, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (id & 0x3F) < NAV_MAX_TRACKS)
    {
        const TRACK_HEADER* t = T_NAV_pGetTrackHeader(id & 0x3F);
        if (!t || t->u16Count == 0) return;
        p.items.push_back(id);
        // The header already holds the corners of the track, so its points need not be read.
        Take(p, t->ptLowerLeft);
        Take(p, t->ptUpperRight);
    }
}
} // namespace

Preview wpm::PreviewOf(U16 id)
{
    // Collected under the lock and returned by value, so the drawing and the scale work on their
    // own copy after the lock is released.
    Preview p;
    L_MUTEX_Guard hold(RES_NAV_DATA);
    GROUP_HEADER h;
    if (U_NAV_TWR_bIsGroupId(id) && grp_bFetchHeader(nullptr, id, &h))
    {
        // A folder shows its own items; its sub-folders show theirs when highlighted.
        GroupIdSet seen;
        for (U16 b = h.u16FirstBodyIndex; b != NAV_NONE && seen.add(b);)
        {
            GROUP_BODY body;
            if (!grp_bFetchBody(nullptr, b, &body)) break;
            for (U16 cell : body.u16Item)
                if (cell != NAV_NONE && std::find(p.items.begin(), p.items.end(), cell) == p.items.end())
                    AddToPreview(p, cell);
            b = body.u16NextIndex;
        }
    }
    else
        AddToPreview(p, id);
    return p;
}

void T_NAV_GROUP_vComputeChartScale(void)
{
    // The finest scale (INCN 8 to 25: 2^(INCN - 12) m a pixel) at which the highlighted row's
    // positions fill at most four fifths of the preview; a single position keeps the scale.
    const Preview p = PreviewOf(HighlightedId());
    if (p.bBox && (p.hi.x != p.lo.x || p.hi.y != p.lo.y))
    {
        const double w = (800.0 - T_INFO_u32XOrigin()) / 2 * 0.8, h = 480 * 0.8;
        const double dx = (double)p.hi.x - p.lo.x, dy = (double)p.hi.y - p.lo.y;
        S32 scale = 8;
        // Each step doubles the ground a pixel covers. Without data boxes w is 320: a flat box
        // 100000 wide is too big at step 20 (320 x 256 = 81920) and fits at 21 (320 x 512 =
        // 163840). A box too large even for 25 gets 25.
        while (scale < 25 && (dx > w * std::ldexp(1.0, scale - 12) || dy > h * std::ldexp(1.0, scale - 12)))
            ++scale;
        S32 now = 0;
        // Written only when it differs or cannot be read, so moving between rows of like extent
        // causes no database update.
        if (!H_DATABASE_bFetchS32(FCID("INCN"), &now, nullptr, nullptr) || now != scale)
            (void)H_DATABASE_bUpdateValueS32(FCID("INCN"), scale, 2);
    }
    Redraw();
}

void T_NAV_GROUP_vOpenDirectory(U32)
{
    const U16 id = HighlightedId();
    const U16 depth = s_state.s_u16CurrentGroupPathDepth;
    // The depth goes up before entering because the name is written into the last cell in use. If
    // entering fails, it returns before touching the path, so restoring the depth is enough to
    // undo this.
    s_state.s_u16CurrentGroupPathDepth = (U16)std::min<U16>(depth + 1, PATH_CELLS);
    const BOOLEAN ok = U_NAV_TWR_bIsRouteId(id) ? T_NAV_GROUP_bEnterRoute(id, NAV_NONE)
                                                : T_NAV_GROUP_bEnterGroup(id, NAV_NONE);
    if (!ok)
    {
        s_state.s_u16CurrentGroupPathDepth = depth;
        return;
    }
    // Entering keeps the row number used in the folder above; a newly opened one starts at its
    // first row.
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
    s_state.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vComputeChartScale();
}

// ---- sorting --------------------------------------------------------------------------------

namespace
{
U32 DateOf(U16 id)
{
    if (U_NAV_TWR_bIsWaypointId(id) || U_NAV_TWR_bIsGroupId(id))
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(id & 0x0FFF);
        return w ? w->u32DateTime : 0;
    }
    if (U_NAV_TWR_bIsRouteId(id))
    {
        const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id));
        return r ? r->u32DateTime : 0;
    }
    if (U_NAV_TWR_bIsTrackId(id))
    {
        const TRACK_HEADER* t = T_NAV_pGetTrackHeader(id & 0x3F);
        return t ? t->u32DateTime : 0;
    }
    // An item without a date counts as 0, which puts it last among its kind under newest first and
    // first under oldest first.
    return 0;
}
U32 IconOf(U16 id)
{
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
    // One more than the largest byte value, so an id without a waypoint sorts after every real
    // icon.
    return w ? w->u8Icon : 0x100;
}
double DistanceOf(U16 id, const POINT& boat)
{
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
    // Far above the squared distance of any two 32-bit positions, which stays below 4e19, so an id
    // without a position sorts last.
    if (!w) return 1e300;
    const double dx = (double)w->pt.x - boat.x, dy = (double)w->pt.y - boat.y;
    return dx * dx + dy * dy;
}
// Folders first, then routes, tracks and waypoints: the order the list groups its kinds in.
int KindRank(U16 id)
{
    if (U_NAV_TWR_bIsGroupId(id)) return 0;
    if (U_NAV_TWR_bIsRouteId(id)) return 1;
    if (U_NAV_TWR_bIsTrackId(id)) return 2;
    return 3;
}
} // namespace

// Orders the list arrays only; the visible rows are stale until RefreshWindow runs, which
// Highlight does when a folder is entered. Kinds stay grouped under every order, so folders lead
// even from Z to A. The order passed in is not stored.
void T_NAV_GROUP_vSortByOrder(S32 sortByOrder)
{
    if (U_NAV_TWR_bIsRouteId(s_state.s_u16CurrentGroupID)) return; // a route keeps its point order
    struct Entry
    {
        U16 id, parent;
        int rank;
        std::string name;
        U32 key;
        double dist;
    };
    std::vector<Entry> v(s_state.s_u16ListCount);
    // Only the distance sort needs the boat: without a fix it says so, the other sorts never do.
    POINT boat{};
    if (sortByOrder == SORTBY_DISTANCE) (void)T_NAV_vGetPosBeforeMark(&boat, TRUE);
    for (U16 i = 0; i < s_state.s_u16ListCount; ++i)
    {
        const U16 id = s_state.s_u16ListIDs[i];
        // The keys are read once per item here, so the comparisons work on fixed values and do not
        // go back to the store.
        v[i] = {id, s_state.s_u16CurrentParentID[i], KindRank(id), ItemName(id), 0, 0};
        if (sortByOrder == SORTBY_NEWEST || sortByOrder == SORTBY_OLDEST) v[i].key = DateOf(id);
        if (sortByOrder == SORTBY_ICON) v[i].key = IconOf(id);
        if (sortByOrder == SORTBY_DISTANCE) v[i].dist = DistanceOf(id, boat);
        for (char& c : v[i].name)
            c = (char)std::toupper((unsigned char)c);
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::stable_sort(v.begin(), v.end(),
                     [&](const Entry& a, const Entry& b)
                     {
                         if (a.rank != b.rank) return a.rank < b.rank;
                         switch (sortByOrder)
                         {
                         case SORTBY_ZTOA:
                             // Swapping the arguments reverses the order and still says false for
                             // equal names, as std::stable_sort requires; negating the result
                             // would not.
                             return byName(b, a);
                         case SORTBY_NEWEST:
                             return a.key != b.key ? a.key > b.key : byName(a, b);
                         case SORTBY_OLDEST:
                             return a.key != b.key ? a.key < b.key : byName(a, b);
                         case SORTBY_DISTANCE:
                             return a.dist != b.dist ? a.dist < b.dist : byName(a, b);
                         case SORTBY_ICON:
                             return a.key != b.key ? a.key < b.key : byName(a, b);
                         default:
                             return byName(a, b);
                         }
                     });
    for (U16 i = 0; i < s_state.s_u16ListCount; ++i)
    {
        // Id and parent move together, since the highlight getters and the selection marks read
        // both at the same index.
        s_state.s_u16ListIDs[i] = v[i].id;
        s_state.s_u16CurrentParentID[i] = v[i].parent;
    }
}

// ---- hide, show, copy, cut ------------------------------------------------------------------

namespace
{
void SetHide(U16 id, bool bHide)
{
    L_MUTEX_Guard hold(RES_NAV_DATA);
    if (U_NAV_TWR_bIsWaypointId(id) || U_NAV_TWR_bIsGroupId(id))
    {
        const U16 slot = id & 0x0FFF;
        const WAYPOINT* w = T_NAV_pGetWaypoint(slot);
        if (!w || U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_FREE) return;
        GROUP_SLOT s;
        // One path serves waypoints and folders by treating the slot as a GROUP_SLOT. This holds
        // only as long as both types have the same size and keep the status byte at the same
        // offset.
        std::memcpy(&s, w, sizeof s);
        s.header.u8StatusByte =
            (U8)(bHide ? s.header.u8StatusByte | NAV_STATUS_HIDE : s.header.u8StatusByte & ~NAV_STATUS_HIDE);
        if (U_NAV_TWR_bIsGroupId(id))
            (void)T_NAV_bSetGroupSlot(id, &s);
        else
        {
            // The change is made on a copy and handed to the save call, not written into the store
            // through the pointer.
            WAYPOINT copy;
            std::memcpy(&copy, &s, sizeof copy);
            T_NAV_vSaveWaypoint(slot, &copy, FALSE, FALSE);
        }
    }
    else if (U_NAV_TWR_bIsRouteId(id))
    {
        const U16 index = U_NAV_TWR_u16RouteIndex(id);
        ROUTE* r = T_NAV_pGetRoute(index);
        if (!r || U_NAV_TWR_bRouteFree(r)) return;
        ROUTE copy = *r;
        // The hide flag shares its word with the point count, so just that bit is set or cleared
        // and the rest is carried over.
        copy.u32CountWord = bHide ? copy.u32CountWord | ROUTE_HIDE : copy.u32CountWord & ~ROUTE_HIDE;
        (void)T_NAV_bSaveRoute(index, &copy, FALSE);
    }
    else if (U_NAV_TWR_bIsTrackId(id))
        T_NAV_vSetTrackVisibility(id & 0x3F, bHide ? FALSE : TRUE);
    T_NAV_vActivateUpdateHideStatus();
}
} // namespace

// Changes the flag of this one item; for a folder, the items inside are not visited.
void T_NAV_GROUP_vHideOneItem(U16 id)
{
    SetHide(id, true);
}

void T_NAV_GROUP_vShowOneItem(U16 id)
{
    SetHide(id, false);
}

namespace
{
// Nothing is copied or moved yet: this records whether the source is to be removed and turns the
// window into a folder picker. The selection must stay untouched until the paste.
void StartPaste(bool bCut)
{
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText).text(WPM_Paste_here);
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(WPM_Select_Directory_to_Paste);
    s_state.s_bCutSelectedItems = bCut ? TRUE : FALSE;
    s_state.s_GroupMgrMode = MODE_PASTE;
    s_state.s_u16HighlightIndex = 0;
    s_state.s_InputState = STATE_ITEM_LIST;
}
} // namespace

void T_NAV_GROUP_vCopySelectedItems(void)
{
    StartPaste(false);
}

void T_NAV_GROUP_vCutSelectedItems(void)
{
    StartPaste(true);
}

// ---- timed notes ----------------------------------------------------------------------------

namespace
{
// The note window keeps a pointer to its text, so the text is copied here and callers may reuse
// their own buffer at once.
char s_acNote[256];
POPUP_ALARMWINDOW s_NoteWindow;
BOOLEAN s_bNoteLeft = FALSE;
// The note window's tick count and the count at which its timed note closes (0: none up).
U32 s_u32NoteTick = 0;
U32 s_u32NoteCloseAt = 0;

// There is one note window, so a new note replaces the one showing. A countdown of 0 leaves it up
// until it is closed or replaced.
void OpenNote(const char* pString, U32 nCountdown, bool bLeft)
{
    UiText(s_acNote, sizeof s_acNote).ui(pString ? pString : "");
    log_me("waypoint manager: note (%u): %s", (unsigned)nCountdown, Narrow(s_acNote).c_str());
    s_NoteWindow = {};
    s_NoteWindow.parent.bActive = TRUE;
    s_NoteWindow.pStrMessage = s_acNote;
    s_NoteWindow.nUINoteCountdown = nCountdown;
    s_NoteWindow.pExitHandleFunc = T_NAV_GROUP_vExitAlarmMessage;
    s_bNoteLeft = bLeft ? TRUE : FALSE;
    s_state.s_pPopupAlarmWindow = &s_NoteWindow;
    // The tick runs from 0 to 0xFFFE, hence modulo 0xFFFF. From tick 65533, a countdown of 5 gives
    // 65538 % 65535 = 3, reached after 65534, 0, 1, 2 and 3.
    s_u32NoteCloseAt = nCountdown == 0 ? 0 : (s_u32NoteTick + nCountdown) % 0xFFFF;
    // 0 means that no note is timed, so a closing time that lands on it moves one tick later.
    if (nCountdown != 0 && s_u32NoteCloseAt == 0) s_u32NoteCloseAt = 1;
    Redraw();
}
} // namespace

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char* pString, U32 nUINoteCountdown)
{
    OpenNote(pString, nUINoteCountdown, false);
}

void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(char* pString, U32 nUINoteCountdown)
{
    OpenNote(pString, nUINoteCountdown, true);
}

BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void)
{
    if (s_state.s_pPopupAlarmWindow && s_state.s_pPopupAlarmWindow->parent.bActive)
        s_state.s_pPopupAlarmWindow = nullptr;
    // Cancels the pending close along with the note.
    s_u32NoteCloseAt = 0;
    return TRUE;
}

void T_NAV_vHandleUpdateNAVUITimer(void)
{
    s_u32NoteTick = s_u32NoteTick >= 0xFFFE ? 0 : s_u32NoteTick + 1;
    // An exact match is enough because the tick passes through every value up to 0xFFFE, one per
    // call, and the closing time lies in the same range.
    if (s_u32NoteCloseAt != 0 && s_u32NoteTick == s_u32NoteCloseAt)
    {
        s_u32NoteCloseAt = 0;
        s_state.s_pPopupAlarmWindow = nullptr;
        log_me("NAVGRP: note closed");
        Redraw();
    }
}

const char* T_NAV_GROUP_pNoteText(void)
{
    return s_state.s_pPopupAlarmWindow ? s_state.s_pPopupAlarmWindow->pStrMessage : nullptr;
}

// ---- drawing --------------------------------------------------------------------------------

namespace
{
COLOR Colour(U32 i)
{
    return gCOLOR_pcolColorTable[i & 0xFF];
}
const FONT_DEF* Font(bool bBold)
{
    // The two-byte languages have a single font here, so bold has no effect in them.
    if (U_WSTRING_bIsUnicodeLanguage()) return arialuni_size17_font_def_ptr;
    return bBold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
void Put(BITMAP* b, U32 c, S32 x, S32 y, const char* s, bool bBold = false)
{
    POINT at{x, y};
    G_STRING_vPut(b, Colour(c), &at, Font(bBold), (const BYTE*)s);
}
void Panel(BITMAP* b, S32 x, S32 y, S32 w, S32 h, U32 fill)
{
    POINT at{x, y};
    G_BOX_vDrawFilled(b, Colour(fill), &at, (U32)w, (U32)h);
    // The frame goes on after the fill, which would otherwise paint over it.
    G_BOX_vDraw(b, Colour(32), &at, (U32)w, (U32)h);
}

const char* KindWord(U16 id)
{
    if (U_NAV_TWR_bIsGroupId(id)) return "[+]";
    if (U_NAV_TWR_bIsRouteId(id)) return "[R]";
    if (U_NAV_TWR_bIsTrackId(id)) return "[T]";
    return "";
}

bool Selected(U16 id, U16 parent)
{
    // Id and parent must both match, so an item linked in two folders is marked only in the one
    // where it was selected.
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        if (s_state.s_u16SelectedIDs[i] == id && s_state.s_u16SelectedIDParents[i] == parent) return true;
    return false;
}

void DrawNote(BITMAP* b)
{
    if (!s_state.s_pPopupAlarmWindow || !s_state.s_pPopupAlarmWindow->parent.bActive) return;
    POPUP_WINDOW p{};
    Place(&p, 420, 60);
    Panel(b, p.ptAnchor.x, p.ptAnchor.y, p.nWidth, p.nHeight, 238);
    const U32 w = G_STRING_u32GetWidth(Font(false), (const BYTE*)s_state.s_pPopupAlarmWindow->pStrMessage);
    // Centred text counts as at most 400 wide, which keeps a margin of (420 - 400) / 2 = 10, the
    // same as for a left-aligned note.
    const S32 x =
        s_bNoteLeft ? p.ptAnchor.x + 10 : p.ptAnchor.x + (p.nWidth - (S32)std::min<U32>(w, 400)) / 2;
    Put(b, 35, x, p.ptAnchor.y + 22, s_state.s_pPopupAlarmWindow->pStrMessage);
}

void DrawPopup(BITMAP* b)
{
    if (s_state.s_pPopupWindow && s_state.s_pPopupWindow->bActive && s_state.s_pPopupWindow->pDrawFunc)
        s_state.s_pPopupWindow->pDrawFunc(s_state.s_pPopupWindow, b);
}
} // namespace

// The team's layout: path, instruction, the sort-by bar, six rows, the options bar, and the
// chart preview beside them.
void T_NAV_GROUP_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    const S32 listW = (800 - x0) / 2;
    Panel(pBitmap, x0, 0, listW, 480, 238);
    std::string path;
    for (U16 i = 0; i < s_state.s_u16CurrentGroupPathDepth; ++i)
        path += (i ? "/" : "") + NameOf(s_state.s_strGroupPath[i], PATH_CELL_BYTES);
    char line[512];
    UiText(line, sizeof line).narrow(path);
    Put(pBitmap, 35, x0 + 8, 452, line, true);
    Put(pBitmap, 35, x0 + 8, 424, s_state.s_strInstructionText);
    const bool sortFocus = s_state.s_InputState == STATE_SORTBY_MENU;
    Panel(pBitmap, x0 + 4, 380, listW - 8, 32, sortFocus ? 236 : 238);
    Put(pBitmap, 35, x0 + 12, 389, s_state.s_strHighSelectionBarText, true);
    const S32 rowH = 48;
    for (U16 i = 0; i < s_state.s_u16ShowItemsCount; ++i)
    {
        // y grows upwards, so later rows get smaller values: the first row starts at 372 - 48 =
        // 324 and the sixth at 84, clear of the options bar, which ends at 40.
        const S32 y = 372 - (i + 1) * rowH;
        const U16 id = s_state.s_u16ShowItemIDs[i];
        // The row is lit only while the list has the focus; otherwise one of the two bars is,
        // depending on the input state.
        const bool hi = s_state.s_InputState == STATE_ITEM_LIST && i == s_state.s_u16HighlightIndex;
        Panel(pBitmap, x0 + 4, y, listW - 8, rowH - 2, hi ? 236 : 238);
        std::string row =
            std::string(Selected(id, s_state.s_u16ShowCurrentParentID[i]) ? "* " : "") + KindWord(id);
        row += (row.empty() ? "" : " ") + ItemName(id);
        UiText(line, sizeof line).narrow(row);
        Put(pBitmap, 35, x0 + 12, y + 16, line);
    }
    if (s_state.s_u16ShowItemsCount == 0) Put(pBitmap, 35, x0 + 12, 330, Text(WPM_Empty));
    const bool lowFocus = s_state.s_InputState == STATE_OPTIONS_MENU;
    Panel(pBitmap, x0 + 4, 8, listW - 8, 32, lowFocus ? 236 : 238);
    Put(pBitmap, 35, x0 + 12, 17, s_state.s_strLowSelectionBarText, true);
    // Worked out again on each draw, so a menu opened from it sits beside the highlighted row: row
    // 2 gives y = 372 - 3 x 48 = 228, no highlight gives 372.
    s_state.s_PtItemListRightClickMenu = {
        x0 + listW - 40,
        372 - (S32)(s_state.s_u16HighlightIndex == NAV_NONE ? 0 : s_state.s_u16HighlightIndex + 1) * rowH};

    // The preview: what the highlighted row holds, centred on it; else round the boat.
    if (psWindowSpec)
    {
        // A copy, so narrowing the drawing area to the preview does not alter the caller's window.
        WINDOW_SPECIFICATION window = *psWindowSpec;
        window.drawWindow = {x0 + listW, 479, 799, 0}; // left, top, right, bottom (y up)
        Preview p = PreviewOf(HighlightedId());
        POINT centre{};
        if (p.bBox)
            centre = {(S32)(((S64)p.lo.x + p.hi.x) / 2), (S32)(((S64)p.lo.y + p.hi.y) / 2)};
        else
        {
            // The boat, read quietly: a draw without a fix is no request that needs one.
            BOOLEAN vLat = FALSE, vLon = FALSE;
            S32 lat = 0, lon = 0;
            // Latitude and longitude must both be read and both be valid; half a position is not
            // used.
            if (H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &vLat, nullptr) &&
                H_DATABASE_bFetchS32(FCID("ILON"), &lon, &vLon, nullptr) && vLat && vLon)
                centre = POINT{lon, lat};
        }
        // The chart gets a bare pointer without a count, so NAV_NONE marks the end of the items,
        // even when there are none.
        p.items.push_back(NAV_NONE);
        T_CHART_vDrawChartInPopupWindow(pBitmap, &window, &centre, p.items.data());
    }
    // Popup and note come last so that they lie over the list and the chart, the note on top.
    DrawPopup(pBitmap);
    DrawNote(pBitmap);
}

void T_NAV_GROUP_vWaypointSettingsRender(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    DrawPopup(pBitmap);
    DrawNote(pBitmap);
}

// ---- lifecycle ------------------------------------------------------------------------------

void T_NAV_GROUP_vSetup(void)
{
    T_MENU_vUpdateActivateMenu(MAIN_GRP_MENU);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_FuncPtr_MultiSelectDone = nullptr;
    s_state.s_u16HighlightIndex = 0;
    s_state.s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    s_state.s_InputState = STATE_ITEM_LIST;
    // The page size, focus and depth must be in place before EnterDefault, which uses them to
    // choose the rows, the highlight and the path cell.
    s_state.s_u16MaxShowItems = 6;
    s_state.s_u16CurrentGroupPathDepth = 1;
    s_state.s_pPopupWindow = nullptr;
    s_state.s_u16SelectedCount = 0;
    const U16 d = EnterDefault();
    // Entering wrote only the folder's own name at depth 1; this puts its parents in front. A
    // route keeps the single cell with its name.
    if (!U_NAV_TWR_bIsRouteId(d)) RebuildPath(d);
    s_state.s_u16HighlightIndex = s_state.s_u16ShowItemsCount ? 0 : NAV_NONE;
    T_NAV_GROUP_vComputeChartScale();
    // Keys and drawing are connected only after the list, highlight and scale are ready, so
    // neither meets a half-filled window.
    Register(T_NAV_GROUP_vRender);
    s_state.s_bWPMWindowUp = TRUE;
    T_CHART_vEnableChartInPopupWindow(TRUE);
    // The preview fills its part once the chart draws in it.
    T_VIEW_vSetLayerCover(NAV_GROUP_MAIN_LAYER, CoversPage);
    log_me("waypoint manager: window opened");
    Good();
}

void T_NAV_GROUP_vReset(U32 u32Priority)
{
    (void)u32Priority;
    if (s_state.s_InputState == STATE_SLEEP) return;
    CloseWindow();
}

// A shorter way out than CloseWindow: no garbage collection scan and no menu update.
void T_NAV_GROUP_vShutdown(void)
{
    if (s_state.s_InputState == STATE_SLEEP) return;
    s_state.s_InputState = STATE_SLEEP;
    s_state.s_pPopupWindow = nullptr;
    Unregister();
    T_CHART_vEnableChartInPopupWindow(FALSE);
}

void T_NAV_GROUP_vExitDialog(POPUP_WINDOW* pWin)
{
    // A popup of the full window closes alone; its save may have opened the next one.
    if (s_state.s_bWPMWindowUp)
    {
        // Cleared only if it is still the popup being closed; otherwise the one opened in its
        // place would vanish.
        if (s_state.s_pPopupWindow == pWin) s_state.s_pPopupWindow = nullptr;
        return;
    }
    // Without the full window there is nothing to go back to, so the keys and the layer go as
    // well.
    s_state.s_InputState = STATE_SLEEP;
    s_state.s_pPopupWindow = nullptr;
    Unregister();
}

BOOLEAN T_NAV_GROUP_bIsWPMWindowUp(void)
{
    return s_state.s_bWPMWindowUp;
}

// True for a standalone popup too, whereas T_NAV_GROUP_bIsWPMWindowUp reports the full window
// alone.
BOOLEAN T_NAV_GROUP_vWindowExist(void)
{
    return s_state.s_InputState != STATE_SLEEP;
}

BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void)
{
    return s_state.s_InputState == STATE_SLEEP;
}

BOOLEAN T_NAV_GROUP_vNavGroup(void)
{
    return FALSE;
}

void T_NAV_vCheckShowItemExist(U16 Item_in)
{
    // Takes the busy notice down once the awaited item is on the shown page. All SHOW_MAX rows are
    // searched and unused ones hold NAV_NONE, so passing NAV_NONE would match an empty row.
    if (T_NAV_bIsBusyNotice() && std::find(s_state.s_u16ShowItemIDs, s_state.s_u16ShowItemIDs + SHOW_MAX,
                                           Item_in) != s_state.s_u16ShowItemIDs + SHOW_MAX)
        T_NAV_vSetBusyNotice(FALSE);
}

GROUP_MGR_MODE T_NAV_GROUP_eGetMode(void)
{
    return s_state.s_GroupMgrMode;
}

void T_NAV_GROUP_vSetMode(GROUP_MGR_MODE eMode)
{
    // Sets the mode alone; the bar and instruction texts stay as they are, unlike in
    // T_NAV_GROUP_vSwitchToBrowseMode.
    s_state.s_GroupMgrMode = eMode;
}
