// A screenshot's full image from a card, through the card task's readers: the first byte
// chooses the PNG reader (the rest is the file) or the BMP reader (the next two bytes give its
// width and height, 1 to 64 each; the rest is the file). Rows must come whole and in range.
#include "cards/t_mmc_priv.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>

namespace
{
struct MEMORY
{
    const uint8_t* p;
    size_t size, pos;
};
int Read(void* ctx, void* out, int n)
{
    MEMORY& m = *static_cast<MEMORY*>(ctx);
    const size_t take = n < 0 ? 0 : (size_t)n < m.size - m.pos ? (size_t)n : m.size - m.pos;
    memcpy(out, m.p + m.pos, take);
    m.pos += take;
    return (int)take;
}
int Skip(void* ctx, int n)
{
    MEMORY& m = *static_cast<MEMORY*>(ctx);
    if (n < 0 || (size_t)n > m.size - m.pos) return -1;
    m.pos += (size_t)n;
    return 0;
}
struct ROWS
{
    int height, next;
};
void Row(void* ctx, int k, const COLOR* row)
{
    ROWS& r = *static_cast<ROWS*>(ctx);
    if (k < 0 || k >= r.height) __builtin_trap();
    volatile COLOR sink = row[0];
    (void)sink;
    ++r.next;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 2 * 1024 * 1024) return 0;
    if (data[0] & 1)
    {
        MEMORY m{data + 1, size - 1, 0};
        ROWS rows{480, 0};
        const BOOLEAN ok = T_MMC_bDecodePng(MMC_PNG_SOURCE{Read, Skip, &m}, Row, &rows);
        if (ok && rows.next != 480) __builtin_trap();
        return 0;
    }
    const U32 w = 1 + data[1] % 64, h = 1 + data[2] % 64;
    MEMORY m{data + 3, size - 3, 0};
    ROWS rows{(int)h, 0};
    const BOOLEAN ok = T_MMC_bDecodeBmp(MMC_PNG_SOURCE{Read, Skip, &m}, (U32)(size - 3), w, h, Row, &rows);
    if (ok && rows.next != (int)h) __builtin_trap();
    return 0;
}
