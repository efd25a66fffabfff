// The XMODEM receiver fed from a line double: the input is what arrives on the line, the
// first two bytes choose the buffer size and whether a block callback takes the blocks.
// Time runs on a simulated clock: a wait on an empty line passes its whole limit at once.
#include "cards/u_xmodem.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/l_utils.h"
#include <cstdint>
#include <vector>

namespace
{
const uint8_t* s_pData;
size_t s_size, s_pos;
TICKS s_now;

BOOLEAN Put(U8, U8, TICKS)
{
    return TRUE;
}
BOOLEAN Get(U8, U16* e, TICKS limit)
{
    if (s_pos < s_size)
    {
        *e = s_pData[s_pos++];
        return TRUE;
    }
    s_now += limit + 1;
    return FALSE;
}
TICKS Now(void)
{
    return s_now;
}
void Pause(TICKS ms)
{
    s_now += ms;
}
const XMODEM_PORT_IO s_io = {Put, Get, Now, Pause};

void Block(U32 n, U8* p, void*)
{
    if (n > 1024 || (n == 0) != (p == nullptr)) __builtin_trap();
    volatile U8 sink = 0;
    for (U32 i = 0; i < n; ++i)
        sink = sink ^ p[i];
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    U_XMODEM_vSetPortIo(&s_io);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 16384) return 0;
    const S32 bufferSize = 128 * (1 + (data[0] % 16));
    const bool callback = data[1] & 1;
    s_pData = data + 2;
    s_size = size - 2;
    s_pos = 0;
    s_now = 0;
    std::vector<U8> buf((size_t)bufferSize);
    S32 n = bufferSize;
    (void)U_XMODEM_bReceive(2, buf.data(), &n, callback ? Block : nullptr, nullptr);
    if (n < 0 || n > bufferSize) __builtin_trap();
    return 0;
}
