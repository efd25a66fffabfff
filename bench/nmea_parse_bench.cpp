// NMEA text through the receive machine and the sentence parser of the external port, byte by
// byte through T_NMEA_vHandleReceiveEntry (framing, checksum, parse, store writes and the
// detection step), in sentences per second:
// - a receiver's fix, satellites and heading (GGA, GSA, GSV, HDG: the figure kept since the
//   first measurement);
// - a minute of mixed traffic as a receiver and a compass send it (RMC, GGA, GSA, three GSV,
//   VTG, HDG each second, the boat moving at 6 knots), set beside a plain copy of the same
//   bytes in the same run.
// The program runs on a host root of its own, so RMC's clock setting is only recorded.
// Figures: bench/figures.md.
#include "tasks/task_table.h"
#include "support/nmea_sentence.h"
#include "lsvc/l_utils.h"
#include "position/t_nmea.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include "bench_root.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
NMEA_PORT_INFO* prvPort(void)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       (void)BenchRoot_sLayOut();
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       U_CONVERT_vInitialiseConversionUtility();
                   });
    return T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
}

// One second of traffic at second s: the boat runs north-east at 6 knots from 45.5 N 122.67 W.
std::string prvSecond(int s)
{
    const double metres = 6 * 1852.0 / 3600.0 * s;
    const double lat = 45.5 + metres * std::cos(M_PI / 4) / 111120.0;
    const double lon = -122.67 + metres * std::sin(M_PI / 4) / (111120.0 * std::cos(45.5 * M_PI / 180));
    char t[16], la[32], lo[32], body[160];
    std::snprintf(t, sizeof t, "12%02d%02d.00", s / 60 % 60, s % 60);
    std::snprintf(la, sizeof la, "%02d%08.5f,N", (int)lat, (lat - (int)lat) * 60);
    const double alon = -lon;
    std::snprintf(lo, sizeof lo, "%03d%08.5f,W", (int)alon, (alon - (int)alon) * 60);
    std::string out;
    std::snprintf(body, sizeof body, "$GPRMC,%s,A,%s,%s,6.0,45.0,150624,15.4,E,A", t, la, lo);
    out += NmeaSentence_sChecked(body);
    std::snprintf(body, sizeof body, "$GPGGA,%s,%s,%s,1,08,0.9,12.5,M,-19.6,M,,", t, la, lo);
    out += NmeaSentence_sChecked(body);
    out += NmeaSentence_sChecked("$GPGSA,A,3,02,05,07,08,09,13,21,30,,,,,1.5,0.9,1.2");
    out += NmeaSentence_sChecked("$GPGSV,3,1,10,02,62,152,44,05,48,301,41,07,33,071,38,08,18,214,35");
    out += NmeaSentence_sChecked("$GPGSV,3,2,10,09,11,112,31,13,71,012,45,21,25,260,36,30,08,330,29");
    out += NmeaSentence_sChecked("$GPGSV,3,3,10,15,05,181,,27,02,045,");
    out += NmeaSentence_sChecked("$GPVTG,45.0,T,29.6,M,6.0,N,11.1,K,A");
    out += NmeaSentence_sChecked("$HCHDG,44.5,0.0,E,15.4,E");
    return out;
}

constexpr int kSeconds = 60;
constexpr int kSentencesPerSecond = 8;

const std::vector<std::string>& prvMinute(void)
{
    static const std::vector<std::string> minute = []
    {
        std::vector<std::string> v;
        for (int s = 0; s < kSeconds; ++s)
            v.push_back(prvSecond(s));
        return v;
    }();
    return minute;
}
} // namespace

static void BM_NmeaReceiveAndParse(benchmark::State& state)
{
    NMEA_PORT_INFO* p = prvPort();
    if (!p)
    {
        state.SkipWithError("no port record");
        return;
    }
    const std::string bytes =
        NmeaSentence_sChecked("$GPGGA,120000,4530.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,") +
        NmeaSentence_sChecked("$GPGSA,A,3,07,08,09,,,,,,,,,,1.5,0.9,1.2") +
        NmeaSentence_sChecked("$GPGSV,1,1,03,07,45,123,40,08,30,200,35,09,10,300,30") +
        NmeaSentence_sChecked("$HCHDG,45.0,0.0,E,3.5,W");
    int counted = 0;
    for (auto _ : state)
        for (unsigned char c : bytes)
            T_NMEA_vHandleReceiveEntry(p, (U16)c, &counted);
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_NmeaReceiveAndParse);

// One second of the minute per iteration, in turn.
static void BM_NmeaMixedTraffic(benchmark::State& state)
{
    NMEA_PORT_INFO* p = prvPort();
    if (!p)
    {
        state.SkipWithError("no port record");
        return;
    }
    const std::vector<std::string>& minute = prvMinute();
    int counted = 0, s = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string& second = minute[(size_t)s];
        for (unsigned char c : second)
            T_NMEA_vHandleReceiveEntry(p, (U16)c, &counted);
        bytes += second.size();
        s = (s + 1) % kSeconds;
    }
    if (counted != (int)state.iterations() * kSentencesPerSecond)
        state.SkipWithError("sentences not counted");
    state.SetItemsProcessed(state.iterations() * kSentencesPerSecond);
    state.SetBytesProcessed((int64_t)bytes);
}
BENCHMARK(BM_NmeaMixedTraffic);

// The reference: the same seconds copied byte by byte into a sentence buffer.
static void BM_NmeaMixedTrafficPlainCopy(benchmark::State& state)
{
    const std::vector<std::string>& minute = prvMinute();
    char buf[160];
    int s = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string& second = minute[(size_t)s];
        size_t n = 0;
        for (unsigned char c : second)
        {
            buf[n] = (char)c;
            n = c == '\n' ? 0 : (n + 1) % sizeof buf;
            benchmark::DoNotOptimize(buf);
        }
        bytes += second.size();
        s = (s + 1) % kSeconds;
    }
    state.SetItemsProcessed(state.iterations() * kSentencesPerSecond);
    state.SetBytesProcessed((int64_t)bytes);
}
BENCHMARK(BM_NmeaMixedTrafficPlainCopy);
