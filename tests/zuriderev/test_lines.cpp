// Chart-kit lines: solid, patterned, brush and cross lines, runs, clipping and the fast line.
#include "kit_surface.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Pattern slot 1: eight bytes of 0x0F; slot 2: a 4 x 2 area pattern (top row 0b0001,
// bottom row 0b1000).
const UCHAR s_aDash[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
// One byte a row, with the lowest bit as the leftmost column: 0x01 lights column 0 and 0x08 column
// 3 of each 4-pixel tile.
const UCHAR s_aArea[2] = {0x01, 0x08};

// The pixels of one logical row at the given columns, to be joined with other sets by +.
KIT_PIXELS Xs(SINT y, std::initializer_list<SINT> xs)
{
    KIT_PIXELS s;
    for (SINT x : xs)
        s.insert({x, y});
    return s;
}

// Distance of a logical point from the segment.
double SegDist(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    // Projects the point onto the line as a fraction of its length. A zero-length segment takes t
    // = 0, which avoids dividing by zero and measures to its start.
    double t = l2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / l2 : 0;
    // Clamping makes points past an end measure to that end, so pixels drawn beyond the segment
    // are caught as well.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}
} // namespace

TEST(KitLines, SolidLineExcludesItsEnd)
{
    KitSurface s(16, 16);
    gr_SetColor(&s.gc, 1);
    gr_SetAbsPenPos(&s.gc, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 5, 0), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(0, 0, 4, 0));
    // No pen call in between: the first line left the pen at its excluded end (5, 0), and this one
    // draws that pixel as its start.
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 5, 5), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(0, 0, 5, 0) + KitRect(5, 0, 5, 4)) << "the next segment starts at (5, 0)";
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 5);
    EXPECT_EQ(p.py, 5);
    EXPECT_EQ(s.at(0, 0), KitColour(1));

    KitSurface one(8, 8);
    gr_SetAbsPenPos(&one.gc, 3, 3);
    EXPECT_EQ(gr_DrawAbsLine(&one.gc, 3, 3), GR_SUCCESS);
    EXPECT_EQ(one.drawn(), KitRect(3, 3, 3, 3)) << "a line to its own start draws that pixel";
}

// Excluding the end matters most in XOR: a joint drawn by both segments would be inverted twice
// and vanish. Each joint must therefore still hold the full colour.
TEST(KitLines, XorPolylineInvertsEachJointOnce)
{
    KitSurface s(16, 16);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0x00FF));
    gr_SetGMode(&s.gc, GR_MODE_XOR);
    gr_SetAbsPenPos(&s.gc, 0, 0);
    gr_DrawAbsLine(&s.gc, 5, 0);
    gr_DrawAbsLine(&s.gc, 5, 5);
    gr_DrawAbsLine(&s.gc, 9, 9);
    for (auto p : std::vector<std::pair<SINT, SINT>>{{0, 0}, {5, 0}, {5, 5}, {6, 6}})
        EXPECT_EQ(s.at(p.first, p.second), 0x00FF) << p.first << "," << p.second;
}

TEST(KitLines, Runs)
{
    KitSurface s(16, 4);
    gr_SetColor(&s.gc, 2);
    // A negative length runs to the left from the start, which is included: columns 10, 9 and 8.
    gf_HorLine(&s.gc, 10, 3, -3); // device row 3 is logical 0
    EXPECT_EQ(s.drawn(), KitRect(8, 0, 10, 0));
    // Runs downwards in device rows 0-2, which are logical rows 3-1 on a surface 4 high.
    gf_VertLine(&s.gc, 1, 0, 3);
    EXPECT_EQ(s.drawn(), KitRect(8, 0, 10, 0) + KitRect(1, 1, 1, 3));
    // Colour 0 in OR changes nothing; in replace it clears.
    gr_SetColor(&s.gc, (SINT)0x80000000u);
    // Six pixels are set so far, three from each run, and OR with 0 must keep them all.
    gr_SetGMode(&s.gc, GR_MODE_OR);
    gf_HorLine(&s.gc, 0, 3, 16);
    EXPECT_EQ(s.drawn().size(), 6u);
    gr_SetGMode(&s.gc, GR_MODE_REPLACE);
    // Replace writes the 0 over logical row 0, wiping columns 8-10; the vertical run starts at row
    // 1 and survives.
    gf_HorLine(&s.gc, 0, 3, 16);
    EXPECT_EQ(s.drawn(), KitRect(1, 1, 1, 3));
}

TEST(KitLines, AreaPatternIsAnchoredToTheSurface)
{
    KitSurface s(8, 4);
    gr_InitPattern(s_aArea, 2, 4, 2, 2);
    gr_SetPatternType(&s.gc, 2);
    gr_SetPatternStatus(&s.gc, TRUE);
    gr_SetColor(&s.gc, 1);
    // The column within the pattern is x % 4 whatever the start of the run, so bit 3 lights x = 3
    // and 7.
    gf_HorLineWithPattern(&s.gc, 0, 3, 8); // logical y = 0: the pattern's last row (0b1000)
    gf_HorLineWithPattern(&s.gc, 0, 2, 8); // y = 1: its first row (0b0001)
    EXPECT_EQ(s.drawn(), Xs(0, {3, 7}) + Xs(1, {0, 4}));
}

// Position x of the path uses bit x + 1 of the pattern: x = 0-2 take bits 1-3 (on), 3-6 take bits
// 4-7 (off), and 7 takes bit 0 of the next byte.
TEST(KitLines, DashPatternStartsAtBitOneAndCarriesOn)
{
    KitSurface s(40, 4);
    gr_InitPattern(s_aDash, 1, 64, 1, 8);
    gr_SetPatternType(&s.gc, 1);
    gr_SetPatternStatus(&s.gc, TRUE);
    gr_SetAbsPenPos(&s.gc, 0, 0);
    gr_DrawAbsLine(&s.gc, 12, 0);
    // Starts at x = 12 with bit 13, which is off. Had the pattern restarted at bit 1, columns
    // 12-14 would be lit.
    gr_DrawAbsLine(&s.gc, 20, 0); // the rhythm continues over the vertex
    EXPECT_EQ(s.drawn(), Xs(0, {0, 1, 2, 7, 8, 9, 10, 15, 16, 17, 18}));

    KitSurface z(40, 4);
    // Slot 1 isn't loaded again: gr_InitPattern takes no context, and its patterns are shared by
    // all of them.
    gr_SetPatternType(&z.gc, 1);
    // With the zoom, position x uses bit (x + 1) / 2: x = 6 still has bit 3 (on), while x = 7
    // reaches bit 4 (off).
    gr_SetPatternZoom(&z.gc, 2, 1);
    gr_SetPatternStatus(&z.gc, TRUE);
    gr_SetAbsPenPos(&z.gc, 0, 0);
    gr_DrawAbsLine(&z.gc, 12, 0);
    // Each bit covers two positions; the first position repeats bit 0 (on), then bit 1 ...
    EXPECT_EQ(z.drawn(), Xs(0, {0, 1, 2, 3, 4, 5, 6}));
}

TEST(KitLines, BrushLines)
{
    KitSurface s(40, 40);
    gr_SetDrawingTool(&s.gc, BRUSH);
    // Size n gives a square of 2n - 1 pixels, reaching n - 1 to each side. Here the centres run
    // from 10 to 19, so the columns run from 10 - 2 = 8 to 19 + 2 = 21.
    gr_SetPixelSize(&s.gc, 3);
    gr_SetAbsPenPos(&s.gc, 10, 10);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 20, 10), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(8, 8, 21, 12)) << "5 px wide; the start square whole, the end excluded";

    // Up and to the left: every square of the walk is covered, no corner left out.
    KitSurface d(40, 40);
    gr_SetDrawingTool(&d.gc, BRUSH);
    gr_SetPixelSize(&d.gc, 3);
    gr_SetAbsPenPos(&d.gc, 20, 20);
    gr_DrawAbsLine(&d.gc, 10, 30);
    KIT_PIXELS want;
    // Ten centres, (20, 20) to (11, 29); the square at the end (10, 30) is left out.
    for (SINT i = 0; i < 10; ++i)
        want = want + KitRect(18 - i, 18 + i, 22 - i, 22 + i);
    EXPECT_EQ(d.drawn(), want);
    // Repeats the check in all four diagonal directions with a 3-pixel square, as the walk may
    // treat each sign of the step differently.
    for (SINT sx : {1, -1})
        for (SINT sy : {1, -1})
        {
            KitSurface q(40, 40);
            gr_SetDrawingTool(&q.gc, BRUSH);
            gr_SetPixelSize(&q.gc, 2);
            gr_SetAbsPenPos(&q.gc, 20, 20);
            gr_DrawAbsLine(&q.gc, 20 + 6 * sx, 20 + 6 * sy);
            KIT_PIXELS w;
            for (SINT i = 0; i < 6; ++i)
                w = w + KitRect(19 + i * sx, 19 + i * sy, 21 + i * sx, 21 + i * sy);
            EXPECT_EQ(q.drawn(), w) << sx << "," << sy;
        }
}

TEST(KitLines, SetPixel)
{
    KitSurface s(10, 10);
    gr_SetClipArea(&s.gc, 0, 0, 5, 5);
    EXPECT_EQ(gr_SetPixel(&s.gc, 7, 7), GR_WARN_CLIPPED);
    EXPECT_EQ(gr_SetPixel(&s.gc, 2, 2), GR_SUCCESS);
    gr_SetDrawingTool(&s.gc, BRUSH);
    gr_SetPixelSize(&s.gc, 2);
    // The square would cover 3-5, but the clip area ends at 4. Success is returned because the
    // centre is inside; the cut edge raises no warning.
    EXPECT_EQ(gr_SetPixel(&s.gc, 4, 4), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(2, 2, 2, 2) + KitRect(3, 3, 4, 4)) << "the brush square, clipped";
}

// The pattern repeats every 7 pixels: a tick 5 high at offset 0, line pixels at offsets 1, 2, 5
// and 6, and a gap at 3 and 4. Unlike a solid line, this one marks its end, with the tick at x =
// 14.
TEST(KitLines, CrossLine)
{
    KitSurface s(20, 20);
    s.lineStyle(GR_PATTERN_CROSS_LINE);
    gr_SetAbsPenPos(&s.gc, 0, 10);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 14, 10), GR_SUCCESS);
    KIT_PIXELS want = Xs(10, {1, 2, 5, 6, 8, 9, 12, 13});
    for (SINT x : {0, 7, 14})
        want = want + KitRect(x, 8, x, 12);
    EXPECT_EQ(s.drawn(), want);
    EXPECT_TRUE(s.gc.ptrnattrib.status);
    // The pattern position is back at its start, so a following patterned line begins afresh.
    EXPECT_EQ(s.gc.ptrnattrib.curbit, 0);
    EXPECT_EQ(s.gc.ptrnattrib.curbyte, 0);
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 0) << "the cross line leaves the pen";

    // On a diagonal the ticks stand across the line.
    KitSurface d(20, 20);
    d.lineStyle(GR_PATTERN_CROSS_LINE);
    gr_SetAbsPenPos(&d.gc, 5, 5);
    gr_DrawAbsLine(&d.gc, 12, 12);
    // The line runs along (1, 1), so the tick at its start runs along (-1, 1), two pixels to
    // either side of (5, 5).
    for (SINT k = -2; k <= 2; ++k)
        EXPECT_NE(d.at(5 - k, 5 + k), 0) << k;
}

TEST(KitLines, ClippedLinesStayOnTheirSegment)
{
    // Clipping must keep the slope of the whole line. Moving an end to the border without
    // recomputing the other coordinate would bend it, which the distance check below detects.
    struct
    {
        SINT x1, y1, x2, y2;
    } cases[] = {
        {50, 50, 200, 110}, // start inside, end beyond the top and right
        {50, 50, 200, -10}, // beyond the right, not the far side's crossing
        {-30, 20, 60, 70},  // start outside
        {150, 20, 60, 70},  // start outside on the right, the walk turned round
        {-30, -20, 130, 90}, {120, 50, -20, 40}, {50, -40, 50, 140}, {-10, 30, 140, 30}, {5, 120, 95, -20},
    };
    for (auto& c : cases)
        for (bool pattern : {false, true})
        {
            KitSurface s(120, 120);
            gr_SetClipArea(&s.gc, 10, 10, 91, 81); // columns 10-100, logical rows 10-90
            if (pattern)
            {
                gr_InitPattern(s_aDash, 1, 64, 1, 8);
                gr_SetPatternType(&s.gc, 1);
                gr_SetPatternStatus(&s.gc, TRUE);
            }
            // Several starts lie outside the clip area; the pen takes them unchanged, though with
            // a warning.
            gr_SetAbsPenPos(&s.gc, c.x1, c.y1);
            EXPECT_EQ(gr_DrawAbsLine(&s.gc, c.x2, c.y2), GR_SUCCESS) << c.x1 << "," << c.y1;
            const KIT_PIXELS got = s.drawn();
            // Guards the loop below, which would pass trivially on an empty set.
            EXPECT_GT(got.size(), 10u) << c.x1 << "," << c.y1;
            auto inside = [](SINT x, SINT y) { return x >= 10 && x <= 100 && y >= 10 && y <= 90; };
            // Only a real end is excluded. Where the border cuts the line, the last visible pixel
            // isn't its end.
            if (inside(c.x2, c.y2))
            {
                EXPECT_FALSE(got.count({c.x2, c.y2})) << "a given end inside stays excluded";
            }
            if (inside(c.x1, c.y1) && !pattern)
            {
                EXPECT_TRUE(got.count({c.x1, c.y1})) << "a start inside is drawn";
            }
            for (auto& p : got)
            {
                EXPECT_TRUE(p.first >= 10 && p.first <= 100 && p.second >= 10 && p.second <= 90);
                // The tolerance leaves room for rounding, both of the crossing with the border and
                // of the walk.
                EXPECT_LT(SegDist(p.first, p.second, c.x1, c.y1, c.x2, c.y2), 1.5)
                    << c.x1 << "," << c.y1 << " -> " << p.first << "," << p.second;
            }
            PIXELPOS pen;
            gr_GetLogicPosition(&s.gc, &pen);
            // The pen goes to the requested end, not the clipped one, so the next segment of a
            // polyline starts from the true vertex.
            EXPECT_EQ(pen.px, c.x2);
            EXPECT_EQ(pen.py, c.y2);
        }
    KitSurface s(120, 120);
    gr_SetClipArea(&s.gc, 10, 10, 91, 81);
    gr_SetAbsPenPos(&s.gc, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 5, 115), GR_WARN_CLIPPED);
    // x gets no further than 9, one column short of the clip area, although the rows overlap.
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 9, 10), GR_WARN_CLIPPED) << "a miss beside a corner";
    EXPECT_TRUE(s.drawn().empty());
}

TEST(KitLines, AxisLinesClampedToTheBorder)
{
    // The start beyond the bottom edge and the end on it: nothing before the end is visible,
    // and nothing is written below the surface.
    struct
    {
        SINT x1, y1, x2, y2;
        ERRORCODE result;
        KIT_PIXELS want;
    } cases[] = {
        {5, -10, 5, 0, GR_WARN_CLIPPED, {}},
        {5, -10, 5, 2, GR_SUCCESS, KitRect(5, 0, 5, 1)},
        {-10, 3, 0, 3, GR_WARN_CLIPPED, {}},
        {20, 3, 15, 3, GR_WARN_CLIPPED, {}}, // the end on the border stays excluded
        {5, 2, 5, 40, GR_SUCCESS, KitRect(5, 2, 5, 15)},
        {-4, 7, 30, 7, GR_SUCCESS, KitRect(0, 7, 15, 7)},
    };
    for (auto& c : cases)
    {
        KitSurface s(16, 16);
        gr_SetAbsPenPos(&s.gc, c.x1, c.y1);
        EXPECT_EQ(gr_DrawAbsLine(&s.gc, c.x2, c.y2), c.result) << c.x1 << "," << c.y1;
        EXPECT_EQ(s.drawn(), c.want) << c.x1 << "," << c.y1;
    }
    KitSurface s(16, 16);
    gr_SetAbsPenPos(&s.gc, 20, 3);
    // One step further than the case ending at 15: now 15 is an inner pixel and drawn, 14 is the
    // excluded end, and a single pixel is enough for success.
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, 14, 3), GR_SUCCESS);
    EXPECT_EQ(s.drawn(), KitRect(15, 3, 15, 3));
}

TEST(KitLines, FastLine)
{
    KitSurface s(40, 40);
    gr_SetColor(&s.gc, 4);
    // Both ends are passed in, so no pen position has to be set first.
    EXPECT_EQ(gr_SmartDrawLine(&s.gc, 0, 2, 3, 12, 7), GR_SUCCESS);
    KIT_PIXELS got = s.drawn();
    // One pixel for each column from 2 to 11, as the line is wider than it is high.
    EXPECT_EQ(got.size(), 10u);
    EXPECT_TRUE(got.count({2, 3})) << "the end with the smaller x is drawn";
    EXPECT_FALSE(got.count({12, 7}));
    for (auto& p : got)
        EXPECT_LT(SegDist(p.first, p.second, 2, 3, 12, 7), 0.6);

    KitSurface c(40, 40);
    gr_SetClipArea(&c.gc, 5, 5, 20, 20);
    // Both ends lie outside, yet the line crosses the area: at x = 5 it is at y = 4.75, close to
    // the lower left corner.
    EXPECT_EQ(gr_SmartDrawLine(&c.gc, 1, -10, -8, 50, 43), GR_SUCCESS);
    got = c.drawn();
    EXPECT_FALSE(got.empty());
    for (auto& p : got)
        EXPECT_TRUE(p.first >= 5 && p.first <= 24 && p.second >= 5 && p.second <= 24);
    // Columns 0-3 all lie left of the first clip column, 5.
    EXPECT_EQ(gr_SmartDrawLine(&c.gc, 1, 0, 0, 3, 30), GR_WARN_CLIPPED);
}
