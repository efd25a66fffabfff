// Creating and freeing drawing surfaces. Headers and pixel buffers made here come from the
// partition allocator; a buffer passed in by the caller is used unchanged and stays the
// caller's. No locks, no state between calls.
#pragma once
#include "zuriderev/g_types.h"

// Fills a header for a u32Width x u32Height surface (allocated when pBitmap is null, else
// filled in place): clips 0..w-1 by 0..h-1, full-screen fields equal to the plain ones,
// stride and buffer rows the width and height rounded up to even. pu32Buffer, when given,
// becomes pBuffer as it is; otherwise a buffer is allocated (contents not cleared); when no
// block can hold it pBuffer is null and the header is still returned.
// Example: (5, 3) gives stride 6, 4 buffer rows, clip right 4, top 2; pixel (0, 0) is element 12.
BITMAP* G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP* pBitmap, const U32* pu32Buffer);
// Frees the buffer (when not null) and the header; only for bitmaps whose header and buffer
// both came from the creators.
void G_BUFFERS_vFreeBitmap(BITMAP* pBitmap);
// An allocated header and 800 x 480 buffer.
BITMAP* G_BUFFERS_pCreateFullScreenBitmap(void);
void G_BUFFERS_vFreeFullScreenBitmap(BITMAP* pBitmap);
// An allocated 800 x 480 header whose pBuffer the caller points at a display page.
BITMAP* G_BUFFERS_pCreateFullScreenBitmapHeader(void);
// Frees the header only, never the pixels it points at.
void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP* pBitmap);
