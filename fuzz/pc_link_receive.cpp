// The PC link's receive machine fed from a line: any bytes, one at a time, as the UART task
// hands them over. Commands that read or write the store run their real handlers; those that
// would end the program, transfer files or wait for other tasks (B, d, E, e, g, W, b, n, I)
// are only recorded. The store starts afresh for each input.
#include "cards/t_pcc.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstring>

namespace
{
void Drain(void)
{
    U8 b = 0;
    while (L_QUEUE_Get(Q_TRANSMIT_UART2, &b) == 0)
    {
    }
}

BOOLEAN Run(U8 letter, U8* pData)
{
    if (strchr("BdEegWbnI", letter)) return TRUE;
    if (pData && strnlen(reinterpret_cast<const char*>(pData), 513) > 512) __builtin_trap();
    const BOOLEAN r = T_PCC_bRunCommand(letter, pData);
    Drain();
    return r;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 3, P_NORMAL);
    for (size_t i = 0; i < size; ++i)
        T_PCC_vReceiveByte(data[i], Run);
    T_PCC_vReceiveByte('\r', Run); // ends a command left open
    Drain();
    return 0;
}
