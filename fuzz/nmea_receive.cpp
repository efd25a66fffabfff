// Raw receive-queue entries into the NMEA task's receive machine: text sentences, UBX and
// SiRF frames with receive-error bits mixed in. The first byte picks the port, the system
// state and the port's detection state; then each pair of bytes is one 16-bit entry (the
// byte, and the error bits 8..11 when the second byte's top bit is set).
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "system/state.h"
#include <cstdint>

static void prvNoSleep(TICKS) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce(); // no serial devices
    FuzzServicesOnce();
    H_DATABASE_vInit();
    T_NMEA_vSetSleepHook(prvNoSleep);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192) return 0;
    static const U32 s_aStates[4] = {STATE_NORMAL_RUN, STATE_SIMULATION, STATE_POINT_OF_SALE,
                                     STATE_DIAGNOSTIC};
    const U8 sel = data[0];
    NMEA_PORT_INFO* p = T_NMEA_pInitPortInfo((sel & 1) ? ID_EXTERNAL_GPS : ID_INTERNAL_GPS);
    if (!p) return 0;
    g_sNmea.u32SystemState = s_aStates[(sel >> 1) & 3];
    g_sNmea.bEchoReceivedData = (sel >> 3) & 1;
    p->eState = (NMEA_STATE)((sel >> 4) % 11);
    p->bCalculateCOG = TRUE;
    int counted = 0;
    for (size_t i = 1; i < size; i += 2)
    {
        const U8 b = data[i];
        const U8 f = i + 1 < size ? data[i + 1] : 0;
        const U16 e = (U16)(b | ((f & 0x80) ? (f & 0x0F) << 8 : 0));
        T_NMEA_vHandleReceiveEntry(p, e, &counted);
        const RX_PARSE_INFO* r = p->pRxParseInfo;
        if (r->nCharCount < 0 || r->nCharCount > (int)sizeof r->sSentence) __builtin_trap();
    }
    // Frames the machine sent back (SiRF switch, bridge copy) are not kept.
    for (U8 ch = 0; ch < 3; ++ch)
        (void)L_QUEUE_Purge(T_NMEA_qTransmit(ch));
    g_sNmea.bEchoReceivedData = FALSE;
    return 0;
}
