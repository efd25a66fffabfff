// The framebuffer layer over fbdev, with the host root's framebuffer file in its place.
#include "platform/omapfbvideoout.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/omapfb.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Shows pages of one tall virtual framebuffer by moving the visible window over it. The order is
// omapfb_open, omapfb_start to map the pages, then omapfb_getpbuff, drawing and omapfb_putpbuff in
// turn, and at the end omapfb_stop and omapfb_close. Requests go through xioctl_trace, which sends
// them to the driver or, when the device turned out to be a regular file, to prvHostIoctl. That
// emulation keeps its geometry in static variables and publishes the shown offset in a small file,
// which omapfb_bReadShownHostPage uses to find the page. The mapping is static too, so one surface
// can be started at a time.
omapfb_osal_surface_t g_lcdSurface = {{{nullptr}, 0, -1}, 0, {}, {}};

static const char* s_pcDevice = "/dev/fb0";
static const char* s_pcPanFile = "/dev/fb0.pan";
static const U32 s_u32BytesPerPixel = 2;

static U32 s_u32XOffset = 0; // the saved horizontal offset
// Kept from omapfb_start because munmap needs the length that was mapped.
static size_t s_mapBytes = 0;
static U8* s_pu8Map = nullptr;

// ---- host root: the device is a regular file ------------------------------------------
static int s_nHostFd = -1;
// Stands in for the driver's own screen state: the emulated requests read and change it, and each
// open of a host file resets it.
static struct fb_var_screeninfo s_hostVar;
static struct omapfb_color_key s_hostColorKey;

static void prvHostGeometry(void)
{
    memset(&s_hostVar, 0, sizeof s_hostVar);
    s_hostVar.xres = s_hostVar.xres_virtual = OMAPFB_WIDTH;
    s_hostVar.yres = OMAPFB_HEIGHT;
    s_hostVar.yres_virtual = OMAPFB_HEIGHT * OMAPFB_PAGES;
    s_hostVar.bits_per_pixel = 16;
    // Bit offset and length of each colour: 5 bits of red on top, 6 of green, 5 of blue at the
    // bottom.
    s_hostVar.red = {11, 5, 0};
    s_hostVar.green = {5, 6, 0};
    s_hostVar.blue = {0, 5, 0};
    memset(&s_hostColorKey, 0, sizeof s_hostColorKey);
}

// The new offset is written in the scratch folder and renamed into dev/: a file made in dev/
// itself would wake the card watcher, which waits there for cards, at every page flip (a
// rename into the folder is not an event it waits for).
static void prvHostWritePan(U32 u32YOffset)
{
    const std::string path = DD_ROOT_Path(s_pcPanFile);
    std::string tmp = DD_ROOT_Path("/tmp/lorvat/fb0.pan.new");
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f)
    {
        tmp = path + ".new"; // no scratch folder (yet): beside the file
        f = fopen(tmp.c_str(), "w");
    }
    if (!f)
    {
        log_me("omapfb: cannot write %s: %s", tmp.c_str(), strerror(errno));
        return;
    }
    fprintf(f, "%u\n", u32YOffset);
    // Closing is checked as well, since buffered data may fail to reach the disk just then. The
    // rename swaps the file in one step, so a reader meets the old offset or the new one, never
    // half a number. It works within one file system, which the scratch folder and dev/ must
    // therefore share.
    if (fclose(f) != 0 || rename(tmp.c_str(), path.c_str()) != 0)
        log_me("omapfb: cannot replace %s: %s", path.c_str(), strerror(errno));
}

static void (*s_pfnHostVsyncHook)(void) = nullptr;

// The hook replaces the sleep entirely, and null brings the sleep back.
void omapfb_vSetHostVsyncHook(void (*pfnHook)(void))
{
    s_pfnHostVsyncHook = pfnHook;
}

// Sleeps to the next 1/60 s of the monotonic clock.
static void prvHostVsync(void)
{
    if (s_pfnHostVsyncHook)
    {
        s_pfnHostVsyncHook();
        return;
    }
    const long frame = 1000000000L / 60;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    // Rounds up to the next multiple of 16666666 ns: at 20000000 the quotient is 1, so the target
    // is 33333332. A time exactly on a multiple waits one full frame.
    long long next = (ns / frame + 1) * frame;
    struct timespec until = {(time_t)(next / 1000000000LL), (long)(next % 1000000000LL)};
    // The deadline is absolute, so a sleep restarted after a signal doesn't grow longer. This call
    // returns its error instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
}

// Keeps the contract of ioctl, 0 or -1 with errno set, so xioctl_trace can treat both paths alike.
static int prvHostIoctl(unsigned long req, void* arg)
{
    switch (req)
    {
    case FBIOGET_FSCREENINFO:
    {
        struct fb_fix_screeninfo* pFix = static_cast<struct fb_fix_screeninfo*>(arg);
        memset(pFix, 0, sizeof *pFix);
        snprintf(pFix->id, sizeof pFix->id, "hostfb");
        pFix->line_length = OMAPFB_WIDTH * s_u32BytesPerPixel;
        pFix->smem_len = OMAPFB_WIDTH * OMAPFB_HEIGHT * OMAPFB_PAGES * s_u32BytesPerPixel;
        pFix->visual = FB_VISUAL_TRUECOLOR;
        return 0;
    }
    case FBIOGET_VSCREENINFO:
        memcpy(arg, &s_hostVar, sizeof s_hostVar);
        return 0;
    case FBIOPUT_VSCREENINFO:
    {
        const struct fb_var_screeninfo* pVar = static_cast<const struct fb_var_screeninfo*>(arg);
        // The file holds exactly the fixed geometry; anything larger is refused as a
        // driver would refuse memory it does not have.
        if (pVar->xres_virtual * pVar->yres_virtual * (pVar->bits_per_pixel / 8) >
            OMAPFB_WIDTH * OMAPFB_HEIGHT * OMAPFB_PAGES * s_u32BytesPerPixel)
        {
            errno = EINVAL;
            return -1;
        }
        s_hostVar = *pVar;
        return 0;
    }
    case FBIOPAN_DISPLAY:
    {
        const struct fb_var_screeninfo* pVar = static_cast<const struct fb_var_screeninfo*>(arg);
        // The visible window must end inside the virtual screen. With the geometry set at open,
        // the last page ends exactly at the limit and passes.
        if (pVar->yoffset + s_hostVar.yres > s_hostVar.yres_virtual)
        {
            errno = EINVAL;
            return -1;
        }
        // As a pan changes nothing but the position, the other fields of the caller's structure
        // are ignored.
        s_hostVar.xoffset = pVar->xoffset;
        s_hostVar.yoffset = pVar->yoffset;
        prvHostWritePan(pVar->yoffset);
        return 0;
    }
    case FBIO_WAITFORVSYNC:
        prvHostVsync();
        return 0;
    case OMAPFB_GET_COLOR_KEY:
        memcpy(arg, &s_hostColorKey, sizeof s_hostColorKey);
        return 0;
    case OMAPFB_SET_COLOR_KEY:
        memcpy(&s_hostColorKey, arg, sizeof s_hostColorKey);
        return 0;
    default:
        // The error that ioctl itself gives for a request the device doesn't know.
        errno = ENOTTY;
        return -1;
    }
}

// ---- the layer --------------------------------------------------------------------------
int xioctl_trace(int fd, unsigned long req, const char* reqstr, void* arg)
{
    int r;
    // The test for fd >= 0 matters because s_nHostFd is -1 without a host file: a closed surface
    // would otherwise match it and be emulated. Calls interrupted by a signal are repeated.
    do
        r = (fd >= 0 && fd == s_nHostFd) ? prvHostIoctl(req, arg) : ioctl(fd, req, arg);
    while (r == -1 && errno == EINTR);
    if (r == -1)
    {
        // Logging may change errno, so it is saved and put back for perror.
        const int e = errno;
        log_me("errno %d %s", e, reqstr);
        errno = e;
        perror(reqstr);
        return -1;
    }
    return r;
}

// Leaves the surface configured but not mapped. A failure after the device was opened closes it
// again, so fd is -1 whenever this returns -1.
int omapfb_open(omapfb_osal_surface_t* pS)
{
    const std::string path = DD_ROOT_Path(s_pcDevice);
    pS->s.fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (pS->s.fd < 0)
    {
        perror("omapfb_open");
        return -1;
    }
    struct stat st;
    if (fstat(pS->s.fd, &st) == 0 && S_ISREG(st.st_mode))
    {
        // Must be set before the first request below, or that request would go to the real ioctl,
        // which fails on a regular file.
        s_nHostFd = pS->s.fd;
        prvHostGeometry();
    }
    if (xioctl_trace(pS->s.fd, FBIOGET_FSCREENINFO, "FBIOGET_FSCREENINFO", &pS->fixInfo) < 0 ||
        xioctl_trace(pS->s.fd, FBIOGET_VSCREENINFO, "FBIOGET_VSCREENINFO", &pS->varInfo) < 0)
    {
        omapfb_close(pS);
        return -1;
    }
    pS->displayIdx = 0;
    pS->s.displaySize = pS->varInfo.yres * pS->fixInfo.line_length;
    pS->varInfo.xres = OMAPFB_WIDTH;
    pS->varInfo.yres = OMAPFB_HEIGHT;
    pS->varInfo.xres_virtual = OMAPFB_WIDTH;
    pS->varInfo.yres_virtual = OMAPFB_HEIGHT * OMAPFB_PAGES;
    pS->varInfo.xoffset = 0;
    pS->varInfo.yoffset = 0;
    s_u32XOffset = 0;
    if (xioctl_trace(pS->s.fd, FBIOPUT_VSCREENINFO, "FBIOPUT_VSCREENINFO", &pS->varInfo) < 0)
    {
        omapfb_close(pS);
        return -1;
    }
    return 0;
}

// Needs the geometry that omapfb_open left in the surface. Afterwards each entry of virtDisplays
// points at the start of one page.
int omapfb_start(omapfb_osal_surface_t* pS)
{
    s_mapBytes = (size_t)pS->varInfo.yres_virtual * pS->fixInfo.line_length;
    if (pS->s.fd == s_nHostFd)
    {
        // A short file would fault on access beyond its end: make it the size mapped.
        struct stat st;
        // The file is only ever lengthened here, so one that is long enough keeps its contents.
        if (fstat(pS->s.fd, &st) != 0 ||
            ((size_t)st.st_size < s_mapBytes && ftruncate(pS->s.fd, s_mapBytes) != 0))
        {
            perror("omapfb_start");
            return -1;
        }
    }
    // Shared, so that pixels drawn into a page reach the device, or the host file where
    // omapfb_bReadShownHostPage reads them back.
    void* pv = mmap(nullptr, s_mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, pS->s.fd, 0);
    if (pv == MAP_FAILED)
    {
        perror("omapfb_start");
        s_mapBytes = 0;
        return -1;
    }
    s_pu8Map = static_cast<U8*>(pv);
    for (U32 i = 0; i < OMAPFB_PAGES; ++i)
        pS->s.virtDisplays[i] = s_pu8Map + (size_t)i * pS->s.displaySize;
    return 0;
}

// A value of -1 switches colour keying off; others become the transparent key. The present
// settings are fetched first so that the fields not set here keep their values, and if that fails
// nothing is changed.
void omapfb_set_chromakey(omapfb_osal_surface_t* pS, int chroma_val)
{
    struct omapfb_color_key key;
    memset(&key, 0, sizeof key);
    if (xioctl_trace(pS->s.fd, OMAPFB_GET_COLOR_KEY, "OMAPFB_GET_COLOR_KEY", &key) < 0) return;
    if (chroma_val == -1)
        key.key_type = OMAPFB_COLOR_KEY_DISABLED;
    else
    {
        key.trans_key = (U32)chroma_val;
        key.key_type = OMAPFB_COLOR_KEY_VID_SRC;
    }
    (void)xioctl_trace(pS->s.fd, OMAPFB_SET_COLOR_KEY, "OMAPFB_SET_COLOR_KEY", &key);
}

// Hands out the pages in turn, from 0 to OMAPFB_PAGES - 1 and round again, without tracking which
// are in use. The same page comes back after OMAPFB_PAGES calls, so its user must be done with it
// by then.
void omapfb_getpbuff(omapfb_osal_surface_t* pS, osal_buf_t* pBuf)
{
    pBuf->buffer = pS->s.virtDisplays[pS->displayIdx];
    pBuf->displayIdx = pS->displayIdx;
    pS->displayIdx = (pS->displayIdx + 1) % OMAPFB_PAGES;
}

// Puts the saved horizontal offset back in on each flip, so a position set by omapfb_pan outlasts
// the page changes.
static void prvPan(omapfb_osal_surface_t* pS, U32 u32YOffset)
{
    pS->varInfo.xoffset = s_u32XOffset;
    pS->varInfo.yoffset = u32YOffset;
    (void)xioctl_trace(pS->s.fd, FBIOPAN_DISPLAY, "FBIOPAN_DISPLAY", &pS->varInfo);
}

static void prvWaitVsync(omapfb_osal_surface_t* pS)
{
    int arg = 0;
    (void)xioctl_trace(pS->s.fd, FBIO_WAITFORVSYNC, "FBIO_WAITFORVSYNC", &arg);
}

void omapfb_panpbuff(omapfb_osal_surface_t* pS, const osal_buf_t* pBuf)
{
    // Pages lie below one another, so page 2 starts 2 * OMAPFB_HEIGHT lines down.
    prvPan(pS, OMAPFB_HEIGHT * pBuf->displayIdx);
    usleep(200);
}

void omapfb_waitvsync(omapfb_osal_surface_t* pS)
{
    prvWaitVsync(pS);
}

// The pan comes first, so the wait ends at a vertical sync after the flip was requested. Neither
// step reports failure to the caller; xioctl_trace logs it.
void omapfb_putpbuff(omapfb_osal_surface_t* pS, const osal_buf_t* pBuf)
{
    omapfb_panpbuff(pS, pBuf);
    omapfb_waitvsync(pS);
}

void omapfb_close(omapfb_osal_surface_t* pS)
{
    if (pS->s.fd < 0) return;
    // Forgotten before closing, because the system may give the same number to the next file
    // opened, whose requests would then be emulated.
    if (pS->s.fd == s_nHostFd) s_nHostFd = -1;
    close(pS->s.fd);
    // Marks the surface closed, which turns a second close into a no-op. The mapping is not
    // touched here; omapfb_stop removes it.
    pS->s.fd = -1;
}

int omapfb_pan(omapfb_osal_surface_t* pS, U32 u32XOffset, U32 u32YOffset)
{
    // Remembered for the page flips that follow, as prvPan reads it.
    s_u32XOffset = u32XOffset;
    pS->varInfo.xoffset = u32XOffset;
    pS->varInfo.yoffset = u32YOffset;
    return xioctl_trace(pS->s.fd, FBIOPAN_DISPLAY, "FBIOPAN_DISPLAY", &pS->varInfo);
}

// Takes the next page in turn, fills and shows it, so the surface must be started. The value is
// written as 32-bit words: at 16 bits per pixel one word covers two pixels, and solid red needs
// 0xF800F800.
void omapfb_fillrgb(omapfb_osal_surface_t* pS, U32 u32Value)
{
    osal_buf_t buf;
    omapfb_getpbuff(pS, &buf);
    U32* p = reinterpret_cast<U32*>(buf.buffer);
    for (U32 i = 0; i < pS->s.displaySize / sizeof(U32); ++i)
        p[i] = u32Value;
    omapfb_putpbuff(pS, &buf);
}

int omapfb_setformat(omapfb_osal_surface_t* pS, U32 u32Width, U32 u32Height, OSAL_VIDEO_FORMAT eFormat)
{
    // Works on a copy, so the surface keeps its old settings if anything below fails.
    struct fb_var_screeninfo var = pS->varInfo;
    var.xres = var.xres_virtual = u32Width;
    var.yres = u32Height;
    var.yres_virtual = u32Height * OMAPFB_PAGES;
    var.transp = {0, 0, 0};
    switch (eFormat)
    {
    case OSAL_VIDEO_RGB24:
        var.bits_per_pixel = 24;
        var.red = {16, 8, 0}, var.green = {8, 8, 0}, var.blue = {0, 8, 0};
        break;
    case OSAL_VIDEO_ARGB32:
        var.bits_per_pixel = 32;
        var.red = {16, 8, 0}, var.green = {8, 8, 0}, var.blue = {0, 8, 0}, var.transp = {24, 8, 0};
        break;
    case OSAL_VIDEO_RGBA32:
        var.bits_per_pixel = 32;
        var.red = {24, 8, 0}, var.green = {16, 8, 0}, var.blue = {8, 8, 0}, var.transp = {0, 8, 0};
        break;
    case OSAL_VIDEO_RGB565:
        var.bits_per_pixel = 16;
        var.red = {11, 5, 0}, var.green = {5, 6, 0}, var.blue = {0, 5, 0};
        break;
    case OSAL_VIDEO_YCBCR:
        var.bits_per_pixel = 16;
        var.nonstd = 1;
        break;
    default:
        return -1;
    }
    // A host file has room for 16 bits per pixel at the full size. OSAL_VIDEO_RGB565 there fits
    // exactly, while OSAL_VIDEO_ARGB32 needs twice the bytes and is refused.
    if (xioctl_trace(pS->s.fd, FBIOPUT_VSCREENINFO, "FBIOPUT_VSCREENINFO", &var) < 0) return -1;
    struct fb_var_screeninfo check;
    // A framebuffer driver may adjust the values it is given and still report success, so the
    // result is read back and compared before it is adopted.
    if (xioctl_trace(pS->s.fd, FBIOGET_VSCREENINFO, "FBIOGET_VSCREENINFO", &check) < 0) return -1;
    if (check.xres != u32Width || check.yres != u32Height || check.bits_per_pixel != var.bits_per_pixel)
        return -1;
    pS->varInfo = check;
    return 0;
}

// Prints the surface's stored copy of the settings and does not ask the driver.
void omapfb_dump(omapfb_osal_surface_t* pS)
{
    const struct fb_var_screeninfo& v = pS->varInfo;
    const struct
    {
        const char* name;
        U32 value;
    } rows[] = {{"xres", v.xres},
                {"yres", v.yres},
                {"xres_virtual", v.xres_virtual},
                {"yres_virtual", v.yres_virtual},
                {"xoffset", v.xoffset},
                {"yoffset", v.yoffset},
                {"bits_per_pixel", v.bits_per_pixel},
                {"grayscale", v.grayscale},
                {"nonstd", v.nonstd},
                {"activate", v.activate},
                {"height", v.height},
                {"width", v.width},
                {"pixclock", v.pixclock},
                {"left_margin", v.left_margin},
                {"right_margin", v.right_margin},
                {"upper_margin", v.upper_margin},
                {"lower_margin", v.lower_margin},
                {"hsync_len", v.hsync_len},
                {"vsync_len", v.vsync_len},
                {"sync", v.sync},
                {"vmode", v.vmode},
                {"rotate", v.rotate}};
    for (const auto& r : rows)
        printf("%s = %d\n", r.name, (int)r.value);
}

// Can be called without a mapping. The page pointers are cleared as well, since they would point
// into unmapped memory.
void omapfb_stop(omapfb_osal_surface_t* pS)
{
    if (s_pu8Map) munmap(s_pu8Map, s_mapBytes);
    s_pu8Map = nullptr;
    s_mapBytes = 0;
    for (U8*& p : pS->s.virtDisplays)
        p = nullptr;
}

// Works from the two files alone and needs no open surface. The caller's buffer must hold
// OMAPFB_WIDTH * OMAPFB_HEIGHT pixels of 16 bits, and its contents count only when TRUE is
// returned.
BOOLEAN omapfb_bReadShownHostPage(U16* pu16Page)
{
    const std::string pan = DD_ROOT_Path(s_pcPanFile), dev = DD_ROOT_Path(s_pcDevice);
    FILE* f = fopen(pan.c_str(), "r");
    unsigned long yOffset = 0;
    char extra;
    // The file must hold one number and nothing more. The blank before %c skips the newline, so
    // "0" with a line end passes and "0x" does not.
    const bool bPan = f && fscanf(f, "%lu", &yOffset) == 1 && fscanf(f, " %c", &extra) != 1;
    if (f) fclose(f);
    // Accepts just the first line of an existing page, which also keeps the file offset computed
    // below in range.
    if (!bPan || yOffset % OMAPFB_HEIGHT != 0 || yOffset / OMAPFB_HEIGHT >= OMAPFB_PAGES)
    {
        log_me("omapfb: %s holds no page offset", pan.c_str());
        return FALSE;
    }
    const size_t pageBytes = (size_t)OMAPFB_WIDTH * OMAPFB_HEIGHT * s_u32BytesPerPixel;
    const int fd = open(dev.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        log_me("omapfb: cannot open %s: %s", dev.c_str(), strerror(errno));
        return FALSE;
    }
    // The offset counts lines, so it is multiplied by the bytes of a line; for page 1 that makes
    // exactly pageBytes.
    const ssize_t got = pread(fd, pu16Page, pageBytes, (off_t)(yOffset * OMAPFB_WIDTH * s_u32BytesPerPixel));
    close(fd);
    if (got != (ssize_t)pageBytes)
    {
        log_me("omapfb: %s is shorter than its page %lu", dev.c_str(), yOffset / OMAPFB_HEIGHT);
        return FALSE;
    }
    return TRUE;
}
