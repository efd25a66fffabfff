// The chart-source menus, the chart information entry point and the AIS menu.
#include "chart/u_chart_generic.h"
#include "info/t_nav_info.h"
#include "support.h"

namespace
{
TEST_F(NavCursor, ChangingFromZuriderevToTheLakeChartSwapsTheChartOptions)
{
    // IPCS selects the chart source: 0 is the Zuriderev chart here and 1 the lake chart further
    // down.
    PutU32("IPCS", 0);
    OnNav([] { T_NAV_vUpdateChartMenu(); });
    std::vector<MENU_SEEN> m = Menus();
    for (DB_TEXT_TABLE t : {CUR_3D_View_Outline, CUR_Map_Datum, CUR_Easy_View_Text, CUR_Map_Borders,
                            CUR_Shaded_Depth, CUR_Spot_Soundings, CUR_Navaids_On_Birds_Eye, CUR_Lat_Lon_Grid})
    {
        EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, t)) << t[0];
        EXPECT_EQ(0, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, t)) << "the first source only registers";
    }
    // The item is registered separately for many panes. CountMenus does not look at view or split,
    // so all 17 requests add up under one name.
    EXPECT_EQ(17, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Chart_Declutter))
        << "not the bird's-eye panes";
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Chart_Detail_Level));
    EXPECT_EQ(CSM_NORMAL, T_NAV_eGetCurrentMapSource());
    PutU32("IPCS", 1);
    OnNav([] { T_NAV_vUpdateChartMenu(); });
    // The first batch was taken out of the mailbox above, so this one holds only what the change
    // of source sent.
    m = Menus();
    // These six options must go and stay away. The other two of the first list, navaids and grid,
    // exist for both sources and are registered again, as checked below.
    for (DB_TEXT_TABLE t : {CUR_3D_View_Outline, CUR_Map_Datum, CUR_Easy_View_Text, CUR_Map_Borders,
                            CUR_Shaded_Depth, CUR_Spot_Soundings})
    {
        EXPECT_EQ(1, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, t)) << t[0];
        EXPECT_EQ(0, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, t)) << t[0];
    }
    EXPECT_EQ(17, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Chart_Declutter));
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Navaids_On_Birds_Eye));
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Lat_Lon_Grid));
    EXPECT_EQ(0, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Chart_Detail_Level)) << "Zuriderev only";
    EXPECT_EQ(CSM_TARNWOLDEN, T_NAV_eGetCurrentMapSource());
}

TEST_F(NavCursor, ChartInfoNeedsAFixAndAListToOffer)
{
    // SetUp stored a complete position; without its latitude there is no fix.
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    OnNav([] { T_NAV_vSetupChartInfo(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Has(std::string("error: ") + NAV_GPS_Fix_Required[0]));
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_ACTIVATE_INFO_MENU, CUR_Chart_Info));
    // The lake chart without AIS has nothing to offer.
    SetBoat(boat);
    // The fix is back, so the bad click below can come only from having nothing to offer.
    PutU32("IPCS", 1);
    OnNav([] { T_NAV_vSetupChartInfo(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_ACTIVATE_INFO_MENU, CUR_Chart_Info));
    PutU32("IPCS", 0);
    OnNav([] { T_NAV_vSetupChartInfo(); });
    for (const MENU_SEEN& s : Menus())
        if (s.cmd == CMD_ID_ACTIVATE_INFO_MENU)
        {
            EXPECT_EQ(
                (std::vector<std::string>{"Nearest Port", "Nearest Tide Station", "Nearest Current Station"}),
                Texts(s.titles));
        }
}

TEST_F(NavCursor, InfoKeyWithTheCursorOutNeedsItsPosition)
{
    Cursor(CURSOR_EAST, 1);
    // Throws away what bringing the cursor out has caused, so the click checked next belongs to
    // the Info key.
    Drain();
    Key(KEY_BIT_INFO, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    // The information dialog it opened takes the next Info as its own close: close it first.
    T_NAV_INFO_vReset(0);
    // The cursor is still out, but an entry needed for its position is gone, so the key must be
    // refused with the bad click.
    H_DATABASE_vDeleteEntry(FCID("ICND"));
    Key(KEY_BIT_INFO, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    // Without the cursor on the vector-tile chart and no AIS: the object information at the boat.
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    PutU32("IPCS", 4);
    Drain();
    Key(KEY_BIT_INFO, KEY_DOWN); // the information page at the boat
    // With a single thing to show, the key goes straight to the page and must not open the menu of
    // choices.
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_ACTIVATE_INFO_MENU, CUR_Chart_Info));
}

TEST_F(NavCursor, TheAisMenuIsRegisteredOnceAndOffersTheNearestVessel)
{
    // The first call registers the item and makes AIS available. The second must send nothing,
    // although the mailbox has been emptied, so the navigation code itself has to remember the
    // registration.
    OnNav([] { T_NAV_vSetupAISMenuItems(); });
    std::vector<MENU_SEEN> m = Menus();
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_AIS));
    EXPECT_TRUE(T_NAV_bIsAISAvailable());
    OnNav([] { T_NAV_vSetupAISMenuItems(); });
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_REGISTER_MENU_ITEM, CUR_AIS));
    // The lake chart has no entries of its own for this menu, so with AIS present the nearest
    // vessel is the only title.
    PutU32("IPCS", 1);
    OnNav([] { T_NAV_vSetupChartInfo(); });
    for (const MENU_SEEN& s : Menus())
        if (s.cmd == CMD_ID_ACTIVATE_INFO_MENU)
        {
            EXPECT_EQ((std::vector<std::string>{"Nearest Target Vessel"}), Texts(s.titles));
        }
}

TEST_F(NavCursor, BaseAndOverlayResetWritesTheLayerSelections)
{
    // 5 is neither -1 nor 0, so each check below proves that the reset really wrote the entry.
    for (const char* id : {"SCB1", "SCB3", "SO2R"})
        PutS32(id, 5);
    OnNav([] { T_NAV_vResetBaseOverlaySelections(); });
    EXPECT_EQ(-1, GetS32("SCB1"));
    // This selection goes back to 0, where the other two go to -1.
    EXPECT_EQ(0, GetS32("SCB3"));
    EXPECT_EQ(-1, GetS32("SO2R"));
    // The reset also takes away its own menu item, once there is nothing left to reset.
    EXPECT_EQ(1, CountMenus(Menus(), CMD_ID_UNREGISTER_MENU_ITEM, CUR_Base_Overlay_Reset));
}
} // namespace
