// The serial port driver: a reader thread per port, under a host root one watcher of the
// lines' links, everything else on the UART task's thread (t_uart, h_uart).
#include "platform/dd_uart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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
    bool bThread;                // uart_read_thread is to be joined
    std::atomic<bool> bReading;  // the reader runs
    std::atomic<bool> bStop;     // asks the reader to end
    int nWakeFd;                 // eventfd that wakes the reader out of poll (stop, room)
    std::atomic<U32> getidx;     // written by the consumer only
    std::atomic<U32> putidx;     // written by the reader only
    U8 qbuffer[256];             // holds at most 255 bytes
    std::atomic<bool> bWaitRoom; // the reader waits for the consumer to free a slot
    U32 u32Dropped;              // output bytes the port did not take, since it was last full
    bool bShut;                  // closed by DD_UART_vKill: stays closed until DD_UART_vInit
    std::atomic<int> nGatherMs;  // how long the reader lets bytes gather (follows the rate)
    // Host root only: the watcher saw the port's link made (a line new or replaced), to be
    // looked at by the next receive; the rate last asked for, which a line opened anew gets;
    // the port is set up and not shut (the watcher runs while one is).
    std::atomic<bool> bLinkMade{false};
    U32 u32Baud = 0;
    std::atomic<bool> bInUse{false};
};

struct XLAT_BAUD
{
    int baudrate;
    speed_t baudbits;
};
} // namespace

static UART_INFO uart_info[3] = {
    {"/dev/ttyO4",
     {-1},
     SEMA_RECEIVE_RDY_UART0,
     TRUE,
     {},
     false,
     {false},
     {false},
     -1,
     {0},
     {0},
     {},
     {false},
     0,
     false,
     {20}},
    {"/dev/ttyO1",
     {-1},
     SEMA_RECEIVE_RDY_UART1,
     TRUE,
     {},
     false,
     {false},
     {false},
     -1,
     {0},
     {0},
     {},
     {false},
     0,
     false,
     {20}},
    {"/dev/ttyO3",
     {-1},
     SEMA_RECEIVE_RDY_UART2,
     TRUE,
     {},
     false,
     {false},
     {false},
     -1,
     {0},
     {0},
     {},
     {false},
     0,
     false,
     {20}},
};

static constexpr XLAT_BAUD xbtable[] = {{300, B300},     {1200, B1200},   {2400, B2400},
                                        {4800, B4800},   {9600, B9600},   {19200, B19200},
                                        {38400, B38400}, {57600, B57600}, {115200, B115200}};

// How long a reader lets bytes gather before it takes them: the time the line takes to
// carry three quarters of the ring (192 bytes), within 20 and 50 ms: 20 ms (about 230 bytes)
// at 115 200 baud, 50 ms (192 bytes) at 38 400 and below. Each gather costs a wake-up here, in
// the UART task and in the protocol task, so a slower line gathers longer; the ring (255) and
// the smallest receive queue (256) hold a gather, and the kernel holds more meanwhile. NMEA
// sentences come once a second, so 50 ms of delay changes nothing there.
static int prvGatherMs(U32 u32BaudRate)
{
    const U32 ms = 192u * 10u * 1000u / u32BaudRate;
    return (int)std::min<U32>(50, std::max<U32>(20, ms));
}

static UART_INFO* prvPort(U8 u8Port)
{
    return u8Port < 3 ? &uart_info[u8Port] : nullptr;
}
static bool prvOpen(const UART_INFO* u)
{
    return u && u->dev_handle.load() != -1;
}

// Waits until the port has bytes (TRUE) or the reader is to end (FALSE); fds[1] is the wake
// event, drained here (it also says the consumer freed a slot).
static bool prvPoll(UART_INFO* u, int fd)
{
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {u->nWakeFd, POLLIN, 0}};
    const int nfds = fd >= 0 ? 2 : 1;
    struct pollfd* p = fd >= 0 ? fds : fds + 1;
    if (poll(p, (nfds_t)nfds, -1) < 0) return errno == EINTR && !u->bStop.load();
    if (fds[1].revents)
    {
        uint64_t v;
        (void)!read(u->nWakeFd, &v, sizeof v);
    }
    return !u->bStop.load();
}

// Reads whatever the port has, up to the ring's free run of slots, in one call, and signals
// the receive semaphore once per read. A full ring is waited out on the wake event (the
// consumer raises it when it takes a byte while the reader waits), never by spinning.
static void* DD_UART_ReadThread(void* arg)
{
    UART_INFO* u = static_cast<UART_INFO*>(arg);
    const int fd = u->dev_handle.load();
    bool bGathered = false; // bytes may be waiting: read before polling
    while (!u->bStop.load())
    {
        const U32 put = u->putidx.load();
        U32 room = 255 - ((put - u->getidx.load()) & 0xFF);
        if (room == 0)
        {
            u->bWaitRoom.store(true);
            room = 255 - ((put - u->getidx.load()) & 0xFF);
            if (room == 0 && !prvPoll(u, -1)) break;
            u->bWaitRoom.store(false);
            continue;
        }
        // After a gather the bytes are read at once (the port does not block); a read that
        // finds none waits in the poll again.
        if (!bGathered && !prvPoll(u, fd)) break;
        bGathered = false;
        // Both free runs of the ring (to its end, then from its start) in one call.
        const U32 first = std::min<U32>(room, 256 - put);
        struct iovec iov[2] = {{&u->qbuffer[put], first}, {&u->qbuffer[0], room - first}};
        const ssize_t n = readv(fd, iov, room > first ? 2 : 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        u->putidx.store((put + (U32)n) & 0xFF);
        (void)L_SEMA_Signal(u->receive_sema);
        // The first bytes of a burst go on at once; the rest gather in the kernel's buffer
        // meanwhile: one wake-up (here, in the UART task and in the protocol task) per gather,
        // not per byte. Ends early on stop.
        struct pollfd wake = {u->nWakeFd, POLLIN, 0};
        if (poll(&wake, 1, u->nGatherMs.load()) > 0)
        {
            if (u->bStop.load()) break;
            uint64_t v;
            (void)!read(u->nWakeFd, &v, sizeof v);
        }
        bGathered = true;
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

// ---- the lines' links under a host root ---------------------------------------------------
// There a line is a link in ROOT/dev to a pseudo-terminal that a feeder makes, perhaps after
// the unit set its ports up, and makes anew when it restarts (it unlinks and links again). One
// watcher sleeps on the links made in ROOT/dev and hands a port whose link was made to the UART
// task through the port's receive semaphore; that task's next receive opens the line (on its
// own thread, as every open). So a line that appears is read whoever owns its channel, as the
// board's ports are read from start to shutdown, and a silent port costs no wake-up. On the
// board nothing of this runs.
namespace
{
struct LINK_WATCH
{
    pthread_t thread;
    bool bRunning;  // started and not yet joined
    int nInotifyFd; // watches ROOT/dev for made entries
    int nStopFd;    // eventfd that ends the watcher
};
} // namespace

static LINK_WATCH s_sWatch = {{}, false, -1, -1};

static const char* prvLinkName(const UART_INFO& u)
{
    const char* slash = strrchr(u.dev_name, '/');
    return slash ? slash + 1 : u.dev_name;
}

static void* DD_UART_WatchThread(void*)
{
    alignas(struct inotify_event) char buf[1024];
    for (;;)
    {
        struct pollfd fds[2] = {{s_sWatch.nInotifyFd, POLLIN, 0}, {s_sWatch.nStopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        const ssize_t n = read(s_sWatch.nInotifyFd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        for (ssize_t off = 0; off + (ssize_t)sizeof(struct inotify_event) <= n;)
        {
            const struct inotify_event* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
            off += (ssize_t)sizeof(struct inotify_event) + ev->len;
            if (ev->len == 0) continue;
            for (UART_INFO& u : uart_info)
                if (u.bInUse.load() && strcmp(ev->name, prvLinkName(u)) == 0)
                {
                    u.bLinkMade.store(true);
                    (void)L_SEMA_Signal(u.receive_sema);
                }
        }
    }
    return nullptr;
}

// Armed before a port's first open, so that no link made after a failed open goes unseen.
static void prvStartWatch(void)
{
    if (s_sWatch.bRunning || !DD_ROOT_bHost()) return;
    const int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const int stop = eventfd(0, EFD_CLOEXEC);
    // Made entries only: a rename into ROOT/dev (the shown page's offset file at every flip)
    // is no line.
    if (in < 0 || stop < 0 || inotify_add_watch(in, DD_ROOT_Path("/dev").c_str(), IN_CREATE) < 0)
    {
        log_me("DD_UART: no watch of the lines' links (%s): a line made later is opened only at a "
               "rate change",
               strerror(errno));
        if (in >= 0) close(in);
        if (stop >= 0) close(stop);
        return;
    }
    s_sWatch.nInotifyFd = in;
    s_sWatch.nStopFd = stop;
    if (pthread_create(&s_sWatch.thread, nullptr, DD_UART_WatchThread, nullptr) != 0)
    {
        log_me("pthread_create (uartlink) failed");
        close(in);
        close(stop);
        return;
    }
    s_sWatch.bRunning = true;
    (void)pthread_setname_np(s_sWatch.thread, "uartlink");
}

static void prvStopWatch(void)
{
    if (!s_sWatch.bRunning) return;
    for (const UART_INFO& u : uart_info)
        if (u.bInUse.load()) return;
    uint64_t one = 1;
    (void)!write(s_sWatch.nStopFd, &one, sizeof one);
    pthread_join(s_sWatch.thread, nullptr);
    s_sWatch.bRunning = false;
    close(s_sWatch.nInotifyFd);
    close(s_sWatch.nStopFd);
    s_sWatch.nInotifyFd = s_sWatch.nStopFd = -1;
}

void DD_UART_vInit(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return;
    u->bShut = false;
    u->bInUse = true;
    prvStartWatch();
    if (!prvOpen(u))
    {
        // Non-blocking: a port that takes no more output must not stop the UART task.
        int fd = open(DD_ROOT_Path(u->dev_name).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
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

static void prvClose(UART_INFO* u)
{
    // The reader must be gone before the descriptor number can be reused by another file.
    prvJoinReader(u);
    int fd = u->dev_handle.exchange(-1);
    if (fd != -1) close(fd);
}

// Under a host root: a port that is closed, whose reader has ended (the other side hung up) or
// whose link now names another device is opened again, raw as DD_UART_vInit leaves it. TRUE
// when it was. On the board nothing changes.
static bool prvReopenIfGone(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u || u->bShut || !DD_ROOT_bHost()) return false;
    struct stat link;
    if (stat(DD_ROOT_Path(u->dev_name).c_str(), &link) != 0) return false; // nothing there to open
    if (prvOpen(u) && u->bReading.load())
    {
        struct stat open;
        if (fstat(u->dev_handle.load(), &open) == 0 && open.st_rdev == link.st_rdev &&
            open.st_ino == link.st_ino)
            return false; // the same line, still read
    }
    prvClose(u);
    DD_UART_vInit(u8Port);
    if (!prvOpen(u)) return false;
    log_me("DD_UART: port %u (%s) opened again", (unsigned)u8Port, u->dev_name);
    return true;
}

static const XLAT_BAUD* prvRate(U32 u32BaudRate)
{
    for (const XLAT_BAUD& x : xbtable)
        if ((U32)x.baudrate == u32BaudRate) return &x;
    return nullptr;
}

static bool prvApplyRate(UART_INFO* u, const XLAT_BAUD& x)
{
    const int fd = u->dev_handle.load();
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    cfsetispeed(&t, x.baudbits);
    cfsetospeed(&t, x.baudbits);
    if (!prvApply(fd, &t)) return false;
    u->nGatherMs.store(prvGatherMs((U32)x.baudrate));
    return true;
}

BOOLEAN DD_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate)
{
    UART_INFO* u = prvPort(u8Port);
    const XLAT_BAUD* x = prvRate(u32BaudRate);
    if (u && x) u->u32Baud = u32BaudRate; // also while closed: a line opened later gets it
    (void)prvReopenIfGone(u8Port);
    if (!prvOpen(u) || !x) return FALSE;
    return prvApplyRate(u, *x) ? TRUE : FALSE;
}

// The receive's look at a port whose link the watcher saw made.
static void prvLookAtLink(U8 u8Port, UART_INFO* u)
{
    if (!u->bLinkMade.load() || !u->bLinkMade.exchange(false)) return;
    if (!prvReopenIfGone(u8Port)) return;
    if (const XLAT_BAUD* x = prvRate(u->u32Baud)) (void)prvApplyRate(u, *x);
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
    const U8 port = (U8)(u - uart_info);
    if (write(u->dev_handle.load(), &u8Data, 1) == 1)
    {
        if (u->u32Dropped != 0)
            log_me("DD_UART: port %u takes output again, %u bytes dropped", port, u->u32Dropped);
        u->u32Dropped = 0;
        return;
    }
    // Nobody drains the line (or it is gone): the byte is dropped, one line per episode.
    if (u->u32Dropped++ == 0)
        log_me("DD_UART: port %u (%s) takes no more output (%s), dropping it", port, u->dev_name,
               strerror(errno));
}

// The consumer freed slots: a reader waiting for room goes on.
static void prvRoomMade(UART_INFO* u)
{
    if (u->bWaitRoom.load() && u->bWaitRoom.exchange(false))
    {
        uint64_t one = 1;
        (void)!write(u->nWakeFd, &one, sizeof one);
    }
}

U8 DD_UART_u8Getch(U8 u8Port)
{
    UART_INFO* u = prvPort(u8Port);
    if (!u) return 255;
    const U32 get = u->getidx.load();
    if (get == u->putidx.load()) return 255;
    U8 b = u->qbuffer[get];
    u->getidx.store((get + 1) & 0xFF);
    prvRoomMade(u);
    return b;
}

U32 DD_UART_u32Read(U8 u8Port, U8* pu8Buffer, U32 u32Max)
{
    UART_INFO* u = prvPort(u8Port);
    if (u) prvLookAtLink(u8Port, u);
    if (!prvOpen(u) || !pu8Buffer) return 0;
    const U32 get = u->getidx.load();
    const U32 n = std::min<U32>((u->putidx.load() - get) & 0xFF, u32Max);
    // Up to the ring's end, then from its start.
    const U32 first = std::min<U32>(n, 256 - get);
    memcpy(pu8Buffer, &u->qbuffer[get], first);
    memcpy(pu8Buffer + first, &u->qbuffer[0], n - first);
    if (n == 0) return 0;
    u->getidx.store((get + n) & 0xFF);
    prvRoomMade(u);
    return n;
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
    prvClose(u);
    u->bShut = true;
    u->bInUse = false;
    prvStopWatch();
}
