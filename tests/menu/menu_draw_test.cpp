// Menu drawing: display strings and widths of items, each control drawn into a bitmap, and the
// menu windows drawn from the menu task's state after real registrations and keys.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_pixel.h"
#include "graphics/g_png.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "menu_support.h"
#include "support/golden_image.h"
#include "ui/t_display.h"
#include "ui/u_dialog.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// Drawn() takes a pixel of this value as untouched, so anything painted in exactly this colour
// would pass for empty.
constexpr COLOR BACKGROUND = 0x1234;
COLOR Entry(int i)
{
    // Expectations name a table index instead of a colour value, so they follow the colour table
    // when it changes.
    return gCOLOR_pcolColorTable[i];
}
S32 Width(const FONT_DEF* f, const char* s)
{
    // Signed, so that positions worked out from it can be subtracted without wrapping round.
    return (S32)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s));
}

// An 800 x 480 surface filled with a colour no drawing uses.
class Surface
{
  public:
    // The bitmap lives as long as the Surface: created and cleared here, freed in the destructor.
    Surface() : b(G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr)) { Clear(); }
    ~Surface() { G_BUFFERS_vFreeBitmap(b); }
    void Clear() { G_BMP_vSet(b, BACKGROUND); }
    // Rows count upwards from the bottom of the screen: the power menu's upper outline, 10 pixels
    // below the top, is at y 469. A smaller y in the checks below therefore means lower on the
    // screen.
    COLOR At(int x, int y) const { return *G_PIXEL_pcolLogical(b, x, y); }
    // Both corners are inclusive, so equal y values count a single row. The region is not clipped
    // here and must lie within 800 x 480.
    int Count(COLOR c, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += At(x, y) == c;
        return n;
    }
    bool Drawn(int x0, int y0, int x1, int y1) const
    {
        // One changed pixel is enough. The product is the area with both ends counted: columns 297
        // to 428 of one row make 132 pixels.
        return Count(BACKGROUND, x0, y0, x1, y1) != (x1 - x0 + 1) * (y1 - y0 + 1);
    }
    bool Same(const Surface& o) const
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                if (At(x, y) != o.At(x, y)) return false;
        return true;
    }
    void Save(const std::string& name) const
    {
        // The picture is for a person to look at; no check depends on it.
        G_PNG_bWriteBitmap((TestOutputDir() + "/" + name + ".png").c_str(), b);
    }
    BITMAP* b;
};

COLOR FillColour()
{
    // Reads the colour off the icon itself, so the bar tests need no fixed value for it.
    Surface s;
    POINT p = {0, 0};
    G_ICON_vPut(s.b, &JQ_Tavix_Slider_Fill, &p);
    return s.At(0, 0);
}

// Draws the slider for values at, between and outside its limits and counts the filled columns in
// one row of pixels. The bar is 126 columns wide, so 5 in 0..10 gives 126 * 5 / 10 = 63. A value
// below the minimum counts as the minimum, and equal limits give an empty bar.
TEST(MenuControls, SliderFillRunsFromNothingAtTheMinimumTo126ColumnsAtTheMaximum)
{
    M_SLIDER_PARAMETERS p{};
    p.minValue.fValue = 0;
    p.maxValue.fValue = 10;
    strcpy(p.minString, "0");
    strcpy(p.maxString, "10");
    const COLOR fill = FillColour();
    const struct
    {
        F32 v, lo, hi;
        int columns;
    } cases[] = {{0, 0, 10, 0}, {10, 0, 10, 126}, {5, 0, 10, 63}, {-1, 0, 10, 0}, {3, 3, 3, 0}};
    for (const auto& c : cases)
    {
        Surface s;
        p.minValue.fValue = c.lo;
        p.maxValue.fValue = c.hi;
        DB_DATA_TYPE v{};
        v.fValue = c.v;
        U_MENU_vDrawControlSlider(s.b, POINT{300, 200}, v, &p, DF_FLOAT, 132, 54);
        // The row from 290 to 440 reaches past both ends of the bar, which starts at column 300,
        // so fill that spilled over would be counted too.
        EXPECT_EQ(s.Count(fill, 290, 211, 440, 211), c.columns) << c.v << " in " << c.lo << ".." << c.hi;
        if (c.columns)
        {
            // The last filled column: for 63 columns that is 362. Together with the count it shows
            // that the fill starts at 300.
            EXPECT_EQ(s.At(300 + c.columns - 1, 215), fill);
        }
        // The tray is 132 wide and starts three columns left of the bar, so it spans 297 to 428.
        EXPECT_TRUE(s.Drawn(297, 203, 428, 203)) << "tray";
        EXPECT_TRUE(s.Drawn(200, 205, 295, 225)) << "left label";
        EXPECT_TRUE(s.Drawn(437, 205, 500, 225)) << "right label";
    }
    // Integer bars round the same way.
    M_PROGRESS_BAR_PARAMETERS bar{};
    bar.lowerValue.u32Value = 0;
    bar.upperValue.u32Value = 4;
    DB_DATA_TYPE v{};
    v.u32Value = 1;
    Surface s;
    U_MENU_vDrawControlProgressBar(s.b, POINT{300, 200}, v, &bar, DF_UNSIGNED32, 132, 54);
    // One of four is a quarter of 126, which is 31.5, and the bar shows 31 whole columns. The
    // expression comes to the same 31.
    EXPECT_EQ(s.Count(fill, 290, 211, 440, 211), 126 * 31 / 126);
}

TEST(MenuControls, NumericEntryAtItsMaximumShowsTheRightTextAndHidesTheRightArrow)
{
    TEXT(tMax, "Max");
    M_NUMERIC_ENTRY_PARAMETERS p{};
    p.minValue.u32Value = 0;
    p.maxValue.u32Value = 500;
    p.pCtrlTextRight = tMax;
    strcpy(p.minString, "0");
    DB_DATA_TYPE v{};
    // An arrow shows that the value can still move that way: 500 is the maximum and loses the
    // right one, 0 is the minimum and loses the left one, 250 keeps both.
    const struct
    {
        U32 value;
        bool left, right;
    } cases[] = {{500, true, false}, {0, false, true}, {250, true, true}};
    for (const auto& c : cases)
    {
        Surface s;
        v.u32Value = c.value;
        U_MENU_vDrawControlNumericEntry(s.b, POINT{300, 200}, v, &p, DF_UNSIGNED32, 60, 27);
        // Arrow tips lie in the middle row, just outside the box.
        EXPECT_EQ(s.At(300 + 60 + 1 + 2, 213) == Entry(67), c.right) << c.value;
        EXPECT_EQ(s.At(300 - 4 - 2, 213) == Entry(67), c.left) << c.value;
        EXPECT_EQ(s.At(300, 200), Entry(67)) << "box outline";
        EXPECT_EQ(s.At(302, 202), Entry(66)) << "box fill";
        if (c.value == 500)
        {
            // The right text inside the box.
            EXPECT_GT(s.Count(Entry(68), 301, 201, 358, 225), 10);
        }
    }
}

TEST(MenuControls, SelectorArrowsPointOnlyTowardsFurtherChoices)
{
    const DB_TEXT_TABLE choices[] = {tOff, tAlarmsOnly, tOn};
    M_SELECTION_BOX_PARAMETERS p{};
    p.pSelectionList = choices;
    // The first choice has nothing before it and the last nothing after it, and a list of one has
    // neither, so it shows no arrow.
    const struct
    {
        U32 count;
        U8 cur;
        bool left, right;
    } cases[] = {{3, 0, false, true}, {3, 1, true, true}, {3, 2, true, false}, {1, 0, false, false}};
    for (const auto& c : cases)
    {
        p.numberSelections = c.count;
        Surface s;
        U_MENU_vDrawControlSelectionBox(s.b, POINT{300, 200}, c.cur, &p, 148, 20, Entry(65));
        // The arrows stand beside the centred text, not at the edges of the box, so the places to
        // look must be worked out again from the width of the choice shown.
        const S32 t = Width(myriad_pro_bold_size17_font_def_ptr, choices[c.cur][0]);
        const S32 cx = 300 + (148 - t) / 2;
        // Both regions are 29 columns wide and stay clear of the text, so its own ink cannot be
        // taken for an arrow.
        EXPECT_EQ(s.Drawn(cx - 32, 198, cx - 4, 226), c.left) << c.count << "/" << (int)c.cur;
        EXPECT_EQ(s.Drawn(cx + t + 3, 198, cx + t + 31, 226), c.right) << c.count << "/" << (int)c.cur;
    }
}

TEST(MenuControls, FlyoutNearTheTopMovesDownByWholeRowsAndPopupMovesLeftOfTheEdge)
{
    TEXT(t1, "One");
    const DB_TEXT_TABLE choices[] = {t1, t1, t1, t1, t1, t1};
    M_SUB_MENU_PARAMETERS p{};
    p.pSubMenuChoices = choices;
    p.numberChoices = 6;
    p.bIsActive = TRUE;
    Surface s;
    // A row at y 385, 27 high: centred the top entry would start at 385 + 81 and reach 493.
    U_MENU_vDrawControlSubMenu(s.b, POINT{200, 385}, 0, &p, 300, 27);
    // The last column of the menu, 499; the flyout starts from here.
    const int lx = 200 + 300 - 1;
    // The top entry would have run from 466 to 492, past the last row 479. Moved down by one row
    // of 27 it starts at 439, which leaves 466 and above empty.
    EXPECT_FALSE(s.Drawn(lx, 466 - 27 + 27, lx + 40, 479)) << "nothing above the moved list";
    EXPECT_TRUE(s.Drawn(lx, 439, lx + 40, 465)) << "top entry a whole row lower (439..465)";
    // Entries follow each other 26 rows apart, so the sixth starts at 439 - 130 = 309.
    EXPECT_TRUE(s.Drawn(lx + 10, 439 - 5 * 26, lx + 40, 439 - 5 * 26 + 5)) << "sixth entry";
    // Closed, it is the action arrow.
    Surface closed;
    p.bIsActive = FALSE;
    U_MENU_vDrawControlSubMenu(closed.b, POINT{200, 385}, 0, &p, 300, 27);
    EXPECT_TRUE(closed.Drawn(200 + 300 - 32, 385, 200 + 300 - 3, 414));
    // Starts three columns past the menu's last one, so the closed control's own arrow and edge
    // are not counted.
    EXPECT_FALSE(closed.Drawn(lx + 2, 300, 799, 479));

    // An action-list popup from a menu ending at x 700 with the narrowest inner width (208)
    // opens at 700 - 111.
    const DB_TEXT_TABLE actions[] = {t1, t1};
    M_ACTION_LIST_PARAMETERS a{};
    a.pActionListChoices = actions;
    a.numberChoices = 2;
    a.bIsActive = TRUE;
    Surface popup;
    U_MENU_vDrawControlActionList(popup.b, POINT{400, 200}, 0, &a, 300, 27);
    // The outline's left side is at 590. With 208 columns inside, its right side falls on 799, the
    // last column of the screen, which is why the popup had to move left.
    EXPECT_EQ(popup.At(700 - 111 + 1, 230), Entry(32)) << "left edge of the outline";
    EXPECT_EQ(popup.At(700 - 111 + 1 + 209, 230), Entry(32)) << "right edge";
    EXPECT_EQ(popup.At(700 - 111 + 2, 200 + 15 + 10), Entry(241)) << "focus frame of the first choice";
}

TEST(MenuControls, ArrowsOfEvenHeightLoseAPixelAndStepDownToOne)
{
    const COLOR c = 0xF800;
    Surface nine, ten;
    U_MENU_vDrawArrowRight(nine.b, POINT{100, 100}, 9, c);
    U_MENU_vDrawArrowRight(ten.b, POINT{100, 100}, 10, c);
    // Height 10 is drawn as 9: an odd height has one middle row for the tip to lie in.
    EXPECT_TRUE(nine.Same(ten));
    // The arrow is built of columns that lose a pixel at both ends: 9 + 7 + 5 + 3 + 1 = 25 pixels,
    // from the base at x 100 to the tip at x 104.
    EXPECT_EQ(nine.Count(c, 0, 0, 799, 479), 9 + 7 + 5 + 3 + 1);
    EXPECT_EQ(nine.At(104, 104), c);
    EXPECT_NE(nine.At(105, 104), c);
    Surface left;
    U_MENU_vDrawArrowLeft(left.b, POINT{100, 100}, 9, c);
    // The left arrow is the mirror image: its base stays at x 100 and the tip reaches back to 96.
    EXPECT_EQ(left.At(96, 104), c);
    EXPECT_NE(left.At(101, 104), c);
}

TEST(MenuControls, ComboBoxLightsTheHeldArmAndSeparatesItsSidesWithoutTopOrLowerText)
{
    TEXT(tLeft, "Port");
    TEXT(tDown, "Stop");
    M_COMBO_BOX_PARAMETERS p{};
    p.left = {&JQ_Tavix_Action_Arrow_Left, &arrow_left_highlight_icon, tLeft, nullptr, nullptr, TRUE};
    p.right = {&JQ_Tavix_Action_Arrow, &arrow_right_highlight_icon, tLeft, nullptr, nullptr, TRUE};
    DB_DATA_TYPE v{};
    // Centre of the control, here (350, 200); the separator checks are offsets from it.
    const S32 x = 200, y = 100, W = 300, H = 200, cx = x + W / 2, cy = y + H / 2;
    Surface idle, held;
    // The three surfaces differ in the active flag and the held direction alone, so any difference
    // between the pictures comes from lighting an arm.
    U_MENU_vDrawControlComboBox(idle.b, POINT{x, y}, v, &p, DF_FLOAT, W, H, FALSE, 0, FALSE);
    U_MENU_vDrawControlComboBox(held.b, POINT{x, y}, v, &p, DF_FLOAT, W, H, TRUE, 7, FALSE);
    EXPECT_EQ(idle.At(cx - 45, cy), Entry(236));
    EXPECT_EQ(idle.At(cx + 45, cy + 62), Entry(236));
    EXPECT_FALSE(idle.Same(held)) << "the left arm lit while West is held";
    Surface east;
    U_MENU_vDrawControlComboBox(east.b, POINT{x, y}, v, &p, DF_FLOAT, W, H, FALSE, 7, FALSE);
    EXPECT_TRUE(idle.Same(east)) << "not lit unless active";
    // Changes the shared parameters, so the pictures without a lower text have to be drawn before
    // this point.
    p.lower.pText = tDown;
    Surface lower;
    U_MENU_vDrawControlComboBox(lower.b, POINT{x, y}, v, &p, DF_FLOAT, W, H, FALSE, 0, FALSE);
    EXPECT_NE(lower.At(cx - 45, cy + 30), Entry(236)) << "no separators with a lower text";
}

// ---- display strings and widths ------------------------------------------------------
class MenuStrings : public Menu
{
  protected:
    // Stores a value and builds a slider item bound to it. The old entry is deleted first so that
    // nothing of an earlier case remains. The item keeps the limits pointer, not a copy, so the
    // array has to outlive the item.
    menu_item Slider(FOURCHARID id, const MENU_LIMITS* limits, DATA_TYPE type, F32 stored)
    {
        H_DATABASE_vDeleteEntry(id);
        DB_DATA_TYPE v{};
        v.fValue = stored;
        (void)H_DATABASE_bUpdateEverything(id, v, P_DEFAULT_SETTING, type, nullptr, DB_NEVER_EXPIRES);
        menu_item it{};
        it.control = M_SLIDER;
        it.dataFormat = DF_FLOAT;
        it.DataType = type;
        it.parameters.slider.FourCharId = id;
        it.parameters.slider.pLimits = limits;
        return it;
    }
    std::string Shown(menu_item& it)
    {
        // The menu task runs beside the tests, so the update is made under the menu mutex. It also
        // writes back into the item: callers read its units and CurSelection afterwards.
        L_MUTEX_Guard g(RES_MENU);
        T_MENU_vUpdateDisplayStrings(&it, TRUE);
        return it.value_string;
    }
};

TEST_F(MenuStrings, FloatPrecisionFollowsTheStep)
{
    // The number of decimals is what the step needs, not what the value needs: a step of 0.125
    // shows 3.25 as 3.250, and a step of 1 shows no decimals.
    const struct
    {
        F32 step;
        const char* shown;
    } cases[] = {{0.5f, "3.5"}, {0.25f, "3.25"}, {1.0f, "4"}, {0.125f, "3.250"}};
    for (const auto& c : cases)
    {
        const MENU_LIMITS limits[] = {{U_NONE, 0, 10, c.step}};
        menu_item it = Slider(TFLT, limits, D_UNKNOWN, c.step == 1.0f ? 4.0f : 3.25f);
        // 3.25 does not lie on a step of 0.5, so this case stores 3.5 instead; the second call
        // replaces both the entry and the item.
        if (c.step == 0.5f) it = Slider(TFLT, limits, D_UNKNOWN, 3.5f);
        EXPECT_EQ(Shown(it), c.shown) << c.step;
    }
}

TEST_F(MenuStrings, EndsShowTheirTextsAloneAndDistancesFallBackToShortUnits)
{
    TEXT(tLeft, "Off");
    // There are rows for metres and feet but none for kilometres or miles, so a setting of either
    // long unit has to fall back to the short one of its own system.
    const MENU_LIMITS metresFeet[] = {{U_METRES, 0, 100, 1}, {U_FEET, 0, 300, 1}, {U_NONE, 0, 0, 0}};
    const FOURCHARID SUDS = FCID("SUDS");
    const struct
    {
        UNIT_TYPE setting;
        UNIT_TYPE shown;
    } units[] = {{U_KM, U_METRES}, {U_STAT_MILES, U_FEET}};
    for (const auto& u : units)
    {
        SetStored(SUDS, u.setting);
        menu_item it = Slider(TINT, metresFeet, D_DISTANCE, 0);
        EXPECT_EQ(Shown(it), std::string("0") + H_DATABASE_pcUnitsString(u.shown, 0)) << u.setting;
        EXPECT_EQ(it.units, u.shown);
        // The same item again: its value 0 is the minimum, so the left text now replaces number
        // and unit together.
        it.parameters.slider.pCtrlTextLeft = tLeft;
        EXPECT_EQ(Shown(it), "Off") << "an end text has no unit";
    }
    // The tests share one store, so the unit setting must not stay behind for the next one.
    H_DATABASE_vDeleteEntry(SUDS);
}

TEST_F(MenuStrings, SelectorOfAnUnknownValueShowsItsFirstChoice)
{
    SetStored(STMD, 7);
    menu_item it{};
    it.control = M_SELECTION_BOX;
    it.parameters.selector = {STMD, s_soundChoices, nullptr, s_soundValues, 2, 3};
    EXPECT_EQ(Shown(it), "Off");
    // The index goes back to the first choice along with the text, so that the two agree.
    EXPECT_EQ(it.parameters.selector.CurSelection, 0);
}

TEST_F(MenuStrings, NumericBoxMeasuresItsDigitPlacesAndMenusAreCentredRightOfTheColumn)
{
    M_NUMERIC_ENTRY_PARAMETERS p{};
    p.maxValue.u32Value = 500;
    // 500 has three digits, so the box is as wide as three zeros plus 6 pixels.
    const U32 zeros3 = (U32)Width(myriad_pro_bold_size14_font_def_ptr, "000") + 6;
    EXPECT_EQ(T_MENU_u32FindNumericEntryBoxWidth(&p, DF_UNSIGNED32), zeros3);
    p.maxValue.s32Value = 50;
    p.minValue.s32Value = -50;
    // The range -50 to 50 needs two digits and a minus sign, which makes three places again.
    EXPECT_EQ(T_MENU_u32FindNumericEntryBoxWidth(&p, DF_SIGNED32), zeros3);
    // No data-box column in this view: centred on the screen.
    EXPECT_EQ(T_MENU_s32MenuLeft(300), 249);
    // Half of what is left over, less one: (800 - 700) / 2 - 1 = 49. At the full 800 the same sum
    // would give -1, and the result is 0 instead.
    EXPECT_EQ(T_MENU_s32MenuLeft(700), 49);
    EXPECT_EQ(T_MENU_s32MenuLeft(800), 0);
}

TEST_F(MenuStrings, ActionListsBoundToTheCursorItemAreMeasuredAndUnknownIdsAreFatal)
{
    static const DB_TEXT_TABLE choices[] = {tA};
    menu_item it{};
    it.pMenuTitle = tA;
    it.control = M_ACTION_LIST;
    it.parameters.actionList.pActionListChoices = choices;
    it.parameters.actionList.numberChoices = 1;
    it.parameters.actionList.FourCharId = FCID("ICIT");
    // Makes the local item the one active entry, measures it and empties the list again within the
    // same State call, so the task state does not go on listing an item that ends with this test.
    auto widths = [&]
    {
        return State(
            [&](MENU_TASK_STATE& s)
            {
                s.s_activeMenuList[0] = &it;
                s.s_numActiveMenuItems = 1;
                const U32 r = T_MENU_u32FindMinMenuWidths(1);
                s.s_numActiveMenuItems = 0;
                return r;
            });
    };
    EXPECT_GT(widths(), 0u);
    // The process already runs other threads, and this style starts the death test in a fresh run
    // of the program instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    it.parameters.actionList.FourCharId = FCID("ABCD");
    // An id that is not known as an action list's binding ends the process with code 10. That
    // happens in the child, so this process goes on.
    EXPECT_EXIT(widths(), ::testing::ExitedWithCode(10), "");
}

TEST_F(MenuStrings, EmptyMenuIsAsWideAsItsNoticeAndAWideOneIsCutToTheScreen)
{
    // The helper hands back what the function returns, so the assignment doubles as the result.
    State([](MENU_TASK_STATE& s) { return s.s_numActiveMenuItems = 0; });
    EXPECT_EQ(T_MENU_u32FindMinMenuWidths(0),
              (U32)Width(myriad_pro_size17_font_def_ptr, "No Menus Available") + 12);
    TEXT(tLong, "An item whose title is so long that no screen of eight hundred pixels could ever hold it "
                "together with its value and the margins either side of it");
    menu_item it{};
    it.pMenuTitle = tLong;
    it.control = M_ACTION;
    const U32 w = State(
        [&](MENU_TASK_STATE& s)
        {
            s.s_activeMenuList[0] = &it;
            s.s_numActiveMenuItems = 1;
            const U32 r = T_MENU_u32FindMinMenuWidths(1);
            s.s_numActiveMenuItems = 0;
            return r;
        });
    // The title alone is wider than the screen, so this is the upper limit of the width and not a
    // measurement of the text.
    EXPECT_EQ(w, 797u);
}

// ---- menu windows ------------------------------------------------------------------------
TEXT(t0, "Item zero");
TEXT(t1, "Item one");
TEXT(t2, "Item two");
TEXT(t3, "Item three");
TEXT(t4, "Item four");
TEXT(t5, "Item five");
TEXT(t6, "Item six");
TEXT(t7, "Item seven");
TEXT(t8, "Item eight");
TEXT(t9, "Item nine");
const DB_TEXT_TABLE s_items[] = {t0, t1, t2, t3, t4, t5, t6, t7, t8, t9};
constexpr COLOR FOOTER_LINE = 0x8410; // the both-ways indicator's middle line

// Base of the window tests: draws a menu layer straight into a bitmap, then reads back the width
// and the first and last visible row from the menu task's state. Drawing updates these values, so
// read them after Draw() unless the state before it is what matters.
class MenuWindows : public Menu
{
  protected:
    Surface s;
    template <class F> void Draw(F fn)
    {
        // Cleared before the call, so pixels of an earlier window cannot satisfy a check on this
        // one.
        s.Clear();
        fn(s.b, nullptr);
    }
    static S32 W()
    {
        return State([](MENU_TASK_STATE& m) { return (S32)m.s_minMenuWidth; });
    }
    static S32 Top()
    {
        return State([](MENU_TASK_STATE& m) { return m.s_TopMenuItem; });
    }
    static S32 Bottom()
    {
        return State([](MENU_TASK_STATE& m) { return m.s_BottomMenuItem; });
    }
};

TEST_F(MenuWindows, MainMenuTabStripRowsMoreBandAndFocusSitWhereTheLayoutPutsThem)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(tAlarms, ALARM_TAB_PRIORITY, &Alarm_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(tNav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC));
    // Rising priorities fix the order of the rows, so item i is row i in the checks below.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(s_items[i], tNav, (MENU_PRIORITY)(MENU_PRIORITY_0 + i),
                                                   nullptr, FALSE, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_EAST); // to the middle tab
    ASSERT_EQ(State([](MENU_TASK_STATE& m) { return m.s_activeTab; }), NAV_TAB_PRIORITY);
    Draw(T_MENU_vDrawMainMenuLayer);
    s.Save("menu_main_tabs");
    // The left edge is worked out from the width that the drawing has just stored; the positions
    // below are offsets from it.
    const S32 w = W(), L = T_MENU_s32MenuLeft((U32)w);
    EXPECT_EQ(s.At(L, 460), Entry(32)) << "strip outline";
    EXPECT_EQ(s.At(L + 1, 460), Entry(236)) << "one cell left of the header";
    EXPECT_EQ(s.At(L + w - 52, 460), Entry(236)) << "one cell at the right end";
    // The header starts after the outline and one tab cell of 54, since one tab lies to the left
    // of the active one.
    const S32 hx = L + 1 + 54;
    EXPECT_EQ(s.At(hx, 460), Entry(241)) << "header framed while the cursor is on the strip";
    EXPECT_EQ(s.At(hx + 2, 460), Entry(241));
    // Rows are 54 apart going down the screen: row 0 has its separator at 385, row 6 at 385 - 324
    // = 61.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(s.At(L + 20, 385 - 54 * k), Entry(236)) << "separator under row " << k;
    // Seven rows of 54 below 438 end at 60, and the band takes the 24 rows under them, so yb is
    // 36.
    const S32 yb = 438 - 54 * 7 - 24;
    EXPECT_EQ(s.At(L + 1, yb + 10), Entry(237)) << "more band below the rows";
    EXPECT_EQ(s.At(L, yb), Entry(32));
    // The indicator is 56 columns wide and centred in the window.
    EXPECT_TRUE(s.Drawn(L + (w - 56) / 2, yb + 3, L + (w - 56) / 2 + 55, yb + 23));
    EXPECT_EQ(s.Count(FOOTER_LINE, L, yb, L + w, yb + 24), 0) << "down only";
    // An arrow's white is wider at its base: upper rows against lower rows of the band.
    auto points = [&](S32 x0, S32 x1)
    {
        // Splits the indicator's rows into an upper and a lower half of 11 each and compares their
        // white pixels. More white above means the base is on top, so the arrow points down.
        const int upper = s.Count(0xFFFF, x0, yb + 13, x1, yb + 23),
                  lower = s.Count(0xFFFF, x0, yb + 2, x1, yb + 12);
        return upper > lower ? "down" : upper < lower ? "up" : "nowhere";
    };
    const S32 fx = L + (w - 56) / 2;
    EXPECT_STREQ("down", points(fx, fx + 55));

    // Into the list: the first row gets the frame, the header loses it.
    (void)Cursor(CURSOR_SOUTH);
    Draw(T_MENU_vDrawMainMenuLayer);
    // The frame is looked for in the middle of the row and again two pixels further in, so a plain
    // outline or separator is not enough.
    EXPECT_EQ(s.At(L + 1 + w / 2, 385), Entry(241));
    EXPECT_EQ(s.At(L + 3 + w / 2, 387), Entry(241));
    EXPECT_NE(s.At(hx, 460), Entry(241));
    s.Save("menu_main_focus");
    // Down to the eighth: rows 1 to 7 and both indicators.
    for (int i = 0; i < 7; ++i)
        (void)Cursor(CURSOR_SOUTH);
    Draw(T_MENU_vDrawMainMenuLayer);
    // The focus is now on item 7 and the window holds seven rows, so it moves by one and shows 1
    // to 7.
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Bottom(), 7);
    EXPECT_GT(s.Count(FOOTER_LINE, L, yb, L + w, yb + 24), 10) << "both ways";
    s.Save("menu_main_scrolled");
    // With rows hidden at both ends the indicator is divided: its left 28 columns point up and its
    // right 28 point down.
    EXPECT_STREQ("up", points(fx, fx + 27)) << "rows above";
    EXPECT_STREQ("down", points(fx + 28, fx + 55)) << "rows below";
}

// The header is as wide as its title in the face that draws it (bold 17), so a long title
// such as "Accessories" with its tabs beside it ends well inside the header's frame.
TEST_F(MenuWindows, TabTitleInBoldFitsItsHeader)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(Accessories, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    // Set directly in the state, so the test does not depend on which tab the menu opens with.
    State([](MENU_TASK_STATE& m) { return m.s_activeTab = ACCESSORY_TAB_PRIORITY; });
    Draw(T_MENU_vDrawMainMenuLayer);
    s.Save("menu_tab_accessories");
    const S32 w = W(), L = T_MENU_s32MenuLeft((U32)w);
    const S32 bold = Width(myriad_pro_bold_size17_font_def_ptr, "Accessories");
    // Title, icon and 36 pixels of margins, but never less than 185.
    const S32 header = std::max<S32>(185, bold + (S32)G_ICON_u32GetWidth(&acc_icon) + 36);
    const S32 hx = L + 1 + 54,
              textLeft = hx + 16 + (S32)G_ICON_u32GetWidth(&acc_icon_over); // Setup's cell left
    // The frame's right line, and the title's last column of ink.
    EXPECT_EQ(s.At(hx + header, 460), Entry(32));
    // Walks the columns up to the frame and remembers the last one with white in it. If nothing
    // was drawn it stays -1 and the next check fails.
    S32 last = -1;
    for (S32 x = textLeft; x < hx + header; ++x)
        if (s.Count(0xFFFF, x, 445, x, 475) > 0) last = x;
    // Three pixels of allowance, as the last letter need not have ink up to the end of its
    // measured width.
    EXPECT_GE(last, textLeft + bold - 3) << "the title is drawn whole";
    EXPECT_LE(last, hx + header - 18) << "the title runs into the header's frame";
}

// A list wider than its header and tab cells (long items, as the Custom user mode shows) leaves
// the strip between the header and the cells at the right end: the strip covers it.
TEST_F(MenuWindows, TheTabStripIsClosedWhenTheListIsWiderThanItsCells)
{
    TEXT(tLong, "An item with a very long title indeed, wider than the tabs");
    ASSERT_TRUE(U_MENU_bRegisterTab(tAlarms, ALARM_TAB_PRIORITY, &Alarm_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tLong, tAlarms, MENU_PRIORITY_0, nullptr, FALSE, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(State([](MENU_TASK_STATE& m) { return m.s_activeTab; }), ALARM_TAB_PRIORITY);
    // Drawn once with the cursor on the strip and once in the list, because the strip has to be
    // closed in both states.
    for (bool inList : {false, true})
    {
        if (inList) (void)Cursor(CURSOR_SOUTH);
        Draw(T_MENU_vDrawMainMenuLayer);
        const S32 w = W(), L = T_MENU_s32MenuLeft((U32)w);
        // The least header width and one tab cell come to 239; 100 more make certain that there is
        // a gap to cover.
        ASSERT_GT(w, 185 + 54 + 100) << "the list is the widest part";
        if (!inList) s.Save("menu_main_wide_list");
        // Not one background pixel may show through between rows 441 and 478.
        EXPECT_EQ(0, s.Count(BACKGROUND, L + 1, 441, L + w, 478))
            << (inList ? "in the list" : "on the strip");
    }
}

TEST_F(MenuWindows, HiddenCurrentTabFallsBackToSetupAndAnEmptyTabShowsItsNotice)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    // This test registers Setup alone, so the state now names a tab that has no entry.
    State([](MENU_TASK_STATE& m) { return m.s_activeTab = ALARM_TAB_PRIORITY; });
    Draw(T_MENU_vDrawMainMenuLayer);
    // The drawing itself corrects the active tab in the state; no key has been pressed in between.
    EXPECT_EQ(State([](MENU_TASK_STATE& m) { return m.s_activeTab; }), SETUP_TAB_PRIORITY);
    const S32 w = W(), L = T_MENU_s32MenuLeft((U32)w);
    const S32 notice = Width(myriad_pro_size17_font_def_ptr, "No Menus Available") + 12;
    EXPECT_EQ(w, std::max<S32>(185, notice)) << "the header or the notice, whichever is wider";
    EXPECT_GT(s.Count(0xFFFF, L + 11, 417, L + 30, 430), 5) << "notice at baseline 417, 11 inside";
    // The other half of the position check: no white in the columns left of the notice.
    EXPECT_EQ(s.Count(0xFFFF, L + 1, 380, L + 10, 435), 0);
}

TEST_F(MenuWindows, ExpressMenuOfThreeHasNoBandAndTheViewChooserHasItsTitleBar)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(s_items[i], nullptr, (MENU_PRIORITY)(MENU_PRIORITY_0 + i),
                                                  nullptr, FALSE, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    Sync();
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(Active(), EXPRESS_MENU);
    Draw(T_MENU_vDrawHotMenuLayer);
    s.Save("menu_express");
    const S32 w = W(), x = T_MENU_s32MenuLeft((U32)w);
    EXPECT_GE(w, 378);
    // Three rows of 54 under 478 put the bottom of the window at 316; the point tested is ten rows
    // above that.
    EXPECT_EQ(s.At(x, 478 - 3 * 54 + 10), Entry(32)) << "window of three rows";
    EXPECT_FALSE(s.Drawn(x, 0, x + w, 478 - 3 * 54 - 1)) << "no band";
    EXPECT_EQ(s.At(x + 1 + w / 2, 425), Entry(241)) << "first row focused";
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), NO_MENU);

    // The view chooser's express menu (virtual display view) has the "Views" bar.
    (void)H_DATABASE_bUpdateValueS32(CVEW, VIRTUAL_DISPLAY_VIEW_LAYER, P_NORMAL);
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(View_Chart, nullptr, MENU_PRIORITY_0, nullptr, FALSE, M_BASIC,
                                              VIRTUAL_DISPLAY_VIEW_LAYER, SPLIT_FULL_WINDOW));
    Sync();
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(Active(), EXPRESS_MENU);
    ASSERT_EQ(T_MENU_u32GetHotMenuView(), (U32)VIRTUAL_DISPLAY_VIEW_LAYER);
    Draw(T_MENU_vDrawHotMenuLayer);
    s.Save("menu_express_views");
    EXPECT_GE(W(), 410);
    const S32 x2 = T_MENU_s32MenuLeft((U32)W());
    EXPECT_EQ(s.At(x2 + 5, 460), Entry(238)) << "title bar";
    // The title bar pushes the first row down, so its frame is at 386 and not at 425 as in the
    // menu without a bar.
    EXPECT_EQ(s.At(x2 + 1 + W() / 2, 386), Entry(241)) << "the row under the bar";
}

TEST_F(MenuWindows, ExpressWindowOfNineShowsSevenAroundTheFocus)
{
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(s_items[i], nullptr, (MENU_PRIORITY)(MENU_PRIORITY_0 + i),
                                                  nullptr, FALSE, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    Sync();
    (void)Press(KEY_BIT_MENU);
    for (int i = 0; i < 7; ++i)
        (void)Cursor(CURSOR_SOUTH);
    Draw(T_MENU_vDrawHotMenuLayer);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Bottom(), 7);
    const S32 w = W(), x = T_MENU_s32MenuLeft((U32)w), yb = 478 - 7 * 54 - 24;
    EXPECT_GT(s.Count(FOOTER_LINE, x, yb, x + w, yb + 24), 10) << "both ways";
    // The seventh row of the window lies six rows of 54 below the first: 425 - 324 = 101.
    EXPECT_EQ(s.At(x + 1 + w / 2, 425 - 6 * 54), Entry(241)) << "the eighth item in the last row";

    // Opened again: the focus is set to the item last used, the window from the top.
    (void)Press(KEY_BIT_MENU); // on to the main menu, which keeps the express item
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(Active(), NO_MENU);
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(Active(), EXPRESS_MENU);
    ASSERT_EQ(Highlight(), 7);
    ASSERT_EQ(Top(), 0);
    // The keys left the window at the top, with the focus on item 7 outside rows 0 to 6. The draw
    // has to bring it back into view.
    Draw(T_MENU_vDrawHotMenuLayer);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Bottom(), 7);
    EXPECT_EQ(s.At(x + 1 + w / 2, 425 - 6 * 54), Entry(241)) << "the eighth item in the last row";
}

TEST_F(MenuWindows, QuickSetupShowsFourRowsAndScrollsToTheFifth)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(U_MENU_bRegisterQuickSelectorMenu(s_items[i], (MENU_PRIORITY)(MENU_PRIORITY_0 + i), STMD,
                                                      3, s_soundChoices, s_soundValues, M_BASIC));
    SetStored(STMD, 0);
    Sync();
    T_MENU_vActivateQuickMenu();
    Sync();
    ASSERT_EQ(Active(), QUICK_SETUP_MENU);
    Draw(T_MENU_vDrawQuickMenuLayer);
    s.Save("menu_quick");
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(Bottom(), 3);
    EXPECT_EQ(W(), 418);
    EXPECT_EQ(s.At(20, 10), Entry(237)) << "the notification under the window";
    // Four steps reach the fifth item, one more than the window shows, so the window moves down by
    // one.
    for (int i = 0; i < 4; ++i)
        (void)Cursor(CURSOR_SOUTH);
    Draw(T_MENU_vDrawQuickMenuLayer);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Bottom(), 4);

    // A rebuild of the list (here for a receiver found on a port) starts the window at the top
    // again, the focus staying on the fifth: the drawing follows the focus.
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), 1, P_NORMAL);
    Sync();
    ASSERT_EQ(Highlight(), 4);
    ASSERT_EQ(Top(), 0);
    // The focus is on 4 and the window would show 0 to 3, so the draw moves it to 1 to 4.
    Draw(T_MENU_vDrawQuickMenuLayer);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(Bottom(), 4);
}

TEST_F(MenuWindows, ConfirmAsksWithTheChosenEntryAndTheTitle)
{
    TEXT(tReset, "Reset");
    TEXT(tTrip, "Trip");
    TEXT(tLog, "Log");
    const DB_TEXT_TABLE choices[] = {tTrip, tLog};
    menu_item list{}, action{};
    list.pMenuTitle = action.pMenuTitle = tReset;
    list.control = M_ACTION_LIST;
    list.parameters.actionList.pActionListChoices = choices;
    list.parameters.actionList.numberChoices = 2;
    // Picks the second choice, Log, which the question puts in front of the title. The plain
    // action has no choices and asks with its title alone.
    list.value.u32Value = 1;
    action.control = M_ACTION;
    const struct
    {
        menu_item* item;
        const char* question;
    } cases[] = {{&list, "Log Reset"}, {&action, "Reset"}};
    for (const auto& c : cases)
    {
        State(
            [&](MENU_TASK_STATE& m)
            {
                m.s_activeMenuList[0] = c.item;
                m.s_numActiveMenuItems = 1;
                return 0;
            });
        Draw(T_MENU_vDrawConfirmMenuLayer);
        // The expected picture comes from the dialog routine itself, given the question written
        // out. The comparison therefore tests the text and options passed on, not the look of the
        // dialog.
        Surface expected;
        U_DIALOG_vDrawDialogWithConfirm(expected.b, "Confirm:", c.question, myriad_pro_size17_font_def_ptr,
                                        "No", "Yes", JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE,
                                        FALSE, 0);
        EXPECT_TRUE(s.Same(expected)) << c.question;
    }
    s.Save("menu_confirm");
    // The list still points at a local item, so it is emptied before the test ends.
    State([](MENU_TASK_STATE& m) { return m.s_numActiveMenuItems = 0; });
}

TEST_F(MenuWindows, MaskOnlyInTheSelfTestAndReviewViews)
{
    const struct
    {
        S32 view;
        bool mask;
    } cases[] = {{151, true}, {155, true}, {39, false}};
    for (const auto& c : cases)
    {
        (void)H_DATABASE_bUpdateValueS32(CVEW, c.view, P_NORMAL);
        s.Clear();
        T_MENU_vDrawMaskBackground(s.b);
        // The surface was cleared for this view, so one changed pixel near the corner shows that
        // the mask was laid.
        EXPECT_EQ(s.At(5, 5) != BACKGROUND, c.mask) << c.view;
    }
}
TEST_F(MenuWindows, SubMenuGrowsToItsTitleAndTheSecondLevelIsRightAligned)
{
    TEXT(tLongName, "Sub-menu with a name wider than its list of items");
    menu_item it{};
    it.pMenuTitle = t0;
    it.control = M_ACTION;
    const S32 hw = Width(myriad_pro_bold_size17_font_def_ptr, tLongName[0]);
    // The name must be wider than the usual 410 allows, or the least width would decide and the
    // growth would go untested. The next line keeps it within the screen.
    ASSERT_GT(hw, 410 - 25);
    ASSERT_LT(hw, 700);
    const struct
    {
        ACTIVE_MENU kind;
        // The first level keeps the left edge of a 410 wide window although it grows. The second
        // level ends at the right of the screen: 800 - (hw + 25) = 775 - hw.
        S32 x;
    } cases[] = {{MAIN_SUB_MENU, T_MENU_s32MenuLeft(410)}, {MAIN_SUB_MENU_2, 775 - hw}};
    for (const auto& c : cases)
    {
        State(
            [&](MENU_TASK_STATE& m)
            {
                m.s_subMenus[0].pSubMenuName = tLongName;
                m.s_activeSubMenu[0] = 0;
                m.s_menuLevel = 1;
                m.s_activeMenu = c.kind;
                m.s_activeMenuList[0] = &it;
                m.s_numActiveMenuItems = 1;
                m.s_BottomMenuItem = 0;
                return 0;
            });
        Draw(T_MENU_vDrawSubMenuLayer);
        EXPECT_EQ(W(), hw + 25) << c.kind;
        EXPECT_EQ(s.At(c.x, 460), Entry(32)) << c.kind << ": header outline at its left edge";
        EXPECT_EQ(s.At(c.x + 1 + (hw + 25) / 2, 386), Entry(241)) << c.kind << ": the focused row";
    }
    s.Save("menu_sub");
    // Closes the window by hand, since it was opened by writing the state and its item is a local.
    State(
        [](MENU_TASK_STATE& m)
        {
            m.s_numActiveMenuItems = 0;
            m.s_activeMenu = NO_MENU;
            return m.s_menuLevel = 0;
        });
}
TEST_F(MenuWindows, FocusedSliderRowCarriesItsTrayCentredAndItsValueAtTheTop)
{
    static const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 10.0f, 0.5f}};
    H_DATABASE_vDeleteEntry(TFLT);
    (void)H_DATABASE_bUpdateEverythingFloat(TFLT, 10.0f, P_DEFAULT_SETTING, D_FLOAT, nullptr,
                                            DB_NEVER_EXPIRES);
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainSliderMenu(tGain, ::Setup, MENU_SENSITIVITY, TFLT, limits, nullptr,
                                               nullptr, nullptr, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    Draw(T_MENU_vDrawMainMenuLayer);
    s.Save("menu_main_slider");
    // The tray is 132 wide and is centred in the row; cx is where the bar starts, three columns
    // inside it.
    const S32 w = W(), L = T_MENU_s32MenuLeft((U32)w), cx = L + 4 + (w - 132) / 2;
    constexpr COLOR TRAY = 0xA514; // the tray's frame
    EXPECT_EQ(s.At(cx - 3, 385 + 3 + 10), TRAY);
    EXPECT_EQ(s.At(cx - 3 + 131, 385 + 3 + 10), TRAY);
    // The stored 10 is the upper limit, so the fill reaches the last of the 126 columns, cx + 125.
    EXPECT_EQ(s.At(cx + 125, 385 + 11 + 5), FillColour()) << "full at the maximum";
    EXPECT_GT(s.Count(Entry(241), L + w / 2, 385 + 26, L + w - 10, 385 + 45), 10) << "value at the top right";
}
} // namespace

namespace
{
// One menu item open in a sub-menu window of the given kind and name.
void OpenWindow(ACTIVE_MENU kind, DB_TEXT_TABLE name, menu_item* items, S16 n, S32 focus)
{
    // Writes an open window straight into the state, with no registration or key. The state keeps
    // pointers to the caller's items, so these must live until CloseWindow() has emptied the list.
    State(
        [&](MENU_TASK_STATE& m)
        {
            // The name goes into the floating and the sub-menu slot alike, so one helper serves
            // both kinds; the kind decides which is used.
            m.s_floatingMenus[0].pFloatingMenuName = name;
            m.s_activeFloatingMenu = 0;
            m.s_subMenus[0].pSubMenuName = name;
            m.s_activeSubMenu[0] = 0;
            m.s_menuLevel = 1;
            m.s_activeMenu = kind;
            for (S16 i = 0; i < n; ++i)
                m.s_activeMenuList[i] = &items[i];
            m.s_numActiveMenuItems = n;
            m.s_TopSubMenuItem = m.s_TopFloatingMenuItem = 0;
            m.s_BottomMenuItem = n - 1;
            return m.s_activeMenuItemIndex = focus;
        });
}

// Call it before the items given to OpenWindow() go out of scope: it sets the count to 0, so the
// list no longer offers them.
void CloseWindow(void)
{
    State(
        [](MENU_TASK_STATE& m)
        {
            m.s_numActiveMenuItems = 0;
            m.s_activeMenu = NO_MENU;
            return m.s_menuLevel = 0;
        });
}

// The colour an icon drawn at the origin gives the pixel (px, py).
COLOR IconPixel(const ICON* icon, int px, int py)
{
    Surface s;
    POINT p = {0, 0};
    G_ICON_vPut(s.b, icon, &p);
    return s.At(px, py);
}

// Lowest column and row of colour c in a region.
POINT Corner(const Surface& s, COLOR c, int x0, int y0, int x1, int y1)
{
    // A result of 9999 means the colour was not found. Column and row are minimised separately, so
    // the corner is that of the enclosing box and need not be a pixel of that colour itself.
    POINT r = {9999, 9999};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (s.At(x, y) == c)
            {
                r.x = std::min<S32>(r.x, x);
                r.y = std::min<S32>(r.y, y);
            }
    return r;
}
} // namespace

TEST_F(MenuWindows, NamedChartAndSonarWindowsSitAtTheLeftEdge)
{
    menu_item it{};
    it.pMenuTitle = t0;
    it.control = M_ACTION;
    const S32 centred = T_MENU_s32MenuLeft(410);
    // If the centred position were 0 as well, the cases could not tell a centred window from one
    // at the edge.
    ASSERT_GT(centred, 0);
    // Name and kind decide together: Weather is narrow and at the edge as a floating menu, but 410
    // wide and centred as a sub-menu.
    const struct
    {
        ACTIVE_MENU kind;
        DB_TEXT_TABLE name;
        S32 w, x;
    } cases[] = {
        {FLOATING_MENU, Weather, 378, 0},
        {FLOATING_MENU, Copy_vTrail, 378, 0},
        {FLOATING_MENU, Vegetation_Options, 410, 0},
        {FLOATING_MENU, tFloat, 410, centred},
        {MAIN_SUB_MENU_1, CHIRP_Config, 410, 0},
        {MAIN_SUB_MENU, Overlay_Options, 410, 0},
        {MAIN_SUB_MENU, Weather, 410, centred},
        {MAIN_SUB_MENU, tSubName, 410, centred},
    };
    for (const auto& c : cases)
    {
        OpenWindow(c.kind, c.name, &it, 1, 0);
        Draw(T_MENU_vDrawSubMenuLayer);
        EXPECT_EQ(W(), c.w) << c.name[0];
        EXPECT_EQ(s.At(c.x, 460), Entry(32)) << c.name[0] << ": header outline at its left edge";
        EXPECT_EQ(s.At(c.x + c.w + 1, 460), Entry(32)) << c.name[0] << ": and at its right edge";
        if (c.name == Weather) s.Save("menu_floating_weather");
    }
    CloseWindow();
}

TEST_F(MenuWindows, AnchorSetUpHeaderShowsThePairedDeviceOnceOneIsPaired)
{
    constexpr FOURCHARID SBT1 = FCID("SBT1"), SBT2 = FCID("SBT2"), IBTV = FCID("IBTV");
    menu_item it{};
    it.pMenuTitle = t0;
    it.control = M_ACTION;
    // A telling pixel of each icon, read at the same offsets that are tested in the window below.
    const COLOR lit = IconPixel(&paired_device_connected_icon, 6, 13),
                grey = IconPixel(&paired_device_disconnected_icon, 3, 13);
    // The icon needs the first sub-menu kind, a stored SBT1 and a value other than 0 in one of the
    // two entries. With 0 and 0, or with SBT1 absent, none is shown even though IBTV is TRUE. IBTV
    // then chooses between the lit and the grey icon.
    const struct
    {
        ACTIVE_MENU kind;
        int sbt1, sbt2; // -1: not stored
        BOOLEAN connected;
        COLOR expected; // BACKGROUND: no icon
    } cases[] = {
        {MAIN_SUB_MENU, -1, 7, TRUE, BACKGROUND},  {MAIN_SUB_MENU, 0, 0, TRUE, BACKGROUND},
        {MAIN_SUB_MENU, 0, 7, TRUE, lit},          {MAIN_SUB_MENU, 9, 0, FALSE, grey},
        {MAIN_SUB_MENU_1, 9, 7, TRUE, BACKGROUND},
    };
    for (const auto& c : cases)
    {
        // Both entries go first, so that -1 really leaves SBT1 absent and not at the value of the
        // case before.
        H_DATABASE_vDeleteEntry(SBT1);
        H_DATABASE_vDeleteEntry(SBT2);
        if (c.sbt1 >= 0) SetStored(SBT1, (U32)c.sbt1);
        SetStored(SBT2, (U32)c.sbt2);
        H_DATABASE_vDeleteEntry(IBTV);
        (void)H_DATABASE_bUpdateEverythingBoolean(IBTV, c.connected, P_NORMAL, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
        OpenWindow(c.kind, Valto, &it, 1, 0);
        Draw(T_MENU_vDrawSubMenuLayer);
        const S32 w = W(), x = T_MENU_s32MenuLeft((U32)w);
        // The icon sits 25 columns in from the right end and is centred by its height of 27 in the
        // 40 rows from 441, which gives 447.
        const S32 ix = x + w - 13 - 12, iy = 441 + (40 - 27) / 2;
        const COLOR lit_at = s.At(ix + 6, iy + 13), grey_at = s.At(ix + 3, iy + 13);
        if (c.expected == lit)
            EXPECT_EQ(lit_at, lit) << c.sbt1 << "," << c.sbt2;
        else if (c.expected == grey)
            EXPECT_EQ(grey_at, grey) << c.sbt1 << "," << c.sbt2;
        else
        {
            // Neither icon may be there, so both telling pixels are checked.
            EXPECT_NE(lit_at, lit) << c.kind << ": " << c.sbt1 << "," << c.sbt2;
            EXPECT_NE(grey_at, grey) << c.kind << ": " << c.sbt1 << "," << c.sbt2;
        }
    }
    H_DATABASE_vDeleteEntry(SBT1);
    H_DATABASE_vDeleteEntry(SBT2);
    H_DATABASE_vDeleteEntry(IBTV);
    CloseWindow();
}

TEST_F(MenuWindows, RouteEndActionsHangTheirIconAPixelLeftAndSixLower)
{
    menu_item items[2] = {};
    items[1].pMenuTitle = t1;
    items[1].control = M_ACTION;
    const COLOR white = IconPixel(&JQ_Tavix_Cursor_Wpt, 16, 15);
    POINT at[2];
    const DB_TEXT_TABLE titles[2] = {t0, Navigate_To_Start};
    for (int i = 0; i < 2; ++i)
    {
        items[0].pMenuTitle = titles[i];
        items[0].control = M_ACTION_EXT;
        items[0].pMenuIcon = &JQ_Tavix_Cursor_Wpt;
        items[0].parameters.actionExt.bDispIconAlways = TRUE;
        // The focus is on the second row, so the first, which carries the icon, is drawn without
        // the focus frame in both rounds.
        OpenWindow(MAIN_SUB_MENU, tSubName, items, 2, 1);
        Draw(T_MENU_vDrawSubMenuLayer);
        const S32 x = T_MENU_s32MenuLeft((U32)W());
        at[i] = Corner(s, white, x + 1, 387, x + 50, 439);
        ASSERT_LT(at[i].x, 9999) << titles[i][0];
    }
    s.Save("menu_sub_navigate_to_start");
    // Compared with the same icon under an ordinary title, so the test does not depend on where
    // icons normally sit. Lower on the screen is a smaller y, hence the minus 6.
    EXPECT_EQ(at[1].x, at[0].x - 1);
    EXPECT_EQ(at[1].y, at[0].y - 6);
    CloseWindow();
}

TEST(PowerMenu, OpensAtTheTopRightWithTheBacklightBarAndTheNightModeChoice)
{
    constexpr FOURCHARID SBAK = FCID("SBAK"), SPAL = FCID("SPAL");
    SetStored(SPAL, 1);
    const COLOR fill = FillColour();
    // The bar has 126 columns for levels 0 to 10, so level 5 fills 63 of them.
    const struct
    {
        U32 level;
        int columns;
    } cases[] = {{5, 63}, {10, 126}, {0, 0}};
    for (const auto& c : cases)
    {
        SetStored(SBAK, c.level);
        Surface s;
        T_DISPLAY_vDrawLayer(s.b, nullptr); // the first row is selected when the menu opens
        EXPECT_EQ(s.At(783, 300 + 100), Entry(32)) << "right outline 16 pixels from the edge";
        EXPECT_EQ(s.At(700, 469), Entry(32)) << "upper outline 10 pixels below the top";
        EXPECT_EQ(s.At(700, 470), BACKGROUND);
        EXPECT_EQ(s.At(782, 415 + 27), Entry(241)) << "the selected row's frame";
        // The menu's left edge, found from its upper outline: that line ends at column 783, so 784
        // less its length is where it starts. An outline of 300 pixels would give 484.
        const int x = 784 - (s.Count(Entry(32), 0, 469, 799, 469));
        // Counts from the left edge to the right outline, so the bar's exact place in the row does
        // not matter.
        EXPECT_EQ(s.Count(fill, x, 415 + 11, 783, 415 + 11), c.columns) << c.level;
        EXPECT_GT(s.Count(Entry(241), 700, 361 + 10, 780, 361 + 30), 10) << "the night-mode choice";
        EXPECT_TRUE(s.Drawn(x + 11, 307 + 15, x + 60, 307 + 35)) << "the standby row";
        EXPECT_EQ(s.At(400, 200), BACKGROUND) << "no mask over a chart view";
        if (c.level == 5) s.Save("power_menu");
    }
}
