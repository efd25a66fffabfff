// Navigation data to and from a card in a slot of the card task: the export of the whole store
// and of the manager's selection to LORVAT, and the import of such a directory, merged into
// the unit with its note.
#include "card_env.h"
#include "cards/t_mmc.h"
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "navedit/t_nav_data.h"
#include "navedit/card_items.h"
#include "navedit/test_store.h"
#include "support/host_root.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "wptmgr/t_nav_group_priv.h"
#include <filesystem>
#include <map>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Adds a card slot and the alarm task's mailbox to the navigation store of the base class. The
// tests judge an export or import by the files on the card, by what the store then holds and by
// the note texts that Notes() collects.
class NavExchange : public NavDataStore
{
  protected:
    // The store is set up first. CBMI is put to 0 because at 1 a request to import from slot 0 is
    // not taken, and updates of TALR are sent to the M_ALARM mailbox. The last call empties that
    // mailbox, so a test does not see notes from before it.
    void SetUp() override
    {
        NavDataStore::SetUp();
        (void)H_DATABASE_bUpdateValueU32(FCID("CBMI"), 0, P_NORMAL);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)Notes();
    }
    void TearDown() override
    {
        // A slot is cleaned up if a card is present or if its directory merely exists, since a
        // test can put files there without inserting the card.
        for (int slot = 0; slot < 2; ++slot)
            if (CardEnv_bPresent(slot) || g_pRoot->Exists(CardEnv_sCard(slot)))
            {
                EXPECT_TRUE(CardEnv_bRemove(slot));
            }
        H_DATABASE_vDeleteEntry(FCID("TALR"));
        // Import() runs the load directly and does not answer the confirmation, so a box with that
        // text could otherwise stay for the next test.
        T_MESSAGEBOX_vRemoveAllMatching(Load_data_confirm[0]);
        (void)Notes();
        NavDataStore::TearDown();
    }
    // The note texts sent to the alarm task since the last call.
    static std::vector<std::string> Notes()
    {
        std::vector<std::string> out;
        // Reads until the mailbox is empty and frees each message, also those with another
        // command. The text is copied into the vector before its message is freed.
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
        {
            if (m->Cmd == CMD_ID_SET_ALARM)
            {
                const auto* a = reinterpret_cast<const ALARM_SET_MESSAGE*>(m);
                if (a->pMessageString) out.push_back(a->pMessageString);
            }
            H_MEMORY_vDumpMail(m);
        }
        return out;
    }
    // Gives the host path of a name on the card in slot 0; Read() and Files() therefore look at
    // that slot only.
    static std::string Card(const std::string& name) { return g_pRoot->Path(CardEnv_sCard(0) + "/" + name); }
    static std::string Read(const std::string& name) { return HostRoot_sReadFile(Card(name)); }
    static std::vector<std::string> Files(void)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Card("LORVAT")))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The import as the "Yes" of its confirmation runs it.
    static std::vector<std::string> Import(int slot = 0)
    {
        // The first call sets the slot that the second one loads from, so the order matters. The
        // returned notes include any that were still waiting, which is why tests call Notes()
        // before an import whose note they check.
        T_NAV_DATA_vImportFromMMC(slot);
        T_NAV_DATA_vDoImportFromMMC();
        return Notes();
    }
    static U16 Unit(void) { return T_NAV_GROUP_DATA_u16Getu7UnitID(); }
    // Makes a group without a body (NAV_NONE) and links it into its parent. Both steps are needed
    // for a group that can be reached from the root. The returned id is what further links and
    // selections use.
    static U16 Group(const char* name, U16 parent)
    {
        GROUP_HEADER h = {};
        h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
        h.u8Icon = 4;
        h.u32DateTime = 4242;
        h.u16ParentIndex = parent;
        h.u16FirstBodyIndex = NAV_NONE;
        // The header is zeroed and at most size - 1 bytes are copied, so a name that is too long
        // is cut and still ends in a zero.
        std::strncpy(h.sName, name, sizeof h.sName - 1);
        const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, id));
        return id;
    }
    static U32 RouteCount(void)
    {
        U32 n = 0;
        // Walks the whole table instead of stopping at the first free entry, so gaps left by
        // deleted routes do not matter.
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
            n += !U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(i));
        return n;
    }
    static U32 TrackCount(void)
    {
        U32 n = 0;
        // A track entry counts as used when its number of points is not 0.
        for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
            n += T_NAV_pGetTrackHeader(i)->u16Count != 0;
        return n;
    }
};
} // namespace

TEST_F(NavExchange, AFreshUnitExportsItsRootAndBodiesAndEmptiesTheDirectoryButDotFiles)
{
    // Two leftovers from an earlier export: the ordinary file has to go, the one whose name starts
    // with a dot has to stay.
    CardEnv_vPut(0, "LORVAT/OLD.QT", "old");
    CardEnv_vPut(0, "LORVAT/.keep", "dot");
    ASSERT_TRUE(CardEnv_bInsert(0));
    (void)Notes();
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    const std::string kwr = Read("LORVAT/DATA.KWR");
    // A slot record takes 36 bytes, an 8-byte item header and 28 bytes of slot, so three slots
    // make 108.
    ASSERT_EQ(108u, kwr.size()) << "slots 0, 1 and 2999";
    // The root slot as stored, after its item header. It starts with 0x10, a group header, and
    // numbers are written high byte first: C0 01 is 0xC001, the link to the body in slot 1.
    const unsigned char head[] = {0x10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xC0, 1, 0, 0};
    EXPECT_EQ(std::string((const char*)head, sizeof head), kwr.substr(8, 16));
    // The name follows the 16 bytes just compared: 8 + 16 = 24.
    EXPECT_EQ("Home", kwr.substr(24, 4));
    EXPECT_EQ((std::vector<std::string>{".keep", "DATA.KWR"}), Files());
    EXPECT_EQ((std::vector<std::string>{"Nav data successfully exported to MMC/SD card."}), Notes());
    EXPECT_EQ(FALSE,
              []
              {
                  // Starts as TRUE, so a fetch that leaves v untouched fails the check.
                  BOOLEAN v = TRUE;
                  (void)H_DATABASE_bFetchBoolean(FCID("CSNE"), &v, nullptr, nullptr);
                  return v;
              }());
}

TEST_F(NavExchange, EachTrackGoesToAFileOfItsIndexAndAFailedExportKeepsTheCardsLastOne)
{
    // Each track gets its own start and date-time, 700 to 707, and is linked so that it belongs to
    // the stored tree.
    for (int i = 0; i < 8; ++i)
        Linked(U_NAV_TWR_u16TrackId(AddTrack(3, 100 * i, 700 + i), Unit()));
    // Only tracks 0 and 7 remain. The second file must then be 007.QT; numbering the files one
    // after another would give 001.QT.
    for (U16 i = 1; i < 7; ++i)
        T_NAV_vDeleteTrack(i, TRUE);
    ASSERT_TRUE(CardEnv_bInsert(0));
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    EXPECT_EQ((std::vector<std::string>{"000.QT", "007.QT", "DATA.KWR"}), Files());
    // 131080 is 131072 bytes of track and the 8-byte item header; the file has this full size
    // although the track has only three points.
    EXPECT_EQ(131080u, Read("LORVAT/000.QT").size());
    const std::string t7 = Read("LORVAT/007.QT");
    ASSERT_EQ(131080u, t7.size());
    // The item header of a track: kind 1 in the first byte and index 7 in bytes 4 and 5, high byte
    // first. The size in bytes 2 and 3 is 0, as 131080 does not fit into 16 bits.
    EXPECT_EQ(std::string("\x01\x03\x00\x00\x00\x07\x00\x00", 8), t7.substr(0, 8));
    // Slot records alone divide evenly by 36. A track among them would leave a remainder: 131080 =
    // 3641 * 36 + 4.
    EXPECT_EQ(0u, Read("LORVAT/DATA.KWR").size() % 36) << "no track in the stream file";
    const std::string before = Read("LORVAT/DATA.KWR");
    (void)Notes();

    // A track file that cannot be made: the export fails and the card keeps what it had.
    AddPoint(5, 5, "NEW");
    // A directory now has the name that the export needs for the file of track 0, so that file
    // cannot be created.
    std::filesystem::create_directories(Card("LORVAT/000.QTT"));
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    EXPECT_EQ((std::vector<std::string>{"Export to MMC/SD card failed."}), Notes());
    // The store has gained the point "NEW" since the first export, so equal bytes mean that the
    // old stream file was not replaced.
    EXPECT_EQ(before, Read("LORVAT/DATA.KWR"));
    EXPECT_EQ((std::vector<std::string>{"000.QT", "000.QTT", "007.QT", "DATA.KWR"}), Files());
}

TEST_F(NavExchange, NoWritableCardNoExport)
{
    // The second argument inserts the card write-protected. The export then has to give up before
    // it makes even the LORVAT directory.
    ASSERT_TRUE(CardEnv_bInsert(0, true));
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    EXPECT_EQ((std::vector<std::string>{"Export to MMC/SD card failed."}), Notes());
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/LORVAT"));
}

TEST_F(NavExchange, ASelectionIsExportedAsItsOwnSmallTree)
{
    const U16 dock = Group("Dock", T_NAV_GROUP_DATA_nGetRootGroup());
    const U16 a = AddPoint(10, 10, "A"), b = AddPoint(20, 20, "B");
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(dock, a));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(dock, b));
    // Links and selections take ids, not table indexes, so the index that AddRoute returns is
    // converted first.
    const U16 route = U_NAV_TWR_u16RouteId(AddRoute({a, b}));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(dock, route));
    // Picks a unit number that differs from this unit's own, whichever that is: 0x0080 if it is
    // 0x0040, otherwise 0x0040.
    const U16 other = U_NAV_TWR_u16TrackId(AddTrack(2), 0x0040 == Unit() ? 0x0080 : 0x0040);
    wpm::s_state.s_u16SelectedIDs[0] = dock;
    wpm::s_state.s_u16SelectedIDs[1] = other; // another unit's track: not exported
    // The count tells how many entries of the selection are valid, so it must match the two ids
    // just stored. The export sets it back to 0.
    wpm::s_state.s_u16SelectedForExportCount = 2;
    ASSERT_TRUE(CardEnv_bInsert(0));
    T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
    EXPECT_EQ(0, wpm::s_state.s_u16SelectedForExportCount);
    const std::string kwr = Read("LORVAT/DATA.KWR");
    // In slot order: the root, its unreferenced shared body, Dock, the root's body linking Dock,
    // A, Dock's body, B, the locked body at 2999; then the route.
    ASSERT_EQ(8u * 36 + 136, kwr.size());
    std::vector<int> kinds, indexes;
    // Steps over the eight 36-byte slot records. In each, bytes 4 and 5 are the index, high byte
    // first, and byte 8 is the first byte of the slot itself, its status.
    for (size_t at = 0; at < 8 * 36; at += 36)
    {
        kinds.push_back((unsigned char)kwr[at + 8] & 0xFF);
        indexes.push_back(((unsigned char)kwr[at + 4] << 8) | (unsigned char)kwr[at + 5]);
    }
    // 16 is a group header, 17 a body and 1 a waypoint. 0x91 is 0x80 + 17, a body with the lock
    // bit set.
    EXPECT_EQ((std::vector<int>{16, 17, 16, 17, 1, 17, 1, 0x91}), kinds);
    EXPECT_EQ(2999, indexes.back());
    EXPECT_EQ("Dock", kwr.substr(2 * 36 + 24, 4));
    // The route begins after the slots and its own item header: 288 + 8 = 296.
    const size_t r = 8 * 36 + 8;
    EXPECT_EQ(2, kwr[r + 3]) << "the route's two points, unlocked";
    EXPECT_EQ(0, kwr[r] & 0x80);
    // The route's points start at its byte 28, two bytes each with the high one first, so the low
    // bytes are at 29 and 31. A is in slot 4 and B in slot 6: the route was renumbered together
    // with the exported slots.
    EXPECT_EQ(4, kwr[r + 28 + 1]) << "the same image slots as the group's waypoints";
    EXPECT_EQ(6, kwr[r + 30 + 1]);
    EXPECT_EQ((std::vector<std::string>{"DATA.KWR"}), Files());
}

TEST_F(NavExchange, WhatWasExportedComesBackOnceAndOnlyOnce)
{
    const U16 dock = Group("Dock", T_NAV_GROUP_DATA_nGetRootGroup());
    std::vector<U16> points;
    for (int i = 0; i < 5; ++i)
    {
        points.push_back(AddPoint(1000 * i, 500, ("D" + std::to_string(i)).c_str()));
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(dock, points.back()));
    }
    // The route uses only three of the five points, so the counts of the note and of the route
    // cannot be mixed up.
    ASSERT_TRUE(
        T_NAV_GROUP_DATA_bAddLink(dock, U_NAV_TWR_u16RouteId(AddRoute({points[0], points[2], points[4]}))));
    Linked(U_NAV_TWR_u16TrackId(AddTrack(4, 0, 900, "T1"), Unit()));
    Linked(U_NAV_TWR_u16TrackId(AddTrack(6, 50, 901, "T2"), Unit()));
    ASSERT_TRUE(CardEnv_bInsert(0));
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    // The unit is emptied after the export. With the data still in it, the import would find
    // everything already there and load nothing.
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    ASSERT_EQ(0, T_NAV_TWR_nGetWaypointCount());
    (void)Notes();

    // Dock is counted as a group, the root is not.
    EXPECT_EQ((std::vector<std::string>{"Loaded 2 tracks, 5 waypoints 1 routes and 1 groups."}), Import());
    EXPECT_EQ(5, T_NAV_TWR_nGetWaypointCount());
    EXPECT_EQ(1u, RouteCount());
    EXPECT_EQ(2u, TrackCount());
    const U16 back = T_NAV_u16FindRoute(T_NAV_pGetRoute(0));
    EXPECT_NE(NAV_NONE, back);
    // The number of points survives the trip even though the waypoints were deleted and stored
    // anew in between.
    EXPECT_EQ(3u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(0)));
    EXPECT_EQ(6, T_NAV_pGetTrackHeader(1)->u16Count);

    // The same card once more: each item equals one in the unit, so nothing is added and the note
    // says so.
    EXPECT_EQ((std::vector<std::string>{"No new nav data found."}), Import());
    EXPECT_EQ(5, T_NAV_TWR_nGetWaypointCount());
    EXPECT_EQ(2u, TrackCount());

    // CBMI 1: the request for slot 0 is not taken (the slot asked before, 1, stays).
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    // Slot 1 has no card and becomes the slot to load from. The data is still on the card in slot
    // 0 and the unit is empty, so "No new nav data found." proves that the later request for slot
    // 0 was ignored.
    T_NAV_DATA_vImportFromMMC(1);
    (void)H_DATABASE_bUpdateValueU32(FCID("CBMI"), 1, P_NORMAL);
    T_NAV_DATA_vImportFromMMC(0);
    T_NAV_DATA_vDoImportFromMMC();
    EXPECT_EQ((std::vector<std::string>{"No new nav data found."}), Notes());
    EXPECT_EQ(0, T_NAV_TWR_nGetWaypointCount());
}

TEST_F(NavExchange, EverySlotLandsAtItsOwnIndexAndARepeatedOneIsPassedOver)
{
    // Waypoints 0-19, the root at 20 with bodies 21 and 22, then a second slot 5 (passed over).
    std::string kwr;
    std::vector<U16> ids;
    for (U16 i = 0; i < 20; ++i)
    {
        // Waypoint i lies at x = 100 * i, so a later search by position tells which record ended
        // up in the store.
        kwr += SlotItem(i, Point(100 * i, 7, ("C" + std::to_string(i)).c_str()));
        ids.push_back(i);
    }
    // The root links to body 21, which holds the first 12 waypoints and links on to body 22 with
    // the other 8. The import has to follow this chain to reach all 20.
    kwr += SlotOf(20, Root(0xC000 | 21));
    kwr += SlotOf(21, Body(std::vector<U16>(ids.begin(), ids.begin() + 12), 0xC000 | 22));
    kwr += SlotOf(22, Body(std::vector<U16>(ids.begin() + 12, ids.end())));
    kwr += SlotItem(5, Point(99999, 7, "REPEAT"));
    CardEnv_vPut(0, "LORVAT/DATA.KWR", kwr);
    ASSERT_TRUE(CardEnv_bInsert(0));
    // With no group besides the root, the note leaves out the part about groups.
    EXPECT_EQ((std::vector<std::string>{"Loaded 0 tracks, 20 waypoints and 0 routes."}), Import());
    EXPECT_EQ(20, T_NAV_TWR_nGetWaypointCount());
    // The first record of slot 5 wins: its point at x = 500 is in the store and the repeated one
    // at 99999 is not.
    EXPECT_EQ(NAV_NONE, T_NAV_nFindWaypointAtPosition({99999, 7}, TRUE));
    EXPECT_NE(NAV_NONE, T_NAV_nFindWaypointAtPosition({500, 7}, TRUE));
}

TEST_F(NavExchange, RoutePointsOfSlotsTheFileLacksAreLeftOutAndBadRoutesDropped)
{
    std::string kwr = SlotOf(0, Root(0xC001));
    // Links 2 to 4 are the waypoints. 0x8800 to 0x8803 are routes 0 to 3, the low bits being the
    // route's index.
    kwr += SlotOf(1, Body({2, 3, 4, 0x8800, 0x8801, 0x8802, 0x8803}));
    kwr +=
        SlotItem(2, Point(10, 1, "P2")) + SlotItem(3, Point(20, 1, "P3")) + SlotItem(4, Point(30, 1, "P4"));
    // 0: points 2, 9 (not on the card), 4: kept as 2, 4. 1: the same without a date-time:
    // dropped. 2: through 2 and the root's slot 0 (no waypoint): stored as 2 in the unit.
    // 3: at index 60: refused.
    kwr += RouteItem(0, MakeRoute({2, 9, 4}, "R0", 10)) + RouteItem(1, MakeRoute({2, 9, 4}, "R1", 0));
    kwr += RouteItem(2, MakeRoute({2, 0, 3}, "R2", 12)) + RouteItem(60, MakeRoute({3}, "R60", 13));
    CardEnv_vPut(0, "LORVAT/DATA.KWR", kwr);
    ASSERT_TRUE(CardEnv_bInsert(0));
    // R0 and R2 are the two that load. R1 differs from R0 in having date-time 0, and R60 is
    // refused for its index.
    EXPECT_EQ((std::vector<std::string>{"Loaded 0 tracks, 3 waypoints and 2 routes."}), Import());
    ASSERT_EQ(2u, RouteCount());
    // Collected by name, so the test does not depend on which entry of the unit's table each route
    // was given.
    std::map<std::string, std::vector<U16>> routes;
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        const ROUTE* r = T_NAV_pGetRoute(i);
        if (U_NAV_TWR_bRouteFree(r)) continue;
        for (U32 k = 0; k < U_NAV_TWR_u32RouteCount(r); ++k)
            routes[r->sName].push_back(r->anWaypoint[k]);
    }
    // The unit may store the points under other ids than the card's 2, 3 and 4, so they are looked
    // up by position.
    const U16 p2 = T_NAV_nFindWaypointAtPosition({10, 1}, TRUE),
              p3 = T_NAV_nFindWaypointAtPosition({20, 1}, TRUE),
              p4 = T_NAV_nFindWaypointAtPosition({30, 1}, TRUE);
    EXPECT_EQ((std::vector<U16>{p2, p4}), routes["R0"]);
    // The file says three points for R2. The one through slot 0 is left out, so the stored count
    // is 2.
    EXPECT_EQ((std::vector<U16>{p2, p3}), routes["R2"]) << "the count is the points appended";
}

TEST_F(NavExchange, OtherItemsArePassedOverWholeAndASizeBelowTheHeaderEndsTheFile)
{
    // 0x02 is also the kind byte of a slot item. A reader that skipped only the header would
    // therefore take this body for slots.
    std::vector<U8> vtrail(3072, 0x02); // its body would read as slot headers
    std::string kwr = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({2, 3}));
    kwr += Item(4, 7, vtrail.data(), vtrail.size(), 1);
    // Found only if the reader moves on by exactly 8 + 3072 bytes from the start of the item
    // before it.
    kwr += SlotItem(2, Point(10, 1, "AFTER"));
    std::unique_ptr<TRACK> t(new TRACK());
    t->sHeader.u16Count = 2;
    // A track inside the stream file is skipped as well: it has two points, yet no track is in the
    // unit at the end.
    kwr += Item(1, 0, t.get(), sizeof(TRACK));
    // Its size of 4 is less than the 8 bytes of the header, so stepping by it would land inside
    // that header. Reading ends here, and what was read before still counts.
    kwr += std::string("\x05\x01\x00\x04\x00\x03\x00\x00", 8); // an unknown item of size 4
    kwr += SlotItem(3, Point(20, 1, "LOST"));
    CardEnv_vPut(0, "LORVAT/DATA.KWR", kwr);
    ASSERT_TRUE(CardEnv_bInsert(0));
    // The body links 2 and 3, but slot 3 comes after the end of reading, so one waypoint is
    // loaded.
    EXPECT_EQ((std::vector<std::string>{"Loaded 0 tracks, 1 waypoints and 0 routes."}), Import());
    EXPECT_NE(NAV_NONE, T_NAV_nFindWaypointAtPosition({10, 1}, TRUE));
    EXPECT_EQ(0u, TrackCount());
}

TEST_F(NavExchange, ACutOrUnreadableFileGivesNothing)
{
    const U16 before = (U16)T_NAV_TWR_nGetWaypointCount();
    // A complete small store of three records, 108 bytes, that could be loaded as it is. What each
    // row does to it is then the only cause of the refusal, and the intact point "P" must not get
    // in either.
    const std::string good = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({2})) + SlotItem(2, Point(10, 1, "P"));
    // The first row keeps 103 of the 108 bytes, the second ends after 3 of 8 header bytes. In the
    // third the size is 0x30, 48 bytes, where a slot item has 36. The last keeps 9000 of a track
    // file's 131080 bytes.
    struct Case
    {
        const char* name;
        std::string kwr, qt;
    } cases[] = {
        {"cut inside a record", good.substr(0, good.size() - 5), ""},
        {"cut inside a header", good + std::string("\x02\x03\x00", 3), ""},
        {"a slot of another size",
         good + std::string("\x02\x03\x00\x30\x00\x05\x00\x00", 8) + std::string(40, 0), ""},
        {"a track file cut", "",
         Item(1, 0, std::vector<U8>(sizeof(TRACK)).data(), sizeof(TRACK)).substr(0, 9000)},
    };
    ASSERT_TRUE(CardEnv_bInsert(0));
    for (const Case& c : cases)
    {
        // The card stays inserted while its files change. The directory is cleared each time so
        // that no file of the row before is read again.
        std::filesystem::remove_all(Card("LORVAT"));
        // An empty text means that the row does without this file.
        if (!c.kwr.empty()) CardEnv_vPut(0, "LORVAT/DATA.KWR", c.kwr);
        if (!c.qt.empty()) CardEnv_vPut(0, "LORVAT/000.QT", c.qt);
        EXPECT_EQ((std::vector<std::string>{"No new nav data found."}), Import()) << c.name;
        EXPECT_EQ(before, T_NAV_TWR_nGetWaypointCount()) << c.name;
        EXPECT_EQ(0u, TrackCount()) << c.name;
    }
}

TEST_F(NavExchange, AFullUnitSaysItHadNoRoom)
{
    // Fifty tracks with different starts and date-times take up the room for tracks.
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(NAV_NONE, Linked(U_NAV_TWR_u16TrackId(AddTrack(2, 10 * i, 100 + i), Unit())));
    std::unique_ptr<TRACK> t(new TRACK());
    t->sHeader.u16Count = 3;
    // Neither this date-time nor the start at 77, 77 occurs among the fifty, so the track counts
    // as new and needs an entry of its own.
    t->sHeader.u32DateTime = 5;
    t->sHeader.ptFirst = {77, 77};
    CardEnv_vPut(0, "LORVAT/000.QT", Item(1, 0, t.get(), sizeof(TRACK)));
    ASSERT_TRUE(CardEnv_bInsert(0));
    // The text begins with a space, and no counts stand before it because nothing was loaded.
    EXPECT_EQ((std::vector<std::string>{" Not enough memory to load all nav data."}), Import());
}

TEST_F(NavExchange, ATrackIsFetchedFromTheLastFileWhoseHeaderMatches)
{
    std::unique_ptr<TRACK> t(new TRACK());
    t->sHeader.u16Count = 3;
    t->sHeader.u32DateTime = 5;
    std::memcpy(t->sHeader.sName, "Same", 4);
    // The two files have equal track headers. Only the first delta, 1 or 2, tells which of them
    // was fetched.
    t->aDelta[0].x = 1;
    CardEnv_vPut(0, "LORVAT/001.QT", Item(1, 1, t.get(), sizeof(TRACK)));
    t->aDelta[0].x = 2;
    CardEnv_vPut(0, "LORVAT/002.QT", Item(1, 2, t.get(), sizeof(TRACK)));
    ASSERT_TRUE(CardEnv_bInsert(0));
    // The directory's own order decides which is last.
    std::string last;
    // Runs to the end so that the name left over is the last in the directory's order, which may
    // differ from the order of the names.
    for (const auto& e : std::filesystem::directory_iterator(Card("LORVAT")))
        last = e.path().filename().string();
    std::unique_ptr<TRACK> got(new TRACK());
    T_NAV_DATA_vGetTrackFromMMCByTrackHeader(0, &t->sHeader, got.get());
    EXPECT_EQ(last == "001.QT" ? 1 : 2, got->aDelta[0].x);
    // No file matches: nothing is written.
    TRACK_HEADER other = t->sHeader;
    other.u32DateTime = 6;
    // The buffer still holds the track fetched before, so it is cleared; a count of 0 then shows
    // that nothing was written.
    std::memset(got.get(), 0, sizeof(TRACK));
    T_NAV_DATA_vGetTrackFromMMCByTrackHeader(0, &other, got.get());
    EXPECT_EQ(0, got->sHeader.u16Count);
    // Imported: one track, the other being equal.
    EXPECT_EQ((std::vector<std::string>{"Loaded 1 tracks."}), Import());
    // The deltas of the two files differ, but their headers are the same, so the second one is
    // taken as already present.
    EXPECT_EQ(1u, TrackCount());
}

// An import re-reads the open manager's list, which then has the focus: the row picked while a
// bar was in use is dropped for the first row, a row picked in the list itself stays.
TEST_F(NavExchange, AnImportDropsTheManagersHighlightOnlyWhenABarWasInUse)
{
    // Three points give the list enough rows for the highlight on row 1 to be valid.
    for (const char* name : {"A", "B", "C"})
        (void)Linked(AddPoint(100, 100, name));
    T_NAV_GROUP_vSetup();
    // Rows 1 and 2 start in a bar and lose the highlight on import. Row 3 starts in the list and
    // keeps it. Row 4 starts in a bar but only refreshes, which keeps it too, so the reset belongs
    // to the import.
    const struct
    {
        GROUP_MGR_INPUT_STATE before;
        bool import;
        U16 highlight;
    } rows[] = {{STATE_OPTIONS_MENU, true, 0},
                {STATE_SORTBY_MENU, true, 0},
                {STATE_ITEM_LIST, true, 1},
                {STATE_OPTIONS_MENU, false, 1}};
    for (const auto& r : rows)
    {
        // Set again for each row, because the import or refresh before it has moved the focus back
        // to the list.
        wpm::s_state.s_InputState = r.before;
        wpm::s_state.s_u16HighlightIndex = 1;
        // No card is inserted, so nothing is loaded; the import re-reads the manager's list all
        // the same.
        if (r.import)
            (void)Import();
        else
            T_NAV_GROUP_vRefreshDirectory();
        EXPECT_EQ(STATE_ITEM_LIST, wpm::s_state.s_InputState);
        EXPECT_EQ(r.highlight, wpm::s_state.s_u16HighlightIndex) << r.before << " " << r.import;
        // The loading flag has to be down again after an import, including one that brought
        // nothing.
        EXPECT_FALSE(T_NAV_DATA_vGetMMCLoading());
    }
    T_NAV_GROUP_vReset(0);
}
