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

    insert(CardItems_DockExport(), 1);
    ASSERT_TRUE(dialogShown("navdata_question")) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("Loaded 2 tracks, 5 waypoints 1 routes and 1 groups.", 20000))
        << root.output();
    usleep(500000);
    (void)ScreenPicture_vTake(root, "navdata_loaded");
    remove(1);

    insert(CardItems_DockExport(), 2);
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
    insert(CardItems_DockExport(), 3);
    EXPECT_EQ(1, count("CBMI 1: no import offered")) << root.output();
}
