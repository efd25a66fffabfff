// The SD card driver, on the card task's thread (and the in-line test's), and the card
// watcher thread that wakes the card task; started by the platform set-up.
#include "platform/dd_sd.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include "lsvc/u_reset.h"
#include "lsvc/error.h"
#include "platform/u_hex.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SD_STATUS
{
    char cDeviceName[12]; // the slot's MMC host: mmc0, mmc2
    char cFullName[12];   // the card's entry under the host
    char dir_name[256];   // sysfs directory of the card
    U8 cCID[16];
    int nLogicalID; // N of mmcblkN
    CARD_PRESENT eCardPresent;
    BOOLEAN bReadOnly;
};
} // namespace

static SD_STATUS s_sSDStatus[2];
static std::once_flag s_onceWatcher;
static U32 s_au32LastMask[2] = {0, 0}; // watcher thread only
static std::atomic<const DD_SD_HOOKS*> s_pHooks{nullptr};

// ---- the system calls, or their host form -------------------------------------------------

static int prvHostMount(const char* pcSource, const char* pcTarget, bool bReadOnly)
{
    struct stat st;
    if (stat(pcSource, &st) != 0 || !S_ISDIR(st.st_mode))
    {
        errno = ENODEV; // on the host only a card directory can be mounted
        return -1;
    }
    // A write-protected card is a card directory without any write bit. The mode bits, not
    // access(): a process running as root may write anywhere.
    if (!bReadOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    {
        errno = EROFS;
        return -1;
    }
    if (lstat(pcTarget, &st) == 0)
    {
        if (S_ISLNK(st.st_mode) || rmdir(pcTarget) != 0)
        {
            errno = EBUSY;
            return -1;
        }
    }
    return symlink(pcSource, pcTarget);
}

static int prvHostUmount(const char* pcTarget)
{
    struct stat st;
    if (lstat(pcTarget, &st) != 0 || !S_ISLNK(st.st_mode))
    {
        errno = EINVAL; // not mounted
        return -1;
    }
    return unlink(pcTarget);
}

static int prvMount(const char* pcSource, const char* pcTarget, bool bReadOnly)
{
    const DD_SD_HOOKS* h = s_pHooks.load();
    if (h && h->pfnMount) return h->pfnMount(pcSource, pcTarget, bReadOnly);
    if (DD_ROOT_bHost()) return prvHostMount(pcSource, pcTarget, bReadOnly);
    return mount(pcSource, pcTarget, "msdos", bReadOnly ? MS_RDONLY : 0, "check=r");
}

static int prvUmount(const char* pcTarget)
{
    const DD_SD_HOOKS* h = s_pHooks.load();
    if (h && h->pfnUmount) return h->pfnUmount(pcTarget);
    if (DD_ROOT_bHost()) return prvHostUmount(pcTarget);
    return umount(pcTarget);
}

static void prvPause(U32 u32Millis)
{
    const DD_SD_HOOKS* h = s_pHooks.load();
    if (h && h->pfnPause)
        h->pfnPause(u32Millis);
    else
        L_CLOCK_Sleep((TICKS)u32Millis);
}

void DD_SD_vSetTestHooks(const DD_SD_HOOKS* pHooks)
{
    s_pHooks.store(pHooks);
}

// ---- watcher ------------------------------------------------------------------------------

static void prvFatal(U32 u32Line, const char* pcText)
{
    ERROR_error(__FILE__, u32Line, pcText);
    U_RESET_vReset(0, 0);
}

// The watch is set before the thread starts, so that no card inserted after DD_SD_vInit
// returns goes unnoticed.
static int s_nWatchFd = -1, s_nWatchWd = -1;

static void prvArmWatcher(void)
{
    s_nWatchFd = inotify_init();
    if (s_nWatchFd < 0) prvFatal(__LINE__, "DD_SD inotify_init_fail");
    const std::string dev = DD_ROOT_Path("/dev");
    if (DD_ROOT_bHost()) (void)mkdir(dev.c_str(), 0755); // a bare host root simply has no cards
    s_nWatchWd = inotify_add_watch(s_nWatchFd, dev.c_str(), IN_CREATE | IN_DELETE);
    if (s_nWatchWd < 0) prvFatal(__LINE__, "DD_SD inotify_add_watch fail");
}

static void* DD_SD_vThread(void*)
{
    L_UTILS_vRealtime();
    const int fd = s_nWatchFd, wd = s_nWatchWd;
    alignas(struct inotify_event) char buf[512];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t off = 0; off + (ssize_t)sizeof(struct inotify_event) <= n;)
        {
            const struct inotify_event* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
            off += (ssize_t)sizeof(struct inotify_event) + ev->len;
            int N = -1;
            if (ev->wd != wd || ev->len == 0 || sscanf(ev->name, "mmcblk%d", &N) != 1 || N < 0 || N > 2)
                continue;
            const int slot = N == 2 ? 1 : 0;
            // A device node and its partition nodes come as one event of each kind.
            const U32 mask = ev->mask & (IN_CREATE | IN_DELETE);
            if (mask == 0 || mask == s_au32LastMask[slot]) continue;
            s_au32LastMask[slot] = mask;
            if (mask & IN_CREATE)
                log_me("DD_SD inserting MMC %d", N == 0 ? 1 : N);
            else
                log_me("DD_SD removing MMC %d", N == 0 ? 1 : N);
            prvPause(2000); // the kernel finishes the partition nodes meanwhile
            (void)L_SEMA_Signal(SEMA_TIMER_MMC);
        }
    }
    close(fd);
    return nullptr;
}

// ---- slots --------------------------------------------------------------------------------

static SD_STATUS* prvSlot(U32 u32DeviceIndex)
{
    return u32DeviceIndex < 2 ? &s_sSDStatus[u32DeviceIndex] : nullptr;
}

static std::string prvMountPoint(U32 u32DeviceIndex)
{
    char path[32];
    snprintf(path, sizeof path, "/mnt/mmc%1u", (unsigned)u32DeviceIndex);
    return DD_ROOT_Path(path);
}

// bQuietUnmounted: a mount point with nothing mounted (EINVAL at the first try) is not logged.
static void prvUmountRetry(const std::string& path, bool bQuietUnmounted = false)
{
    for (int retry = 5; retry >= 1; --retry)
    {
        errno = 0;
        int r = prvUmount(path.c_str());
        int e = r == 0 ? 0 : errno;
        if (bQuietUnmounted && retry == 5 && e == EINVAL) return;
        log_me("Unmounting %s, retry = %d, result = %d, error = %d, %s", path.c_str(), retry, r, e,
               strerror(e));
        if (r == 0 || e != EBUSY) return;
        if (retry > 1) prvPause(1000);
    }
}

void DD_SD_vInit(void)
{
    std::call_once(s_onceWatcher,
                   []
                   {
                       prvArmWatcher();
                       (void)L_UTILS_threadCreateSimpleThread("sd", DD_SD_vThread, nullptr);
                   });
    for (U32 i = 0; i < 2; ++i)
    {
        SD_STATUS& s = s_sSDStatus[i];
        memset(&s, 0, sizeof s);
        snprintf(s.cDeviceName, sizeof s.cDeviceName, "mmc%1u", i == 0 ? 0u : 2u);
        s.eCardPresent = NO_CARD_PRESENT;
        s.bReadOnly = TRUE;
    }
    // At start nothing is mounted as a rule: only a mount left behind is worth a line.
    prvUmountRetry(prvMountPoint(0), true);
    prvUmountRetry(prvMountPoint(1), true);
}

// The first directory entry whose name begins with prefix, or "".
static std::string prvFirstEntry(const std::string& dir, const std::string& prefix)
{
    std::string found;
    DIR* d = opendir(dir.c_str());
    if (!d) return found;
    while (struct dirent* e = readdir(d))
        if (strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
        {
            found = e->d_name;
            break;
        }
    closedir(d);
    return found;
}

static BOOLEAN DD_SD_vFindDevice(SD_STATUS& s)
{
    const std::string host = DD_ROOT_Path("/sys/class/mmc_host/") + s.cDeviceName;
    const std::string entry = prvFirstEntry(host, std::string(s.cDeviceName) + ":");
    if (entry.empty() || entry.size() >= sizeof s.cFullName) return FALSE;
    snprintf(s.cFullName, sizeof s.cFullName, "%s", entry.c_str());
    const std::string dir = host + "/" + entry;
    if (dir.size() >= sizeof s.dir_name) return FALSE;
    snprintf(s.dir_name, sizeof s.dir_name, "%s", dir.c_str());
    const std::string blk = prvFirstEntry(dir + "/block", "mmcblk");
    int N = -1;
    if (blk.empty() || sscanf(blk.c_str(), "mmcblk%d", &N) != 1 || N < 0 || N > 9) return FALSE;
    s.nLogicalID = N;
    return TRUE;
}

static BOOLEAN DD_SD_bMount(int nBlockDeviceID, U32 u32DeviceIndex)
{
    SD_STATUS& s = s_sSDStatus[u32DeviceIndex];
    sync();
    char part[32], whole[32];
    snprintf(part, sizeof part, "/dev/mmcblk%1dp1", nBlockDeviceID);
    snprintf(whole, sizeof whole, "/dev/mmcblk%1d", nBlockDeviceID);
    const std::string target = prvMountPoint(u32DeviceIndex);
    for (int i = 0; i < 6; ++i)
    {
        // Cards without a partition table are mounted as the whole device.
        const std::string source = DD_ROOT_Path(i < 3 ? part : whole);
        int r = prvMount(source.c_str(), target.c_str(), false);
        if (r == 0)
            s.bReadOnly = FALSE;
        else if (errno == EROFS && (r = prvMount(source.c_str(), target.c_str(), true)) == 0)
            s.bReadOnly = TRUE;
        if (r == 0) return TRUE;
        if (i >= 3) log_me("mount failed %d, %s", errno, strerror(errno));
        if (i < 5) prvPause(1000);
    }
    return FALSE;
}

// Reads up to n characters of a sysfs file; the count read, or -1.
static int prvReadText(const std::string& path, char* buf, int n)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    int got = 0;
    while (got < n)
    {
        ssize_t r = read(fd, buf + got, (size_t)(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (int)r;
    }
    close(fd);
    return got;
}

static void DD_SD_bFetchCID(SD_STATUS& s)
{
    char hex[32];
    if (prvReadText(std::string(s.dir_name) + "/cid", hex, 32) != 32) return; // a shortfall keeps the CID
    U_HEX_v2Hex(reinterpret_cast<const U8*>(hex), s.cCID, 16);
}

static void DD_SD_vFetchType(SD_STATUS& s)
{
    char type[6] = {};
    int n = prvReadText(std::string(s.dir_name) + "/type", type, 5);
    type[n > 0 ? n : 0] = 0;
    if (n > 0 && type[n - 1] == '\n') type[n - 1] = 0;
    log_me("%s:%d type = %s", __FILE__, __LINE__, type);
}

// The card's device node (the whole card or its first partition) is there: on the board it
// goes with the card, under a host root it is the card directory.
static bool prvDeviceNodeExists(int nBlockDeviceID)
{
    char part[32], whole[32];
    snprintf(part, sizeof part, "/dev/mmcblk%1dp1", nBlockDeviceID);
    snprintf(whole, sizeof whole, "/dev/mmcblk%1d", nBlockDeviceID);
    struct stat st;
    return stat(DD_ROOT_Path(part).c_str(), &st) == 0 || stat(DD_ROOT_Path(whole).c_str(), &st) == 0;
}

BOOLEAN DD_SD_bInitCard(U32 u32DeviceIndex)
{
    SD_STATUS* s = prvSlot(u32DeviceIndex);
    // Without the card's device node there is nothing to mount (and no retries to wait out).
    if (!s || !DD_SD_vFindDevice(*s) || !prvDeviceNodeExists(s->nLogicalID)) return FALSE;
    if (!DD_SD_bMount(s->nLogicalID, u32DeviceIndex)) return FALSE;
    DD_SD_bFetchCID(*s);
    DD_SD_vFetchType(*s);
    s->eCardPresent = SD_CARD_PRESENT;
    return TRUE;
}

BOOLEAN DD_SD_bIsCardPresent(U32 u32DeviceIndex)
{
    SD_STATUS* s = prvSlot(u32DeviceIndex);
    return s && DD_SD_vFindDevice(*s) && prvDeviceNodeExists(s->nLogicalID);
}

BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32 u32DeviceIndex)
{
    SD_STATUS* s = prvSlot(u32DeviceIndex);
    return s && !s->bReadOnly;
}

void DD_SD_vUmount(U32 u32DeviceIndex)
{
    SD_STATUS* s = prvSlot(u32DeviceIndex);
    if (!s) return;
    // A slot with nothing mounted (an empty slot at shutdown) is no failure to report.
    prvUmountRetry(prvMountPoint(u32DeviceIndex), true);
    s->eCardPresent = NO_CARD_PRESENT;
    s->bReadOnly = TRUE;
}

void DD_SD_vGetCID(U32 numDeviceIndex, U8* pu8Dest)
{
    SD_STATUS* s = prvSlot(numDeviceIndex);
    if (s && pu8Dest) memcpy(pu8Dest, s->cCID, sizeof s->cCID);
}

CARD_PRESENT DD_SD_eReadCardType(U32 id)
{
    SD_STATUS* s = prvSlot(id);
    return s ? s->eCardPresent : NO_CARD_PRESENT;
}

void DD_SD_vWriteProtect(U32, U32) {}
void DD_SD_vSetCallback(void (*)(void)) {}
