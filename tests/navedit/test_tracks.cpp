// The track dialogs driven by their keys: the rows of a hidden current track, the default
// track's "Random" colour (from a stand-in random source), what each save writes, the
// question on leaving, the saved-track editor's name and the empty track list.
#include "nav/t_nav.h"
#include "position/nv.h"
#include "nav/t_nav_twr.h"
#include "navedit_env.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include <gtest/gtest.h>

namespace
{
class NavEditTracks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavEdit_vFresh();
        for (const char* id : {"SCTV", "SNCP", "SNCC", "SNDV", "SNDS", "SNRC", "SNDC"})
            H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
    }
    void TearDown() override { T_NAV_EDIT_vSetRandomSource(nullptr); }
    static NAV_TRACK_EDIT T() { return T_NAV_EDIT_GetTrackEdit(); }
    static std::string Clicks(std::initializer_list<CURSOR_POSITION> keys)
    {
        std::string s;
        for (CURSOR_POSITION c : keys)
        {
            (void)NavEdit_bCursor(c);
            s += NavEdit_cClick();
        }
        return s;
    }
};

TEST_F(NavEditTracks, AHiddenCurrentTrackShowsVisibilityAndSaveOnly)
{
    NavEdit_vBool("SCTV", FALSE);
    NavEdit_vU32("SNCP", 2);
    NavEdit_vU32("SNCC", 15);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    (void)NavEdit_cClick();
    EXPECT_EQ("g", Clicks({CURSOR_SOUTH}));
    EXPECT_EQ(TRK_EDIT_SAVE, T().eState);
    EXPECT_EQ("-", Clicks({CURSOR_NORTH})) << "Up from Save: no click";
    EXPECT_EQ(TRK_EDIT_VISIBILITY, T().eState);
    (void)NavEdit_pDraw("navedit_current_track_hidden");
    // Visible: Style and Color come; Left on Color at 15 and Right at 0 are refused.
    EXPECT_EQ("bg", Clicks({CURSOR_WEST, CURSOR_EAST}));
    EXPECT_TRUE(T().bVisible);
    EXPECT_EQ("ggb", Clicks({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_WEST}));
    EXPECT_EQ(TRK_EDIT_COLOR, T().eState);
    NavEdit_vU32("SNCC", 0);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    (void)NavEdit_cClick();
    EXPECT_EQ("gggggbg", Clicks({CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_WEST, CURSOR_EAST,
                                 CURSOR_EAST, CURSOR_WEST}))
        << "Left raises the colour, Right lowers it, at 0 refused";
    EXPECT_EQ(1u, T().u32ActualColor);
    (void)NavEdit_pDraw("navedit_current_track");
    // Right on Save writes the changed settings only.
    H_DATABASE_vDeleteEntry(FCID("SNCP"));
    EXPECT_EQ("gg", Clicks({CURSOR_SOUTH, CURSOR_EAST}));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(1u, StoreFetchU32(FCID("SNCC")));
    EXPECT_EQ(0xDEADu, StoreFetchU32(FCID("SNCP")));
    BOOLEAN b = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCTV"), &b, nullptr, nullptr) && b);
}

TEST_F(NavEditTracks, DefaultTrackColourLeftOf15IsRandom)
{
    T_NAV_EDIT_vSetRandomSource([] { return 47; });
    NavEdit_vU32("SNDV", 0);
    NavEdit_vU32("SNDS", 1);
    NavEdit_vU32("SNRC", 15);
    NavEdit_vU32("SNDC", 15);
    T_NAV_EDIT_vTrackDefaultsSetup();
    (void)NavEdit_cClick();
    // A hidden default track still shows Style and Color.
    EXPECT_EQ("gg", Clicks({CURSOR_SOUTH, CURSOR_SOUTH}));
    ASSERT_EQ(TRK_EDIT_COLOR, T().eState);
    EXPECT_EQ("g", Clicks({CURSOR_WEST}));
    EXPECT_TRUE(T().bUseRandomColor);
    EXPECT_EQ(16u, T().u32ColorSetting);
    EXPECT_EQ(47u % 15, T().u32ActualColor);
    (void)NavEdit_pDraw("navedit_default_track_random");
    EXPECT_EQ("bg", Clicks({CURSOR_WEST, CURSOR_EAST}));
    EXPECT_FALSE(T().bUseRandomColor);
    EXPECT_EQ(15u, T().u32ActualColor);
    EXPECT_EQ("g", Clicks({CURSOR_WEST}));
    // Save writes SNRC and SNDC; the style and visibility did not change.
    H_DATABASE_vDeleteEntry(FCID("SNDS"));
    EXPECT_EQ("gg", Clicks({CURSOR_SOUTH, CURSOR_EAST}));
    EXPECT_EQ(16u, StoreFetchU32(FCID("SNRC")));
    EXPECT_EQ(2u, StoreFetchU32(FCID("SNDC")));
    EXPECT_EQ(0xDEADu, StoreFetchU32(FCID("SNDS")));

    // Breadcrumbs have no colour row; Save's Down is a good click without effect here.
    NavEdit_vU32("SNDS", 0);
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_EQ("gg", Clicks({CURSOR_SOUTH, CURSOR_SOUTH}));
    EXPECT_EQ(TRK_EDIT_SAVE, T().eState);
    EXPECT_EQ("g", Clicks({CURSOR_SOUTH}));
    (void)NavEdit_pDraw("navedit_default_track_breadcrumbs");
    // Leaving without a change closes; a change asks first, and No keeps the settings.
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_EQ("g", Clicks({CURSOR_EAST}));
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_TRACK_DEFAULT, T_NAV_EDIT_eGetState());
    T_NAV_vETCancel();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(0u, StoreFetchU32(FCID("SNDV")));
    T_MESSAGEBOX_vResetConfState();
}

TEST_F(NavEditTracks, TheSavedTrackEditorsNameAndTheEmptyList)
{
    EXPECT_FALSE(T_NAV_EDIT_bSelectTrackSetup(nullptr, nullptr, NAV_Current_Track));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());

    static TRACK s_track;
    s_track = TRACK{};
    U_NAV_vClearTrack(&s_track.sHeader);
    const POSITION a{45.0, -122.0}, b{45.01, -122.0};
    POINT pa{}, pb{};
    (void)nv_DegrToMeter(&a, &pa);
    (void)nv_DegrToMeter(&b, &pb);
    U_NAV_vAddTrackPoint(&s_track, pa, 0, FALSE);
    U_NAV_vAddTrackPoint(&s_track, pb, 0, FALSE);
    char name[] = "TRK";
    U16 n = 0xFFFF;
    NavEdit_vOnNav([&] { n = T_NAV_nAddTrack(&s_track, 1700000000, name, TRUE); });
    ASSERT_LT(n, NAV_MAX_TRACKS);
    static int s_nSaved = -1;
    T_NAV_EDIT_vEditTrackSetup(
        n, [](U32 i) { s_nSaved = (int)i; }, nullptr, NAV_Current_Track);
    (void)NavEdit_cClick();
    // Right at the end of the name appends a space, which Left takes away again.
    EXPECT_EQ("gggg", Clicks({CURSOR_EAST, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST}));
    ASSERT_EQ(TRK_EDIT_NAME_VALUE, T().eState);
    ASSERT_EQ(6, T().nPosition);
    EXPECT_EQ(0x20, T().sName[7]);
    (void)NavEdit_bCursor(CURSOR_WEST);
    EXPECT_EQ(0, T().sName[7]);
    EXPECT_EQ(4, T().nPosition);
    // Right from the ninth position returns to position 0 on the Visibility row.
    for (int i = 0; i < 6; ++i)
        (void)NavEdit_bCursor(CURSOR_EAST);
    ASSERT_EQ(16, T().nPosition);
    (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(TRK_EDIT_VISIBILITY, T().eState);
    EXPECT_EQ(0, T().nPosition);
    (void)NavEdit_pDraw("navedit_track_edit");
    // A step of the first character, then Save: the track is renamed.
    Clicks({CURSOR_NORTH, CURSOR_EAST, CURSOR_NORTH});
    Clicks({CURSOR_WEST});
    ASSERT_EQ(TRK_EDIT_NAME, T().eState);
    Clicks({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST});
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ((int)n, s_nSaved);
    char stored[20] = {};
    U16 count = 0;
    U32 time = 0;
    T_NAV_vCopyTrackInfo(n, stored, sizeof stored, &count, &time);
    EXPECT_STREQ("URK      ", stored) << "the spaces typed stay";
    ASSERT_TRUE(T_NAV_EDIT_bSelectTrackSetup(nullptr, nullptr, NAV_Current_Track));
    (void)NavEdit_pDraw("navedit_track_select");
}
} // namespace
