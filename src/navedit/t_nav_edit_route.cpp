// The route dialogs: the route editor (NAV_EDIT_ROUTE: the name and the waypoint sequence,
// built from the list of all waypoints and moved up, moved down or deleted point by point),
// the route select list with its Forward / Reverse row (NAV_EDIT_SELECT_ROUTE) and the route
// information list with the bearing and distance of every leg (NAV_EDIT_ROUTE_INFO).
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
#include "system/u_convert.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace nav_edit;

namespace
{
// The three records are private to these dialogs and outlive them: closing a dialog leaves its
// record filled, so the callbacks and the chosen index can still be read after prvClose. The next
// setup of the same dialog resets its record.
NAV_ROUTE_EDIT s_RteEdit{};
NAV_ROUTE_SELECT s_RteSel{};
NAV_ROUTE_INFO s_RteInfo{};
char s_sStoredName[sizeof(ROUTE::sName)]; // kept when the name is never stepped
bool s_bNameStepped = false;

// Rows visible at once in the lists here. The scroll limits in the key handlers and the drawing
// loops both use it, so they stay in step.
constexpr S32 ROWS = 8;
// A byte offset, not a character number: name cells are 2 bytes wide, so offsets 0, 2, 4 and 6 are
// the four characters that can be edited.
constexpr S32 LAST_NAME_POSITION = 6; // the fourth character
constexpr U32 MAX_POINTS = NAV_MAX_ROUTE_LEGS;

// The count kept in the route record is capped at MAX_POINTS, so that the indexes and loops built
// on it stay bounded whatever the record holds.
U32 prvPoints(void)
{
    return std::min<U32>(U_NAV_TWR_u32RouteCount(&s_RteEdit.Route), MAX_POINTS);
}

void prvSetPoints(U32 n)
{
    U_NAV_TWR_vSetRouteCount(&s_RteEdit.Route, n);
}

// The first visible row follows the selection in an eight-row list.
void prvFollow(S32 sel, S32* pTop)
{
    // With 8 rows, selecting row 9 while the top is 0 moves the top to 9 - 7 = 2, which shows rows
    // 2 to 9. A selection already in view leaves the top alone.
    if (sel < *pTop) *pTop = sel;
    if (sel > *pTop + ROWS - 1) *pTop = sel - (ROWS - 1);
    if (*pTop < 0) *pTop = 0;
}

// nPosition has two uses: the byte offset of the cursor in the name field and the row in the list
// of all waypoints. It must be zeroed between them, or a name offset would become a list row.
void prvZeroPositions(void)
{
    s_RteEdit.nPosition = s_RteEdit.nTop = s_RteEdit.nRtePosition = s_RteEdit.nRteTop = 0;
}

// The state is checked first because a message-box callback can arrive when another dialog, or
// none, is open; that one must not be closed here.
void prvCloseEditor(void)
{
    if (prvState() == NAV_EDIT_ROUTE) (void)prvClose();
}

// The dialog is closed before the callback runs, so the callback finds the state already NONE and
// may open another dialog. The caller holds RES_NAV_EDIT throughout, the callback included.
void prvCancel(void)
{
    prvCloseEditor();
    if (s_RteEdit.pCancel) s_RteEdit.pCancel(s_RteEdit.nIndex);
}

// The name in its stored form: the edited cells, or the stored name when never stepped.
void prvStoredForm(ROUTE* pOut)
{
    *pOut = s_RteEdit.Route;
    // Moving the cursor alone can already alter the cells, as an end mark reached becomes a space.
    // Without a stepped character the bytes kept at opening are therefore written back, and the
    // name stays exactly as it was.
    if (s_bNameStepped)
        prvCellsToName(s_RteEdit.Route.sName, pOut->sName, sizeof pOut->sName);
    else
        std::memcpy(pOut->sName, s_sStoredName, sizeof pOut->sName);
}

// Leaving from one of the outer rows. An unchanged route cancels at once; otherwise the editor
// stays open behind a question. The second callback carries out what the question proposes: saving
// for a route of two or more points, discarding for a shorter one, where the first callback is
// null and the editor simply goes on.
void prvLeaveRows(void)
{
    if (!s_RteEdit.bDirty)
        prvCancel();
    else if (prvPoints() >= 2)
        T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(Save_Changes, prvLanguage()), T_NAV_vERCancel,
                                                T_NAV_vERSave, TRUE, 0);
    else
        T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(EDIT_Discard_Incomplete_Route, prvLanguage()),
                                                nullptr, T_NAV_vERCancel, FALSE, 0);
    prvGood();
}

// The cells are edited in place in the route record. Only a stepped character marks the route as
// changed; running off the right end of the name leads to the Save row, off the left end back to
// the name label.
void prvNameKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    bool bStepped = false;
    const NAME_FIELD_MOVE m = prvNameFieldKey(pMsg, r.Route.sName, sizeof r.Route.sName, LAST_NAME_POSITION,
                                              r.nLang, &r.nPosition, &bStepped);
    if (bStepped)
    {
        r.bDirty = TRUE;
        s_bNameStepped = true;
    }
    if (m == NAME_FIELD_AFTER) r.eState = RTE_EDIT_SAVE;
    if (m == NAME_FIELD_BEFORE) r.eState = RTE_EDIT_NAME;
}

// Adds the waypoint selected in the left list to the end of the route. It refuses when the route
// is full or when the waypoint is already the last point, which would give a leg of no length.
// After A, B another B is refused, but A is accepted and gives A, B, A.
bool prvAppend(void)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    const U32 n = prvPoints();
    if (r.nPosition < 0 || r.nPosition >= (S32)r.nCount) return false;
    const U16 w = r.au16SortedIndexes[r.nPosition];
    if (n >= MAX_POINTS || (n > 0 && r.Route.anWaypoint[n - 1] == w)) return false;
    r.Route.anWaypoint[n] = w;
    prvSetPoints(n + 1);
    r.bDirty = TRUE;
    // The focus jumps to the new point in the route list. nPosition is kept, so Left returns to
    // the same row of all waypoints for the next addition.
    r.eState = RTE_EDIT_WPTS_RTE;
    r.nRtePosition = (S32)n;
    // Keeps the new last point in the bottom row: the ninth point (n = 8) gives a top of 9 - 8 = 1
    // and rows 1 to 8, while up to eight points the top stays 0.
    r.nRteTop = n + 1 > 7 ? (S32)(n + 1) - ROWS : 0;
    return true;
}

// Opens on the first item that can act on the point: Up unless it is the first one, then Down if
// others follow, and Delete for a single point.
void prvOpenPointMenu(void)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    r.eState = r.nRtePosition > 0 ? RTE_EDIT_MENU_UP
               : prvPoints() > 1  ? RTE_EDIT_MENU_DOWN
                                  : RTE_EDIT_MENU_DEL;
}

// Swaps the point with its neighbour and keeps the selection on it, so repeated presses carry the
// same point along. In A, B, C, moving C up twice gives A, C, B and then C, A, B.
void prvMovePoint(bool bUp)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    const S32 p = r.nRtePosition, q = bUp ? p - 1 : p + 1;
    if (q < 0 || q >= (S32)prvPoints()) return;
    std::swap(r.Route.anWaypoint[p], r.Route.anWaypoint[q]);
    r.nRtePosition = q;
    prvFollow(q, &r.nRteTop);
    // At either end the menu changes to the opposite direction, because the item just used can no
    // longer move the point.
    if (bUp && q == 0) r.eState = RTE_EDIT_MENU_DOWN;
    if (!bUp && q == (S32)prvPoints() - 1) r.eState = RTE_EDIT_MENU_UP;
    r.bDirty = TRUE;
}

// Closes the gap by shifting the later points down one place. The menu stays on Delete while
// points remain, so a further press deletes the point that moved up into the selection.
void prvDeletePoint(void)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    const U32 n = prvPoints();
    const S32 p = r.nRtePosition;
    if (p < 0 || p >= (S32)n) return;
    // Only the points behind the deleted one move: with 5 points and p = 1 these are 5 - 1 - 1 =
    // 3. For the last point the length is 0 and nothing is copied.
    std::memmove(&r.Route.anWaypoint[p], &r.Route.anWaypoint[p + 1],
                 (n - 1 - (U32)p) * sizeof r.Route.anWaypoint[0]);
    r.Route.anWaypoint[n - 1] = 0;
    prvSetPoints(n - 1);
    r.bDirty = TRUE;
    // An empty route has no row to select and no point for the menu, so the focus goes back to the
    // list of all waypoints, from which the route can be filled again.
    if (n - 1 == 0)
    {
        r.eState = RTE_EDIT_WPTS_ALL;
        r.nRtePosition = r.nRteTop = 0;
        return;
    }
    // n is still the old count, so n - 2 is the last index now. Deleting the last of 10 points
    // selects row 8.
    r.nRtePosition = std::min<S32>(p, (S32)n - 2);
    // Pulls the top back so that no blank row shows at the end while earlier points are hidden.
    // With 9 points left the top is at most 1, which shows rows 1 to 8.
    r.nRteTop = std::min<S32>(r.nRteTop, std::max<S32>(0, (S32)n - 1 - ROWS));
    prvFollow(r.nRtePosition, &r.nRteTop);
}

// Right on the Save row. An unchanged route ends through the cancel callback without being
// written. A changed one with fewer than two points is refused with a note and stays open.
// T_NAV_vERSave gives its own click, so none is added in that branch.
void prvSaveRow(void)
{
    NAV_ROUTE_EDIT& r = s_RteEdit;
    if (!r.bDirty)
    {
        prvCancel();
        prvGood();
    }
    else if (prvPoints() >= 2)
        T_NAV_vERSave();
    else
    {
        T_NAV_vSetNavUINote(EDIT_Cant_Save_Incomplete_Route, nullptr, FALSE);
        prvBad();
    }
}

// One cursor key of the editor: TRUE with the click it earns in *pbGood (true good, false
// bad), FALSE when it clicked itself.
bool prvEditorCursor(const MSG_KEY_CHANGE* pMsg, bool* pbGood)
{
    // The key handler lets only the four plain directions through, so the last else of a branch
    // stands for the direction not tested before it: Right on the Waypoints row, Left in the lists
    // and the menu.
    const CURSOR_POSITION c = pMsg->cursor;
    NAV_ROUTE_EDIT& r = s_RteEdit;
    const bool up = c == CURSOR_NORTH, right = c == CURSOR_EAST, down = c == CURSOR_SOUTH,
               left = c == CURSOR_WEST;
    // This is -1 for an empty route; last + 1 is then a count of 0 for the list move below.
    const S32 last = (S32)prvPoints() - 1;
    bool& g = *pbGood;
    g = true;
    switch (r.eState)
    {
    case RTE_EDIT_NAME:
        if (right)
        {
            r.eState = RTE_EDIT_NAME_VALUE;
            r.nPosition = 0;
        }
        else if (down)
            r.eState = RTE_EDIT_WPTS;
        return true;
    case RTE_EDIT_WPTS:
        if (up || left)
            r.eState = RTE_EDIT_NAME;
        else if (down)
            r.eState = RTE_EDIT_SAVE;
        else
        {
            // Both lists start at their top on entry. The route's own list gets the focus when it
            // has points, otherwise the list of all waypoints does.
            prvZeroPositions();
            r.eState = prvPoints() > 0 ? RTE_EDIT_WPTS_RTE : RTE_EDIT_WPTS_ALL;
        }
        return true;
    case RTE_EDIT_WPTS_ALL:
        if (up || down)
        {
            (void)prvListMove(pMsg, &r.nPosition, &r.nTop, 0, (S32)r.nCount, ROWS);
            // prvListMove has already clicked, and only for the first press of a held key.
            // Returning true here would click a second time.
            return false; // clicked
        }
        if (right)
            g = prvAppend();
        else
        {
            prvZeroPositions();
            r.eState = RTE_EDIT_WPTS;
        }
        return true;
    case RTE_EDIT_WPTS_RTE:
        if (up || down)
        {
            (void)prvListMove(pMsg, &r.nRtePosition, &r.nRteTop, 0, last + 1, ROWS);
            return false;
        }
        if (right)
            prvOpenPointMenu();
        else
            r.eState = RTE_EDIT_WPTS_ALL;
        // Left leads from the route list to the list of all waypoints, and Left again from there
        // to the Waypoints row.
        return true;
    case RTE_EDIT_MENU_UP:
        if (up)
            g = false;
        else if (right)
            prvMovePoint(true);
        else if (down)
            r.eState = r.nRtePosition < last ? RTE_EDIT_MENU_DOWN : RTE_EDIT_MENU_DEL;
        else
            r.eState = RTE_EDIT_WPTS_RTE;
        return true;
    case RTE_EDIT_MENU_DOWN:
        if (up)
        {
            g = r.nRtePosition > 0;
            if (g) r.eState = RTE_EDIT_MENU_UP;
        }
        else if (right)
            prvMovePoint(false);
        else if (down)
            r.eState = RTE_EDIT_MENU_DEL;
        else
            r.eState = RTE_EDIT_WPTS_RTE;
        return true;
    case RTE_EDIT_MENU_DEL:
        if (up)
        {
            // Going up from Delete picks the nearest item that can act: Down unless the point is
            // last, else Up unless it is first. A single point has neither, so the key is refused.
            if (r.nRtePosition < last)
                r.eState = RTE_EDIT_MENU_DOWN;
            else if (r.nRtePosition > 0)
                r.eState = RTE_EDIT_MENU_UP;
            else
                g = false;
        }
        else if (right)
            prvDeletePoint();
        else if (down)
            g = false;
        else
            r.eState = RTE_EDIT_WPTS_RTE;
        return true;
    // Right does not arrive here, because the key handler takes it before this switch to save.
    case RTE_EDIT_SAVE:
        if (up || left) r.eState = RTE_EDIT_WPTS;
        return true;
    default:
        return true;
    }
}

// ---- drawing helpers ----

std::string prvWaypointName(U16 slot)
{
    // The two extra zero bytes end a name that fills its field, even in a 16-bit language. The
    // string is built with an explicit length because 16-bit text holds zero bytes inside. A
    // missing waypoint gives an empty name.
    char name[sizeof(WAYPOINT::sName) + 2] = {};
    if (const WAYPOINT* w = T_NAV_pGetWaypoint(slot)) std::memcpy(name, w->sName, sizeof w->sName);
    return std::string(name, sizeof name);
}

std::string prvRouteName(const ROUTE& r)
{
    char name[sizeof r.sName + 2] = {};
    std::memcpy(name, r.sName, sizeof r.sName);
    return std::string(name, sizeof name);
}

void prvCountLine(BITMAP* b, S32 x, S32 y, U32 n, U32 nLang, const FONT_DEF* f)
{
    char s[16];
    std::snprintf(s, sizeof s, "%u ", (unsigned)n);
    prvPut(b, prvColour(131), x, y, f, prvJoin(prvWiden(s).c_str(), prvText(NAV_Waypoints, nLang)).c_str());
}

// A bearing in the heading unit of the dialog: magnetic less the variation when IMGV is there.
double prvBearingInUnits(double dTrue, UNIT_TYPE eUnits)
{
    F32 variation = 0;
    BOOLEAN bValid = FALSE;
    // Adding 360 before fmod keeps the result from going negative: a true bearing of 5 with a
    // variation of 10 gives 5 + 360 - 10 = 355. For other units, or without a valid variation, the
    // true bearing passes unchanged.
    if (eUnits == U_DEG_MAGNETIC && H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, &bValid, nullptr) &&
        bValid)
        return std::fmod(dTrue + 360.0 - variation, 360.0);
    return dTrue;
}

// The distance (metres) and bearing columns of a row.
void prvLegColumns(BITMAP* b, S32 y, double dMetres, double dBearing, const FONT_DEF* f)
{
    const U32 lang = s_RteInfo.nLang;
    // A local copy, since the formatter gets its address. The unit text is fetched after the call
    // and so matches what the call left in u.
    UNIT_TYPE u = s_RteInfo.unitsDTG;
    char value[T_INFO_VALUE_BYTES] = {};
    T_INFO_vFormatDistance(dMetres, &u, value);
    prvPutRight(b, prvColour(131), 595, y, f, prvJoin(value, H_DATABASE_pcUnitsString(u, lang)).c_str());
    char brg[16];
    // Pads to three digits, so 7.4 shows as 007. The digits are 8-bit text and must be widened
    // before they are joined with the unit in the language's form.
    std::snprintf(brg, sizeof brg, "%03.0f", dBearing);
    prvPutRight(b, prvColour(131), 665, y, f,
                prvJoin(prvWiden(brg).c_str(), H_DATABASE_pcUnitsString(s_RteInfo.unitsBRG, lang)).c_str());
}

bool prvWaypointPoint(U16 slot, POINT* p)
{
    const WAYPOINT* w = T_NAV_pGetWaypoint(slot);
    // A route can still name a waypoint whose slot has been freed, so the status is checked as
    // well as the pointer. *p is written only on success.
    if (!w || U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_FREE) return false;
    *p = w->pt;
    return true;
}

// Bearing (true) and distance (metres) from a to b; FALSE when either is outside the maths.
bool prvLeg(const POINT& a, const POINT& b, double* pdBearing, double* pdMetres)
{
    // The order of the chain matters: the distance calculation takes the bearing found by the
    // first call and the degrees from the two conversions. The results are written only when all
    // four succeed, so a failure leaves the caller's values alone.
    double brg = 0, nm = 0;
    POSITION pa{}, pb{};
    if (nv_RouteAngle(&a, &b, &brg) != NV_SUCCESS || nv_MeterToDegr(&a, &pa) != NV_SUCCESS ||
        nv_MeterToDegr(&b, &pb) != NV_SUCCESS || nv_CalcDistance(&pa, &pb, brg, &nm) != NV_SUCCESS)
        return false;
    *pdBearing = brg;
    *pdMetres = dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
    return true;
}
} // namespace

// The list closes (when still open) and the chosen route goes to the callback.
void prvChooseRoute(void)
{
    // The caller holds RES_NAV_EDIT. The list is closed first, so the callback may open the next
    // dialog. Without a callback, or with the direction row (-1) selected, there is only a click.
    if (prvState() == NAV_EDIT_SELECT_ROUTE) (void)prvClose();
    const NAV_ROUTE_SELECT& s = s_RteSel;
    if (s.pSelect && s.nPosition >= 0 && s.nPosition < (S32)s.nCount)
        s.pSelect(s.au16SortedIndexes[s.nPosition], s.bReverse);
    else
        prvGood();
}

// ==== the route editor ===========================================================================

void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32), DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_ROUTE_EDIT& r = s_RteEdit;
    r = NAV_ROUTE_EDIT{};
    r.eState = RTE_EDIT_NAME;
    U32 sort = 0;
    // A stored sort order of 4 or more is replaced by 3; without a stored value the order from the
    // reset record stays.
    if (H_DATABASE_bFetchU32(FCID("SNWS"), &sort, nullptr, nullptr))
        r.eSortBy = (NAV_WPT_SORT_ORDER)(sort >= 4 ? 3 : sort);
    U32 n = 0;
    T_NAV_vGetSortedWaypoints(r.eSortBy, &n, s_state.s_au16SortedIndexes, FALSE, TRUE);
    // This points into the buffer shared by the list dialogs and is no copy. It holds the editor's
    // waypoints only until another list opener fills that buffer.
    r.au16SortedIndexes = s_state.s_au16SortedIndexes;
    r.nCount = std::min<U32>(n, NAV_EDIT_MAX_ENTRIES);
    r.nIndex = nIndex;
    T_NAV_vCopyRoute(nIndex, &r.Route);
    prvSetPoints(std::min<U32>(U_NAV_TWR_u32RouteCount(&r.Route), MAX_POINTS));
    // The name is kept byte for byte before the field in the record is overwritten with cells.
    // From here until the save, Route.sName holds cells and not the stored form.
    std::memcpy(s_sStoredName, r.Route.sName, sizeof s_sStoredName);
    char shown[sizeof s_sStoredName] = {};
    std::memcpy(shown, s_sStoredName, sizeof shown);
    // Two steps lead to the cells: the stored narrow text first takes the language's form in a
    // scratch buffer, as prvNameToCells expects, and is then turned into cells in the record.
    U_WSTRING_vReplaceNarrowWithWide(shown, sizeof shown); // narrow as stored
    prvNameToCells(shown, r.Route.sName, sizeof r.Route.sName);
    s_bNameStepped = false;
    r.nLang = prvLanguage();
    r.pSave = pSave;
    r.pCancel = pCancel;
    prvOpen(NAV_EDIT_ROUTE, prvText(pTitle, r.nLang));
}

BOOLEAN T_NAV_vEditRouteHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (!pMsg) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_ROUTE_EDIT& r = s_RteEdit;
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // EXIT goes back one level at a time: from the menu to the route list, from the lists to
        // the Waypoints row, from the name field to its label, and from those outer rows out of
        // the editor.
        switch (r.eState)
        {
        case RTE_EDIT_NAME_VALUE:
            r.eState = RTE_EDIT_NAME;
            prvGood();
            break;
        case RTE_EDIT_WPTS_ALL:
        case RTE_EDIT_WPTS_RTE:
            prvZeroPositions();
            r.eState = RTE_EDIT_WPTS;
            prvGood();
            break;
        case RTE_EDIT_MENU_UP:
        case RTE_EDIT_MENU_DOWN:
        case RTE_EDIT_MENU_DEL:
            r.eState = RTE_EDIT_WPTS_RTE;
            prvGood();
            break;
        default:
            prvLeaveRows();
            break;
        }
        return TRUE;
    }
    if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
    if (r.eState == RTE_EDIT_NAME_VALUE)
    {
        prvNameKeys(pMsg);
        return TRUE;
    }
    const CURSOR_POSITION c = pMsg->cursor;
    // Other cursor positions count as used but do nothing, silently. prvEditorCursor relies on
    // this filter.
    if (c != CURSOR_NORTH && c != CURSOR_EAST && c != CURSOR_SOUTH && c != CURSOR_WEST) return TRUE;
    // Taken out before the general cursor handling because prvSaveRow clicks on its own in each
    // case.
    if (r.eState == RTE_EDIT_SAVE && c == CURSOR_EAST)
    {
        prvSaveRow();
        return TRUE;
    }
    bool bGood = true;
    if (prvEditorCursor(pMsg, &bGood)) prvClick(bGood);
    return TRUE;
}

// Reached from the Save row and as a message-box callback, so it takes the lock itself. From the
// Save row the key handler already holds it, which needs a mutex the same task can take again.
void T_NAV_vERSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    ROUTE out{};
    prvStoredForm(&out);
    // When the write fails the editor stays open with its edits, so the user can try again or
    // leave.
    if (!T_NAV_bSaveRoute(s_RteEdit.nIndex, &out, FALSE))
    {
        prvBad();
        return;
    }
    // nIndex and pSave are still valid after the close, and the callback runs with the dialog
    // already gone.
    prvCloseEditor();
    if (s_RteEdit.pSave) s_RteEdit.pSave(s_RteEdit.nIndex);
    prvGood();
}

void T_NAV_vERCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvCancel();
    prvGood();
}

// Returns a snapshot taken under the lock. Its au16SortedIndexes still points to the shared
// buffer, so the rows behind it can change later.
NAV_ROUTE_EDIT T_NAV_EDIT_GetRteEdit(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_RteEdit;
}

// Draws from the live record; the frame's dispatch holds RES_NAV_EDIT. Coordinates grow upwards:
// the title is at y = 430 and the Save row at 44.
void T_NAV_vEditRouteRender(BITMAP* b)
{
    const NAV_ROUTE_EDIT& r = s_RteEdit;
    const FONT_DEF* f = prvBold17();
    const U32 lang = r.nLang;
    const COLOR text = prvColour(131);
    const POINT panel{160, 20};
    G_BOX_vDrawRoundedFilled(b, prvColour(128), &panel, 638, 456, 6);
    prvPut(b, text, 160 + 10, 430, f, s_state.s_pNavEditTitle);

    // The name row.
    const char* label = prvText(Name, lang);
    const S32 lw = (S32)prvWidth(f, label);
    // The box starts 16 pixels after the label, whose width depends on the language, and its width
    // below is worked out so that the right edge stays at 780.
    const POINT nameBox{176 + lw + 16, 385};
    if (r.eState == RTE_EDIT_NAME)
    {
        const POINT hl{170, 385};
        G_BOX_vDrawRoundedFilled(b, prvColour(129), &hl, (U32)(lw + 12), 33, 3);
    }
    prvPut(b, text, 176, 392, f, label);
    G_BOX_vDrawRounded(b, prvColour(130), &nameBox, (U32)(780 - nameBox.x), 33, 3);
    // During editing the raw cells are drawn so that the cursor can frame one of them; otherwise
    // they are first converted to the language's form.
    if (r.eState == RTE_EDIT_NAME_VALUE)
        prvPutCellsWithCursor(b, text, nameBox.x + 8, 392, f, r.Route.sName, sizeof r.Route.sName,
                              r.nPosition, prvColour(130));
    else
    {
        char name[sizeof r.Route.sName] = {};
        prvCellsToName(r.Route.sName, name, sizeof name);
        POINT at{nameBox.x + 8, 389};
        T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)name);
    }

    // The "Waypoints" row.
    const char* wl = prvText(NAV_Waypoints, lang);
    const S32 ww = (S32)prvWidth(f, wl);
    if (r.eState == RTE_EDIT_WPTS)
    {
        const POINT hl{170, 347};
        G_BOX_vDrawRoundedFilled(b, prvColour(129), &hl, (U32)(ww + 36), 31, 3);
        U_MENU_vDrawArrowRight(b, POINT{175 + ww + 8, 352}, 19, text);
    }
    prvPut(b, text, 175, 354, f, wl);

    // The two lists.
    const POINT frame{160, 78};
    G_BOX_vDraw(b, prvColour(131), &frame, 638, 288);
    struct LIST
    {
        S32 x;
        DB_TEXT_TABLE pHead;
        S32 xHeadRight;
    };
    const LIST lists[2] = {{174, CUR_All, 420}, {464, EDIT_In_Route, 710}};
    // Waypoint names are read through pointers into the navigation data, so the lock is held to
    // the end of the drawing. It is taken after RES_NAV_EDIT, the order the route information
    // setup also uses.
    L_MUTEX_Guard data(RES_NAV_DATA);
    for (int k = 0; k < 2; ++k)
    {
        const LIST& L = lists[k];
        const POINT box{L.x, 88};
        G_BOX_vDrawFilled(b, prvColour(129), &box, 248, 238);
        G_BOX_vDraw(b, prvColour(130), &box, 248, 238);
        prvPutRight(b, text, L.xHeadRight, 334, f, prvText(L.pHead, lang));
        const bool bAll = k == 0;
        const S32 top = bAll ? r.nTop : r.nRteTop;
        const S32 sel = bAll ? r.nPosition : r.nRtePosition;
        const S32 n = bAll ? (S32)r.nCount : (S32)prvPoints();
        // The route list keeps its highlight while the point menu is open. The range test needs
        // the three menu states to follow RTE_EDIT_WPTS_RTE directly in the enumeration.
        const bool bActive = bAll ? r.eState == RTE_EDIT_WPTS_ALL
                                  : r.eState >= RTE_EDIT_WPTS_RTE && r.eState <= RTE_EDIT_MENU_DEL;
        for (S32 i = 0; i < ROWS && top + i < n; ++i)
        {
            const S32 y = 290 - 28 * i;
            const U16 slot = bAll ? r.au16SortedIndexes[top + i] : r.Route.anWaypoint[top + i];
            if (bActive && top + i == sel)
            {
                const POINT hl{L.x + 2, y - 7};
                G_BOX_vDrawFilled(b, prvColour(128), &hl, 244, 26);
                U_MENU_vDrawArrowRight(b, POINT{L.x + 230, y - 3}, 15, text);
            }
            POINT at{L.x + 8, y - 3};
            T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)prvWaypointName(slot).c_str());
        }
    }

    // The point menu beside the selected point.
    if (r.eState >= RTE_EDIT_MENU_UP && r.eState <= RTE_EDIT_MENU_DEL)
    {
        const S32 y = 290 - 28 * (r.nRtePosition - r.nRteTop);
        // The menu moves with the selected row but stops above the lower edge of the lists: the
        // top row (y = 290) puts it at 230, the eighth (y = 94) would give 34 and is held at 90.
        const S32 mx = 640, my = std::max<S32>(90, y - 60);
        const POINT m{mx, my};
        G_BOX_vDrawFilled(b, prvColour(128), &m, 120, 84);
        G_BOX_vDraw(b, prvColour(131), &m, 120, 84);
        const DB_TEXT_TABLE items[3] = {EDIT_Up, EDIT_Down, CUR_Delete};
        for (int i = 0; i < 3; ++i)
        {
            const S32 iy = my + 84 - 28 * (i + 1);
            // The items must stand in the order of the states RTE_EDIT_MENU_UP, DOWN and DEL,
            // because the index is added to the first of them.
            if ((U32)r.eState == RTE_EDIT_MENU_UP + (U32)i)
            {
                const POINT hl{mx + 2, iy + 1};
                G_BOX_vDrawFilled(b, prvColour(129), &hl, 116, 26);
            }
            prvPut(b, text, mx + 10, iy + 8, f, prvText(items[i], lang));
        }
    }

    // The Save row below the lists.
    const char* save = prvText(Save, lang);
    const S32 sw = (S32)prvWidth(f, save);
    if (r.eState == RTE_EDIT_SAVE)
    {
        const POINT hl{170, 36};
        G_BOX_vDrawRoundedFilled(b, prvColour(129), &hl, (U32)(sw + 36), 31, 3);
        U_MENU_vDrawArrowRight(b, POINT{175 + sw + 8, 42}, 19, text);
    }
    prvPut(b, text, 175, 44, f, save);
}

// ==== the route select list ======================================================================

BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, void (*pSelect)(U32, BOOLEAN),
                                     DB_TEXT_TABLE pConfirmation, DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    U16 routes[NAV_MAX_ROUTES];
    U32 n = 0;
    T_NAV_vGetRoutes(&n, routes);
    // Without routes nothing is touched: a dialog already open stays open, and the caller learns
    // from FALSE that no list appeared.
    if (n == 0) return FALSE;
    NAV_ROUTE_SELECT& s = s_RteSel;
    s = NAV_ROUTE_SELECT{};
    s.nCount = std::min<U32>(n, NAV_MAX_ROUTES);
    std::memcpy(s.au16SortedIndexes, routes, s.nCount * sizeof routes[0]);
    s.bAskDirection = bAskDirection;
    // Row -1 is the direction row above the routes. It exists only when the direction is asked
    // for, and is then selected first; otherwise the list starts at route 0.
    s.nPosition = s.nTop = bAskDirection ? -1 : 0;
    s.nLang = prvLanguage();
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    prvOpen(NAV_EDIT_SELECT_ROUTE, prvText(pTitle, s.nLang));
    return TRUE;
}

// The confirmation's callback for the choice. The list was left open during the question, so its
// position and direction are still those the user picked.
void T_NAV_vSRSelect(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvChooseRoute();
}

// Declining the confirmation closes the list as well, and the select callback is not called.
void T_NAV_vSRCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    if (prvState() == NAV_EDIT_SELECT_ROUTE) (void)prvClose();
    prvGood();
}

NAV_ROUTE_SELECT T_NAV_EDIT_GetRteSel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_RteSel;
}

namespace nav_edit
{
bool prvRouteSelectKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_ROUTE_SELECT& s = s_RteSel;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        (void)prvListMove(pMsg, &s.nPosition, &s.nTop, s.bAskDirection ? -1 : 0, (S32)s.nCount, ROWS);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
    {
        const bool bRight = pMsg->cursor == CURSOR_EAST;
        if (s.nPosition == -1)
        {
            // Right means Reverse and Left means Forward. A press towards the direction already
            // set changes nothing and is refused: Right on Forward switches, a second Right gives
            // the bad click.
            const bool bChange = (s.bReverse != FALSE) != bRight;
            if (bChange) s.bReverse = bRight ? TRUE : FALSE;
            prvClick(bChange);
        }
        else if (!bRight)
            prvBad();
        else if (s.pConfirmation)
        {
            // The list stays open behind the question, and the choice is made or dropped by the
            // two callbacks. Without a confirmation text it is made at once.
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(s.pConfirmation, prvLanguage()), T_NAV_vSRCancel,
                                                    T_NAV_vSRSelect, TRUE, 0);
            prvGood();
        }
        else
            prvChooseRoute();
        break;
    }
    default:
        break;
    }
    return true;
}

// This list has no selection; Up and Down scroll it by one row. Row -1 is the current position, so
// the top runs from -1 until the last waypoint shows: with 10 points it ends at 2, showing rows 2
// to 9.
bool prvRouteInfoKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_ROUTE_INFO& i = s_RteInfo;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    const S32 n = (S32)std::min<U32>(U_NAV_TWR_u32RouteCount(&i.Route), MAX_POINTS);
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
        if (i.nRteTop > -1)
        {
            --i.nRteTop;
            prvFieldClick(pMsg, true);
        }
        else
            prvFieldClick(pMsg, false);
        break;
    case CURSOR_SOUTH:
        if (i.nRteTop + ROWS < n)
        {
            ++i.nRteTop;
            prvFieldClick(pMsg, true);
        }
        else
            prvFieldClick(pMsg, false);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
        prvFieldClick(pMsg, false);
        break;
    default:
        break;
    }
    return true;
}
} // namespace nav_edit

void T_NAV_vSelectRouteRender(BITMAP* b)
{
    const NAV_ROUTE_SELECT& s = s_RteSel;
    const FONT_DEF* f = prvBold17();
    const COLOR text = prvColour(131);
    const U32 lang = s.nLang;
    T_NAV_vDrawTitleBoxString(b, s_state.s_pNavEditTitle);
    const POINT box{341, 109};
    G_BOX_vDrawRoundedFilled(b, prvColour(129), &box, 278, 296, 3);
    G_BOX_vDrawRounded(b, prvColour(131), &box, 278, 296, 3);
    // Held to the end, since the route pointers used for the rows and the footer lead into the
    // navigation data.
    L_MUTEX_Guard data(RES_NAV_DATA);
    for (S32 k = 0; k < ROWS; ++k)
    {
        const S32 r = s.nTop + k;
        if (r >= (S32)s.nCount) break;
        const S32 y = 340 - 32 * k;
        if (r == s.nPosition)
        {
            const POINT hl{346, y - 8};
            G_BOX_vDrawFilled(b, prvColour(128), &hl, 268, 29);
        }
        if (r == -1)
        {
            prvPut(b, text, 352, y, f, prvText(EDIT_Direction, lang));
            static const DB_TEXT_TABLE s_aDirections[2] = {EDIT_Forward, CUR_Reverse};
            static const U32 s_aDirectionValues[2] = {0, 1};
            // The selected direction row shows the selector control; otherwise a plain frame holds
            // the current choice as text.
            if (r == s.nPosition)
            {
                M_SELECTION_BOX_PARAMETERS p{
                    0, s_aDirections, nullptr, s_aDirectionValues, (U8)(s.bReverse ? 1 : 0), 2};
                U_MENU_vDrawControlSelectionBox(b, POINT{494, y - 4}, p.CurSelection, &p, 110, 26,
                                                prvColour(35));
            }
            else
            {
                const POINT wb{494, y - 6};
                G_BOX_vDraw(b, prvColour(130), &wb, 111, 26);
                prvPut(b, text, 500, y, f, prvText(s_aDirections[s.bReverse ? 1 : 0], lang));
            }
            continue;
        }
        const ROUTE* p = T_NAV_pGetRoute(s.au16SortedIndexes[r]);
        // A route that has gone since the list opened leaves its row blank, so the rows below keep
        // their places and still match nPosition.
        if (!p) continue;
        POINT at{352, y - 3};
        T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)prvRouteName(*p).c_str());
    }
    POINT tab{610, 130};
    T_NAV_vDrawScrollTab(b, &tab, 40, s.nTop > (s.bAskDirection ? -1 : 0), s.nTop + ROWS < (S32)s.nCount);
    const POINT footer{289, 7};
    G_BOX_vDrawRoundedFilled(b, prvColour(128), &footer, 382, 78, 5);
    G_BOX_vDrawRounded(b, prvColour(131), &footer, 382, 78, 5);
    // On the direction row no route is selected and the box stays empty. The limit of 348 for the
    // creation line is the space between its edges, 654 - 306.
    if (s.nPosition >= 0 && s.nPosition < (S32)s.nCount)
        if (const ROUTE* p = T_NAV_pGetRoute(s.au16SortedIndexes[s.nPosition]))
        {
            prvCreationLine(b, text, p->u32DateTime, 306, 22, 654, 348, f, lang);
            prvCountLine(b, 306, 52, U_NAV_TWR_u32RouteCount(p), lang, f);
        }
}

// ==== the route information ======================================================================

void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_ROUTE_INFO& i = s_RteInfo;
    i = NAV_ROUTE_INFO{};
    i.nRteTop = -1;
    i.nIndex = nIndex;
    i.nLang = prvLanguage();
    // The units are fixed at opening. Bearings are stored already converted to their unit, while
    // distances are kept in metres and formatted at each drawing.
    i.unitsBRG = H_DATABASE_CurrentUnits(D_HEADING);
    i.unitsDTG = H_DATABASE_CurrentUnits(D_DISTANCE);
    {
        // The inner block releases the navigation data before the dialog is opened; the waypoints
        // are needed only for working out the legs.
        L_MUTEX_Guard data(RES_NAV_DATA);
        T_NAV_vCopyRoute(nIndex, &i.Route);
        const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(&i.Route), MAX_POINTS);
        // Entry k is the leg from point k to point k + 1, so n points give n - 1 legs. Written as
        // k + 1 < n, the test also holds for n = 0, where an unsigned n - 1 would wrap round.
        for (U32 k = 0; k + 1 < n; ++k)
        {
            POINT a{}, b{};
            double brg = 0, metres = 0;
            // A leg with a freed waypoint or a failed calculation is skipped and keeps the values
            // of the reset record; the later legs are still worked out.
            if (!prvWaypointPoint(i.Route.anWaypoint[k], &a) ||
                !prvWaypointPoint(i.Route.anWaypoint[k + 1], &b) || !prvLeg(a, b, &brg, &metres))
                continue;
            i.fBRG[k] = (F32)prvBearingInUnits(brg, i.unitsBRG);
            i.fDTG[k] = (F32)metres;
        }
    }
    // The title: the given one, ": " and the route's name.
    static char s_sTitle[160];
    // The frame's state holds the title as a pointer, so the text must outlive this call, hence
    // the static buffer. It is cleared to remove the rest of a longer earlier title.
    std::memset(s_sTitle, 0, sizeof s_sTitle);
    const std::string title = prvJoin(prvJoin(prvText(pTitle, i.nLang), prvWiden(": ").c_str()).c_str(),
                                      prvRouteName(i.Route).c_str());
    // At most 158 of the 160 bytes are filled, which leaves two zero bytes as an end mark in the
    // 16-bit languages too. A longer title is cut.
    std::memcpy(s_sTitle, title.data(), std::min(title.size(), sizeof s_sTitle - 2));
    prvOpen(NAV_EDIT_ROUTE_INFO, s_sTitle);
}

NAV_ROUTE_INFO T_NAV_EDIT_GetRteInfo(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_RteInfo;
}

void T_NAV_vRouteInfoRender(BITMAP* b)
{
    const NAV_ROUTE_INFO& i = s_RteInfo;
    const FONT_DEF* f = prvBold17();
    const COLOR text = prvColour(131);
    const U32 lang = i.nLang;
    T_NAV_vDrawTitleBoxString(b, s_state.s_pNavEditTitle);
    const POINT box{289, 109};
    G_BOX_vDrawRoundedFilled(b, prvColour(129), &box, 382, 263, 3);
    G_BOX_vDrawRounded(b, prvColour(131), &box, 382, 263, 3);
    const S32 n = (S32)std::min<U32>(U_NAV_TWR_u32RouteCount(&i.Route), MAX_POINTS);
    // The route is the copy made at opening, but the waypoint names are read from the live data,
    // so a renamed waypoint shows its new name here.
    L_MUTEX_Guard data(RES_NAV_DATA);
    for (S32 k = 0; k < ROWS; ++k)
    {
        const S32 r = i.nRteTop + k;
        if (r >= n) break;
        const S32 y = 340 - 32 * k;
        if (r == -1)
        {
            prvPut(b, text, 296, y, f, prvText(EDIT_Current_Position, lang));
            S32 lat = 0, lon = 0;
            F32 dlat = 0, dlon = 0;
            BOOLEAN v1 = FALSE, v2 = FALSE, v3 = FALSE, v4 = FALSE;
            POINT first{};
            double brg = 0, metres = 0;
            // Unlike the stored legs, the one from the current position to the first waypoint is
            // worked out at each drawing, as the position moves. ILTD and ILND only have to be
            // present and valid; their values are not used. If anything is missing, the row shows
            // its label alone.
            if (H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &v1, nullptr) &&
                H_DATABASE_bFetchS32(FCID("ILON"), &lon, &v2, nullptr) &&
                H_DATABASE_bFetchFloat(FCID("ILTD"), &dlat, &v3, nullptr) &&
                H_DATABASE_bFetchFloat(FCID("ILND"), &dlon, &v4, nullptr) && v1 && v2 && v3 && v4 && n > 0 &&
                prvWaypointPoint(i.Route.anWaypoint[0], &first) &&
                prvLeg(POINT{lon, lat}, first, &brg, &metres))
                prvLegColumns(b, y - 16, metres, prvBearingInUnits(brg, i.unitsBRG), prvRegular14());
            continue;
        }
        POINT at{296, y - 3};
        T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f,
                                         (const BYTE*)prvWaypointName(i.Route.anWaypoint[r]).c_str());
        // The figures on a row belong to the leg that starts there, so the last waypoint has none.
        // They are set 16 pixels below the name.
        if (r + 1 < n) prvLegColumns(b, y - 16, i.fDTG[r], i.fBRG[r], prvRegular14());
    }
    POINT tab{629, 110};
    T_NAV_vDrawScrollTab(b, &tab, 40, i.nRteTop > -1, i.nRteTop + ROWS < n);
    const POINT footer{289, 20};
    G_BOX_vDrawRoundedFilled(b, prvColour(128), &footer, 382, 78, 5);
    G_BOX_vDrawRounded(b, prvColour(131), &footer, 382, 78, 5);
    prvCreationLine(b, text, i.Route.u32DateTime, 306, 34, 654, 348, f, lang);
    prvCountLine(b, 306, 64, (U32)n, lang, f);
}
