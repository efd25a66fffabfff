// The maker's sentences through the external port's receive machine: the remote's dongle
// relayed to mailbox 71 with its acknowledgements on the line, and the heading compass's
// replies with the set-up of the first one.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_task.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "system/t_uart.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "support/dev_root.h"
#include "support/menu_capture.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override { NmeaBench_SetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);

NMEA_PORT_INFO* External()
{
    return T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
}

void Feed(const std::string& bytes)
{
    NmeaBench_OnTask(
        [&]
        {
            int counted = 0;
            for (unsigned char c : bytes)
                T_NMEA_vHandleReceiveEntry(External(), (U16)c, &counted);
        });
}

// What reached the remote task's mailbox, as "TYPE:fields" texts.
std::vector<std::string> Relayed()
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_BT_REMOTE))
    {
        EXPECT_EQ(m->Cmd, CMD_ID_BLUETOOTH_REMOTE_RX);
        const REMOTE_MSG_TYPE t = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(m)->eMsgtype;
        char s[64];
        if (t == BLUETOOTH_TYPE_BUTTON)
        {
            const auto* b = reinterpret_cast<MSG_BLUETOOTH_REMOTE_BUTTON*>(m);
            std::snprintf(s, sizeof s, "button:%d,%d", (int)b->eRemoteKey, (int)b->eRemoteKeyState);
        }
        else if (t == BLUETOOTH_TYPE_STATUS)
        {
            const auto* b = reinterpret_cast<MSG_BLUETOOTH_REMOTE_STATUS*>(m);
            std::snprintf(s, sizeof s, "status:%d,%.8s", (int)b->eStatusType, (const char*)b->au8Status);
        }
        else
            std::snprintf(s, sizeof s, "generic:%d,%d", (int)t,
                          (int)reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(m)->u8Value);
        out.push_back(s);
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

U32 U(const char* id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
S32 S(const char* id)
{
    S32 v = 0x7EAD;
    (void)H_DATABASE_bFetchS32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
} // namespace

// Each remote sentence: what the remote task gets, what goes back on the line, and whether the
// port counts as detected. Key pairs take hexadecimal digits only (':' once read as 10).
TEST(NmeaRemote, SentencesRelayedAcknowledgedOrDropped)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> relayed;
        std::string sent;
    } cases[] = {
        {NmeaBench_Sentence("$PKVQ100,3C,01,00"), {"button:2,1"}, ""},
        {NmeaBench_Sentence("$PKVQ100,3a,00,"), {"button:0,0"}, ""},
        {"$PKVQ102,*03\r\n", {"generic:5,0"}, "$PKVQ125,03*05\r\n"},
        {NmeaBench_Sentence("$PKVQ101,02,ABCDEFGHIJKL"),
         {"status:2,ABCDEFGH"},
         NmeaBench_Sentence("$PKVQ125," + NmeaBench_Sentence("$PKVQ101,02,ABCDEFGHIJKL").substr(25, 2))},
        {NmeaBench_Sentence("$PKVQ103,5A"), {"generic:4,90"}, ""},
        {NmeaBench_Sentence("$PKVQ125,4f"), {"generic:3,79"}, ""},
        {NmeaBench_Sentence("$PKVQ100,:0,01,00"), {}, ""},
        {NmeaBench_Sentence("$PKVQ100,3G,01,00"), {}, ""},
        {NmeaBench_Sentence("$PKVQ100,3C,01"), {}, ""},    // no third field before '*'
        {NmeaBench_Sentence("$PKVQ101,02,AB,CD"), {}, ""}, // status must end at '*'
        {NmeaBench_Sentence("$PKVQ103,Z1"), {}, ""},
        {"$PKVQ102,\r\n", {}, ""}, // no '*'
    };
    for (const Case& c : cases)
    {
        (void)NmeaBench_Sent(2);
        External()->bSentenceReceived = FALSE;
        Feed(c.bytes);
        EXPECT_EQ(Relayed(), c.relayed) << c.bytes;
        EXPECT_EQ(NmeaBench_Sent(2), c.sent) << c.bytes;
        EXPECT_TRUE(External()->bSentenceReceived) << c.bytes; // a remote-only port is not silent
    }
}

// Numbers the remote test does not take go to the general parser, which drops them without
// detecting the port; without a comma a sentence is no remote sentence.
TEST(NmeaRemote, OtherNumbersAreNotRemoteSentences)
{
    for (const char* body : {"$PKVQ104,1", "$PKVQ102"})
    {
        External()->nDataTimeout = 7;
        Feed(NmeaBench_Sentence(body));
        EXPECT_TRUE(Relayed().empty()) << body;
        EXPECT_EQ(External()->nDataTimeout, 7) << body;
    }
}

// The first pitch-and-roll reply makes the port a compass, locks its rate, asks for 5 headings
// a second and adds the menus; a second one only publishes.
TEST(NmeaCompassReply, FirstReplySetsTheCompassUp)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    MenuCapture_Start();
    (void)NmeaBench_Sent(2);
    Feed("$PKVQ160,-3,2,0*1B\r\n");
    EXPECT_EQ(S("IPTH"), -3);
    EXPECT_EQ(S("IROL"), 2);
    EXPECT_EQ(External()->eGPSType, GPS_TYPE_COMPASS);
    EXPECT_TRUE(T_NMEA_bChannelLocked(External()->pSerialInfo->u8Port));
    EXPECT_EQ(NmeaBench_Sent(2), "$PKVQ153,5*32\r\n");
    EXPECT_EQ(S("CHDR"), 5);
    std::vector<std::string> names;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM)
            names.push_back(MenuCapture_Text(r.name) + "@" + MenuCapture_Text(r.tab));
    EXPECT_NE(std::find(names.begin(), names.end(), "/HDG Frequency (Hz)@Setup"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Compass Calibration Start@Accessories"), names.end());

    Feed(NmeaBench_Sentence("$PKVQ160,7,-1,0"));
    EXPECT_EQ(S("IPTH"), 7);
    EXPECT_EQ(S("IROL"), -1);
    EXPECT_EQ(NmeaBench_Sent(2), "");
    EXPECT_TRUE(MenuCapture_Take().empty());
}

// Test answers publish their fields in order; a missing or damaged field ends the list.
TEST(NmeaCompassReply, TestAnswersPublishUpToTheGap)
{
    for (const char* id : {"JCSV", "JCHV", "JCCB", "JCZX", "JCZY", "JCZZ", "JCHX", "JCHY", "JCSX", "JCSY"})
        H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
    Feed(NmeaBench_Sentence("$PKVQ151,1,10,-20,30,"));
    EXPECT_EQ(S("JCSV"), 10);
    EXPECT_EQ(S("JCHV"), -20);
    EXPECT_EQ(U("JCCB"), 30u);
    Feed(NmeaBench_Sentence("$PKVQ151,5,1,2,3,4,5,0.5,0.25,"));
    EXPECT_EQ(S("JCZZ"), 3);
    EXPECT_EQ(S("JCHY"), 5);
    F32 f = 0;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("JCSY"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 0.25f);
    Feed(NmeaBench_Sentence("$PKVQ151,5,9,8,x7,6,5,4,3,"));
    EXPECT_EQ(S("JCZX"), 9);
    EXPECT_EQ(S("JCZY"), 8);
    EXPECT_EQ(S("JCZZ"), 3);                         // the damaged field and those after it are not written
    Feed(NmeaBench_Sentence("$PKVQ151,1,11,12,13")); // the last field lacks its comma
    EXPECT_EQ(S("JCHV"), 12);
    EXPECT_EQ(U("JCCB"), 30u);
}

// The remote's hello as bytes on the external line, with the remote task running: the
// acknowledgement goes back on the line at once, the task answers the hello with a status
// request, and the NMEA task relays that to the dongle as a sentence.
TEST(NmeaRemote, HelloThroughTheRelayAndBack)
{
    ASSERT_EQ(L_MBOX_DefineSema(M_BT_REMOTE, SEMA_MBOX_BTREMOTE), 0);
    ASSERT_EQ(L_TASK_Start(BTREMOTETASK), 0);
    ASSERT_TRUE(WaitFor([] { return U("TBTR") == (U32)M_BT_REMOTE; }));
    g_sNmea.bIgnoreInput = FALSE; // as after run
    (void)NmeaBench_Sent(2);
    // A line starting with "$" on the unowned external channel opens it to the task.
    NmeaBench_Pty(2).Write("\r\n$PKVQ102,*03\r\n");
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_NMEA_DETECTED) == -5; }));
    (void)L_SEMA_SetPending(SEMA_NMEA_DETECTED);
    NmeaBench_Wake(SEMA_NMEA_DETECTED);
    const QUEUE rx = T_UART_nGetQueue(2, FALSE);
    ASSERT_TRUE(WaitFor([rx] { return L_QUEUE_Inquire(rx) >= 14; }));
    NmeaBench_Wake(SEMA_QUEUE_RX2);
    EXPECT_EQ(NmeaBench_Sent(2), "$PKVQ125,03*05\r\n");
    GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_NMEA, 5000);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Cmd, CMD_ID_BLUETOOTH_REMOTE_TX);
    ASSERT_EQ(L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0), 0); // back for the task to serve
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(NmeaBench_Sent(2), "$PKVQ127,01*05\r\n");
    EXPECT_EQ(L_MBOX_ReceiveWaitTicks(M_NMEA, 300), nullptr); // one request for one hello
}
