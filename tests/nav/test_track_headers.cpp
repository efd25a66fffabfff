// Saved track headers and their appearance items; the data-space variants; the unit id.
#include "graphics/u_wstring.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "support/file_bytes.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
class TrackHeaders : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        T_NAV_vLoadTrackHeaders();
        track->sHeader = {};
        U_NAV_vAddTrackPoint(track.get(), {100, 100}, 0, FALSE);
        U_NAV_vAddTrackPoint(track.get(), {300, 200}, 0, FALSE);
    }
    std::unique_ptr<TRACK> track{new TRACK()};
    U16 Add(const char* name = nullptr)
    {
        std::string n = name ? name : "";
        return T_NAV_nAddTrack(track.get(), 1234, name ? &n[0] : nullptr, FALSE);
    }
};
} // namespace

TEST_F(TrackHeaders, AddNamesSavesAndFillsSlots)
{
    for (U16 i = 0; i < 6; ++i)
        ASSERT_EQ(i, Add("T"));
    EXPECT_EQ(6, Add()); // unnamed in slot 6
    EXPECT_STREQ("07", T_NAV_pGetTrackHeader(6)->sName);
    EXPECT_EQ(1234u, T_NAV_pGetTrackHeader(6)->u32DateTime);
    EXPECT_EQ(131080, FileBytes_lSize(std::string(L_UTILS_cpGetPathnamePtr()) + "/tracks/6"));
    EXPECT_EQ(7, Add("a very long track name that is cut"));
    EXPECT_EQ(19u, std::strlen(T_NAV_pGetTrackHeader(7)->sName));
    while (Add() != NAV_NONE)
    {
    }
    EXPECT_NE(0, T_NAV_pGetTrackHeader(49)->u16Count);
    EXPECT_EQ(nullptr, T_NAV_pGetTrackHeader(50));

    // The table comes back from the files.
    T_NAV_vLoadTrackHeaders();
    EXPECT_STREQ("07", T_NAV_pGetTrackHeader(6)->sName);
    EXPECT_EQ(2, T_NAV_pGetTrackHeader(6)->u16Count);
}

TEST_F(TrackHeaders, RenameDeleteListAndCopy)
{
    Add("Zulu");
    Add("Alpha");
    Add("Mike");
    char name[] = "Bravo";
    T_NAV_vRenameTrack(0, name);
    EXPECT_STREQ("Bravo", T_NAV_pGetTrackHeader(0)->sName);
    TRACK* t = T_NAV_NVRAM_pLoadTrack(0);
    EXPECT_STREQ("Bravo", t->sHeader.sName);
    T_NAV_NVRAM_vReleaseTrack();

    // A track whose file was never written keeps its header on a rename.
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, 2);
    U16 demo = Add("Demo");
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
    char demoName[] = "Shown";
    T_NAV_vRenameTrack(demo, demoName);
    EXPECT_STREQ("Shown", T_NAV_pGetTrackHeader(demo)->sName);
    EXPECT_EQ(2, T_NAV_pGetTrackHeader(demo)->u16Count);
    EXPECT_EQ(-1,
              FileBytes_lSize(std::string(L_UTILS_cpGetPathnamePtr()) + "/tracks/" + std::to_string(demo)));
    T_NAV_vDeleteTrack(demo, TRUE);

    U32 count = 0;
    U16 order[NAV_MAX_TRACKS];
    T_NAV_vGetTracks(&count, order);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(0, order[1]);
    EXPECT_EQ(2, order[2]);

    char copy[4];
    U16 points = 0;
    U32 when = 0;
    T_NAV_vCopyTrackInfo(2, copy, sizeof copy, &points, &when);
    EXPECT_STREQ("Mik", copy);
    EXPECT_EQ(2, points);
    EXPECT_EQ(1234u, when);

    T_NAV_vSetTrackVisibility(1, FALSE);
    T_NAV_vDeleteTrack(1, FALSE);
    EXPECT_EQ(0, T_NAV_pGetTrackHeader(1)->u16Count);
    EXPECT_TRUE(T_NAV_bGetTrackVisibility(1)); // a deleted hidden track's slot is visible again
    EXPECT_EQ(-1, FileBytes_lSize(std::string(L_UTILS_cpGetPathnamePtr()) + "/tracks/1"));
    T_NAV_vGetTracks(&count, order);
    EXPECT_EQ(2u, count);
}

TEST_F(TrackHeaders, AppearanceItems)
{
    EXPECT_TRUE(T_NAV_bGetTrackVisibility(5)); // SNTV absent
    EXPECT_EQ(NAV_TRACK_STYLE_UNKNOWN, T_NAV_nGetTrackStyle(5));
    EXPECT_EQ(NAV_TRACK_COLOR_UNKNOWN, T_NAV_nGetTrackColor(5));
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(50));

    T_NAV_vSetTrackVisibility(33, FALSE);
    EXPECT_EQ(0xFFFFFFFDu, StoreFetchU32(FCID("SNV2")));
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(33));
    EXPECT_TRUE(T_NAV_bSetTrackStyle(33, TRACK_STYLE_WIDE_LINE | 0x10));
    EXPECT_EQ(0x30u, StoreFetchU32(FCID("SNS5")));
    EXPECT_EQ((U32)TRACK_STYLE_WIDE_LINE, T_NAV_nGetTrackStyle(33));
    EXPECT_TRUE(T_NAV_bSetTrackColor(33, 9));
    EXPECT_TRUE(T_NAV_bSetTrackColor(32, 4));
    EXPECT_EQ(0x94u, StoreFetchU32(FCID("SNC5")));

    // New tracks take the defaults; SNRC 16 gives each a colour 0..14.
    H_DATABASE_bUpdateValueU32(FCID("SNDS"), TRACK_STYLE_THIN_LINE, 15);
    H_DATABASE_bUpdateValueU32(FCID("SNRC"), NAV_TRACK_COLOR_RANDOM, 15);
    H_DATABASE_bUpdateValueU32(FCID("SNDV"), 0, 15);
    for (int i = 0; i < 20; ++i)
    {
        U16 slot = Add();
        ASSERT_NE(NAV_NONE, slot);
        EXPECT_EQ((U32)TRACK_STYLE_THIN_LINE, T_NAV_nGetTrackStyle(slot));
        EXPECT_LT(T_NAV_nGetTrackColor(slot), 15u);
        EXPECT_FALSE(T_NAV_bGetTrackVisibility(slot));
    }
}

TEST_F(TrackHeaders, VisibleTrackScan)
{
    Add("near");
    track->sHeader = {};
    U_NAV_vAddTrackPoint(track.get(), {5000000, 5000000}, 0, FALSE);
    Add("far");
    track->sHeader = {};
    U_NAV_vAddTrackPoint(track.get(), {20038000, 0}, 0, FALSE);
    Add("date line");
    T_NAV_vSetTrackVisibility(0, TRUE);

    auto scan = [](POINT c, S32 limit)
    {
        std::vector<S32> found;
        S32 i = -1;
        TRACK_HEADER* h = nullptr;
        while (T_NAV_bScanVisibleTracks(&c, limit, &i, &h))
            found.push_back(i);
        return found;
    };
    // Empty headers (all zeros) lie at the origin and are found near it.
    std::vector<S32> nearOrigin = scan({0, 0}, 1000);
    ASSERT_GE(nearOrigin.size(), 2u);
    EXPECT_EQ(0, nearOrigin[0]);
    EXPECT_EQ(3, nearOrigin[1]);
    EXPECT_EQ((std::vector<S32>{1}), scan({5000100, 4999900}, 1000));
    EXPECT_EQ((std::vector<S32>{2}), scan({-20038000, 0}, 1000)); // across the date line
    T_NAV_vSetTrackVisibility(1, FALSE);
    EXPECT_TRUE(scan({5000100, 4999900}, 1000).empty());
    S32 past = 49;
    TRACK_HEADER* h;
    POINT c = {0, 0};
    EXPECT_FALSE(T_NAV_bScanVisibleTracks(&c, 10, &past, &h));
    past = 0x7FFFFFFF;
    EXPECT_FALSE(T_NAV_bScanVisibleTracks(&c, 10, &past, &h));
}

TEST_F(TrackHeaders, DataSpace)
{
    std::vector<TRACK_HEADER> headers(NAV_MAX_TRACKS);
    std::vector<WAYPOINT> slots(NAV_MAX_WAYPOINT_SLOTS);
    std::vector<ROUTE> routes(NAV_MAX_ROUTES);
    NAV_DATA_SPACE space = {slots.data(),           routes.data(),  headers.data(),
                            NAV_MAX_WAYPOINT_SLOTS, NAV_MAX_ROUTES, 10};
    char name[] = "imported";
    EXPECT_EQ(3, T_NAV_nAddTrackEX(&space, track.get(), 99, name, FALSE, 3));
    EXPECT_STREQ("imported", headers[3].sName);
    EXPECT_EQ(4, T_NAV_nAddTrackEX(&space, track.get(), 99, nullptr, FALSE, 4));
    EXPECT_STREQ("05", headers[4].sName);
    EXPECT_EQ(NAV_NONE, T_NAV_nAddTrackEX(&space, track.get(), 99, nullptr, FALSE, 50));
    EXPECT_EQ(&headers[3], T_NAV_pGetTrackHeaderEX(&space, 3));
    EXPECT_EQ(nullptr, T_NAV_pGetTrackHeaderEX(&space, 10)); // beyond the space's count
    EXPECT_TRUE(T_NAV_bGetTrackVisibilityEX(&space, 49));
    EXPECT_FALSE(T_NAV_bGetTrackVisibilityEX(&space, 50));
    T_NAV_vDeleteTrackEX(&space, 3, FALSE);
    EXPECT_EQ(0, headers[3].u16Count);
    EXPECT_EQ(-1, FileBytes_lSize(std::string(L_UTILS_cpGetPathnamePtr()) + "/tracks/3"));

    // A full space without its root group is not emptied by the collection.
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        headers[i].u16Count = 1;
    slots[7].u8StatusByte = NAV_SLOT_WAYPOINT;
    EXPECT_EQ(8, T_NAV_nAddTrackEX(&space, track.get(), 99, nullptr, FALSE, 8));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, slots[7].u8StatusByte);
    EXPECT_EQ(1, headers[9].u16Count);

    // The wide form names the track in UTF-16.
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), 22, 2);
    U_WSTRING_vUpdateCurrentLanguage();
    EXPECT_EQ(5, T_NAV_nAddTrackEX(&space, track.get(), 99, nullptr, FALSE, 5));
    EXPECT_EQ(0, std::memcmp("\0"
                             "0\0"
                             "6\0\0",
                             headers[5].sName, 6));
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, 2);
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST(UnitId, FromSettingOrDerived)
{
    H_DATABASE_vInit();
    struct
    {
        bool haveSuid;
        U32 suid, model, serial, expect;
    } cases[] = {
        {false, 0, 0, 62, 0x40},
        {false, 0, 0, 30, 0x7C0},
        {true, 0x7C0, 0, 62, 0x7C0},
        {true, 0x7C1, 0, 62, 0x40},
        {false, 0, 1, 0, (U32)(((1ull << 32) % 31 + 1) << 6)},
        {false, 0, 575, 12345, 0x380},
    };
    for (const auto& c : cases)
    {
        H_DATABASE_vInit();
        if (c.haveSuid) H_DATABASE_bUpdateValueU32(FCID("SUID"), c.suid, 2);
        H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, 2);
        H_DATABASE_bUpdateValueU32(FCID("SENU"), c.serial, 2);
        T_NAV_GROUP_DATA_vSettleUnitID();
        EXPECT_EQ(c.expect, T_NAV_GROUP_DATA_u16Getu7UnitID()) << c.suid << " " << c.serial;
        EXPECT_EQ(c.expect, StoreFetchU32(FCID("SUID")));
    }
}
