// The card import against what the unit already holds: damaged copies of a card the unit has
// loaded give nothing and take nothing away, and a card without groups, or a card group holding
// a track the unit keeps elsewhere, brings no copies.
#include "navedit/card_items.h"
#include "navedit/navedit_env.h"
#include "navedit/test_store.h"
#include "support/temp_dirs.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
class CardImport : public NavDataStore
{
  protected:
    void SetUp() override
    {
        NavDataStore::SetUp();
        NavEdit_vFresh();
    }
    static std::filesystem::path Dir(void)
    {
        return std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/LORVAT";
    }
    static void Card(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(Dir());
        for (const auto& f : files)
            std::ofstream(Dir() / f.first, std::ios::binary) << f.second;
    }
    // The import as the "Yes" of its question runs it: its notes and what it logged.
    static std::vector<std::string> Import(const std::vector<std::pair<std::string, std::string>>& files,
                                           std::string* pLog = nullptr)
    {
        Card(files);
        testing::internal::CaptureStdout();
        T_NAV_DATA_vImportFromMMC(0);
        T_NAV_DATA_vDoImportFromMMC();
        const std::string log = testing::internal::GetCapturedStdout();
        if (pLog) *pLog = log;
        return NavEdit_vAlarms();
    }
    static U32 Routes(void)
    {
        U32 n = 0;
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
            n += !U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(i));
        return n;
    }
    static U32 Tracks(void)
    {
        U32 n = 0;
        for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
            n += T_NAV_pGetTrackHeader(i)->u16Count != 0;
        return n;
    }
    using Notes = std::vector<std::string>;
};
} // namespace

TEST_F(CardImport, ADamagedCopyOfALoadedCardAddsNothingAndRemovesNothing)
{
    const std::string good = DockCard();
    ASSERT_EQ(388u, good.size());
    EXPECT_EQ(Notes{"Loaded 0 tracks, 2 waypoints 1 routes and 1 groups."}, Import({{"DATA.KWR", good}}));
    const U32 hash = T_NAV_u32HashAllNavData();
    ASSERT_EQ(2, T_NAV_TWR_nGetWaypointCount());
    ASSERT_EQ(1u, Routes());

    const struct
    {
        size_t at;
        const char* what; // in the log line that names the damage
    } cases[] = {
        {0, "has no type this unit knows"},            // the root's type, version and size
        {2, "cannot be read"},                         // the root's size
        {4, "the slot item at byte 0 is damaged"},     // the root's index
        {8, "the slot item at byte 0 is damaged"},     // the root's kind
        {40, "the slot item at byte 36 is damaged"},   // the root body's index
        {76, "the slot item at byte 72 is damaged"},   // Dock's index
        {148, "the slot item at byte 144 is damaged"}, // a waypoint's index
        {120, ""},                                     // Dock's first two cells
        {254, "cannot be read"},                       // the route's size
        {256, "route 65535 at byte 252 dropped"},      // the route's index
        {260, "more points than a route holds"},       // the route's count
    };
    // Each damaged copy twice, then the good card again: nothing comes and nothing goes.
    for (const auto& c : cases)
        for (int round = 0; round < 2; ++round)
        {
            std::string kwr = good;
            kwr.replace(c.at, 4, "\xff\xff\xff\x7f", 4);
            std::string log;
            EXPECT_EQ(Notes{"No new nav data found."}, Import({{"DATA.KWR", kwr}}, &log)) << c.at;
            EXPECT_NE(std::string::npos, log.find(c.what)) << c.at << "\n" << log;
            EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount()) << c.at;
            EXPECT_EQ(1u, Routes()) << c.at;
            EXPECT_EQ(hash, T_NAV_u32HashAllNavData()) << c.at;
        }
    EXPECT_EQ(Notes{"No new nav data found."}, Import({{"DATA.KWR", good}}));
    EXPECT_EQ(hash, T_NAV_u32HashAllNavData());
}

// A card written without groups (an older unit's) holding what the unit keeps in a group: no
// copy comes into the root, and the root links nothing new; what is new does come.
TEST_F(CardImport, ACardWithoutGroupsBringsOnlyWhatTheUnitHoldsNowhere)
{
    ASSERT_EQ(Notes{"Loaded 0 tracks, 2 waypoints 1 routes and 1 groups."},
              Import({{"DATA.KWR", DockCard()}}));
    const std::vector<U16> rootLinks = LinksOf(ROOT);
    // Dock's waypoints and its route, without the tree.
    const std::string flat = DockCard().substr(144, 72) + DockCard().substr(252);
    EXPECT_EQ(Notes{"No new nav data found."}, Import({{"DATA.KWR", flat}}));
    EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount());
    EXPECT_EQ(1u, Routes());
    EXPECT_EQ(rootLinks, LinksOf(ROOT));

    const std::string withNew = flat + SlotItem(6, CardWaypoint(6, "New"));
    EXPECT_EQ(Notes{"Loaded 0 tracks, 1 waypoints and 0 routes."}, Import({{"DATA.KWR", withNew}}));
    EXPECT_EQ(3, T_NAV_TWR_nGetWaypointCount());
    EXPECT_EQ(rootLinks.size() + 1, LinksOf(ROOT).size());
}

// A card group holding a track the unit keeps in its root: the group comes, linking the
// unit's track; no second track is made.
TEST_F(CardImport, ACardGroupLinksATrackTheUnitKeepsElsewhere)
{
    const std::string track = TrackFile(0, 5, 1000, 901, "Trip");
    ASSERT_EQ(Notes{"Loaded 1 tracks."}, Import({{"000.QT", track}}));
    ASSERT_EQ(1u, Tracks());
    const U16 id = U_NAV_TWR_u16TrackId(0, T_NAV_GROUP_DATA_u16Getu7UnitID());
    const std::string kwr = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({0xC002}, 0xCFFF)) +
                            SlotOf(2, Group("Trips", 0xC003)) + SlotOf(3, Body({0x8040})) +
                            SlotOf(2999, LockedBody());
    EXPECT_EQ(Notes{"Loaded 0 tracks, 0 waypoints 0 routes and 1 groups."},
              Import({{"DATA.KWR", kwr}, {"000.QT", track}}));
    EXPECT_EQ(1u, Tracks());
    std::vector<U16> groups;
    for (U16 link : LinksOf(ROOT))
        if (U_NAV_TWR_bIsGroupId(link)) groups.push_back(link);
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(std::vector<U16>{id}, LinksOf(groups[0]));
    EXPECT_EQ(std::string("Trips"), Head(groups[0]).sName);
}

// A track file comes once: again, the unit holds it, named or not (an unnamed one was given
// the default name when it came).
TEST_F(CardImport, ACardTrackComesOnceNamedOrNot)
{
    for (const char* name : {"Trip", ""})
    {
        NavEdit_vFresh();
        const std::string track = TrackFile(0, 5, 1000, 901, name);
        EXPECT_EQ(Notes{"Loaded 1 tracks."}, Import({{"000.QT", track}})) << name;
        EXPECT_EQ(Notes{"No new nav data found."}, Import({{"000.QT", track}})) << name;
        EXPECT_EQ(1u, Tracks()) << name;
    }
}

// A card route in a shared group through a waypoint the card keeps locked: the second import
// of the same card finds nothing new and adds nothing.
TEST_F(CardImport, ASharedRouteThroughALockedWaypointComesOnce)
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, 2);
    r.u32DateTime = 999;
    std::strncpy(r.sName, "To the lock", sizeof r.sName - 1);
    r.anWaypoint[0] = 4, r.anWaypoint[1] = 6;
    GROUP_BODY locked = LockedBody();
    locked.u16Item[0] = 6;
    const std::string kwr = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({0xC002}, 0xCFFF)) +
                            SlotOf(2, Group("Dock", 0xC003)) + SlotOf(3, Body({4, 0x8800})) +
                            SlotItem(4, CardWaypoint(4, "Dock A")) + SlotItem(6, CardWaypoint(6, "Locked")) +
                            SlotOf(2999, locked) + RouteItem(0, r);
    const Notes first = Import({{"DATA.KWR", kwr}});
    const U32 hash = T_NAV_u32HashAllNavData();
    const int waypoints = T_NAV_TWR_nGetWaypointCount();
    const U32 routes = Routes();
    EXPECT_EQ(Notes{"Loaded 0 tracks, 2 waypoints 1 routes and 1 groups."}, first);
    EXPECT_EQ(1u, routes);
    std::string log;
    EXPECT_EQ(Notes{"No new nav data found."}, Import({{"DATA.KWR", kwr}}, &log)) << log;
    EXPECT_EQ(waypoints, T_NAV_TWR_nGetWaypointCount());
    EXPECT_EQ(routes, Routes());
    EXPECT_EQ(hash, T_NAV_u32HashAllNavData());
}
