// What the tasks call to use the display pages.
#pragma once
#include "zuriderev/g_types.h"

// Sets up the pages; the mailbox argument is not used.
void H_DISPLAY_vInitScreen(MBOX mailbox);
// Shows the bitmap's buffer: a page is flipped in, any other buffer is copied into the
// page on display (as much of it as the bitmap holds, at most one page).
void H_DISPLAY_vDisplayBitmap(const BITMAP* pBitmap);
// The page on display, null before the first flip.
U32* H_DISPLAY_psbGetFrameBufferPointer(void);
// Blanks all pages, shows page 0, then display and LCD power off.
void H_DISPLAY_vPowerDown(void);
// Copies the page on display into psbBuffer (at most u32BufferBytes bytes).
void H_DISPLAY_vScreenDump(U32* psbBuffer, U32 u32BufferBytes);
// An idle page for drawing, null when none is idle (skip the drawing then).
U32* H_DISPLAY_pu32GetDisplayBuffer(void);
// Gives a page taken for drawing and not shown back.
void H_DISPLAY_vFreeDisplayBuffer(U32* pu32Buffer);
