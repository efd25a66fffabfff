// Chart-kit rectangles, arcs, undulated lines and 4-bit bitmaps.
#include "kit_surface.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(KitArcTable, TwoHundredStepsWithinTheirPrecision)
{
    EXPECT_EQ(sizeof gl_cos / sizeof gl_cos[0], 200u);
    EXPECT_EQ(sizeof gl_sin / sizeof gl_sin[0], 200u);
    for (int i = 0; i < 200; ++i)
    {
        const double a = 2 * M_PI * i / 200;
        EXPECT_NEAR(gl_cos[i], std::cos(a), 3e-6) << i;
        EXPECT_NEAR(gl_sin[i], std::sin(a), 3e-6) << i;
    }
}

TEST(KitRectangle, ClippedFill)
{
    KitSurface s(20, 20);
    EXPECT_EQ(gr_DrawRectangle(&s.gc, 3, 4, 1, 1), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(3, 4, 3, 4));
    KitSurface c(20, 20);
    gr_SetClipArea(&c.gc, 5, 5, 10, 10);
    EXPECT_EQ(gr_DrawRectangle(&c.gc, 2, 6, 6, 3), GR_SUCCESS) << "hanging over the left edge";
    EXPECT_EQ(c.drawn(), KitRect(5, 6, 7, 8));
    EXPECT_EQ(gr_DrawRectangle(&c.gc, 16, 6, 3, 3), GR_WARN_CLIPPED);
    EXPECT_EQ(gr_DrawRectangle(&c.gc, 6, 15, 3, 3), GR_WARN_CLIPPED);
    EXPECT_EQ(c.drawn(), KitRect(5, 6, 7, 8));
}

TEST(KitRectangle, EmptyClipAreaDrawsNothing)
{
    // A clip area set beyond the surface keeps its left column past its right one.
    KitSurface s(20, 10);
    EXPECT_EQ(gr_SetClipArea(&s.gc, 500, 0, 100, 10), GR_WARN_CLIPPED);
    EXPECT_EQ(gr_DrawRectangle(&s.gc, 0, 0, 1000, 1000), GR_WARN_CLIPPED);
    gr_SetAbsPenPos(&s.gc, -5, 3);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 1000, 3), GR_WARN_CLIPPED);
    gr_SetAbsPenPos(&s.gc, -5, -3);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 1000, 40), GR_WARN_CLIPPED);
    EXPECT_EQ(gr_SmartDrawLine(&s.gc, 1, -5, 3, 1000, 4), GR_WARN_CLIPPED);
    EXPECT_TRUE(s.drawn().empty());
}

TEST(KitArc, HalfTurnAndEdgeCases)
{
    KitSurface s(40, 40);
    gr_SetAbsPenPos(&s.gc, 20, 20);
    EXPECT_EQ(gr_DrawArc(&s.gc, 0, 0, 0, M_PI, 10), GR_SUCCESS);
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 10);
    EXPECT_EQ(p.py, 20);
    EXPECT_NE(s.at(10, 20), 0) << "the last point is drawn";
    EXPECT_NE(s.at(30, 20), 0);
    EXPECT_NE(s.at(20, 30), 0);
    for (auto& q : s.drawn())
    {
        EXPECT_GE(q.second, 20) << "the upper half only";
        EXPECT_NEAR(std::hypot(q.first - 20, q.second - 20), 10, 1.5);
    }

    KitSurface z(40, 40);
    gr_SetAbsPenPos(&z.gc, 20, 20);
    EXPECT_EQ(gr_DrawArc(&z.gc, 0, 0, 0, M_PI, 0), GR_SUCCESS);
    EXPECT_TRUE(z.drawn().empty());

    // End below start: counter-clockwise through angle 0, around an offset centre.
    KitSurface w(40, 40);
    gr_SetAbsPenPos(&w.gc, 15, 15);
    gr_DrawArc(&w.gc, 5, 5, 1.5 * M_PI, 0.5 * M_PI, 10);
    EXPECT_NE(w.at(30, 20), 0);
    EXPECT_EQ(w.at(10, 20), 0);
    for (auto& q : w.drawn())
        EXPECT_GE(q.first, 20);
}

TEST(KitUndulated, ZeroLengthAndThreeHalfCircles)
{
    KitSurface s(20, 20);
    s.lineStyle(GR_PATTERN_WAVE_LINE);
    gr_SetAbsPenPos(&s.gc, 4, 4);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 4, 4), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(4, 4, 4, 4));
    EXPECT_TRUE(s.gc.ptrnattrib.status);

    KitSurface w(30, 20);
    w.lineStyle(GR_PATTERN_WAVE_LINE);
    gr_SetAbsPenPos(&w.gc, 2, 10);
    EXPECT_EQ(gr_DrawAbsLine(&w.gc, 14, 10), GR_SUCCESS);
    // Half-circles of radius 2 over x 2-6, 6-10 and 10-14, on alternating sides.
    const KIT_PIXELS got = w.drawn();
    auto side = [&](SINT x0, SINT x1, int sgn)
    {
        int n = 0;
        for (auto& q : got)
            if (q.first > x0 && q.first < x1 && (q.second - 10) * sgn > 0) ++n;
        return n;
    };
    const int first = side(2, 6, 1) ? 1 : -1;
    for (int k = 0; k < 3; ++k)
    {
        const int sgn = (k % 2 == 0) ? first : -first;
        EXPECT_EQ(side(2 + 4 * k, 6 + 4 * k, sgn), 3) << k;
        EXPECT_EQ(side(2 + 4 * k, 6 + 4 * k, -sgn), 0) << k;
    }
    for (auto& q : got)
        EXPECT_TRUE(q.first >= 2 && q.first <= 14 && std::abs(q.second - 10) <= 2);
    EXPECT_EQ(got.size(), 3u * 7 - 2) << "neighbouring half-circles share their end";
    EXPECT_TRUE(w.gc.ptrnattrib.status);
}

namespace
{
// A line of the style (a 3-pixel brush for style 0) through (15, 10) of a 30 x 20 surface,
// reaching `far` steps of (dx, dy) before it and 40 after.
KIT_PIXELS prvLongLine(PTTRNTABLENDX style, SINT dx, SINT dy, S64 far)
{
    KitSurface s(30, 20);
    if (style)
        s.lineStyle(style);
    else
    {
        gr_SetDrawingTool(&s.gc, BRUSH);
        gr_SetPixelSize(&s.gc, 3);
    }
    gr_SetAbsPenPos(&s.gc, (SINT)(15 - dx * far), (SINT)(10 - dy * far));
    (void)gr_DrawAbsLine(&s.gc, 15 + dx * 40, 10 + dy * 40);
    return s.drawn();
}
} // namespace

// Wave, cross and brush lines from a corrupt chart can start a billion pixels off the view: only
// what reaches the view is walked, in the phase the whole line gives it (the far start lies a
// whole number of the style's periods beyond the near one).
TEST(KitLongLines, DrawOnlyTheirPartInTheView)
{
    const struct
    {
        PTTRNTABLENDX style;
        SINT dx, dy;
        S64 period;
    } cases[] = {
        {GR_PATTERN_WAVE_LINE, 1, 0, 4},  // half-circles every 4 steps
        {GR_PATTERN_WAVE_LINE, 1, 1, 4},  // diagonal
        {GR_PATTERN_WAVE_LINE, 2, 1, 4},  // by distance, which falls every 4 steps at this slope
        {GR_PATTERN_WAVE_LINE, -1, 2, 4}, // steep, from the far end
        {GR_PATTERN_CROSS_LINE, 1, 0, 7},
        {GR_PATTERN_CROSS_LINE, 2, -1, 7},
        {GR_PATTERN_CROSS_LINE, 1, 4, 7}, // steep; the slope exact in 16.16
        {0, 3, 1, 1},
        {0, -2, -5, 1},
    };
    for (const auto& c : cases)
    {
        const KIT_PIXELS nearStart = prvLongLine(c.style, c.dx, c.dy, 40);
        EXPECT_FALSE(nearStart.empty());
        const S64 far = 40 + c.period * ((S64(1) << 28) / c.period);
        EXPECT_EQ(prvLongLine(c.style, c.dx, c.dy, far), nearStart) << (int)c.style << " " << c.dx << "," << c.dy;
    }
    // A shallow wave puts its half-circles by distance, 4 or 5 steps apart: from very far the phase
    // starts nearer the view, but the wave is still drawn along the line.
    const KIT_PIXELS shallow = prvLongLine(GR_PATTERN_WAVE_LINE, 8, 1, S64(1) << 27);
    EXPECT_GE(shallow.size(), 20u);
    for (const auto& q : shallow)
        EXPECT_LE(std::abs(8 * (q.second - 10) - (q.first - 15)), 8 * 4) << q.first << "," << q.second;
}

namespace
{
// Slot 60: two 4 x 2 bitmaps (4 bytes a row), bottom row first, high nibble the left pixel.
// Bitmap 0: bottom row 1 2 3 15, top row 15 4 5 6.
const UCHAR s_aBitmaps[2 * 8] = {0x12, 0x3F, 0, 0, 0xF4, 0x56, 0, 0, 0x11, 0x11, 0, 0, 0x11, 0x11, 0, 0};
} // namespace

TEST(KitBitmap, FastTransparentZoomAndDirections)
{
    KitSurface s(30, 30);
    gr_InitBitmap(&s.gc, s_aBitmaps, 60, 4, 2, 8, 2);
    gr_SetTranspAttr(&s.gc, 1, 15);
    gr_SetAbsPenPos(&s.gc, 10, 10);
    EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 60, 0), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(10, 10, 12, 10) + KitRect(11, 11, 13, 11)) << "value 15 left untouched";
    EXPECT_EQ(s.at(10, 10), KitColour(1));
    EXPECT_EQ(s.at(13, 11), KitColour(6));
    EXPECT_EQ(gr_GetColor(&s.gc), 0xFFFFu);
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 10) << "the pen stays";

    KitSurface z(30, 30);
    gr_InitBitmap(&z.gc, s_aBitmaps, 60, 4, 2, 8, 2);
    gr_SetBitmapZoom(&z.gc, 2, 3);
    gr_SetAbsPenPos(&z.gc, 5, 5);
    gr_PrintBitmapWithType(&z.gc, 60, 1);
    EXPECT_EQ(z.drawn(), KitRect(5, 5, 12, 10));

    struct
    {
        PRINTDIR dir;
        KIT_PIXELS want;
    } dirs[] = {
        {0, KitRect(10, 10, 13, 11)},
        {1, KitRect(10, 7, 11, 10)}, // right goes down, up goes right
        {2, KitRect(7, 9, 10, 10)},  // left and down from the pen
        {3, KitRect(9, 10, 10, 13)},
    };
    for (auto& d : dirs)
    {
        KitSurface t(30, 30);
        gr_InitBitmap(&t.gc, s_aBitmaps, 60, 4, 2, 8, 2);
        gr_SetBitmapDirection(&t.gc, d.dir);
        gr_SetAbsPenPos(&t.gc, 10, 10);
        EXPECT_EQ(gr_PrintBitmapWithType(&t.gc, 60, 1), GR_SUCCESS);
        EXPECT_EQ(t.drawn(), d.want) << (int)d.dir;
    }
    {
        KitSurface t(30, 30);
        gr_InitBitmap(&t.gc, s_aBitmaps, 60, 4, 2, 8, 2);
        gr_SetBitmapDirection(&t.gc, 2);
        gr_SetAbsPenPos(&t.gc, 10, 10);
        gr_PrintBitmapWithType(&t.gc, 60, 0);
        EXPECT_EQ(t.at(10, 10), KitColour(1)) << "the lower-left pixel stays at the pen";
        EXPECT_EQ(t.at(7, 9), KitColour(6));
    }
}

TEST(KitBitmap, NumbersBeyondTheTableAndClipping)
{
    KitSurface s(30, 30);
    gr_InitBitmap(&s.gc, s_aBitmaps, 60, 4, 2, 8, 2);
    gr_SetAbsPenPos(&s.gc, 10, 10);
    EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 60, 2), GR_WARN_CLIPPED);
    gr_SetBitmapZoom(&s.gc, 2, 2);
    EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 60, 200), GR_WARN_CLIPPED);
    EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 61, 0), GR_WARN_CLIPPED) << "an empty slot";
    EXPECT_TRUE(s.drawn().empty());
    gr_SetBitmapZoom(&s.gc, 1, 1);
    gr_SetAbsPenPos(&s.gc, 28, 0);
    EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 60, 1), GR_WARN_CLIPPED);
    EXPECT_EQ(s.drawn(), KitRect(28, 0, 29, 1));
}
