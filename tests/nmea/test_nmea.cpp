// The NMEA task's parts one by one on the bench: the receive machine, commands, store
// changes, receiver frames, eFuse programming, the compass and the bridge. Bytes the system
// sends are read from the pseudo-terminals.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// The environment is set up once for the whole program, so the tests share the port records and
// the store. That is why several tests end by initialising a port again or by putting a store item
// back.
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override { NmeaBench_SetUp(); }
};
// Registering from a static initialiser puts the environment in place before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here deletes it; the variable exists only
// to make the call happen.
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);

NMEA_PORT_INFO* Internal()
{
    return T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
}
NMEA_PORT_INFO* External()
{
    return T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
}

// Feeds the bytes to the port's receive machine on the task (entries flagged as given).
void Feed(NMEA_PORT_INFO* p, const std::string& bytes, U16 flags = 0)
{
    // The lambda captures by reference and the tests read the port record right after Feed, so
    // this relies on NmeaBench_OnTask returning only once the work is done.
    NmeaBench_OnTask(
        [&]
        {
            // The unit count starts at zero for each Feed, so units do not add up over several
            // calls.
            int counted = 0;
            // The loop variable is unsigned because a byte such as 0xB5 in a signed char would
            // widen to 0xFFB5 and set bits in the upper half of the entry, where the flags go
            // (0x0100 marks a receive error below).
            for (unsigned char c : bytes)
                T_NMEA_vHandleReceiveEntry(p, (U16)(c | flags), &counted);
        });
}

// Returns a dollar followed by n characters, so n leaves out the dollar: Body(146) is 147 bytes
// long. An n below 6 still gives the seven-byte prefix.
std::string Body(size_t n)
{
    std::string s = "$GPTXT,";
    while (s.size() < n + 1)
        s += 'A';
    return s;
}

bool FetchFloat(const char* id, F32* v)
{
    return H_DATABASE_bFetchFloat(FOURCHARID(id[0], id[1], id[2], id[3]), v, nullptr, nullptr);
}

U32 FetchU32(const char* id)
{
    // A missing item shows up as 0xDEAD as long as the failed fetch leaves the variable alone.
    // Starting from 0 would let a comparison with 0 pass for an item that is not there.
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}

// Takes a message from the heap and gives it up to the mailbox; the caller must not free it. The
// assertion leaves only this function, so after a failed send the wake is skipped but the calling
// test goes on.
void Post(GENERIC_MESSAGE* m)
{
    ASSERT_EQ(L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0), 0);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
}
} // namespace

// Reads the store and records as the set-up left them. Later tests change GPSC and SGPP, so this
// one depends on GoogleTest's default order, in which it runs first.
TEST(NmeaPorts, TableMapsSourcesToRecords)
{
    EXPECT_NE(Internal(), nullptr);
    EXPECT_NE(External(), nullptr);
    EXPECT_NE(T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS), nullptr);
    // A source without a port record gives null, and callers have to expect that; T_NMEA_vResetGPS
    // is tried with this same source further down.
    EXPECT_EQ(T_NMEA_pGetPortInfo(ID_NMEA2K_GPS), nullptr);
    EXPECT_EQ(T_NMEA_pGetPortInfo(ID_NETWORK_GPS), nullptr); // never instantiated
    EXPECT_EQ(T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS2), nullptr);
    EXPECT_EQ(T_NMEA_pInitPortInfo(ID_UNAUVO_GPS), nullptr);
    EXPECT_EQ(Internal()->pSerialInfo->u8Port, 1);
    EXPECT_EQ(External()->GPSWritePriority, 6u);
    EXPECT_EQ(T_NMEA_pGetPortInfo(ID_EXTERNAL_AIS)->pSerialInfo->nBaudRate, 4800);
    EXPECT_EQ(FetchU32("TNME"), (U32)M_NMEA);
    EXPECT_EQ(FetchU32("SGPP"), 14u);
    EXPECT_EQ(FetchU32("GPSC"), 6u);
}

TEST(NmeaReceive, TextSentencesAreBoundedAndChecked)
{
    // Both length limits come to 150 bytes before the line end: a dollar, 146 characters, a star
    // and two digits, or a dollar and 149 characters without a checksum. The checksum is the XOR
    // of the characters between dollar and star, which for "GPTXT,x" is 0x1B.
    const struct
    {
        const char* name;
        std::string bytes;
        bool delivered;
    } cases[] = {
        {"lower-case checksum digits", "$GPTXT,x*1b\r\n", true},
        {"upper-case checksum digits", "$GPTXT,x*1B\r\n", true},
        {"wrong checksum", "$GPTXT,x*1A\r\n", false},
        {"146 characters before the star", NmeaBench_Sentence(Body(146)), true},
        {"147 characters before the star", NmeaBench_Sentence(Body(147)), false},
        {"149 characters without checksum", Body(149) + "\r", true},
        {"150 characters without checksum", Body(150) + "\r", false},
        {"a dollar restarts", "$GPTXT,cut" + NmeaBench_Sentence("$GPTXT,x"), true},
        {"a control character drops", "$GPTXT,\x01x*1B\r\n", false},
        {"not hexadecimal", "$GPTXT,x*1G\r\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared by hand, since a delivery in the previous row would otherwise count for this
        // one. The state is forced back as well, because a refused row may stop in the middle of a
        // sentence.
        Internal()->bSentenceReceived = FALSE;
        Internal()->pRxParseInfo->eReceiveState = WAITING_DOLLAR;
        Feed(Internal(), c.bytes);
        EXPECT_EQ(Internal()->bSentenceReceived != 0, c.delivered);
    }
    // A receive error in the middle drops the unit.
    Internal()->bSentenceReceived = FALSE;
    Feed(Internal(), "$GPTXT,");
    // Without the flag these three calls would make up the valid sentence of the second row, so
    // the refusal can only come from the error bit on the "x".
    Feed(Internal(), "x", 0x0100);
    Feed(Internal(), "*1B\r\n");
    EXPECT_FALSE(Internal()->bSentenceReceived);
}

TEST(NmeaReceive, TwelveUnitsACallTheThirteenthWaits)
{
    const QUEUE q = Internal()->pSerialInfo->RxDataQueue;
    (void)L_QUEUE_Purge(q);
    // The sentence is 13 bytes with its CR LF, so 169 are queued. A unit is complete at its second
    // checksum digit; the first call therefore stops after 154 bytes and leaves 15, which is 2 for
    // the twelfth's line end and 13 for the last sentence.
    const std::string s = NmeaBench_Sentence("$GPTXT,x");
    std::string all;
    for (int i = 0; i < 13; ++i)
        all += s;
    NmeaBench_Queue(q, all);
    NmeaBench_OnTask([] { T_NMEA_vHandleReceive(FALSE, Internal()); });
    // The twelfth's CR LF and the whole thirteenth are still queued.
    EXPECT_EQ(L_QUEUE_Inquire(q), (int)s.size() + 2);
    NmeaBench_OnTask([] { T_NMEA_vHandleReceive(FALSE, Internal()); });
    EXPECT_EQ(L_QUEUE_Inquire(q), 0);
    // Ignored input is emptied unread.
    NmeaBench_Queue(q, all);
    // The two calls above delivered sentences, so the flag has to be cleared before it can show
    // that ignored input is not parsed.
    Internal()->bSentenceReceived = FALSE;
    NmeaBench_OnTask([] { T_NMEA_vHandleReceive(TRUE, Internal()); });
    EXPECT_EQ(L_QUEUE_Inquire(q), 0);
    EXPECT_FALSE(Internal()->bSentenceReceived);
}

TEST(NmeaReceive, EfuseAnswersAreDumpedAndCountAsDetection)
{
    std::string payload;
    for (int i = 0; i < 12; ++i)
        payload += (char)(0xA0 + i);
    // Any value but 0 will do: it makes the reset to 0 by the received answer visible at the end
    // of this step.
    Internal()->nDataTimeout = 5;
    Feed(Internal(), NmeaBench_Ubx(0x06, 0x41, payload));
    char buf[412];
    T_NMEA_vGetEfuseData(buf, 1);
    // The dump covers the whole frame, sync bytes and checksums included: 6 header bytes, 12 of
    // payload and 2 of checksum, each as two lower-case digits and a space.
    EXPECT_EQ(std::string(buf), "b5 62 06 41 0c 00 a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab 15 b5 ");
    EXPECT_EQ(Internal()->nDataTimeout, 0);
    // An empty payload reaches its checksums (the machine once ate checksum A).
    Feed(Internal(), NmeaBench_Ubx(0x0A, 0x0D, ""));
    T_NMEA_vGetEfuseData(buf, 2);
    // The checksums run over class, id and length even when no payload follows. The first is 0A +
    // 0D = 17; the second adds up the running sums, 0A + 17 + 17 + 17 = 4F.
    EXPECT_EQ(std::string(buf), "b5 62 0a 0d 00 00 17 4f ");
}

TEST(NmeaReceive, BinaryFramesAreReadOnlyByClassIdAndLength)
{
    F32 v = 0;
    std::string posllh(28, '\0');
    posllh[20] = (char)0x10; // 0x2710 mm = 10 m
    posllh[21] = (char)0x27;
    // Removing the item first means that a later successful fetch proves a new write and not a
    // value left from earlier.
    H_DATABASE_vDeleteEntry(FCID("IEPE"));
    // Both frames carry correct checksums, so only the checks on length and on class can turn them
    // down. The second has the right id and length but class 06 in place of 01.
    Feed(Internal(), NmeaBench_Ubx(0x01, 0x02, posllh.substr(0, 8))); // too short
    Feed(Internal(), NmeaBench_Ubx(0x06, 0x02, posllh));              // not the position message
    EXPECT_FALSE(FetchFloat("IEPE", &v));
    Feed(Internal(), NmeaBench_Ubx(0x01, 0x02, posllh));
    ASSERT_TRUE(FetchFloat("IEPE", &v));
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_FLOAT_EQ(Internal()->fPositionError, 10.0f);

    // SiRF 41: the error at payload bytes 46..49, big-endian, 1/100 m.
    std::string m41(50, '\0');
    m41[0] = 41;
    m41[49] = (char)0xFA; // 250 -> 2.5 m
    H_DATABASE_vDeleteEntry(FCID("IEPE"));
    // The cut frame still starts with message number 41 but ends before byte 46, so reading the
    // error from it would run past the payload.
    Feed(Internal(), NmeaBench_Sirf(m41.substr(0, 10)));
    EXPECT_FALSE(FetchFloat("IEPE", &v));
    Feed(Internal(), NmeaBench_Sirf(m41));
    ASSERT_TRUE(FetchFloat("IEPE", &v));
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(Internal()->bBinaryMsgReceived);
    (void)NmeaBench_Sent(1);
}

TEST(NmeaReceive, VelocityCourseIsSmoothedAndHeldWhenStill)
{
    // Builds a velocity frame with north at offset 4 and east at offset 8, in cm/s. The protocol
    // is little-endian and memcpy keeps the host's byte order, so this works on a little-endian
    // host only. The other fields, accuracy among them, stay zero.
    auto velned = [](S32 north, S32 east)
    {
        std::string p(36, '\0');
        std::memcpy(&p[4], &north, 4);
        std::memcpy(&p[8], &east, 4);
        return NmeaBench_Ubx(0x01, 0x12, p);
    };
    NMEA_PORT_INFO* p = Internal();
    p->bCalculateCOG = TRUE;
    p->fLastCOG = 0;
    Feed(p, velned(0, 500)); // 5 m/s east, accuracy 0: no filtering
    EXPECT_NEAR(p->fLastCOG, 90.0f, 1e-3);
    F32 h = 0;
    ASSERT_TRUE(FetchFloat("IHDG", &h));
    EXPECT_NEAR(h, 90.0f, 1e-3);
    Feed(p, velned(50, 0)); // 0.5 m/s north: time constant 16
    // One step moves the course by a sixteenth of the difference: from 90 towards 0 it gives (0 +
    // 1440 - 90) / 16 = 84.375.
    EXPECT_NEAR(p->fLastCOG, (0.0f + 16 * 90.0f - 90.0f) / 16, 1e-3);
    // Still (below 0.25 m/s): the published heading stays.
    Feed(p, velned(-10, 0));
    ASSERT_TRUE(FetchFloat("IHDG", &h));
    // The last frame points south at 0.1 m/s. A course of 180 must not reach IHDG, which keeps
    // 84.375.
    EXPECT_NEAR(h, (0.0f + 16 * 90.0f - 90.0f) / 16, 1e-3);
}

TEST(NmeaReceive, StraySirfFramesDoNotUndoTheSbasSetUp)
{
    NMEA_PORT_INFO* p = External();
    // The start of the SiRF command that switches a receiver to NMEA output. The length is passed
    // explicitly because the bytes contain a zero, at which a plain C string would end.
    const std::string toNmea = std::string("\xA0\xA2\x00\x18\x81\x02", 6);
    (void)NmeaBench_Sent(2);
    // The same frame is fed in two states. During the SBAS steps the switch to NMEA must not go
    // out; once online it must be the first thing sent.
    p->eState = NMEA_STATE_NAVMAN_SBAS_1;
    Feed(p, NmeaBench_Sirf(std::string("\x02\x01\x02\x03\x04", 5)));
    EXPECT_EQ(NmeaBench_Sent(2).find(toNmea), std::string::npos);
    p->eState = NMEA_STATE_ONLINE;
    Feed(p, NmeaBench_Sirf(std::string("\x02\x01\x02\x03\x04", 5)));
    EXPECT_EQ(NmeaBench_Sent(2).find(toNmea), 0u);
    (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
}

TEST(NmeaCommands, CompassRatesAndBaudRatesInRangeOnly)
{
    (void)NmeaBench_Sent(2);
    // 0 and 11 lie just outside the accepted range; 10, used below, is still accepted. A refused
    // rate sends nothing at all.
    for (S8 r : {0, 11})
    {
        T_NMEA_vSetCompassMsgRate(HDG_MSG, r);
        NmeaBench_Wake(SEMA_MBOX_NMEA);
        EXPECT_EQ(NmeaBench_Sent(2), "") << (int)r;
    }
    T_NMEA_vSetCompassMsgRate(HDG_MSG, 5);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    // The checksum is written out here, so the sentence is checked without relying on the bench's
    // own checksum helper.
    EXPECT_EQ(NmeaBench_Sent(2), "$PKVQ153,5*32\r\n");
    T_NMEA_vSetCompassMsgRate(PNR_MSG, 10);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(NmeaBench_Sent(2), NmeaBench_Sentence("$PKVQ154,10"));

    T_NMEA_vSetCompassBaudRate((COMPASS_BAUD)19200);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(NmeaBench_Sent(2), "");
    // A refused rate must leave the serial record alone too, not only keep the line silent.
    EXPECT_EQ(External()->pSerialInfo->nBaudRate, 38400);

    // Two requests are posted before a single wake; both have to be handled on it, in the order
    // they were posted.
    T_NMEA_vRunCompassTest(TEST_SEND_VERSION);
    T_NMEA_vSetCompassMode(COMPASS_TEST_MODE);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(NmeaBench_Sent(2), NmeaBench_Sentence("$PKVQ151,1") + NmeaBench_Sentence("$PKVQ150,1"));
}

TEST(NmeaCommands, RemoteSentenceAndItsChecksumAnswer)
{
    (void)NmeaBench_Sent(2);
    // The zeroed allocation leaves the fields that are not set below at 0.
    auto* m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(
        H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    m->eMsgtype = BLUETOOTH_TYPE_STATUS;
    m->u8Value = 1;
    Post(&m->Header);
    // The value goes out as two digits. The sentence's checksum, 05, is also reported back to the
    // remote's mailbox, which the rest of the test reads.
    EXPECT_EQ(NmeaBench_Sent(2), "$PKVQ127,01*05\r\n");
    GENERIC_MESSAGE* a = L_MBOX_Receive(M_BT_REMOTE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Cmd, CMD_ID_BLUETOOTH_REMOTE_RX);
    auto* r = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(a);
    EXPECT_EQ(r->eMsgtype, BLUETOOTH_TYPE_CHECKSUM);
    EXPECT_EQ(r->u8Value, 0x05);
    // The receiver of a message frees it, and r points into the same block, so this has to come
    // after the last use of r.
    H_MEMORY_vDumpMail(a);
}

TEST(NmeaCommands, SourceSelectionOverridesThePriority)
{
    // SGPP 7 chooses the internal receiver. Its write priority rises to the override value while
    // the external port keeps 6, and CGPS reports the choice. Writing 14 takes the override away
    // and brings back the normal 7.
    NmeaBench_SetU32("SGPP", 7);
    EXPECT_EQ(Internal()->GPSWritePriority, (U32)P_SELECTED_GPS_OVERRIDE);
    EXPECT_EQ(External()->GPSWritePriority, 6u);
    EXPECT_EQ(FetchU32("CGPS"), 7u);
    NmeaBench_SetU32("SGPP", 14);
    EXPECT_EQ(Internal()->GPSWritePriority, 7u);
    EXPECT_EQ(External()->GPSWritePriority, 6u);
}

TEST(NmeaConfig, ChartViewAtFiveHertzAndTheTenHertzRate)
{
    NMEA_PORT_INFO* p = Internal();
    p->eGPSType = GPS_TYPE_UBLOX;
    // An unknown rate makes the set-up send its commands; the repeat further down shows that a
    // view already in force can be skipped.
    p->eSentenceRate = NMEA_SENTENCE_RATE_UNKNOWN;
    (void)NmeaBench_Sent(1);
    NmeaBench_OnTask([p] { T_NMEA_vSetupSentences(p, 0); });
    const std::string sent = NmeaBench_Sent(1);
    // Two polls with empty payloads come first, for the answers that T_NMEA_vGetEfuseData dumps.
    // Then RMC is asked for on every solution and GGA on every fifth, which at five solutions a
    // second is one GGA a second. The explicit 16 keeps the zero bytes in the string.
    const std::string head =
        std::string("\xB5\x62\x06\x41\x00\x00\x47\xDB\xB5\x62\x0A\x0D\x00\x00\x17\x4F", 16) +
        "$PUBX,40,RMC,0,1,0,0*46\r\n$PUBX,40,GGA,0,5,0,0*5F\r\n";
    EXPECT_EQ(sent.substr(0, head.size()), head) << NmeaBench_Hex(sent);
    EXPECT_EQ(p->eSentenceRate, NMEA_SENTENCE_RATE_CHART);
    // The same view again sends nothing once velocity frames are in use.
    p->bReceivedVELNED = TRUE;
    NmeaBench_OnTask([p] { T_NMEA_vSetupSentences(p, 0); });
    EXPECT_EQ(NmeaBench_Sent(1), "");
    // The diagnostic view turns on GSV and GSA.
    NmeaBench_OnTask([p] { T_NMEA_vSetupSentences(p, NMEA_VIEW_GPS_DIAGNOSTIC); });
    EXPECT_NE(NmeaBench_Sent(1).find("$PUBX,40,GSV,0,10,0,0*"), std::string::npos);

    NmeaBench_SetU32("SGPO", 1);
    const std::string rate10 = "\xB5\x62\x06\x08\x06\x00\x64\x00\x01\x00\x00\x00\x79\x10";
    EXPECT_NE(NmeaBench_Sent(1).find(rate10), std::string::npos);
    NmeaBench_SetU32("SGPO", 0);
    EXPECT_NE(NmeaBench_Sent(1).find("\xB5\x62\x06\x08\x06\x00\xC8\x00\x01\x00\x00\x00\xDD\x68"),
              std::string::npos);
    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);
}

TEST(NmeaConfig, GlonassFrameEndsWithItsChecksum)
{
    NMEA_PORT_INFO* p = Internal();
    (void)NmeaBench_Sent(1);
    NmeaBench_OnTask([p] { T_NMEA_vGlonassOnOff(p, TRUE); });
    std::string on = NmeaBench_Sent(1);
    // The size is asserted first because substr throws when its start lies past the end. In 52
    // bytes the two checksum bytes are at 50 and 51.
    ASSERT_EQ(on.size(), 52u);
    EXPECT_EQ(NmeaBench_Hex(on.substr(50)), "1C 75");
    NmeaBench_OnTask([p] { T_NMEA_vGlonassOnOff(p, FALSE); });
    EXPECT_EQ(NmeaBench_Hex(NmeaBench_Sent(1).substr(50)), "1A 6F");
}

TEST(NmeaConfig, EfuseProgrammingResults)
{
    NMEA_PORT_INFO* p = Internal();
    // The handler writes its result over the message's Cmd: 0 when the port is not online, 1 for
    // no success, 2 when acknowledged. The message lives on the stack, so the handler is called
    // directly and not through the mailbox.
    auto program = []
    {
        GENERIC_MESSAGE m{};
        m.Cmd = CMD_ID_PROGRAM_EFUSE;
        NmeaBench_OnTask([&m] { T_NMEA_vHandleProgramEfuse(&m); });
        return (int)m.Cmd;
    };
    p->eState = NMEA_STATE_OFFLINE;
    EXPECT_EQ(program(), 0);
    // Online with no answer: given up after 3 s with result 1 (it once waited for ever).
    p->eState = NMEA_STATE_ONLINE;
    (void)L_QUEUE_Purge(p->pSerialInfo->RxDataQueue);
    // Only the lower bound is checked, so a slow machine does not fail the test.
    const U64 before = L_CLOCK_qwGetTimeInMillis();
    EXPECT_EQ(program(), 1);
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - before, 3000u);
    // Acknowledged: the receiver is reset and detection starts again.
    NmeaBench_Queue(p->pSerialInfo->RxDataQueue, NmeaBench_Ubx(0x05, 0x01, std::string("\x06\x41", 2)));
    p->eState = NMEA_STATE_ONLINE;
    // The queued answer is class 05, id 01, and its payload names the message it acknowledges, 06
    // 41.
    EXPECT_EQ(program(), 2);
    EXPECT_EQ(p->eState, NMEA_STATE_OFFLINE);
    // Id 00 is the refusal of the same message. It gives 1, just as silence does, so the result
    // alone does not tell the two apart.
    NmeaBench_Queue(p->pSerialInfo->RxDataQueue, NmeaBench_Ubx(0x05, 0x00, std::string("\x06\x41", 2)));
    // The successful run put the port offline, and an offline port would answer 0 without looking
    // at the queue.
    p->eState = NMEA_STATE_ONLINE;
    EXPECT_EQ(program(), 1);
    (void)NmeaBench_Sent(1);
    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);
}

TEST(NmeaDetection, OnlyAPortWithAFixIndicatorRepublishesIt)
{
    H_DATABASE_vDeleteEntry(FCID("IPFI"));
    Feed(External(), NmeaBench_Sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"));
    U32 v = 0;
    // Fetched directly and not through FetchU32, because the question is whether the item exists.
    // RMC has a status letter but no fix quality; the GGA below has quality 1, which becomes IPFI.
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("IPFI"), &v, nullptr, nullptr));
    Feed(Internal(), NmeaBench_Sentence("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(FetchU32("IPFI"), 1u);
    EXPECT_EQ(FetchU32("GPSE"), (U32)GPS_TYPE_LEGACY);
    (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);
}

TEST(NmeaCompass, ConnectionComesFromCompassSentencesWithoutAFix)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    Feed(External(), NmeaBench_Sentence("$PKVQ160,1,2"));
    EXPECT_EQ(External()->eGPSType, GPS_TYPE_COMPASS);
    EXPECT_EQ(FetchU32("GPSC"), 5u);
    // BHDI holds the id of another store item, so the value compared is itself a four-character
    // id.
    EXPECT_EQ(FetchU32("BHDI"), FCID("IHDC"));
    NmeaBench_OnTask([] { T_NMEA_vTransmitCompassInitialization(External()); });
    // The initialisation takes GPSC from 5 to 0. The value 7 is planted next to show that it is
    // left as it is.
    EXPECT_EQ(FetchU32("GPSC"), 0u);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    NmeaBench_OnTask([] { T_NMEA_vTransmitCompassInitialization(External()); });
    EXPECT_EQ(FetchU32("GPSC"), 7u); // already marked disconnected: nothing written
    (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
}

TEST(NmeaCompass, CalibrationRunsOnTheTaskAndItsStopIsBounded)
{
    (void)NmeaBench_Sent(2);
    // The external port's queue is where the stop looks for an answer. It is emptied first so that
    // old bytes cannot pass for one.
    const QUEUE rx = External()->pSerialInfo->RxDataQueue;
    (void)L_QUEUE_Purge(rx);
    T_NMEA_vCompassCalibrationStart();
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    EXPECT_EQ(NmeaBench_Sent(2), NmeaBench_Sentence("$PKVQ150,1") + NmeaBench_Sentence("$PKVQ151,3"));
    // No answer: ten normal-mode requests, then it ends (it once tried for ever).
    T_NMEA_vCompassCalibrationStop();
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    std::string want = NmeaBench_Sentence("$PKVQ151,4");
    for (int i = 0; i < 10; ++i)
        want += NmeaBench_Sentence("$PKVQ150,2");
    EXPECT_EQ(NmeaBench_Sent(2), want);
    // An answering compass: one request.
    NmeaBench_Queue(rx, "$");
    T_NMEA_vCompassCalibrationStop();
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    // The "$" was queued before the stop was asked for. One waiting byte is enough to end the
    // repeats, whatever it is.
    EXPECT_EQ(NmeaBench_Sent(2), NmeaBench_Sentence("$PKVQ151,4") + NmeaBench_Sentence("$PKVQ150,2"));
}

TEST(NmeaBridge, OnlyInServiceStatesNeverTheProgramFrameEndsWhenIdle)
{
    const QUEUE rx2 = External()->pSerialInfo->RxDataQueue;
    (void)L_QUEUE_Purge(rx2);
    // "=" before the external queues joined: they join after the last used entry.
    NmeaBench_Queue(rx2, "=");
    NmeaBench_Wake(SEMA_OPEN_GPS_CHANNEL);
    // The pointer refers to the task's own list, so entry 6, read after the second "=", shows its
    // state at that moment. The zero there means that SEMA_QUEUE_RX2 was not added again.
    const SEMA* w = T_NMEA_pWaitList();
    EXPECT_EQ(w[4], SEMA_NMEA_DETECTED);
    EXPECT_EQ(w[5], SEMA_QUEUE_RX2);
    EXPECT_FALSE(T_NMEA_bBridgeOn()); // normal running: refused
    // The "=" is taken from the queue even though the bridge is refused.
    EXPECT_EQ(L_QUEUE_Inquire(rx2), 0);

    NmeaBench_SetU32("CCST", STATE_DIAGNOSTIC);
    NmeaBench_Queue(rx2, "=");
    NmeaBench_Wake(SEMA_OPEN_GPS_CHANNEL);
    EXPECT_TRUE(T_NMEA_bBridgeOn());
    EXPECT_EQ(w[6], 0); // joined once
    (void)NmeaBench_Sent(1);
    (void)NmeaBench_Sent(2);
    static const char s_aProgram[] =
        "\xB5\x62\x06\x41\x0C\x00\x00\x00\x03\x1F\xC6\xFF\xB0\xDD\xFF\x76\xF2\xFF\x2D\xE7";
    // sizeof counts the terminator, hence the minus one; the zero bytes inside the frame are kept.
    const std::string program(s_aProgram, sizeof s_aProgram - 1);
    // The leading B5 62 06 08 shares three bytes with the program frame, so anything withheld
    // during a partial match must be released when the fourth byte differs. The frame itself then
    // has to vanish without taking bytes from either neighbour.
    NmeaBench_Queue(rx2, std::string("\xB5\x62\x06\x08", 4) + program + "$ABC\r\n");
    NmeaBench_Wake(SEMA_QUEUE_RX2);
    EXPECT_EQ(NmeaBench_Hex(NmeaBench_Sent(1)),
              NmeaBench_Hex(std::string("\xB5\x62\x06\x08", 4) + "$ABC\r\n"));
    // The receiver's bytes go out on the external line and are still parsed.
    const std::string fix = NmeaBench_Sentence("$GPTXT,x");
    Internal()->bSentenceReceived = FALSE;
    NmeaBench_Queue(Internal()->pSerialInfo->RxDataQueue, fix);
    NmeaBench_OnTask([] { T_NMEA_vHandleReceive(FALSE, Internal()); });
    EXPECT_EQ(NmeaBench_Sent(2), fix);
    EXPECT_TRUE(Internal()->bSentenceReceived);
    // Ten minutes without bytes from outside end it.
    L_CLOCK_vTestAdvance(NMEA_BRIDGE_IDLE_MS - 1000);
    NmeaBench_OnTask([] { T_NMEA_vTimerTail(); });
    EXPECT_TRUE(T_NMEA_bBridgeOn());
    L_CLOCK_vTestAdvance(1000);
    NmeaBench_OnTask([] { T_NMEA_vTimerTail(); });
    EXPECT_FALSE(T_NMEA_bBridgeOn());
    // Leaves the service state, so that the tests after this one run as in normal running.
    NmeaBench_SetU32("CCST", STATE_NORMAL_RUN);
}

TEST(NmeaCommands, OutputOnMovesTheExternalLineTo4800AndBack)
{
    (void)NmeaBench_Sent(2);
    NmeaBench_SetU32("SNOE", 1);
    std::string sent = NmeaBench_Sent(2);
    // Type unknown: both receivers' rate commands, each at the three rates.
    size_t n = 0;
    // Counts the occurrences by searching again one byte past each hit. Three and not six are
    // expected because the other receiver type gets a differently worded command, looked for
    // below.
    for (size_t p = sent.find("$PUBX,41,1,0007,0003,4800,0*"); p != std::string::npos;
         p = sent.find("$PUBX,41,1,0007,0003,4800,0*", p + 1))
        ++n;
    EXPECT_EQ(n, 3u);
    EXPECT_NE(sent.find(NmeaBench_Sentence("$PSRF100,1,4800,8,1,0")), std::string::npos);
    NmeaBench_UartSync();
    EXPECT_EQ(NmeaBench_Speed(2), 4800);
    NmeaBench_Wake(SEMA_MBOX_NMEA); // the sentence-set request it posted to itself
    NmeaBench_SetU32("SNOE", 0);
    sent = NmeaBench_Sent(2);
    EXPECT_NE(sent.find("$PUBX,41,1,0007,0003,38400,0*"), std::string::npos);
    EXPECT_EQ(External()->eSentenceRate, NMEA_SENTENCE_RATE_CHART);
    NmeaBench_UartSync();
    EXPECT_EQ(NmeaBench_Speed(2), 38400);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
}

TEST(NmeaConfig, TwentySecondsOfFixSwitchToHighSensitivityOnce)
{
    NMEA_PORT_INFO* p = Internal();
    p->eState = NMEA_STATE_ONLINE;
    p->eGPSType = GPS_TYPE_UBLOX;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)NmeaBench_Sent(1);
    const std::string high = "\xB5\x62\x06\x11\x02\x00\x02\x00\x1B\x85";
    std::string sent;
    for (int i = 0; i < 45; ++i)
    {
        // Held at 0 so that the port does not count as silent and drop out of the online state
        // during the 45 timer calls.
        p->nDataTimeout = 0; // the receiver keeps talking
        NmeaBench_OnTask([] { T_NMEA_vHandleTimer(nullptr); });
        sent += NmeaBench_Sent(1);
        // This is the 39th call; the switch must not have been sent by then, but must follow
        // within the remaining six.
        if (i == 38)
        {
            EXPECT_EQ(sent.find(high), std::string::npos);
        }
    }
    const size_t at = sent.find(high);
    EXPECT_NE(at, std::string::npos);
    // Searches on from one byte past the first hit, so a second switch would be found. If there
    // was no first hit, at + 1 wraps to 0 and this check passes, but the one above has already
    // failed.
    EXPECT_EQ(sent.find(high, at + 1), std::string::npos);
    H_DATABASE_vDeleteEntry(FCID("IPFI"));
    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);
}

TEST(NmeaCommands, ResetAndSourceNameByStoreItem)
{
    NMEA_PORT_INFO* p = Internal();
    p->eGPSType = GPS_TYPE_UBLOX;
    (void)NmeaBench_Sent(1);
    (void)NmeaBench_Sent(2);
    L_CLOCK_vTestAdvance(1000);                       // clear of any earlier initialisation
    // Both resets are posted before one wake, so the request without a port must not hold up the
    // one behind it.
    T_NMEA_vResetGPS(NMEA_RESET_COLD, ID_NMEA2K_GPS); // no port: nothing
    T_NMEA_vResetGPS(NMEA_RESET_COLD, ID_INTERNAL_GPS);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    // Only the reset frame itself, 12 bytes, is compared; more may follow it on the line. FF FF
    // asks the receiver to clear all its stored data, which is what makes the start a cold one.
    EXPECT_EQ(NmeaBench_Hex(NmeaBench_Sent(1).substr(0, 12)), "B5 62 06 04 04 00 FF FF 02 00 0E 61");
    EXPECT_EQ(NmeaBench_Sent(2), "");
    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);

    // Only the first entry names its type: the list's element type is deduced from it, and the
    // plain braces after it convert to that.
    for (auto [cgps, name] : {std::pair<U32, const char*>{7, "Internal GPS"},
                              {6, "External GPS"},
                              {13, "External GPS"},
                              {14, "Auto"}})
    {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), cgps, P_HIGHEST, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        EXPECT_STREQ(reinterpret_cast<const char*>(T_NMEA_pGPSSource()), name);
    }
}
