#include "platform/dd_uart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
struct UART_INFO
{
    const char* dev_name;
    std::atomic<int> dev_handle; // -1 when closed (0 is a valid descriptor)
    SEMA receive_sema;
    BOOLEAN xmit_enable;
    pthread_t uart_read_thread;
    bool bThread;               // uart_read_thread is to be joined
    std::atomic<bool> bReading; // the reader runs
    std::atomic<bool> bStop;    // asks the reader to end
    int nWakeFd;                // eventfd that wakes the reader out of poll
    std::atomic<U32> getidx;    // written by the consumer only
    std::atomic<U32> putidx;    // written by the reader only
    U8 qbuffer[256];            // holds at most 255 bytes
};

struct XLAT_BAUD
{
    int baudrate;
    speed_t baudbits;
};
} // namespace

static UART_INFO uart_info[3] = {
    {"/dev/ttyO4", {-1}, SEMA_RECEIVE_RDY_UART0, TRUE, {}, false, {false}, {false}, -1, {0}, {0}, {}},
    {"/dev/ttyO1", {-1}, SEMA_RECEIVE_RDY_UART1, TRUE, {}, false, {false}, {false}, -1, {0}, {0}, {}},
    {"/dev/ttyO3", {-1}, SEMA_RECEIVE_RDY_UART2, TRUE, {}, false, {false}, {false}, -1, {0}, {0}, {}},
};

static constexpr XLAT_BAUD xbtable[] = {{300, B300},     {1200, B1200},   {2400, B2400},
                                        {4800, B4800},   {9600, B9600},   {19200, B19200},
                                        {38400, B38400}, {57600, B57600}, {115200, B115200}};

static UART_INFO* prvPort(U8 u8Port)
{
    return u8Port < 3 ? &uart_info[u8Port] : nullptr;
}
static bool prvOpen(const UART_INFO* u)
{
    return u && u->dev_handle.load() != -1;
}

static void* DD_UART_ReadThread(void* arg)
{
    UART_INFO* u = static_cast<UART_INFO*>(arg);
    const int fd = u->dev_handle.load();
    while (!u->bStop.load())
    {
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {u->nWakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        const U32 put = u->putidx.load();
        ssize_t n = read(fd, &u->qbuffer[put], 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        const U32 next = (put + 1) & 0xFF;
        // Ring full: hold back (the kernel buffers meanwhile); never overwrite.
        while (next == u->getidx.load() && !u->bStop.load())
            usleep(1);
        if (u->bStop.load()) break;
        u->putidx.store(next);
        (void)L_SEMA_Signal(u->receive_sema);
    }
    u->bReading.store(false);
    return nullptr;
}

static void prvJoinReader(UART_INFO* u)
{
    if (!u->bThread) return;
    u->bStop.store(true);
    if (u->nWakeFd >= 0)
    {
        uint64_t one = 1;
        (void)!write(u->nWakeFd, &one, sizeof one);
    }
    pthread_join(u->uart_read_thread, nullptr);
    u->bThread = false;
    if (u->nWakeFd >= 0) close(u->nWakeFd);
    u->nWakeFd = -1;
}

static void prvStartReader(UART_INFO* u)
{
    if (u->bReading.load()) return;
    prvJoinReader(u); // a reader that ended by itself
    u->nWakeFd = eventfd(0, EFD_CLOEXEC);
    if (u->nWakeFd < 0) return;
    u->bStop.store(false);
    u->bReading.store(true);
    if (pthread_create(&u->uart_read_thread, nullptr, DD_UART_ReadThread, u) != 0)
    {
        log_me("pthread_create (uart) failed");
        u->bReading.store(false);
        close(u->nWakeFd);
        u->nWakeFd = -1;
        return;
    }
    u->bThread = true;
    (void)pthread_setname_np(u->uart_read_thread, "uart");
}

static bool prvApply(int fd, struct termios* t)
{
    return tcsetattr(fd, TCSANOW, t) == 0;
}

void DD_UART_vInit(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return;
    if (!prvOpen(u))
    {
        int fd = open(DD_ROOT_Path(u->dev_name).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return;
        u->dev_handle.store(fd);
    }
    const int fd = u->dev_handle.load();
    struct termios t;
    if (tcgetattr(fd, &t) != 0)
    {
        close(fd);
        u->dev_handle.store(-1);
        return;
    }
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = (t.c_cflag & CBAUD) | CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 1; // a read returns as soon as one byte is there
    t.c_cc[VTIME] = 0;
    (void)prvApply(fd, &t);
    prvStartReader(u);
}

BOOLEAN DD_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate)
{
    UART_INFO* u = prvPort(u8Port);
    if (!prvOpen(u)) return FALSE;
    for (const XLAT_BAUD& x : xbtable)
    {
        if ((U32)x.baudrate != u32BaudRate) continue;
        const int fd = u->dev_handle.load();
        struct termios t;
        if (tcgetattr(fd, &t) != 0) return FALSE;
        cfsetispeed(&t, x.baudbits);
        cfsetospeed(&t, x.baudbits);
        return prvApply(fd, &t) ? TRUE : FALSE;
    }
    return FALSE;
}

void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return;
    u->xmit_enable = bTxEnable;
    if (!prvOpen(u)) return;
    const int fd = u->dev_handle.load();
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return;
    if (bRxEnable)
        t.c_cflag |= CREAD;
    else
        t.c_cflag &= ~(tcflag_t)CREAD;
    (void)prvApply(fd, &t);
}

void DD_UART_vSendByte(U8 u8Port, U8 u8Data)
{
    UART_INFO* u = prvPort(u8Port);
    if (!prvOpen(u) || !u->xmit_enable) return;
    (void)!write(u->dev_handle.load(), &u8Data, 1);
}

U8 DD_UART_u8Getch(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return 255;
    const U32 get = u->getidx.load();
    if (get == u->putidx.load()) return 255;
    U8 b = u->qbuffer[get];
    u->getidx.store((get + 1) & 0xFF);
    return b;
}

BOOLEAN DD_UART_bRxCharAvail(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    return prvOpen(u) && u->getidx.load() != u->putidx.load();
}

U32 DD_UART_u32FetchTxCount(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!prvOpen(u)) return 0;
    int n = 0;
    if (ioctl(u->dev_handle.load(), TIOCOUTQ, &n) != 0 || n < 0) return 0;
    return (U32)n;
}

BOOLEAN DD_UART_bTxComplete(U8 u8Port)
{
    return DD_UART_u32FetchTxCount(u8Port) == 0;
}
BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port)
{
    return DD_UART_bTxComplete(u8Port);
}
BOOLEAN DD_UART_bTxBufferEmpty(U8)
{
    return TRUE;
}
U8 DD_UART_u8GetRxStatus(U8)
{
    return 0;
}
U32 DD_UART_u32ReadReceiveError(U8)
{
    return 0;
}
BOOLEAN DD_UART_bIsRxIntEnabled(U8)
{
    return TRUE;
}

void DD_UART_vKill(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return;
    // The reader must be gone before the descriptor number can be reused by another file.
    prvJoinReader(u);
    int fd = u->dev_handle.exchange(-1);
    if (fd != -1) close(fd);
}
