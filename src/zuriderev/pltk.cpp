// Symbol and pattern tables of the presentation and their registration at start-up.
#include "zuriderev/pltk.h"
#include "zuriderev/pl_defs.h"
#include <array>

namespace
{
// Builds the pixels of the symbol and pattern tables and registers them with the graphics library.
// The list in pltk.def is expanded three times with different meanings of the same two macros: to
// define the arrays and hot spots, to fill the arrays, and to make the records of plt_aSlots.
// plt_InstallPatternsAndBitmaps fills the arrays, points the switchable tables at their slots and
// then registers the records one by one. plt_GetHotSpot uses the same records, but prefers a
// switchable table once it is set.
constexpr UCHAR s_ucFrame = 9;

// count cells of w x h 4-bit pixels, rows padded to 32-bit words.
void prvMakeSymbols(UCHAR* t, int slot, int w, int h, int bytes, int count)
{
    const int rowBytes = bytes / h;
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
            {
                // The fill runs from 1 to 8 and repeats every eight cells, so it never equals the
                // frame value 9.
                int v = 1 + c % 8;
                if (i == 0 || j == 0 || i == h - 1 || j == w - 1) v = s_ucFrame;
                // Tested after the frame, so the number wins where the two meet. Slot 55 and cell
                // 18 make 0x3712, and columns 1 to 4 receive 3, 7, 1 and 2.
                if (i == 1 && j >= 1 && j <= 4) v = (((slot << 8) | c) >> (4 * (4 - j))) & 15;
                UCHAR& b = t[(size_t)c * bytes + (size_t)i * rowBytes + (size_t)(j >> 1)];
                // Two pixels share a byte, the even column in the high half. Values are only ORed
                // in, which relies on the tables starting as zeros, as static arrays do.
                b = (UCHAR)((j & 1) ? (b | v) : (b | (v << 4)));
            }
}

// count patterns of w x h bits, rows padded to bytes; bit 7 of a byte is its first pixel.
void prvMakePatterns(UCHAR* t, int slot, int w, int h, int bytes, int count)
{
    const int rowBytes = bytes / h;
    for (int n = 0; n < count; ++n)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // A full first row and diagonals n + 2 pixels apart, so patterns with a higher
                // index are sparser.
                bool on = y == 0 || (x + y) % (n + 2) == 0;
                // Replaces the diagonals in the first eight pixels of rows 1 and 2, highest bit
                // first: slot 5 sets the pixels at x = 5 and x = 7 of row 1.
                if ((y == 1 || y == 2) && x < 8) on = (((y == 1 ? slot : n) >> (7 - x)) & 1) != 0;
                if (on)
                    t[(size_t)n * bytes + (size_t)y * rowBytes + (size_t)(x >> 3)] |=
                        (UCHAR)(0x80 >> (x & 7));
            }
}

// Puts each hot spot at the middle of the cell, rounded down: a cell 15 wide gets x = 7.
template <int W, int H, int N> constexpr std::array<PIXELPOS, N> prvPivots()
{
    std::array<PIXELPOS, N> p{};
    for (auto& e : p)
        e = {W / 2, H / 2};
    return p;
}

// Eight 4-bit pixels fill one 32-bit word, so a row 17 pixels wide takes 3 words, 12 bytes. An
// entry with another size does not compile.
#define PLTK_BITMAP(name, slot, w, h, bytes, cells)                                                          \
    static_assert(((w + 7) / 8) * 4 * h == bytes, "symbol cell size");                                       \
    UCHAR s_##name[(size_t)bytes * cells];                                                                   \
    constexpr auto s_##name##_pivots = prvPivots<w, h, cells>();
// One bit for each pixel here, so the same 17 pixels take 3 bytes.
#define PLTK_PATTERN(name, slot, w, h, bytes, count)                                                         \
    static_assert((w + 7) / 8 * h == bytes, "pattern size");                                                 \
    UCHAR s_##name[(size_t)bytes * count];
#include "zuriderev/pltk.def"
#undef PLTK_BITMAP
#undef PLTK_PATTERN

// The stand-in pixels are made once, before the first registration.
void prvMakeTables(void)
{
    static bool s_bMade = false;
    if (s_bMade) return;
    s_bMade = true;
#define PLTK_BITMAP(name, slot, w, h, bytes, cells) prvMakeSymbols(s_##name, slot, w, h, bytes, cells);
#define PLTK_PATTERN(name, slot, w, h, bytes, count) prvMakePatterns(s_##name, slot, w, h, bytes, count);
#include "zuriderev/pltk.def"
#undef PLTK_BITMAP
#undef PLTK_PATTERN
}
} // namespace

// Entries beyond PLTK_SLOTS do not compile, while missing ones would leave zeroed records that
// registration still visits. The constant has to change together with pltk.def.
const PLTK_SLOT plt_aSlots[PLTK_SLOTS] = {
#define PLTK_BITMAP(name, slot, w, h, bytes, cells)                                                          \
    {#name, TRUE, slot, w, h, bytes, cells, s_##name, s_##name##_pivots.data()},
#define PLTK_PATTERN(name, slot, w, h, bytes, count)                                                         \
    {#name, FALSE, slot, w, h, bytes, count, s_##name, nullptr},
#include "zuriderev/pltk.def"
#undef PLTK_BITMAP
#undef PLTK_PATTERN
};

const PIXELPOS* const Pivot_Table_Point_PLTK = s_Icon_Table_Point_pivots.data();
// The object-information window places the same cells on the same hot spots.
const PIXELPOS* const Pivot_Table_Point_ObjInfo = s_Icon_Table_Point_pivots.data();
// This and the tables below are null until plt_InstallPatternsAndBitmaps sets them.
const PIXELPOS* Pivot_Table_Point;
const UCHAR* OE_Icon_Table_TrackRoute;
const PIXELPOS* OE_Pivot_Table_TrackRoute;
const UCHAR* OE_Icon_Table_Navaids;
const PIXELPOS* OE_Pivot_Table_Navaids;
const UCHAR* OE_Icon_Table_Point;
const PIXELPOS* OE_Pivot_Table_Point;

const PLTK_SLOT* plt_pFindBitmapSlot(BMAPTYPE slot)
{
    // The bBitmap test passes over a pattern that has the same slot number.
    for (const PLTK_SLOT& s : plt_aSlots)
        if (s.bBitmap && s.slot == slot) return &s;
    return nullptr;
}

PIXELPOS plt_GetHotSpot(BMAPTYPE slot, BMAPTABLENDX cell, const PIXELPOS* pointPivots)
{
    const PLTK_SLOT* s = plt_pFindBitmapSlot(slot);
    // The only bound on the cell is the slot record's count, so a table passed in or switched in
    // must have at least that many entries.
    if (!s || cell >= s->count) return {0, 0};
    // The switchable tables once registration has pointed them at their slots.
    const PIXELPOS* table = s->pivots;
    // The caller's table comes first, then the switchable one, and the slot's own table remains
    // when both are null.
    if (slot == 55 && (pointPivots || Pivot_Table_Point))
        table = pointPivots ? pointPivots : Pivot_Table_Point;
    if (slot == 50 && OE_Pivot_Table_Point) table = OE_Pivot_Table_Point;
    if (slot == 52 && OE_Pivot_Table_Navaids) table = OE_Pivot_Table_Navaids;
    if (slot == 62 && OE_Pivot_Table_TrackRoute) table = OE_Pivot_Table_TrackRoute;
    return table[cell];
}

ERRORCODE plt_InstallPatternsAndBitmaps(void)
{
    // Has to come before the loop, so that the tables are filled when they are registered.
    prvMakeTables();
    Pivot_Table_Point = Pivot_Table_Point_PLTK;
    OE_Icon_Table_TrackRoute = s_OE_Icon_Table_TrackRoute_CO;
    OE_Pivot_Table_TrackRoute = s_OE_Icon_Table_TrackRoute_CO_pivots.data();
    OE_Icon_Table_Navaids = s_OE_Icon_Table_Navaids_CO;
    OE_Pivot_Table_Navaids = s_OE_Icon_Table_Navaids_CO_pivots.data();
    OE_Icon_Table_Point = s_OE_Icon_Table_Point_CO;
    OE_Pivot_Table_Point = s_OE_Icon_Table_Point_CO_pivots.data();
    // The bitmap registration selects the slot in a context; none is drawn into here.
    GR_CONTEXT gc{};
    for (const PLTK_SLOT& s : plt_aSlots)
    {
        const ERRORCODE e = s.bBitmap
                                ? gr_InitBitmap(&gc, s.table, s.slot, s.width, s.height, s.bytes, s.count)
                                : gr_InitPattern(s.table, s.slot, s.width, s.height, s.bytes);
        // Stops at the first failure. Slots registered before it are not undone, and the
        // switchable tables stay set.
        if (e != GR_SUCCESS) return e;
    }
    return PL_SUCCESS;
}
