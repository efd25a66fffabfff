// The sentence parser driven as the receivers drive it: sentences through the receive machine
// of a port (bytes on the internal line's pseudo-terminal for the u-blox fix), then the store
// items and the recorded system date they leave. Each test runs in a process of its own.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_utils.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "lsvc/l_clock.h"
#include "system/state.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
FOURCHARID Id(const char* s)
{
    return FOURCHARID(s[0], s[1], s[2], s[3]);
}
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override { NmeaBench_SetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);

const char kRmc[] = "$GPRMC,120000,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,";
const char kGga[] = "$GPGGA,120000,4530.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,";
constexpr double kKnot = 1852.0 / 3600.0;

NMEA_PORT_INFO* Internal()
{
    return T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
}
NMEA_PORT_INFO* External()
{
    return T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
}

void Feed(NMEA_PORT_INFO* p, const std::string& body)
{
    const std::string bytes = NmeaBench_Sentence(body);
    NmeaBench_OnTask(
        [&]
        {
            int counted = 0;
            for (unsigned char c : bytes)
                T_NMEA_vHandleReceiveEntry(p, (U16)c, &counted);
        });
}

bool Has(const char* id)
{
    U32 v = 0;
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(Id(id), &v, &valid, nullptr) && valid;
}
U32 U(const char* id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(Id(id), &v, nullptr, nullptr);
    return v;
}
S32 S(const char* id)
{
    S32 v = 0x7EAD;
    (void)H_DATABASE_bFetchS32(Id(id), &v, nullptr, nullptr);
    return v;
}
F32 F(const char* id)
{
    F32 v = -999.0f;
    (void)H_DATABASE_bFetchFloat(Id(id), &v, nullptr, nullptr);
    return v;
}
void Forget(std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        H_DATABASE_vDeleteEntry(Id(id));
}

std::string SysDate()
{
    std::ifstream f(std::string(L_UTILS_cpGetScratchPtr()) + "/sysdate");
    std::string s;
    std::getline(f, s);
    return s;
}

std::string Rmc(const char* time, const char* date, const char* speed = "10.0", const char* course = "90.0")
{
    return std::string("$GPRMC,") + time + ",A,4530.0000,N,12240.0000,W," + speed + "," + course + "," +
           date + ",,";
}
} // namespace

// A u-blox receiver's RMC as bytes on the internal line's pseudo-terminal: the fix in Mercator metres,
// degrees and the last position, speed, heading, date-time; the clock is set first, not 30 minutes later,
// again after 61 minutes.
TEST(NmeaParse, UbloxRmcPublishesTheFixAndSetsTheClockHourly)
{
    Feed(Internal(), "$PUBX,00");
    ASSERT_EQ(Internal()->eGPSType, GPS_TYPE_UBLOX);
    g_sNmea.bIgnoreInput = FALSE; // as after run
    NmeaBench_Receive(1, NmeaBench_Sentence(kRmc));
    NmeaBench_Wake(SEMA_QUEUE_RX1);
    EXPECT_EQ(S("ILAT"), 5670188);
    EXPECT_EQ(S("ILON"), -13655728);
    EXPECT_EQ(S("SLAT"), 5670188);
    EXPECT_EQ(S("SLON"), -13655728);
    EXPECT_NEAR(F("ILTD"), 45.5, 1e-4);
    EXPECT_NEAR(F("ILND"), -122.6667, 1e-4);
    void* pos = nullptr;
    EXPECT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("IPOS"), &pos, nullptr, nullptr) && pos);
    EXPECT_EQ(U("IDTM"), 1718452800u);
    EXPECT_EQ(U("ITME"), 1718452800u);
    EXPECT_EQ(U("STDB"), 1213461000u);
    EXPECT_FLOAT_EQ(F("IHDG"), 90.0f);
    EXPECT_NEAR(F("ISOG"), 10.0 * kKnot, 1e-4);
    EXPECT_TRUE(Has("IMGV"));
    EXPECT_EQ(SysDate(), "2024.06.15-12:00:00");
    Feed(Internal(), Rmc("123000", "150624"));
    EXPECT_EQ(U("IDTM"), 1718452800u + 1800u);
    EXPECT_EQ(SysDate(), "2024.06.15-12:00:00");
    Feed(Internal(), Rmc("130100", "150624"));
    EXPECT_EQ(SysDate(), "2024.06.15-13:01:00");
}

// The clock follows only the source whose fix the store took: a weaker port's time, even an
// hour off, is not written.
TEST(NmeaParse, OnlyTheAcceptedSourceSetsTheClock)
{
    Feed(External(), kRmc); // external (priority 6) is stronger than internal (7)
    EXPECT_EQ(SysDate(), "2024.06.15-12:00:00");
    void* pv = nullptr;
    ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("IPOS"), &pv, nullptr, nullptr) && pv);
    const POSITION before = *(const POSITION*)pv;
    Feed(Internal(), "$GPRMC,150000,A,1000.0000,S,01000.0000,E,10.0,90.0,150624,,");
    EXPECT_EQ(U("IDTM"), 1718452800u);
    EXPECT_EQ(SysDate(), "2024.06.15-12:00:00");
    EXPECT_EQ(S("ILAT"), 5670188);
    EXPECT_DOUBLE_EQ(((const POSITION*)pv)->lat, before.lat); // the weaker fix is not the current one
    EXPECT_DOUBLE_EQ(((const POSITION*)pv)->lon, before.lon);
}

// Impossible times and dates and unchecked position digits are dropped whole: no fix, no date.
TEST(NmeaParse, BadFieldsPublishNothing)
{
    const char* cases[] = {
        "$GPRMC,250000,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,", // hour 25
        "$GPRMC,126100,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,", // minute 61
        "$GPRMC,120000,A,4530.0000,N,12240.0000,W,10.0,90.0,310624,,", // 31 June
        "$GPRMC,120000,A,4530.0000,N,12240.0000,W,10.0,90.0,151324,,", // month 13
        "$GPRMC,12000,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,",  // short time
        "$GPRMC,120000,V,4530.0000,N,12240.0000,W,10.0,90.0,150624,,", // void
        "$GPRMC,120000,A,4575.0000,N,12240.0000,W,10.0,90.0,150624,,", // 75 minutes
        "$GPRMC,120000,A,45x0.0000,N,12240.0000,W,10.0,90.0,150624,,", // not a digit
        "$GPRMC,120000,A,4530.0000,X,12240.0000,W,10.0,90.0,150624,,", // hemisphere
        "$GPGGA,120000,4575.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,",
        "$GPGGA,120000,4530.0000,N,122A0.0000,W,1,08,0.9,12.5,M,,M,,",
        "$GPGGA,120000,4530.0000,N,12240.0000,W,0,08,0.9,12.5,M,,M,,",  // quality 0
        "$GPRMCX,120000,A,4530.0000,N,12240.0000,W,10.0,90.0,150624,,", // six letters
    };
    for (const char* c : cases)
    {
        Forget({"ILAT", "ILON", "IDTM", "ISOG", "ISAN"});
        Feed(External(), c);
        EXPECT_FALSE(Has("ILAT")) << c;
        EXPECT_FALSE(Has("IDTM")) << c;
        EXPECT_FALSE(Has("ISAN")) << c;
    }
    EXPECT_EQ(SysDate(), "");
}

// GGA: fix quality, satellites, dilution, altitude, station; without a position quality 0,
// no satellites, and the last known position back in ILAT/ILON; a change of quality tells UGPS.
TEST(NmeaParse, GgaFixQualityAndTheLastKnownPosition)
{
    Feed(External(), kGga);
    EXPECT_EQ(U("IPFI"), 1u);
    EXPECT_EQ(U("ISAN"), 8u);
    EXPECT_FLOAT_EQ(F("IHDP"), 0.9f);
    EXPECT_FLOAT_EQ(F("IALT"), 12.5f);
    EXPECT_EQ(U("IDGS"), 0u);
    EXPECT_EQ(S("ILAT"), 5670188);
    EXPECT_EQ(U("UGPS"), 1u);
    Forget({"ISAN", "UGPS"});
    Feed(External(), "$GPGGA,120000,4530.0000,N,12240.0000,W,2,00,0.9,12.5,M,,M,,");
    EXPECT_EQ(U("ISAN"), 12u); // a fix without a count
    EXPECT_EQ(U("UGPS"), 1u);
    Forget({"ISAN", "UGPS"});
    Feed(External(), "$GPGGA,120000,4530.0000,N,12240.0000,W,2,05,0.9,12.5,M,,M,,");
    EXPECT_FALSE(Has("UGPS"));
    Forget({"ISAN"});
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 1, 6, D_POSITION_LAT_MM, nullptr, 4);
    Feed(External(), "$GPGGA,120000,,,,,0,00,,,M,,M,,");
    EXPECT_EQ(U("IPFI"), 0u);
    EXPECT_EQ(External()->u32PFI, 0u);
    EXPECT_FALSE(Has("ISAN"));
    EXPECT_EQ(S("ILAT"), 5670188);
}

// The variation is the model's at the fix, computed again only when the fix leaves its cell of
// 0.01 degree or the day changes: a fix 18 m on keeps the value, one 11 km on or a day later
// gets its own.
TEST(NmeaParse, VariationIsReusedWithinItsCellAndDay)
{
    const U32 day = 1718452800u; // 2024-06-15 12:00 UTC
    const struct
    {
        const char *lat, *time, *date;
        double latDeg;
        U32 u32When; // the time the value is the model's at
    } steps[] = {{"4530.0000", "120000", "150624", 45.5, day},
                 {"4530.0100", "120010", "150624", 45.5, day},
                 {"4536.0000", "120020", "150624", 45.6, day + 20},
                 {"4536.0000", "120020", "160624", 45.6, day + 86400 + 20}};
    for (const auto& s : steps)
    {
        Feed(External(),
             std::string("$GPRMC,") + s.time + ",A," + s.lat + ",N,12240.0000,W,10.0,90.0," + s.date + ",,");
        EXPECT_EQ(F("IMGV"), (F32)dMagneticVariation(0.0, s.latDeg, -122.0 - 40.0 / 60, s.u32When)) << s.lat;
    }
}

// A plain receiver on the internal line: a steady 5 m/s reaches ISOG as 0.5 after one RMC and
// 5 after ten; standing still, a crawl counts as 0 and keeps the previous course.
TEST(NmeaParse, PlainReceiverSpeedIsSmoothed)
{
    Internal()->eGPSType = GPS_TYPE_LEGACY;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), 0, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    const std::string kn = std::to_string(5.0 / kKnot);
    Feed(Internal(), Rmc("120000", "150624", kn.c_str()));
    EXPECT_NEAR(F("ISOG"), 0.5, 1e-3);
    for (int i = 0; i < 9; ++i)
        Feed(Internal(), Rmc("120001", "150624", kn.c_str()));
    EXPECT_NEAR(F("ISOG"), 5.0, 1e-3);
}

// Heading follows the course from 0.12 m/s on the internal port, 0.09 m/s on the external one;
// an empty course keeps the heading, and on the internal port while moving asks for SCCG.
TEST(NmeaParse, HeadingThresholdsByPort)
{
    Feed(Internal(), "$PUBX,00");
    Feed(External(), "$PUBX,00");
    const std::string slow = std::to_string(0.10 / kKnot);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, 9, D_HEADING, nullptr, 4);
    Feed(Internal(), Rmc("120000", "150624", slow.c_str(), "123.0"));
    EXPECT_FLOAT_EQ(F("IHDG"), 45.0f);
    Feed(External(), Rmc("120000", "150624", slow.c_str(), "123.0"));
    EXPECT_FLOAT_EQ(F("IHDG"), 123.0f);
    // SCCG starts FALSE here (the task's start writes TRUE): only the internal RMC sets it.
    const std::string moving = std::to_string(0.3 / kKnot);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCCG"), FALSE, 15, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    Internal()->bCalculateCOG = External()->bCalculateCOG = FALSE;
    BOOLEAN b = TRUE;
    Feed(External(), Rmc("120000", "150624", moving.c_str(), ""));
    EXPECT_FLOAT_EQ(F("IHDG"), 123.0f);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCCG"), &b, nullptr, nullptr) && !b);
    EXPECT_FALSE(External()->bCalculateCOG);
    Feed(Internal(), Rmc("120000", "150624", moving.c_str(), ""));
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCCG"), &b, nullptr, nullptr) && b);
    EXPECT_TRUE(Internal()->bCalculateCOG);
}

// AIS sentences go to the decoder; the port's GGA and RMC are still read afterwards.
TEST(NmeaParse, AisOnAPortLeavesItsFixSentencesParsed)
{
    Feed(External(), "$PSMTX,1,2");
    Feed(External(), "!AIVDO,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0");
    Feed(External(), kGga);
    EXPECT_EQ(U("IPFI"), 1u);
    EXPECT_EQ(S("ILAT"), 5670188);
}

// Receiver identification: TXT re-initialises only while the port is identifying; PSRF and
// its position error; PUBX moves the internal line to 38400.
TEST(NmeaParse, IdentifyingSentences)
{
    NMEA_PORT_INFO* p = Internal();
    p->eGPSType = GPS_TYPE_NAVMAN;
    p->eState = NMEA_STATE_ONLINE;
    const std::string before = NmeaBench_Sent(1);
    Feed(p, "$GPTXT,01,01,02,ANTSTATUS=OK");
    EXPECT_EQ(NmeaBench_Sent(1), before);
    p->eState = NMEA_STATE_IDENT;
    Feed(p, "$GPTXT,01,01,02,ANTSTATUS=OK");
    EXPECT_NE(NmeaBench_Sent(1), before);
    p->eState = NMEA_STATE_ONLINE;
    Feed(p, "$PSRFEPE,120000.00,A,1.2,6.5,0.0,0.1,180.0");
    EXPECT_FLOAT_EQ(F("IEPE"), 6.5f);
    EXPECT_FLOAT_EQ(p->fPositionError, 6.5f);
    Feed(p, "$PUBX,00");
    EXPECT_EQ(p->eGPSType, GPS_TYPE_UBLOX);
    EXPECT_EQ(p->pSerialInfo->nNewBaudRate, 38400);
}

// A known sentence one field short of what its handler reads is dropped whole, though the
// detection step still runs; with exactly that many fields it is handled. RMC's two fields
// show only in its log line for a damaged time; GSV has no least count.
TEST(NmeaParse, ShortSentencesAreDroppedWhole)
{
    struct Case
    {
        const char* shorter;
        const char* enough;
        const char* item; // published when handled (or null)
        const char* log;  // logged when handled (or null)
    };
    const Case cases[] = {
        {"$GPGGA,120000,4530.0000,N,12240.0000,W,1", "$GPGGA,120000,4530.0000,N,12240.0000,W,1,08", "IPFI",
         nullptr},
        {"$GPRMC,ab1234", "$GPRMC,ab1234,", nullptr, "RMC time ab1234 dropped"},
        {"$HCHDG,44.5", "$HCHDG,44.5,", "IHDM", nullptr},
        {"$GPHDT,10.0", "$GPHDT,10.0,T", "IHDT", nullptr},
        {"$GPHDM,10.0", "$GPHDM,10.0,M", "IHDM", nullptr},
        {"$GPROT,1.5", "$GPROT,1.5,A", "IROT", nullptr},
        {"$GPGSA,A,3", "$GPGSA,A,3,", "IGSM", nullptr},
        {"$GNGSA,A,3", "$GNGSA,A,3,", "IGSM", nullptr},
    };
    for (const Case& c : cases)
    {
        for (const char* body : {c.shorter, c.enough})
        {
            NMEA_PORT_INFO* p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
            p->nDataTimeout = 3;
            if (c.item) Forget({c.item});
            testing::internal::CaptureStdout();
            Feed(p, body);
            const std::string log = testing::internal::GetCapturedStdout();
            const bool handled = body == c.enough;
            EXPECT_EQ(p->nDataTimeout, 0) << body; // the detection step ran
            if (c.item)
            {
                EXPECT_EQ(Has(c.item), handled) << body;
            }
            if (c.log)
            {
                EXPECT_EQ(log.find(c.log) != std::string::npos, handled) << body << "\n" << log;
            }
        }
    }
    // GSV takes the satellite channels before it checks its own count: one field is enough to
    // keep a weaker source's satellites out.
    Feed(External(), "$GPGSV,1");
    Feed(Internal(), "$GPGSV,1,1,01,06,45,123,40");
    EXPECT_FALSE(Has("ISA1"));
}

// TXT re-initialises an identifying receiver only on a serial port.
TEST(NmeaParse, IdentificationOnlyOnASerialPort)
{
    NMEA_PORT_INFO* p = Internal();
    p->eGPSType = GPS_TYPE_NAVMAN;
    p->eState = NMEA_STATE_IDENT;
    p->ePortType = NMEA_PORT_TYPE_NETWORK;
    const std::string before = NmeaBench_Sent(1);
    Feed(p, "$GPTXT,01,01,02,ANTSTATUS=OK");
    EXPECT_EQ(NmeaBench_Sent(1), before);
    p->ePortType = NMEA_PORT_TYPE_SERIAL;
    Feed(p, "$GPTXT,01,01,02,ANTSTATUS=OK");
    EXPECT_NE(NmeaBench_Sent(1), before);
}

// HDG: offset applied to the sensor heading, true heading from the variation; a bad variation
// direction stops before the true heading. The five-sample mean is continuous across north.
TEST(NmeaParse, HdgOffsetAndTrueHeadingAcrossNorth)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SCHO"), 10, 2, D_SIGNED32, nullptr, DB_NEVER_EXPIRES);
    Feed(External(), "$GPHDG,45.0,0.0,E,3.5,W");
    EXPECT_FLOAT_EQ(F("IHDM"), 55.0f);
    EXPECT_FLOAT_EQ(F("IHDC"), 51.5f); // first sample passes through
    Forget({"IHDC"});
    Feed(External(), "$GPHDG,45.0,0.0,E,3.5,X");
    EXPECT_FALSE(Has("IHDC"));
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SCHO"), 0, 2, D_SIGNED32, nullptr, DB_NEVER_EXPIRES);
    for (int i = 0; i < 5; ++i)
        Feed(External(), "$GPHDG,358.0,0.0,E,0.0,E");
    for (const char* h : {"358.0", "359.0", "1.0", "2.0", "3.0"})
        Feed(External(), std::string("$GPHDG,") + h + ",0.0,E,0.0,E");
    EXPECT_NEAR(F("IHDC"), 0.6, 1e-3);
    Feed(External(), "$GPROT,12.5,V");
    EXPECT_FALSE(Has("IROT"));
    Feed(External(), "$GPROT,12.5,A");
    EXPECT_FLOAT_EQ(F("IROT"), 12.5f);
    Feed(External(), "$GPHDT,77.0,T");
    EXPECT_FLOAT_EQ(F("IHDT"), 77.0f);
}

// GSV: packed channels, the in-use bit from GSA, invalid satellites empty, the last sentence
// of a report clears the channels after it, a sentence numbered 6 reads nothing.
TEST(NmeaParse, GsvChannelsAndTheSatellitesInUse)
{
    Feed(External(), "$GPGSA,A,3,07,,,,,,,,,,,,1.5,0.9,1.2");
    EXPECT_EQ(U("IGSM"), 3u);
    for (int ch = 1; ch <= 20; ++ch)
        (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID('I', 'S', 'A', ch <= 9 ? '0' + ch : 'A' + ch - 10),
                                              1, 9, D_SAT_DATA, nullptr, 4);
    Feed(External(), "$GPGSV,3,1,12,07,45,123,40,08,91,10,30,09,10,360,30,100,10,10,30");
    EXPECT_EQ(U("ISA1"), 0x80000000u | 7u | (45u << 8) | (123u << 15) | (40u << 24));
    EXPECT_EQ(U("ISA2"), 0u);
    EXPECT_EQ(U("ISA3"), 0u);
    EXPECT_EQ(U("ISA4"), 0u);
    Feed(External(), "$GPGSV,3,6,12,11,45,123,40");
    EXPECT_EQ(U("ISAK"), 1u);
    Feed(External(), "$GPGSV,3,3,12,21,10,20,30");
    EXPECT_EQ(U("ISA9"), 21u | (10u << 8) | (20u << 15) | (30u << 24));
    EXPECT_EQ(U("ISAC"), 1u);
    for (const char* id : {"ISAD", "ISAG", "ISAK"})
        EXPECT_EQ(U(id), 0u) << id;
}

// The stronger source owns the satellite items; the weaker takes over once it has been silent
// for 3 s and its items have expired.
TEST(NmeaParse, GsvOwnershipAndTakeOver)
{
    Feed(External(), "$GPGSV,1,1,01,05,45,123,40");
    Feed(Internal(), "$GPGSV,1,1,01,06,45,123,40");
    EXPECT_EQ(U("ISA1") & 0xFF, 5u);
    L_CLOCK_vTestAdvance(2500);
    Feed(Internal(), "$GPGSV,1,1,01,06,45,123,40");
    EXPECT_EQ(U("ISA1") & 0xFF, 5u);
    L_CLOCK_vTestAdvance(1600); // the owner silent over 3 s and its items past their 4 s
    Feed(Internal(), "$GPGSV,1,1,01,06,45,123,40");
    EXPECT_EQ(U("ISA1") & 0xFF, 6u);
}

// GNGSA per system in a row builds one list; the first GNGSA after another sentence restarts it.
TEST(NmeaParse, GngsaListRestartsWithEachReport)
{
    Feed(External(), "$GNGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2");
    Feed(External(), "$GNGSA,A,3,65,66,,,,,,,,,,,1.5,0.9,1.2");
    const int* l = External()->pnSatsInUse;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l[0], 1);
    EXPECT_EQ(l[2], 65);
    Feed(External(), kGga);
    Feed(External(), "$GNGSA,A,3,03,,,,,,,,,,,,1.5,0.9,1.2");
    Feed(External(), "$GNGSA,A,3,70,,,,,,,,,,,,1.5,0.9,1.2");
    EXPECT_EQ(l[0], 3);
    EXPECT_EQ(l[1], 70);
    EXPECT_EQ(l[2], 0);
}

// In-line test records: the average signal of a recorded satellite, else the summary code.
TEST(NmeaParse, InlineTestAnswer)
{
    g_sNmea.u32SystemState = STATE_INLINE_TEST;
    Internal()->bDataReceived = TRUE;
    for (int i = 0; i < 10; ++i)
        Feed(Internal(), "$GPGSV,1,1,03,03,10,10,40,07,10,10,30,21,10,10,20");
    g_sNmea.u32SystemState = STATE_NORMAL_RUN;
    EXPECT_EQ(T_NMEA_u32GetAvgCnoValues(7), 30u);
    EXPECT_EQ(T_NMEA_u32GetAvgCnoValues(12), 1321u);
}

// Regression streams: every tests/fixtures/nmea/NAME.log (a receiver's bytes, fed to the
// external port's receive machine) with NAME.chk, one "ITEM kind value" line per store item it
// publishes (kind s, u or f).
TEST(NmeaParse, RegressionStreams)
{
    const std::string dir = std::string(LORVAT_SOURCE_DIR) + "/tests/fixtures/nmea/";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".log") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        std::ifstream chk(dir + name + ".chk");
        ASSERT_TRUE(chk) << name;
        std::vector<std::array<std::string, 3>> want;
        for (std::string id, kind, value; chk >> id >> kind >> value;)
            want.push_back({id, kind, value});
        for (const auto& w : want)
            H_DATABASE_vDeleteEntry(Id(w[0].c_str()));
        (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
        std::ifstream log(dir + name + ".log", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        NmeaBench_OnTask(
            [&]
            {
                int counted = 0;
                for (unsigned char c : bytes)
                    T_NMEA_vHandleReceiveEntry(External(), (U16)c, &counted);
            });
        for (const auto& w : want)
        {
            const char* id = w[0].c_str();
            ASSERT_TRUE(Has(id)) << name << " " << id;
            if (w[1] == "s")
                EXPECT_EQ(S(id), std::stol(w[2])) << name << " " << id;
            else if (w[1] == "u")
                EXPECT_EQ(U(id), std::stoul(w[2])) << name << " " << id;
            else
                EXPECT_NEAR(F(id), std::stod(w[2]), 1e-3) << name << " " << id;
        }
    }
}

// Fix type and its text from the fix mode and quality.
TEST(NmeaParse, FixTypeFromModeAndQuality)
{
    struct
    {
        U32 mode, pfi;
        GPSFixType type;
        const char* text;
    } cases[] = {{3, 1, GPS_FIXTYPE_3D, "3D Fix"},         {2, 1, GPS_FIXTYPE_2D, "2D Fix"},
                 {1, 1, GPS_FIXTYPE_NONE, "Unknown"},      {3, 0, GPS_FIXTYPE_NONE, "No Fix"},
                 {3, 2, GPS_FIXTYPE_ENHANCED, "Enhanced"}, {7, 1, GPS_FIXTYPE_UNKNOWN, "Unknown"}};
    for (const auto& c : cases)
    {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), c.mode, 2, D_UNKNOWN, nullptr, 4);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), c.pfi, 2, D_UNKNOWN, nullptr, 4);
        EXPECT_EQ(T_NMEA_pFixTypeEnum(), c.type) << c.mode << "/" << c.pfi;
        EXPECT_STREQ(T_NMEA_pFixType()[0], c.text) << c.mode << "/" << c.pfi;
    }
    Forget({"IPFI"});
    EXPECT_EQ(T_NMEA_pFixTypeEnum(), GPS_FIXTYPE_NONE);
    EXPECT_STREQ(T_NMEA_pFixType()[0], "No Fix");
}
