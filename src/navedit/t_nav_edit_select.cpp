// The waypoint and lake select list (NAV_EDIT_SELECT_WAYPOINT): the drop-down list with its
// Sort By row, in the waypoint mode and the two lake modes (lake-chart lakes by letter range
// and high definition, fishing-spot lakes by letter range); the lake ranges and their
// comparators, the lake position for the cursor; and the list drawing the point list shares.
#include "chart/u_chart_generic.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit_priv.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace nav_edit;

namespace nav_edit
{
// Indexed by the sort order itself. The waypoint list offers just the first three as choices, but
// prvDrawList clamps the current order to 6 and may look up any of the seven, so the table must
// keep its full length.
const DB_TEXT_TABLE s_aSortByChoices[7] = {
    Name, Time, INFO_Distance, NAV_Waypoints, EDIT_Keel_Fasts, NAV_Routes, EDIT_vTrails};
const U32 s_aSortByValues[7] = {0, 1, 2, 3, 4, 5, 6};

// Measures the entries now in view and returns the list width. The result is kept in pu32Kept and
// only grows, so the box does not shrink while the user scrolls past a long name. The entry
// callback may read navigation data, so the caller takes RES_NAV_DATA first.
U32 prvListWidth(const LIST_VIEW& v, U32 u32Min, U32* pu32Kept)
{
    U32 w = std::max<U32>(*pu32Kept, std::max<U32>(s_state.s_u32MinMenuWidth, u32Min));
    const FONT_DEF* f = prvRegular17();
    U32 widest = 0;
    // With nTop at -1 the sort row takes the first of the six slots, so this covers entries 0 to
    // 4; with nTop at 3 it covers 3 to 8.
    for (S32 r = std::max<S32>(v.nTop, 0); r < v.nTop + 6 && r < (S32)v.nCount; ++r)
        widest = std::max<U32>(widest, prvWidth(f, v.entry((U32)r).c_str()) + 40);
    // The drawn width is one more than the stored one. With w at 268 and a 260-pixel name, widest
    // is 300, w becomes 299 and the box is drawn 300 wide.
    if (widest > w + 1) w = widest - 1;
    *pu32Kept = w;
    return w;
}

// Draws the whole list from the view alone, so any list that fills a LIST_VIEW can use it. The y
// axis grows upwards: the header sits at 441 and the rows go down from there. An nTop of -1 means
// that the sort row is in view. A caller must keep nCurrent inside its own pChoices, because the
// clamp below only suits a table of seven.
void prvDrawList(BITMAP* b, const LIST_VIEW& v)
{
    const S32 X = (S32)T_INFO_u32XOrigin();
    const S32 W = (S32)v.u32Width + 1;
    // Centres the box between the origin X and the right edge at 800. With X at 0 and a stored
    // width of 299, x0 is -1 + 501 / 2 = 249.
    const S32 x0 = X - 1 + (800 - (S32)v.u32Width - X) / 2;
    // The sort row counts as a line of its own, so five entries still fit without scrolling (-1 +
    // 6 is not below 5), while a sixth brings up the footer.
    const bool bHiddenAbove = v.nTop != -1, bHiddenBelow = v.nTop + 6 < (S32)v.nCount;
    const bool bScrolls = bHiddenAbove || bHiddenBelow;
    // The lower edge leaves room for the footer arrows when the list scrolls: 24 pixels below the
    // last row, which ends at 186 with the sort row in view and at 200 without it.
    const S32 bottom = !bScrolls ? 185 : v.nTop == -1 ? 161 : 175;
    const S32 height = 480 - bottom, body = 440 - (bottom + 1);
    const FONT_DEF* fRow = prvRegular17();
    const FONT_DEF* fBold = prvBold17();

    // The frame and the header band.
    const POINT frame{x0, bottom}, fill{x0 + 1, bottom + 1}, band{x0 + 1, 441}, band2{x0 + 2, 441};
    G_BOX_vDraw(b, prvColour(32), &frame, (U32)W, (U32)height);
    G_BOX_vDrawFilled(b, prvColour(238), &fill, (U32)(W - 2), (U32)body);
    G_BOX_vDrawFilled(b, prvColour(239), &band, (U32)(W - 2), 38);
    POINT l0{x0 + 1, 440}, l1{x0 + W - 2, 440};
    G_LINE_vDraw(b, prvColour(32), &l0, &l1);
    l0.y = l1.y = 439;
    G_LINE_vDraw(b, prvColour(236), &l0, &l1);
    if (bScrolls)
    {
        const ICON* pIcon = bHiddenAbove && bHiddenBelow ? &JQ_Tavix_Footer_Both
                            : bHiddenAbove               ? &JQ_Tavix_Footer_Up
                                                         : &JQ_Tavix_Footer_Down;
        prvIconCentred(b, pIcon, x0 + W / 2, bottom + 13);
    }
    G_BOX_vDraw(b, prvColour(236), &band, (U32)(W - 2), 38);
    G_BOX_vDraw(b, prvColour(239), &band2, (U32)(W - 3), 37);
    prvPut(b, prvColour(35), x0 + 11, 452, fBold, v.pTitle);

    // The rows: the sort row in the first slot while it shows, then the entries.
    const S32 B = bScrolls && v.nTop != -1 ? 200 : 186;
    {
        // Held over the whole loop, since the entry texts are built from waypoint or lake records
        // while drawing.
        L_MUTEX_Guard data(RES_NAV_DATA);
        for (S32 k = 0; k < 6; ++k)
        {
            const S32 r = v.nTop + k;
            // Slot 0 gives r = -1 while the sort row shows; it is left empty here and filled after
            // the loop.
            if (r < 0 || r >= (S32)v.nCount) continue;
            const S32 rowBottom = B + 200 - 40 * k;
            POINT s{x0 + 11, rowBottom}, e{x0 + W - 12, rowBottom};
            G_LINE_vDraw(b, prvColour(236), &s, &e);
            prvPut(b, prvColour(35), x0 + 11, rowBottom + 13, fRow, v.entry((U32)r).c_str());
            if (r == v.nPosition)
            {
                const ICON* a = &JQ_Tavix_Action_Arrow;
                const POINT at{x0 + W - 4 - (S32)G_ICON_u32GetWidth(a),
                               rowBottom + (40 - (S32)G_ICON_u32GetHeight(a)) / 2};
                G_ICON_vPut(b, a, &at);
                prvNestedFrames(b, prvColour(241), x0 + 1, rowBottom, W - 2, 40, 3);
            }
        }
    }
    if (v.nTop == -1)
    {
        prvPut(b, prvColour(35), x0 + 11, 418, fRow, prvText(Sort_By, prvLanguage()));
        const U32 current = std::min<U32>(v.nCurrent, 6);
        // Only the selected sort row gets the selection box; otherwise the current choice is plain
        // text at the right edge.
        if (v.nPosition == -1)
        {
            // The box is sized for the widest of the measured choices, not the current one, so it
            // keeps its width while the user steps through them. The smallest width is 120 + 64 =
            // 184.
            U32 widest = 120;
            for (U32 i = 0; i < v.nMeasured; ++i)
                widest = std::max<U32>(widest, prvWidth(prvBold14(), prvText(v.pChoices[i], prvLanguage())));
            const U32 sw = widest + 64;
            M_SELECTION_BOX_PARAMETERS p{0, v.pChoices, nullptr, v.pValues, (U8)current, v.nChoices};
            U_MENU_vDrawControlSelectionBox(b, POINT{x0 + (W - (S32)sw) / 2, 418 - 28}, (U8)current, &p, sw,
                                            29, prvColour(35));
            prvNestedFrames(b, prvColour(241), x0 + 1, 387, W - 2, 54, 3);
        }
        else
            prvPutRight(b, prvColour(35), x0 + W - 11, 418 - 25, fBold,
                        prvText(v.pChoices[current], prvLanguage()));
        POINT s{x0 + 1, 386}, e{x0 + W - 2, 386};
        G_LINE_vDraw(b, prvColour(32), &s, &e);
    }

    // The detail box of the selected entry, directly below the list.
    if (v.nPosition >= 0 && v.nPosition < (S32)v.nCount)
    {
        // The box hangs from the list's lower edge, so its height has to fit under the lowest
        // position of that edge: with the footer at 161 and the waypoint height of 136, dBottom is
        // 25.
        const S32 h = (S32)v.u32DetailHeight, dBottom = bottom - h;
        const POINT df{x0 + 1, dBottom + 1}, d1{x0 + 2, dBottom + 2}, d2{x0 + 3, dBottom + 3};
        G_BOX_vDrawFilled(b, prvColour(239), &df, (U32)W, (U32)h);
        G_BOX_vDraw(b, prvColour(32), &df, (U32)W, (U32)h);
        G_BOX_vDraw(b, prvColour(236), &d1, (U32)(W - 2), (U32)(h - 2));
        G_BOX_vDraw(b, prvColour(239), &d2, (U32)(W - 4), (U32)(h - 4));
        // dBottom + h is the y of the list frame's lower line, so this paints over that line and
        // makes the two boxes join.
        POINT s{x0 + 1, dBottom + h}, e{x0 + W, dBottom + h};
        G_LINE_vDraw(b, prvColour(239), &s, &e);
        L_MUTEX_Guard data(RES_NAV_DATA);
        if (v.detail) v.detail(b, x0, dBottom, W);
    }
}
} // namespace nav_edit

namespace
{
// The selection shared by the set-up functions, the keys, the callbacks and the drawing. Its
// au16SortedIndexes points to the buffer in s_state, so sorting again changes the open list in
// place, and nCount must be updated with it.
NAV_WPT_SELECT s_WptSel{};
U32 s_u32GotoMenuWidth = 0; // kept from one drawing to the next

// In the order of the lake ranges, which index it directly. The last label is offered in the
// lake-chart mode only.
const DB_TEXT_TABLE s_aSortByChoicesLakeList[5] = {EDIT_Lakes_A_F, EDIT_Lakes_G_L, EDIT_Lakes_M_R,
                                                   EDIT_Lakes_S_Z, EDIT_Lakes_Hi_Def};
const U32 s_aLakeValues[5] = {0, 1, 2, 3, 4};

// The record set that the chart functions take: 1 for the fishing-spot lakes, 0 for the lake-chart
// lakes.
U32 prvLakeType(void)
{
    return s_state.s_bPQLakeListMode ? 1 : 0;
}

bool prvLakeMode(void)
{
    return s_state.s_bLakeListMode || s_state.s_bPQLakeListMode;
}

// Reads the waypoint order that prvSortStep stored. A missing value gives the order by name, and a
// value above u32Max is cut to it, so the result can index the choice table.
NAV_WPT_SORT_ORDER prvStoredSort(U32 u32Max)
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID("SNWS"), &v, nullptr, nullptr)) return NAV_WPT_SORT_BY_NAME;
    return (NAV_WPT_SORT_ORDER)std::min(v, u32Max);
}

// A lake's name, cut to 40 characters, in a buffer of its own.
std::string prvLakeName(U32 nIndex, U32 u32Type)
{
    // The name may be null, and strnlen looks at no more than 40 bytes, so a longer name is cut.
    const char* p = U_CHART_GENERIC_pcLakeListGetName(nIndex, u32Type);
    return p ? std::string(p, strnlen(p, 40)) : std::string();
}

// The text of entry i in the language form.
std::string prvEntryText(U32 i)
{
    // Two zero bytes are the empty text in the two-byte form that the text functions read.
    if (i >= s_WptSel.nCount) return std::string(2, '\0');
    const U16 n = s_WptSel.au16SortedIndexes[i];
    if (prvLakeMode())
    {
        std::string name = prvLakeName(n, prvLakeType());
        // The mark is left out in the high definition range, where each lake would carry it, and
        // for names over 36 characters. It is added before the widening, so the name is still
        // single-byte text here.
        if (s_state.s_bLakeListMode && s_WptSel.eSortByLakeList != NAV_LAKELIST_SORT_BY_HI_DEF &&
            U_CHART_GENERIC_bLakeListIsHiDef(n) && name.size() <= 36)
            name += " (" + std::string(prvText(EDIT_HD, 0)) + ")";
        return prvWiden(name.c_str());
    }
    // Two spare zero bytes end the name even when sName is filled to its last byte. A waypoint
    // that no longer exists leaves the buffer zeroed and gives an empty row.
    char name[sizeof(WAYPOINT::sName) + 2] = {};
    if (const WAYPOINT* w = T_NAV_pGetWaypoint(n)) std::memcpy(name, w->sName, sizeof w->sName);
    return std::string(name, U_WSTRING_u32w_strlen(name, FALSE)) + std::string(2, '\0');
}

// Called through LIST_VIEW::detail. It relies on prvDrawList for a valid nPosition and for holding
// RES_NAV_DATA while the waypoint pointer is in use.
void prvWaypointDetail(BITMAP* b, S32 x0, S32 bottom, S32 W)
{
    const WAYPOINT* w = T_NAV_pGetWaypoint(s_WptSel.au16SortedIndexes[s_WptSel.nPosition]);
    if (!w) return;
    const FONT_DEF* f = prvRegular17();
    const COLOR c = prvColour(35);
    char sLat[32], sLon[32];
    prvPositionTexts(w->pt, s_WptSel.ePosFormat, s_WptSel.nLang, sLat, sLon);
    prvPut(b, c, x0 + 11, bottom + 108, f, sLat);
    prvPut(b, c, x0 + 11, bottom + 76, f, sLon);
    // A waypoint without a time shows its position lines only.
    if (w->u32DateTime == 0) return;
    char sTime[64] = {}, sDate[64] = {};
    const std::string label = prvJoin(prvText(Created, s_WptSel.nLang), prvWiden(": ").c_str());
    // Each call fills sTime and sDate anew, so the width test and the date line below need one
    // call to have run first.
    auto line = [&](bool bSeconds)
    {
        T_INFO_vFormatTime((time_t)w->u32DateTime, bSeconds, TRUE, sTime, sDate, nullptr);
        return prvJoin(label.c_str(), prvJoin(sTime, prvWiden(" ").c_str()).c_str());
    };
    std::string text = line(true);
    // Drops the seconds when the time line and the date together are too wide. At W = 300 the
    // limit is 268, so a 190-pixel time line with a 90-pixel date is formatted again without them.
    if ((S32)(prvWidth(f, text.c_str()) + prvWidth(f, sDate)) > W - 32) text = line(false);
    prvPut(b, c, x0 + 11, bottom + 44, f, text.c_str());
    prvPut(b, c, x0 + 11, bottom + 12, f, sDate);
}

void prvLakeDetail(BITMAP* b, S32 x0, S32 bottom, S32)
{
    if (!s_state.s_bLakeListMode) return; // the fishing-spot list shows nothing there
    const U16 n = s_WptSel.au16SortedIndexes[s_WptSel.nPosition];
    const FONT_DEF* f = prvRegular17();
    prvPut(b, prvColour(35), x0 + 11, bottom + 44, f,
           prvWiden(U_CHART_GENERIC_pcLakeListGetInfo1(n)).c_str());
    prvPut(b, prvColour(35), x0 + 11, bottom + 12, f,
           prvWiden(U_CHART_GENERIC_pcLakeListGetInfo2(n)).c_str());
}

// Sorts into the shared buffer again with the current order. The count is cut to
// NAV_EDIT_MAX_ENTRIES, because the key handling and the drawing trust nCount as the limit for the
// indexes.
void prvRebuildWaypoints(void)
{
    U32 n = 0;
    T_NAV_vGetSortedWaypoints(s_WptSel.eSortBy, &n, s_state.s_au16SortedIndexes, TRUE, TRUE);
    s_WptSel.nCount = std::min<U32>(n, NAV_EDIT_MAX_ENTRIES);
}

// A step of the sort row: the waypoint order (name, time, distance) or the lake range.
bool prvSortStep(bool bRight)
{
    if (prvLakeMode())
    {
        // The fishing-spot lakes have no high definition range, so their last step is S to Z.
        const U32 max = s_state.s_bLakeListMode ? NAV_LAKELIST_SORT_BY_HI_DEF : NAV_LAKELIST_SORT_BY_S_Z;
        U32 r = s_WptSel.eSortByLakeList;
        // The ranges do not wrap: a step past either end changes nothing, and the false result
        // goes to the key click.
        if (bRight ? r >= max : r == 0) return false;
        r = bRight ? r + 1 : r - 1;
        s_WptSel.eSortByLakeList = (NAV_LAKELIST_SORT_ORDER)r;
        // The new range may hold no lakes. The list then stays open with a count of 0 and only the
        // sort row can be selected.
        T_NAV_EDIT_vGetSortedLakeLists(s_WptSel.eSortByLakeList, s_state.s_au16SortedIndexes, prvLakeType(),
                                       &s_WptSel.nCount);
        return true;
    }
    NAV_WPT_SORT_ORDER& o = s_WptSel.eSortBy;
    if (bRight)
    {
        if (o == NAV_WPT_SORT_BY_DISTANCE) return false;
        // Goes from name to time to distance. A stored order outside these three goes to time,
        // whichever way the user steps.
        o = o == NAV_WPT_SORT_BY_NAME   ? NAV_WPT_SORT_BY_TIME
            : o == NAV_WPT_SORT_BY_TIME ? NAV_WPT_SORT_BY_DISTANCE
                                        : NAV_WPT_SORT_BY_TIME;
    }
    else
    {
        if (o == NAV_WPT_SORT_BY_NAME) return false;
        o = o == NAV_WPT_SORT_BY_TIME ? NAV_WPT_SORT_BY_NAME : NAV_WPT_SORT_BY_TIME;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SNWS"), (U32)o, P_NORMAL);
    prvRebuildWaypoints();
    return true;
}

// Runs the choice of the entry at the selection (the dialog closed first).
void prvSelect(void)
{
    // Position -1 is the sort row, which chooses nothing. The callers close the list before this
    // runs, so it depends on s_WptSel and the mode flags outlasting the close.
    if (s_WptSel.nPosition < 0 || s_WptSel.nPosition >= (S32)s_WptSel.nCount) return;
    const U16 n = s_WptSel.au16SortedIndexes[s_WptSel.nPosition];
    if (s_state.s_bPQLakeListMode && s_WptSel.pSelectLake)
        s_WptSel.pSelectLake((S32)n);
    else if (!s_state.s_bPQLakeListMode && s_WptSel.pSelect)
        s_WptSel.pSelect(n);
    else
        prvGood();
}

// Opens either lake list at the first letter range that holds a lake: with none from A to F but
// twelve from G to L, it starts at G to L with a count of 12. If all four ranges are empty it
// returns false before the mode flags or the selection change.
bool prvOpenLakeList(bool bPQ, void (*pSelect)(U32), void (*pSelectLake)(S32), DB_TEXT_TABLE pConfirmation,
                     const char* pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    const U32 type = bPQ ? 1 : 0;
    U32 n = 0;
    U32 r = NAV_LAKELIST_SORT_BY_A_F;
    for (; r <= NAV_LAKELIST_SORT_BY_S_Z; ++r)
    {
        T_NAV_EDIT_vGetSortedLakeLists((NAV_LAKELIST_SORT_ORDER)r, s_state.s_au16SortedIndexes, type, &n);
        if (n > 0) break;
    }
    if (n == 0) return false;
    // Exactly one of the two flags is set. They decide the record set, the ranges, the detail box
    // and which callback runs.
    s_state.s_bLakeListMode = bPQ ? FALSE : TRUE;
    s_state.s_bPQLakeListMode = bPQ ? TRUE : FALSE;
    NAV_WPT_SELECT& s = s_WptSel;
    s = NAV_WPT_SELECT{};
    s.au16SortedIndexes = s_state.s_au16SortedIndexes;
    s.nCount = n;
    s.eSortByLakeList = (NAV_LAKELIST_SORT_ORDER)r;
    // The list opens on the sort row, at the top.
    s.nPosition = s.nTop = -1;
    s.ePosFormat = prvPositionFormat();
    s.nLang = prvLanguage();
    s.pSelect = pSelect;
    s.pSelectLake = pSelectLake;
    s.pConfirmation = pConfirmation;
    prvOpen(NAV_EDIT_SELECT_WAYPOINT, pTitle);
    return true;
}

// The sorted elements are U16 record numbers, not names. A missing name becomes an empty string,
// so the comparison never gets a null pointer.
const char* prvLakeRecordName(const void* p, U32 u32Type)
{
    const char* s = U_CHART_GENERIC_pcLakeListGetName(*static_cast<const U16*>(p), u32Type);
    return s ? s : "";
}

// qsort passes no context to its comparator, so each record set needs its own function with the
// set built in.
int prvCompareLakes(const void* a, const void* b)
{
    return (int)T_NAV_EDIT_nCompareLakeListItemsByName(a, b);
}

int prvComparePQLakes(const void* a, const void* b)
{
    return (int)T_NAV_EDIT_nComparePQLakeListItemsByName(a, b);
}
} // namespace

// Opens the waypoint list in the stored order. With no waypoints it returns FALSE before the mode
// flags and the selection are touched. After a TRUE result, pSelect gets the waypoint index once
// the user chooses.
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation, const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    const NAV_WPT_SORT_ORDER eSortBy = prvStoredSort(NAV_WPT_SORT_BY_WAYPOINTS);
    U32 n = 0;
    T_NAV_vGetSortedWaypoints(eSortBy, &n, s_state.s_au16SortedIndexes, TRUE, bDisplayNetworkedWaypoints);
    if (n == 0) return FALSE;
    // Both flags must be off, or the shared code would read the sorted waypoint indexes as lake
    // records.
    s_state.s_bLakeListMode = s_state.s_bPQLakeListMode = FALSE;
    NAV_WPT_SELECT& s = s_WptSel;
    s = NAV_WPT_SELECT{};
    s.au16SortedIndexes = s_state.s_au16SortedIndexes;
    s.nCount = std::min<U32>(n, NAV_EDIT_MAX_ENTRIES);
    s.eSortBy = eSortBy;
    s.nPosition = s.nTop = -1;
    s.ePosFormat = prvPositionFormat();
    s.nLang = prvLanguage();
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    prvOpen(NAV_EDIT_SELECT_WAYPOINT, pTitle);
    return TRUE;
}

BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation, const char* pTitle)
{
    return prvOpenLakeList(false, pSelect, nullptr, pConfirmation, pTitle) ? TRUE : FALSE;
}

BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), DB_TEXT_TABLE pConfirmation,
                                          const char* pTitle)
{
    return prvOpenLakeList(true, nullptr, pSelect, pConfirmation, pTitle) ? TRUE : FALSE;
}

// Completes a choice that needed confirmation. The list closes first, the callback then runs with
// RES_NAV_EDIT held, and the hidden menus are restored last, once the hold is lifted.
void T_NAV_vSWSelect(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    s_state.s_bHoldMenuRestore = true; // the callback may close the menus the list hid
    if (prvState() == NAV_EDIT_SELECT_WAYPOINT) (void)prvClose();
    prvSelect();
    s_state.s_bHoldMenuRestore = false;
    prvRestoreMenus();
}

// Closes the list only if one of these three states is still current, so a late call does not
// close some other dialog. The click sounds either way.
void T_NAV_vSWCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    const NAV_EDIT_STATE e = prvState();
    if (e == NAV_EDIT_SELECT_WAYPOINT || e == NAV_EDIT_SELECT_TWR_POINT ||
        e == NAV_EDIT_SELECT_TWR_POINT_ACTION)
        (void)prvClose();
    prvGood();
}

// Returns a copy of the structure, but its index pointer still refers to the shared buffer, whose
// contents change with the next sort.
NAV_WPT_SELECT T_NAV_EDIT_GetWptSel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_WptSel;
}

namespace nav_edit
{
// Handles the keys while the list is open. Apart from EXIT, whose result comes from prvExitList,
// each key counts as handled, even one that does nothing here.
bool prvSelectListKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_WPT_SELECT& s = s_WptSel;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    // An empty list gives -1, the position of the sort row, so both wraps below then stay on that
    // row.
    const S32 last = (S32)s.nCount - 1;
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        // A lake list wraps round from the range row to the last lake and back.
        if (prvLakeMode() && pMsg->cursor == CURSOR_NORTH && s.nPosition == -1)
        {
            s.nPosition = last;
            // Puts the last lake in the bottom slot: 20 lakes give nTop = 14 and show 14 to 19.
            // With five or fewer the limit of -1 keeps the sort row in view.
            s.nTop = std::max<S32>(last - 5, -1);
            prvFieldClick(pMsg, true);
        }
        else if (prvLakeMode() && pMsg->cursor == CURSOR_SOUTH && s.nPosition >= last)
        {
            s.nPosition = s.nTop = -1;
            prvFieldClick(pMsg, true);
        }
        else
            (void)prvListMove(pMsg, &s.nPosition, &s.nTop, -1, (S32)s.nCount, 6);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
    {
        const bool bRight = pMsg->cursor == CURSOR_EAST;
        if (s.nPosition == -1)
        {
            prvFieldClick(pMsg, prvSortStep(bRight));
            s.nTop = -1;
        }
        else if (!bRight)
            prvFieldClick(pMsg, false);
        else if (s.pConfirmation)
        {
            // The list stays open behind the message box; T_NAV_vSWSelect or T_NAV_vSWCancel
            // closes it afterwards.
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(s.pConfirmation, prvLanguage()), T_NAV_vSWCancel,
                                                    T_NAV_vSWSelect, TRUE, 0);
            prvGood();
        }
        else
        {
            (void)prvClose();
            prvSelect(); // the callback clicks for itself
        }
        break;
    }
    default:
        break;
    }
    return true;
}
} // namespace nav_edit

// Fills the view from the selection for the current mode, then hands it to prvDrawList. The width
// has to be known before that call, since the box is centred by it.
void T_NAV_vSelectWaypointRender(BITMAP* b)
{
    const NAV_WPT_SELECT& s = s_WptSel;
    LIST_VIEW v;
    v.nTop = s.nTop;
    v.nPosition = s.nPosition;
    v.nCount = s.nCount;
    v.pTitle = prvShortTitle(s_state.s_pNavEditTitle, s.nLang);
    if (prvLakeMode())
    {
        v.pChoices = s_aSortByChoicesLakeList;
        v.pValues = s_aLakeValues;
        // The fishing-spot list leaves out the high definition label, in line with the limit in
        // prvSortStep.
        v.nChoices = v.nMeasured = s_state.s_bLakeListMode ? 5 : 4;
        v.nCurrent = s.eSortByLakeList;
        v.u32DetailHeight = 72;
        v.detail = prvLakeDetail;
    }
    else
    {
        v.pChoices = s_aSortByChoices;
        v.pValues = s_aSortByValues;
        v.nChoices = v.nMeasured = 3;
        v.nCurrent = s.eSortBy;
        v.u32DetailHeight = 136;
        v.detail = prvWaypointDetail;
    }
    v.entry = prvEntryText;
    {
        // Covers the measuring only; prvDrawList takes the mutex itself where it reads records.
        L_MUTEX_Guard data(RES_NAV_DATA);
        v.u32Width = prvListWidth(v, 268, &s_u32GotoMenuWidth);
    }
    prvDrawList(b, v);
}

// ==== the lake lists ===========================================================================

void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U16* pu16Indexes, U32 u32Type,
                                    U32* pu32Count)
{
    U32 n = 0;
    {
        // Held through the sort as well, because the comparators fetch the names from the records
        // again.
        L_MUTEX_Guard data(RES_NAV_DATA);
        // Indexed by eSortBy, so the four letter ranges must stay 0 to 3 in this order. A name
        // that starts with a digit or a sign falls in none of them.
        static const char s_acFirst[4][2] = {{'a', 'f'}, {'g', 'l'}, {'m', 'r'}, {'s', 'z'}};
        // The record number is stored as a U16, so the scan stops at 0xFFFF.
        for (U32 i = 0; i < U_CHART_GENERIC_nLakeListGetNumberOfRecords(u32Type) && i <= 0xFFFF; ++i)
        {
            const char* name = U_CHART_GENERIC_pcLakeListGetName(i, u32Type);
            if (!name || !name[0]) continue;
            bool bTaken = false;
            if (eSortBy <= NAV_LAKELIST_SORT_BY_S_Z)
            {
                // The cast keeps a byte above 127 from reaching tolower as a negative value. For
                // "Norris" c is 'n', which lies between 'm' and 'r' and so belongs to range 2.
                const int c = std::tolower((unsigned char)name[0]);
                bTaken = c >= s_acFirst[eSortBy][0] && c <= s_acFirst[eSortBy][1];
            }
            else if (eSortBy == NAV_LAKELIST_SORT_BY_HI_DEF)
                bTaken = U_CHART_GENERIC_bLakeListIsHiDef(i) != FALSE;
            if (!bTaken) continue;
            // The buffer holds NAV_EDIT_MAX_ENTRIES; a larger range shows its first lakes.
            if (n == NAV_EDIT_MAX_ENTRIES) break;
            pu16Indexes[n++] = (U16)i;
        }
        // Sorting comes after the cut, so an overfull range keeps its first lakes in record order,
        // not in name order.
        std::qsort(pu16Indexes, n, sizeof *pu16Indexes, u32Type == 0 ? prvCompareLakes : prvComparePQLakes);
    }
    if (pu32Count) *pu32Count = n;
}

S32 T_NAV_EDIT_nCompareLakeListItemsByName(const void* pW1, const void* pW2)
{
    return T_NAV_EDIT_s32StrcmpIgnoreCase(prvLakeRecordName(pW1, 0), prvLakeRecordName(pW2, 0));
}

S32 T_NAV_EDIT_nComparePQLakeListItemsByName(const void* pW1, const void* pW2)
{
    return T_NAV_EDIT_s32StrcmpIgnoreCase(prvLakeRecordName(pW1, 1), prvLakeRecordName(pW2, 1));
}

// Gives the map position and the chart scale of a lake-chart lake. An invalid record leaves both
// outputs as they were, so the caller should set them beforehand; either pointer may be null.
void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale)
{
    if (!U_CHART_GENERIC_bLakeListIsRecordValid(nIndex, 0)) return;
    POSITION pos{0.0, 0.0};
    {
        L_MUTEX_Guard data(RES_NAV_DATA);
        pos.lat = U_CHART_GENERIC_dLakeListGetLatitude(nIndex);
        pos.lon = U_CHART_GENERIC_dLakeListGetLongitude(nIndex);
    }
    // The records hold degrees, while the cursor works with a POINT in map units. The conversion
    // uses the local copy, so it needs no mutex.
    if (ppt) (void)nv_DegrToMeter(&pos, ppt);
    if (nChartScale) *nChartScale = U_CHART_GENERIC_s32LakeListGetChartScale(nIndex);
}
