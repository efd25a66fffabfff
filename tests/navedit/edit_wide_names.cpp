// A route name stored narrow (saved in an 8-bit language) opened in a 16-bit language: the
// editor holds it as UTF-16 cells, and a stepped name is stored as UTF-16.
#include "edit_routes.h"
#include "system/language.h"
#include "graphics/texts.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
class EditWideNames : public ::testing::Test
{
  protected:
    void SetUp() override { NavEdit_vFresh(); }
    void TearDown() override { NavEdit_vLanguage(0); }
};

TEST_F(EditWideNames, ANarrowRouteNameIsEditedAndStoredAsUtf16InJapanese)
{
    const U16 a = NavEdit_u16Waypoint("Alpha", 45.0, -122.0), b = NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    const U16 n = EditRoute_u16Add("HOME", {a, b});
    ASSERT_NE(0xFFFF, n);

    NavEdit_vLanguage(LANGUAGE_JAPANESE);
    T_NAV_EDIT_vEditRouteSetup(n, nullptr, nullptr, CUR_Route0);
    const std::string wide("\0H\0O\0M\0E\0\0", 10);
    EXPECT_EQ(wide, std::string(T_NAV_EDIT_GetRteEdit().Route.sName, 10));
    (void)NavEdit_pDraw("edit_route_japanese_name");
    // The first character stepped, then Save.
    for (CURSOR_POSITION c : {CURSOR_EAST, CURSOR_NORTH})
        (void)NavEdit_bCursor(c);
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    for (CURSOR_POSITION c : {CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST})
        (void)NavEdit_bCursor(c);
    ASSERT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    const ROUTE* stored = T_NAV_pGetRoute(n);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(std::string("\0I\0O\0M\0E\0\0", 10), std::string(stored->sName, 10));
}
} // namespace
