// Serial bytes into the UART task's channel handling, mixed with the capture, release and
// rate requests that change who owns a channel. Each input is a list of steps:
//   0 ch sema trig task   capture request (sema 0 take, 1 force, else conditional on trig)
//   1 ch flag task        release
//   2 ch rate task        rate change (rate picked from a table with bad rates)
//   3 ch n bytes...       n received bytes
// The three ports are not open: the channel rules and queues run on their own.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "lsvc/h_memory.h"
#include "system/t_uart.h"
#include "system/u_uart.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce(); // no serial devices
    FuzzServicesOnce();
    return 0;
}

template <class M> static M* prvMessage(CMD_ID cmd, U8 task)
{
    M* m = static_cast<M*>(H_MEMORY_pvMalloc(sizeof(M)));
    std::memset(m, 0, sizeof *m);
    m->Header.Cmd = cmd;
    m->Header.msghdr.task = (TASK)(NMEATASK + task % 3);
    return m;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    // A fresh start: owners and conditional requests gone, queues empty.
    T_UART_vApplyMessage(&prvMessage<MSG_CAPTURE_CHANNEL>(CMD_ID_SHUTDOWN, 0)->Header);
    for (U8 ch = 0; ch < 3; ++ch)
        (void)L_QUEUE_Purge(T_UART_nGetQueue(ch, FALSE));
    static const U32 s_aRates[8] = {4800, 9600, 38400, 115200, 0, 14400, 300, 0xFFFFFFFFu};
    size_t i = 0;
    auto next = [&]() -> U8 { return i < size ? data[i++] : 0; };
    while (i < size)
    {
        const U8 op = next() % 4, ch = next() % 4; // channel 3 is refused
        switch (op)
        {
        case 0:
        {
            auto* m = prvMessage<MSG_CAPTURE_CHANNEL>(CMD_ID_CAPTURE_CHANNEL, 0);
            const U8 s = next();
            m->uart = ch;
            m->semaphore = s == 0 ? 0 : s == 1 ? -1 : (s & 1 ? SEMA_SWITCH_UART_INT : SEMA_SWITCH_UART_EXT);
            m->byteMatchCharacter = next();
            m->Header.msghdr.task = (TASK)(NMEATASK + next() % 3);
            T_UART_vApplyMessage(&m->Header);
            break;
        }
        case 1:
        {
            auto* m = prvMessage<MSG_DISCONNECT>(CMD_ID_DISCONNECT, 0);
            m->channel = ch;
            m->flag = next() & 1;
            m->Header.msghdr.task = (TASK)(NMEATASK + next() % 3);
            T_UART_vApplyMessage(&m->Header);
            break;
        }
        case 2:
        {
            auto* m = prvMessage<MSG_CHANGE_BAUD_RATE>(CMD_ID_CHANGE_BAUD_RATE, 0);
            m->uart = ch;
            m->baud_rate = s_aRates[next() % 8];
            m->Header.msghdr.task = (TASK)(NMEATASK + next() % 3);
            T_UART_vApplyMessage(&m->Header);
            break;
        }
        default:
        {
            size_t n = next();
            if (n > size - i) n = size - i;
            T_UART_vApplyReceived(ch, data + i, (U32)n);
            i += n;
            break;
        }
        }
    }
    // Whatever was queued reads back as 16-bit elements with a zero high byte.
    for (U8 ch = 0; ch < 3; ++ch)
    {
        U16 e;
        while (L_QUEUE_Get(T_UART_nGetQueue(ch, FALSE), &e) == 0)
            if (e >> 8) __builtin_trap();
    }
    return 0;
}
