// The fishing-spot menu layer, on the view task's thread: the loading progress, else the
// header, the tabs with the rows of the shown one, the side panel with the lake's preview and
// point counts, the open popup or side lists, and the search progress. It resolves the
// selection pointers the keys act on and hands the end of a search to the task.
#include "fishing/sfs.h"
#include "fishing/t_pellandorix_priv.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace pellandorix;

namespace
{
// Indices into the global colour table, which prvCol turns into colours. The drawing helpers below
// take such an index and not a COLOR; only the preview's background is a COLOR used directly.
constexpr U32 COL_BLACK = 32, COL_WHITE = 35, COL_GREY = 236, COL_DARK = 237, COL_SLATE = 238,
              COL_NEAR_BLACK = 239, COL_PALE_GOLD = 240, COL_AMBER = 241, COL_BROWN = 242;
constexpr COLOR PREVIEW_BACKGROUND = 0x0400;
constexpr int NAME_CHARS = 40; // a longer lake name shows 39 characters and "..."

// The lookup has no range check, so i must be a valid index of the table; pass one of the COL_
// constants.
COLOR prvCol(U32 i)
{
    return gCOLOR_pcolColorTable[i];
}

// Decides the font in the three getters below. Texts must be in the matching string form, which is
// why narrow text goes through prvForm before it is measured or drawn.
bool prvWide()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}
const FONT_DEF* prvBold17()
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF* prvRegular17()
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
const FONT_DEF* prvRegular16()
{
    return prvWide() ? arialuni_size16_font_def_ptr : myriad_pro_size16_font_def_ptr;
}

// Picks the entry for the current language at each call, so a language change shows at the next
// draw. A null table gives an empty text, and the result must not be freed.
const char* prvText(DB_TEXT_TABLE t)
{
    return t ? t[nCurrentLanguage()] : "";
}

// An 8-bit text in the current language's string form.
void prvForm(char* out, size_t n, const char* narrow)
{
    U_WSTRING_vNarrow2Unicode(out, narrow, (U32)n);
}

// Width in pixels for exactly this font; measure with the font that will draw the text, or
// centring and right alignment drift.
U32 prvWidth(const FONT_DEF* f, const char* s)
{
    return G_STRING_u32GetWidth(f, (const BYTE*)s);
}
void prvPut(BITMAP* b, U32 colour, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT p = {x, y};
    G_STRING_vPut(b, prvCol(colour), &p, f, (const BYTE*)s);
}
// Right-aligned to x.
void prvPutRight(BITMAP* b, U32 colour, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    prvPut(b, colour, x - (S32)prvWidth(f, s), y, f, s);
}

// The fill goes first because the outline covers the same rectangle's edge. The point is the lower
// left corner: y grows upwards on this layer, so the header at y 440 lies above the content panel
// at y 22.
void prvBox(BITMAP* b, U32 fill, U32 outline, S32 x, S32 y, U32 w, U32 h)
{
    POINT p = {x, y};
    G_BOX_vDrawFilled(b, prvCol(fill), &p, w, h);
    G_BOX_vDraw(b, prvCol(outline), &p, w, h);
}
void prvLine(BITMAP* b, U32 colour, S32 x0, S32 y0, S32 x1, S32 y1)
{
    POINT a = {x0, y0}, e = {x1, y1};
    G_LINE_vDraw(b, prvCol(colour), &a, &e);
}
// A one-pixel bevel inside a box: light on the left and top, dark on the right and bottom.
void prvBevel(BITMAP* b, U32 light, U32 dark, S32 x, S32 y, S32 w, S32 h)
{
    prvLine(b, light, x + 1, y + 1, x + 1, y + h - 2);
    prvLine(b, light, x + 1, y + h - 2, x + w - 2, y + h - 2);
    prvLine(b, dark, x + w - 2, y + 1, x + w - 2, y + h - 2);
    prvLine(b, dark, x + 1, y + 1, x + w - 2, y + 1);
}
// Rings in amber, each one pixel inside the last.
void prvRings(BITMAP* b, S32 x, S32 y, S32 w, S32 h, int n = 3)
{
    for (int i = 0; i < n; ++i)
    {
        POINT p = {x + i, y + i};
        G_BOX_vDraw(b, prvCol(COL_AMBER), &p, (U32)(w - 2 * i), (U32)(h - 2 * i));
    }
}
// Takes the icon's position by value and passes it as a POINT, like prvPut does for text.
void prvIcon(BITMAP* b, const ICON* icon, S32 x, S32 y)
{
    POINT p = {x, y};
    G_ICON_vPut(b, icon, &p);
}

// Left edge of the area the menu may use; the origins below centre their boxes between it and the
// right edge at 800.
S32 prvXO()
{
    return (S32)T_INFO_u32XOrigin();
}
// Centres the 640 pixel wide menu between the origin and 800. An origin of 0 gives 80, one of 100
// gives 130, and one of 160 gives 160, where the menu fills the area exactly.
S32 prvXL()
{
    return prvXO() + (160 - prvXO()) / 2;
}
// Right edge of the menu, held at 800 for origins beyond 160, where prvXL() + 640 would pass the
// screen's edge. The side panel hangs on this edge and the content panel on prvXL().
S32 prvXR()
{
    return std::min(prvXL() + 640, 800);
}

// Thousands grouped with commas, as "%'d" in the "en_US" numeric locale, then a blank; by
// hand, since the locale is process-wide and this is the view thread.
void prvGrouped(char* out, size_t n, S32 v)
{
    char digits[16];
    snprintf(digits, sizeof digits, "%d", v < 0 ? -v : v);
    const size_t len = strlen(digits);
    char buf[32];
    size_t k = 0;
    if (v < 0) buf[k++] = '-';
    // A comma goes in wherever the number of digits still to come is a multiple of three, but
    // never before the first. For 1234567 that is at i = 1 and i = 4, giving "1,234,567 ". The
    // sign is already in buf, so it takes no part in the count.
    for (size_t i = 0; i < len; ++i)
    {
        if (i > 0 && (len - i) % 3 == 0) buf[k++] = ',';
        buf[k++] = digits[i];
    }
    buf[k++] = ' ';
    buf[k] = 0;
    snprintf(out, n, "%s", buf);
}

// Draws the title bar with the menu's name, ": " and the lake's name.
void prvHeader(BITMAP* b)
{
    const S32 XL = prvXL();
    prvBox(b, COL_SLATE, COL_BLACK, XL, 440, 640, 40);
    prvBevel(b, COL_DARK, COL_NEAR_BLACK, XL, 440, 640, 40);
    char name[128];
    // The length is counted on the 8-bit name, before conversion, so the cut does not depend on
    // the language's string form. A name of exactly 40 characters is shown whole; one of 41
    // becomes 39 characters and the dots.
    const size_t len = strlen(s_state.s_cLakeName);
    if (len > NAME_CHARS)
        snprintf(name, sizeof name, "%.39s...", s_state.s_cLakeName);
    else
        snprintf(name, sizeof name, "%s", s_state.s_cLakeName);
    // The title from the text table is already in the language's form, while the colon and the
    // lake's name are 8-bit. Each of those is converted in part before it is appended, as mixing
    // the two forms in one buffer would garble the text.
    char text[512], part[300];
    U_WSTRING_vw_strncpy(text, prvText(CUR_Pellandorix), sizeof text, FALSE);
    prvForm(part, sizeof part, ": ");
    U_WSTRING_vw_strncat(text, part, sizeof text, FALSE);
    prvForm(part, sizeof part, name);
    U_WSTRING_vw_strncat(text, part, sizeof text, FALSE);
    prvPut(b, COL_WHITE, XL + 10, 452, prvBold17(), text);
}

// Titles of the set, active sub-items joined by ", ", shortened with "..." to fit 468 pixels.
void prvSummary(BITMAP* b, const SFS_menu_item* popup, S32 RX, S32 y)
{
    const FONT_DEF* f = prvBold17();
    // Eight bytes are enough for three characters and a terminator even at two bytes each, so a
    // longer separator or ellipsis needs larger buffers.
    char sep[8], dots[8];
    prvForm(sep, sizeof sep, ", ");
    prvForm(dots, sizeof dots, "...");
    const char* titles[16];
    int n = 0;
    U32 sum = 0;
    bool bLeftOut = false;
    for (const SFS_menu_item* s = popup->pSubMenu; s && n < 16; s = s->pNextMenu)
    {
        // Only active sub-items with the value 1 are listed. The spot-limiting item is passed over
        // by its English title, so the test holds in every language.
        if (!s->bActive || s->s16CurrentSelection != 1 ||
            strcmp(prvEnglish(s->pMenuTitle), "Limit Search to Spot on Spots") == 0)
            continue;
        const U32 w = prvWidth(f, prvText(s->pMenuTitle));
        // This first pass adds up the titles alone, without separators. Widths of 200, 180 and 100
        // stop at the third, since 480 is over 467. The walk ends there, so a later, narrower
        // title is not tried, and a first title that is too wide leaves nothing to draw.
        if (sum + w > 467)
        {
            bLeftOut = true;
            break;
        }
        sum += w;
        titles[n++] = prvText(s->pMenuTitle);
    }
    if (n == 0) return;
    // Builds the text afresh for the first count titles, so it can be called again with fewer.
    auto join = [&](int count, bool bDots, char* out, size_t size)
    {
        // Two zero bytes make the buffer empty both as an 8-bit string and as one of two-byte
        // characters, so the appends start at its beginning.
        out[0] = out[1] = 0;
        for (int i = 0; i < count; ++i)
        {
            if (i) U_WSTRING_vw_strncat(out, sep, (U32)size, FALSE);
            U_WSTRING_vw_strncat(out, titles[i], (U32)size, FALSE);
        }
        if (bDots) U_WSTRING_vw_strncat(out, dots, (U32)size, FALSE);
    };
    char text[1024];
    join(n, false, text, sizeof text);
    // The second pass measures the real text with its separators. Titles of 200, 150 and 100 pass
    // the first limit with 450, but two separators of 12 make 474, so the last title is dropped
    // and the dots added. If the dots push it over 468 again, one more title goes; the first title
    // is kept in any case.
    if (bLeftOut || prvWidth(f, text) > 468)
    {
        int keep = n;
        if (prvWidth(f, text) > 468 && keep > 1) --keep;
        join(keep, true, text, sizeof text);
        if (prvWidth(f, text) > 468 && keep > 1) join(--keep, true, text, sizeof text);
    }
    prvPutRight(b, COL_AMBER, RX + 478, y, f, text);
}

// Lays the tabs out from left to right: a tab that is not shown takes 51 pixels, the shown one
// takes the width of its icon and title. The content panel and its rows are drawn from inside the
// loop, when the shown tab is reached.
void prvTabs(BITMAP* b)
{
    static const ICON* const icons[] = {&JQ_Tavix_Pellandorix_Tab_Icon_Options,
                                        &JQ_Tavix_Pellandorix_Tab_Icon_Species,
                                        &JQ_Tavix_Pellandorix_Tab_Icon_Advanced};
    static const ICON* const highlights[] = {&JQ_Tavix_Pellandorix_Tab_Icon_Options_Over,
                                             &JQ_Tavix_Pellandorix_Tab_Icon_Species_Over,
                                             &JQ_Tavix_Pellandorix_Tab_Icon_Advanced_Over};
    // Per-tab shift of the title towards its icon; it enters both the tab's width and the title's
    // position, so the two stay in step.
    static const S32 s_s32IconFudgePos[] = {-13, -8, -13};
    const S32 XL = prvXL(), XR = prvXR();
    S32 x = XL;
    // Read once, so that a tab change by the task's thread in the middle of the loop cannot make
    // two tabs, or none, look shown.
    const S16 shown = s_state.s_s16CurrentTab.load();
    for (S16 t = 0; t < SFS_NUM_TABS; ++t)
    {
        if (t != shown)
        {
            prvBox(b, COL_SLATE, COL_BLACK, x, 401, 51, 39);
            prvIcon(b, icons[t], x, 401);
            prvBevel(b, COL_GREY, COL_NEAR_BLACK, x, 401, 51, 39);
            x += 51;
            continue;
        }
        // The 71 is 60 pixels before the title and 11 after it. With a shift of -8 and a title 60
        // pixels wide, W is 123; the title starts at x + 52 and ends at x + 112, 11 pixels before
        // the tab's edge.
        const S32 W = s_s32IconFudgePos[t] +
                      (S32)prvWidth(prvBold17(), prvText(s_state.s_SFSMenuTabs[t].pTabTitle)) + 71;
        prvBox(b, COL_DARK, COL_BLACK, x, 399, (U32)W, 41);
        prvIcon(b, highlights[t], x, 400);
        prvPut(b, COL_WHITE, x + s_s32IconFudgePos[t] + 60, 413, prvBold17(),
               prvText(s_state.s_SFSMenuTabs[t].pTabTitle));
        prvLine(b, COL_GREY, x + 1, 439, x + W - 2, 439);
        prvLine(b, COL_DARK, x + 1, 399, x + W - 2, 399);
        // Index 0 means the selection is on the tab itself and not on a row, so the rings go round
        // the tab.
        if (s_state.s_SFSMenuTabs[t].s16CurrentMenuIndex == 0) prvRings(b, x, 400, W, 40);
        // The content panel joins the shown tab.
        prvBox(b, COL_DARK, COL_BLACK, XL, 22, 488, 378);
        prvLine(b, COL_GREY, XL + 1, 23, XL + 1, 398);
        prvLine(b, COL_SLATE, XL + 486, 23, XL + 486, 398);
        T_PELLANDORIX_vDrawOpenedTab(b);
        x += W;
    }
    // Fills the strip between the last tab and the side panel, which starts at XR - 152. Nothing
    // is drawn when a long title has already used up that space.
    if (x < XR - 152) prvBox(b, COL_SLATE, COL_BLACK, x, 400, (U32)(XR - 152 - x), 40);
}

// Draws the point counts in the box above y 20 and the lake's preview above it, from y 289. The
// preview's background is painted first, so that the engine's picture lies on top of it.
void prvSidePanel(BITMAP* b)
{
    const S32 XR = prvXR();
    prvBox(b, COL_SLATE, COL_BLACK, XR - 152, 20, 152, 268);
    prvLine(b, COL_NEAR_BLACK, XR - 2, 21, XR - 2, 286);
    prvLine(b, COL_GREY, XR - 151, 21, XR - 151, 286);
    POINT pv = {XR - 152, 289};
    G_BOX_vDrawFilled(b, PREVIEW_BACKGROUND, &pv, 150, 150);
    Sfs_vRenderPreview(b, pv);
    const FONT_DEF* f = prvRegular16();
    char text[256], part[128];
    // Both lambdas build their line in the shared text buffer and draw it before returning, so the
    // next call may overwrite it.
    auto label = [&](DB_TEXT_TABLE t, S32 y)
    {
        U_WSTRING_vw_strncpy(text, prvText(t), sizeof text, FALSE);
        prvForm(part, sizeof part, ": ");
        U_WSTRING_vw_strncat(text, part, sizeof text, FALSE);
        prvPut(b, COL_WHITE, XR - 142, y, f, text);
        prvLine(b, COL_GREY, XR - 142, y - 11, XR - 13, y - 11);
    };
    auto count = [&](S32 v, S32 y)
    {
        char n[32];
        prvGrouped(n, sizeof n, v);
        // prvGrouped ends with a blank, which separates the number from the unit appended here.
        prvForm(text, sizeof text, n);
        U_WSTRING_vw_strncat(text, prvText(PQ_pts), sizeof text, FALSE);
        prvPut(b, COL_AMBER, XR - 142, y, f, text);
    };
    label(PQ_Entire_Lake, 263);
    count((S32)Sfs_GetTotalPoints(), 228);
    label(PQ_Identified, 196);
    count(Sfs_GetTotalSearchResultPoints(), 161);
}

// Draws a selector's value. A selected row has it centred in span pixels from centreLeft, in white
// with arrows; any other row has it right-aligned to rightX in amber. Each form ignores the
// other's position arguments, so callers pass zeros for them. A selection outside the choices
// draws as empty text.
void prvChoice(BITMAP* b, const SFS_menu_item* p, S32 centreLeft, S32 span, S32 y, bool bSelected, S32 rightX)
{
    const char* c = p->s16CurrentSelection >= 0 && p->s16CurrentSelection < p->s16NumChoices
                        ? prvText(p->pChoices[p->s16CurrentSelection])
                        : "";
    const FONT_DEF* f = prvBold17();
    if (!bSelected)
    {
        prvPutRight(b, COL_AMBER, rightX, y, f, c);
        return;
    }
    const S32 w = (S32)prvWidth(f, c), x = centreLeft + (span - w) / 2;
    prvPut(b, COL_WHITE, x, y, f, c);
    // An arrow appears only on the side where the keys can still move: the first choice has no
    // left arrow and the last no right one, as selectors do not wrap.
    if (p->s16CurrentSelection > 0) prvIcon(b, &JQ_Tavix_Selection_Arrow_Left, x - 32, y - 8);
    if (p->s16CurrentSelection < p->s16NumChoices - 1)
        prvIcon(b, &JQ_Tavix_Selection_Arrow_Right, x + w + 3, y - 8);
}

// Writes the depth with its unit, converted as a whole; the number is shown as it is stored,
// without conversion between metres and feet.
void prvSliderValue(BITMAP* b, const SFS_menu_item* p, S32 rightX, S32 y)
{
    char v[32], text[64];
    snprintf(v, sizeof v, "%d%s", (int)p->s16CurrentSelection,
             s_state.s_eCurrentDepthUnit.load() == U_METRES ? "m" : "ft");
    prvForm(text, sizeof text, v);
    prvPutRight(b, COL_AMBER, rightX, y, prvBold17(), text);
}

// Draws the selected slider row: the tray between "0" and the lake's greatest depth in the current
// unit, the fill, and the value at the upper right.
void prvSlider(BITMAP* b, const SFS_menu_item* p, S32 PX, S32 y)
{
    const S32 tx = PX + 139;
    prvIcon(b, &JQ_Tavix_Slider_Tray, tx, y + 3);
    char text[32];
    prvForm(text, sizeof text, "0");
    prvPutRight(b, COL_WHITE, tx - 7, y + 8, prvRegular17(), text);
    const S32 maxDepth = Sfs_GetMaxDepth((UNIT_TYPE)s_state.s_eCurrentDepthUnit.load());
    char m[16];
    snprintf(m, sizeof m, "%d", (int)maxDepth);
    prvForm(text, sizeof text, m);
    prvPut(b, COL_WHITE, tx + 140, y + 8, prvRegular17(), text);
    // A lake of no depth fills nothing rather than dividing by it.
    const long columns = maxDepth > 0 ? lroundf(126.0f / (float)maxDepth * (float)p->s16CurrentSelection) : 0;
    // The fill is a one-column icon repeated over 126 columns. With a greatest depth of 60, a
    // value of 20 gives 126 / 60 * 20 = 42 columns. The second limit keeps the fill in the tray
    // when the stored value is greater than this lake's depth.
    for (long i = 0; i < columns && i < 126; ++i)
        prvIcon(b, &JQ_Tavix_Slider_Fill, tx + 3 + (S32)i, y + 11);
    prvSliderValue(b, p, PX + 400, y + 32);
}

void prvPopup(BITMAP* b)
{
    // T_PELLANDORIX_vFindTopAndBottom returns at once unless this flag is set, so it must be
    // raised before that call; it is cleared again at the end of the draw.
    s_state.s_bPopupMenuUp = TRUE;
    // Centres the 410 pixel wide popup between the origin and 800: an origin of 0 gives 195.
    const S32 XO = prvXO(), PX = XO + (390 - XO) / 2;
    POINT all = {XO, 0};
    G_BOX_vDrawFilledAlpha(b, prvCol(COL_NEAR_BLACK), &all, (U32)(800 - XO), 480,
                           T_INFO_u8ConvertAlphaVector(51));
    prvBox(b, COL_SLATE, COL_BLACK, PX - 1, 440, 412, 40);
    prvBevel(b, COL_GREY, COL_NEAR_BLACK, PX - 1, 440, 412, 40);
    prvPut(b, COL_WHITE, PX + 10, 452, prvBold17(), prvText(s_state.s_pFirstSubmenu->pParentMenuTitle));
    // The order matters: the first call counts the active rows, and the second uses that count to
    // place the scroll window. Both must run before the box is sized and the rows are drawn.
    T_PELLANDORIX_vSetActiveMenuItems();
    T_PELLANDORIX_vFindTopAndBottom();
    const S16 n = s_state.s_s16ActiveSubMenus;
    // Rows are 54 pixels high. Three rows give 440 - 164 = 276; from eight rows on the bottom is
    // fixed at 37, which leaves a strip under the seven visible rows for the scroll icon.
    const S32 bodyBottom = n < 8 ? 440 - (54 * n + 2) : 37;
    prvBox(b, COL_DARK, COL_BLACK, PX - 1, bodyBottom, 412, (U32)(440 - bodyBottom));
    const S16 selected =
        s_state.s_pSelectedMenuItem ? s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex : 0;
    S32 y = 386;
    S16 index = 0;
    for (SFS_menu_item* p = s_state.s_pFirstSubmenu; p; p = p->pNextMenu)
    {
        // Inactive rows are passed over before counting, so index numbers the active rows only, in
        // the same way as s16CurrentSubMenuIndex.
        if (!p->bActive) continue;
        ++index;
        // Rows outside the window are counted but do not move y, so the window's first row lands
        // at the top. With a window of 3 to 9, row 3 is at 386 and row 9 at 62.
        if (index < s_state.s_s16TopMenuIndex || index > s_state.s_s16BottomMenuIndex) continue;
        prvPut(b, COL_WHITE, PX + 10, y + 32, prvRegular17(), prvText(p->pMenuTitle));
        if (p->eMenuType == CHECKBOX)
            prvIcon(b, p->s16CurrentSelection ? &JQ_Tavix_9_10_Checkbox_On : &JQ_Tavix_9_10_Checkbox_Off,
                    PX + 399 - 54, y);
        if (index == selected)
        {
            {
                // Turns the selected index into the pointer that the key handlers act on. The EXIT
                // key clears the same pointer under this mutex from the task's thread.
                L_MUTEX_Guard lock(RES_SFS);
                s_state.s_pSelectedSubmenuItem = p;
            }
            if (p->eMenuType == SELECTOR) prvChoice(b, p, PX, 410, y + 7, true, 0);
            if (p->eMenuType == SLIDER) prvSlider(b, p, PX, y);
            prvRings(b, PX, y, 410, 54);
        }
        else
        {
            if (p->eMenuType == SELECTOR) prvChoice(b, p, 0, 0, y + 7, false, PX + 398);
            if (p->eMenuType == SLIDER) prvSliderValue(b, p, PX + 398, y + 7);
            // While the popup scrolls, even the last row keeps the grey separator, because the
            // scroll strip follows it.
            if (index < n || s_state.s_bScrollUp || s_state.s_bScrollDown)
                prvLine(b, COL_GREY, PX + 10, y, PX + 396, y);
            else
                prvLine(b, COL_NEAR_BLACK, PX, y, PX + 410, y);
        }
        y -= 54;
    }
    if (s_state.s_bScrollUp || s_state.s_bScrollDown)
    {
        const ICON* icon = s_state.s_bScrollUp && s_state.s_bScrollDown ? &JQ_Tavix_Footer_Both
                           : s_state.s_bScrollDown                      ? &JQ_Tavix_Footer_Down
                                                                        : &JQ_Tavix_Footer_Up;
        prvIcon(b, icon, PX + (410 - (S32)G_ICON_u32GetWidth(icon)) / 2, bodyBottom + 3);
        prvLine(b, COL_SLATE, PX, bodyBottom + 1, PX + 410, bodyBottom + 1);
    }
    s_state.s_bPopupMenuUp = FALSE;
}

// Draws the list opened from a FLYOUT row and, if one is open, the second list to its right.
// Unlike the popup, these lists number all their rows, active or not, and do not scroll.
void prvSideLists(BITMAP* b)
{
    T_PELLANDORIX_vSetActiveMenuItems();
    if (s_state.s_s16ActiveSubMenus <= 0) return;
    const S32 XO = prvXO();
    S32 FX = XO + 486 + (160 - XO) / 2, TX = FX + 10;
    // The list is 210 pixels wide, so a left edge beyond 592 is pulled back to 590, where it ends
    // at 800. An origin of 0 gives 566 and stays; one of 160 gives 646 and is moved.
    if (FX > 592) FX = 590, TX = 600;
    S16 n = 0;
    for (const SFS_menu_item* p = s_state.s_pFirstSubmenu; p; p = p->pNextMenu)
        ++n;
    prvBox(b, COL_DARK, COL_BLACK, FX, 399 - 39 * n, 210, (U32)(39 * n + 2));
    const S16 selected =
        s_state.s_pSelectedMenuItem ? s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex : 0;
    S32 y = 361;
    S16 i = 0;
    for (SFS_menu_item* p = s_state.s_pFirstSubmenu; p; p = p->pNextMenu, y -= 39)
    {
        ++i;
        prvPut(b, COL_WHITE, TX, y + 12, prvRegular17(), prvText(p->pMenuTitle));
        if (i == selected)
        {
            {
                L_MUTEX_Guard lock(RES_SFS);
                s_state.s_pSelectedSubmenuItem = p;
            }
            if (p->eMenuType == FLYOUT_SUBMENU) prvIcon(b, &JQ_Tavix_Action_Arrow, FX + 176, y - 1);
            prvRings(b, FX + 1, y, 208, 39);
        }
        else if (i < n)
            prvLine(b, COL_GREY, TX, y, TX + 184, y);
    }
    // The second list takes its selected index from the row resolved in the loop above, so it can
    // be drawn only after that loop has run.
    if (!s_state.s_pFirstFlyoutSubmenu || !s_state.s_pSelectedSubmenuItem) return;
    const SFS_menu_item* sub = s_state.s_pSelectedSubmenuItem;
    S16 m = 0;
    for (const SFS_menu_item* p = s_state.s_pFirstFlyoutSubmenu; p; p = p->pNextMenu)
        ++m;
    const S32 base = XO != 0 ? 390 : 400;
    prvBox(b, COL_DARK, COL_BLACK, 505, base - 39 * m - 1, 295, (U32)(39 * m + 2));
    y = XO != 0 ? 351 : 361;
    i = 0;
    for (SFS_menu_item* p = s_state.s_pFirstFlyoutSubmenu; p; p = p->pNextMenu, y -= 39)
    {
        ++i;
        prvPut(b, COL_WHITE, 515, y + 12, prvRegular17(), prvText(p->pMenuTitle));
        if (i == sub->s16CurrentFlyoutSubMenuIndex)
        {
            s_state.s_pSelectedFlyoutSubmenuItem = p;
            if (p->eMenuType == ACTION) prvIcon(b, &JQ_Tavix_Action_Arrow, 505 + 261, y - 1);
            prvRings(b, 506, y, 293, 39);
        }
        else if (i < m)
            prvLine(b, COL_GREY, 515, y, 784, y);
    }
}

// Called on each draw while a search is on. It shows the progress until the engine reports the
// end, then puts up the message if nothing was found. prvSearchEnded is called with or without
// matches, so the task learns of the end in both cases.
void prvEndOfSearch(BITMAP* b)
{
    BOOLEAN bFinished = FALSE;
    U32 percent = 0;
    S32 matches = 0;
    vGetSfsStatus(nullptr, nullptr, nullptr, nullptr, &bFinished, nullptr, &percent, &matches);
    if (!bFinished)
    {
        T_PELLANDORIX_vDrawProgressBar(b, percent, PQ_Searching);
        return;
    }
    if (matches < 1)
    {
        s_state.s_bNoResults = TRUE;
        T_MESSAGEBOX_vSetupBasicMessage(prvText(PQ_No_results_found_within_search_area), 4);
    }
    else
        log_me("[%d]%s: found %d points\n", __LINE__, __func__, (int)matches);
    prvSearchEnded();
}
} // namespace

// Draws up to SFS_VISIBLE_ROWS rows downwards from y 353, 54 pixels apart, and resolves the tab's
// selected index to s_pSelectedMenuItem. At index 0 no row matches and the pointer keeps its old
// value, so code using it for a row must test the index first, as the LEFT and RIGHT handlers do.
void pellandorix::T_PELLANDORIX_vDrawOpenedTab(BITMAP* b)
{
    SFS_TAB& tab = s_state.s_SFSMenuTabs[s_state.s_s16CurrentTab.load()];
    const S32 RX = prvXL() + 1;
    S16 i = 0;
    for (SFS_menu_item* p = tab.pFirstItem; p && i < SFS_VISIBLE_ROWS; p = p->pNextMenu)
    {
        ++i;
        const S32 y = 353 - 54 * (i - 1);
        const bool bSelected = i == tab.s16CurrentMenuIndex;
        if (bSelected) s_state.s_pSelectedMenuItem = p;
        // The search button has a picture of its own in place of the usual row, so it skips the
        // separator and the value.
        if (p->eMenuType == PNG_ACTION)
        {
            prvIcon(b, &JQ_Tavix_Execute_Search_Button, RX, y - 7);
            prvPut(b, COL_WHITE, RX + 19, y + 12, prvBold17(), prvText(p->pMenuTitle));
            if (bSelected) prvRings(b, RX, y - 7, 485, 54);
            continue;
        }
        prvPut(b, COL_WHITE, RX + 10, y + 25, prvRegular17(), prvText(p->pMenuTitle));
        if (bSelected)
            prvRings(b, RX, y - 7, 485, 54);
        else
            prvLine(b, COL_GREY, RX + 10, y - 7, RX + 474, y - 7);
        // These two popups show their chosen sub-items in the row itself. The English titles are
        // compared so that the test does not depend on the language.
        const bool bSummary =
            p->eMenuType == POPUP && (strcmp(prvEnglish(p->pMenuTitle), "Lake Region") == 0 ||
                                      strcmp(prvEnglish(p->pMenuTitle), "Structure") == 0);
        if (bSummary) prvSummary(b, p, RX, y);
        switch (p->eMenuType)
        {
        case CHECKBOX:
            prvIcon(b, p->s16CurrentSelection ? &JQ_Tavix_9_10_Checkbox_On : &JQ_Tavix_9_10_Checkbox_Off,
                    RX + 477 - 54, y - 7);
            break;
        case SELECTOR:
            prvChoice(b, p, RX, 488, y + 1, bSelected, RX + 476);
            break;
        case ACTION:
        case POPUP:
        case FLYOUT:
            // With a summary the arrow sits 22 pixels higher, because the summary's text runs to
            // the right edge at y.
            if (bSelected) prvIcon(b, &JQ_Tavix_Action_Arrow, RX + 450, bSummary ? y + 15 : y - 7);
            break;
        default:
            break;
        }
    }
}

// Shared by loading and searching; only the title differs. The box is 420 pixels wide and centred
// between the origin and 800.
void pellandorix::T_PELLANDORIX_vDrawProgressBar(BITMAP* b, U32 u32Percentage, DB_TEXT_TABLE pTitle)
{
    const S32 XO = prvXO(), PX = XO + (380 - XO) / 2;
    POINT p = {PX, 176};
    G_BOX_vDraw(b, prvCol(COL_BLACK), &p, 420, 128);
    prvRings(b, PX + 1, 177, 418, 126, 5);
    prvLine(b, COL_PALE_GOLD, PX + 1, 302, PX + 418, 302);
    prvLine(b, COL_BROWN, PX + 1, 177, PX + 418, 177);
    prvBox(b, COL_DARK, COL_BLACK, PX + 6, 182, 408, 84);
    prvLine(b, COL_GREY, PX + 7, 264, PX + 412, 264);
    prvLine(b, COL_SLATE, PX + 7, 183, PX + 412, 183);
    prvBox(b, COL_SLATE, COL_BLACK, PX + 6, 265, 408, 33);
    prvLine(b, COL_DARK, PX + 7, 296, PX + 412, 296);
    prvLine(b, COL_NEAR_BLACK, PX + 7, 266, PX + 412, 266);
    const char* title = prvText(pTitle);
    prvPut(b, COL_WHITE, PX + (420 - (S32)prvWidth(prvBold17(), title)) / 2, 273, prvBold17(), title);
    prvIcon(b, &JQ_Tavix_Pellandorix_ProgressBar_Tray, PX + 26, 210);
    const S32 trayW = (S32)G_ICON_u32GetWidth(&JQ_Tavix_Pellandorix_ProgressBar_Tray);
    // The tray has a border of two pixels on each side, hence the 4 here and the start at PX + 28,
    // against PX + 26 for the tray. A tray of 200 pixels at 50 percent gets 98 columns. A
    // percentage above 100 counts as 100, so the fill stays inside.
    const long n = lround((trayW - 4) * 0.01 * std::min<U32>(u32Percentage, 100));
    for (long i = 0; i < n; ++i)
        prvIcon(b, &JQ_Tavix_Pellandorix_ProgressBar_Fill, PX + 28 + (S32)i, 212);
}

void T_PELLANDORIX_vDrawPellandorixMenu(BITMAP* b, WINDOW_SPECIFICATION*)
{
    // Until loading is complete only the progress is drawn, and none of the menu's items are
    // touched.
    if (!s_state.s_bSFSLoadingComplete.load())
    {
        U32 percent = 0;
        vGetSfsStatus(nullptr, nullptr, nullptr, &percent, nullptr, nullptr, nullptr, nullptr);
        T_PELLANDORIX_vDrawProgressBar(b, percent, PQ_Loading);
        return;
    }
    prvHeader(b);
    // Must come before the open lists below: it resolves s_pSelectedMenuItem, whose type decides
    // which kind of list is drawn, and the lists are painted over its panel.
    prvTabs(b);
    prvSidePanel(b);
    prvLine(b, COL_BLACK, prvXL() - 1, 20, prvXL() - 1, 480);
    if (s_state.s_pSelectedMenuItem && s_state.s_pFirstSubmenu)
    {
        if (s_state.s_pSelectedMenuItem->eMenuType == POPUP)
            prvPopup(b);
        else if (s_state.s_pSelectedMenuItem->eMenuType == FLYOUT)
            prvSideLists(b);
    }
    // Last, so that the progress box lies over the menu and any open list.
    if (s_state.s_bSearching.load()) prvEndOfSearch(b);
}
