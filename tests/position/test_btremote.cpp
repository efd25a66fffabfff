// The Bluetooth remote task on its own thread: remote messages into mailbox 71, what it sends
// to the NMEA task (19), the navigation task (16) and the menu task (15), the man-overboard
// semaphore, the acknowledgement resend and the heartbeat's silence rule.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "position/t_btremote.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/menu_capture.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "ui/t_keyboard.h"
#include "ui/u_keyboard.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class BtRemote : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(L_MBOX_DefineSema(M_BT_REMOTE, SEMA_MBOX_BTREMOTE), 0);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, 2, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), 39, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        // The chart source after a set-up with Zuriderev charts.
        (void)H_DATABASE_bUpdateEverythingU32(FCID("IPCS"), 0, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        if (!L_TASK_bHasThread(BTREMOTETASK))
        {
            ASSERT_EQ(L_TASK_Start(BTREMOTETASK), 0);
        }
        ASSERT_TRUE(WaitFor([] { return StoreFetchU32(FCID("TBTR")) == M_BT_REMOTE; }));
        ASSERT_TRUE(WaitFor([] { return StoreFetchU32(FCID("SK64")) == 0; }));
    }
    void SetUp() override { Drain(); }
    static void Drain()
    {
        for (MBOX b : {M_NMEA, M_NAV, M_MENU, M_VIEWKEY})
            while (GENERIC_MESSAGE* m = L_MBOX_Receive(b))
                H_MEMORY_vDumpMail(m);
    }
    // Sends a remote message and waits until the task has disposed of it (and so of every
    // message before it).
    template <class M> static void Deliver(M msg)
    {
        msg.Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
        ASSERT_EQ(L_MBOX_SendWaitTicks(M_BT_REMOTE, &msg, NORMAL_PRIORITY, SEMA_MBOX_DUMMY, 10000), 0);
    }
    static void Generic(REMOTE_MSG_TYPE t, U8 v = 0)
    {
        MSG_BLUETOOTH_REMOTE_GENERIC m{};
        m.eMsgtype = t;
        m.u8Value = v;
        Deliver(m);
    }
    static void Button(REMOTE_KEY k, REMOTE_KEY_STATE s, U32 ms)
    {
        MSG_BLUETOOTH_REMOTE_BUTTON m{};
        m.eMsgtype = BLUETOOTH_TYPE_BUTTON;
        m.eRemoteKey = k;
        m.eRemoteKeyState = s;
        m.u32Timestamp = ms;
        Deliver(m);
    }
    // A setting change, seen by the task before the next delivered message.
    static void Set(const char (&id)[5], U32 v)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID(id), v, 2);
        Generic(BLUETOOTH_TYPE_HB, 50);
    }
    // One heartbeat tick, handled before this returns.
    static void HeartbeatTick()
    {
        ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_BT_HB) != -5; }));
        (void)L_SEMA_Signal(SEMA_TIMER_BT_HB);
        ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_BT_HB) != -5; }));
        GENERIC_MESSAGE run{};
        run.Cmd = CMD_ID_RUN_SYSTEM; // not a remote message: leaves the last-heard time alone
        ASSERT_EQ(L_MBOX_SendWaitTicks(M_BT_REMOTE, &run, NORMAL_PRIORITY, SEMA_MBOX_DUMMY, 10000), 0);
    }
    // An operating-mode report of two status characters.
    static void Mode(const char* status)
    {
        MSG_BLUETOOTH_REMOTE_STATUS m{};
        m.eMsgtype = BLUETOOTH_TYPE_STATUS;
        m.eStatusType = REMOTE_STATUS_TYPE_OP_MODE;
        memcpy(m.au8Status, status, 2);
        Deliver(m);
    }
    static MSG_BLUETOOTH_REMOTE_GENERIC* NextTx(TICKS ms = 5000)
    {
        return reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(L_MBOX_ReceiveWaitTicks(M_NMEA, ms));
    }
    // The next key event of box; the menu requests before it (registrations, single centred
    // menus) are passed over.
    static MSG_KEY_CHANGE* NextKey(MBOX box, TICKS ms)
    {
        while (GENERIC_MESSAGE* g = ms ? L_MBOX_ReceiveWaitTicks(box, ms) : L_MBOX_Receive(box))
        {
            if (g->Cmd == CMD_ID_KEY_CHANGE) return reinterpret_cast<MSG_KEY_CHANGE*>(g);
            H_MEMORY_vDumpMail(g);
        }
        return nullptr;
    }
    static bool KeyWaiting(MBOX box)
    {
        MSG_KEY_CHANGE* m = NextKey(box, 0);
        if (m) H_MEMORY_vDumpMail(m);
        return m != nullptr;
    }
    static void ExpectKey(MBOX box, U32 key, KEY_STATE state, CURSOR_POSITION cursor)
    {
        auto* m = NextKey(box, 5000);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Header.Cmd, CMD_ID_KEY_CHANGE);
        EXPECT_EQ(m->key, key);
        EXPECT_EQ(m->state, state);
        EXPECT_EQ(m->count, 1u);
        EXPECT_EQ(m->cursor, cursor);
        H_MEMORY_vDumpMail(m);
    }
};
} // namespace

TEST_F(BtRemote, DefaultsAndCheckBoxes)
{
    EXPECT_EQ(StoreFetchU32(FCID("SK23")), 1u);
    EXPECT_EQ(StoreFetchU32(FCID("SK13")), 0u);
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(11)); // SK62 0: zoom
    EXPECT_FALSE(T_BTREMOTE_bIsSelected(12));
    EXPECT_TRUE(T_BTREMOTE_bSelect(25)); // Mark held: MOB
    EXPECT_EQ(StoreFetchU32(FCID("SK01")), 1u);
    EXPECT_FALSE(T_BTREMOTE_bIsSelected(24));
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(25));
    EXPECT_TRUE(T_BTREMOTE_bSelect(24));
    EXPECT_FALSE(T_BTREMOTE_bSelect(26));
}

TEST_F(BtRemote, PendingMessageIsResentOnceAndTheNextGetsItsTimer)
{
    // The first remote message moves the dongle to idle, which sends {STATUS, 1}.
    Generic(BLUETOOTH_TYPE_HELLO);
    MSG_BLUETOOTH_REMOTE_GENERIC* m = NextTx();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Header.Cmd, CMD_ID_BLUETOOTH_REMOTE_TX);
    EXPECT_EQ(m->eMsgtype, BLUETOOTH_TYPE_STATUS);
    EXPECT_EQ(m->u8Value, 1);
    H_MEMORY_vDumpMail(m);
    Generic(BLUETOOTH_TYPE_HELLO); // the heartbeat runs: no second hello
    EXPECT_EQ(L_MBOX_Receive(M_NMEA), nullptr);
    // Unacknowledged: one resend 1000 ms after its checksum report.
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x05);
    m = NextTx();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->eMsgtype, BLUETOOTH_TYPE_STATUS);
    EXPECT_EQ(m->u8Value, 1);
    H_MEMORY_vDumpMail(m);
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x05);
    EXPECT_EQ(NextTx(1500), nullptr); // not a third time

    // The next message still gets its acknowledgement timer; a matching ACK ends it.
    T_BTREMOTE_vSyncNewRemote();
    m = NextTx();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->eMsgtype, BLUETOOTH_TYPE_SET_MODE);
    EXPECT_EQ(m->u8Value, REMOTE_MODE_PAIRING);
    H_MEMORY_vDumpMail(m);
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x07);
    m = NextTx();
    ASSERT_NE(m, nullptr); // resent: its timer ran
    H_MEMORY_vDumpMail(m);
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x07);
    Generic(BLUETOOTH_TYPE_ACK, 0x07);
    EXPECT_EQ(NextTx(1500), nullptr);
}

TEST_F(BtRemote, PlusInAZuriderevChartView)
{
    Set("SK62", 0);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 100);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 200);
    ExpectKey(M_NAV, KEY_BIT_ZOOM_IN, KEY_DOWN, (CURSOR_POSITION)0);
    ExpectKey(M_NAV, KEY_BIT_ZOOM_IN, KEY_UP, (CURSOR_POSITION)0);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST); // every release reaches the menu task
    EXPECT_FALSE(KeyWaiting(M_MENU));
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 1u); // a button press means connected

    // Casting rings: the menu task steps the value east.
    Set("SK62", 1);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 300);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 400);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST);
    EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr);
    Button(REMOTE_KEY_MINUS, REMOTE_KEY_PRESS, 500);
    Button(REMOTE_KEY_MINUS, REMOTE_KEY_RELEASE, 600);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_WEST);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_UP, CURSOR_WEST);

    // Outside the chart views the keys do nothing.
    Set("SK62", 0);
    (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), 21, 2);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 700);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 800);
    EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr);
    (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), 39, 2);
    Generic(BLUETOOTH_TYPE_HB, 50);
}

// A lake-chart card or the vector-tile chart takes the keys of the Veltramore row.
TEST_F(BtRemote, PlusOnALakeChartFollowsTheVeltramoreRow)
{
    Set("SK62", 1); // casting rings on a Zuriderev chart
    Set("SK52", 0); // zoom on a Veltramore chart
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), 1, 2);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 100);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 200);
    ExpectKey(M_NAV, KEY_BIT_ZOOM_IN, KEY_DOWN, (CURSOR_POSITION)0);
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), 0, 2);
    Set("SK62", 0);
    Drain();
}

TEST_F(BtRemote, MarkHeldGivesManOverboard)
{
    Set("SK01", 1);
    (void)L_SEMA_SetPending(SEMA_KEYBOARD_LONG_GOTO);
    Button(REMOTE_KEY_MARK, REMOTE_KEY_PRESS, 1000);
    // The button timer fires the held action after 1000 ms.
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 5000), 0);
    Button(REMOTE_KEY_MARK, REMOTE_KEY_RELEASE, 2500); // the release does nothing more
    EXPECT_NE(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 300), 0);
    // A release timed as a hold, before the timer fired, acts the same way.
    Button(REMOTE_KEY_MARK, REMOTE_KEY_PRESS, 3000);
    Button(REMOTE_KEY_MARK, REMOTE_KEY_RELEASE, 4001);
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 5000), 0);
    Set("SK01", 0);
}

TEST_F(BtRemote, SilenceDisconnectsButAClockJumpDoesNot)
{
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 10);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_RELEASE, 20);
    Generic(BLUETOOTH_TYPE_HB, 80);
    ASSERT_TRUE(WaitFor([] { return StoreFetchU32(FCID("IBTR")) == 1; }));
    // GPS sets the calendar a day ahead: the remote stays connected.
    L_CLOCK_vTestSetCalendar(L_CLOCK_tCalendarTime() + 86400);
    HeartbeatTick();
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 1u);
    Generic(BLUETOOTH_TYPE_NONE); // an unknown type still counts as heard
    L_CLOCK_vTestSetCalendar(0);
    // 45 s of silence keep it; 46 s end it.
    L_CLOCK_vTestAdvance(45000);
    HeartbeatTick();
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 1u);
    L_CLOCK_vTestAdvance(1000);
    HeartbeatTick();
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 0u);
    EXPECT_EQ(StoreFetchU32(FCID("IBTD")), 0u);
}

TEST_F(BtRemote, OperatingModeReports)
{
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 10);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_RELEASE, 20);
    Mode("03"); // not paired
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 0u);
    EXPECT_EQ(StoreFetchU32(FCID("IBTD")), 1u);
    // A completed pairing connects without a key press.
    T_BTREMOTE_vSyncNewRemote();
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    Mode("05");
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 1u);
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 5000), 0);
    // ':' is no hexadecimal digit: no mode, the connection stays.
    Mode("0:");
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 1u);
    Mode("06"); // idle
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 0u);
    Drain();
}

TEST_F(BtRemote, MenuHeldStepsTheDetailLevelOnceAtOneSecond)
{
    Set("SK64", 0);
    Button(REMOTE_KEY_MENU, REMOTE_KEY_PRESS, 10000);
    // At 1000 ms the held action steps "Chart Detail Level" through the menu task.
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    ExpectKey(M_MENU, KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST);
    Button(REMOTE_KEY_MENU, REMOTE_KEY_RELEASE, 11200);
    Generic(BLUETOOTH_TYPE_HB, 50);
    EXPECT_FALSE(KeyWaiting(M_MENU)); // the release does nothing more
}

TEST_F(BtRemote, ViewKeysAndTheDoublePress)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEWKEY, 2, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 100);
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_RELEASE, 150);
    ExpectKey(M_VIEWKEY, KEY_BIT_VIEW, KEY_DOWN, (CURSOR_POSITION)0);
    ExpectKey(M_VIEWKEY, KEY_BIT_VIEW, KEY_UP, (CURSOR_POSITION)0);
    // Both view keys together do nothing, and further presses wait for a release.
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_PRESS, 200);
    ExpectKey(M_VIEWKEY, KEY_BIT_EXIT, KEY_DOWN, (CURSOR_POSITION)0);
    ExpectKey(M_VIEWKEY, KEY_BIT_EXIT, KEY_UP, (CURSOR_POSITION)0);
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 210);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 220);
    Generic(BLUETOOTH_TYPE_HB, 50);
    EXPECT_EQ(L_MBOX_Receive(M_VIEWKEY), nullptr);
    EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr);
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_RELEASE, 300);
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_PRESS, 400);
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_RELEASE, 450);
    ExpectKey(M_VIEWKEY, KEY_BIT_EXIT, KEY_DOWN, (CURSOR_POSITION)0);
    ExpectKey(M_VIEWKEY, KEY_BIT_EXIT, KEY_UP, (CURSOR_POSITION)0);
    H_DATABASE_vDeleteEntry(FCID("TVUE"));
}

TEST_F(BtRemote, SyncDialogKeys)
{
    const auto key = [](U32 bit, CURSOR_POSITION cursor)
    {
        MSG_KEY_CHANGE k{};
        k.Header.Cmd = CMD_ID_KEY_CHANGE;
        k.key = bit;
        k.state = KEY_DOWN;
        k.count = 1;
        k.cursor = cursor;
        ASSERT_EQ(L_MBOX_SendWaitTicks(M_BT_REMOTE, &k, NORMAL_PRIORITY, SEMA_MBOX_DUMMY, 10000), 0);
    };
    Mode("03");
    T_BTREMOTE_vSyncNewRemote();
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    key(KEY_BIT_ZOOM_IN, (CURSOR_POSITION)0);
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 5000), 0);
    key(KEY_BIT_CURSOR, CURSOR_EAST); // closes the dialog
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 5000), 0);
    Mode("05"); // the dialog is gone: no pairing completes
    EXPECT_EQ(StoreFetchU32(FCID("IBTR")), 0u);
    EXPECT_EQ(StoreFetchU32(FCID("IBTD")), 1u);
    Drain();
}

namespace
{
// Requests sent to a stand-in mailbox (published as TVUE or TKBD), as "cmd:value"; key
// requests only of the remote task.
std::vector<std::string> Taken(MBOX box)
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
    {
        if (m->Cmd == CMD_ID_REGISTER_LAYER)
        {
            const auto* l = reinterpret_cast<MSG_REGISTER_LAYER*>(m);
            const bool msgBox = l->pDrawFunction == T_BTREMOTE_vRenderMessageBox;
            const bool sync = l->pDrawFunction == T_BTREMOTE_vRenderSyncMessage;
            out.push_back("layer:" + std::to_string(l->layer) + (msgBox ? "/box" : sync ? "/sync" : ""));
        }
        else if (m->Cmd == CMD_ID_UNREGISTER_LAYER)
            out.push_back("unlayer:" + std::to_string(reinterpret_cast<MSG_UNREGISTER_LAYER*>(m)->layer));
        else if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS &&
                 reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->mailbox == M_BT_REMOTE)
            out.push_back("keys:" + std::to_string(reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->keys));
        else if (m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS &&
                 reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->mailbox == M_BT_REMOTE)
            out.push_back("unkeys:" + std::to_string(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys));
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

void Publish(const char (&id)[5], U32 v, DATA_TYPE t = D_MAILBOX)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID(id), v, 2, t, nullptr, DB_NEVER_EXPIRES);
}

void Draw(DRAW_FUNCTION* pfn, const char* name)
{
    static bool s_bFonts = G_TRUETYPE_bInit();
    ASSERT_TRUE(s_bFonts);
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(b, nullptr);
    G_BMP_vSet(b, 0x0000);
    pfn(b, nullptr);
    EXPECT_TRUE(G_PNG_bWriteBitmap((TestOutputDir() + "/" + name + ".png").c_str(), b));
    G_BUFFERS_vFreeFullScreenBitmap(b);
}
} // namespace

// The first hello registers "Wireless Remote" once: its branches and one check box per row;
// without the aerial-photo card its rows are left out and a setting on them goes back to 0.
// A card change rebuilds the Zuriderev rows.
TEST_F(BtRemote, WirelessRemoteMenusAndTheirRebuild)
{
    Publish("IPEN", FALSE, D_UNKNOWN);
    Publish("SK63", 3, D_UNKNOWN);
    Generic(BLUETOOTH_TYPE_HELLO);
    std::vector<std::string> items;
    int boxes = 0;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM)
        {
            items.push_back(MenuCapture_Text(r.name) + "@" + MenuCapture_Text(r.tab));
            if (r.item.descriptor.control == M_CHECK_BOX) ++boxes;
        }
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "Wireless Remote@Accessories");
    for (const char* want : {"Chart (Veltramore)@Wireless Remote", "Options@Wireless Remote",
                             "Chart (Zuriderev) Menu Key@Chart (Zuriderev)",
                             "Zoom@Chart (Zuriderev) +/- Keys", "Depth Highlight@Chart (Veltramore) +/- Keys",
                             "MOB@Mark (Press and Hold)", "Sync New Remote@Options"})
        EXPECT_NE(std::find(items.begin(), items.end(), want), items.end()) << want;
    EXPECT_EQ(std::find(items.begin(), items.end(), "Chart Aerial Overlay@Chart (Zuriderev) Menu Key"),
              items.end());
    EXPECT_EQ(boxes, 24);
    EXPECT_EQ(StoreFetchU32(FCID("SK63")), 0u);
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(14));

    Publish("IPEN", TRUE, D_UNKNOWN);
    Generic(BLUETOOTH_TYPE_HB, 50);
    int removed = 0;
    bool overlay = false;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_UNREGISTER_MENU_ITEM)
            ++removed;
        else if (r.cmd == CMD_ID_REGISTER_MENU_ITEM &&
                 MenuCapture_Text(r.name) + "@" + MenuCapture_Text(r.tab) ==
                     "Chart Aerial Overlay@Chart (Zuriderev) Menu Key")
        {
            overlay = true;
            EXPECT_EQ(r.item.descriptor.parameters.checkList.context, 17u);
            EXPECT_EQ(r.item.descriptor.menuPriority, MENU_PRIORITY_0 + 3);
        }
    EXPECT_EQ(removed, 13); // every Zuriderev row, then registered again
    EXPECT_TRUE(overlay);
    Generic(BLUETOOTH_TYPE_HELLO); // the menus exist: nothing again
    EXPECT_TRUE(MenuCapture_Take().empty());
}

// A short DATA_BOX press puts up the data bar with the unit keys; PLUS takes it down.
TEST_F(BtRemote, DataBarLayerAndKeys)
{
    Publish("TVUE", M_VIEW);
    Publish("TKBD", M_KEYB);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 10);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_RELEASE, 20);
    EXPECT_EQ(Taken(M_VIEW), (std::vector<std::string>{"layer:271"}));
    EXPECT_EQ(Taken(M_KEYB), (std::vector<std::string>{"keys:65518", "keys:16"}));
    Publish("BDEP", FCID("IDEP"), D_FCID);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.5f, 2, D_DEPTH, nullptr, 4);
    Generic(BLUETOOTH_TYPE_HB, 80);
    Draw(T_BTREMOTE_vDrawRemoteInfoLayer, "remote_data_bar");
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 30);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 40);
    EXPECT_EQ(Taken(M_VIEW), (std::vector<std::string>{"unlayer:271"}));
    EXPECT_EQ(Taken(M_KEYB), (std::vector<std::string>{"unkeys:65534"}));
    H_DATABASE_vDeleteEntry(FCID("TVUE"));
    H_DATABASE_vDeleteEntry(FCID("TKBD"));
}

// A Menu-key setting shows its box on layer 272; the sync dialog takes the layer and the unit
// keys, and a completed pairing shows the completion box in its place.
TEST_F(BtRemote, ConfirmationBoxAndSyncDialog)
{
    Publish("TVUE", M_VIEW);
    Publish("TKBD", M_KEYB);
    Set("SK63", 0);
    Button(REMOTE_KEY_MENU, REMOTE_KEY_PRESS, 100);
    Button(REMOTE_KEY_MENU, REMOTE_KEY_RELEASE, 300);
    EXPECT_EQ(Taken(M_VIEW), (std::vector<std::string>{"layer:272/box"}));
    Draw(T_BTREMOTE_vRenderMessageBox, "remote_confirmation_box");
    Mode("03");
    T_BTREMOTE_vSyncNewRemote();
    const auto v = Taken(M_VIEW);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), "layer:272/sync");
    EXPECT_EQ(Taken(M_KEYB), (std::vector<std::string>{"keys:65518", "keys:16"}));
    Draw(T_BTREMOTE_vRenderSyncMessage, "remote_sync_dialog");
    Mode("05");
    EXPECT_EQ(Taken(M_VIEW), (std::vector<std::string>{"unlayer:272", "layer:272/box"}));
    EXPECT_EQ(Taken(M_KEYB), (std::vector<std::string>{"unkeys:65534"}));
    Draw(T_BTREMOTE_vRenderMessageBox, "remote_sync_complete");
    H_DATABASE_vDeleteEntry(FCID("TVUE"));
    H_DATABASE_vDeleteEntry(FCID("TKBD"));
    Drain();
}
