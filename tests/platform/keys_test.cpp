// Key reader and key state, driven through the host root's key FIFO.
#include <linux/input.h>
#undef KEY_UP // the kernel's key code names clash with the key states
#undef KEY_DOWN
#include "lsvc/l_clock.h"
#include "lsvc/l_utils.h"
#include "platform/dd_keyboard.h"
#include "support/dev_root.h"
#include "system/h_keyboard.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
constexpr U16 kZoomIn = 106, kUp = 105, kDown = 108, kRight = 49, kMenu = 50;

struct Event
{
    int t;
    HKEY_ID key;
    KEY_STATE state;
    U32 count;
    CURSOR_POSITION cursor;
};

class Keys : public ::testing::Test
{
  protected:
    static int s_fd;
    static void SetUpTestSuite()
    {
        H_KEYBOARD_vInit(); // starts the reader, which opens the FIFO
        s_fd = open(g_pRoot->Path("dev/input/event6").c_str(), O_WRONLY);
        ASSERT_GE(s_fd, 0);
    }
    static void TearDownTestSuite() { close(s_fd); }
    FrozenClock m_frozen; // repeats are timed by the advances of Poll alone

    static void Send(U16 code, S32 value, U16 type = EV_KEY)
    {
        struct input_event ev = {};
        ev.type = type;
        ev.code = code;
        ev.value = value;
        ASSERT_EQ(write(s_fd, &ev, sizeof ev), (ssize_t)sizeof ev);
    }
    static bool Slot(int slot)
    {
        BOOLEAN s[DKEY_NUM_KEYS];
        DD_KEYBOARD_vGetState(s);
        return s[slot];
    }
    // Sends the events, then a marker (Menu pressed and released) so that the reader has
    // surely applied everything before it.
    static void SendAndSettle(const std::vector<std::pair<U16, S32>>& events)
    {
        for (auto& e : events)
            Send(e.first, e.second);
        Send(kMenu, 1);
        ASSERT_TRUE(WaitFor([] { return Slot(DKEY_MENU); }));
        Send(kMenu, 0);
        ASSERT_TRUE(WaitFor([] { return !Slot(DKEY_MENU); }));
    }
    // Polls every 25 ms of the clock seam for ms milliseconds, collecting the events.
    static std::vector<Event> Poll(int ms)
    {
        std::vector<Event> out;
        for (int t = 0; t <= ms; t += 25)
        {
            if (H_KEYBOARD_bProcessKeys())
            {
                Event e{t, HKEY_POWER, KEY_UP, 0, CURSOR_UP};
                while (H_KEYBOARD_bFetchKeyEvent(&e.key, &e.state, &e.count, &e.cursor))
                    if (e.key != HKEY_MENU) out.push_back(e);
            }
            L_CLOCK_vTestAdvance(25);
        }
        return out;
    }
};
int Keys::s_fd = -1;

TEST_F(Keys, AcceleratingKeyRepeatsAt500ThenEvery125)
{
    H_KEYBOARD_vSetupKey(HKEY_ZOOM_IN, TRUE, TRUE, NOT_CURSOR_KEY);
    SendAndSettle({{kZoomIn, 1}});
    std::vector<Event> ev = Poll(950);
    ASSERT_EQ(ev.size(), 5u);
    const int at[] = {0, 500, 625, 750, 875};
    for (size_t i = 0; i < ev.size(); ++i)
    {
        EXPECT_EQ(ev[i].t, at[i]) << i;
        EXPECT_EQ(ev[i].key, HKEY_ZOOM_IN);
        EXPECT_EQ(ev[i].state, KEY_DOWN);
        EXPECT_EQ(ev[i].count, i + 1);
    }
    SendAndSettle({{kZoomIn, 0}});
    ev = Poll(0);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].state, KEY_UP);
    H_KEYBOARD_vSetupKey(HKEY_ZOOM_IN, FALSE, FALSE, NOT_CURSOR_KEY);
}

TEST_F(Keys, CursorRepeatWaitFollowsMenuMode)
{
    for (U32 mode : {3u, 1u})
    {
        H_KEYBOARD_vSetCursorKeyMode(mode);
        H_KEYBOARD_vSetupKey(HKEY_CURSOR, TRUE, FALSE, CURSOR_4);
        SendAndSettle({{kUp, 1}});
        std::vector<Event> ev = Poll(400);
        ASSERT_GE(ev.size(), 2u);
        EXPECT_EQ(ev[0].t, 0);
        EXPECT_EQ(ev[0].cursor, CURSOR_NORTH);
        EXPECT_EQ(ev[1].t, mode == 3 ? 200 : 400) << "mode " << mode;
        EXPECT_EQ(ev[1].count, 1u); // repeats without acceleration keep count 1
        SendAndSettle({{kUp, 0}});
        Poll(0);
    }
    H_KEYBOARD_vSetCursorKeyMode(3);
    H_KEYBOARD_vSetupKey(HKEY_CURSOR, FALSE, FALSE, CURSOR_4);
}

TEST_F(Keys, CursorCombinations)
{
    struct Case
    {
        std::vector<U16> keys;
        CURSOR_MODE mode;
        CURSOR_POSITION want;
    } cases[] = {
        {{kUp, kDown}, CURSOR_8, CURSOR_ILLEGAL},
        {{kUp, kRight}, CURSOR_4, CURSOR_ILLEGAL},
        {{kUp, kRight}, CURSOR_8, CURSOR_NORTH_EAST},
        {{kDown}, CURSOR_4, CURSOR_SOUTH},
    };
    for (const Case& c : cases)
    {
        H_KEYBOARD_vSetupKey(HKEY_CURSOR, FALSE, FALSE, c.mode);
        std::vector<std::pair<U16, S32>> press, release;
        for (U16 k : c.keys)
        {
            press.push_back({k, 1});
            release.push_back({k, 0});
        }
        SendAndSettle(press);
        std::vector<Event> ev = Poll(0);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].key, HKEY_CURSOR);
        EXPECT_EQ(ev[0].state, KEY_DOWN);
        EXPECT_EQ(ev[0].cursor, c.want);
        EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_CURSOR));
        SendAndSettle(release);
        ev = Poll(0);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].state, KEY_UP);
        EXPECT_EQ(ev[0].cursor, CURSOR_UP);
    }
}

TEST_F(Keys, APressReleasedBeforeThePollIsSeenOnce)
{
    // Both records in one write, as a tap between two polls: down at one poll, up at the next.
    struct input_event ev[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ev[i].type = EV_KEY;
        ev[i].code = 24; // Info
        ev[i].value = 1 - i;
    }
    ASSERT_EQ(write(s_fd, ev, sizeof ev), (ssize_t)sizeof ev);
    std::vector<Event> seen;
    for (int i = 0; i < 500 && seen.empty(); ++i)
    {
        seen = Poll(0);
        if (seen.empty()) usleep(10000);
    }
    ASSERT_EQ(seen.size(), 1u) << "the tap was lost";
    EXPECT_EQ(seen[0].key, HKEY_INFO);
    EXPECT_EQ(seen[0].state, KEY_DOWN);
    // The reader may have applied only the press when that poll ran: the release comes at the
    // next poll once it is applied.
    ASSERT_TRUE(WaitFor([] { return !Slot(DKEY_INFO); }));
    seen = Poll(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].state, KEY_UP);
    EXPECT_TRUE(Poll(300).empty());
}

TEST_F(Keys, KeyHeldAtStartGivesOnlyItsRelease)
{
    SendAndSettle({{24, 1}}); // Info
    H_KEYBOARD_vInit();       // takes the keys as they are now
    EXPECT_TRUE(Poll(100).empty());
    EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_INFO));
    SendAndSettle({{24, 0}});
    std::vector<Event> ev = Poll(0);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, HKEY_INFO);
    EXPECT_EQ(ev[0].state, KEY_UP);
    EXPECT_EQ(ev[0].count, 0u); // a key without repeat
}

TEST_F(Keys, AutoRepeatAndForeignEventsChangeNothing)
{
    SendAndSettle({{kZoomIn, 2}, {999, 1}});
    Send(kZoomIn, 1, EV_REL);
    SendAndSettle({});
    EXPECT_FALSE(Slot(DKEY_ZOOM_IN));
    EXPECT_TRUE(Poll(0).empty());
}

TEST_F(Keys, FakeKeyHolds100AndReleases250)
{
    opt_fakekey = DKEY_POWER;
    // Line up with a press.
    while (!Slot(DKEY_POWER))
        L_CLOCK_vTestAdvance(1);
    std::vector<std::pair<int, bool>> seen;
    bool last = true;
    for (int t = 1; t <= 700; ++t)
    {
        L_CLOCK_vTestAdvance(1);
        bool now = Slot(DKEY_POWER);
        if (now != last) seen.push_back({t, now});
        last = now;
    }
    opt_fakekey = OPT_FAKEKEY_NONE;
    ASSERT_GE(seen.size(), 3u);
    // Held 100 ms, released 250 ms, held again: one period is 350 ms (to the 1 ms step).
    EXPECT_FALSE(seen[0].second);
    EXPECT_NEAR(seen[0].first, 101, 1);
    EXPECT_NEAR(seen[1].first - seen[0].first, 251, 1);
    EXPECT_NEAR(seen[2].first - seen[1].first, 101, 1);
    Poll(0); // the state layer takes the fake presses; clear them for the next test
    if (Slot(DKEY_POWER)) SendAndSettle({{46, 0}});
    Poll(0);
}
} // namespace
