// Navigation data on a card in the whole program on a host root, as a new user meets it: a
// card holding an export (group "Dock" with 5 waypoints, a route through 3 of them, 2 tracks)
// put into a unit without them asks "Upload Nav Data from SD card?"; Yes loads it and says what
// was loaded; the same card again loads nothing new; with CBMI 1 nothing is asked. A unit that
// loaded a card is offered damaged copies of it: nothing comes and nothing of the unit's goes.
// The pictures are kept for a person to look at.
#include "navedit/card_items.h"
#include "e2e/cards_program.h"
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string Damaged(size_t at)
{
    std::string kwr = DockCard();
    kwr.replace(at, 4, "\xff\xff\xff\x7f", 4);
    return kwr;
}

class NavDataProgram : public CardsProgram
{
  protected:
    int m_nInserted = 0;
    // The data directory's waypoint and route files (name and bytes), group slots included.
    std::map<std::string, std::string> store() { return storeFiles({"wpts", "routes"}); }
    // The card in the slot, the question answered Yes: the note of the import.
    std::string import(const std::string& kwr, KeyFifo& keys)
    {
        const int notes = count("T_NAV_DATA_vShowImportStatus: ");
        insert({{"LORVAT/DATA.KWR", kwr}}, ++m_nInserted);
        EXPECT_TRUE(waitCount("import of slot 0 offered", m_nInserted)) << root.output();
        EXPECT_TRUE(dialogShown("import_question")) << root.output();
        // A note left up by the last import takes the first press.
        for (int i = 0; i < 4 && count("T_NAV_DATA_vShowImportStatus: ") == notes; ++i)
        {
            tap(keys, DKEY_CURSOR_RIGHT);
            (void)waitCount("T_NAV_DATA_vShowImportStatus: ", notes + 1, 4000);
        }
        const std::string out = root.output();
        size_t at = std::string::npos;
        for (int i = 0; i <= notes; ++i)
            at = out.find("T_NAV_DATA_vShowImportStatus: ", at == std::string::npos ? 0 : at + 1);
        remove(m_nInserted);
        if (at == std::string::npos) return "";
        at += std::strlen("T_NAV_DATA_vShowImportStatus: ");
        return out.substr(at, out.find_first_of("\r\n", at) - at);
    }
};
} // namespace

TEST_F(NavDataProgram, ACardsExportIsLoadedOnceAfterYes)
{
    startIdle();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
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

TEST_F(NavDataProgram, ADamagedCopyOfALoadedCardAddsAndRemovesNothing)
{
    startIdle(true); // as a new unit
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());

    ASSERT_EQ("Loaded 0 tracks, 2 waypoints 1 routes and 1 groups.", import(DockCard(), keys));
    const std::map<std::string, std::string> loaded = store();
    ASSERT_EQ(1u, loaded.count("wpts/4")) << root.output();
    // The root's index, then its kind, damaged; the good card again.
    for (size_t at : {4, 8})
    {
        EXPECT_EQ("No new nav data found.", import(Damaged(at), keys)) << at;
        EXPECT_EQ(loaded, store()) << at;
    }
    EXPECT_TRUE(root.waitForLog("the slot item at byte 0 is damaged")) << root.output();
    EXPECT_EQ("No new nav data found.", import(DockCard(), keys));
    EXPECT_EQ(loaded, store());
    (void)ScreenPicture_vTake(root, "import_damaged_last_note");
}

// A card whose second waypoint sits at slot index 3000, one past the table: the card is refused
// whole, with a line naming the item, and nothing of it comes. At 2999, the last slot, both
// waypoints come.
TEST_F(NavDataProgram, ASlotIndexPastTheTableRefusesTheCardAndTheLastIndexIsTaken)
{
    startIdle();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto named = [&](const std::string& name)
    {
        int n = 0;
        for (const auto& [path, bytes] : store())
            n += path.rfind("wpts/", 0) == 0 && bytes.size() == 36 &&
                 (bytes[8] & 0x3F) == NAV_SLOT_WAYPOINT &&
                 bytes.compare(24, name.size() + 1, name.c_str(), name.size() + 1) == 0;
        return n;
    };
    const std::map<std::string, std::string> before = store();
    const std::string near = SlotItem(4, CardWaypoint(4, "Near"));

    EXPECT_EQ("No new nav data found.", import(near + SlotItem(3000, CardWaypoint(9, "Far")), keys));
    EXPECT_TRUE(root.waitForLog("the slot item at byte 36 is damaged (index 3000")) << root.output();
    EXPECT_EQ(before, store()) << "nothing of the card";

    EXPECT_EQ("Loaded 0 tracks, 2 waypoints and 0 routes.",
              import(near + SlotItem(2999, CardWaypoint(9, "Far")), keys));
    EXPECT_EQ(1, named("Near"));
    EXPECT_EQ(1, named("Far"));
    (void)ScreenPicture_vTake(root, "import_last_slot_note");
}
