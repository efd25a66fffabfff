// Polygon clipping, the byte run-length coder, fixed-point maths and the median filters.
#include "graphics/u_fixed_point.h"
#include "graphics/u_median.h"
#include "zuriderev/u_poly.h"
#include "graphics/u_rle.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

// Coordinates lie flat as x0, y0, x1, y1 and so on, so a ring has size() / 2 vertices; the first
// is repeated at the end to close it.
typedef std::vector<SINT> RING;

// The clipper writes its result over the input, so the copy is lengthened by room for
// VERTEX_LIST_MAX vertices. The count passed on takes that room off again: a five-vertex ring is
// still handed over as 5. A result of zero or less becomes an empty ring.
static RING Clip(RING v, SINT* pn)
{
    v.resize(v.size() + 2 * VERTEX_LIST_MAX, 0x7777);
    *pn = U_POLY_nClip(0, 100, 100, 0, v.data(), (SINT)(v.size() / 2 - VERTEX_LIST_MAX));
    v.resize(2 * (*pn > 0 ? *pn : 0));
    return v;
}

// The window runs from 0 to 100 on both axes. The diamond's edge from (50, -20) to (120, 50) rises
// one for one, so it enters at (70, 0) and leaves at (100, 30). The two rings with 2 000 000 000
// in them span 4 000 000 000, more than a signed 32-bit difference can hold.
TEST(Poly, ClipCases)
{
    struct CASE
    {
        const char* name;
        RING ring, want;
    } cases[] = {
        {"inside, duplicates removed",
         {10, 10, 50, 10, 50, 10, 50, 60, 10, 10},
         {10, 10, 50, 10, 50, 60, 10, 10}},
        {"square over the corner",
         {-10, -10, 10, -10, 10, 10, -10, 10, -10, -10},
         {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}},
        {"diamond",
         {50, -20, 120, 50, 50, 120, -20, 50, 50, -20},
         {50, 0, 70, 0, 100, 30, 100, 70, 70, 100, 30, 100, 0, 70, 0, 30, 30, 0, 50, 0}},
        {"vertex on a boundary", {0, 50, 50, 20, 50, 80, 0, 50}, {0, 50, 50, 20, 50, 80, 0, 50}},
        {"wholly left", {-50, 10, -40, 10, -40, 20, -50, 10}, {}},
        {"spanning almost the whole coordinate range",
         {-2000000000, 50, 2000000000, 50, 2000000000, 60, -2000000000, 60, -2000000000, 50},
         {0, 50, 100, 50, 100, 60, 0, 60, 0, 50}},
        {"tall thin ring",
         {40, -2000000000, 60, -2000000000, 60, 2000000000, 40, 2000000000, 40, -2000000000},
         {40, 0, 60, 0, 60, 100, 40, 100, 40, 0}},
    };
    for (auto& k : cases)
    {
        SINT n = -1;
        const RING got = Clip(k.ring, &n);
        EXPECT_EQ(got, k.want) << k.name;
        EXPECT_EQ(n, (SINT)(k.want.size() / 2)) << k.name;
    }
}

TEST(Poly, SegmentsGoToTheFiller)
{
    static GL_POLYFILL fill; // four columns of 65 536 edges: never on a stack
    static SINT mask[4 * 101];
    ASSERT_EQ(gr_PolyFillInit(&fill, 101, 101, mask), GR_SUCCESS);
    ASSERT_EQ(gr_PolyFillStart(&fill, nullptr, TRUE), GR_SUCCESS);
    std::vector<PIXELPOS> left = {{-50, 10}, {-40, 10}, {-40, 20}, {-50, 10}};
    EXPECT_EQ(U_POLY_eClipSegment(&fill, left.data(), 4), GR_SUCCESS);
    EXPECT_EQ(fill.gtblnoedges, 0) << "nothing left: the filler is not called";
    std::vector<PIXELPOS> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
    EXPECT_EQ(U_POLY_eClipSegment(&fill, square.data(), 5), GR_SUCCESS);
    EXPECT_EQ(fill.gtblnoedges, 2) << "the two vertical edges of the clipped square";
    // A mask row is 100 - y, so y = 1 lands in row 99 and y = 10 in row 90. 0x3FF is the ten low
    // bits, columns 0 to 9. The line y = 0 and column 10 stay clear: one side in each direction is
    // left out.
    EXPECT_EQ(gr_PolyFillProcess(&fill, nullptr), GR_SUCCESS);
    // Logical rows 1-10 (mask rows 90-99) of columns 0-9.
    for (SINT row = 0; row <= 100; ++row)
        EXPECT_EQ((U32)mask[4 * row], (row >= 90 && row <= 99) ? 0x3FFu : 0u) << row;
    // The counter is set by hand instead of filling the table. Five places are left, yet the
    // square that added two edges above is refused, so the check asks for more room than those
    // edges take.
    fill.gtblnoedges = GL_MAX_EDGES - 5;
    EXPECT_EQ(U_POLY_eClipSegment(&fill, square.data(), 5), GR_ERR_EDGE_TABLE_FULL);
}

TEST(Poly, OverlongResultIsRefused)
{
    // A zig-zag crossing the bottom edge 100 times needs more than 128 result vertices.
    RING zig;
    // y is -10 at even i and 10 at odd i, so 50 vertices lie inside. Counting the closing segment
    // there are 100 crossings, which makes 150 result vertices.
    for (int i = 0; i < 100; ++i)
        zig.insert(zig.end(), {i, (i % 2) ? 10 : -10});
    zig.insert(zig.end(), {zig[0], zig[1]});
    RING copy = zig;
    // The vector has no spare room here, so the refusal has to come before anything is written
    // back.
    EXPECT_EQ(U_POLY_nClip(0, 100, 100, 0, zig.data(), (SINT)(zig.size() / 2)), 0);
    EXPECT_EQ(zig, copy);
}

TEST(ByteRle, Examples)
{
    std::vector<U8> in(10, 0x61);
    in.push_back(0x62);
    in.push_back(0x63);
    // Worst case: one byte names the marker, and each marker value in the data costs one byte
    // more. The rarest of 256 values occurs at most size / 256 times.
    std::vector<U8> out(in.size() * 257 / 256 + 1);
    // The first byte names the marker, here 0. A run is marker, length less one, value, so ten
    // times 0x61 becomes 0, 9, 0x61; the two single bytes follow unchanged.
    ASSERT_EQ(U_RLE_Compress(in.data(), out.data(), (unsigned)in.size()), 6);
    EXPECT_EQ(std::vector<U8>(out.begin(), out.begin() + 6), (std::vector<U8>{0, 0, 9, 0x61, 0x62, 0x63}));

    std::vector<U8> zeros(300, 0), z(400);
    // The data uses 0, so the marker is 1. The length less one, 299 or 0x12B, needs two bytes:
    // 0x80 | 1, then 0x2B.
    ASSERT_EQ(U_RLE_Compress(zeros.data(), z.data(), 300), 5);
    EXPECT_EQ(std::vector<U8>(z.begin(), z.begin() + 5), (std::vector<U8>{1, 1, 0x81, 0x2B, 0}));

    // A lone occurrence of the marker value is M, 0.
    std::vector<U8> all;
    for (int v = 0; v < 256; ++v)
        all.insert(all.end(), {(U8)v, (U8)v});
    all.erase(all.begin()); // every value twice but 0, once: 0 is the marker
    std::vector<U8> code(all.size() * 257 / 256 + 1);
    const int n = U_RLE_Compress(all.data(), code.data(), (unsigned)all.size());
    EXPECT_EQ(code[0], 0);
    EXPECT_EQ(code[1], 0);
    EXPECT_EQ(code[2], 0);
    std::vector<U8> back(all.size());
    EXPECT_EQ(U_RLE_s32UncompressBounded(code.data(), (U32)n, back.data(), (U32)back.size()),
              (S32)all.size());
    EXPECT_EQ(back, all);
    EXPECT_EQ(U_RLE_Compress(all.data(), code.data(), 0), 0);
}

TEST(ByteRle, RoundTripAndTruncation)
{
    srand(5);
    for (int t = 0; t < 80; ++t)
    {
        std::vector<U8> in;
        while (in.size() < (size_t)(1 + rand() % 2000))
        {
            const U8 v = (U8)(rand() % 6);
            // One run in four can reach 39 999 bytes, past the 32 767 that the 15 bits of a
            // two-byte length hold.
            in.insert(in.end(), (size_t)((rand() % 4 == 0) ? rand() % 40000 : 1 + rand() % 5), v);
        }
        std::vector<U8> code(in.size() * 257 / 256 + 1);
        const int n = U_RLE_Compress(in.data(), code.data(), (unsigned)in.size());
        ASSERT_GT(n, 0);
        ASSERT_LE((size_t)n, code.size());
        std::vector<U8> exact(code.begin(), code.begin() + n), back(in.size());
        U_RLE_Uncompress(exact.data(), back.data(), (unsigned)n);
        ASSERT_EQ(back, in);
        // Prefixes in blocks of their own size: refused or shorter, never read past.
        for (int cut = 1; cut < n; cut += 1 + n / 50)
        {
            std::vector<U8> prefix(exact.begin(), exact.begin() + cut), sink(in.size());
            const S32 r = U_RLE_s32UncompressBounded(prefix.data(), (U32)cut, sink.data(), (U32)sink.size());
            // A cut between two tokens leaves a valid, shorter stream, so a smaller count is
            // accepted as well as -1.
            ASSERT_LT(r, (S32)in.size());
        }
        std::vector<U8> small(in.size() / 2);
        if (!small.empty())
        {
            EXPECT_EQ(U_RLE_s32UncompressBounded(exact.data(), (U32)n, small.data(), (U32)small.size()), -1);
        }
    }
    // A block ending on a marker or inside a run token.
    const U8 cutMarker[] = {7, 1, 7}, cutCount[] = {7, 7, 0x85}, cutValue[] = {7, 7, 9};
    U8 sink[64];
    EXPECT_EQ(U_RLE_s32UncompressBounded(cutMarker, 3, sink, 64), -1);
    EXPECT_EQ(U_RLE_s32UncompressBounded(cutCount, 3, sink, 64), -1);
    EXPECT_EQ(U_RLE_s32UncompressBounded(cutValue, 3, sink, 64), -1);
}

TEST(FixedPoint, Cases)
{
    const FIXED_POINT* table = U_FIXED_POINT_pfpnSinLookupTable();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[480], 32768);
    EXPECT_EQ(table[1440], 65536);
    // Angles are degrees in 16.16 fixed point, and the sine table has 16 entries to the degree.
    // The lowest angle, -32768 degrees, is 91 turns and 8 degrees back, so the result is entry 128
    // negated. The root is the integer root of the raw value times 256: 131072 gives 362 * 256 =
    // 92672.
    struct
    {
        FIXED_POINT (*fn)(FIXED_POINT);
        FIXED_POINT in, out;
    } cases[] = {
        {U_FIXED_POINT_fpnSin, 0x1E0000, 32768},
        {U_FIXED_POINT_fpnSin, -0x5A0000, -65536},
        {U_FIXED_POINT_fpnSin, 400 << 16, 42126},
        {U_FIXED_POINT_fpnCos, 135 << 16, -46341},
        {U_FIXED_POINT_fpnSin, 0x1680000, 0},
        {U_FIXED_POINT_fpnSin, (S32)0x80000000, -table[(int)((0x80000000LL % 0x1680000 + 0x800) >> 12)]},
        {U_FIXED_POINT_fpnCos, 0x7FFF0000, U_FIXED_POINT_fpnCos(7 << 16)}, // 32767 is 91 turns and 7
        {U_FIXED_POINT_fpnSqrt, 131072, 92672},
        {U_FIXED_POINT_fpnSqrt, 3, 256},
        {U_FIXED_POINT_fpnSqrt, 0, 0},
        {U_FIXED_POINT_fpnSqrt, -5, 0},
    };
    for (auto& k : cases)
        EXPECT_EQ(k.fn(k.in), k.out) << k.in;

    VECTOR_3D x = {65536, 0, 0}, y = {0, 65536, 0}, r;
    U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &y);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 65536);
    VECTOR_3D big = {3 * 65536, 0, 4 * 65536};
    EXPECT_EQ(U_FIXED_POINT_fpnVectorLength(&big), 5 * 65536);
    VECTOR_3D extreme = {0x7FFFFFFF, (S32)0x80000000, 0x7FFFFFFF};
    EXPECT_EQ(U_FIXED_POINT_fpnVectorLength(&extreme), 0x7FFFFFFF) << "saturates";
    U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &x);
    EXPECT_EQ(r.x | r.y | r.z, 0);
}

// The reference median over a window with the row's ends repeated as each filter defines.
static std::vector<U8> Reference(const std::vector<U8>& in, int L, bool bGeneral)
{
    const int n = (int)in.size(), h = L / 2;
    std::vector<U8> out(n);
    for (int k = 0; k < n; ++k)
    {
        std::vector<U8> w;
        // Before the row the general filter repeats the sample being filtered, the others the
        // first sample; past the end both repeat the last.
        for (int p = k - h; p <= k + h; ++p)
            w.push_back(p < 0 ? (bGeneral ? in[k] : in[0]) : (p >= n ? in[n - 1] : in[p]));
        std::sort(w.begin(), w.end());
        out[k] = bGeneral ? w[(L + 1) / 2 - 1] : w[h];
    }
    return out;
}

TEST(Median, FiveByTreeMatchesSorting)
{
    std::vector<U32> v = {3, 1, 4, 1, 5};
    // next_permutation visits every order only when it starts from the sorted one.
    std::sort(v.begin(), v.end());
    do
        ASSERT_EQ(u32FastMedian5(v[0], v[1], v[2], v[3], v[4]), 3u);
    while (std::next_permutation(v.begin(), v.end()));
    std::vector<U32> d = {10, 20, 30, 40, 50};
    do
        ASSERT_EQ(u32FastMedian5(d[0], d[1], d[2], d[3], d[4]), 30u);
    while (std::next_permutation(d.begin(), d.end()));
}

TEST(Median, FiltersByLength)
{
    std::vector<U8> in = {5, 1, 5, 1, 5}, out(5);
    U_MEDIAN_vFilter(in.data(), out.data(), 5, 3);
    EXPECT_EQ(out, (std::vector<U8>{5, 5, 1, 5, 5}));

    srand(3);
    for (int t = 0; t < 50; ++t)
    {
        std::vector<U8> row(7 + rand() % 60);
        for (U8& b : row)
            b = (U8)(rand() % 8 * 30);
        std::vector<U8> five(row.size()), seven(row.size()), nine(row.size());
        U_MEDIAN_vFilter(row.data(), five.data(), (U32)row.size(), 5);
        U_MEDIAN_vFilter(row.data(), seven.data(), (U32)row.size(), 7);
        U_MEDIAN_vFilter(row.data(), nine.data(), (U32)row.size(), 9);
        std::vector<U8> want5 = Reference(row, 5, false);
        // Length 5 copies the row's first and last samples instead of filtering them.
        want5.front() = row.front(), want5.back() = row.back();
        EXPECT_EQ(five, want5);
        EXPECT_EQ(seven, Reference(row, 7, false));
        EXPECT_EQ(nine, Reference(row, 9, true));
    }
    // Lengths far beyond the row: the ends stand in for the missing positions.
    std::vector<U8> ramp = {10, 20, 30, 40, 50}, wide(5);
    for (U32 L : {1001u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu})
    {
        // For the sample 20 and L = 1001 the window holds 499 copies of 20 before the row, the
        // five samples, and 497 copies of 50 after it. Sorted, 20 fills places 1 to 500, and the
        // middle is place 500.
        U_MEDIAN_vFilter(ramp.data(), wide.data(), 5, L);
        EXPECT_EQ(wide, ramp) << L << ": as many copies before as past the end, the sample wins";
    }
    // Rows too short: length 7 leaves them, length 5 copies them, nothing is read past.
    std::vector<U8> shortRow = {9, 1, 9}, dst = {0, 0, 0};
    U_MEDIAN_vFilter(shortRow.data(), dst.data(), 3, 7);
    EXPECT_EQ(dst, (std::vector<U8>{0, 0, 0}));
    // The median of the middle window would be 9, so the 1 that stays shows a plain copy.
    U_MEDIAN_vFilter(shortRow.data(), dst.data(), 3, 5);
    EXPECT_EQ(dst, shortRow);
}
