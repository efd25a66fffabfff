// Pixels, lines, boxes, arcs and circles: exact pixels and clipping.
#include "canvas.h"
#include "graphics/g_arc.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "support/golden_image.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

// Colours are 16-bit RGB565, with five bits of red, six of green and five of blue, so WHITE is 31,
// 63, 31 and RED is 31, 0, 0.
static const COLOR WHITE = 0xFFFF, RED = 0xF800;
static const char* REF = "tests/graphics/ref";

// Callback for G_LINE_vWalk. v must point to a std::vector<POINT>; points are appended as they
// arrive, so the call order and repeated pixels stay visible, which a PIXEL_SET would lose.
static void Record(PIXEL x, PIXEL y, void* v)
{
    static_cast<std::vector<POINT>*>(v)->push_back({x, y});
}

TEST(Pixel, AlphaWeightsTheExistingPixel)
{
    Canvas c(4, 1, WHITE);
    // The last argument weights what is already on the page: 0 replaces it with the new colour,
    // and a larger weight keeps more of it.
    G_PIXEL_vPutAlpha(&c.bmp, 0, 0, 0x0000, 0);
    G_PIXEL_vPutAlpha(&c.bmp, 1, 0, 0x0000, 255);
    G_PIXEL_vPutAlpha(&c.bmp, 2, 0, 0x0000, 128);
    EXPECT_EQ(c.at(0, 0), 0x0000);
    // Full weight does not keep white whole: 31 * 255 >> 8 is 30 and 63 * 255 >> 8 is 62, which
    // packs to 0xF7DE.
    EXPECT_EQ(c.at(1, 0), 0xF7DE); // each channel max * 255 >> 8
    EXPECT_EQ(c.at(2, 0), (15 << 11) | (31 << 5) | 15);
    // The clip ends at column 2. Weight 0 would turn column 3 black if the blended put ignored the
    // clip.
    c.clip(0, 0, 2, 0);
    G_PIXEL_vPutAlpha(&c.bmp, 3, 0, 0x0000, 0);
    EXPECT_EQ(c.at(3, 0), WHITE);
}

TEST(Pixel, ClipBoundsAreInclusive)
{
    Canvas c(10, 10);
    c.clip(2, 3, 7, 8);
    // Puts go to the whole page, so what remains shows the clip alone: columns 2 to 7 and rows 3
    // to 8, 36 pixels.
    for (PIXEL y = 0; y < 10; ++y)
        for (PIXEL x = 0; x < 10; ++x)
            G_PIXEL_vPut(&c.bmp, x, y, WHITE);
    EXPECT_EQ(c.drawn(), Rect(2, 3, 7, 8));
}

TEST(Line, DoubleStepPixelOrder)
{
    std::vector<POINT> got;
    POINT s = {0, 0}, e = {10, 3};
    G_LINE_vWalk(&s, &e, Record, &got);
    // The walk works inwards from both ends: the two end points, two pixels from the start, two
    // from the end, and so on until the middle pixel (5, 2). The other line tests compare sets and
    // would not notice a changed order.
    const std::vector<std::pair<int, int>> want = {{0, 0}, {10, 3}, {1, 0}, {2, 1}, {9, 3}, {8, 2},
                                                   {3, 1}, {4, 1},  {7, 2}, {6, 2}, {5, 2}};
    // Must be an ASSERT: the loop below indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(got[i].x, want[i].first) << "pixel " << i;
        EXPECT_EQ(got[i].y, want[i].second) << "pixel " << i;
    }
}

// Every general line is one pixel per major step, connected, with both ends, and the same
// set whichever end comes first.
TEST(Line, GeneralLinesAreConnectedAndSymmetric)
{
    // A fixed seed repeats the same sequence of end points, so a failing line can be found again.
    srand(7);
    for (int n = 0; n < 400; ++n)
    {
        POINT s = {rand() % 60, rand() % 60}, e = {rand() % 60, rand() % 60};
        std::vector<POINT> fwd, back;
        G_LINE_vWalk(&s, &e, Record, &fwd);
        G_LINE_vWalk(&e, &s, Record, &back);
        // Sets drop repeats, so a set smaller than its vector means that a pixel was drawn twice.
        PIXEL_SET a, b;
        for (const POINT& p : fwd)
            a.insert({p.x, p.y});
        for (const POINT& p : back)
            b.insert({p.x, p.y});
        // The length along the longer axis. From (0, 0) to (10, 3) it is 10, so 11 pixels are due;
        // equal ends give 0 and one pixel.
        const int major = std::max(std::abs(e.x - s.x), std::abs(e.y - s.y));
        ASSERT_EQ(fwd.size(), (size_t)major + 1) << s.x << "," << s.y << " " << e.x << "," << e.y;
        ASSERT_EQ(a.size(), fwd.size()) << "a pixel drawn twice";
        ASSERT_EQ(a, b);
        ASSERT_TRUE(a.count({s.x, s.y}) && a.count({e.x, e.y}));
        // Sorted along the major axis, neighbours differ by one step.
        std::vector<std::pair<PIXEL, PIXEL>> v(a.begin(), a.end());
        // The set orders by x and then y, which follows a shallow line. A steep falling line such
        // as (0, 5), (0, 4), (1, 3), (1, 2) would come out as (0, 4), (0, 5), (1, 2), with a false
        // gap, so steep lines are sorted again by y.
        if (std::abs(e.y - s.y) > std::abs(e.x - s.x))
            std::sort(v.begin(), v.end(), [](auto& p, auto& q) { return p.second < q.second; });
        // The distance is |dx| + |dy|: 1 for a straight step and 2 for a diagonal one. A missing
        // pixel gives more.
        for (size_t i = 1; i < v.size(); ++i)
            ASSERT_LE(std::abs(v[i].first - v[i - 1].first) + std::abs(v[i].second - v[i - 1].second), 2);
    }
}

TEST(Line, RunsAreClippedOnce)
{
    // The cases are a column cut at the top clip, a column wholly above it, a row wholly left of
    // the clip, a row overrunning both sides, a single point, and a diagonal that leaves through
    // the top. The right clip is 29 in all of them and so has no field.
    struct CASE
    {
        POINT s, e;
        PIXEL clipLeft, clipBottom, clipTop;
        PIXEL_SET want;
    } cases[] = {
        {{5, 3}, {5, 20}, 0, 2, 9, Rect(5, 3, 5, 9)},
        {{5, 12}, {5, 15}, 0, 2, 9, {}},
        {{0, 5}, {1, 5}, 2, 0, 29, {}},
        {{-5, 4}, {40, 4}, 0, 0, 29, Rect(0, 4, 29, 4)},
        {{7, 7}, {7, 7}, 0, 0, 29, Rect(7, 7, 7, 7)},
        {{3, 0}, {6, 3}, 0, 0, 1, PIXEL_SET{{3, 0}, {4, 1}}},
    };
    for (auto& k : cases)
    {
        Canvas c(30, 30);
        // The order is left, bottom, right, top, and y grows upwards, so the top value is the
        // larger one.
        c.clip(k.clipLeft, k.clipBottom, 29, k.clipTop);
        G_LINE_vDraw(&c.bmp, WHITE, &k.s, &k.e);
        EXPECT_EQ(c.drawn(), k.want) << k.s.x << "," << k.s.y << " - " << k.e.x << "," << k.e.y;
    }
}

// Both lines are drawn black on white with weight 255. The horizontal run is blended and stays
// nearly white, while the diagonal ignores the weight and comes out plain black.
TEST(Line, AlphaBlendsRunsButNotDiagonals)
{
    Canvas c(20, 20, WHITE);
    POINT a = {0, 0}, b = {9, 0}, d0 = {0, 5}, d1 = {5, 10};
    G_LINE_vDrawAlpha(&c.bmp, 0x0000, &a, &b, 255);
    G_LINE_vDrawAlpha(&c.bmp, 0x0000, &d0, &d1, 255);
    EXPECT_EQ(c.at(4, 0), 0xF7DE);
    EXPECT_EQ(c.at(2, 7), 0x0000);
}

TEST(Line, ThickLinesStackParallelCopies)
{
    struct CASE
    {
        POINT s, e;
        U8 thickness;
        // Copies start thickness / 2 below the line: thickness 4 on row 10 covers rows 8 to 11, 3
        // covers 9 to 11, and 2 covers 9 and 10. Thickness 0 draws nothing. For a vertical line
        // the same offsets apply to x.
        PIXEL_SET want;
    } cases[] = {
        {{0, 10}, {9, 10}, 4, Rect(0, 8, 9, 11)}, {{0, 10}, {9, 10}, 2, Rect(0, 9, 9, 10)},
        {{0, 10}, {9, 10}, 3, Rect(0, 9, 9, 11)}, {{0, 10}, {9, 10}, 0, {}},
        {{4, 0}, {4, 5}, 3, Rect(3, 0, 5, 5)},
    };
    for (auto& k : cases)
    {
        Canvas c(20, 20);
        G_LINE_vDrawThick(&c.bmp, WHITE, &k.s, &k.e, k.thickness);
        // The cast prints the thickness as a number; a U8 would be streamed as a character.
        EXPECT_EQ(c.drawn(), k.want) << "thickness " << (int)k.thickness;
    }
    // A 45 degree line of thickness 3 gets four lines, offsets -2 to 1.
    Canvas c(20, 20);
    POINT s = {5, 5}, e = {10, 10};
    G_LINE_vDrawThick(&c.bmp, WHITE, &s, &e, 3);
    PIXEL_SET want;
    // The copies are shifted in y only, so each of the six columns holds four pixels; column 5 has
    // rows 3 to 6.
    for (int k = -2; k <= 1; ++k)
        for (int i = 0; i <= 5; ++i)
            want.insert({5 + i, 5 + i + k});
    EXPECT_EQ(c.drawn(), want);
}

TEST(Line, PatternStartsAtTheStartPointAndUsesTheFullScreenClip)
{
    Canvas c(40, 4);
    c.clip(10, 0, 20, 3); // the pane clip is not the patterned line's
    POINT s = {0, 1}, e = {31, 1};
    // The pattern is read from its top bit, one bit per pixel: 0xF0F0 is four on, four off, and
    // repeats after 16 pixels. Over 32 pixels that gives runs starting at 0, 8, 16 and 24, most of
    // them outside the pane clip.
    G_LINE_vDrawPatterned(&c.bmp, WHITE, &s, &e, 0xF0F0);
    PIXEL_SET want;
    for (int from : {0, 8, 16, 24})
        want.merge(Rect(from, 1, from + 3, 1));
    EXPECT_EQ(c.drawn(), want);

    // Reversed and clamped: the phase starts at the clamped start, which is written back.
    Canvas d(40, 4);
    POINT s2 = {45, 2}, e2 = {30, 2};
    // The start at 45 is pulled back to column 39, the last on the page. Only the top bit of
    // 0x8000 is set and the line is 10 pixels long, shorter than one pattern, so column 39 alone
    // is drawn.
    G_LINE_vDrawPatterned(&d.bmp, WHITE, &s2, &e2, 0x8000);
    EXPECT_EQ(s2.x, 39);
    EXPECT_EQ(e2.x, 30);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(d.drawn(), (PIXEL_SET{{39, 2}}));
    POINT s3 = {5, 0}, e3 = {5, 0};
    G_LINE_vDrawPatterned(&d.bmp, WHITE, &s3, &e3, 0);
    EXPECT_EQ(d.at(5, 0), WHITE) << "a one-pixel patterned line is drawn whatever the pattern";
}

TEST(Box, OutlineAndFill)
{
    Canvas c(30, 30);
    POINT at = {10, 20};
    G_BOX_vDraw(&c.bmp, WHITE, &at, 5, 4);
    // The point is the corner with the smallest x and y: 5 by 4 from (10, 20) ends at (14, 23).
    // Taking out the 3 by 2 inside leaves an outline of 14 pixels.
    PIXEL_SET want = Rect(10, 20, 14, 23);
    for (const auto& p : Rect(11, 21, 13, 22))
        want.erase(p);
    EXPECT_EQ(c.drawn(), want);

    Canvas f(30, 30);
    // A height of 0 must draw nothing. The page is then still blank and serves for the real fill.
    G_BOX_vDrawFilled(&f.bmp, WHITE, &at, 5, 0);
    EXPECT_TRUE(f.drawn().empty());
    G_BOX_vDrawFilled(&f.bmp, WHITE, &at, 5, 4);
    EXPECT_EQ(f.drawn(), Rect(10, 20, 14, 23));
}

// Filled boxes, opaque and blended, give the pixels the per-pixel calls give: widths 1 to 17
// and whole rows, every kind of weight, boxes cut by each edge of the page or by a clip.
TEST(Box, FilledBoxesAreThePixelsOfPerPixelCalls)
{
    // Lies outside the weights 0 to 255, so the plain fill can share one table with the blended
    // ones.
    const int kOpaque = -1;
    const int weights[] = {kOpaque, 0, 1, 80, 128, 254, 255};
    // On the 20 by 12 page these give odd and even left edges and boxes cut at the left, bottom,
    // right and top, and at the lower left corner.
    const POINT places[] = {{0, 0}, {3, 5}, {-4, 2}, {12, -2}, {14, 7}, {5, 10}, {-3, -3}};
    std::vector<U32> widths;
    for (U32 w = 1; w <= 17; ++w)
        widths.push_back(w);
    // From column 0, width 20 is exactly one row; from column -3, width 23 covers columns 0 to 19
    // after its first three are cut away.
    widths.insert(widths.end(), {20, 23}); // whole rows of the 20-wide page
    const COLOR colour = 0xA5B6;
    // That makes 2 x 7 x 19 x 3 x 7 = 5 586 boxes, each on fresh pages.
    for (bool bClip : {false, true})
        for (int weight : weights)
            for (U32 w : widths)
                for (U32 h : {1u, 3u, 9u})
                    for (POINT at : places)
                    {
                        Canvas got(20, 12), want(20, 12);
                        // Both pages start with the same varied pixels. On a plain background, a
                        // blend that read the wrong neighbour would still give the right result.
                        for (size_t i = 0; i < got.mem.size(); ++i)
                            got.mem[i] = want.mem[i] = (U32)(i * 2654435761u);
                        if (bClip)
                        {
                            got.clip(2, 1, 16, 9);
                            want.clip(2, 1, 16, 9);
                        }
                        POINT a = at;
                        if (weight == kOpaque)
                            G_BOX_vDrawFilled(&got.bmp, colour, &a, w, h);
                        else
                            G_BOX_vDrawFilledAlpha(&got.bmp, colour, &a, w, h, (U8)weight);
                        // The casts keep the comparison signed. With y at -2 and an unsigned
                        // height of 3 the limit would be 1, and -2 taken as unsigned lies far
                        // above it, so the loop would not run. Puts outside the page or clip are
                        // left to the pixel calls to drop.
                        for (PIXEL y = at.y; y < at.y + (PIXEL)h; ++y)
                            for (PIXEL x = at.x; x < at.x + (PIXEL)w; ++x)
                                if (weight == kOpaque)
                                    G_PIXEL_vPut(&want.bmp, x, y, colour);
                                else
                                    G_PIXEL_vPutAlpha(&want.bmp, x, y, colour, (U8)weight);
                        // Comparing the whole memory also catches pixels changed outside the box.
                        ASSERT_EQ(got.mem, want.mem)
                            << "weight " << weight << ", " << w << " x " << h << " at (" << at.x << ", "
                            << at.y << ")" << (bClip ? ", clipped" : "");
                    }
}

TEST(Box, AlphaOutlineBlendsCornersTwice)
{
    Canvas c(10, 10, WHITE);
    POINT at = {1, 1};
    G_BOX_vDrawAlpha(&c.bmp, 0x0000, &at, 4, 4, 128);
    // White blended once with black at 128 is 15, 31, 15; blended again it is 7, 15, 7. A corner
    // belongs to two sides, so it gets the second value.
    const COLOR once = G_PIXEL_colorBlend(0, WHITE, 128), twice = G_PIXEL_colorBlend(0, once, 128);
    EXPECT_EQ(c.at(2, 1), once);
    EXPECT_EQ(c.at(1, 1), twice);
    EXPECT_EQ(c.at(4, 4), twice);
    EXPECT_EQ(c.at(2, 2), WHITE);
}

TEST(Box, RoundedFillTwelveByTwelveRadiusTwo)
{
    Canvas c(14, 14);
    POINT at = {0, 0};
    G_BOX_vDrawRoundedFilled(&c.bmp, WHITE, &at, 12, 12, 2);
    // With radius 2 each corner loses a single pixel: rows 0 and 11 run from column 1 to 10, the
    // rows between are full, and 140 of the 144 pixels are drawn. The page is two pixels larger
    // each way, so an overrun would show.
    PIXEL_SET want = Rect(0, 1, 11, 10);
    want.merge(Rect(1, 0, 10, 0));
    want.merge(Rect(1, 11, 10, 11));
    EXPECT_EQ(c.drawn(), want);
}

// The blended rounded fill covers the opaque fill's pixels, each blended exactly once.
TEST(Box, RoundedFillAlphaBlendsEachPixelOnce)
{
    struct CASE
    {
        // In the last case the radius is half the height, so the rounded ends meet and no straight
        // side is left between them.
        U32 w, h, r;
    } cases[] = {{12, 12, 2}, {40, 40, 9}, {40, 40, 12}, {30, 16, 8}};
    for (auto& k : cases)
    {
        Canvas opaque(50, 50), blended(50, 50, WHITE);
        POINT at = {3, 4};
        G_BOX_vDrawRoundedFilled(&opaque.bmp, WHITE, &at, k.w, k.h, k.r);
        G_BOX_vDrawRoundedFilledAlpha(&blended.bmp, 0x0000, &at, k.w, k.h, k.r, 128);
        const PIXEL_SET shape = opaque.drawn();
        // The blended page starts white, so white is passed as the background that drawn()
        // compares with.
        EXPECT_EQ(blended.drawn(WHITE), shape) << k.w << "x" << k.h << " r" << k.r;
        for (const auto& p : shape)
            ASSERT_EQ(blended.at(p.first, p.second), G_PIXEL_colorBlend(0, WHITE, 128))
                << k.w << "x" << k.h << " r" << k.r << " at " << p.first << "," << p.second;
    }
}

TEST(Box, RoundedShapesGolden)
{
    Canvas c(120, 60);
    // The four shapes do not overlap, so each blend meets only the blank page.
    POINT a = {2, 2}, b = {44, 2}, d = {86, 2}, e = {2, 40};
    G_BOX_vDrawRounded(&c.bmp, WHITE, &a, 40, 30, 9);
    G_BOX_vDrawRoundedFilled(&c.bmp, RED, &b, 40, 30, 12);
    G_BOX_vDrawRoundedAlpha(&c.bmp, WHITE, &d, 30, 30, 5, 100);
    G_BOX_vDrawRoundedFilledAlpha(&c.bmp, 0x07E0, &e, 60, 18, 6, 64);
    EXPECT_TRUE(GoldenMatches(&c.bmp, REF, "rounded_boxes"));
}

// The whole outline of radius R, from two arcs that overlap.
static PIXEL_SET Outline(PIXEL cx, PIXEL cy, U32 R)
{
    Canvas c(200, 200);
    POINT ctr = {cx, cy};
    G_ARC_vDraw(&c.bmp, WHITE, &ctr, R, 30, 20); // all but part of octant 0
    G_ARC_vDraw(&c.bmp, WHITE, &ctr, R, 0, 44);  // octant 0 whole
    return c.drawn();
}

TEST(Arc, OctantStatesAroundZero)
{
    const PIXEL cx = 100, cy = 100;
    const U32 R = 60;
    const PIXEL_SET full = Outline(cx, cy, R);
    // Limits are the rows where the angles meet the circle, cut to whole numbers: 10 degrees gives
    // 110 and 350 gives 89. 0.017453 is slightly less than pi / 180, so 30 degrees gives 129.9995
    // and thus row 129, not 130.
    const int ys10 = (int)(cy + R * std::sin(10 * 0.017453)),
              ys350 = (int)(cy + R * std::sin(350 * 0.017453));
    const int ys20 = (int)(cy + R * std::sin(20 * 0.017453)), ys30 = (int)(cy + R * std::sin(30 * 0.017453));
    struct CASE
    {
        float start, end;
        // Plain function pointers take lambdas without captures, so the limits arrive as
        // arguments. The 100 in the lambdas is cx and selects the right half. The limit rows
        // themselves belong to the arc in all three cases.
        bool (*in)(PIXEL x, PIXEL y, int l10, int l350, int l20, int l30);
    } cases[] = {
        // 350 -> 10: octant 7 from the start limit on, octant 0 up to the end limit.
        {350, 10,
         [](PIXEL x, PIXEL y, int l10, int l350, int, int) { return x > 100 && y >= l350 && y <= l10; }},
        // 10 -> 350: everything but the wedge between the limits on the right.
        {10, 350,
         [](PIXEL x, PIXEL y, int l10, int l350, int, int) { return !(x > 100 && y < l10 && y > l350); }},
        // 30 -> 20: everything but the part of octant 0 between the limits.
        {30, 20,
         [](PIXEL x, PIXEL y, int, int, int l20, int l30) { return !(x > 100 && y > l20 && y < l30); }},
    };
    for (auto& k : cases)
    {
        Canvas c(200, 200);
        POINT ctr = {cx, cy};
        G_ARC_vDraw(&c.bmp, WHITE, &ctr, R, k.start, k.end);
        PIXEL_SET want;
        for (const auto& p : full)
            if (k.in(p.first, p.second, ys10, ys350, ys20, ys30)) want.insert(p);
        EXPECT_EQ(c.drawn(), want) << k.start << " -> " << k.end;
    }
}

TEST(Arc, RefusedArguments)
{
    Canvas c(50, 50);
    POINT ctr = {25, 25};
    // A negative start, a negative end and a radius of 0 are each refused. They share one page, so
    // a single check covers them.
    G_ARC_vDraw(&c.bmp, WHITE, &ctr, 10, -1, 90);
    G_ARC_vDraw(&c.bmp, WHITE, &ctr, 10, 0, -5);
    G_ARC_vDraw(&c.bmp, WHITE, &ctr, 0, 0, 90);
    EXPECT_TRUE(c.drawn().empty());
    Canvas d(50, 50), e(50, 50);
    G_ARC_vDraw(&d.bmp, WHITE, &ctr, 10, 400, 440);
    G_ARC_vDraw(&e.bmp, WHITE, &ctr, 10, 40, 80);
    EXPECT_EQ(d.drawn(), e.drawn()) << "angles of 360 or more are reduced";

    // Angles too large to step down by 360 in float, and angles that are no number, end.
    Canvas f(50, 50), g(50, 50);
    // Floats near 1e10 are 1 024 apart, so taking 360 away rounds back to the same value and a
    // subtracting loop would not end. The remainder of 1e10 by 360 is 280, so both pages show the
    // arc from 280 to 90.
    G_ARC_vDraw(&f.bmp, WHITE, &ctr, 10, 1e10f, 90);
    G_ARC_vDraw(&g.bmp, WHITE, &ctr, 10, std::fmod(1e10f, 360.0f), 90);
    EXPECT_EQ(f.drawn(), g.drawn());
    Canvas n(50, 50);
    // Comparisons with NAN are false, so tests for a negative or too large angle do not stop it,
    // and infinity less 360 is still infinity.
    G_ARC_vDraw(&n.bmp, WHITE, &ctr, 10, NAN, 90);
    G_ARC_vDraw(&n.bmp, WHITE, &ctr, 10, 0, NAN);
    G_ARC_vDraw(&n.bmp, WHITE, &ctr, 10, INFINITY, 90);
    EXPECT_TRUE(n.drawn().empty());
}

TEST(Circle, PinnedAtTheRightAndTopEdges)
{
    Canvas c(800, 480);
    POINT low = {5, 5};
    G_CIRCLE_vDraw(&c.bmp, WHITE, &low, 30);
    // This circle hangs over the left and bottom edges. Those parts must not turn up on the last
    // column or the top row, where pinned pixels would go.
    for (const auto& p : c.drawn())
        ASSERT_TRUE(p.first != 799 && p.second != 479);

    // Counts the pixels on the last column for a circle of radius 15 centred four columns before
    // it. Unpinned, the outline merely crosses that column near its top and bottom; pinned,
    // everything further right is gathered there.
    auto column799 = [](void (*draw)(BITMAP*, COLOR, POINT*, U32))
    {
        Canvas k(800, 480);
        POINT at = {795, 100};
        draw(&k.bmp, WHITE, &at, 30);
        int n = 0;
        for (const auto& p : k.drawn())
            n += p.first == 799;
        return n;
    };
    EXPECT_GT(column799(G_CIRCLE_vDraw), 10) << "the right part is drawn along column 799";
    EXPECT_LT(column799(G_CIRCLE_vDrawWithNoBound), 6);
}

TEST(Circle, DiameterZeroIsTheCentreAndWidthIsOdd)
{
    for (auto draw : {G_CIRCLE_vDraw, G_CIRCLE_vDrawWithNoBound, G_CIRCLE_vDrawFilled})
    {
        Canvas c(20, 20);
        POINT ctr = {10, 10};
        draw(&c.bmp, WHITE, &ctr, 0);
        EXPECT_EQ(c.drawn(), (PIXEL_SET{{10, 10}}));
    }
    // Both diameters halve to 5, and five columns on each side of the centre make 11.
    for (U32 d : {10u, 11u})
    {
        Canvas c(40, 40);
        POINT ctr = {20, 20};
        G_CIRCLE_vDrawFilled(&c.bmp, WHITE, &ctr, d);
        // Starting values lie outside the 40-pixel page. If nothing were drawn, the width would
        // come out as -99 and the check would fail.
        PIXEL xmin = 99, xmax = -1;
        for (const auto& p : c.drawn())
            xmin = std::min(xmin, p.first), xmax = std::max(xmax, p.first);
        EXPECT_EQ(xmax - xmin + 1, 11) << "diameter " << d;
    }
}

TEST(Circle, ShapesGolden)
{
    Canvas c(100, 60);
    POINT a = {20, 30}, b = {60, 30}, d = {90, 50};
    G_CIRCLE_vDraw(&c.bmp, WHITE, &a, 31);
    G_CIRCLE_vDrawFilled(&c.bmp, RED, &b, 30);
    G_CIRCLE_vDraw(&c.bmp, 0x07E0, &d, 30); // pinned to the right and top edges
    POINT ctr = {20, 30};
    // The arc has radius 10 and lies inside the first circle, whose radius is 15, so the two do
    // not touch.
    G_ARC_vDraw(&c.bmp, 0x001F, &ctr, 10, 30, 20);
    EXPECT_TRUE(GoldenMatches(&c.bmp, REF, "circles_arcs"));
}
