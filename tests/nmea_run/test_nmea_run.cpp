// The NMEA task from run on, tick by tick, with devices on both serial lines: a u-blox
// receiver at 9600 on the internal line is found, identified, moved to 38400 and, when it
// falls silent, re-initialised; the silent external line is released on the 40th tick; a
// plain NMEA talker that appears there later is taken as it is after three rounds.
// Each test is one run of the task from its start; ctest gives each its own process.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "position/t_nmea.h"
#include "support/dev_root.h"
#include "support/nmea_bench.h"
#include "support/nmea_sim.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/t_uart.h"
#include "lsvc/l_utils.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
int s_nTicks = 0;
int s_nDetectedSignals = 0;

bool Waits(SEMA s)
{
    const SEMA* w = T_NMEA_pWaitList();
    for (int i = 0; i < 9 && w[i]; ++i)
        if (w[i] == s) return true;
    return false;
}

// Event semaphores of the wait list that were signalled, served as the loop would.
void ServeEvents()
{
    for (SEMA e : {SEMA_NMEA_DETECTED, SEMA_OPEN_GPS_CHANNEL})
        if (L_SEMA_GetWaitingTaskID(e) == -5)
        {
            (void)L_SEMA_SetPending(e);
            NmeaBench_Wake(e);
        }
}

// What the loop does between two timer ticks, then the tick.
void Tick()
{
    ServeEvents();
    for (auto [sema, ch] : {std::pair<SEMA, U8>{SEMA_QUEUE_RX1, 1}, {SEMA_QUEUE_RX2, 2}})
        while (Waits(sema) && L_QUEUE_Inquire(T_UART_nGetQueue(ch, FALSE)) > 0)
            NmeaBench_Wake(sema);
    L_CLOCK_vTestAdvance(500);
    NmeaBench_Wake(SEMA_TIMER_NMEA);
    ++s_nTicks;
    if (L_SEMA_GetWaitingTaskID(SEMA_GPS_DETECTED) == -5)
    {
        ++s_nDetectedSignals;
        (void)L_SEMA_SetPending(SEMA_GPS_DETECTED);
    }
}

U32 FetchU32(FOURCHARID id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
}

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

NMEA_PORT_INFO* Internal()
{
    return T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
}
NMEA_PORT_INFO* External()
{
    return T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
}

NmeaSim s_ublox(1, NmeaSim::UBLOX, 9600);
NmeaSim s_extSilent(2, NmeaSim::SILENT, 4800);

// The bench and the run command, once per process.
void Start()
{
    NmeaBench_SetUp();
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE) + 8));
    m->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0), 0);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    ServeEvents();
    (void)NmeaBench_Sent(1); // the start-up rate commands
    (void)NmeaBench_Sent(2);
    ASSERT_TRUE(Waits(SEMA_QUEUE_RX2));
}

void PhaseUblox()
{
    std::vector<NMEA_STATE> states;
    bool identified = false;
    for (int i = 0; i < 8 && Internal()->eState != NMEA_STATE_BAUDRATE; ++i)
    {
        s_ublox.Step();
        s_extSilent.Step();
        Tick();
        states.push_back(Internal()->eState);
        if (Internal()->eState == NMEA_STATE_IDENT && !identified)
        {
            identified = true;
            s_ublox.Step(); // hears the queries, answers at 9600
            EXPECT_NE(s_ublox.Heard().find("$PUBX,04*37\r\n"), std::string::npos);
            EXPECT_NE(s_ublox.Heard().find("$PSRF101,0,0,0,0,0,0,12,1*15\r\n"), std::string::npos);
            EXPECT_TRUE(T_NMEA_bChannelLocked(1));
            EXPECT_EQ(Internal()->pSerialInfo->nBaudRate, 9600);
        }
    }
    // OFFLINE, SCAN until a sentence at 9600, IDENT, ONLINE, then the rate change.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states.front(), NMEA_STATE_SCAN);
    EXPECT_NE(std::find(states.begin(), states.end(), NMEA_STATE_IDENT), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), NMEA_STATE_ONLINE), states.end());
    EXPECT_EQ(states.back(), NMEA_STATE_BAUDRATE);
    EXPECT_EQ(FetchU32(FCID("GPSI")), (U32)GPS_TYPE_UBLOX);
    EXPECT_EQ(Internal()->eGPSType, GPS_TYPE_UBLOX);

    s_ublox.Step();
    EXPECT_EQ(Count(s_ublox.Heard(), "$PUBX,41,1,0007,0003,38400,0*20\r\n"), 3u);
    EXPECT_EQ(s_ublox.Baud(), 38400);
    s_ublox.Step(); // talks at the new rate
    Tick();
    EXPECT_EQ(Internal()->eState, NMEA_STATE_ONLINE);
    EXPECT_EQ(Internal()->pSerialInfo->nBaudRate, 38400);
    EXPECT_EQ(NmeaBench_Speed(1), 38400);
    EXPECT_EQ(s_nDetectedSignals, 1);
}

void PhaseSilent()
{
    ASSERT_EQ(Internal()->eState, NMEA_STATE_ONLINE);
    s_ublox.SetTalking(false);
    (void)NmeaBench_Sent(1);
    const std::string rate5 = "\xB5\x62\x06\x08\x06\x00\xC8\x00\x01\x00\x00\x00\xDD\x68";
    // The tick of the last detection counted one.
    for (int n = 2; n <= 13; ++n)
    {
        s_extSilent.Step();
        Tick();
        const std::string sent = NmeaBench_Sent(1);
        SCOPED_TRACE(n);
        if (n == 11)
        {
            EXPECT_NE(sent.find(rate5), std::string::npos); // hot initialisation
        }
        else if (n == 12)
        {
            EXPECT_EQ(sent.find(rate5), std::string::npos); // within 1000 ms of it
        }
        if (n < 13)
        {
            EXPECT_EQ(Internal()->eState, NMEA_STATE_ONLINE);
        }
    }
    EXPECT_EQ(Internal()->eState, NMEA_STATE_OFFLINE);
    EXPECT_EQ(Internal()->eGPSType, GPS_TYPE_DISCONNECTED);
}

void PhaseRelease()
{
    ASSERT_LT(s_nTicks, 40);
    std::string polls;
    while (s_nTicks < 39)
    {
        s_extSilent.Step();
        polls += s_extSilent.Heard();
        Tick();
    }
    EXPECT_NE(polls.find("$PSMT,0,0,0,2,appver,0*28\r\n"), std::string::npos);
    NmeaBench_UartSync();
    EXPECT_TRUE(T_UART_bChannelIsOwned(2));
    EXPECT_TRUE(Waits(SEMA_QUEUE_RX2));
    Tick(); // the 40th
    NmeaBench_UartSync();
    EXPECT_FALSE(T_UART_bChannelIsOwned(2));
    EXPECT_FALSE(Waits(SEMA_QUEUE_RX2));
    EXPECT_TRUE(Waits(SEMA_QUEUE_RX3)); // the list goes on after it
    EXPECT_EQ(NmeaBench_Speed(2), 4800);
}

void PhaseTalker()
{
    NmeaSim talker(2, NmeaSim::TALKER, 4800);
    (void)NmeaBench_Sent(2);
    NmeaBench_Pty(2).Write("\r\n"); // the line start the trigger needs
    talker.Step();
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_NMEA_DETECTED) == -5; }));
    ServeEvents();
    EXPECT_TRUE(Waits(SEMA_QUEUE_RX2));
    int rounds = 0, ticks = 0;
    while (External()->eState != NMEA_STATE_ONLINE && ticks < 60)
    {
        talker.Step();
        rounds += (int)Count(talker.Heard(), "$PUBX,04*37");
        Tick();
        ++ticks;
    }
    rounds += (int)Count(NmeaBench_Sent(2), "$PUBX,04*37");
    ASSERT_EQ(External()->eState, NMEA_STATE_ONLINE);
    EXPECT_EQ(External()->eGPSType, GPS_TYPE_LEGACY);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(FetchU32(FCID("GPSE")), (U32)GPS_TYPE_LEGACY);
    // Its sentences keep it online; it is sent nothing more.
    std::string after;
    for (int i = 0; i < 30; ++i)
    {
        talker.Step();
        after += talker.Heard();
        Tick();
    }
    EXPECT_EQ(after, "");
    EXPECT_EQ(External()->eState, NMEA_STATE_ONLINE);
    EXPECT_EQ(s_nDetectedSignals, 1);
}

void PhaseSirf()
{
    NmeaSim sirf(2, NmeaSim::SIRF, 38400);
    sirf.SetBinary(true);
    NmeaBench_OnTask([] { (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS); });
    (void)NmeaBench_Sent(2);
    std::vector<NMEA_STATE> states;
    std::string heard;
    for (int i = 0; i < 8 && External()->eState != NMEA_STATE_ONLINE; ++i)
    {
        sirf.Step();
        heard += sirf.Heard();
        Tick();
        states.push_back(External()->eState);
    }
    heard += NmeaBench_Sent(2);
    ASSERT_EQ(External()->eState, NMEA_STATE_ONLINE);
    EXPECT_EQ(External()->eGPSType, GPS_TYPE_NAVMAN);
    EXPECT_TRUE(External()->bConfiguredNavmanSBAS);
    EXPECT_FALSE(sirf.Binary());
    const std::vector<NMEA_STATE> path = {NMEA_STATE_NAVMAN_SBAS_1, NMEA_STATE_NAVMAN_SBAS_2,
                                          NMEA_STATE_NAVMAN_SBAS_3, NMEA_STATE_ONLINE};
    EXPECT_EQ(states, path);
    const size_t sbas = heard.find(std::string("\xA0\xA2\x00\x07\x85\x01", 6));
    const size_t nmea = heard.find(std::string("\xA0\xA2\x00\x18\x81\x02", 6));
    ASSERT_NE(sbas, std::string::npos);
    ASSERT_NE(nmea, std::string::npos);
    EXPECT_LT(sbas, nmea);
    // The chart set of SiRF sentences once NMEA came back.
    EXPECT_NE(heard.find(NmeaBench_Sentence("$PSRF103,04,00,05,01")), std::string::npos);
    EXPECT_NE(heard.find(NmeaBench_Sentence("$PSRF103,07,00,05,01")), std::string::npos);
}

void PhaseCompass()
{
    NmeaSim compass(2, NmeaSim::COMPASS, 38400);
    NmeaBench_OnTask([] { (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS); });
    (void)NmeaBench_Sent(2);
    for (int i = 0; i < 4 && External()->eState != NMEA_STATE_ONLINE; ++i)
    {
        compass.Step();
        Tick();
    }
    EXPECT_EQ(External()->eState, NMEA_STATE_ONLINE);
    EXPECT_EQ(External()->eGPSType, GPS_TYPE_COMPASS);
    EXPECT_EQ(FetchU32(FCID("GPSC")), 5u);
    EXPECT_EQ(compass.Heard().find("$PUBX"), std::string::npos); // no receiver queries
}

// NMEA output on and nobody on the external line: 4800, offline and locked after the scan.
void PhaseOutputOn()
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNOE"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    NmeaBench_Wake(SEMA_MBOX_NMEA); // the sentence-set request it posts to itself
    (void)NmeaBench_Sent(2);
    while (s_nTicks < 41)
    {
        s_extSilent.Step();
        Tick();
    }
    NmeaBench_UartSync();
    EXPECT_EQ(External()->eState, NMEA_STATE_OFFLINE);
    EXPECT_EQ(External()->pSerialInfo->nBaudRate, 4800);
    EXPECT_TRUE(T_NMEA_bChannelLocked(2));
    EXPECT_EQ(NmeaBench_Speed(2), 4800);
}

// The u-blox receiver (now sending the fix below once a second) with output on, the zone
// settings seeded: the clock is set from its RMC, and from the 43rd tick after run the external
// line carries the unit's own RMC with that fix.
void PhaseOutputFix()
{
    ASSERT_NO_FATAL_FAILURE(PhaseUblox());
    s_ublox.SetTalking(false); // its own canned output; the fix comes from here
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDST"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNOE"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    NmeaBench_Wake(SEMA_MBOX_NMEA);
    (void)NmeaBench_Sent(2);
    const std::string fix =
        NmeaBench_Sentence("$GPRMC,120000,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,") +
        NmeaBench_Sentence("$GPGGA,120000,4530.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,");
    std::string out;
    while (s_nTicks < 46)
    {
        s_ublox.Step();
        NmeaBench_Pty(1).Write(fix);
        s_extSilent.Step();
        Tick();
        out += NmeaBench_Sent(2);
        if (s_nTicks < 43)
        {
            EXPECT_EQ(out.find("$INRMC"), std::string::npos) << s_nTicks;
        }
    }
    std::ifstream date(std::string(L_UTILS_cpGetScratchPtr()) + "/sysdate");
    std::string line;
    std::getline(date, line);
    EXPECT_EQ(line, "2024.06.15-12:00:00");
    const size_t at = out.find("$INRMC,");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string rmc = out.substr(at, out.find('\n', at) + 1 - at);
    EXPECT_NE(rmc.find("4529.9999,N,12239.9999,W,10.0,90.0,150624,"), std::string::npos) << rmc;
    EXPECT_EQ(NmeaBench_Sentence(rmc.substr(0, rmc.find('*'))), rmc);
}

// Each scenario needs the task fresh from its run: one per process, as ctest runs them.
bool Fresh()
{
    static int s_nStarted = 0;
    if (s_nStarted++ > 0) return false;
    Start();
    return true;
}
} // namespace

TEST(NmeaRun, UbloxAt9600IsFoundIdentifiedAndMovedTo38400)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseUblox();
}

TEST(NmeaRun, SilentReceiverGetsAHotStartThenStartsOver)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    ASSERT_NO_FATAL_FAILURE(PhaseUblox());
    PhaseSilent();
}

TEST(NmeaRun, SilentExternalLineIsReleasedOnTheFortiethTick)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseRelease();
}

TEST(NmeaRun, PlainTalkerIsTakenAsItIsAfterThreeRounds)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    ASSERT_NO_FATAL_FAILURE(PhaseRelease());
    PhaseTalker();
}

TEST(NmeaRun, SirfInBinaryIsSetUpForSbasAndSwitchedToNmea)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseSirf();
}

TEST(NmeaRun, HeadingCompassGoesStraightOnline)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseCompass();
}

TEST(NmeaRun, OutputCarriesTheReceiversFixAndItsClockIsSet)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseOutputFix();
}

TEST(NmeaRun, OutputOnWithoutAReceiverEndsAt4800Offline)
{
    if (!Fresh()) GTEST_SKIP() << "needs a process of its own";
    PhaseOutputOn();
}
