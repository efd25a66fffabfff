// The display page pool over the framebuffer layer.
#include "platform/dd_lcd.h"
#include "platform/omapfbvideoout.h"
#include <algorithm>
#include <cstring>
#include <mutex>

typedef struct
{
    osal_buf_t buf;
    DISPLAY_BUFFER_STATUS bufferStatus;
} DISPLAY_BUF;

static const int s_nColorKey = 0x8401;

// At most one page is meant to be BUFFER_IS_ON_DISPLAY: a flip sets the old page idle before it
// marks the new one.
static DISPLAY_BUF g_displayBuffers[OMAPFB_PAGES];
static int frame_buffer_fd = 0; // 1 once the set-up succeeded: gates flips
// The view, display and view-key tasks and the capture calls all change the table.
static std::recursive_mutex s_pageMutex;
// A panel switched off shows nothing: pages handed over meanwhile are taken back unshown,
// so the cleared page stays up (the host's shown-page picture is dark, as the panel is).
static bool s_bPanelOff = false;

// Index of the pool page that starts at pv, or -1 for a foreign pointer. Pages without memory are
// passed over, so null never matches.
static int prvPageOf(const void* pv)
{
    for (int i = 0; i < OMAPFB_PAGES; ++i)
        if (g_displayBuffers[i].buf.buffer && g_displayBuffers[i].buf.buffer == pv) return i;
    return -1;
}

static int prvShownPage(void)
{
    for (int i = 0; i < OMAPFB_PAGES; ++i)
        if (g_displayBuffers[i].bufferStatus == BUFFER_IS_ON_DISPLAY) return i;
    return -1;
}

void DD_LCD_vInit(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    // A set-up again starts afresh: the old device and its pages go, the panel shows flips.
    if (frame_buffer_fd)
    {
        omapfb_stop(&g_lcdSurface);
        omapfb_close(&g_lcdSurface);
        frame_buffer_fd = 0;
    }
    // Emptied entries have no buffer, so if the set-up below fails, DD_LCD_pu32GetDisplayBuffer
    // finds no page to hand out.
    for (DISPLAY_BUF& d : g_displayBuffers)
        d = DISPLAY_BUF{};
    s_bPanelOff = false;
    if (omapfb_open(&g_lcdSurface) != 0) return;
    if (omapfb_start(&g_lcdSurface) != 0)
    {
        // frame_buffer_fd is still 0 here, so flips and clearing do nothing after a failed start.
        omapfb_close(&g_lcdSurface);
        return;
    }
    omapfb_set_chromakey(&g_lcdSurface, s_nColorKey);
    frame_buffer_fd = 1;
    for (DISPLAY_BUF& d : g_displayBuffers)
    {
        d.bufferStatus = BUFFER_IS_IDLE;
        omapfb_getpbuff(&g_lcdSurface, &d.buf);
    }
}

// Hands out the first idle page, or null when none is idle. The page stays reserved until it is
// freed or passed to DD_LCD_vDisplayScreen.
U32* DD_LCD_pu32GetDisplayBuffer(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    for (DISPLAY_BUF& d : g_displayBuffers)
        if (d.buf.buffer && d.bufferStatus == BUFFER_IS_IDLE)
        {
            d.bufferStatus = BUFFER_IS_ALLOCATED;
            return reinterpret_cast<U32*>(d.buf.buffer);
        }
    return nullptr;
}

void DD_LCD_vFreeDisplayBuffer(U32* pu32Buffer)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    const int i = prvPageOf(pu32Buffer);
    // A pointer that is not the start of a pool page is ignored.
    if (i >= 0) g_displayBuffers[i].bufferStatus = BUFFER_IS_IDLE;
}

// A pool page is shown by a flip without copying, and u32SourceBytes is then unused. Any other
// buffer is copied into the page on display.
void DD_LCD_vDisplayScreen(U32* pu32ScreenBuffer, U32 u32SourceBytes)
{
    // DD_LCD_vCLS calls in with the mutex already held, which is why it has to be recursive. A
    // unique_lock is used because the flip releases it early.
    std::unique_lock<std::recursive_mutex> lock(s_pageMutex);
    if (!frame_buffer_fd) return;
    const int page = prvPageOf(pu32ScreenBuffer), shown = prvShownPage();
    if (s_bPanelOff)
    {
        // The page returns to the pool as if it had been replaced, so drawing tasks do not run out
        // of pages while the panel is off. The shown page keeps its status.
        if (page >= 0 && page != shown) g_displayBuffers[page].bufferStatus = BUFFER_IS_IDLE;
        return;
    }
    if (page >= 0)
    {
        // Showing the current page again neither pans nor waits for a frame.
        if (page == shown) return;
        // With page 0 shown and page 1 handed over, page 0 becomes idle and page 1 is on display.
        // Both changes and the pan happen under the lock, so the table and the pan order agree.
        if (shown >= 0) g_displayBuffers[shown].bufferStatus = BUFFER_IS_IDLE;
        g_displayBuffers[page].bufferStatus = BUFFER_IS_ON_DISPLAY;
        omapfb_panpbuff(&g_lcdSurface, &g_displayBuffers[page].buf);
        // Other tasks take and free pages while this one waits for the frame.
        lock.unlock();
        omapfb_waitvsync(&g_lcdSurface);
        return;
    }
    if (shown < 0 || !pu32ScreenBuffer) return;
    // The copy is capped at the page size, so a larger source is cut off and a smaller one leaves
    // the rest of the page as it was.
    DD_UTIL_FastMemcpyProxy(g_displayBuffers[shown].buf.buffer, pu32ScreenBuffer,
                            std::min(u32SourceBytes, g_lcdSurface.s.displaySize));
}

U32* DD_LCD_pu32GetFrameBufferPointer(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    const int shown = prvShownPage();
    // Null until a first page has been shown. The lock ends with the call, so a later flip can
    // make the returned page an idle one.
    return shown < 0 ? nullptr : reinterpret_cast<U32*>(g_displayBuffers[shown].buf.buffer);
}

void DD_LCD_vScreenDump(U32* pu32Buffer, U32 u32BufferBytes)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    const int shown = prvShownPage();
    if (shown < 0 || !pu32Buffer) return;
    // Copies the smaller of the two sizes; with no page on display the caller's buffer is left
    // unchanged.
    DD_UTIL_FastMemcpyProxy(pu32Buffer, g_displayBuffers[shown].buf.buffer,
                            std::min(u32BufferBytes, g_lcdSurface.s.displaySize));
}

void DD_LCD_vCLS(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    if (!frame_buffer_fd) return;
    // Clears every page whatever its status, including pages that tasks have taken for drawing.
    for (DISPLAY_BUF& d : g_displayBuffers)
        DD_UTIL_MemsetProxy(d.buf.buffer, 0, g_lcdSurface.s.displaySize);
    // A size of 0 is enough because page 0 belongs to the pool and is flipped, not copied.
    DD_LCD_vDisplayScreen(reinterpret_cast<U32*>(g_displayBuffers[0].buf.buffer), 0);
}

U32 DD_LCD_u32PageBytes(void)
{
    return frame_buffer_fd ? g_lcdSurface.s.displaySize : 0;
}

DISPLAY_BUFFER_STATUS DD_LCD_eStatus(U32 u32Page)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    return u32Page < OMAPFB_PAGES ? g_displayBuffers[u32Page].bufferStatus : (DISPLAY_BUFFER_STATUS)0;
}

void DD_LCD_vSetupPins(void) {}
void DD_LCD_vDisplayPowerOff(void) {}
void DD_LCD_vDisplayPowerOn(void) {}
void DD_LCD_vLCDPowerOff(void) {}
void DD_LCD_vLCDPowerOn(void) {}
void DD_LCD_vEnable(void) {}
void DD_LCD_vDisable(void) {}
void DD_LCD_vDisplayOff(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    // The flag is set and the page cleared under one lock, so no flip can bring up a new picture
    // in between.
    s_bPanelOff = true;
    const int shown = prvShownPage();
    if (frame_buffer_fd && shown >= 0)
        DD_UTIL_MemsetProxy(g_displayBuffers[shown].buf.buffer, 0, g_lcdSurface.s.displaySize);
}
void DD_LCD_vDisplayOn(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_pageMutex);
    // Only lets flips through again; the cleared page stays up until the next
    // DD_LCD_vDisplayScreen.
    s_bPanelOff = false;
}
void DD_LCD_vSetVCom(float fDutyCycle)
{
    (void)fDutyCycle;
}
