// The route and saved-track dialogs as drawn, against reference pictures (checked by eye): the
// route editor's two lists with their headings and a selected row, the route list with its
// direction row, and the track editor with its name, a selected row and the breadcrumb sample.
// LORVAT_UPDATE_GOLDEN=1 rewrites the references.
#include "edit_routes.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "graphics/texts.h"
#include <gtest/gtest.h>

namespace
{
const char* const REF = "tests/navedit/ref";

class EditPictures : public ::testing::Test
{
  protected:
    void SetUp() override { NavEdit_vFresh(); }
    static void Keys(std::initializer_list<CURSOR_POSITION> keys)
    {
        for (CURSOR_POSITION c : keys)
            (void)NavEdit_bCursor(c);
    }
};

TEST_F(EditPictures, RouteEditorListsWithTheirHeadingsAndTheSelectedRow)
{
    const U16 a = NavEdit_u16Waypoint("Alpha", 45.0, -122.0), b = NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    NavEdit_u16Waypoint("Charlie", 45.2, -122.0);
    const U16 r = EditRoute_u16Add("Home", {a, b});
    ASSERT_NE(0xFFFF, r);
    T_NAV_EDIT_vEditRouteSetup(r, nullptr, nullptr, CUR_Route0);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH}); // the route's second point
    ASSERT_EQ(RTE_EDIT_WPTS_RTE, T_NAV_EDIT_GetRteEdit().eState);
    ASSERT_EQ(1, T_NAV_EDIT_GetRteEdit().nRtePosition);
    EXPECT_TRUE(GoldenMatches(NavEdit_pDraw("edit_route_editor"), REF, "edit_route_editor"));
}

TEST_F(EditPictures, RouteListWithItsDirectionRow)
{
    const U16 a = NavEdit_u16Waypoint("Alpha", 45.0, -122.0), b = NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    ASSERT_NE(0xFFFF, EditRoute_u16Add("Home", {a, b}));
    ASSERT_NE(0xFFFF, EditRoute_u16Add("Away", {b, a, b}, 1700086400));
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(TRUE, nullptr, nullptr, CUR_Route0));
    Keys({CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH}); // Reverse, then the second route
    ASSERT_EQ(1, T_NAV_EDIT_GetRteSel().nPosition);
    // The chosen direction boxed, the selected route highlighted and its footer.
    EXPECT_TRUE(GoldenMatches(NavEdit_pDraw("edit_route_select"), REF, "edit_route_select"));
}

TEST_F(EditPictures, TrackEditorWithItsNameASelectedRowAndBreadcrumbs)
{
    static TRACK s_track;
    s_track = TRACK{};
    U_NAV_vClearTrack(&s_track.sHeader);
    for (double lat : {45.0, 45.01, 45.02})
    {
        const POSITION p{lat, -122.0};
        POINT m{};
        (void)nv_DegrToMeter(&p, &m);
        U_NAV_vAddTrackPoint(&s_track, m, 0, FALSE);
    }
    char name[] = "Harbour";
    U16 n = 0xFFFF;
    NavEdit_vOnNav([&] { n = T_NAV_nAddTrack(&s_track, 1700000000, name, TRUE); });
    ASSERT_LT(n, NAV_MAX_TRACKS);
    NavEdit_vOnNav([&] { ASSERT_TRUE(T_NAV_bSetTrackStyle(n, TRACK_STYLE_BREADCRUMBS)); });
    T_NAV_EDIT_vEditTrackSetup(n, nullptr, nullptr, NAV_Current_Track);
    Keys({CURSOR_SOUTH}); // the Visibility row
    ASSERT_EQ(TRK_EDIT_VISIBILITY, T_NAV_EDIT_GetTrackEdit().eState);
    ASSERT_EQ((U32)TRACK_STYLE_BREADCRUMBS, T_NAV_EDIT_GetTrackEdit().u32Style);
    EXPECT_TRUE(GoldenMatches(NavEdit_pDraw("edit_track_editor"), REF, "edit_track_editor"));
}
} // namespace
