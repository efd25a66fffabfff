// Navigation data on a card in the whole program on a host root, as a new user meets it: a
// card holding an export (group "Dock" with 5 waypoints, a route through 3 of them, 2 tracks)
// put into a unit without them asks "Upload Nav Data from SD card?"; Yes loads it and says what
// was loaded; the same card again loads nothing new; with CBMI 1 nothing is asked. The
// pictures are kept for a person to look at.
#include "navedit/card_items.h"
#include "e2e/cards_program.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
WAYPOINT Wpt(S32 x, const char* name)
{
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    w.u8Icon = 6;
    w.u32DateTime = 5000 + (U32)x;
    w.pt = {x * 1000, 6000000};
    std::strncpy(w.sName, name, sizeof w.sName - 1);
    return w;
}

// The card's export: the root (slot 0) linking Dock and two tracks, Dock (2) with its body
// (3) linking waypoints 4-8 and route 0 through 4, 6 and 8, the root's locked body at 2999.
std::vector<std::pair<std::string, std::string>> Export(void)
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, 3);
    r.u32DateTime = 777;
    std::strncpy(r.sName, "Dock tour", sizeof r.sName - 1);
    r.anWaypoint[0] = 4, r.anWaypoint[1] = 6, r.anWaypoint[2] = 8;
    GROUP_HEADER dock = Root(0xC003);
    std::memset(dock.sName, 0, sizeof dock.sName);
    std::memcpy(dock.sName, "Dock", 4);
    dock.u16ParentIndex = 0xC000;
    std::string kwr = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({0xC002, 0x8040, 0x8041}, 0xCFFF)) +
                      SlotOf(2, dock) + SlotOf(3, Body({4, 5, 6, 7, 8, 0x8800}));
    for (U16 i = 4; i <= 8; ++i)
        kwr += SlotItem(i, Wpt(i, ("Dock " + std::to_string(i - 3)).c_str()));
    GROUP_BODY locked = Body({});
    locked.u8StatusByte |= NAV_STATUS_NOT_SHARED;
    kwr += SlotOf(2999, locked) + RouteItem(0, r);
    return {{"LORVAT/DATA.KWR", kwr},
            {"LORVAT/000.QT", TrackFile(0, 40, 100000, 900, "Morning")},
            {"LORVAT/001.QT", TrackFile(1, 60, 200000, 901, "Evening")}};
}

using NavDataProgram = CardsProgram;
} // namespace

TEST_F(NavDataProgram, ACardsExportIsLoadedOnceAfterYes)
{
    startAndWait();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // Not navigating (no fix yet): the card's data is offered at once.
    ASSERT_TRUE(root.control("set INIP 0"));
    ASSERT_TRUE(root.waitForLog("control: set INIP = 0"));
    // A card found by the card task's first look at the slots is not offered: it looks first.
    sleep(3);

    insert(Export(), 1);
    ASSERT_TRUE(dialogShown("navdata_question")) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("Loaded 2 tracks, 5 waypoints 1 routes and 1 groups.", 20000))
        << root.output();
    usleep(500000);
    (void)ScreenPicture_vTake(root, "navdata_loaded");
    remove(1);

    insert(Export(), 2);
    ASSERT_TRUE(dialogShown("navdata_question_again")) << root.output();
    // The first note (no fix: it stays) takes the first press; then the question's Yes.
    bool bNothing = false;
    for (int i = 0; i < 3 && !bNothing; ++i)
    {
        tap(keys, DKEY_CURSOR_RIGHT);
        bNothing = root.waitForLog("No new nav data found.", 4000);
    }
    EXPECT_TRUE(bNothing) << root.output();
    usleep(500000);
    (void)ScreenPicture_vTake(root, "navdata_nothing_new");
    remove(2);

    ASSERT_TRUE(root.control("set CBMI 1"));
    ASSERT_TRUE(root.waitForLog("control: set CBMI = 1"));
    insert(Export(), 3);
    EXPECT_EQ(1, count("CBMI 1: no import offered")) << root.output();
}
