// The date and time panel over the view task: drawn at its place, driven by keys through the
// key FIFO and by key events handed to it as mailbox 62's server would, saving through the
// clock service (recorded in the host root's tmp/lorvat/sysdate, local time UTC).
#include "accessory/u_datetime.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "support/ui_env.h"
#include "system/h_keyboard.h"
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
constexpr int X0 = 288, Y0 = 105; // the panel's lower-left corner
constexpr COLOR BACKGROUND = UI_ENV_PLAIN_VIEW;

time_t Utc(int y, int mo, int d, int h, int mi, int s)
{
    struct tm tm = {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return timegm(&tm);
}

std::string SysDate(void)
{
    std::string s = g_pRoot->Read("tmp/lorvat/sysdate");
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

void OpenAt(time_t t)
{
    (void)unlink(g_pRoot->Path("tmp/lorvat/sysdate").c_str());
    L_CLOCK_vTestSetCalendar(t);
    U_DATETIME_vDateTimeSetup();
    L_CLOCK_vTestSetCalendar(0);
}

// The click a handled key gave: 'g' good, 'b' bad, '-' none.
char TakeClick(void)
{
    const bool good = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5;
    const bool bad = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5;
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    return good && bad ? '2' : good ? 'g' : bad ? 'b' : '-';
}

// Keys as letters: U D R L the cursor, E exit, M menu, X a diagonal; each pressed (KEY_DOWN)
// and handed to the panel. The clicks, one letter per key.
std::string Keys(const std::string& keys)
{
    (void)TakeClick();
    std::string clicks;
    for (char k : keys)
    {
        if (k == ' ') continue;
        MSG_KEY_CHANGE m;
        memset(&m, 0, sizeof m);
        m.Header.Cmd = CMD_ID_KEY_CHANGE;
        m.state = KEY_DOWN;
        m.key = k == 'E' ? KEY_BIT_EXIT : k == 'M' ? KEY_BIT_MENU : KEY_BIT_CURSOR;
        m.cursor = k == 'U'   ? CURSOR_NORTH
                   : k == 'D' ? CURSOR_SOUTH
                   : k == 'R' ? CURSOR_EAST
                   : k == 'L' ? CURSOR_WEST
                              : CURSOR_NORTH_EAST;
        U_DATETIME_bHandleKeys(&m);
        clicks += TakeClick();
    }
    return clicks;
}

// Each case opens the panel at its time, presses its keys, and checks the clicks, whether the
// panel is still open and the time handed to the clock ("" when none).
TEST(DateTimePanel, KeysStepWrapMoveSaveAndClose)
{
    const std::string up16(16, 'U'), up14(14, 'U');
    const struct
    {
        const char* name;
        time_t open;
        std::string keys, clicks;
        bool bOpen;
        const char* set;
    } cases[] = {
        {"31 February 2024 is 2 March", Utc(2010, 1, 15, 10, 20, 30), "DRUR" + up16 + "R" + up14 + "RR",
         std::string(37, 'g'), false, "2024.03.02-10:20:30"},
        {"hours 23 up is 0", Utc(2011, 6, 1, 23, 10, 0), "RUER", "gggg", false, "2011.06.01-00:10:00"},
        {"month 1 down is 12", Utc(2012, 1, 20, 8, 0, 0), "DRDER", "ggggg", false, "2012.12.20-08:00:00"},
        {"year 38 up is 0", Utc(2038, 1, 1, 12, 0, 0), "DRRRUER", "ggggggg", false, "2000.01.01-12:00:00"},
        {"day 31 up is 1", Utc(2013, 3, 31, 9, 0, 0), "DRRUER", "gggggg", false, "2013.03.01-09:00:00"},
        {"right from seconds is the date row", Utc(2014, 5, 10, 1, 0, 0), "RRRRRUER", "gggggggg", false,
         "2014.06.10-01:00:00"},
        {"right on Save saves at once", Utc(2015, 1, 1, 0, 0, 0), "DRRRURR", "ggggggg", false,
         "2016.01.01-00:00:00"},
        {"exit with the question on Save is refused", Utc(2016, 2, 2, 2, 0, 0), "DRRRUREER", "gggggggbg",
         false, "2017.02.02-02:00:00"},
        {"up and down keep the question", Utc(2018, 3, 3, 5, 0, 0), "RUEUR", "ggggg", false,
         "2018.03.03-07:00:00"},
        {"exit unchanged closes silently", Utc(2019, 4, 4, 4, 0, 0), "E", "-", false, ""},
        {"left answers no", Utc(2020, 5, 5, 5, 0, 0), "RUEL", "gggg", false, ""},
        {"right on Save unchanged is refused", Utc(2021, 6, 6, 6, 0, 0), "DDR", "ggb", true, ""},
        {"refused keys", Utc(2022, 7, 7, 7, 0, 0), "MLUXDDLRLD", "bbbbggbbbb", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenAt(c.open);
        ASSERT_TRUE(U_DATETIME_bIsOpen());
        EXPECT_EQ(Keys(c.keys), c.clicks);
        EXPECT_EQ(U_DATETIME_bIsOpen() != FALSE, c.bOpen);
        EXPECT_EQ(SysDate(), c.set);
        if (U_DATETIME_bIsOpen())
        {
            EXPECT_EQ(Keys("E"), "-"); // unchanged: closes
        }
        EXPECT_FALSE(U_DATETIME_bIsOpen());
        // Keys still queued after the close are dropped.
        EXPECT_EQ(Keys("RRE"), "---");
    }
}

class DateTimeScreen : public ::testing::Test
{
  protected:
    static void Tap(DKEY_ID key, HKEY_ID hKey, KeyFifo& keys)
    {
        ASSERT_TRUE(keys.press(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) != FALSE; }));
        ASSERT_TRUE(keys.release(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) == FALSE; }));
        // Serve mailbox 62 as its task would: the key to the panel, then a redraw.
        for (MSG_KEY_CHANGE& k : UiEnv_vWaitKeys(M_SYSTIME_EDIT, 1))
            U_DATETIME_bHandleKeys(&k);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    static std::vector<COLOR> WaitPixel(int x, int y, COLOR c)
    {
        std::vector<COLOR> page;
        (void)WaitFor(
            [&]
            {
                page = UiEnv_vShownPage();
                return UiEnv_colAt(page, x, y) == c;
            });
        return page;
    }
    static void Picture(const std::vector<COLOR>& page, const std::string& name)
    {
        if (!page.empty())
            (void)G_PNG_bWriteRgb565((TestOutputDir() + "/" + name + ".png").c_str(), page.data(), 800, 480,
                                     800);
    }
};

TEST_F(DateTimeScreen, OpensAtItsPlaceAsksBeforeSavingAndCloses)
{
    KeyFifo keys(g_pRoot->Dir());
    ASSERT_TRUE(keys.ok());
    const COLOR panel = ScreenPicture_colStandard(129), highlight = ScreenPicture_colStandard(64),
                question = ScreenPicture_colStandard(71);
    OpenAt(Utc(2024, 7, 4, 15, 42, 9));
    UiEnv_vSyncKeyboard();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    std::vector<COLOR> page = WaitPixel(X0 + 10, Y0 + 150, panel);
    Picture(page, "datetime_open");
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), 800, 480, 800, "tests/acc_datetime/ref", "datetime_open"));
    EXPECT_EQ(UiEnv_colAt(page, X0 + 10, Y0 + 150), panel);
    EXPECT_EQ(UiEnv_colAt(page, X0 + 30, Y0 + 178 + 3), highlight);            // the Time row
    EXPECT_EQ(UiEnv_colAt(page, X0 + 10, Y0 + 267 + 60), highlight);           // the title bar
    EXPECT_EQ(UiEnv_colAt(page, X0 + 100, Y0), ScreenPicture_colStandard(67)); // the two borders
    EXPECT_EQ(UiEnv_colAt(page, X0 + 100, Y0 + 1), ScreenPicture_colStandard(67));
    EXPECT_EQ(UiEnv_colAt(page, X0 - 2, Y0 + 100), BACKGROUND);
    EXPECT_NE(UiEnv_colAt(page, X0 + 130, Y0 + 170), highlight); // the hours field
    int outside = 0; // nothing of the panel (the "Seconds" caption) past its right edge
    for (S32 y = Y0; y < Y0 + 269; ++y)
        for (S32 x = X0 + 384; x < X0 + 400; ++x)
            outside += UiEnv_colAt(page, x, y) != BACKGROUND;
    EXPECT_EQ(0, outside);

    // Right to the hours, up: 16; EXIT asks.
    Tap(DKEY_CURSOR_RIGHT, HKEY_CURSOR, keys);
    page = WaitPixel(X0 + 130, Y0 + 166, highlight);
    EXPECT_EQ(UiEnv_colAt(page, X0 + 130, Y0 + 166), highlight);
    Tap(DKEY_CURSOR_UP, HKEY_CURSOR, keys);
    Tap(DKEY_EXIT, HKEY_EXIT, keys);
    page = WaitPixel(480, 255, question);
    Picture(page, "datetime_question");
    EXPECT_TRUE(
        GoldenMatchesPixels(page.data(), 800, 480, 800, "tests/acc_datetime/ref", "datetime_question"));
    EXPECT_EQ(UiEnv_colAt(page, 480, 255), question);
    EXPECT_TRUE(U_DATETIME_bIsOpen());

    // Right is yes: saved, the panel and its keys gone.
    Tap(DKEY_CURSOR_RIGHT, HKEY_CURSOR, keys);
    page = WaitPixel(X0 + 10, Y0 + 150, BACKGROUND);
    EXPECT_EQ(UiEnv_colAt(page, X0 + 10, Y0 + 150), BACKGROUND);
    EXPECT_EQ(SysDate(), "2024.07.04-16:42:09");
    EXPECT_FALSE(U_DATETIME_bIsOpen());
}
} // namespace
