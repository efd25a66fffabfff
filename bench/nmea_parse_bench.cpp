// NMEA text through the receive machine and the sentence parser of the external port, in
// sentences per second: a receiver's fix, satellites and heading (no RMC, which would ask the
// operating system to set its clock).
#include "lsvc/l_utils.h"
#include "position/t_nmea.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <benchmark/benchmark.h>
#include <mutex>
#include <string>

static std::string prvSentence(const std::string& body)
{
    unsigned c = 0;
    for (size_t i = 1; i < body.size(); ++i)
        c ^= (unsigned char)body[i];
    static const char hex[] = "0123456789ABCDEF";
    return body + "*" + hex[c >> 4] + hex[c & 15] + "\r\n";
}

static void BM_NmeaReceiveAndParse(benchmark::State& state)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE;
                       L_UTILS_vInitServices();
                       H_DATABASE_vInit();
                       U_CONVERT_vInitialiseConversionUtility();
                   });
    NMEA_PORT_INFO* p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    if (!p)
    {
        state.SkipWithError("no port record");
        return;
    }
    const std::string bytes = prvSentence("$GPGGA,120000,4530.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,") +
                              prvSentence("$GPGSA,A,3,07,08,09,,,,,,,,,,1.5,0.9,1.2") +
                              prvSentence("$GPGSV,1,1,03,07,45,123,40,08,30,200,35,09,10,300,30") +
                              prvSentence("$HCHDG,45.0,0.0,E,3.5,W");
    int counted = 0;
    for (auto _ : state)
        for (unsigned char c : bytes)
            T_NMEA_vHandleReceiveEntry(p, (U16)c, &counted);
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_NmeaReceiveAndParse);
