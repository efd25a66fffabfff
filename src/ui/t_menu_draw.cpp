// The menu task's drawing of the main, sub, hot, quick and confirm menus.
#include "ui/t_menu_priv.h"
#include "graphics/g_fonts.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/texts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "system/h_database.h"
#include "ui/menu_priority.h"
#include "ui/u_dialog.h"
#include "ui/u_menu_draw.h"
#include <algorithm>
#include <cstring>

using namespace u_menu_draw;
// ---- menu drawing ----------------------------------------------------------------------
namespace
{
bool prvMaskView(void)
{
    const LAYER_ID v = U_VIEW_eCurrentView();
    return v == DIAGNOSTIC_SELF_TEST || v == DIAGNOSTIC_GPS_CARTOGRAPHY ||
           v == DIAGNOSTIC_ACCESSORY_CATALOG || v == CAPTURE_REVIEW_VIEW_PRIORITY;
}

// Returns null when there is nothing above or below the window. The callers test for null before
// drawing, so a list that fits gets no arrow.
const ICON* prvFooter(bool up, bool down)
{
    return up && down ? &JQ_Tavix_Footer_Both
           : up       ? &JQ_Tavix_Footer_Up
           : down     ? &JQ_Tavix_Footer_Down
                      : nullptr;
}

// The main menu and T_MENU_vDrawSubMenuItems keep their window and focus here, one record per menu
// level. The initializer is positional and MENU_ITEM_RANGE declares the bottom before the top, so
// reordering those fields would swap them silently.
void prvSaveRange(void)
{
    // MenuItemRange has MENU_MAX_LEVELS entries, so a level of -1 or 4 saves nothing instead of
    // writing beside the array.
    if (S.s_menuLevel < 0 || S.s_menuLevel >= MENU_MAX_LEVELS) return;
    S.MenuItemRange[S.s_menuLevel] = {S.s_BottomMenuItem, S.s_TopMenuItem, S.s_activeMenuItemIndex};
}

// The current choice's icon of an icon selector, or null.
const ICON* prvSelectorIcon(const menu_item* it)
{
    // The control is tested first because it tells which member of the parameters applies. Both
    // leading bytes of the value must be zero for it to count as empty, so a two-byte character
    // with one zero byte still counts as text and wins over the icon.
    if (it->control != M_SELECTION_BOX || it->value_string[0] || it->value_string[1]) return nullptr;
    const M_SELECTION_BOX_PARAMETERS& s = it->parameters.selector;
    // The bounds test covers a current choice that lies outside the choice list. The row then
    // falls back to drawing its empty value string.
    return s.pSelectionIcons && s.CurSelection < s.numberSelections ? s.pSelectionIcons[s.CurSelection]
                                                                    : nullptr;
}

// A plain row of a list W wide at (x, y): title, value ending `gap` before the right end.
void prvPlainRow(BITMAP* b, menu_item* it, S32 x, S32 y, S32 W, S32 gap, S32 iconGap)
{
    prvPut(b, 35, x + 11, y + 32, U_MENU_pRegular17(), prvItemTitle(it).s);
    // The icon or the value is placed back from the right end by its own width. With x 0, W 400
    // and a gap of 10, a value 50 wide starts at 340 and ends at 390.
    if (const ICON* icon = prvSelectorIcon(it))
        prvIcon(b, icon, x + W - iconGap - (S32)G_ICON_u32GetWidth(icon), y);
    else
        prvPut(b, 241, x + W - gap - prvW(U_MENU_pBold17(), it->value_string), y + 8, U_MENU_pBold17(),
               it->value_string);
}

// Icons are matched by address, and one without a pair comes back unchanged, so a new tab icon
// needs an entry here to look different when its tab is active. The main menu measures the header
// with the plain icon while prvDrawTabs draws this one, so the two of a pair should have equal
// widths.
const ICON* prvOverIcon(const ICON* icon)
{
    static const struct
    {
        const ICON* plain;
        const ICON* over;
    } pairs[] = {{&acc_icon, &acc_icon_over},
                 {&Alarm_icon, &Alarm_icon_over},
                 {&ChartTab_icon, &ChartTab_icon_over},
                 {&Veltramore_Cartography_icon, &Veltramore_Cartography_icon_over},
                 {&Navtab_icon, &Navtab_icon_over},
                 {&NetworkTab_icon, &NetworkTab_icon_over},
                 {&PlatTab_icon, &PlatTab_icon_over},
                 {&Setup_icon, &Setup_icon_over},
                 {&SonarTab_icon, &SonarTab_icon_over},
                 {&ViewTab_icon, &ViewTab_icon_over}};
    for (const auto& p : pairs)
        if (p.plain == icon) return p.over;
    return icon;
}

// One tab cell of the strip; icons sit dx right of the cell's left and dy above 440.
void prvTabCell(BITMAP* b, const MENU_TAB& t, S32 x, S32 dx, S32 dy)
{
    prvBox(b, 236, x, 441, 53, 38);
    prvLine(b, 32, x + 53, 441, x + 53, 479);
    prvLine(b, 239, x + 52, 441, x + 52, 478);
    prvBox(b, 238, x + 1, 441, 51, 37, true);
    // The icon is centred in a cell TAB_W wide and 40 high: an icon 30 high gets (40 - 30) / 2 = 5
    // pixels below it, before dy is added.
    const S32 iw = (S32)G_ICON_u32GetWidth(t.pTabIcon), ih = (S32)G_ICON_u32GetHeight(t.pTabIcon);
    prvIcon(b, t.pTabIcon, x + dx + (TAB_W - iw) / 2, STRIP_Y + dy + (40 - ih) / 2);
}

// Baseline of a 40-high bar's text in regular 17.
S32 prvBarBaseline(void)
{
    const FONT_DEF* r17 = U_MENU_pRegular17();
    // Half of the space left over by the font goes below the text, then the descender lifts the
    // baseline. A font 20 high with a descender of 4 gives 438 + 10 + 4 = 452, the fixed baseline
    // used in the sub-menu header.
    return 438 + (40 - (S32)G_STRING_u32GetHeight(r17)) / 2 + (S32)G_FONTS_u32GetDescenderHeight(r17);
}

// Lays out the strip from both ends: visible tabs before the active one from the left, those after
// it from the right, and the active tab's wide header behind the left cells. The caller must pass
// a W of at least Wh plus TAB_W for each other visible tab, or the right-hand cells run into the
// header. Wh is the header's width and hw the width inside its border.
void prvDrawTabs(BITMAP* b, S32 L, S32 W, S32 Wh, S32 hw)
{
    prvBox(b, 32, L, STRIP_Y, W + 2, 40);
    prvLine(b, 236, L + 1, 439, L + 1 + W, 439);
    S32 x = L + 1;
    for (S32 i = 0; i < S.s_activeTab; ++i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            prvTabCell(b, S.s_mainMenuTabs[i], x, -1, 0);
            x += TAB_W;
        }
    // A cell draws its divider 53 pixels right of its left edge, so starting at L + W - 52 puts
    // the divider of the rightmost cell on L + W + 1, the line of the menu's right border.
    S32 xr = L + W - 52;
    // Runs downwards because the cells are placed from right to left; on screen the tabs still
    // read in index order.
    for (S32 i = S.s_lastTabIndex; i > S.s_activeTab; --i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            prvTabCell(b, S.s_mainMenuTabs[i], xr, 0, -1);
            xr -= TAB_W;
        }
    const S32 hx = x;
    // A list wider than the header and the cells leaves room between them: the strip is
    // filled there as a cell's inside, so the picture below does not show through.
    if (xr + TAB_W > hx + Wh + 1) prvBox(b, 238, hx + Wh + 1, 441, xr + TAB_W - (hx + Wh + 1), 38, true);
    // With the focus on the tab row the header gets three nested outlines, like the frame of a
    // focused row. With the focus in the list it gets a plain border instead. In both cases the
    // fill starts at 439, over the line drawn along the strip's lower edge, so the header opens
    // into the list body, which has the same colour 237.
    if (!S.s_bMenuItemActive)
    {
        prvBox(b, 237, hx, 439, Wh - 1, 39, true);
        prvBox(b, 241, hx, 439, Wh, 40);
        prvBox(b, 241, hx + 1, 440, hw, 38);
        prvBox(b, 241, hx + 2, 441, Wh - 4, 36);
        prvLine(b, 32, hx + Wh, 440, hx + Wh, 478);
    }
    else
    {
        prvBox(b, 236, hx, 440, Wh, 39);
        prvLine(b, 32, hx + Wh, 440, hx + Wh, 478);
        prvLine(b, 239, hx + Wh - 1, 440, hx + Wh - 1, 478);
        prvBox(b, 237, hx + 1, 439, hw, 39, true);
    }
    const MENU_TAB& t = S.s_mainMenuTabs[S.s_activeTab];
    const ICON* icon = prvOverIcon(t.pTabIcon);
    const FONT_DEF* r17 = U_MENU_pRegular17();
    const S32 h = (S32)G_STRING_u32GetHeight(r17), d = (S32)G_FONTS_u32GetDescenderHeight(r17),
              a = (S32)G_FONTS_u32GetAscenderHeight(r17);
    const S32 yt = prvBarBaseline(), iw = (S32)G_ICON_u32GetWidth(icon), ih = (S32)G_ICON_u32GetHeight(icon);
    prvIcon(b, icon, hx + 9, yt + 2 + (h - d - a) / 2 - ih / 2);
    char buf[80];
    prvPut(b, 35, hx + 16 + iw, yt, U_MENU_pBold17(), prvTitle(t.pTabTitle, buf, sizeof buf));
}

void prvMoreBand(BITMAP* b, S32 x, S32 W, S32 yb, bool up, bool down)
{
    // The arrow picture is taken as 56 wide and 21 high. In a band 400 wide it starts (400 - 56) /
    // 2 = 172 pixels from the left.
    if (const ICON* f = prvFooter(up, down)) prvIcon(b, f, x + (W - 56) / 2, yb + 2 + (MORE_H - 21) / 2);
}
} // namespace

// The main, sub, express and quick layers call this before drawing anything of their own, so that
// the menu lies on top of the mask. Called later, it would go over the menu.
void T_MENU_vDrawMaskBackground(BITMAP* b)
{
    if (prvMaskView()) prvIcon(b, &JQ_Tavix_9_Mask, 0, 0);
}

// pAnchor is the band's lower-left corner. The last two flags have no effect on the drawing, and
// with neither direction set nothing is drawn.
void T_MENU_vDrawMoreDownTab(BITMAP* b, POINT* pAnchor, U32 width, BOOLEAN bUp, BOOLEAN bDown, BOOLEAN,
                             BOOLEAN)
{
    if (const ICON* f = prvFooter(bUp, bDown))
        prvIcon(b, f, pAnchor->x + ((S32)width - 56) / 2, pAnchor->y + (MORE_H - 21) / 2);
}

// Measures the header and the list, draws the tab strip, the body and the plain rows, then paints
// the focused row over its plain one. The mutex is held throughout because the indices, the list
// and the measured widths have to belong together until the last row is drawn.
void T_MENU_vDrawMainMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_bMenuHidden) return;
    // The first drawing after the menu is opened rebuilds the list, and later ones reuse it. A
    // hidden menu returns before this point, so its request stays pending until it is shown.
    if (S.s_bActivatingMainMenu)
    {
        T_MENU_vUpdateActiveMenuList();
        S.s_bActivatingMainMenu = FALSE;
    }
    // Sub-menus of the main menu take its place on the screen and are drawn by
    // T_MENU_vDrawSubMenuLayer.
    if (prvIsMainSubMenu(S.s_activeMenu) || S.s_activeMenu != MAIN_MENU) return;
    T_MENU_vDrawMaskBackground(b);
    S32 k = 0;
    for (S32 i = 0; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].bTabActive) ++k;
    // The active tab may be out of range or no longer visible, for example after a change of user
    // level. It is put back to the set-up tab before it is used as an index below.
    if (S.s_activeTab < 0 || S.s_activeTab >= NUM_TAB_PRIORITIES ||
        !S.s_mainMenuTabs[S.s_activeTab].bTabActive)
        S.s_activeTab = SETUP_TAB_PRIORITY;
    // The active tab is shown as the wide header, so the cells need room for one tab fewer than
    // are visible.
    const S32 e = TAB_W * (k - 1);
    const MENU_TAB& tab = S.s_mainMenuTabs[S.s_activeTab];
    char buf[80];
    // Measured in bold 17, the face the title is drawn in, so that a long title stays inside.
    S32 Wh = prvW(U_MENU_pBold17(), prvTitle(tab.pTabTitle, buf, sizeof buf)) +
             (S32)G_ICON_u32GetWidth(tab.pTabIcon) + 36;
    // The 36 pixels added to title and icon are the margins: prvDrawTabs starts the title 16 plus
    // the icon's width from the header's left, which leaves 20 after the text.
    S32 hw = Wh - 2;
    // Keeps short titles from giving a narrow header, with hw still two less than Wh. A title 100
    // wide with an icon of 32 comes to 168 and is raised to 185 and 183.
    if (Wh < 185) Wh = 185, hw = 183;
    // The measuring call also refreshes the display strings of the shown items, so it has to come
    // before the rows are drawn. It stores its own result in s_minMenuWidth, which the next line
    // replaces because the strip may be wider than the list.
    const S32 W = std::max<S32>((S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems), Wh + e);
    S.s_minMenuWidth = (U32)W;
    const S32 L = T_MENU_s32MenuLeft((U32)W);
    prvDrawTabs(b, L, W, Wh, hw);

    const S32 n = S.s_numActiveMenuItems;
    // The window is used as it stands here, whereas the express and quick menus correct theirs
    // with prvFollowFocus. An empty list keeps the height of one row for its message.
    const S32 r = n > 0 ? S.s_BottomMenuItem - S.s_TopMenuItem + 1 : 1;
    // For ten items with the window on 0 to 6, up is false and down is true, so the band appears
    // with the downward arrow.
    const bool up = S.s_TopMenuItem > 0, down = S.s_BottomMenuItem < n - 1;
    const S32 m = n > 0 && (up || down) ? MORE_H : 0;
    const S32 yb = 438 - ROW_H * r - m;
    prvLine(b, 32, L, 441, L, yb);
    prvLine(b, 32, L + W + 1, 441, L + W + 1, yb);
    prvLine(b, 32, L, yb, L + W + 1, yb);
    prvBox(b, 237, L + 1, yb + 1, W, ROW_H * r + m, true);
    // The message takes the place of the first row: 417 is the row's lower edge 385 plus the title
    // offset of 32. Returning here also leaves the saved range of this menu level untouched.
    if (n == 0)
    {
        prvPut(b, 35, L + 11, 417, U_MENU_pRegular17(), prvLangText(No_Menus_Available));
        return;
    }
    prvSaveRange();
    for (S32 i = S.s_TopMenuItem; i <= S.s_BottomMenuItem && i < n; ++i)
    {
        // The origin is at the bottom of the screen, so later rows have smaller y.
        const S32 y = 385 - ROW_H * (i - S.s_TopMenuItem);
        // T_MENU_vDrawMenuActiveItem paints at this anchor, so it must be set before that call. If
        // the focus lies outside the window, the anchor keeps its earlier value.
        if (i == S.s_activeMenuItemIndex) S.s_activeItemAnchor = {L, y};
        // The last row gets a separator only when the band follows it; otherwise the menu's border
        // closes the list.
        if (i < S.s_BottomMenuItem || m) prvLine(b, 236, L + 11, y, L + W - 10, y);
        prvPlainRow(b, S.s_activeMenuList[i], L, y, W, 10, 11);
    }
    if (m)
    {
        prvMoreBand(b, L, W, yb, up, down);
        prvLine(b, 239, L + 1, yb + 1, L + W, yb + 1);
    }
    // While the tab row has the focus the highlight is on the header, and the list shows plain
    // rows alone.
    if (S.s_bMenuItemActive) T_MENU_vDrawMenuActiveItem(b);
}

// Paints over the plain row already drawn at the anchor: it clears the inside, writes title and
// value, picks the control's area, then draws icons, control and frame. It relies on
// s_activeItemAnchor, s_minMenuWidth and s_minSelectorWidth from the layer's layout, so a layer
// calls it after its rows. It also changes the item, as some kinds copy value to unitsValue here.
void T_MENU_vDrawMenuActiveItem(BITMAP* b)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return;
    menu_item* it = S.s_activeMenuList[S.s_activeMenuItemIndex];
    const S32 x = S.s_activeItemAnchor.x, y = S.s_activeItemAnchor.y, W = (S32)S.s_minMenuWidth;
    CONTROL_PARAMETERS& p = it->parameters;
    const FONT_DEF *r17 = U_MENU_pRegular17(), *b17 = U_MENU_pBold17(), *b14 = U_MENU_pBold14();
    // Wipes the plain row's texts, which would otherwise show through, since the focused row may
    // place its title and value differently.
    prvBox(b, 237, x + 2, y + 2, W - 4, 49, true);

    // Title, with the icon of a bound route or waypoint before it.
    ROW_TEXT title = prvItemTitle(it);
    const char* text = title.s;
    const ICON* lead = nullptr;
    S32 shift = 0;
    // These cases replace the title: an icon-only action has no text, a list bound to a record
    // shows the record's name if there is one, and the current route shows the route's name.
    if (it->control == M_ACTION_EXT && p.actionExt.bDispIconOnly)
        text = "";
    else if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) &&
             p.actionList.FourCharId)
    {
        if (const char* name = prvBoundName(it, &lead)) text = name;
    }
    else if (it->control == M_ACTION && it->priority == MENU_CURRENT_ACTIVE_ROUTE)
    {
        text = s_shared.s_CurrentTravelingRoute.sName;
        lead = &route_icon_menu;
    }
    if (lead)
    {
        // The icon hangs from a fixed top at y + 55, so icons of different heights line up at the
        // top. A lead icon 30 wide moves the title from x + 11 to x + 41.
        prvIcon(b, lead, x + 3, y + 55 - (S32)G_ICON_u32GetHeight(lead));
        shift += (S32)G_ICON_u32GetWidth(lead);
    }
    // Only reserves the room for the icon; the icon itself is drawn with the control's icons
    // further down.
    if (it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways && p.actionExt.pMenuActiveIcon)
        shift += (S32)G_ICON_u32GetWidth(p.actionExt.pMenuActiveIcon) + 10;
    prvPut(b, 35, x + 11 + shift, y + 32, r17, text);
    // These two kinds show their state through their control, so a value here would be drawn
    // twice.
    if (it->control != M_SELECTION_BOX && it->control != M_LEFT_RIGHT_ACTION)
        prvPut(b, 241, x + W - 10 - prvW(r17, it->value_string), y + 32, b17, it->value_string);

    // The control's area.
    S32 cx = x, cy = y, cw = W, ch = 27;
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
        // Centres a control 132 wide, four pixels further right than the next group: in a menu 410
        // wide it starts at 4 + 139 = 143 from the left, against 139 for a variable-step slider.
        cx = x + 4 + (W - 132) / 2, cw = 132, ch = 54;
        break;
    case M_SLIDER_VARIABLE_STEP:
    case M_SELECTION_BUTTONS:
    case M_ALPHA_NUMERIC_ENTRY:
    case M_PROGRESS_BAR:
        cx = x + (W - 132) / 2, cw = 132, ch = 54;
        break;
    case M_NUMERIC_ENTRY:
        // The box grows with the number of digits, so it is measured before it is centred: a box
        // 50 wide in a menu 410 wide starts 180 from the left.
        cw = (S32)T_MENU_u32FindNumericEntryBoxWidth(&p.numEntry, it->dataFormat);
        cx = x + (W - cw) / 2, ch = 54;
        break;
    case M_SELECTION_BOX:
    {
        // s_minSelectorWidth is a by-product of T_MENU_u32FindMinMenuWidths, so the list must have
        // been measured before a selector is drawn.
        cw = (S32)S.s_minSelectorWidth, cx = x + (W - cw) / 2, cy = y + 4;
        ch = (S32)G_STRING_u32GetHeight(b14);
        // A selector with icons but no texts takes its height from the tallest icon plus 2, so the
        // area does not change as the choice moves. Icons 20 and 24 high give 26.
        if (!p.selector.pSelectionList && p.selector.pSelectionIcons)
        {
            ch = 0;
            for (U32 i = 0; i < p.selector.numberSelections; ++i)
                ch = std::max(ch, (S32)G_ICON_u32GetHeight(p.selector.pSelectionIcons[i]));
            ch += 2;
        }
        break;
    }
    case M_LEFT_RIGHT_ACTION:
        cx = x + 11, cy = y + 4, ch = (S32)G_STRING_u32GetHeight(b14);
        break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        cy = y + 1;
        break;
    case M_CHECK_BOX:
        ch = 30;
        break;
    default:
        break;
    }
    // The drawing calls below read unitsValue, but for these kinds the current state is in value,
    // which for an open choice list is the highlighted choice. Without the copy the popup would
    // show an old highlight.
    if (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT || it->control == M_ACTION_LIST ||
        it->control == M_ACTION_LIST_SHRUNKEN)
        it->unitsValue = it->value;

    // Icons before the control.
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        prvIcon(b, p.slider.pSelectorIcon, x + 10, cy);
        break;
    case M_ACTION:
        if (p.action.pSelectorIcon)
            prvIcon(b, p.action.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.action.pSelectorIcon) / 2, cy);
        break;
    case M_ACTION_LIST:
        if (p.actionList.pSelectorIcon)
            prvIcon(b, p.actionList.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.actionList.pSelectorIcon) / 2, cy);
        break;
    case M_ACTION_EXT:
        if (p.actionExt.bDispIconAlways && p.actionExt.pMenuActiveIcon)
        {
            // cy is y + 1 for this control, so the icon-only case lands at x + 18, y + 13, the
            // place where T_MENU_vDrawSubMenuItems puts the icon of the plain row.
            if (p.actionExt.bDispIconOnly)
                prvIcon(b, p.actionExt.pMenuActiveIcon, cx + 18, cy + 12);
            else
                prvIcon(b, p.actionExt.pMenuActiveIcon, cx + 10, cy + 23);
        }
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        // Drawn again because the clearing above removed the plain row's mark. It sits at the same
        // place as in T_MENU_vDrawSubMenuItems, 54 wide and ending 5 before the right edge.
        prvIcon(b, it->unitsValue.u32Value ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, x + W - 54 - 5, y);
        break;
    default:
        break;
    }

    // Three outlines, each one pixel inside the last, make a frame three pixels thick. It is a
    // lambda because the choice lists need it before their control and the other kinds after it.
    auto frame = [&]
    {
        prvBox(b, 241, x + 1, y, W, 54);
        prvBox(b, 241, x + 2, y + 1, W - 2, 52);
        prvBox(b, 241, x + 3, y + 2, W - 4, 50);
    };
    const POINT c = {cx, cy};
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        U_MENU_vDrawControlSlider(b, c, it->unitsValue, &p.slider, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_PROGRESS_BAR:
        U_MENU_vDrawControlProgressBar(b, c, it->unitsValue, &p.progress, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_NUMERIC_ENTRY:
        U_MENU_vDrawControlNumericEntry(b, c, it->unitsValue, &p.numEntry, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_SELECTION_BOX:
        // A selector is drawn from CurSelection, not from unitsValue as the sliders and entries
        // are.
        U_MENU_vDrawControlSelectionBox(b, c, p.selector.CurSelection, &p.selector, (U32)cw, (U32)ch,
                                        prvCol(65));
        break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
        U_MENU_vDrawControlAction(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_SUB_MENU:
        U_MENU_vDrawControlSubMenu(b, c, it->unitsValue.u32Value, &p.submenu, (U32)W, (U32)ch);
        break;
    case M_SUB_MENU_HOT:
        U_MENU_vDrawControlSubMenuWithNoArrow(b, c, it->unitsValue.u32Value, &p.submenu, (U32)W, (U32)ch);
        break;
    case M_CHECK_LIST:
        U_MENU_vDrawControlCheckList(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_CHECK_BOX:
        U_MENU_vDrawControlCheckBox(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        // The frame goes first so that an open popup covers it.
        frame();
        U_MENU_vDrawControlActionList(b, c, it->unitsValue.u32Value, &p.actionList, (U32)W, (U32)ch);
        // Returning here keeps the closing frame() call from drawing across an open popup.
        return;
    case M_LEFT_RIGHT_ACTION:
        U_MENU_vDrawLeftRightAction(b, c, &p.leftRightAction, (U32)cw, (U32)ch, S.s_bLeftRightActionStarted,
                                    S.s_u32LastCursorDown);
        break;
    default: // selection buttons and text entry have no control drawing
        break;
    }
    frame();
}

namespace
{
// The express and quick set-up title bar over the top 40 pixels of a window W wide.
void prvTitleBar(BITMAP* b, S32 x, S32 W, const ICON* icon, DB_TEXT_TABLE text)
{
    prvBox(b, 238, x + 2, 441, W - 2, 37, true);
    prvLine(b, 236, x + 1, 440, x + 1, 477);
    prvLine(b, 236, x + 2, 478, x + W, 478);
    prvLine(b, 32, x + 1, 440, x + 1 + W, 440);
    prvLine(b, 239, x + 2, 441, x + W, 441);
    prvLine(b, 239, x + W, 477, x + W, 441);
    S32 tx = x + 11;
    // The icon is optional; the quick set-up menu passes null and its title starts at x + 11. An
    // icon 30 wide moves the title to x + 11 + 30 + 12 = x + 53.
    if (icon)
    {
        prvIcon(b, icon, x + 11, 439 + (40 - (S32)G_ICON_u32GetHeight(icon)) / 2);
        tx += (S32)G_ICON_u32GetWidth(icon) + 12;
    }
    prvPut(b, 35, tx, prvBarBaseline(), U_MENU_pBold17(), prvLangText(text));
}

// An express or quick set-up row: names of bound records with their icons and marks.
void prvExpressRow(BITMAP* b, menu_item* it, S32 x, S32 y, S32 W)
{
    CONTROL_PARAMETERS& p = it->parameters;
    ROW_TEXT title = prvItemTitle(it);
    const char* text = title.s;
    const ICON* lead = nullptr;
    S32 shift = 0;
    const bool bound =
        (it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) && p.actionList.FourCharId;
    if (bound)
    {
        // If no name is found for the bound record, the item's own title stays.
        if (const char* name = prvBoundName(it, &lead)) text = name;
        const FOURCHARID id = p.actionList.FourCharId;
        // The order of the tests matters: CLRT has to be caught before the general test for route
        // ids, which would give it the cursor mark. T_MENU_vDrawSubMenuItems also separates CLRT
        // from the other route ids.
        const ICON* mark = id == CLWC || id == CLRT                       ? &JQ_Tavix_Last_Saved_Wpt
                           : id == ICWP || id == ICIT || prvIsRouteId(id) ? &JQ_Tavix_Cursor_Wpt
                                                                          : nullptr;
        prvIcon(b, mark, x + W - 32 - 2, y + 1);
    }
    else if (it->control == M_ACTION && it->priority == MENU_CURRENT_ACTIVE_ROUTE)
        text = s_shared.s_CurrentTravelingRoute.sName;
    if (lead)
    {
        prvIcon(b, lead, x + 3, y + 55 - (S32)G_ICON_u32GetHeight(lead));
        shift = (S32)G_ICON_u32GetWidth(lead);
    }
    prvPut(b, 35, x + 11 + shift, y + 32, U_MENU_pRegular17(), text);
    if (const ICON* icon = prvSelectorIcon(it))
        prvIcon(b, icon, x + W - (S32)G_ICON_u32GetWidth(icon) - 11,
                y + (p.selector.FourCharId == CPSM ? 6 : 0));
    else
        prvPut(b, 241, x + W - 9 - prvW(U_MENU_pBold17(), it->value_string), y + 8, U_MENU_pBold17(),
               it->value_string);
}

// The rows first..last of an express-style list, lower edges from yTop down.
void prvExpressRows(BITMAP* b, S32 first, S32 last, S32 x, S32 yTop, S32 W, bool band)
{
    for (S32 i = first; i <= last && i < S.s_numActiveMenuItems; ++i)
    {
        const S32 y = yTop - ROW_H * (i - first);
        // Records where T_MENU_vDrawMenuActiveItem will paint. The express layer's single-row
        // drawing reuses this position later.
        if (i == S.s_activeMenuItemIndex) S.s_activeItemAnchor = {x, y};
        prvExpressRow(b, S.s_activeMenuList[i], x, y, W);
        if (i < last || band) prvLine(b, 236, x + 10, y, x + W - 11, y);
    }
}

// Keeps the focused index inside a window of `rows` rows.
void prvFollowFocus(S32 rows)
{
    const S32 n = S.s_numActiveMenuItems, i = S.s_activeMenuItemIndex;
    // Moves the window no further than needed. With 10 items, 7 rows and the window on 0 to 6,
    // focus 8 gives 2 to 8; going back to focus 1 then gives 1 to 7. Focus 0 resets the window
    // outright, which also clears indices left by another list, and a focus inside the window
    // changes nothing.
    if (n <= rows)
        S.s_TopMenuItem = 0, S.s_BottomMenuItem = n - 1;
    else if (i == 0)
        S.s_TopMenuItem = 0, S.s_BottomMenuItem = rows - 1;
    else if (i > S.s_BottomMenuItem)
        S.s_BottomMenuItem = i, S.s_TopMenuItem = i - (rows - 1);
    else if (i < S.s_TopMenuItem)
        S.s_TopMenuItem = i, S.s_BottomMenuItem = i + rows - 1;
}

// The menu kinds handled by T_MENU_vDrawSubMenuLayer; the main, express and quick set-up menus
// have layers of their own. A new sub-menu kind must be added here or it is not drawn.
bool prvSubMenuKindShown(void)
{
    const ACTIVE_MENU m = S.s_activeMenu;
    return m == EXPRESS_SUB_MENU || prvIsMainSubMenu(m) || m == INFO_MENU || m == FLOATING_MENU ||
           m == SINGLE_CENTERED_MENU || m == INFO_SUB_MENU;
}

// Compares the addresses of the text tables, not their wording, so two tables with the same text
// do not match. A null name matches nothing.
bool prvNamedIn(DB_TEXT_TABLE name, std::initializer_list<DB_TEXT_TABLE> names)
{
    return name && std::find(names.begin(), names.end(), name) != names.end();
}

// The anchor's paired-device mark: shown once a device is paired (SBT1, SBT2 valid and not
// both 0), lit while it is connected.
const ICON* prvPairedDeviceIcon(void)
{
    U32 a = 0, c = 0;
    BOOLEAN va = FALSE, vc = FALSE, connected = FALSE;
    // Both reads must succeed and both values must be valid. One nonzero value is enough to count
    // as paired, for example 0 and 5.
    if (!H_DATABASE_bFetchU32(SBT1, &a, &va, nullptr) || !H_DATABASE_bFetchU32(SBT2, &c, &vc, nullptr) ||
        !va || !vc || (a == 0 && c == 0))
        return nullptr;
    (void)H_DATABASE_bFetchBoolean(IBTV, &connected, nullptr, nullptr);
    // connected starts as FALSE, so a failed read shows the device as disconnected.
    return connected ? &paired_device_connected_icon : &paired_device_disconnected_icon;
}

const ICON* prvExpressHeaderIcon(DB_TEXT_TABLE name)
{
    if (name == View_Sonar) return &SonarTab_icon_over;
    if (name == View_Radar) return &Radar_icon_over;
    if (name == View_Chart) return &ChartTab_icon_over;
    if (name == View_System) return &System_icon_over;
    // Several menus share this icon, so the first text of the table is compared by its opening
    // nine characters. The two tests before it guard against a null table or a null first entry.
    if (name && name[0] && strncmp(name[0], "NMEA 2000", 9) == 0) return &NMEA2K_icon_over;
    return nullptr;
}
} // namespace

// Draws the sub, info, floating and single-centred menus in one layout: header text, width, left
// edge, header bar, body, then rows. The corrections to width and position build on one another,
// so their order matters. It leaves the width and the focused row's anchor in the state, which
// T_MENU_vDrawMenuActiveItem needs afterwards.
void T_MENU_vDrawSubMenuItems(BITMAP* b)
{
    L_MUTEX_Guard g(RES_MENU);
    const ACTIVE_MENU kind = S.s_activeMenu;
    const S32 first = kind == INFO_MENU              ? S.s_TopMenuItem
                      : kind == FLOATING_MENU        ? S.s_TopFloatingMenuItem
                      : kind == SINGLE_CENTERED_MENU ? S.s_TopSingleCenteredMenuItem
                                                     : S.s_TopSubMenuItem;
    prvSaveRange();
    // One bottom index serves all the kinds drawn here.
    const S32 last = S.s_BottomMenuItem, n = S.s_numActiveMenuItems;
    S32 W = std::max<S32>(410, (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems));
    S32 x = T_MENU_s32MenuLeft((U32)W);

    // Header text.
    const SUB_MENU* sub = S.s_menuLevel > 0 && S.s_activeSubMenu[S.s_menuLevel - 1] >= 0 &&
                                  S.s_activeSubMenu[S.s_menuLevel - 1] < MENU_NUM_SUB_MENUS
                              ? &S.s_subMenus[S.s_activeSubMenu[S.s_menuLevel - 1]]
                              : nullptr;
    char buf[80];
    const char* header = nullptr;
    DB_TEXT_TABLE headerName = nullptr;
    // The active info menu is -1 when the requested one is not registered; the menu then has no
    // header text.
    if (kind == INFO_MENU && S.s_activeInfoMenu >= 0)
    {
        const INFO_MENU_TYPE& m = S.s_infoMenus[S.s_activeInfoMenu];
        header = m.bDisplayAltName ? m.aStrAltName : prvTitle(m.pInfoMenuName, buf, sizeof buf);
    }
    else if (kind == FLOATING_MENU)
    {
        const FLOATING_MENU_TYPE& m = S.s_floatingMenus[S.s_activeFloatingMenu];
        header = m.bDisplayAltName ? m.aStrAltName : prvTitle(m.pFloatingMenuName, buf, sizeof buf);
    }
    else if (kind == SINGLE_CENTERED_MENU)
        header = prvTitle(S.s_singleCenteredMenus.pSingleCenteredMenuName, buf, sizeof buf);
    else if (sub)
    {
        // The record comes from the entry one below the menu level: level 1 reads
        // s_activeSubMenu[0]. At level 0, or with an index out of range, sub is null and no header
        // is drawn.
        headerName = sub->pSubMenuName;
        header = prvTitle(sub->pSubMenuName, buf, sizeof buf);
    }
    const bool regular = kind == INFO_MENU || kind == FLOATING_MENU;
    const FONT_DEF* hf = regular ? U_MENU_pRegular17() : U_MENU_pBold17();
    // A width of 0 stands for no header text, and the header bar is left out below.
    const S32 hw = header && !U_WSTRING_bIsStringNull(header) ? prvW(U_MENU_pBold17(), header) : 0;
    // Windows that sit at the left edge whatever the data-box column: the chart and trail
    // floating menus at a fixed width, and the overlay and sonar set-up sub-menus.
    if (kind == FLOATING_MENU)
    {
        // These names override the measured width and position. The test on the header's width
        // comes afterwards, so a long title can still widen the window.
        const DB_TEXT_TABLE name = S.s_floatingMenus[S.s_activeFloatingMenu].pFloatingMenuName;
        if (prvNamedIn(name, {Copy_vTrail, Move_vTrail, Presentation, Harbor, Coastal, Offshore, Weather}))
            W = 378, x = 0;
        else if (prvNamedIn(name, {Plotrafix, Overlay_Options, Plotrafix_Options, Hardness_Options,
                                   Vegetation_Options}))
            W = 410, x = 0;
    }
    // The header needs 25 pixels besides its text. In a window 410 wide, a header of 400 exceeds
    // 385, so the window becomes 425 wide.
    if (hw > W - 25)
    {
        W = hw + 25;
        // Keeps the right edge at 800 whatever the title's length: with hw 400 the window starts
        // at 375 and is 425 wide.
        if (kind == MAIN_SUB_MENU_2) x = 775 - hw;
    }
    if ((kind == MAIN_SUB_MENU || kind == MAIN_SUB_MENU_1 || kind == MAIN_SUB_MENU_2) &&
        prvNamedIn(headerName,
                   {Plotrafix, Overlay_Options, Plotrafix_Options, Hardness_Options, Vegetation_Options,
                    CHIRP_Config, Chirp_Frequencies, CHIRP_Imaging_SI_Spectrum, CHIRP_Imaging_DI_Spectrum,
                    CHIRP_Imaging_Spectrum}))
        x = 0;
    // Data-box menus of the NMEA 2000 set-up open at the left.
    if (S.s_activeMenuItemIndex >= 0 && S.s_activeMenuItemIndex < n)
    {
        // The range test relies on the data-box priorities being consecutive in the enumeration.
        // It looks at the focused item and comes last, so it overrides the positions chosen above.
        const MENU_PRIORITY pr = S.s_activeMenuList[S.s_activeMenuItemIndex]->priority;
        if (pr >= MENU_NMEA2K_DATA_BOX1 && pr <= MENU_NMEA2K_DATA_BOX18) x = 10;
    }
    // Replaces the width stored by the measuring call, because the focused row must be as wide as
    // the final window.
    S.s_minMenuWidth = (U32)W;

    // A single-centred menu gets no bar, though its title has already counted towards the window's
    // width.
    if (kind != SINGLE_CENTERED_MENU && hw != 0)
    {
        prvBox(b, 32, x, 440, W + 2, 40);
        prvBox(b, 236, x + 1, 441, W, 38);
        prvBox(b, 239, x + 2, 441, W - 1, 37);
        prvBox(b, 238, x + 2, 442, W - 2, 36, true);
        S32 tx = x + 9;
        if (kind == EXPRESS_SUB_MENU)
            if (const ICON* icon = prvExpressHeaderIcon(headerName))
            {
                prvIcon(b, icon, x + 9, 441 + (40 - (S32)G_ICON_u32GetHeight(icon)) / 2);
                tx += (S32)G_ICON_u32GetWidth(icon) + 12;
            }
        prvPut(b, 35, tx, 452, hf, header);
        if (kind == MAIN_SUB_MENU && headerName == Valto)
            if (const ICON* paired = prvPairedDeviceIcon())
                prvIcon(b, paired, x + W - 13 - 12, 441 + (40 - 27) / 2);
    }
    // sub depends on the menu level alone, so info and floating menus are excluded explicitly. The
    // picture stands 8 pixels right of the window with its top at 440.
    const ICON* helper = !regular && sub ? sub->pHelperIcon : nullptr;
    if (helper) prvIcon(b, helper, x + W + 8, 440 - (S32)G_ICON_u32GetHeight(helper));

    // Body.
    const S32 d = std::max<S32>(0, last - first);
    const bool up = first > 0, down = last < n - 1, band = up || down;
    const S32 m = band ? MORE_H : 0;
    // d counts the rows after the first. The band takes its space at the bottom: the body's top
    // line is at 385 + 54 = 439 without it and at 361 + 54 + MORE_H with it, which agree only
    // while MORE_H is 24. A change of MORE_H must therefore change 361 as well.
    const S32 yb = (band ? 361 : 385) - ROW_H * d;
    prvBox(b, 32, x, yb, W + 2, ROW_H * d + 56 + m);
    prvBox(b, 237, x + 1, yb + 1, W, ROW_H * d + 54 + m, true);
    if (band)
        if (const ICON* f = prvFooter(up, down))
            prvIcon(b, f, x + (W - 56 + 2) / 2, yb + 2 + (MORE_H - 21) / 2);
    prvLine(b, 238, x + 1, yb + 1, x + W, yb + 1);
    prvLine(b, 236, x + 1, yb + ROW_H * d + 54 + m, x + W, yb + ROW_H * d + 54 + m);

    for (S32 i = first; i <= last && i < n; ++i)
    {
        menu_item* it = S.s_activeMenuList[i];
        const CONTROL_PARAMETERS& p = it->parameters;
        const S32 y = 386 - ROW_H * (i - first);
        if (it->control == M_CHECK_LIST || it->control == M_CHECK_BOX)
            prvIcon(b, it->unitsValue.u32Value ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, x + W - 54 - 5,
                    y);
        S32 shift = 0;
        if (it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways && it->pMenuIcon)
        {
            const S32 iw = (S32)G_ICON_u32GetWidth(it->pMenuIcon),
                      ih = (S32)G_ICON_u32GetHeight(it->pMenuIcon);
            // Icons up to 24 high are centred on a line, while taller ones keep a fixed top. An
            // icon 30 high gives q = 35, so the general case below puts it at y + 45 - 17 = y + 28
            // with its top at y + 58; one 40 high starts at y + 18 and ends at the same top.
            const S32 q = ih > 24 ? 2 * ih - 25 : ih;
            if (p.actionExt.bDispIconOnly)
                prvIcon(b, it->pMenuIcon, x + 18, y + 13);
            else if (it->pMenuTitle == Navigate_To_Start || it->pMenuTitle == Navigate_To_End)
                prvIcon(b, it->pMenuIcon, x + 10, y + 39 - q / 2);
            else
                prvIcon(b, it->pMenuIcon, x + 11, y + 45 - q / 2);
            shift = iw + 10;
        }
        ROW_TEXT title = prvItemTitle(it);
        char line[120] = {};
        const char* text = title.s;
        // A route row shows its title followed by the route's name, where prvExpressRow shows the
        // name in place of the title.
        if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) &&
            prvIsRouteId(p.actionList.FourCharId) && p.actionList.FourCharId != CLRT)
        {
            U_WSTRING_vw_strncpy(line, title.s, 78, FALSE);
            U_WSTRING_vAscii2UnicodeCat(line, " ", 80);
            U_WSTRING_vw_strncat(line, prvBoundName(it, nullptr), 38, FALSE);
            text = line;
        }
        prvPut(b, 35, x + 11 + shift, y + 32, U_MENU_pRegular17(), text);
        if (const ICON* icon = prvSelectorIcon(it))
            prvIcon(b, icon, x + W - (S32)G_ICON_u32GetWidth(icon) - 4, y);
        else
            prvPut(b, 241, x + W - prvW(U_MENU_pBold17(), it->value_string) - 9, y + 8, U_MENU_pBold17(),
                   it->value_string);
        const ICON* trailing = it->control == M_ACTION        ? p.action.pSelectorIcon
                               : it->control == M_ACTION_LIST ? p.actionList.pSelectorIcon
                                                              : nullptr;
        // Null for the other control kinds and for actions without an icon.
        if (trailing) prvIcon(b, trailing, x + W - (S32)G_ICON_u32GetWidth(trailing) - 10, y);
        if ((it->control == M_SLIDER || it->control == M_SLIDER_VARIABLE_STEP ||
             it->control == M_SLIDER_IMMEDIATE) &&
            p.slider.pSelectorIcon)
            prvIcon(b, p.slider.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.slider.pSelectorIcon) / 2 - 10, y);
        if (i < last || band) prvLine(b, 236, x + 11, y, x + W - 10, y);
        if (i == S.s_activeMenuItemIndex)
        {
            S.s_activeItemAnchor = {x, y};
            // The focused item may bring a picture of its own. Extended actions that show their
            // icon in the row are left out, or the icon would appear twice.
            if (it->pMenuIcon && !(it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways))
            {
                // With a helper picture present, the item's picture goes to the same corner,
                // positioned by the helper's height, so it covers a helper of equal size. Without
                // one it is drawn from the screen's corner.
                if (helper)
                    prvIcon(b, it->pMenuIcon, x + W + 8, 440 - (S32)G_ICON_u32GetHeight(helper));
                else
                    prvIcon(b, it->pMenuIcon, 0, 0);
            }
        }
    }
}

void T_MENU_vDrawSubMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    // Tested before the mask is drawn, so a hidden or empty menu does not dim the view.
    if (S.s_bMenuHidden || !prvSubMenuKindShown() || S.s_numActiveMenuItems == 0) return;
    T_MENU_vDrawMaskBackground(b);
    T_MENU_vDrawSubMenuItems(b);
    // Has to follow T_MENU_vDrawSubMenuItems, which sets the anchor and the width that it paints
    // with.
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawHotMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    // The state is read under the menu task's mutex only.
    L_MUTEX_Guard g(RES_MENU);
    // The index is checked against the table's size before it selects a record below.
    if (S.s_activeMenu != EXPRESS_MENU || S.s_bMenuHidden || S.s_activeHotMenu >= MENU_NUM_HOT_MENUS) return;
    T_MENU_vDrawMaskBackground(b);
    const HOT_MENU& hot = S.s_hotMenus[S.s_activeHotMenu];
    // An express menu without items is closed from here, because an open menu would go on taking
    // the keys with nothing to show.
    if (hot.list.numMenuItems == 0 || S.s_numActiveMenuItems == 0)
    {
        prvRemoveMenus();
        return;
    }
    S.s_bDrawHotMenuWithTitle = hot.view == VIRTUAL_DISPLAY_VIEW_LAYER;
    const bool titled = S.s_bDrawHotMenuWithTitle != FALSE;
    const S32 n = S.s_numActiveMenuItems;
    // Up to the return below, one row is drawn in place of the list. The layout is not computed
    // again: position and width are those of the last full drawing, so the row stays where it was.
    if (!S.s_bShowMenuList)
    {
        // One row with the bands of its neighbours, where the last list drawing left it.
        menu_item* it = S.s_activeMenuList[std::min<S32>(std::max<S32>(S.s_activeMenuItemIndex, 0), n - 1)];
        // The full drawing refreshes the strings while it measures the widths. That step is
        // skipped here, so the one shown item is refreshed by itself.
        T_MENU_vUpdateDisplayStrings(it, FALSE);
        const S32 ax = S.s_activeItemAnchor.x, ay = S.s_activeItemAnchor.y, W = (S32)S.s_minMenuWidth;
        const bool before = S.s_activeMenuItemIndex > 0, after = S.s_activeMenuItemIndex < n - 1;
        // The outline covers the row and the bands beside it: 102 pixels from ay - 24 with both
        // neighbours, 79 from ay - 24 with only a following item, and 79 from ay - 1 otherwise.
        if (before && after)
            prvBox(b, 32, ax, ay - 24, W + 2, 102);
        else if (after)
            prvBox(b, 32, ax, ay - 24, W + 2, 79);
        else
            prvBox(b, 32, ax, ay - 1, W + 2, 79);
        // A sole item is outlined like the last item of a list, so the band above it must be
        // filled too. It gets no arrow, since before is false.
        if (before || n == 1)
        {
            prvBox(b, 237, ax + 1, ay + 54, W, 23, true);
            prvLine(b, 236, ax + 1, ay + 76, ax + W, ay + 76);
        }
        if (after)
        {
            prvBox(b, 237, ax + 1, ay - 23, W, 23, true);
            prvLine(b, 239, ax + 1, ay - 23, ax + W, ay - 23);
        }
        if (before) prvIcon(b, &JQ_Tavix_Footer_Up, ax + (W - 56) / 2, ay + 55);
        if (after) prvIcon(b, &JQ_Tavix_Footer_Down, ax + (W - 56) / 2, ay - 22);
        T_MENU_vDrawMenuActiveItem(b);
        return;
    }
    prvFollowFocus(MENU_ROWS);
    S32 W = std::max<S32>(378, (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems));
    // The title bar needs a wider window than the 378 used for a plain express list.
    if (titled) W = std::max<S32>(W, 410);
    S.s_minMenuWidth = (U32)W;
    const S32 x = T_MENU_s32MenuLeft((U32)W);
    const S32 r = S.s_BottomMenuItem - S.s_TopMenuItem + 1, t = titled ? 40 : 0;
    const bool up = S.s_TopMenuItem > 0, down = S.s_BottomMenuItem < n - 1;
    const S32 m = up || down ? MORE_H : 0;
    // The window hangs from 478 and grows downwards by the title bar, the rows and the band.
    const S32 yb = 478 - ROW_H * r - t - m;
    prvBox(b, 237, x, yb, W + 2, t + ROW_H * r + m + 1, true);
    prvBox(b, 32, x, yb, W + 2, t + ROW_H * r + m + 2);
    prvLine(b, 239, x + 1, yb + 1, x + W, yb + 1);
    if (titled) prvTitleBar(b, x, W, &ViewTab_icon_over, Views);
    if (m)
        if (const ICON* f = prvFooter(up, down)) prvIcon(b, f, x + (W - 56) / 2, yb + (MORE_H - 21) / 2);
    // The line above the first row. The first row's lower edge lies 53 below it in both layouts:
    // 439 to 386 with a title and 478 to 425 without.
    const S32 top = titled ? 439 : 478;
    prvLine(b, 236, x + 1, top, x + W, top);
    prvExpressRows(b, S.s_TopMenuItem, S.s_BottomMenuItem, x, titled ? 386 : 425, W, m != 0);
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawQuickMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    // An empty quick set-up list, or another open menu, leaves the screen untouched, including the
    // mask and the prompt.
    if (S.s_quickMenu.numMenuItems == 0 || S.s_activeMenu != QUICK_SETUP_MENU || S.s_numActiveMenuItems == 0)
        return;
    T_MENU_vDrawMaskBackground(b);
    const S32 computed = (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems);
    const S32 W = computed >= 419 ? computed : 418;
    S.s_minMenuWidth = (U32)W;
    const S32 x = T_MENU_s32MenuLeft((U32)W), n = S.s_numActiveMenuItems;
    // There is no band for arrows in this menu, so the body is as high as its items and
    // prvExpressRows is told to leave out the last separator.
    const S32 yb = 438 - ROW_H * n;
    prvBox(b, 237, x, yb, W + 2, ROW_H * n + 41, true);
    prvBox(b, 32, x, yb, W + 2, ROW_H * n + 42);
    prvLine(b, 239, x + 1, yb + 1, x + W, yb + 1);
    prvTitleBar(b, x, W, nullptr, Quick_Setup);
    U_DIALOG_vDrawDialogGenericNotification(b, prvLangText(Choose_Settings));
    // The window holds six rows when s_bIceModel is set and four otherwise. It must be settled
    // before the rows are drawn, because they are taken from its top and bottom.
    prvFollowFocus(S.s_bIceModel ? 6 : 4);
    prvExpressRows(b, S.s_TopMenuItem, S.s_BottomMenuItem, x, 386, W, false);
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawConfirmMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    // The question is built from the focused item, so without a valid one there is nothing to ask.
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return;
    const menu_item* it = S.s_activeMenuList[S.s_activeMenuItemIndex];
    ROW_TEXT title = prvItemTitle(it);
    char question[160] = {};
    const M_ACTION_LIST_PARAMETERS& l = it->parameters.actionList;
    // For a choice list the question is the highlighted choice followed by the title: a choice
    // "Delete" on an item titled "Route" asks "Delete Route". The range test keeps a value outside
    // the choices from indexing the table, and the title then stands alone.
    if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) && l.pActionListChoices &&
        it->value.u32Value < l.numberChoices)
    {
        U_WSTRING_vw_strncpy(question, prvLangText(l.pActionListChoices[it->value.u32Value]), 78, FALSE);
        U_WSTRING_vAscii2UnicodeCat(question, " ", 80);
        U_WSTRING_vw_strncat(question, title.s, 78, FALSE);
    }
    else
        U_WSTRING_vw_strncpy(question, title.s, 78, FALSE);
    U_DIALOG_vDrawDialogWithConfirm(b, prvLangText(Confirm), question, U_MENU_pRegular17(), prvLangText(No),
                                    prvLangText(Yes), JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE,
                                    FALSE, 0);
}
