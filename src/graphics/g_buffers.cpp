// Drawing surfaces: headers and pixel buffers from the partition allocator.
#include "graphics/g_buffers.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include <cstdint>
#include <cstring>

// The raw block address is kept in a pointer-sized word just before the buffer start; the
// start is rounded down to 32 bits, so the slack is that word plus 3 bytes.
static const U32 s_u32Slack = sizeof(void*) + 3;
// Maps are numbered from 1, so this count is also the number of the last map.
static const U32 s_u32MapCount = 8;

// Scans the maps and keeps the greatest usable size. It is asked anew for each allocation, so
// nothing here goes stale if the partitions change.
static U32 prvLargestBlock(void)
{
    U32 u32Largest = 0;
    for (U32 map = 1; map <= s_u32MapCount; ++map)
        if (H_MEMORY_u32UsableSize(map) > u32Largest) u32Largest = H_MEMORY_u32UsableSize(map);
    return u32Largest;
}

// The size stays in 64 bits until it has been compared with the largest block, so a huge bitmap is
// refused before the cast to U32 could wrap it to a small request. Null means failure, whether by
// size or by the allocator.
static U32* prvAllocateBuffer(U64 u64Bytes)
{
    const U64 u64Total = u64Bytes + s_u32Slack;
    if (u64Total > prvLargestBlock())
    {
        log_me("G_BUFFERS: no block holds a %llu-byte bitmap", (unsigned long long)u64Total);
        return nullptr;
    }
    U8* pu8Raw = static_cast<U8*>(H_MEMORY_pvMalloc((U32)u64Total));
    if (!pu8Raw) return nullptr;
    // With 4-byte pointers a raw address of 0x1001 gives 0x1008, and 0x1000 gives 0x1004. Either
    // way the pointer word fits between the raw address and the start.
    uintptr_t uStart = ((uintptr_t)pu8Raw + sizeof(void*) + 3) & ~(uintptr_t)3;
    void* pvRaw = pu8Raw;
    // Copied bytewise, because with 8-byte pointers this word may be aligned to only 4 bytes.
    memcpy((U8*)uStart - sizeof(void*), &pvRaw, sizeof pvRaw);
    return reinterpret_cast<U32*>(uStart);
}

// Takes only buffers from prvAllocateBuffer: the address given to the allocator is read from the
// word before the start, which a caller's own buffer does not have.
static void prvFreeBuffer(U32* pBuffer)
{
    if (!pBuffer) return;
    void* pvRaw;
    memcpy(&pvRaw, (U8*)pBuffer - sizeof(void*), sizeof pvRaw);
    H_MEMORY_vFree(pvRaw);
}

static void prvFillHeader(BITMAP* pBitmap, U32 u32Width, U32 u32Height)
{
    pBitmap->pixels_wide = pBitmap->pixels_wide_full_screen = (S32)u32Width;
    pBitmap->pixels_high = pBitmap->pixels_high_full_screen = (S32)u32Height;
    pBitmap->s32ClipLeft = pBitmap->s32ClipLeft_full_screen = 0;
    pBitmap->s32ClipBottom = pBitmap->s32ClipBottom_full_screen = 0;
    // The cast comes before the subtraction, so a width of 0 gives a right clip of -1 and thus an
    // empty clip.
    pBitmap->s32ClipRight = pBitmap->s32ClipRight_full_screen = (PIXEL)u32Width - 1;
    pBitmap->s32ClipTop = pBitmap->s32ClipTop_full_screen = (PIXEL)u32Height - 1;
    pBitmap->__u32PixelWidthOfBuffer = (u32Width + 1) & ~1u;
    pBitmap->__u32PixelHeightOfBuffer = (u32Height + 1) & ~1u;
}

static BITMAP* prvNewHeader(void)
{
    return static_cast<BITMAP*>(H_MEMORY_pvMalloc(sizeof(BITMAP)));
}

BITMAP* G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP* pBitmap, const U32* pu32Buffer)
{
    if (!pBitmap) pBitmap = prvNewHeader();
    prvFillHeader(pBitmap, u32Width, u32Height);
    // A caller's buffer is addressed with the even stride: rows of a surface 5 wide must lie 6
    // elements apart.
    if (pu32Buffer)
        pBitmap->pBuffer = const_cast<U32*>(pu32Buffer);
    else
        pBitmap->pBuffer = prvAllocateBuffer((U64)pBitmap->__u32PixelWidthOfBuffer *
                                             pBitmap->__u32PixelHeightOfBuffer * sizeof(COLOR));
    return pBitmap;
}

void G_BUFFERS_vFreeBitmap(BITMAP* pBitmap)
{
    if (!pBitmap) return;
    // The buffer goes first, since its pointer is read from the header.
    prvFreeBuffer(pBitmap->pBuffer);
    H_MEMORY_vFree(pBitmap);
}

BITMAP* G_BUFFERS_pCreateFullScreenBitmap(void)
{
    return G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, nullptr, nullptr);
}

void G_BUFFERS_vFreeFullScreenBitmap(BITMAP* pBitmap)
{
    G_BUFFERS_vFreeBitmap(pBitmap);
}

BITMAP* G_BUFFERS_pCreateFullScreenBitmapHeader(void)
{
    BITMAP* pBitmap = prvNewHeader();
    prvFillHeader(pBitmap, G_SCREEN_WIDTH, G_SCREEN_HEIGHT);
    pBitmap->pBuffer = nullptr;
    return pBitmap;
}

void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP* pBitmap)
{
    H_MEMORY_vFree(pBitmap);
}
