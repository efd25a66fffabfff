// The navigation task's settings and defaults as the running task applies them: what a
// factory reset (the reset command in its mailbox) takes away and writes, and the two track
// dialogs its menu actions open.
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "navedit/t_nav_edit.h"
#include "navtask/nav_start.h"
#include "position/nv.h"
#include "support/menu_capture.h"
#include "support/services_env.h"
#include "support/store_fetch.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "wptmgr/t_nav_group.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
const bool s_env = ServicesEnv_bRegister();

void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

// TRUE once, when the semaphore was signalled since the last look.
bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

void FactoryReset()
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    m->Cmd = CMD_ID_RESET_POS;
    ASSERT_EQ(0, L_MBOX_Send(M_NAV, m, NORMAL_PRIORITY, 0));
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
}

int Removed(const std::vector<MenuRequest>& v, DB_TEXT_TABLE name)
{
    int n = 0;
    for (const MenuRequest& r : v)
        n += r.cmd == CMD_ID_UNREGISTER_MENU_ITEM && r.name == name;
    return n;
}

U16 AddWaypoint(const char* name)
{
    WAYPOINT w{};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    POSITION p{10.0, 10.0};
    (void)nv_DegrToMeter(&p, &w.pt);
    std::strncpy(w.sName, name, sizeof w.sName);
    U16 n = 0xFFFF;
    OnNav([&] { n = T_NAV_nAddWaypoint(&w, FALSE); });
    return n;
}

class NavSettings : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavStart_vFresh();
        MenuCapture_Start();
        (void)Clicked(SEMA_KEYCLICK_GOOD);
    }
};

// A target or grid ring set from the cursor's menus is offered for removal in all 19
// navigation views; the reset takes the ring and its item away under the name it was offered
// with.
TEST_F(NavSettings, FactoryResetTakesTheTargetAndTheGridWithTheirHotItems)
{
    const U16 w = AddWaypoint("RING");
    const struct
    {
        void (*set)(U32);
        const char* item;
        DB_TEXT_TABLE removal;
    } cases[] = {{T_NAV_vGridWaypoint, "IGWP", CUR_Remove_Grid},
                 {T_NAV_vTargetWaypoint, "ITWP", CUR_Remove_Target}};
    for (const auto& c : cases)
    {
        OnNav([&] { c.set(w); });
        const FOURCHARID id = FOURCHARID(c.item[0], c.item[1], c.item[2], c.item[3]);
        ASSERT_EQ(w, StoreFetchU32(id)) << c.item;
        (void)MenuCapture_Take();
        FactoryReset();
        const std::vector<MenuRequest> m = MenuCapture_Take();
        EXPECT_EQ(19, Removed(m, c.removal)) << c.item;
        EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("IGWP"))) << c.item;
        EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ITWP"))) << c.item;
    }
}

// The man overboard's target is offered under the item that "Remove Target" takes away, and
// the grid it replaces goes with its own item.
TEST_F(NavSettings, ManOverboardTargetIsTheOneRemoveTargetTakes)
{
    const U16 w = AddWaypoint("GRID");
    OnNav([w] { T_NAV_vGridWaypoint(w); });
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 1000, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)MenuCapture_Take();
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    ASSERT_TRUE(T_NAV_bIsMOBInProgress());
    std::vector<MenuRequest> m = MenuCapture_Take();
    int offered = 0;
    for (const MenuRequest& r : m)
        offered += r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == CUR_Remove_Target;
    EXPECT_EQ(19, offered);
    EXPECT_EQ(19, Removed(m, CUR_Remove_Grid));
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("IGWP")));
    OnNav(T_NAV_vRemoveTarget);
    EXPECT_EQ(19, Removed(MenuCapture_Take(), CUR_Remove_Target));
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ITWP")));
}

// The edit dialogs' sort setting follows the priority rule of the defaults; a reset closes
// an open edit dialog and the waypoint manager.
TEST_F(NavSettings, ResetsOfTheDialogsFollowThePriorityRule)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    OnNav([] { T_NAV_vSetDefaultSettings(FALSE); });
    EXPECT_EQ(3u, StoreFetchU32(FCID("SNWS")));

    T_NAV_vTrackDefaults();
    T_NAV_GROUP_vSetup();
    ASSERT_EQ(NAV_EDIT_TRACK_DEFAULT, T_NAV_EDIT_eGetState());
    ASSERT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    FactoryReset();
    EXPECT_EQ(0u, StoreFetchU32(FCID("SNWS")));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
}

// The navigation task hands the last created waypoint to the open manager window, which
// highlights it; a closed window is left closed.
TEST_F(NavSettings, LastCreatedWaypointReachesTheOpenManager)
{
    auto deliver = [](U32 slot)
    {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CLWC"), slot, P_NORMAL, D_WAYPOINT, nullptr,
                                              DB_NEVER_EXPIRES);
        OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
    };
    T_NAV_GROUP_vSetCurrentHighlight(0);
    deliver(7);
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    EXPECT_EQ(0u, T_NAV_GROUP_u16GetCurrentHighlight());

    T_NAV_GROUP_vSetup();
    deliver(0x10009);
    EXPECT_EQ(9u, T_NAV_GROUP_u16GetCurrentHighlight());
    OnNav([] { T_NAV_GROUP_vReset(P_NORMAL); });
}

// Each track dialog opens on the first row with the values its settings hold.
TEST_F(NavSettings, TrackDialogsOpenOnTheStoredValues)
{
    for (const char* id : {"SNCP", "SNCC", "SNDV", "SNDS", "SNRC", "SNDC"})
        (void)H_DATABASE_bUpdateValueU32(FOURCHARID(id[0], id[1], id[2], id[3]), 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNCP"), 2, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNCC"), 12, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SCTV"), FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDS"), 1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNRC"), 16, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDC"), 5, P_NORMAL);

    T_NAV_vCurrentTrackAppearance();
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    ASSERT_EQ(NAV_EDIT_CURRENT_TRACK_APPEARANCE, T_NAV_EDIT_eGetState());
    NAV_TRACK_EDIT t = T_NAV_EDIT_GetTrackEdit();
    EXPECT_EQ(TRK_EDIT_VISIBILITY, t.eState);
    EXPECT_FALSE(t.bVisible);
    EXPECT_EQ(2u, t.u32Style);
    EXPECT_EQ(12u, t.u32ActualColor);
    EXPECT_FALSE(t.bUseRandomColor);

    // SNDV 0 reads as hidden; a colour setting of 16 is "Random".
    T_NAV_vTrackDefaults();
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    ASSERT_EQ(NAV_EDIT_TRACK_DEFAULT, T_NAV_EDIT_eGetState());
    t = T_NAV_EDIT_GetTrackEdit();
    EXPECT_EQ(TRK_EDIT_VISIBILITY, t.eState);
    EXPECT_FALSE(t.bVisible);
    EXPECT_EQ(1u, t.u32Style);
    EXPECT_EQ(16u, t.u32ColorSetting);
    EXPECT_TRUE(t.bUseRandomColor);
    EXPECT_EQ(5u, t.u32ActualColor);
}
} // namespace

namespace
{
// The first fix files the settings menus in the order the tabs list them, the manager's items
// among them, and takes the separate "Waypoints" and "Routes" lists out of the Nav tab.
TEST_F(NavSettings, FirstFixFilesTheSettingsInTheirOrder)
{
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    std::vector<std::string> seen;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.tab)
            seen.push_back(MenuCapture_Text(r.tab) + "/" + MenuCapture_Text(r.name));
        else if (r.cmd == CMD_ID_UNREGISTER_MENU_ITEM && r.tab == Nav)
            seen.push_back("-" + MenuCapture_Text(r.name));
    const std::vector<std::string> expected = {
        "Chart/Auto Zoom",
        "Chart/Auto Range",
        "Chart/Vessel Offset",
        "Chart/Offset Speed",
        "Setup/Local Time Zone",
        "Setup/Daylight Saving Time",
        "Setup/Position Format",
        "Alarms/Off Course Alarm",
        "Alarms/Arrival Alarm",
        "Alarms/Drift Alarm",
        "Nav/Saved Tracks Defaults",
        "Nav/Waypoints, Routes, Tracks",
        "Nav/Waypoint Settings",
        "Nav/Current Track",
        "Nav/Course Projection Line",
        "-Waypoints",
        "-Routes",
        "Nav/Trolling Grid Rotation",
        "Nav/Continuous Navigation Mode",
        "Nav/Casting Rings",
        "Chart/North Up Indicator",
        "Chart/Chart Orientation",
        "Chart/North Reference",
        "Nav/Trackpoint Interval",
        "Nav/Track Min Distance",
        "Nav/Waypoint Proximity Flags",
        "Nav/Waypoint Decluttering",
    };
    // In that order, whatever else (the chart-card tab, the date formats) stands between.
    size_t next = 0;
    for (const std::string& s : seen)
        if (next < expected.size() && s == expected[next]) ++next;
    EXPECT_EQ(expected.size(), next) << "missing or out of order: "
                                     << expected[std::min(next, expected.size() - 1)];
}
} // namespace
