// The factory test's receive machine fed from a line: any bytes, one at a time. Commands that
// read or write the store, answer texts or probe absent devices run their real handlers
// (shell commands go to a recorder); those that end the program, erase settings, wait on the
// GPS receiver or measure for as long as asked (x, e, c, g, f 3, the timed and key tests) are
// only recorded. The reply must stay inside its buffer. Pauses return at once (the clock's
// sleep seam); the answer line is emptied after each input, so the later answers of a long
// input find it full and are dropped, as on a line nobody reads.
#include "cards/t_inlinetest.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_queue.h"
#include "lsvc/dd_cmd.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstdlib>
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

// The tests that answer at once with nothing to wait for.
bool QuickTest(const U8* data)
{
    const long id = strtol(reinterpret_cast<const char*>(data), nullptr, 10);
    switch (id)
    {
    case 3:
    case 4:
    case 7:
    case 13:
    case 14:
    case 15:
    case 31:
    case 32:
    case 46:
    case 99:
        return true;
    default:
        return false;
    }
}

BOOLEAN Run(U8 letter, U8* pData)
{
    if (strnlen(reinterpret_cast<const char*>(pData), 513) > 512) __builtin_trap();
    if (strchr("xecgSm", letter)) return TRUE;
    if (letter == 't' && !QuickTest(pData)) return TRUE;
    if (letter == 'f' && strtol(reinterpret_cast<const char*>(pData), nullptr, 10) == 3) return TRUE;
    const BOOLEAN r = T_INLINETEST_bRunCommand(letter, pData);
    if (strnlen(reinterpret_cast<const char*>(pData), 513) > 512) __builtin_trap();
    return r;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE;
    L_CLOCK_vTestInstantSleeps(TRUE); // the commands' pauses cost nothing
    DD_CMD_vSetRecorder([](const std::vector<std::string>&) { return 0; });
    DD_CMD_vSetCaptureRecorder(
        [](const std::vector<std::string>&, std::string* out)
        {
            *out = "line one\nline two";
            return 0;
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    H_DATABASE_vInit();
    for (size_t i = 0; i < size; ++i)
        T_INLINETEST_vReceiveByte(data[i], Run);
    T_INLINETEST_vReceiveByte('\r', Run);
    Drain();
    return 0;
}
