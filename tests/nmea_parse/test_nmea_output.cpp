// NMEA output: the store seeded as the position sources and the navigation task leave it, one
// output call at a time, the sentences read from the external line's pseudo-terminal.
#include "graphics/u_wstring.h"
#include "position/nv.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include "system/language.h"
#include "lsvc/l_clock.h"
#include <gtest/gtest.h>
#include <climits>
#include <sstream>

namespace
{
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override { NmeaBench_SetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);
constexpr double kKnot = 1852.0 / 3600.0;

FOURCHARID Id(const char* s)
{
    return FOURCHARID(s[0], s[1], s[2], s[3]);
}
void SetS32(const char* id, S32 v, U32 timeout = 4)
{
    (void)H_DATABASE_bUpdateEverythingS32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, timeout);
}
void SetU32(const char* id, U32 v, U32 timeout = 4)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, timeout);
}
void SetF(const char* id, F32 v, U32 timeout = 4)
{
    (void)H_DATABASE_bUpdateEverythingFloat(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, timeout);
}
void SetB(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void Outputs(BOOLEAN on)
{
    SetB("SNOE", on);
    SetB("SNGE", TRUE);
    SetB("SNNE", TRUE);
}

// The fix of the RMC: 45 30 N, 122 40 W, 15 June 2024 12:00:00, 90 degrees, 10 knots.
void Fix()
{
    SetS32("ILAT", 5670188);
    SetS32("ILON", -13655728);
    SetU32("IDTM", 1718452800u);
    SetF("IHDG", 90.0f);
    SetF("ISOG", (F32)(10.0 * kKnot));
    SetF("IMGV", 15.2f);
    SetU32("IPFI", 1);
    SetS32("SLTZ", 0, DB_NEVER_EXPIRES);
    SetB("SDST", FALSE);
}

// One output call; its sentences one per line, without CR LF.
std::vector<std::string> Call()
{
    NmeaBench_OnTask([] { T_NMEA_vHandleTransmit(); });
    std::vector<std::string> out;
    std::istringstream in(NmeaBench_Sent(2));
    for (std::string line; std::getline(in, line);)
    {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Sentence starting with prefix in the list, else "".
std::string Find(const std::vector<std::string>& v, const std::string& prefix)
{
    for (const std::string& s : v)
        if (s.compare(0, prefix.size(), prefix) == 0) return s;
    return "";
}

// The head of the sentence that starts like want, as long as want (to compare with want).
std::string Head(const std::vector<std::string>& v, const std::string& want)
{
    return Find(v, want.substr(0, 6)).substr(0, want.size());
}

#define EXPECT_HEAD(v, want) EXPECT_EQ(Head(v, want), want)

std::string Names(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v)
        s += x.substr(3, 3) + " ";
    return s;
}
} // namespace

// With output off nothing is sent but the cycle moves on; then every second DPT, HDG, HDT and
// the rest by the four-step cycle, void without a fix.
TEST(NmeaOutput, CycleAndVoidFormsWithoutAFix)
{
    (void)NmeaBench_Sent(2);
    Outputs(FALSE);
    EXPECT_TRUE(Call().empty()); // step 0
    Outputs(TRUE);
    const auto s1 = Call();
    EXPECT_EQ(Names(s1), "DPT HDG HDT RMC ");
    EXPECT_EQ(s1[1], "$INHDG,,,V,,V*60");
    EXPECT_EQ(s1[3], "$INRMC,,V,,,,,,,,,*21");
    const auto s2 = Call();
    EXPECT_EQ(Names(s2), "DPT HDG HDT GGA ZDA MTW ");
    EXPECT_HEAD(s2, "$INGGA,,,,,,0,,,,,,,,*");
    EXPECT_EQ(Names(Call()), "DPT HDG HDT RMC ");
    EXPECT_EQ(Names(Call()), "DPT HDG HDT GLL VTG MTW ");
    EXPECT_HEAD(Call(), "$INDPT,,*"); // depth missing: void
}

// The RMC, the talker choice, speed from the GPS (not the water speed sensor), and
// HDG/HDT void when the compass headings are stale.
TEST(NmeaOutput, FullSentencesFromTheFix)
{
    (void)NmeaBench_Sent(2);
    Outputs(TRUE);
    Fix();
    H_DATABASE_vDeleteEntry(FCID("ISPD")); // no speed sensor
    const auto s0 = Call();
    EXPECT_HEAD(s0, "$INGLL,4529.9999,N,12239.9999,W,120000,A*");
    EXPECT_HEAD(s0, "$INVTG,90.0,T,74.8,M,10.0,N,18.5,K*");
    EXPECT_EQ(Find(s0, "$INHDG"), "$INHDG,,,V,,V*60"); // no compass heading
    EXPECT_HEAD(s0, "$INHDT,,T*");
    SetF("IHDM", 80.0f);
    SetF("IHDC", 95.5f);
    const auto s1 = Call();
    EXPECT_EQ(Find(s1, "$INRMC"), "$INRMC,120000,A,4529.9999,N,12239.9999,W,10.0,90.0,150624,15.2,E*4C");
    EXPECT_HEAD(s1, "$INHDG,80.0,,,15.2,E*");
    EXPECT_HEAD(s1, "$INHDT,95.5,T*");
    SetF("IHDM", 80.0f, 1);
    SetF("ISOG", 5.0f, 1);
    L_CLOCK_vTestAdvance(1500); // both expire
    SetU32("IDTM", 1718452801u);
    NmeaBench_SetU32("SNTP", NMEA_TALKER_ID_GP);
    const auto s2 = Call();
    EXPECT_HEAD(s2, "$GPHDG,,,V,,V*");
    EXPECT_HEAD(s2, "$GPGGA,,,,,,0,,,,,,,,*"); // speed expired: void
    NmeaBench_SetU32("SNTP", NMEA_TALKER_ID_IN);
}

// Minutes that round up to 60 carry into the degrees (once printed as "60.0000"); latitude
// and longitude 0 are north and east; the ZDA zone fields.
TEST(NmeaOutput, PositionRoundingAndZone)
{
    (void)NmeaBench_Sent(2);
    Outputs(TRUE);
    Fix();
    // A point whose minutes lie within 0.00005 below 60 (a metre is coarser than that, so
    // look for one below some whole degree).
    bool found = false;
    int deg = 0;
    for (deg = 1; deg < 80 && !found; ++deg)
    {
        POSITION p{(double)deg, 0.0}, q{};
        POINT mm{};
        ASSERT_EQ(nv_DegrToMeter(&p, &mm), NV_SUCCESS);
        for (S32 y : {mm.y, mm.y - 1})
        {
            const POINT t{0, y};
            if (!found && nv_MeterToDegr(&t, &q) == NV_SUCCESS && q.lat < deg &&
                (q.lat - (deg - 1)) * 60.0 >= 59.99995)
            {
                found = true;
                SetS32("ILAT", y);
            }
        }
    }
    ASSERT_TRUE(found);
    SetS32("ILON", 0);
    SetS32("SLTZ", -330, DB_NEVER_EXPIRES);
    char want[40];
    std::snprintf(want, sizeof want, "$INGLL,%02d00.0000,N,00000.0000,E,", deg - 1);
    EXPECT_HEAD(Call(), std::string(want));
    (void)Call();
    EXPECT_HEAD(Call(), "$INZDA,120000,15,06,2024,-05,30*");
    SetS32("SLTZ", 60, DB_NEVER_EXPIRES);
    SetB("SDST", TRUE);
    (void)Call();
    (void)Call();
    (void)Call();
    EXPECT_HEAD(Call(), "$INZDA,120000,15,06,2024,02,00*");
    SetS32("SLTZ", INT32_MAX, DB_NEVER_EXPIRES); // a damaged settings file: no overflow
    (void)Call();
    (void)Call();
    (void)Call();
    EXPECT_HEAD(Call(), "$INZDA,120000,15,06,2024,99,59*");
}

// Navigating: APB, BWR and RMB with the navigation task's values; RMB caps the cross-track
// error at 9.99 nm, APB does not; in a wide-text language the names are stand-ins.
TEST(NmeaOutput, NavigationSentences)
{
    (void)NmeaBench_Sent(2);
    Outputs(TRUE);
    Fix();
    SetU32("INIP", 1);
    SetU32("IOWP", 4);
    SetU32("IDWP", 5);
    SetF("ITRK", 45.0f);
    SetF("IBRG", 50.0f);
    SetF("IXTE", -12.5f * 1852.0f);
    SetF("IDTG", 1852.0f * 2000.0f);
    SetF("IDCV", (F32)(4.0 * kKnot));
    SetB("IACE", FALSE);
    SetB("IPPD", TRUE);
    SetU32("SLNG", LANGUAGE_JAPANESE, DB_NEVER_EXPIRES);
    U_WSTRING_vUpdateCurrentLanguage();
    const auto s0 = Call();
    EXPECT_HEAD(s0, "$INAPB,A,A,12.500,R,N,V,A,45.0,T,NEXT_WPT,50.0,T,50");
    EXPECT_HEAD(s0, "$INBWR,120000,0000.0000,N,00000.0000,E,50.0,T,34.8,M,2000.000,N,NE");
    const auto s1 = Call();
    EXPECT_HEAD(s1, "$INRMB,A,9.990,R,PREV_WPT,NEXT_WPT,0000.0000,N,00000.0000,E,999.900,50");
    EXPECT_NE(Find(s1, "$INRMB").find(",4.0,A*"), std::string::npos);
    SetU32("INIP", 0); // not navigating: none of the three
    EXPECT_EQ(Find(Call(), "$INAPB"), "");
    SetU32("SLNG", 0, DB_NEVER_EXPIRES);
    U_WSTRING_vUpdateCurrentLanguage();
}
