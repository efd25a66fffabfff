// The chart kit's scan-line polygon filler: edges, spans, drawing, the inverse mask.
#include "zuriderev/u_poly.h"
#include "kit_surface.h"
#include <gtest/gtest.h>

namespace
{
typedef std::vector<PIXELPOS> RUN;

// One filler with its masks for a surface up to 64 x 64 (descriptors are too big for a stack).
struct Filler
{
    static GL_POLYFILL pf;
    SINT mask[2 * 64] = {};
    SINT inverse[2 * 64] = {};
    KitSurface s;
    Filler(SINT w, SINT h) : s(w, h)
    {
        EXPECT_EQ(gr_PolyFillInit(&pf, w, h, mask), GR_SUCCESS);
        pf.inversefillmask = inverse;
    }
    void add(const RUN& r) { ASSERT_EQ(gr_PolyFillAddVertices(&pf, r.data(), (SINT)r.size()), GR_SUCCESS); }
    void fill(const std::vector<RUN>& rings, const GL_BOUNDINGBOX* box = nullptr)
    {
        gr_PolyFillStart(&pf, box, TRUE);
        for (auto& r : rings)
            add(r);
        EXPECT_EQ(gr_PolyFillProcess(&pf, nullptr), GR_SUCCESS);
    }
    // Mask bit of the logical pixel.
    bool bit(const SINT* m, SINT x, SINT y) const
    {
        const SINT row = s.h - 1 - y;
        return ((U32)m[row * pf.polyctx.scrdim.rowsize + x / 32] >> (x % 32)) & 1;
    }
    KIT_PIXELS bits(const SINT* m) const
    {
        KIT_PIXELS p;
        for (SINT y = 0; y < s.h; ++y)
            for (SINT x = 0; x < s.w; ++x)
                if (bit(m, x, y)) p.insert({x, y});
        return p;
    }
};
GL_POLYFILL Filler::pf;

RUN Square(SINT x0, SINT y0, SINT x1, SINT y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

int s_nCalls;
BOOL StopAtOnce(void)
{
    ++s_nCalls;
    return TRUE;
}
} // namespace

TEST(KitPolyFill, SquareFillsLeftOfItsRightEdgeAndAboveItsBottom)
{
    Filler f(32, 32);
    f.fill({Square(0, 0, 10, 10)});
    EXPECT_EQ(gr_PolyFillDraw(&f.pf, &f.s.gc, 3, nullptr), GR_SUCCESS);
    EXPECT_EQ(f.s.drawn(), KitRect(0, 1, 9, 10));
    EXPECT_EQ(f.s.at(0, 1), 0x8000 | 151) << "kit colour 3 is table entry 151";
    EXPECT_EQ(gr_GetColor(&f.s.gc), 0xFFFFu) << "the context's colour is restored";
    EXPECT_EQ(f.pf.gtblnoedges, 0);
}

TEST(KitPolyFill, EvenOddHolesAndPartsBelowAGap)
{
    Filler a(32, 32);
    a.fill({Square(0, 0, 20, 20), Square(5, 5, 10, 10)});
    EXPECT_EQ(a.bits(a.mask), KitRect(0, 1, 19, 20) - KitRect(5, 6, 9, 10));

    // One ring above the other with empty rows between, in one fill: both are filled.
    Filler b(32, 32);
    b.fill({Square(2, 20, 8, 28), Square(3, 2, 6, 6)});
    EXPECT_EQ(b.bits(b.mask), KitRect(2, 21, 7, 28) + KitRect(3, 3, 5, 6));

    // A sliver whose x values round to one column sets nothing on its rows.
    Filler c(32, 32);
    c.fill({{{4, 2}, {4, 12}, {4, 2}}});
    EXPECT_TRUE(c.bits(c.mask).empty());
}

TEST(KitPolyFill, BoxesAndStatuses)
{
    static SINT mask[4];
    EXPECT_EQ(gr_PolyFillInit(&Filler::pf, 0, 10, mask), GR_WARN_NOTHING_TO_FILL);

    Filler f(32, 32);
    const GL_BOUNDINGBOX left = {-20, 5, -10, 9};
    gr_PolyFillStart(&f.pf, &left, TRUE);
    EXPECT_EQ(f.pf.status, GL_POLYFILL_SKIP);
    f.add(Square(0, 0, 10, 10));
    EXPECT_EQ(f.pf.gtblnoedges, 0);
    EXPECT_EQ(gr_PolyFillProcess(&f.pf, nullptr), GR_WARN_NOTHING_TO_FILL);
    EXPECT_EQ(gr_PolyFillDraw(&f.pf, &f.s.gc, 1, nullptr), GR_WARN_NOTHING_TO_FILL);

    const GL_BOUNDINGBOX inside = {0, 21, 10, 31}, over = {20, 0, 40, 10};
    gr_PolyFillStart(&f.pf, &inside, TRUE);
    EXPECT_EQ(f.pf.status, GL_POLYFILL_NOCLIP);
    gr_PolyFillStart(&f.pf, &over, TRUE);
    EXPECT_EQ(f.pf.status, GL_POLYFILL_CLIPPED);
    EXPECT_EQ(f.pf.polyctx.clipbox.xmax, 31);
    f.add(Square(20, 20, 40, 40)); // mask rows 0-11, past the right border
    EXPECT_EQ(gr_PolyFillProcess(&f.pf, nullptr), GR_SUCCESS);
    EXPECT_EQ(f.bits(f.mask), KitRect(20, 21, 31, 31));

    // 65 535 edges held and 2 more vertices: the table is full.
    f.pf.gtblnoedges = 65535;
    RUN two = {{0, 0}, {0, 5}};
    EXPECT_EQ(gr_PolyFillAddVertices(&f.pf, two.data(), 2), GR_ERR_EDGE_TABLE_FULL);
    EXPECT_EQ(f.pf.gtblnoedges, 65535);
}

TEST(KitPolyFill, RunsStayInsideTheClipColumns)
{
    // Bits at columns 20-30 and a clip of columns 0-10: the same mask word, nothing drawn.
    Filler f(32, 32);
    f.fill({Square(20, 5, 31, 15)});
    gr_SetClipArea(&f.s.gc, 0, 0, 11, 32);
    EXPECT_EQ(gr_PolyFillDraw(&f.pf, &f.s.gc, 1, nullptr), GR_SUCCESS);
    EXPECT_TRUE(f.s.drawn().empty());
    gr_SetClipArea(&f.s.gc, 0, 0, 25, 32);
    gr_PolyFillDraw(&f.pf, &f.s.gc, 1, nullptr);
    EXPECT_EQ(f.s.drawn(), KitRect(20, 6, 24, 15));
    // Clip rows disjoint from the polygon's rows: nothing, and success.
    KitSurface t(32, 32);
    gr_SetClipArea(&t.gc, 0, 20, 32, 12);
    EXPECT_EQ(gr_PolyFillDraw(&f.pf, &t.gc, 1, nullptr), GR_SUCCESS);
    EXPECT_TRUE(t.drawn().empty());
}

TEST(KitPolyFill, InverseMaskHoldsTheComplement)
{
    Filler f(40, 24); // a width that is not a multiple of 32
    gr_PolyFillClearInverseMask(&f.pf);
    f.fill({Square(3, 3, 30, 20), Square(10, 8, 15, 12)});
    gr_PolyFillAddToInverseMask(&f.pf);
    const KIT_PIXELS all = KitRect(0, 0, 39, 23);
    EXPECT_EQ(f.bits(f.inverse), all - f.bits(f.mask));
    EXPECT_EQ(gr_PolyFillDrawInverseMask(&f.pf, &f.s.gc, 2, nullptr), GR_SUCCESS);
    EXPECT_EQ(f.s.drawn(), all - f.bits(f.mask)) << "drawn inside the surface only";

    // A full-width area built from spans past both borders leaves no stripe in the last
    // column for the unfilled-area pass.
    Filler w(40, 24);
    gr_PolyFillClearInverseMask(&w.pf);
    w.fill({Square(-10, 2, 60, 9)});
    EXPECT_EQ(w.bits(w.mask), KitRect(0, 3, 39, 9));
    EXPECT_EQ(w.pf.polyctx.clipbox.xmax, 39);
    gr_PolyFillAddToInverseMask(&w.pf);
    EXPECT_EQ(w.bits(w.inverse), all - KitRect(0, 3, 39, 9));
}

TEST(KitPolyFill, PatternAndCheckpoint)
{
    static const UCHAR stripes[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}; // 8 x 8, every other row
    Filler f(32, 32);
    f.fill({Square(0, 0, 16, 16)});
    gr_InitPattern(stripes, 3, 8, 8, 8);
    gr_SetPatternType(&f.s.gc, 3);
    gr_SetPatternStatus(&f.s.gc, TRUE);
    gr_PolyFillDraw(&f.pf, &f.s.gc, 1, nullptr);
    KIT_PIXELS want;
    for (SINT y = 1; y <= 16; ++y)
        if ((7 - y % 8) % 2 == 0) want = want + KitRect(0, y, 15, y);
    EXPECT_EQ(f.s.drawn(), want);

    s_nCalls = 0;
    gr_PolyFillStart(&f.pf, nullptr, TRUE);
    f.add(Square(0, 0, 16, 16));
    EXPECT_EQ(gr_PolyFillProcess(&f.pf, StopAtOnce), GR_ERR_STOPPED);
    EXPECT_EQ(s_nCalls, 1);
}

TEST(KitPolyFill, ClipperFeedsTheFiller)
{
    Filler f(32, 32);
    gr_PolyFillStart(&f.pf, nullptr, TRUE);
    RUN diamond = {{16, -10}, {45, 16}, {16, 45}, {-10, 16}, {16, -10}};
    EXPECT_EQ(U_POLY_eClipSegment(&f.pf, diamond.data(), (SINT)diamond.size()), GR_SUCCESS);
    EXPECT_EQ(gr_PolyFillProcess(&f.pf, nullptr), GR_SUCCESS);
    EXPECT_TRUE(f.bit(f.mask, 16, 16));
    EXPECT_TRUE(f.bit(f.mask, 1, 16));
    EXPECT_FALSE(f.bit(f.mask, 0, 0)) << "the corner lies outside the diamond";
}
