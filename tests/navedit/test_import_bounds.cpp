// The card import at the limits of what a card's stream holds: a route of the most points a
// route takes, and a current track's record (size 0) among the items of the stream file.
#include "navedit/card_items.h"
#include "navedit/navedit_env.h"
#include "navedit/test_store.h"
#include "support/temp_dirs.h"
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
class CardImportBounds : public NavDataStore
{
  protected:
    void SetUp() override
    {
        NavDataStore::SetUp();
        NavEdit_vFresh();
    }
    // The import of a card holding the files, as the "Yes" of its question runs it: its notes.
    static std::vector<std::string> Import(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::filesystem::path dir = std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/LORVAT";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& f : files)
            std::ofstream(dir / f.first, std::ios::binary) << f.second;
        testing::internal::CaptureStdout();
        T_NAV_DATA_vImportFromMMC(0);
        T_NAV_DATA_vDoImportFromMMC();
        (void)testing::internal::GetCapturedStdout();
        return NavEdit_vAlarms();
    }
    static std::vector<std::string> Import(const std::string& kwr) { return Import({{"DATA.KWR", kwr}}); }
    using Notes = std::vector<std::string>;
};

// 50 points come; the 51st would be more than a route holds (the damaged-card cases).
TEST_F(CardImportBounds, ARouteOfFiftyPointsComesWhole)
{
    std::string kwr;
    ROUTE r = {};
    for (U16 i = 0; i < NAV_MAX_ROUTE_LEGS; ++i)
    {
        kwr += SlotItem((U16)(10 + i), CardWaypoint(10 + i, ("P" + std::to_string(i)).c_str()));
        r.anWaypoint[i] = (U16)(10 + i);
    }
    U_NAV_TWR_vSetRouteCount(&r, NAV_MAX_ROUTE_LEGS);
    r.u32DateTime = 999;
    std::strncpy(r.sName, "Long way", sizeof r.sName - 1);
    kwr += RouteItem(0, r);
    EXPECT_EQ(Notes{"Loaded 0 tracks, 50 waypoints and 1 routes."}, Import(kwr));
    U16 found = NAV_NONE;
    for (U16 i = 0; i < NAV_MAX_ROUTES && found == NAV_NONE; ++i)
        if (!U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(i))) found = i;
    ASSERT_NE(found, NAV_NONE);
    const ROUTE* got = T_NAV_pGetRoute(found);
    ASSERT_EQ(U_NAV_TWR_u32RouteCount(got), (U32)NAV_MAX_ROUTE_LEGS);
    EXPECT_STREQ(T_NAV_pGetWaypoint(got->anWaypoint[49])->sName, "P49");
}

// A current track's item in the stream has size 0 and its whole record after the header: the
// items after it are read, not the rest of the file dropped.
TEST_F(CardImportBounds, ItemsAfterACurrentTrackInTheStreamAreRead)
{
    const std::string kwr = SlotItem(4, CardWaypoint(4, "Before")) + TrackFile(0, 5, 1000, 901, "Trip") +
                            SlotItem(5, CardWaypoint(5, "After"));
    Import(kwr);
    EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount());
}
// A card track of one point comes; a track file whose header counts more points than a track
// holds is refused, whatever its first delta.
TEST_F(CardImportBounds, ATrackOfOnePointComesAndOneOfTooManyPointsDoesNot)
{
    EXPECT_EQ(Notes{"Loaded 1 tracks."}, Import({{"000.QT", TrackFile(0, 1, 1000, 901, "Dot")}}));
    EXPECT_EQ(1, T_NAV_pGetTrackHeader(0)->u16Count);

    NavEdit_vFresh();
    std::string big = TrackFile(0, 5, 1000, 902, "Big");
    const size_t at = 8 + offsetof(TRACK, sHeader) + offsetof(TRACK_HEADER, u16Count);
    big[at] = (char)0xFF, big[at + 1] = (char)0xFF; // big-endian on the card
    Import({{"000.QT", big}});
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        EXPECT_EQ(0, T_NAV_pGetTrackHeader(i)->u16Count) << "track " << i;
}
} // namespace
