// The name services of the edit dialogs: the name-entry alphabet's steps, the waypoint type
// slot of the Korean and Chinese names in their width, and names that would leave the clip.
#include "graphics/g_bmp.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "navedit_env.h"
#include <gtest/gtest.h>

namespace
{
class NavEditNames : public ::testing::Test
{
  protected:
    void SetUp() override { NavEdit_vFresh(); }
    void TearDown() override { NavEdit_vLanguage(0); }
};

TEST_F(NavEditNames, AlphabetStepsWrapAndTakeStrangersToTheEnds)
{
    struct CASE
    {
        U16 c;
        U16 next, prev;
    } cases[] = {
        {'+', 'A', '/'}, // the last character: Next wraps to the first
        {'A', 'B', '+'}, // the first: Previous wraps to the last
        {'z', '0', 'y'},    {'9', ' ', '8'},
        {0x0000, 'A', '+'}, // not in the alphabet: Next the first, Previous the last
        {0x00C4, 'A', '+'},
    };
    for (const CASE& k : cases)
    {
        // Language 0 reads the UTF-16 English entry: the same steps as the 8-bit form.
        EXPECT_EQ(k.next, T_NAV_u16NextWCharInAlphabet(0, k.c)) << k.c;
        EXPECT_EQ(k.prev, T_NAV_u16PrevWCharInAlphabet(0, k.c)) << k.c;
        if (k.c < 0x80)
        {
            EXPECT_EQ((char)k.next, T_NAV_cNextCharInAlphabet(0, (char)k.c)) << k.c;
            EXPECT_EQ((char)k.prev, T_NAV_cPrevCharInAlphabet(0, (char)k.c)) << k.c;
        }
    }
    // A wide language steps through its own UTF-16 entry.
    NavEdit_vLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    EXPECT_EQ('A', T_NAV_u16NextWCharInAlphabet(LANGUAGE_CHINESE_SIMPLIFIED, '+'));
    EXPECT_EQ('+', T_NAV_u16PrevWCharInAlphabet(LANGUAGE_CHINESE_SIMPLIFIED, 'A'));
}

TEST_F(NavEditNames, TheTypeSlotOfAChineseNameIsMeasuredApart)
{
    NavEdit_vLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    const FONT_DEF* f = arialuni_size17_font_def_ptr;
    // 0xFDFF (no type) then "AB": 2 pixels and the rest.
    const char none[] = {'\xFD', '\xFF', 0, 'A', 0, 'B', 0, 0};
    const char rest[] = {0, 'A', 0, 'B', 0, 0};
    const U32 wRest = G_STRING_u32GetWidth(f, (const BYTE*)rest);
    ASSERT_GT(wRest, 0u);
    EXPECT_EQ(wRest + 2, T_NAV_EDIT_u32GetWidthWaypointName(f, none));
    // A type id: its text's width and the rest.
    const char typed[] = {'\xFD', '\xD5', 0, 'A', 0, 'B', 0, 0};
    EXPECT_EQ(T_NAV_EDIT_u32GetWidthChineseWypt(f, 0xFDD5) + wRest,
              T_NAV_EDIT_u32GetWidthWaypointName(f, typed));
    EXPECT_GT(T_NAV_EDIT_u32GetWidthChineseWypt(f, 0xFDD5), 2u);
    EXPECT_EQ(2u, T_NAV_EDIT_u32GetWidthChineseWypt(f, 0xFDEE));
    // The table ends with its record without text; an index past it gives that record.
    EXPECT_EQ(0xFDEDu, T_NAV_EDIT_sGetChineseWyptType(29)->u16Id);
    EXPECT_EQ(nullptr, T_NAV_EDIT_sGetChineseWyptType(30)->sName);
    EXPECT_EQ(0xFDFFu, T_NAV_EDIT_sGetChineseWyptType(200)->u16Id);
}

TEST_F(NavEditNames, ANameThatWouldLeaveTheClipIsNotDrawnAtAll)
{
    BITMAP* b = NavEdit_pPage();
    G_BMP_vSet(b, 0x1234);
    b->s32ClipLeft = 100;
    b->s32ClipRight = 200;
    auto drawn = [&](S32 x)
    {
        G_BMP_vSet(b, 0x1234);
        POINT at{x, 100};
        T_NAV_EDIT_vRenderWyptRteTrkName(b, 0xFFFF, &at, myriad_pro_bold_size17_font_def_ptr,
                                         (const BYTE*)"WP1");
        EXPECT_EQ(103, at.y) << "the anchor is raised";
        int n = 0;
        for (int y = 90; y < 130; ++y)
            for (int xx = 0; xx < 800; ++xx)
                n += NavEdit_At(b, xx, y) != 0x1234;
        return n;
    };
    EXPECT_GT(drawn(110), 0);
    EXPECT_EQ(0, drawn(90)) << "starting left of the clip";
    EXPECT_EQ(0, drawn(180)) << "passing its right edge";
    b->s32ClipLeft = 0;
    b->s32ClipRight = 799;
}
} // namespace
