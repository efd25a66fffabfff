// Scan-line polygon filler: edges into a 1-bit mask by even-odd spans, the mask drawn as
// runs, and the inverse mask of what no area covered.
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cstring>

// Fills polygons in three stages that share one GL_POLYFILL: edges are collected, swept row by row
// into the mask, then the mask is read back as horizontal lines. gr_PolyFillInit binds the mask
// first; each area then goes through gr_PolyFillStart, gr_PolyFillAddVertices and
// gr_PolyFillProcess before it is drawn or taken out of the inverse mask. The status set at the
// start decides whether vertices are kept, which span routine runs and whether drawing happens.
// The clip box carries the touched region from one stage to the next, and the next start uses it
// to wipe old bits.
#define POLY_CHECK_EVERY 64

namespace
{
typedef void (*SPAN_ROUTINE)(GL_POLYFILL* pf, SINT row);

// A mask to draw: its geometry, the region to scan and how it was built.
struct MASK_VIEW
{
    const U32* bits;
    SINT rowsize;
    // Both corners are inclusive, in mask columns and rows counted from the top.
    GL_BOUNDINGBOX box;
    GL_POLYFILL_STATUS status;
};
} // namespace

static U32* prvMaskRow(VSCREENPTR mask, SINT rowsize, SINT row)
{
    return (U32*)mask + (size_t)row * (size_t)rowsize;
}

// Sets every word of rows r0 .. r1 and words w0 .. w1 to v.
static void prvFillWords(VSCREENPTR mask, SINT rowsize, SINT r0, SINT r1, SINT w0, SINT w1, U32 v)
{
    for (SINT r = r0; r <= r1; ++r)
    {
        U32* p = prvMaskRow(mask, rowsize, r);
        for (SINT w = w0; w <= w1; ++w)
            p[w] = v;
    }
}

// The word range of a box, limited to the mask (boxes are built inside it).
static bool prvBoxWords(const GL_POLYFILLCTX& c, const GL_BOUNDINGBOX& b, SINT* r0, SINT* r1, SINT* w0,
                        SINT* w1)
{
    *r0 = std::max(b.ymin, std::max(c.scrbox.ymin, 0));
    *r1 = std::min(b.ymax, c.scrbox.ymax);
    *w0 = std::max(b.xmin, 0) / 32;
    *w1 = std::min(b.xmax, c.scrbox.xmax) / 32;
    // The test on xmax is needed because division truncates toward zero: -1 / 32 is 0, so a box
    // wholly left of the mask would otherwise still yield word 0.
    return *r0 <= *r1 && *w0 <= *w1 && b.xmax >= 0;
}

// Binds the caller's mask, which must hold nbytes bytes, and empties the edge tables. Status stays
// at skip, so vertices are ignored until gr_PolyFillStart picks another one. With no width or
// height the mask isn't touched.
ERRORCODE gr_PolyFillInit(GL_POLYFILL* pf, SINT width, SINT height, VSCREENPTR mask)
{
    GL_POLYFILLCTX& c = pf->polyctx;
    const SINT w = std::max(width, 0), h = std::max(height, 0);
    c.vsptr = mask;
    c.npix = 32;
    c.pixdim = {w, h};
    c.scrbox = {0, 0, w - 1, h - 1};
    // Rows are padded to whole 32-bit words: a width of 100 gives (100 + 31) / 32 = 4 words, or 16
    // bytes a row.
    c.scrdim = {(w + 31) / 32, h};
    c.nbytes = (UINT32)(4 * c.scrdim.rowsize * c.scrdim.nrows);
    pf->status = GL_POLYFILL_SKIP;
    pf->gtblnoedges = pf->gtblfirstentry = pf->atblnoedges = 0;
    if (w == 0 || h == 0)
    {
        c.clipbox = c.scrbox;
        return GR_WARN_NOTHING_TO_FILL;
    }
    std::memset(mask, 0, c.nbytes);
    // The memset has just zeroed the whole mask, so -1 tells the next start that there is nothing
    // to wipe.
    c.clipbox = {-1, -1, -1, -1};
    return GR_SUCCESS;
}

// Gives a corner one bit for each side of the mask it lies beyond, 0 when inside. Two corners
// whose codes share a bit are both beyond the same side, so the box between them can't touch the
// mask.
static int prvCorner(const GL_BOUNDINGBOX& s, SINT x, SINT y)
{
    return (y > s.ymax ? 1 : 0) | (y < s.ymin ? 2 : 0) | (x > s.xmax ? 4 : 0) | (x < s.xmin ? 8 : 0);
}

// Opens a new area. Without a box the extent is unknown, so spans are clipped and the box is
// measured as they are drawn; with one, its two corners choose between unclipped, clipped and
// skipped.
ERRORCODE gr_PolyFillStart(GL_POLYFILL* pf, const GL_BOUNDINGBOX* box, BOOL clear)
{
    GL_POLYFILLCTX& c = pf->polyctx;
    GL_BOUNDINGBOX& cb = c.clipbox;
    SINT r0, r1, w0, w1;
    // Wiping has to come before the clip box is replaced, as the old box is the record of where
    // bits were set. When clear is false the old bits stay, and the next spans are inverted into
    // them.
    if (clear && cb.xmin != -1 && cb.ymin != -1 && cb.xmax != -1 && cb.ymax != -1 &&
        prvBoxWords(c, cb, &r0, &r1, &w0, &w1))
        prvFillWords(c.vsptr, c.scrdim.rowsize, r0, r1, w0, w1, 0);
    pf->gtblnoedges = pf->gtblfirstentry = pf->atblnoedges = 0;
    const GL_BOUNDINGBOX& s = c.scrbox;
    if (!box)
    {
        pf->status = GL_POLYFILL_USECLIP;
        cb = {s.xmax, s.ymax, s.xmin, s.ymin}; // inverted: grows to the spans drawn
        return GR_SUCCESS;
    }
    const int c1 = prvCorner(s, box->xmin, box->ymin), c2 = prvCorner(s, box->xmax, box->ymax);
    if (!c1 && !c2)
    {
        pf->status = GL_POLYFILL_NOCLIP;
        cb = *box;
    }
    else if (c1 & c2)
    {
        pf->status = GL_POLYFILL_SKIP;
        cb = {-1, -1, -1, -1};
    }
    else
    {
        pf->status = GL_POLYFILL_CLIPPED;
        cb = {std::clamp(box->xmin, s.xmin, s.xmax), std::clamp(box->ymin, s.ymin, s.ymax),
              std::clamp(box->xmax, s.xmin, s.xmax), std::clamp(box->ymax, s.ymin, s.ymax)};
    }
    return GR_SUCCESS;
}

// Adds an edge for each pair of neighbouring vertices. The chain isn't closed here, so the caller
// repeats the first vertex to close an area.
ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL* pf, const PIXELPOS* v, SINT count)
{
    // Tested before anything is stored, so a refused chain leaves the table as it was. The vertex
    // count is one more than the edges it can make.
    if ((S64)count + pf->gtblnoedges >= GL_MAX_EDGES) return GR_ERR_EDGE_TABLE_FULL;
    if (count < 2 || pf->status == GL_POLYFILL_SKIP) return GR_SUCCESS;
    GL_EDGESTABLE& t = pf->edgestable;
    const SINT H = pf->polyctx.pixdim.ph;
    for (SINT i = 0; i + 1 < count; ++i)
    {
        // Vertices have y going up while mask rows go down, hence the flip: with height 100, y = 0
        // is row 99.
        const S64 x0 = v[i].px, r0 = (S64)H - 1 - v[i].py, x1 = v[i + 1].px, r1 = (S64)H - 1 - v[i + 1].py;
        // Level edges are dropped: they have no crossing to pair and would divide by zero below.
        if (r0 == r1) continue;
        const SINT n = pf->gtblnoedges++;
        if (r1 > r0)
        {
            // Each edge is stored top to bottom, with x and its step per row in 1/1024 of a
            // column. From column 10, row 5 to column 20, row 15, x starts at 10240 and grows by
            // 10 * 1024 / 10 = 1024 a row.
            t.ymin[n] = (SINT)r0, t.ymax[n] = (SINT)r1, t.xval[n] = (SINT)(x0 * 1024);
            t.invslope[n] = (SINT)((x1 - x0) * 1024 / (r1 - r0));
        }
        else
        {
            t.ymin[n] = (SINT)r1, t.ymax[n] = (SINT)r0, t.xval[n] = (SINT)(x1 * 1024);
            t.invslope[n] = (SINT)((x0 - x1) * 1024 / (r0 - r1));
        }
    }
    return GR_SUCCESS;
}

// ---- Sorting ----

// Heap sort of entries base .. base + n - 1 by key, the given columns moving together. The
// callback is asked every 64 steps; false when it asked to stop.
template <size_t NCOLS>
static bool prvHeapSort(SINT* key, SINT* const (&cols)[NCOLS], SINT n, GL_CHECKPOINT cb)
{
    SINT steps = 0;
    // The key is swapped apart from the columns, so it must not be listed among them too, or the
    // second swap would undo the first.
    auto swap = [&](SINT a, SINT b)
    {
        std::swap(key[a], key[b]);
        for (SINT* c : cols)
            std::swap(c[a], c[b]);
    };
    auto tick = [&]() { return !(cb && ++steps % POLY_CHECK_EVERY == 0 && cb()); };
    for (SINT i = 1; i < n; ++i)
    {
        for (SINT c = i; c > 0 && key[(c - 1) / 2] < key[c]; c = (c - 1) / 2)
            swap(c, (c - 1) / 2);
        if (!tick()) return false;
    }
    for (SINT end = n - 1; end > 0; --end)
    {
        swap(0, end);
        for (SINT p = 0;;)
        {
            SINT ch = 2 * p + 1;
            if (ch >= end) break;
            if (ch + 1 < end && key[ch + 1] > key[ch]) ++ch;
            if (!(key[p] < key[ch])) break;
            swap(p, ch);
            p = ch;
        }
        if (!tick()) return false;
    }
    return true;
}

// ---- Span routines: x values in pairs, bits L .. R - 1 inverted ----

static inline SINT prvColumn(SINT x)
{
    // Rounds to the nearest column, halves going up for positive x: 1535 gives 1 and 1536 gives 2.
    // The sum is in 64 bits so adding the half can't overflow.
    return (SINT)(((S64)x + 512) / 1024);
}

// Needs 0 <= L < R. Bit 0 of a word is its leftmost column. For L = 5, R = 40 the first mask
// covers bits 5 to 31 of word 0 and the last covers bits 0 to 7 of word 1, which is columns 32 to
// 39.
static void prvXorBits(U32* row, SINT L, SINT R)
{
    const SINT w0 = L >> 5, w1 = (R - 1) >> 5;
    const U32 m0 = ~0u << (L & 31), m1 = ~0u >> (31 - ((R - 1) & 31));
    if (w0 == w1)
    {
        row[w0] ^= m0 & m1;
        return;
    }
    row[w0] ^= m0;
    for (SINT w = w0 + 1; w < w1; ++w)
        row[w] = ~row[w];
    row[w1] ^= m1;
}

// Makes no bounds checks, so it relies on the box given to gr_PolyFillStart really enclosing the
// edges.
static void prvScanLine(GL_POLYFILL* pf, SINT row)
{
    GL_POLYFILLCTX& c = pf->polyctx;
    U32* bits = prvMaskRow(c.vsptr, c.scrdim.rowsize, row);
    const SINT* xv = pf->edgestable.xval;
    for (SINT i = 0; i + 1 < pf->atblnoedges; i += 2)
    {
        const SINT L = prvColumn(xv[i]), R = prvColumn(xv[i + 1]);
        if (L < R) prvXorBits(bits, L, R);
    }
}

// Clipped to the mask: a span reaching past the last column ends after it, so a full-width
// area covers the last column too.
template <bool BUILD_BOX> static void prvScanClipped(GL_POLYFILL* pf, SINT row)
{
    GL_POLYFILLCTX& c = pf->polyctx;
    const GL_BOUNDINGBOX& s = c.scrbox;
    if (row < s.ymin || row > s.ymax) return;
    GL_BOUNDINGBOX& b = c.clipbox;
    if (BUILD_BOX) b.ymin = std::min(b.ymin, row), b.ymax = std::max(b.ymax, row);
    U32* bits = prvMaskRow(c.vsptr, c.scrdim.rowsize, row);
    const SINT* xv = pf->edgestable.xval;
    for (SINT i = 0; i + 1 < pf->atblnoedges; i += 2)
    {
        SINT L = prvColumn(xv[i]), R = prvColumn(xv[i + 1]);
        if (L > s.xmax || R < s.xmin) continue;
        L = std::max(L, s.xmin);
        R = std::min(R, s.xmax + 1);
        // R is exclusive and may be one past the mask, so it is limited again for the inclusive
        // box: with xmax 99, a span from 90 to 120 is cut to R = 100 and the box gets 99.
        if (BUILD_BOX) b.xmin = std::min(b.xmin, L), b.xmax = std::max(b.xmax, std::min(R, s.xmax));
        if (L < R) prvXorBits(bits, L, R);
    }
}

// Sweeps the edges from the top row down. On success the edge table is empty again, so another
// chain can follow into the same mask; after a stop the tables are left half used until
// gr_PolyFillStart resets them.
ERRORCODE gr_PolyFillProcess(GL_POLYFILL* pf, GL_CHECKPOINT cb)
{
    GL_EDGESTABLE& t = pf->edgestable;
    if (pf->gtblnoedges == 0)
    {
        pf->gtblfirstentry = pf->atblnoedges = 0;
        return GR_WARN_NOTHING_TO_FILL;
    }
    const SPAN_ROUTINE span = pf->status == GL_POLYFILL_NOCLIP    ? prvScanLine
                              : pf->status == GL_POLYFILL_CLIPPED ? prvScanClipped<false>
                                                                  : prvScanClipped<true>;
    SINT* const global[] = {t.ymax, t.xval, t.invslope};
    if (!prvHeapSort(t.ymin, global, pf->gtblnoedges, cb)) return GR_ERR_STOPPED;
    SINT* const active[] = {t.ymax, t.invslope};
    pf->gtblfirstentry = pf->atblnoedges = 0;
    SINT row = t.ymin[0];
    for (;;)
    {
        // Edges starting here join the active table in consumed entries.
        while (pf->gtblfirstentry < pf->gtblnoedges && t.ymin[pf->gtblfirstentry] == row)
        {
            // Both tables share the same arrays. The active count never exceeds the number of
            // entries consumed, so a is at most g and no unread edge is overwritten.
            const SINT g = pf->gtblfirstentry++, a = pf->atblnoedges++;
            t.ymax[a] = t.ymax[g], t.xval[a] = t.xval[g], t.invslope[a] = t.invslope[g];
        }
        // Edges ending on this row leave before the spans are made, so an edge from row 5 to 15
        // counts on rows 5 to 14. Where one edge ends and the next begins, only one crossing
        // remains and the pairs stay matched.
        SINT n = 0;
        for (SINT i = 0; i < pf->atblnoedges; ++i)
            if (t.ymax[i] != row)
                t.ymax[n] = t.ymax[i], t.xval[n] = t.xval[i], t.invslope[n++] = t.invslope[i];
        pf->atblnoedges = n;
        // Edges may cross between rows, so x is sorted afresh on each row for neighbours to form
        // pairs.
        if (!prvHeapSort(t.xval, active, n, cb)) return GR_ERR_STOPPED;
        span(pf, row);
        for (SINT i = 0; i < n; ++i)
            t.xval[i] += t.invslope[i];
        if (cb && cb()) return GR_ERR_STOPPED;
        if (n == 0)
        {
            // A part below a gap with no edge goes on at its first row.
            if (pf->gtblfirstentry < pf->gtblnoedges)
            {
                row = t.ymin[pf->gtblfirstentry];
                continue;
            }
            pf->gtblnoedges = pf->gtblfirstentry = pf->atblnoedges = 0;
            return GR_SUCCESS;
        }
        ++row;
    }
}

// ---- Drawing ----

static ERRORCODE prvDrawMask(const MASK_VIEW& m, GR_CONTEXT* gc, SINT colour, GL_CHECKPOINT cb)
{
    const GL_BOUNDINGBOX& b = m.box;
    // An inverted box means that no row or span ever reached the mask since the start.
    if (m.status == GL_POLYFILL_SKIP ||
        (m.status == GL_POLYFILL_USECLIP && (b.xmin > b.xmax || b.ymin > b.ymax)))
        return GR_WARN_NOTHING_TO_FILL;
    const SINT r0 = std::max(gc->cliporig.py, b.ymin), r1 = std::min(gc->cliplim.py, b.ymax);
    const SINT c0 = std::max(gc->cliporig.px, b.xmin), c1 = std::min(gc->cliplim.px, b.xmax);
    if (r0 > r1 || c0 > c1 || c1 < 0) return GR_SUCCESS;
    // Whole words are read, so set bits beside the box in its outer words are drawn as well,
    // limited only by the clip columns.
    const SINT w0 = std::max(c0, 0) / 32, w1 = c1 / 32;
    // Runs stay inside the context's clip columns.
    const SINT left = gc->cliporig.px, right = gc->cliplim.px + 1;
    const GL_COLOUR saved = gc->colour;
    (void)gr_SetColor(gc, colour);
    const bool pattern = gc->ptrnattrib.status != 0;
    auto emit = [&](SINT row, SINT s, SINT e)
    {
        s = std::max(s, left), e = std::min(e, right);
        if (s >= e) return;
        if (pattern)
            gf_HorLineWithPattern(gc, s, row, e - s);
        else
            gf_HorLine(gc, s, row, e - s);
    };
    SINT words = 0;
    ERRORCODE result = GR_SUCCESS;
    for (SINT row = r0; row <= r1 && result == GR_SUCCESS; ++row)
    {
        const U32* bits = m.bits + (size_t)row * (size_t)m.rowsize;
        SINT start = -1;
        for (SINT w = w0; w <= w1; ++w)
        {
            const U32 v = bits[w];
            const SINT base = w * 32;
            if (v == ~0u)
            {
                if (start < 0) start = base;
            }
            else if (v == 0)
            {
                if (start >= 0) emit(row, start, base), start = -1;
            }
            else
                // The word's runs, from one edge to the next.
                for (SINT k = 0; k < 32;)
                {
                    // Looks for the next set bit outside a run and the next clear bit inside one.
                    // For v = 0xF00 the run opens at bit 8 and closes at bit 12. Zero means no
                    // further change in this word, so an open run carries on into the next; it
                    // must be tested first because __builtin_ctz is undefined for 0.
                    const U32 rest = (start < 0 ? v : ~v) >> k;
                    if (rest == 0) break;
                    k += __builtin_ctz(rest);
                    if (start < 0)
                        start = base + k;
                    else
                        emit(row, start, base + k), start = -1;
                }
        }
        // A run still open after the last word is closed at that word's end.
        if (start >= 0) emit(row, start, (w1 + 1) * 32);
        // The checkpoint at every POLY_CHECK_EVERY words, counted at the row's end.
        words += w1 + 1 - w0;
        if (cb && words >= POLY_CHECK_EVERY)
        {
            words = 0;
            if (cb()) result = GR_ERR_STOPPED;
        }
    }
    // Reached after a stop too, so the context gets its colour back either way.
    gc->colour = saved;
    return result;
}

ERRORCODE gr_PolyFillDraw(GL_POLYFILL* pf, GR_CONTEXT* gc, SINT colour, GL_CHECKPOINT cb)
{
    const GL_POLYFILLCTX& c = pf->polyctx;
    return prvDrawMask({(const U32*)c.vsptr, c.scrdim.rowsize, c.clipbox, pf->status}, gc, colour, cb);
}

// Sets all bits to one, meaning nothing is covered yet.
ERRORCODE gr_PolyFillClearInverseMask(GL_POLYFILL* pf)
{
    const GL_POLYFILLCTX& c = pf->polyctx;
    SINT r0, r1, w0, w1;
    if (pf->inversefillmask && prvBoxWords(c, c.scrbox, &r0, &r1, &w0, &w1))
        prvFillWords(pf->inversefillmask, c.scrdim.rowsize, r0, r1, w0, w1, ~0u);
    return GR_SUCCESS;
}

// Takes the area's bits out of the inverse mask. It has to run after gr_PolyFillProcess and before
// the next start, which may wipe both the bits and the box it reads.
ERRORCODE gr_PolyFillAddToInverseMask(GL_POLYFILL* pf)
{
    const GL_POLYFILLCTX& c = pf->polyctx;
    SINT r0, r1, w0, w1;
    if (!pf->inversefillmask || !prvBoxWords(c, c.clipbox, &r0, &r1, &w0, &w1)) return GR_SUCCESS;
    for (SINT r = r0; r <= r1; ++r)
    {
        U32* inv = prvMaskRow(pf->inversefillmask, c.scrdim.rowsize, r);
        const U32* fill = prvMaskRow(c.vsptr, c.scrdim.rowsize, r);
        for (SINT w = w0; w <= w1; ++w)
            inv[w] &= ~fill[w];
    }
    return GR_SUCCESS;
}

ERRORCODE gr_PolyFillDrawInverseMask(GL_POLYFILL* pf, GR_CONTEXT* gc, SINT colour, GL_CHECKPOINT cb)
{
    const GL_POLYFILLCTX& c = pf->polyctx;
    if (!pf->inversefillmask) return GR_SUCCESS;
    // The whole mask is passed as the box; the use-clip status makes a mask of zero size count as
    // nothing to fill.
    return prvDrawMask({(const U32*)pf->inversefillmask, c.scrdim.rowsize, c.scrbox, GL_POLYFILL_USECLIP}, gc,
                       colour, cb);
}
