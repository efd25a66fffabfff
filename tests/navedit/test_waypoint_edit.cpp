// The waypoint editor driven by its keys: the latitude and longitude digits with their
// bounds, the longitude check, the icon steps, the rows of a man-overboard waypoint, the save
// with only what changed, and the question on leaving a changed waypoint.
#include "graphics/g_bmp.h"
#include "nav/t_nav_twr.h"
#include "navedit_env.h"
#include "graphics/texts.h"
#include "system/language.h"
#include "ui/t_messagebox.h"
#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace
{
class NavEditWaypoint : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavEdit_vFresh();
        s_nSaved = s_nCancelled = -1;
    }
    static int s_nSaved, s_nCancelled;
    // Opens the editor on a new waypoint at 45.5 N 122.666667 W ("N 45º30.000'", "W 122º40.000'").
    U16 Open(U8 kind = 1, U8 icon = 0)
    {
        const U16 slot = NavEdit_u16Waypoint("WP001", 45.5, -(122.0 + 40.0 / 60.0), kind, icon);
        T_NAV_EDIT_vEditWaypointSetup(
            slot, [](U32 n) { s_nSaved = (int)n; }, [](U32 n) { s_nCancelled = (int)n; }, Name);
        EXPECT_EQ(NAV_EDIT_WAYPOINT, T_NAV_EDIT_eGetState());
        (void)NavEdit_cClick();
        return slot;
    }
    static NAV_WPT_EDIT E() { return T_NAV_EDIT_GetWptEdit(); }
    static void Keys(std::initializer_list<CURSOR_POSITION> keys)
    {
        for (CURSOR_POSITION c : keys)
            (void)NavEdit_bCursor(c);
    }
    // The keys from the Name row, EXIT, then Save: the slot as stored.
    static WAYPOINT NameSaved(U16 slot, std::initializer_list<CURSOR_POSITION> keys)
    {
        Keys(keys);
        EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
        Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST});
        EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
        WAYPOINT w{};
        T_NAV_vCopyWaypoint(slot, &w);
        return w;
    }
};
int NavEditWaypoint::s_nSaved = -1, NavEditWaypoint::s_nCancelled = -1;

TEST_F(NavEditWaypoint, PositionDigitsStepWithinTheirBounds)
{
    Open();
    EXPECT_EQ("N 45\xBA"
              "30.000'",
              NavEdit_sNarrow(E().sLat));
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST}); // Latitude, its value, the tens of degrees
    ASSERT_EQ(WPT_EDIT_LAT_VALUE, E().eState);
    ASSERT_EQ(2, E().nPosition);
    (void)NavEdit_cClick();
    // 4 up to 7, 7 wraps to 0, 0 down wraps to 7: latitudes stay below 80 degrees.
    std::string seen;
    for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_NORTH, CURSOR_NORTH, CURSOR_NORTH, CURSOR_SOUTH})
    {
        (void)NavEdit_bCursor(c);
        seen += NavEdit_sNarrow(E().sLat)[2];
    }
    EXPECT_EQ("56707", seen);
    EXPECT_EQ('g', NavEdit_cClick());
    (void)NavEdit_bCursor(CURSOR_NORTH, 2); // a held key steps silently
    EXPECT_EQ('0', NavEdit_sNarrow(E().sLat)[2]);
    EXPECT_EQ('-', NavEdit_cClick());
    // The tens of minutes: 0 to 5.
    Keys({CURSOR_EAST, CURSOR_EAST}); // over the degree sign to the minutes' first digit
    ASSERT_EQ(5, E().nPosition);
    std::string tens;
    for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_NORTH, CURSOR_NORTH, CURSOR_SOUTH})
    {
        (void)NavEdit_bCursor(c);
        tens += NavEdit_sNarrow(E().sLat)[5];
    }
    EXPECT_EQ("4505", tens);

    // Right past the last digit goes on to the longitude; its hundreds alternate 0 and 1, and
    // the hemisphere letter toggles.
    for (int i = 0; i < 5; ++i) // the four digits after this one, then out
        (void)NavEdit_bCursor(CURSOR_EAST);
    ASSERT_EQ(WPT_EDIT_LON, E().eState);
    Keys({CURSOR_EAST});
    ASSERT_EQ(WPT_EDIT_LON_VALUE, E().eState);
    Keys({CURSOR_NORTH});
    EXPECT_EQ('E', NavEdit_sNarrow(E().sLon)[0]);
    Keys({CURSOR_NORTH, CURSOR_EAST});
    EXPECT_EQ('W', NavEdit_sNarrow(E().sLon)[0]);
    std::string hundreds;
    for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_NORTH, CURSOR_SOUTH, CURSOR_SOUTH})
    {
        (void)NavEdit_bCursor(c);
        hundreds += NavEdit_sNarrow(E().sLon)[2];
    }
    EXPECT_EQ("0101", hundreds);
    (void)NavEdit_pDraw("navedit_waypoint_longitude");
}

// A longitude of 199 degrees can be typed but not left, by EXIT, by Right past its end or
// by Left at its letter.
TEST_F(NavEditWaypoint, ALongitudeBeyond180CannotBeLeft)
{
    Open();
    Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST}); // the tens of degrees
    ASSERT_EQ(WPT_EDIT_LON_VALUE, E().eState);
    for (int i = 0; i < 7; ++i)
        (void)NavEdit_bCursor(CURSOR_NORTH);
    Keys({CURSOR_EAST});
    for (int i = 0; i < 7; ++i)
        (void)NavEdit_bCursor(CURSOR_NORTH);
    EXPECT_EQ("W 199\xBA"
              "40.000'",
              NavEdit_sNarrow(E().sLon));
    (void)NavEdit_vAlarms();
    (void)NavEdit_cClick();
    const std::string invalid = Invalid_Longitude[0];
    auto refused = [&](const char* how)
    {
        EXPECT_EQ('b', NavEdit_cClick()) << how;
        EXPECT_EQ(WPT_EDIT_LON_VALUE, E().eState) << how;
        const std::vector<std::string> a = NavEdit_vAlarms();
        EXPECT_TRUE(a.size() == 1 && a[0] == invalid) << how;
    };
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    refused("EXIT");
    for (int i = 0; i < 8; ++i)
        (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(WPT_EDIT_LON_VALUE, E().eState);
    (void)NavEdit_vAlarms();
    (void)NavEdit_cClick();
    for (int i = 0; i < 12; ++i)
        (void)NavEdit_bCursor(CURSOR_WEST);
    (void)NavEdit_cClick();
    (void)NavEdit_vAlarms();
    ASSERT_EQ(0, E().nPosition);
    (void)NavEdit_bCursor(CURSOR_WEST);
    refused("Left at the letter");
    // Back to 179: the value can be left.
    Keys({CURSOR_EAST, CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH});
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(WPT_EDIT_LON, E().eState);
    EXPECT_TRUE(NavEdit_vAlarms().empty());
}

TEST_F(NavEditWaypoint, IconsStepOverTheManOverboardIconAndWrapAtTheBridge)
{
    struct CASE
    {
        U8 from;
        CURSOR_POSITION key;
        U8 to;
    } cases[] = {
        {29, CURSOR_SOUTH, 31}, {31, CURSOR_NORTH, 29}, {0, CURSOR_NORTH, 70}, {70, CURSOR_SOUTH, 0},
        {72, CURSOR_NORTH, 70}, {80, CURSOR_NORTH, 79}, {75, CURSOR_SOUTH, 0},
    };
    for (const CASE& c : cases)
    {
        NavEdit_vFresh();
        Open(1, c.from);
        Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST}); // the icon's value
        ASSERT_EQ(WPT_EDIT_ICON_VALUE, E().eState);
        Keys({c.key});
        EXPECT_EQ(c.to, E().Waypoint.u8Icon) << (int)c.from;
    }
    (void)NavEdit_pDraw("navedit_waypoint_icon");
}

TEST_F(NavEditWaypoint, AManOverboardWaypointOnlyHasItsName)
{
    Open(NAV_SLOT_MOB, MOB_ICON);
    Keys({CURSOR_SOUTH});
    EXPECT_EQ(WPT_EDIT_SAVE, E().eState);
    Keys({CURSOR_NORTH});
    EXPECT_EQ(WPT_EDIT_NAME, E().eState);
    Keys({CURSOR_SOUTH, CURSOR_WEST});
    EXPECT_EQ(WPT_EDIT_NAME, E().eState);
    // Right at the name's last cell goes to Save.
    Keys({CURSOR_EAST, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST});
    ASSERT_EQ(WPT_EDIT_NAME_VALUE, E().eState);
    ASSERT_EQ(8, E().nPosition);
    Keys({CURSOR_EAST});
    EXPECT_EQ(WPT_EDIT_SAVE, E().eState);
    (void)NavEdit_pDraw("navedit_waypoint_mob");
}

// Only the name changed: the position is saved as it was, to the metre, and the save
// callback gets the slot; a latitude change moves only the latitude.
TEST_F(NavEditWaypoint, SaveWritesWhatChanged)
{
    const U16 slot = Open();
    WAYPOINT before{};
    T_NAV_vCopyWaypoint(slot, &before);
    Keys({CURSOR_EAST, CURSOR_NORTH}); // into the name: W to X
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST}); // Save, Right
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ((int)slot, s_nSaved);
    WAYPOINT after{};
    T_NAV_vCopyWaypoint(slot, &after);
    EXPECT_STREQ("XP001", after.sName);
    EXPECT_EQ(before.pt.x, after.pt.x);
    EXPECT_EQ(before.pt.y, after.pt.y);

    Open();
    const U16 second = (U16)E().nIndex;
    T_NAV_vCopyWaypoint(second, &before);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_NORTH}); // 45 to 55 degrees north
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST});
    ASSERT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    T_NAV_vCopyWaypoint(second, &after);
    EXPECT_EQ(before.pt.x, after.pt.x);
    EXPECT_GT(after.pt.y, before.pt.y);
    EXPECT_STREQ("WP001", after.sName) << "a name never stepped is kept as stored";
}

TEST_F(NavEditWaypoint, LeavingAChangedWaypointAsksAndAnUnchangedOneCancels)
{
    const U16 slot = Open();
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ((int)slot, s_nCancelled);
    EXPECT_EQ('g', NavEdit_cClick());

    s_nCancelled = -1;
    Open();
    Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH}); // an icon step
    (void)NavEdit_bKey(KEY_BIT_EXIT);                                            // back to the row
    ASSERT_EQ(WPT_EDIT_ICON, E().eState);
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_WAYPOINT, T_NAV_EDIT_eGetState()) << "the question waits";
    // The confirmation box is queued: its gold edge inside the centred 420 x 135 box.
    BITMAP* b = NavEdit_pPage();
    WINDOW_SPECIFICATION w{};
    T_MESSAGEBOX_vDrawMessageBoxLayer(b, &w);
    NavEdit_vSave(b, "navedit_waypoint_save_changes");
    EXPECT_EQ(0xFF12, NavEdit_At(b, (800 - 420) / 2 + 1, (480 - 135) / 2 + 60));
    // No: closed, cancelled, nothing saved.
    T_NAV_vEWCancel();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ((int)E().nIndex, s_nCancelled);
    EXPECT_EQ(0, T_NAV_u8GetWaypointIcon(E().nIndex));
}
} // namespace

namespace
{
// In the 16-bit languages the name is edited and stored as UTF-16; in Korean and Chinese the
// first cell is the type slot, stepped through the type table and "no type".
TEST_F(NavEditWaypoint, WideNamesAreEditedInUtf16AndTheTypeSlotSteps)
{
    NavEdit_vLanguage(LANGUAGE_JAPANESE);
    const WAYPOINT w = NameSaved(Open(), {CURSOR_EAST, CURSOR_NORTH});
    EXPECT_EQ(0, std::memcmp(w.sName,
                             "\0X\0P\0"
                             "0\0"
                             "0\0"
                             "1\0",
                             12));

    NavEdit_vLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    Open();
    (void)NavEdit_bCursor(CURSOR_EAST);
    std::vector<U16> ids;
    for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_NORTH})
    {
        (void)NavEdit_bCursor(c);
        const NAV_WPT_EDIT e = E();
        ids.push_back((U16)(((U8)e.Waypoint.sName[0] << 8) | (U8)e.Waypoint.sName[1]));
    }
    // 'W' is no type: Up gives the first; Down from the first "no type", then the last.
    EXPECT_EQ((std::vector<U16>{0xFDD0, 0xFDFF, 0xFDED, 0xFDFF}), ids);
    (void)NavEdit_pDraw("navedit_waypoint_chinese_type");
    NavEdit_vLanguage(0);
}

// A name with full-width letters (named in Japanese: full-width '!', 'A' and '~', the first and
// last of the range and one between) open in the editor when the unit goes over to English: a
// character typed there and Save store the name in its narrow letters.
TEST_F(NavEditWaypoint, FullWidthLettersAreSavedNarrowInAnEightBitLanguage)
{
    NavEdit_vLanguage(LANGUAGE_JAPANESE);
    const U16 slot = NavEdit_u16Waypoint("\xFF\x01\xFF\x21\xFF\x5E", 45.5, -122.5);
    T_NAV_EDIT_vEditWaypointSetup(slot, nullptr, nullptr, Name);
    ASSERT_EQ(NAV_EDIT_WAYPOINT, T_NAV_EDIT_eGetState());
    NavEdit_vLanguage(0);
    // Into the name, on to the fourth cell (a blank), stepped to '-'.
    const WAYPOINT w = NameSaved(slot, {CURSOR_EAST, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST, CURSOR_NORTH});
    EXPECT_EQ(std::string("!A~-"), std::string(w.sName, strnlen(w.sName, sizeof w.sName)));
}
} // namespace
