/*
 * Drives the NMEA task's code from a test, with pseudo-terminals for its serial ports and the UART
 * task moving bytes between them and the queues. Set-up must run before anything that uses a port
 * or a task. After it, a test puts input on a line or queue, hands the task a wake-up, and reads
 * back what was sent. UART work runs on another task, so the helpers wait on a queue level, a
 * handled message or a quiet line before they return.
 */
#include "support/nmea_bench.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/device_env.h"
#include "support/nmea_sentence.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/t_uart.h"
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{
DevRoot* s_pRoot = nullptr;
std::unique_ptr<Pty> s_apPty[3];

// The task's waits move the frozen clock instead of the wall clock (briefly yielding so
// that the UART task can drain).
void prvSleep(TICKS ms)
{
    L_CLOCK_vTestAdvance(ms);
    usleep(200);
}
} // namespace

void NmeaBench_SetUp(void)
{
    // The root doubles as the mark that set-up has run, so repeated calls do nothing.
    if (s_pRoot) return;
    s_pRoot = DeviceEnv_pSetUp();
    const char* names[3] = {"dev/ttyO4", "dev/ttyO1", "dev/ttyO3"};
    // The ports are created before the UART task starts.
    for (int i = 0; i < 3; ++i)
        s_apPty[i].reset(new Pty(s_pRoot->Path(names[i])));
    (void)L_TASK_Start(UARTTASK);
    (void)WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_UART_INIT) == UARTTASK; });
    (void)L_SEMA_Signal(SEMA_TIMER_UART_INIT);
    L_CLOCK_vTestFreeze(TRUE);
    // Installed before T_NMEA_vInit, so that waits during the init already move the frozen clock.
    T_NMEA_vSetSleepHook(prvSleep);
    NmeaBench_OnTask([] { T_NMEA_vInit(); });
    // Returns once the requests that the init sent to the UART task are done, so a test starts
    // from settled ports.
    NmeaBench_UartSync();
}

Pty& NmeaBench_Pty(U8 ch)
{
    return *s_apPty[ch];
}

void NmeaBench_OnTask(const std::function<void()>& fn)
{
    RunAsTask(NMEATASK, fn);
}

void NmeaBench_Wake(SEMA sema)
{
    NmeaBench_OnTask([sema] { T_NMEA_vHandleSemaphore(sema); });
}

void NmeaBench_UartSync(void)
{
    // The UART task handles its mailbox in order: once this one is disposed of, so is
    // everything sent before it.
    GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE) + 16));
    m->Cmd = CMD_ID_NMEA_TOGGLE_ECHO; // not one of the UART task's
    (void)L_MBOX_SendWait(M_COM1A, m, NORMAL_PRIORITY, SEMA_TEST_PARAMS);
    // SendWait does not return until the message is disposed of, and the sender frees it here.
    H_MEMORY_vFree(m);
}

std::string NmeaBench_Sent(U8 ch)
{
    (void)WaitFor([ch] { return L_QUEUE_Inquire(T_UART_nGetQueue(ch, TRUE)) == 0; });
    std::string out;
    // An empty queue does not prove that the last bytes have reached the line, so the master side
    // is read until it falls quiet.
    const int fd = s_apPty[ch]->Master();
    for (;;)
    {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 60) <= 0) break; // quiet for 60 ms: all written
        char buf[1024];
        const ssize_t r = read(fd, buf, sizeof buf);
        if (r <= 0) break;
        out.append(buf, (size_t)r);
    }
    return out;
}

void NmeaBench_Receive(U8 ch, const std::string& bytes)
{
    const QUEUE q = (QUEUE)T_UART_nGetQueue(ch, FALSE);
    // Taken before the write; a later count could include some of the new bytes, and the wait
    // would then ask for too many.
    const int before = L_QUEUE_Inquire(q);
    s_apPty[ch]->Write(bytes);
    (void)WaitFor([&] { return L_QUEUE_Inquire(q) >= before + (int)bytes.size(); });
}

void NmeaBench_Queue(QUEUE q, const std::string& bytes, U16 flags)
{
    // The unsigned char matters: a signed byte above 0x7F would extend into the upper bits that
    // carry the flags.
    for (unsigned char c : bytes)
    {
        const U16 e = (U16)(c | flags);
        (void)L_QUEUE_Put(q, &e);
    }
}

int NmeaBench_Speed(U8 ch)
{
    struct termios t;
    // The speed is read from the slave side, the end the system configures. O_NOCTTY keeps it from
    // becoming the test's controlling terminal.
    const int fd = open(s_apPty[ch]->Slave().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return 0;
    tcgetattr(fd, &t);
    close(fd);
    switch (cfgetospeed(&t))
    {
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B38400:
        return 38400;
    default:
        return 0;
    }
}

std::string NmeaBench_Sentence(const std::string& body)
{
    return NmeaSentence_sChecked(body);
}

std::string NmeaBench_Ubx(U8 cls, U8 id, const std::string& payload)
{
    std::string f = "\xB5\x62";
    f += (char)cls;
    f += (char)id;
    f += (char)(payload.size() & 0xFF);
    f += (char)(payload.size() >> 8);
    f += payload;
    U8 a = 0, b = 0;
    // Both sums skip the two sync bytes and cover class, id, length (low byte first) and payload.
    // Class 06, id 41 without payload runs a through 06, 47, 47, 47 and b through 06, 4D, 94, DB,
    // so the frame ends in 47 DB.
    for (size_t i = 2; i < f.size(); ++i)
    {
        a = (U8)(a + (U8)f[i]);
        b = (U8)(b + a);
    }
    f += (char)a;
    f += (char)b;
    return f;
}

std::string NmeaBench_Sirf(const std::string& payload)
{
    std::string f = "\xA0\xA2";
    // The length goes high byte first here, the reverse of the UBX frame.
    f += (char)(payload.size() >> 8);
    f += (char)(payload.size() & 0xFF);
    f += payload;
    unsigned sum = 0;
    for (unsigned char c : payload)
        sum += c;
    // The sum covers the payload alone and is kept to 15 bits: payload 81 02 gives 00 83.
    sum &= 0x7FFF;
    f += (char)(sum >> 8);
    f += (char)(sum & 0xFF);
    f += "\xB0\xB3";
    return f;
}

std::string NmeaBench_Hex(const std::string& bytes)
{
    std::string out;
    char t[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(t, sizeof t, "%s%02X", out.empty() ? "" : " ", c);
        out += t;
    }
    return out;
}

void NmeaBench_SetU32(const char* id, U32 value)
{
    // id must have at least four characters.
    const FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
    (void)H_DATABASE_bUpdateEverythingU32(fcid, value, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // The update comes first, so its message is already waiting when the task is woken for its
    // mailbox.
    NmeaBench_Wake(SEMA_MBOX_NMEA);
}
