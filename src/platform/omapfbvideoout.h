// The framebuffer layer: /dev/fb0 (under the host root) set up with a virtual height of
// four screens, mapped whole, and used as four display pages that are shown by panning.
//
// Under a host root the device is a regular file of four 800 x 480 RGB565 pages: the
// screen-info ioctls are answered from the fixed geometry, a pan writes the shown page's y
// offset as decimal text into dev/fb0.pan (a new file renamed over the old), and the vsync
// wait sleeps to the next 1/60 s.
#pragma once
#include "lsvc/l_types.h"
#include <linux/fb.h>

#define OMAPFB_PAGES 4
#define OMAPFB_WIDTH 800
#define OMAPFB_HEIGHT 480

typedef struct
{
    U8* virtDisplays[OMAPFB_PAGES]; // page addresses
    U32 displaySize;                // bytes of one page: visible lines x line length
    int fd;                         // the open device, -1 when closed
} osal_surface_t;

typedef struct
{
    osal_surface_t s;
    U32 displayIdx; // the page the next omapfb_getpbuff hands out (0, 1, 2, 3, 0 ...)
    struct fb_var_screeninfo varInfo;
    struct fb_fix_screeninfo fixInfo;
} omapfb_osal_surface_t;

typedef struct
{
    U8* buffer;     // page address
    U32 displayIdx; // page number 0 to 3
} osal_buf_t;

typedef enum
{
    OSAL_VIDEO_RGB24,
    OSAL_VIDEO_ARGB32,
    OSAL_VIDEO_RGBA32,
    OSAL_VIDEO_RGB565,
    OSAL_VIDEO_YCBCR,
} OSAL_VIDEO_FORMAT;

extern omapfb_osal_surface_t g_lcdSurface;

// ioctl, repeated while it fails with EINTR; another failure logs "errno %d %s" with the
// request name, prints the system error for it and returns -1.
int xioctl_trace(int fd, unsigned long req, const char* reqstr, void* arg);
// Opens the device, reads its screen information and sets 800 x 480 visible, 800 x 1920
// virtual, offsets 0. 0, or -1 (logged).
int omapfb_open(omapfb_osal_surface_t* pS);
// Maps the whole virtual screen; page i at the mapping + i x displaySize. 0, or -1.
int omapfb_start(omapfb_osal_surface_t* pS);
// Transparent key chroma_val with video-source keying, or disabled for -1.
void omapfb_set_chromakey(omapfb_osal_surface_t* pS, int chroma_val);
// Hands out page displayIdx and advances it modulo 4.
void omapfb_getpbuff(omapfb_osal_surface_t* pS, osal_buf_t* pBuf);
// Page flip: pan to the page (a failure is logged and the flip goes on), 200 us, vsync wait.
void omapfb_putpbuff(omapfb_osal_surface_t* pS, const osal_buf_t* pBuf);
// The two halves of a flip, for a caller that must not hold its locks through the wait:
// the pan with its 200 us pause, then the vsync wait (up to a frame).
void omapfb_panpbuff(omapfb_osal_surface_t* pS, const osal_buf_t* pBuf);
void omapfb_waitvsync(omapfb_osal_surface_t* pS);
// Host root only: a function the vsync wait calls instead of sleeping to the next 1/60 s
// (nullptr: sleep again), so a test can hold a flip inside its wait.
void omapfb_vSetHostVsyncHook(void (*pfnHook)(void));
void omapfb_close(omapfb_osal_surface_t* pS);
// Kept for bring-up; the system does not call these.
int omapfb_pan(omapfb_osal_surface_t* pS, U32 u32XOffset, U32 u32YOffset);
void omapfb_fillrgb(omapfb_osal_surface_t* pS, U32 u32Value);
int omapfb_setformat(omapfb_osal_surface_t* pS, U32 u32Width, U32 u32Height, OSAL_VIDEO_FORMAT eFormat);
void omapfb_dump(omapfb_osal_surface_t* pS);
void omapfb_stop(omapfb_osal_surface_t* pS);

// Reads the page a host root's framebuffer shows (dev/fb0 at the offset in dev/fb0.pan)
// into pu16Page (800 x 480 pixels, top row first), through the files, so another process
// may call it. FALSE (logged) when either file is missing or the offset is no page.
BOOLEAN omapfb_bReadShownHostPage(U16* pu16Page);
