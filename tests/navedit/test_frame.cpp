// The frame of the edit dialogs: the title box's geometry (text widths from a stand-in
// measurer), the keys a dialog leaves to the navigation task, the registrations of opening
// and closing, the resets and their locks.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "navedit_env.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
class NavEditFrame : public ::testing::Test
{
  protected:
    void SetUp() override { NavEdit_vFresh(); }
    void TearDown() override { T_NAV_EDIT_vSetTitleMeasurer(nullptr); }
};

U32 s_u32FakeWidth = 0;
std::vector<const FONT_DEF*> s_vMeasured;
U32 FakeMeasure(const FONT_DEF* pFont, const BYTE*)
{
    s_vMeasured.push_back(pFont);
    return s_u32FakeWidth;
}

// The page filled with a colour no part of the box has.
BITMAP* Background(void)
{
    BITMAP* b = NavEdit_pPage();
    G_BMP_vSet(b, 0x1234);
    return b;
}

struct TITLE_BOX
{
    U32 u32TextWidth;
    S32 x, w;                      // box
    S32 textX;                     // the title's axis: no title pixel left of it
    const FONT_DEF* const* ppFace; // the face of the last measure
};

TEST_F(NavEditFrame, TitleBoxIsCentredRightOfTheColumnAndWidensWithItsTitle)
{
    T_NAV_EDIT_vSetTitleMeasurer(FakeMeasure);
    const TITLE_BOX cases[] = {
        {100, 288, 384, 430, &myriad_pro_bold_size17_font_def_ptr},
        {400, 260, 439, 280, &myriad_pro_bold_size17_font_def_ptr},
        // 761 + 38 < 800: w + 39, reaching past the page; from 762 on the size-14 face.
        {761, 80, 800, 100, &myriad_pro_bold_size17_font_def_ptr},
        {762, 80, 800, 99, &myriad_pro_bold_size14_font_def_ptr},
    };
    const COLOR black = gCOLOR_pcolColorTable[32], fill = gCOLOR_pcolColorTable[238];
    for (const TITLE_BOX& c : cases)
    {
        s_u32FakeWidth = c.u32TextWidth;
        s_vMeasured.clear();
        BITMAP* b = Background();
        T_NAV_vDrawTitleBoxString(b, "Ilk");
        NavEdit_vSave(b, ("navedit_title_" + std::to_string(c.u32TextWidth)).c_str());
        ASSERT_FALSE(s_vMeasured.empty());
        EXPECT_EQ(*c.ppFace, s_vMeasured.back()) << c.u32TextWidth;
        const S32 right = c.x + c.w - 1;
        EXPECT_EQ(black, NavEdit_At(b, c.x, 430)) << c.u32TextWidth;
        if (right <= 799)
        {
            EXPECT_EQ(black, NavEdit_At(b, right, 430)) << c.u32TextWidth;
        }
        EXPECT_EQ(black, NavEdit_At(b, c.x + 10, 410)) << c.u32TextWidth;
        EXPECT_EQ(black, NavEdit_At(b, c.x + 10, 459)) << c.u32TextWidth;
        EXPECT_EQ(fill, NavEdit_At(b, c.x + 1, 411)) << c.u32TextWidth;
        if (c.x > 0)
        {
            EXPECT_EQ(0x1234, NavEdit_At(b, c.x - 1, 430)) << c.u32TextWidth;
        }
        if (right < 799)
        {
            EXPECT_EQ(0x1234, NavEdit_At(b, right + 1, 430)) << c.u32TextWidth;
        }
        EXPECT_EQ(0x1234, NavEdit_At(b, c.x + 10, 460)) << c.u32TextWidth;
        // The title's first pixels stand right of its axis, none left of it.
        int left = 0, right2 = 0;
        for (int y = 415; y < 450; ++y)
            for (int x = c.x + 1; x < right; ++x)
                if (NavEdit_At(b, x, y) == gCOLOR_pcolColorTable[35]) (x < c.textX ? left : right2)++;
        EXPECT_EQ(0, left) << c.u32TextWidth;
        EXPECT_GT(right2, 0) << c.u32TextWidth;
    }
}

// The scroll tab: a line and the footer icon below it, nothing without hidden rows.
TEST_F(NavEditFrame, ScrollTabHangsItsIconBelowTheLine)
{
    BITMAP* b = Background();
    POINT at{100, 200};
    T_NAV_vDrawScrollTab(b, &at, 100, FALSE, FALSE);
    EXPECT_EQ(0x1234, NavEdit_At(b, 150, 200));
    T_NAV_vDrawScrollTab(b, &at, 100, TRUE, TRUE);
    EXPECT_EQ(gCOLOR_pcolColorTable[236], NavEdit_At(b, 100, 200));
    EXPECT_EQ(gCOLOR_pcolColorTable[236], NavEdit_At(b, 200, 200));
    EXPECT_EQ(0x1234, NavEdit_At(b, 150, 201)) << "nothing above the line";
    bool bIcon = false;
    for (int y = 180; y < 200; ++y)
        bIcon |= NavEdit_At(b, 150, y) != 0x1234;
    EXPECT_TRUE(bIcon);
    NavEdit_vSave(b, "navedit_scroll_tab");
}

TEST_F(NavEditFrame, KeysPassWithoutADialogAndTheDialogKeysAreUsed)
{
    for (U32 key : {KEY_BIT_POWER, KEY_BIT_VIEW, KEY_BIT_MENU, KEY_BIT_EXIT, KEY_BIT_CURSOR, KEY_BIT_ZOOM_IN,
                    KEY_BIT_ZOOM_OUT, KEY_BIT_MARK, KEY_BIT_GOTO, KEY_BIT_INFO})
        EXPECT_FALSE(NavEdit_bKey(key, CURSOR_NORTH)) << key;
    EXPECT_EQ('-', NavEdit_cClick());

    // Any dialog but the target list: MENU, VIEW and POWER pass, the others give a bad click.
    struct OPENER
    {
        const char* name;
        std::function<void()> open;
    };
    static U16 s_slot = 0;
    s_slot = NavEdit_u16Waypoint("WP001", 45.0, -122.0);
    const OPENER openers[] = {
        {"current track", [] { T_NAV_EDIT_vCurrentTrackAppearanceSetup(); }},
        {"select list", [] { ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(nullptr, nullptr, "List", TRUE)); }},
        {"point list",
         [] { (void)T_NAV_EDIT_bSelectTWRPointSetup(nullptr, nullptr, "Go", TRUE, TRUE, TRUE); }},
        {"waypoint edit", [] { T_NAV_EDIT_vEditWaypointSetup(s_slot, nullptr, nullptr, Name); }},
    };
    for (const OPENER& o : openers)
    {
        o.open();
        ASSERT_NE(NAV_EDIT_NONE, T_NAV_EDIT_eGetState()) << o.name;
        (void)NavEdit_cClick();
        for (U32 key : {KEY_BIT_MENU, KEY_BIT_VIEW, KEY_BIT_POWER})
        {
            EXPECT_FALSE(NavEdit_bKey(key)) << o.name << " " << key;
            EXPECT_EQ('-', NavEdit_cClick()) << o.name << " " << key;
        }
        (void)NavEdit_bSignalled(SEMA_VIEW_UPDATE);
        for (U32 key : {KEY_BIT_ZOOM_IN, KEY_BIT_ZOOM_OUT, KEY_BIT_MARK, KEY_BIT_GOTO, KEY_BIT_INFO})
        {
            EXPECT_TRUE(NavEdit_bKey(key)) << o.name << " " << key;
            EXPECT_EQ('b', NavEdit_cClick()) << o.name << " " << key;
            EXPECT_TRUE(NavEdit_bSignalled(SEMA_VIEW_UPDATE)) << o.name << " " << key;
        }
        // A diagonal is used without effect.
        EXPECT_TRUE(NavEdit_bCursor(CURSOR_NORTH_EAST)) << o.name;
        EXPECT_EQ('-', NavEdit_cClick()) << o.name;
        T_NAV_EDIT_vResetState();
    }

    // The limits dialog keeps INFO (nothing on a row); the target list uses every key.
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_INFO));
    EXPECT_EQ('-', NavEdit_cClick());
    EXPECT_EQ(NAV_EDIT_AIS_CPA_LIMIT, T_NAV_EDIT_eGetState());
}

// Opening takes the dialog keys twice (all but the cursor pad, then the pad) and the layer; a
// reset gives them back and calls no callback.
TEST_F(NavEditFrame, AResetDropsTheKeysAndTheLayerWithoutACallback)
{
    NavEdit_u16Waypoint("WP001", 45.0, -122.0);
    static int s_nCalls = 0;
    s_nCalls = 0;
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup([](U32) { ++s_nCalls; }, nullptr, "List", TRUE));
    EXPECT_EQ(2, NavEdit_nTake(M_KEYB, CMD_ID_REGISTER_FOR_KEYS));
    EXPECT_EQ(1, NavEdit_nTake(M_VIEW, CMD_ID_REGISTER_LAYER));
    T_NAV_EDIT_vResetState();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(1, NavEdit_nTake(M_KEYB, CMD_ID_UNREGISTER_FOR_KEYS));
    EXPECT_EQ(1, NavEdit_nTake(M_VIEW, CMD_ID_UNREGISTER_LAYER));
    EXPECT_EQ(0, s_nCalls);
    // A second reset finds nothing to close.
    T_NAV_EDIT_vResetState();
    EXPECT_EQ(0, NavEdit_nTake(M_KEYB, CMD_ID_UNREGISTER_FOR_KEYS));

    // The defaults' reset closes too and writes SNWS 0 by its priority, open dialog or not.
    NavEdit_vU32("SNWS", 2);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    T_NAV_EDIT_vReset(P_NORMAL);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(0u, StoreFetchU32(FCID("SNWS")));
    NavEdit_vU32("SNWS", 2);
    T_NAV_EDIT_vReset(P_DEFAULT_SETTING);
    EXPECT_EQ(2u, StoreFetchU32(FCID("SNWS"))) << "a weaker writer leaves the setting";
    T_NAV_EDIT_vReset(P_NORMAL);
    EXPECT_EQ(0u, StoreFetchU32(FCID("SNWS")));
}

// A setup while a dialog is open replaces it: the first one's keys and layer go before the
// second registers its own (the view keeps the first registration of a layer).
TEST_F(NavEditFrame, ASecondDialogReplacesTheFirstWithItsOwnLayer)
{
    NavEdit_vBool("SAIS", TRUE);
    T_NAV_EDIT_vAisLimitsSetUp();
    (void)NavEdit_nTake(M_VIEW, CMD_ID_REGISTER_LAYER);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    EXPECT_EQ(NAV_EDIT_CURRENT_TRACK_APPEARANCE, T_NAV_EDIT_eGetState());
    std::vector<CMD_ID> seen;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        seen.push_back((CMD_ID)m->Cmd);
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_EQ((std::vector<CMD_ID>{CMD_ID_UNREGISTER_LAYER, CMD_ID_REGISTER_LAYER}), seen);
    EXPECT_EQ(1, NavEdit_nTake(M_KEYB, CMD_ID_UNREGISTER_FOR_KEYS));
}

// The man-overboard request resets the dialogs while it holds RES_NAV_DATA; a drawing holds
// RES_NAV_EDIT and waits for RES_NAV_DATA to draw the rows. The reset takes no lock, so both
// finish, and the list is gone after it.
TEST_F(NavEditFrame, AResetUnderTheNavigationDataLockDoesNotWaitForADrawing)
{
    NavEdit_u16Waypoint("WP001", 45.0, -122.0);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(nullptr, nullptr, "List", TRUE));
    std::promise<void> dataHeld, resetDone;
    auto mob = std::async(std::launch::async,
                          [&]
                          {
                              L_MUTEX_Guard data(RES_NAV_DATA);
                              dataHeld.set_value();
                              // Wait until the drawing has the dialogs' lock and waits for ours.
                              while (L_MUTEX_GetOwnerTaskID(RES_NAV_EDIT) == 0)
                                  std::this_thread::yield();
                              std::this_thread::sleep_for(std::chrono::milliseconds(20));
                              T_NAV_EDIT_vResetState();
                              resetDone.set_value();
                          });
    dataHeld.get_future().wait();
    auto draw = std::async(std::launch::async, [] { (void)NavEdit_pDraw("navedit_reset_while_drawing"); });
    auto done = resetDone.get_future();
    ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(60))) << "the reset waited";
    mob.get();
    ASSERT_EQ(std::future_status::ready, draw.wait_for(std::chrono::seconds(60)));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(1, NavEdit_nTake(M_VIEW, CMD_ID_UNREGISTER_LAYER));
}
} // namespace
