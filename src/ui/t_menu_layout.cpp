// The menu task's layout: row titles, bound names and the widths of the menu windows.
#include "ui/t_menu_priv.h"
#include "graphics/g_fonts.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/texts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/error.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/u_reset.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/language.h"
#include "ui/menu_priority.h"
#include "ui/u_menu_draw.h"
#include <algorithm>
#include <cmath>
#include <cstring>
// ---- menu layout -----------------------------------------------------------------------

namespace menu_task
{
using namespace u_menu_draw;

void prvLine(BITMAP* b, U32 colorIndex, S32 x0, S32 y0, S32 x1, S32 y1)
{
    POINT a = {x0, y0}, e = {x1, y1};
    G_LINE_vDraw(b, prvCol(colorIndex), &a, &e);
}

// A row title: the current language's text, else the English one in the current text form.
const char* prvTitle(DB_TEXT_TABLE t, char* buf, size_t size)
{
    // A missing title becomes an empty string, not null, so callers can measure or draw the result
    // without a test.
    if (!t) return "";
    // This pointer belongs to the text table, while the fallback below returns buf. The caller
    // must therefore keep buf alive as long as it uses the result.
    if (const char* s = t[nCurrentLanguage()]) return s;
    if (!t[0]) return "";
    U_WSTRING_vNarrow2Unicode(buf, t[0], (U32)size);
    return buf;
}

ROW_TEXT prvItemTitle(const menu_item* it)
{
    ROW_TEXT t;
    t.s = prvTitle(it->pMenuTitle, t.buf, sizeof t.buf);
    return t;
}

// The slot digit is in the top byte, so a plain range test would also let through ids that differ
// in the lower three characters. Comparing those bytes with IRT0 leaves just the five slots, '0'
// to '4'.
bool prvIsRouteId(FOURCHARID id)
{
    return id == CLRT || (id >= IRT0 && id <= IRT4 && (id & 0x00FFFFFF) == (IRT0 & 0x00FFFFFF));
}

// The route or waypoint an action list bound to a store id shows; its name and icon.
const char* prvBoundName(const menu_item* it, const ICON** ppIcon)
{
    // Reads the shared records only; prvCopyBound has to run first for the name to be current.
    // Pass a null ppIcon when just the name is wanted.
    const FOURCHARID id = it->parameters.actionList.FourCharId;
    if (ppIcon) *ppIcon = nullptr;
    if (id == CLRT || prvIsRouteId(id))
    {
        if (ppIcon) *ppIcon = &route_icon_menu;
        // The top byte is a character, so slot '2' is 50 - 48 = 2.
        return id == CLRT ? s_shared.s_LastSavedRoute.sName
                          : s_shared.s_CursoredRouteList[(id >> 24) - '0'].sName;
    }
    if (id == CLWC || id == ICWP)
    {
        const WAYPOINT& w = id == CLWC ? s_shared.s_LastCreatedWaypoint : s_shared.s_CursorWaypoint;
        // The icon number comes from the waypoint record, so it is checked against the table size;
        // an out-of-range one leaves the icon null.
        if (ppIcon && w.u8Icon < NAV_ICON_COUNT) *ppIcon = g_NAV_Icons_Large[w.u8Icon];
        return w.sName;
    }
    return nullptr;
}

// Copies the record an action list's store id names (a fault for any other id).
static void prvCopyBound(menu_item* it)
{
    const FOURCHARID id = it->parameters.actionList.FourCharId;
    // This stays as the record number if the fetch does not supply one.
    U32 v = 0xFFFF;
    (void)H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    if (prvIsRouteId(id) && id != CLRT)
        T_NAV_vCopyRoute(v, &s_shared.s_CursoredRouteList[(id >> 24) - '0']);
    else if (id == CLRT)
        T_NAV_vCopyRoute(v, &s_shared.s_LastSavedRoute);
    else if (id == CLWC || id == ICWP)
    {
        WAYPOINT& w = id == CLWC ? s_shared.s_LastCreatedWaypoint : s_shared.s_CursorWaypoint;
        T_NAV_vCopyWaypoint(v, &w);
        // The row takes the waypoint's own icon. A number outside the table leaves the icon the
        // row already had.
        if (w.u8Icon < NAV_ICON_COUNT) it->pMenuIcon = g_NAV_Icons_Large[w.u8Icon];
    }
    else if (id == ICIT)
    {
        // Express rows bound to the cursor item carry its mark; there is no record to copy.
    }
    else
    {
        ERROR_error("t_menu", __LINE__, "FCID Not in menu list");
        U_RESET_vReset(0, 0);
    }
}

// Rounds an even size down to odd: 8 gives 7, and 7 stays 7.
static S32 prvOdd(S32 v)
{
    return v % 2 == 0 ? v - 1 : v;
}

// Width of the arrows either side of a focused selector.
static S32 prvSelectorArrow(const M_SELECTION_BOX_PARAMETERS& s)
{
    // Text choices use the font's height. A selector with icons only uses the height of its last
    // icon, so that one stands for the whole set.
    S32 h = (S32)G_STRING_u32GetHeight(U_MENU_pBold14());
    if (!s.pSelectionList && s.pSelectionIcons && s.numberSelections > 0)
        h = (S32)G_ICON_u32GetHeight(s.pSelectionIcons[s.numberSelections - 1]);
    // A height of 17 halves to 8, becomes 7 and gives 8; a height of 18 gives 9 and then 10. The
    // arrow size is thus even.
    return prvOdd(h / 2) + 1;
}

// Finds the room the widest choice needs, so the selector keeps its width while the user steps
// through. With neither texts nor icons it is 0.
static S32 prvSelectorChoices(const M_SELECTION_BOX_PARAMETERS& s)
{
    S32 c = 0;
    for (U32 i = 0; i < s.numberSelections; ++i)
    {
        if (s.pSelectionList)
        {
            S32 w = prvW(U_MENU_pBold14(), prvLangText(s.pSelectionList[i]));
            // Rounded up to an even width plus a margin of 4: 31 becomes 32 and then 36.
            c = std::max(c, (w + 1) / 2 * 2 + 4);
        }
        else if (s.pSelectionIcons)
            c = std::max(c, (S32)G_ICON_u32GetWidth(s.pSelectionIcons[i]) + 2);
    }
    return c;
}

// The two end labels of a numeric control. leftIsText records that the left one came from a text
// table, for which sliders add a gap of 4.
struct LABELS
{
    const char *left, *right;
    bool leftIsText;
};

// Each side is chosen separately: a text table wins over the formatted limit string.
static LABELS prvLabels(DB_TEXT_TABLE l, DB_TEXT_TABLE r, const char* minString, const char* maxString)
{
    return {l ? prvLangText(l) : minString, r ? prvLangText(r) : maxString, l != nullptr};
}

// An empty suffix is turned into null, so callers see one form for "no suffix".
static const char* prvSuffix(DB_TEXT_TABLE t)
{
    const char* s = prvLangText(t);
    return s && !U_WSTRING_bIsStringNull(s) ? s : nullptr;
}

// Top-row and bottom-row widths of one item.
static void prvItemWidths(menu_item* it, bool focused, S32* T, S32* B)
{
    const FONT_DEF *r17 = U_MENU_pRegular17(), *b17 = U_MENU_pBold17();
    const S32 t = prvW(r17, prvItemTitle(it).s);
    const int lang = nCurrentLanguage();
    CONTROL_PARAMETERS& p = it->parameters;
    *T = t + 20;
    *B = 0;
    switch (it->control)
    {
    case M_ACTION_EXT:
        *T = p.actionExt.bDispIconOnly ? prvW(b17, it->value_string) : *T + prvW(b17, it->value_string);
        break;
    case M_SELECTION_BOX:
        // Without the focus a selector shows just its current value; with it, the box must hold
        // any choice plus an arrow on each side.
        if (!focused)
            *B = prvW(r17, it->value_string) + 20;
        else
        {
            // The left edge comes from s_minMenuWidth, which T_MENU_u32FindMinMenuWidths sets at
            // its end, so this uses the width of the previous pass.
            const S32 L = std::max<S32>(0, T_MENU_s32MenuLeft(S.s_minMenuWidth));
            // The upper limit is applied last and wins. With L = 100, choices needing 700 are cut
            // to 650; small ones are raised to 148.
            S.s_minSelectorWidth =
                (U32)std::min<S32>(std::max<S32>(148, prvSelectorChoices(p.selector)), 750 - L);
            *B = (S32)S.s_minSelectorWidth + 2 * prvSelectorArrow(p.selector) + 28;
        }
        *T += prvW(b17, it->value_string);
        break;
    case M_PROGRESS_BAR:
    {
        const M_PROGRESS_BAR_PARAMETERS& s = p.progress;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *T = t + prvW(r17, H_DATABASE_pcUnitsString(it->units, (U32)lang)) +
             std::max(prvW(r17, l.left), prvW(r17, l.right)) + 30 + prvW(r17, prvSuffix(s.valueStrSuffix));
        *B = prvW(b17, l.left) + prvW(b17, l.right) + 164;
        break;
    }
    case M_NUMERIC_ENTRY:
    {
        const M_NUMERIC_ENTRY_PARAMETERS& s = p.numEntry;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *T = t + prvW(b17, H_DATABASE_pcUnitsString(it->units, (U32)lang)) +
             std::max(prvW(b17, l.left), prvW(b17, l.right)) + 36 + prvW(b17, prvSuffix(s.valueStrSuffix));
        *B = prvW(b17, l.left) + prvW(b17, l.right) +
             (S32)T_MENU_u32FindNumericEntryBoxWidth(&s, it->dataFormat) + 64;
        break;
    }
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
    {
        const M_SLIDER_PARAMETERS& s = p.slider;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *B = prvW(b17, l.left) + (l.leftIsText ? 4 : 0) + prvW(b17, l.right) + 162;
        // A copy, so the digits can be overwritten without changing the shown value. The copy has
        // a fixed length, so value_string must be at least 80 bytes long.
        char fours[80];
        memcpy(fours, it->value_string, sizeof fours);
        // Every digit position as wide as the widest digit, so the menu does not jitter.
        if (!U_WSTRING_bIsUnicodeLanguage())
            for (char* c = fours; *c; ++c)
                *c = '4';
        *T = t + 20 + prvW(b17, fours) + prvW(b17, prvSuffix(s.valueStrSuffix));
        break;
    }
    case M_LEFT_RIGHT_ACTION:
    {
        const M_LEFT_RIGHT_ACTION_PARAMETERS& s = p.leftRightAction;
        *B = prvW(r17, prvLangText(s.right.pText)) + 30 +
             (s.left.pText ? prvW(r17, prvLangText(s.left.pText)) + 20 : 20) + 30;
        break;
    }
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        *T = t + 54 + 22;
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        // The record is copied before its name is measured, because prvBoundName reads the shared
        // copy. Measuring the menu therefore also refreshes the data these rows show.
        if (p.actionList.FourCharId)
        {
            prvCopyBound(it);
            *T += prvW(r17, "-") + prvW(r17, prvBoundName(it, nullptr));
        }
        else
            *T += prvW(b17, it->value_string);
        break;
    case M_ACTION:
        *T += prvW(b17, it->value_string);
        if (it->priority == MENU_CURRENT_ACTIVE_ROUTE)
        {
            // Starts negative so that a missing route number is skipped; the shared copy then
            // keeps its earlier contents.
            S32 r = -1;
            if (H_DATABASE_bFetchS32(CCRT, &r, nullptr, nullptr) && r >= 0)
                T_NAV_vCopyRoute((U32)r, &s_shared.s_CurrentTravelingRoute);
        }
        break;
    default:
        *T += prvW(b17, it->value_string);
        break;
    }
}

// Unsigned digit places of a range end; an end of 0 or below has one.
static S32 prvDigits(double m, S32 extra)
{
    // The logarithm of 0 is minus infinity and that of a negative number is not a number, so both
    // fall back to zero. For 255 it is 2.4, which floors to 2 and with extra = 1 gives three
    // places.
    const double l = std::log10(m);
    return (std::isfinite(l) ? (S32)std::floor(l) : 0) + extra;
}
} // namespace menu_task

S32 T_MENU_s32MenuLeft(U32 u32Width)
{
    const S32 X = (S32)T_INFO_u32XOrigin(), W = (S32)u32Width;
    // Centres in the space right of the info area if the menu fits there, else on the whole
    // screen. If SCREEN_W were 800, origin 200 and width 400 would give 199 + 100 = 299; origin
    // 500 would give 199.
    const S32 L = X < SCREEN_W - W ? X - 1 + (SCREEN_W - X - W) / 2 : (SCREEN_W - W) / 2 - 1;
    return L < 0 ? 0 : L;
}

U32 T_MENU_u32FindNumericEntryBoxWidth(const M_NUMERIC_ENTRY_PARAMETERS* p, DATA_FORMAT f)
{
    // Both ends of the range are measured because the lower one can need more places. For a float
    // with maximum 99.9, minimum 0 and precision 1 that is 2 + 1 = 3. The last branch adds one
    // more place for signed values.
    S32 d;
    if (f == DF_FLOAT)
        d = p->u8precision + std::max(prvDigits(std::max(0.0, std::trunc((double)p->maxValue.fValue)), 1),
                                      prvDigits(std::max(0.0, std::trunc((double)p->minValue.fValue)), 1));
    else if (f == DF_UNSIGNED32)
        d = std::max(prvDigits(p->maxValue.u32Value, 1), prvDigits(p->minValue.u32Value, 1));
    else
        d = std::max(prvDigits(p->maxValue.s32Value, 2), prvDigits(p->minValue.s32Value, 2));
    char sample[12] = {};
    const S32 narrowMax = 11, wideMax = 5;
    // Eleven narrow digits leave the last zero byte of sample as its end. The wide limit is lower
    // because the text is widened in place within the same 12 bytes.
    d = std::max<S32>(1, std::min(d, U_WSTRING_bIsUnicodeLanguage() ? wideMax : narrowMax));
    for (S32 i = 0; i < d; ++i)
        sample[i] = '0';
    U_WSTRING_vReplaceNarrowWithWide(sample, sizeof sample);
    return (U32)prvW(U_MENU_pBold14(), sample) + 6;
}

U32 T_MENU_u32FindMinMenuWidths(S16 numMenuItems)
{
    // Held for the whole pass, since the item strings, the selector width and the menu width are
    // all shared state.
    L_MUTEX_Guard g(RES_MENU);
    // Cleared first, so it stays zero unless the highlighted item turns out to be a selection box.
    S.s_minSelectorWidth = 0;
    S32 W = 0;
    for (S16 i = 0; i < numMenuItems && i < S.s_numActiveMenuItems; ++i)
    {
        menu_item* it = S.s_activeMenuList[i];
        // Must come before measuring: prvItemWidths reads value_string and the limit strings, and
        // old ones would give an old width.
        T_MENU_vUpdateDisplayStrings(it, FALSE);
        S32 T, B;
        prvItemWidths(it, i == S.s_activeMenuItemIndex, &T, &B);
        W = std::max(W, std::max(T, B));
    }
    // An empty menu is sized for the message shown in place of the rows.
    if (numMenuItems <= 0 || S.s_numActiveMenuItems == 0)
        W = prvW(U_MENU_pRegular17(), prvLangText(No_Menus_Available)) + 12;
    const S32 L = T_MENU_s32MenuLeft((U32)W);
    // Keeps the right edge on the screen. The left edge was worked out from the untrimmed width:
    // if SCREEN_W were 800, W = 799 would give L = 0 and be cut to 797.
    if (SCREEN_W - L < W + 2) W = 797 - L;
    S.s_minMenuWidth = (U32)W;
    return (U32)W;
}

U32 T_MENU_u32GetMinMenuWidth(void)
{
    L_MUTEX_Guard g(RES_MENU);
    // One more than the stored width, so the result differs from what T_MENU_u32FindMinMenuWidths
    // returned.
    return S.s_minMenuWidth + 1;
}
