// The point list of the Go To action (NAV_EDIT_SELECT_TWR_POINT): waypoints and routes in one
// list, sorted by name, time, distance, waypoints only, Keel-Fasts only or routes only (SNWS),
// with the selected point's creation and position below it; and the action choice state that
// returns to it.
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit_priv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_menu.h"
#include "ui/t_messagebox.h"
#include <algorithm>
#include <cstring>

using namespace nav_edit;

namespace
{
// Every waypoint slot and both ends of every route fit: the list builder bounds nothing.
constexpr U32 POINT_LIST_MAX = NAV_MAX_WAYPOINT_SLOTS + 2u * NAV_MAX_ROUTES;
// Each build overwrites this array, and pSelect is given a pointer into it, so a callback that
// needs the entry later has to copy it.
ST_POINT_TYPE_INDEX s_atPointList[POINT_LIST_MAX];
NAV_TWR_POINT_SELECT s_TwrPointSel{};
constexpr U32 POINT_SORTS_OFFERED = 6; // "Name" .. "Routes"

// Rebuilds the list in the order of eSortBy, which must be set before. The selection is left
// alone: both callers have it on the sort row, or put it there, so it cannot point past a shorter
// list.
void prvBuild(BOOLEAN bIncludeNonLocal)
{
    U32 n = 0;
    T_NAV_vGetSortedPointsList(s_TwrPointSel.eSortBy, &n, s_atPointList, TRUE, bIncludeNonLocal, FALSE,
                               FALSE);
    s_TwrPointSel.nCount = std::min<U32>(n, POINT_LIST_MAX);
}

std::string prvEntryText(U32 i)
{
    // An index past the list gives an empty 16-bit string instead of reading stale entries.
    if (i >= s_TwrPointSel.nCount) return std::string(2, '\0');
    char name[48] = {};
    T_NAV_vGetTwrPointName(&s_atPointList[i], name, 40, TRUE);
    // Ends the name after 20 16-bit characters at the latest, whatever was written into the 40
    // bytes offered.
    name[40] = name[41] = 0;
    U_WSTRING_vReplaceNarrowWithWide(name, sizeof name);
    // The end mark is added by hand because std::string guarantees one zero byte, and 16-bit text
    // needs two.
    return std::string(name, U_WSTRING_u32w_strlen(name, FALSE)) + std::string(2, '\0');
}

void prvDetail(BITMAP* b, S32 x0, S32 bottom, S32 W)
{
    U32 time = 0;
    POINT pt{};
    // Indexes the list directly, so the selection has to be on an entry, not on the sort row (-1).
    T_NAV_vGetTwrPointDateTime(&s_atPointList[s_TwrPointSel.nPosition], &time, &pt);
    const FONT_DEF* f = prvRegular17();
    const COLOR c = prvColour(35);
    const U32 lang = s_TwrPointSel.nLang;
    // A point with time 0 gets no creation lines, while its position is drawn in any case.
    if (time != 0)
    {
        char sTime[64] = {}, sDate[64] = {};
        const std::string label = prvJoin(prvText(Created, lang), prvWiden(": ").c_str());
        // Returns the labelled time and fills sDate on the way, so the date must be read after the
        // call.
        auto line = [&](bool bSeconds)
        {
            T_INFO_vFormatTime((time_t)time, bSeconds, TRUE, sTime, sDate, nullptr);
            return prvJoin(label.c_str(), prvJoin(sTime, prvWiden(" ").c_str()).c_str());
        };
        std::string text = line(true);
        // The seconds are dropped when time and date together are wider than W - 32.
        if ((S32)(prvWidth(f, text.c_str()) + prvWidth(f, sDate)) > W - 32) text = line(false);
        prvPut(b, c, x0 + 11, bottom + 108, f, text.c_str());
        prvPut(b, c, x0 + 11, bottom + 76, f, sDate);
    }
    char sLat[32], sLon[32];
    prvPositionTexts(pt, s_TwrPointSel.ePosFormat, lang, sLat, sLon);
    prvPut(b, c, x0 + 11, bottom + 44, f, sLat);
    prvPut(b, c, x0 + 11, bottom + 12, f, sLon);
}

// The chosen entry to the callback; the list closes after it when it is still open.
void prvChoose(void)
{
    // With the sort row selected, an index past the list or no callback, nothing is chosen and
    // just the click is given.
    if (s_TwrPointSel.nPosition >= 0 && s_TwrPointSel.nPosition < (S32)s_TwrPointSel.nCount &&
        s_TwrPointSel.pSelect)
        s_TwrPointSel.pSelect(&s_atPointList[s_TwrPointSel.nPosition]);
    else
        prvGood();
    // The state is read after the callback, which may have closed the list or opened another
    // dialog. Closing without this check would take that dialog away.
    const NAV_EDIT_STATE e = prvState();
    if (e == NAV_EDIT_SELECT_TWR_POINT || e == NAV_EDIT_SELECT_TWR_POINT_ACTION) (void)prvClose();
}
} // namespace

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pSelect)(ST_POINT_TYPE_INDEX*), DB_TEXT_TABLE pConfirmation,
                                        const char* pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeVtrailStartEnd, BOOLEAN bAllowFlyoutPositionMenu)
{
    (void)bIncludeVtrailStartEnd; // no autopilot tracks in this system
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    // The frame's state is shared with the lake lists, so their modes are switched off before this
    // list opens.
    s_state.s_bLakeListMode = s_state.s_bPQLakeListMode = FALSE;
    NAV_TWR_POINT_SELECT& s = s_TwrPointSel;
    s = NAV_TWR_POINT_SELECT{};
    U32 sort = 0;
    // A larger stored value is limited to 6, one past the last order offered. When the fetch
    // fails, the order stays 0 from the cleared record.
    if (H_DATABASE_bFetchU32(FCID("SNWS"), &sort, nullptr, nullptr))
        s.eSortBy = (NAV_WPT_SORT_ORDER)std::min<U32>(sort, 6);
    s.atSortedList = s_atPointList;
    prvBuild(bDisplayNetworkedpoints);
    // Both at -1 select the sort row and scroll it into view.
    s.nPosition = s.nTop = -1;
    s.ePosFormat = prvPositionFormat();
    s.nLang = prvLanguage();
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    s.bAllowFlyoutPositionMenu = bAllowFlyoutPositionMenu;
    prvOpen(NAV_EDIT_SELECT_TWR_POINT, pTitle);
    return s.nCount > 0 ? TRUE : FALSE;
}

void T_NAV_vSelectTWRPoint(void)
{
    T_MENU_vRemoveMenus(); // before RES_NAV_EDIT: the menu task takes them the other way round
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    // The callback runs with RES_NAV_EDIT held, so it may take RES_NAV_DATA after it, but must not
    // wait for a thread that needs RES_NAV_EDIT.
    prvChoose();
}

void T_NAV_vSelectTWRPointAction(void)
{
    T_NAV_vSelectTWRPoint();
}

NAV_TWR_POINT_SELECT T_NAV_EDIT_GetTwrPointSel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_TwrPointSel;
}

namespace nav_edit
{
bool prvPointListKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_TWR_POINT_SELECT& s = s_TwrPointSel;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        (void)prvListMove(pMsg, &s.nPosition, &s.nTop, -1, (S32)s.nCount, 6);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
    {
        const bool bRight = pMsg->cursor == CURSOR_EAST;
        // On the sort row EAST and WEST change the order, while on an entry EAST chooses it and
        // WEST does nothing but click.
        if (s.nPosition == -1)
        {
            const U32 o = s.eSortBy;
            // The orders do not wrap: EAST stops at 5 and WEST at 0.
            if (bRight ? o + 1 >= POINT_SORTS_OFFERED : o == 0)
            {
                prvFieldClick(pMsg, false);
                break;
            }
            // The limit matters for a stored order of 6: WEST gives min(6, 6) - 1 = 5, the last
            // one offered.
            s.eSortBy = (NAV_WPT_SORT_ORDER)(bRight ? o + 1 : std::min<U32>(o, POINT_SORTS_OFFERED) - 1);
            (void)H_DATABASE_bUpdateValueU32(FCID("SNWS"), (U32)s.eSortBy, P_NORMAL);
            prvBuild(TRUE);
            prvFieldClick(pMsg, true);
        }
        else if (!bRight)
            prvFieldClick(pMsg, false);
        else if (s.pConfirmation)
        {
            // Yes chooses the entry selected when the answer arrives, as nothing is passed along
            // with the question. No shares the cancel function of the waypoint list.
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(s.pConfirmation, prvLanguage()), T_NAV_vSWCancel,
                                                    T_NAV_vSelectTWRPoint, TRUE, 0);
            prvGood();
        }
        else
        {
            // The menus are not removed directly here but requested by a flag, since their removal
            // must come before RES_NAV_EDIT is taken, as in T_NAV_vSelectTWRPoint.
            s_state.s_bRemoveMenus = true;
            prvChoose();
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool prvPointActionKeys(const MSG_KEY_CHANGE* pMsg)
{
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // The saved state is restored before it is cleared. The other way round would close the
        // dialog instead of going back to the list.
        s_state.s_eNavEditState.store(s_state.s_eNavEditStateSaved);
        s_state.s_eNavEditStateSaved = NAV_EDIT_NONE;
        prvGood();
    }
    return true;
}
} // namespace nav_edit

void T_NAV_vSelectTWRPointRender(BITMAP* b)
{
    const NAV_TWR_POINT_SELECT& s = s_TwrPointSel;
    LIST_VIEW v;
    v.nTop = s.nTop;
    v.nPosition = s.nPosition;
    v.nCount = s.nCount;
    v.pTitle = prvShortTitle(s_state.s_pNavEditTitle, s.nLang);
    v.pChoices = s_aSortByChoices;
    v.pValues = s_aSortByValues;
    v.nChoices = v.nMeasured = POINT_SORTS_OFFERED;
    v.nCurrent = s.eSortBy;
    // Room for the four lines of prvDetail, which lie 32 apart from 12 to 108 above the bottom.
    v.u32DetailHeight = 136;
    v.entry = prvEntryText;
    v.detail = prvDetail;
    // 267 wide, or the widest visible entry with room for "to start", less one pixel.
    U32 w = 267;
    {
        // Held while the names are measured and released before the list is drawn.
        L_MUTEX_Guard data(RES_NAV_DATA);
        const FONT_DEF* f = prvRegular17();
        const std::string tail = prvJoin(prvWiden(" ").c_str(), prvText(to_start, s.nLang));
        // Measures the rows in view alone. With the sort row showing, nTop is -1 and the loop
        // covers entries 0 to 4, as that row takes one of the six places.
        for (S32 r = std::max<S32>(s.nTop, 0); r < s.nTop + 6 && r < (S32)s.nCount; ++r)
        {
            const U32 m = prvWidth(f, prvJoin(prvEntryText((U32)r).c_str(), tail.c_str()).c_str());
            // An entry 300 wide gives 299. One of 268 changes nothing, as 267 is already its width
            // less one.
            if (m > w + 1) w = m - 1;
        }
    }
    v.u32Width = w;
    prvDrawList(b, v);
}
