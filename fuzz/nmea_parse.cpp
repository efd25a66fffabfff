// Sentence texts into the sentence parser as the receive machine hands them on: each input
// line is one sentence (without its start character, at most 149 characters, NUL-terminated
// in a 150-byte buffer); the first byte picks the port and its receiver type.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/h_memory.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstring>

static void prvNoSleep(TICKS) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce();
    FuzzServicesOnce();
    H_DATABASE_vInit();
    T_NMEA_vSetSleepHook(prvNoSleep);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192) return 0;
    const U8 sel = data[0];
    NMEA_PORT_INFO* p = T_NMEA_pInitPortInfo((sel & 1) ? ID_EXTERNAL_GPS : ID_INTERNAL_GPS);
    if (!p) return 0;
    p->eGPSType = (GPS_TYPE)((sel >> 1) % 6);
    p->eState = (NMEA_STATE)((sel >> 4) % 11);
    size_t start = 1;
    while (start < size)
    {
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data + start, '\n', size - start));
        size_t end = nl ? (size_t)(nl - data) : size;
        size_t n = end - start < 149 ? end - start : 149;
        char buf[150];
        std::memcpy(buf, data + start, n);
        buf[n] = '\0';
        T_NMEA_vParseSentence(buf, p);
        start = end + 1;
    }
    for (U8 ch = 0; ch < 3; ++ch)
        (void)L_QUEUE_Purge(T_NMEA_qTransmit(ch));
    FuzzDropAllMail();
    return 0;
}
