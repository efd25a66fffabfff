// The 3D view's rasteriser: fixed-point matrices and sines, the display's stacks and vertex
// stage, textured quads and lines into an 800 x 480 buffer, and the texture fusions.
#include "chart3d/TsDisplay.h"
#include "support/golden_image.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr int W = 800, H = 480;

TEST(TsMatrix, SineTableAndTrig)
{
    const struct
    {
        int index, value;
    } tab[] = {{0, 0},       {1, 25},       {256, 6275},   {341, 8192},   {512, 11594},
               {768, 15144}, {1000, 16373}, {1022, 16383}, {1023, 16384}, {1024, 16384}};
    for (const auto& c : tab)
        EXPECT_EQ(SinTab[c.index], c.value) << c.index;

    const struct
    {
        int32_t angle, sin, cos;
    } trig[] = {{0, 0, 1 << 30},
                {0x10000, 1 << 30, 0},
                {-0x10000, -(1 << 30), 0},
                {0x20000, 0, -(1 << 30)},
                {0x40000 + 0x10000, 1 << 30, 0},
                {0x3F, 0, 1 << 30}, // below one table step: truncated, not interpolated
                {0x40, 25 << 16, 1 << 30}};
    for (const auto& c : trig)
    {
        TrigRec t;
        tsMatrix_Trig(c.angle, &t);
        EXPECT_EQ(t.sin, c.sin) << c.angle;
        EXPECT_EQ(t.cos, c.cos) << c.angle;
    }
}

TEST(TsMatrix, CameraPerspectiveAndProducts)
{
    const int32_t centre[3] = {1000, -2000, 3000};
    tsMatrix m, id;
    tsMatrix_Set(&m, 0, 0, 12345, centre);
    tsMatrix_Identity(&id);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], id.m[r][c]) << r << c;
    EXPECT_EQ(m.m[3][0], 1000);
    EXPECT_EQ(m.m[3][1], -2000);
    EXPECT_EQ(m.m[3][2], 3000);
    EXPECT_EQ(m.m[3][3], 0x10000);

    tsMatrix_Set(&m, 0, 245396, 0, centre); // 337 degrees: looking down
    EXPECT_GT(m.m[1][2], 0);                // -sp with sp negative
    EXPECT_LT(m.m[2][1], 0);

    tsMatrix p;
    tsMatrix_SetFOV(&p, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
    EXPECT_NEAR((double)p.m[1][1] / 65536.0, 3.17, 0.01);
    EXPECT_NEAR((double)p.m[0][0] / 65536.0, 3.17 / (800.0 / 480.0), 0.01);
    EXPECT_NEAR((double)p.m[3][2] / 65536.0, -0.1, 0.001);
    EXPECT_EQ(p.m[2][3], 0x10000);
    EXPECT_EQ(p.m[3][3], 0);

    // m0 = m2 x m1: a translation then the perspective moves the perspective's w row.
    tsMatrix t, prod;
    tsMatrix_Identity(&t);
    tsMatrix_Translatex(&t, 0, 0, 5 << 16);
    tsMatrix_Multiply(&prod, &p, &t);
    EXPECT_EQ(prod.m[3][3], (int64_t)5 << 16);
    tsMatrix_Multiply(&prod, &id, &p);
    EXPECT_EQ(0, memcmp(&prod, &p, sizeof(p)));

    float f[16];
    int32_t x[16];
    tsMatrix_ToFloat(f, &t);
    tsMatrix_ToFix(x, &t);
    EXPECT_FLOAT_EQ(f[14], 5.0f);
    EXPECT_EQ(x[14], 5 << 16);
    EXPECT_EQ(x[0], 0x10000);
}

// A display whose combined matrix is the identity: X = east, Y = -altitude, Z = north, W = 1.0.
struct IdentityDisplay : ::testing::Test
{
    std::vector<uint16_t> front = std::vector<uint16_t>(W * H), back = std::vector<uint16_t>(W * H);
    tsDisplay d;
    void SetUp() override
    {
        tsDisplay_Init(&d, W, H, front.data(), back.data(), nullptr);
        tsMatrix_Identity(&d.Combine);
    }
};

TEST_F(IdentityDisplay, PointsOnThePlanesAreInside)
{
    const int32_t one = 0x10000;
    const struct
    {
        int32_t east, north, alt;
        bool inside;
    } cases[] = {{one, one / 2, 0, true},  {one + 1, one / 2, 0, false},
                 {-one, one / 2, 0, true}, {-one - 1, one / 2, 0, false},
                 {0, 0, 0, true},          {0, -1, 0, false},
                 {0, one, 0, true},        {0, one + 1, 0, false},
                 {0, one / 2, one, true},  {0, one / 2, -one - 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(tsDisplay_ClipCheck(&d, c.east, c.north, c.alt, TS_CLIP_ALL), c.inside ? TRUE : FALSE)
            << c.east << " " << c.north << " " << c.alt;
    // Only the bits asked for count.
    EXPECT_TRUE(tsDisplay_ClipCheck(&d, one + 1, one / 2, 0, TS_CLIP_LEFT));
    d.Combine.m[3][3] = 0;
    EXPECT_FALSE(tsDisplay_ClipCheck(&d, 0, 0, 0, 0));
    int32_t sx = 7, sy = 9;
    EXPECT_EQ(tsDisplay_ProjectPoint(&d, 0, 0, 0, &sx, &sy), 0);
    EXPECT_EQ(sx, 7);
    EXPECT_EQ(sy, 9);
}

TEST_F(IdentityDisplay, ProjectionIsRoundedAndClampedToTheView)
{
    int32_t sx, sy;
    ASSERT_EQ(tsDisplay_ProjectPoint(&d, 0, 0, 0, &sx, &sy), 1);
    EXPECT_EQ(sx, 400);
    EXPECT_EQ(sy, 240);
    tsDisplay_ProjectPoint(&d, -50 * 65536, 0, 0, &sx, &sy); // far left
    EXPECT_EQ(sx, 0);
    tsDisplay_ProjectPoint(&d, 0x8000, 0, -0x8000, &sx, &sy); // half right, altitude down
    EXPECT_EQ(sx, 600);
    EXPECT_EQ(sy, 360);
    tsDisplay_ProjectPoint(&d, 99 << 16, 0, -99 * 65536, &sx, &sy);
    EXPECT_EQ(sx, 800);
    EXPECT_EQ(sy, 480);
}

TEST_F(IdentityDisplay, StacksRefuseOverflowAndUnderflow)
{
    for (int mode = 0; mode < 2; ++mode)
    {
        tsDisplay_MatrixMode(&d, mode);
        tsDisplay_LoadIdentity(&d);
        tsDisplay_Translatex(&d, 1, 2, 3);
        tsDisplay_PopMatrix(&d);
        EXPECT_EQ((uint32_t)d.Error, mode ? TS_ERR_PROJ_EMPTY : TS_ERR_MV_EMPTY);
        d.Error = 0;
        for (int i = 0; i < 14; ++i)
            tsDisplay_PushMatrix(&d);
        EXPECT_EQ(d.Error, 0);
        const int32_t top = mode ? d.ProjStackPtr : d.MVStackPtr;
        EXPECT_EQ(top, 14);
        const tsMatrix& m = mode ? d.Projection[14] : d.ModelView[14];
        EXPECT_EQ(m.m[3][2], 3); // each push copied the top
        tsDisplay_PushMatrix(&d);
        EXPECT_EQ((uint32_t)d.Error, mode ? TS_ERR_PROJ_FULL : TS_ERR_MV_FULL);
        EXPECT_EQ(mode ? d.ProjStackPtr : d.MVStackPtr, 14);
        d.Error = 0;
    }
    // Buffers swap back after two swaps; the scan table is cleared.
    uint32_t* b = d.BackBuffer;
    d.Scans[3].points = 2;
    tsDisplay_SwapBuffers(&d);
    EXPECT_EQ(d.FrontBuffer, b);
    EXPECT_EQ(d.RenderSurface, d.BackBuffer);
    EXPECT_EQ(d.Scans[3].points, 0);
    tsDisplay_SwapBuffers(&d);
    EXPECT_EQ(d.BackBuffer, b);
}

// A camera 500 m above the ground looking north, level, with a 60-degree field of view.
struct Scene : ::testing::Test
{
    std::vector<uint16_t> front = std::vector<uint16_t>(W * H), back = std::vector<uint16_t>(W * H);
    std::vector<uint16_t> texture = std::vector<uint16_t>(TS_TEXTURE_TEXELS);
    tsDisplay d;
    tsTVertex tv[4];
    tsVertex sv[4];
    int32_t verts[12] = {}, tex[8] = {};
    void SetUp() override
    {
        tsDisplay_Init(&d, W, H, front.data(), back.data(), nullptr);
        tsDisplay_SetVertexBuffers(&d, tv, sv, 4);
        tsDisplay_VertexPointer(&d, 3, 0, 0, verts);
        tsDisplay_TexCoordPointer(&d, 2, 0, 0, tex);
        const int32_t centre[3] = {0, 500 * 256, 0};
        tsMatrix cam;
        tsMatrix_Set(&cam, 0, 0, 0, centre);
        tsDisplay_MatrixMode(&d, 0);
        tsDisplay_LoadMatrixx(&d, &cam);
        tsDisplay_MatrixMode(&d, 1);
        tsDisplay_LoadIdentity(&d);
        tsDisplay_Perspective(&d, 60.0f, 800.0f / 480.0f, 0.1f, 10000.0f); // near plane 25.6 m ahead
        tsDisplay_CombineMatrices(&d);
        for (uint32_t y = 0; y < 512; ++y)
            for (uint32_t x = 0; x < 512; ++x)
                texture[tsDisplay_TexelIndex(x, y)] = ((x >> 6) + (y >> 6)) & 1 ? 0xFFFF : 0x001F;
        d.CurTexturePtr = texture.data();
    }
    // Vertex k at (east, north) metres on the ground (altitude metres) with texture (u, v).
    void Vertex(int k, int32_t east, int32_t north, int32_t u, int32_t v, int32_t alt = 0)
    {
        verts[3 * k] = east * 8, verts[3 * k + 1] = north * 8, verts[3 * k + 2] = alt * 8;
        tex[2 * k] = u, tex[2 * k + 1] = v;
    }
    void Quad(int32_t e0, int32_t n0, int32_t e1, int32_t n1, int32_t umax = 0xFFFF, int32_t u0 = 0)
    {
        Vertex(0, e0, n0, u0, 0);
        Vertex(1, e1, n0, u0 + umax, 0);
        Vertex(2, e1, n1, u0 + umax, 0xFFFF);
        Vertex(3, e0, n1, u0, 0xFFFF);
        tsDisplay_ProcessVertices(&d, 0, 4);
        const int32_t idx[4] = {0, 1, 2, 3};
        tsDisplay_DrawTextureQuad(&d, 4, idx);
    }
    int Count(uint16_t colour) const
    {
        int n = 0;
        for (uint16_t p : back)
            n += p == colour;
        return n;
    }
    int Drawn() const { return W * H - Count(0); }
    int FirstDrawnColumn(int row) const
    {
        for (int x = 0; x < W; ++x)
            if (back[row * W + x]) return x;
        return -1;
    }
};

TEST_F(Scene, VertexStageClassifiesProjectsAndRefusesOverlongRuns)
{
    Vertex(0, 0, 2000, 100, 200);
    Vertex(1, 0, -100, 0, 0); // behind the eye
    EXPECT_TRUE(tsDisplay_ProcessVertices(&d, 0, 2));
    EXPECT_EQ(tv[0].clip, 0);
    EXPECT_EQ(sv[0].x >> 16, 400);
    EXPECT_GT(sv[0].y >> 16, 240); // the ground lies on the rows above the middle of the buffer
    EXPECT_EQ(sv[0].u, 100);
    EXPECT_EQ(sv[0].v, 0xFFFF - 200);
    EXPECT_EQ(tv[0].v, 0xFFFF - 200);
    EXPECT_TRUE(tv[1].clip & TS_CLIP_NEAR);
    EXPECT_EQ(sv[1].x, 0);

    // Mode 1 ignores the altitude; mode 0 raises the point (lower Y).
    Vertex(0, 0, 2000, 0, 0, 400);
    tsDisplay_ProcessVertices(&d, 0, 1);
    const int32_t flat = tv[0].y;
    d.RenderMode = 0;
    tsDisplay_ProcessVertices(&d, 0, 1);
    EXPECT_LT(tv[0].y, flat);

    // Every vertex beyond the same plane: FALSE.
    Vertex(0, -5000, 100, 0, 0);
    Vertex(1, -6000, 200, 0, 0);
    EXPECT_FALSE(tsDisplay_ProcessVertices(&d, 0, 2));

    // More vertices than the bound buffers hold: refused, the buffers untouched.
    tsTVertex before = tv[0];
    EXPECT_FALSE(tsDisplay_ProcessVertices(&d, 0, 5));
    EXPECT_EQ(0, memcmp(&before, &tv[0], sizeof(before)));
    EXPECT_EQ(d.TVerts, tv);
    EXPECT_FALSE(tsDisplay_ProcessVertices(&d, 0, 0));
}

TEST_F(Scene, QuadsInsideOutsideAndAcrossTheLeftEdge)
{
    Quad(-300, 1000, 300, 3000);
    const int inside = Drawn();
    EXPECT_GT(inside, 1000);
    EXPECT_GT(Count(0xFFFF), 0);
    EXPECT_GT(Count(0x001F), 0);
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(d.Scans[y].points, 0) << y; // the table is left clean

    std::fill(back.begin(), back.end(), 0);
    Quad(-90000, 1000, -80000, 3000); // wholly left of the view
    EXPECT_EQ(Drawn(), 0);

    Quad(-90000, 1000, 300, 3000); // straddles the left edge, far beyond it
    int row = -1;
    for (int y = 0; y < H && row < 0; ++y)
        if (FirstDrawnColumn(y) >= 0) row = y;
    ASSERT_GE(row, 0);
    EXPECT_EQ(FirstDrawnColumn(row + 10), 0);
}

TEST_F(Scene, CornerBehindTheEyeClipsToFiveVertices)
{
    Vertex(0, -300, -200, 0, 0); // behind
    Vertex(1, 300, 100, 0xFFFF, 0);
    Vertex(2, 300, 3000, 0xFFFF, 0xFFFF);
    Vertex(3, -300, 3000, 0, 0xFFFF);
    tsDisplay_ProcessVertices(&d, 0, 4);
    const int32_t idx[4] = {0, 1, 2, 3};
    tsDisplay_DrawTextureQuad(&d, 4, idx);
    EXPECT_EQ(d.ClipIndices[5], d.ClipIndices[0]); // closed by repeating the first
    EXPECT_EQ(d.ClipTVerts[4].z, 0);
    EXPECT_EQ(d.ClipTVerts[5].z, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(d.ClipIndices[i], 0) << i; // the corner behind the eye is gone
    EXPECT_GT(Drawn(), 10000);               // the visible part reaches the bottom rows
    EXPECT_GE(FirstDrawnColumn(H - 1), 0);
}

TEST_F(Scene, TextureCoordinatesWrapPast0xFFFF)
{
    // One span of 10 pixels whose texture position starts at texel (515, 700): the low 9 bits
    // of each count, so it reads texels 3 ... 12 of texture row 188.
    for (uint32_t i = 0; i < (uint32_t)TS_TEXTURE_TEXELS; ++i)
        texture[i] = (uint16_t)i;
    tsScanInfo& s = d.Scans[10];
    s.points = 2;
    s.z1 = (int64_t)1 << 40; // w = 1.0: the terms are the texel positions themselves
    s.x1 = 0, s.x2 = 10 << 16;
    s.u1 = (515 << 15) + 0x4000, s.u2 = (525 << 15) + 0x4000; // texel centres
    s.v1 = s.v2 = (700 << 15) + 0x4000;
    d.MinScan = 10, d.MaxScan = 11;
    tsDisplay_DrawScans(&d);
    for (uint32_t x = 0; x < 10; ++x)
        EXPECT_EQ(back[10 * W + x], texture[tsDisplay_TexelIndex(3 + x, 188)]) << x;
    EXPECT_EQ(back[10 * W + 10], 0);
    EXPECT_EQ(s.points, 0);
}

TEST_F(Scene, SpansReadTheSameTexelsAsAPixelByPixelWalk)
{
    // Rows of one call (more pixels than are kept in flight at once), at w = 1.0 so that the
    // terms are the texture positions: 1-pixel and 2-pixel spans at odd and even columns,
    // starts at the texture's edges, steps backwards, across block borders, several blocks a
    // pixel, and whole rows.
    for (uint32_t i = 0; i < (uint32_t)TS_TEXTURE_TEXELS; ++i)
        texture[i] = (uint16_t)(i * 40503u >> 2);
    const struct
    {
        int32_t x, n;
        uint32_t u, v, ue, ve; // 16.16 positions at the span's two ends (512 texels: 2^24)
    } spans[] = {
        {0, 1, 0, 0, 1 << 15, 0},
        {7, 1, 0xFFFFFF, 0xFFFFFF, 0, 0},
        {3, 2, 511u << 15, 15u << 15, 513u << 15, 17u << 15}, // wraps to texel 0, next block row
        {4, 3, 16u << 15, 0, 13u << 15, 3u << 15},
        {1, 799, 0, 0, 0xFFFFFF, 0x3FFFFF},
        {0, 800, 0xFFFFFF, 300u << 15, 0, 300u << 15},        // right to left along one texel row
        {10, 257, 5u << 15, 500u << 15, 5u << 15, 12u << 15}, // straight up a texel column
        {33, 700, 100u << 15, 0, (100u + 700 * 37) << 15, 700u * 23 << 15}, // 37 across a pixel
        {0, 800, 0x12345, 0x6789A, 0x1000000 * 3 + 0x12345, 0x6789A + (1u << 22)},
    };
    const int n = sizeof(spans) / sizeof(spans[0]);
    for (int k = 0; k < n; ++k)
    {
        tsScanInfo& s = d.Scans[k];
        s.points = 2;
        s.z1 = (int64_t)1 << 40;
        s.x1 = spans[k].x << 16, s.x2 = (spans[k].x + spans[k].n) << 16;
        s.u1 = (int32_t)spans[k].u, s.u2 = (int32_t)spans[k].ue;
        s.v1 = (int32_t)spans[k].v, s.v2 = (int32_t)spans[k].ve;
    }
    d.MinScan = 0, d.MaxScan = n;
    tsDisplay_DrawScans(&d);
    for (int k = 0; k < n; ++k)
    {
        const int64_t r = ((int64_t)1 << 32) / ((int64_t)spans[k].n << 16);
        const uint32_t du = (uint32_t)(TsMul64((int64_t)(int32_t)spans[k].ue - (int32_t)spans[k].u, r) >> 16);
        const uint32_t dv = (uint32_t)(TsMul64((int64_t)(int32_t)spans[k].ve - (int32_t)spans[k].v, r) >> 16);
        uint32_t u = spans[k].u, v = spans[k].v;
        for (int x = 0; x < W; ++x)
        {
            const bool in = x >= spans[k].x && x < spans[k].x + spans[k].n;
            const uint16_t want = in ? texture[tsDisplay_TexelIndex((u >> 15) & 511, (v >> 15) & 511)] : 0;
            ASSERT_EQ(back[k * W + x], want) << "span " << k << " column " << x;
            if (in) u += du, v += dv;
        }
        EXPECT_EQ(d.Scans[k].points, 0);
    }
}

TEST_F(Scene, LinesDrawWithoutTheirEndPointAndAreCutToTheWindow)
{
    auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        std::fill(back.begin(), back.end(), 0);
        tsVertex a{}, b{};
        a.x = x0 << 16, a.y = y0 << 16, b.x = x1 << 16, b.y = y1 << 16;
        tsDisplay_DrawLine(&d, &a, &b, 0xF800);
        return Count(0xF800);
    };
    const struct
    {
        int32_t x0, y0, x1, y1, pixels;
    } cases[] = {{10, 10, 20, 10, 10},
                 {10, 10, 10, 10, 0},
                 {10, 10, 13, 30, 20},
                 {5, 5, 900, 5, 794},
                 {30, 40, 20, 35, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(line(c.x0, c.y0, c.x1, c.y1), c.pixels)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    line(5, 5, 900, 5); // cut at the last column, which the excluded end point leaves out
    EXPECT_EQ(back[5 * W + 5], 0xF800);
    EXPECT_EQ(back[5 * W + 798], 0xF800);

    // Strips through the vertex stage, in clip space.
    d.RenderMode = 0;
    tsDisplay_SetColor(&d, 0x07E0);
    auto strip = [&]()
    {
        std::fill(back.begin(), back.end(), 0);
        tsDisplay_ProcessVertices(&d, 0, 2);
        const int32_t idx[2] = {0, 1};
        tsDisplay_DrawLineStrip(&d, 1, idx);
    };
    Vertex(0, 0, 2000, 0, 0, 500);     // on the horizon row, the middle column
    Vertex(1, 90000, 2000, 0, 0, 500); // far right
    strip();
    const int horizon = sv[0].y >> 16; // a hair above row 240 in fixed point
    EXPECT_NEAR(sv[0].y, 240 << 16, 0x100);
    EXPECT_EQ(back[horizon * W + 400], 0x07E0);
    EXPECT_EQ(back[horizon * W + 798], 0x07E0); // up to the right edge, less the end point
    EXPECT_EQ(Count(0x07E0), 399);

    Vertex(0, -90000, 2000, 0, 0, 500); // both ends outside, opposite sides
    strip();
    EXPECT_EQ(Count(0x07E0), 799);
    EXPECT_EQ(back[horizon * W], 0x07E0);

    Vertex(0, 0, -500, 0, 0); // from behind the eye to a point in view, on the ground
    Vertex(1, 0, 3000, 0, 0);
    strip();
    EXPECT_GT(Count(0x07E0), 0);
    EXPECT_EQ(back[(H - 1) * W + 400], 0x07E0); // enters at the window's edge
}

// An 800 x 480 frame: a checkerboard quad with a corner behind the eye and a line strip.
TEST_F(Scene, GoldenFrameOfAFusedQuadAndAClippedStrip)
{
    std::vector<uint8_t> height(512 * 512), shade(512 * 512);
    std::vector<uint16_t> photo(512 * 512), colours(65536);
    for (int i = 0; i < 65536; ++i)
        colours[i] = (uint16_t)(((i >> 8) >> 3) << 11 | ((i & 255) >> 2) << 5 | 8);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            height[y * 512 + x] = ((x >> 6) + (y >> 6)) & 1 ? 200 : 60;
            shade[y * 512 + x] = (uint8_t)(255 - (x >> 2));
            photo[y * 512 + x] = (uint16_t)((y >> 4) << 11 | (x >> 3) << 5);
        }
    tsDisplay_FusePhotoShadeHeight(texture.data(), photo.data(), shade.data(), height.data(), colours.data(),
                                   0);
    tsDisplay_ClearColorx(&d, 0x4208, 0);
    Vertex(0, -800, -300, 0, 0);
    Vertex(1, 700, 400, 0xFFFF, 0);
    Vertex(2, 900, 4000, 0xFFFF, 0xFFFF);
    Vertex(3, -1200, 3500, 0, 0xFFFF);
    tsDisplay_ProcessVertices(&d, 0, 4);
    const int32_t quad[4] = {0, 1, 2, 3};
    tsDisplay_DrawTextureQuad(&d, 4, quad);
    d.RenderMode = 0;
    tsDisplay_SetColor(&d, 0xF800);
    Vertex(0, -3000, 1500, 0, 0, 100);
    Vertex(1, 0, -200, 0, 0, 0);
    Vertex(2, 200, 2500, 0, 0, 300);
    Vertex(3, 4000, 2600, 0, 0, 50);
    tsDisplay_ProcessVertices(&d, 0, 4);
    const int32_t strip[4] = {0, 1, 2, 3};
    tsDisplay_DrawLineStrip(&d, 3, strip);
    EXPECT_TRUE(GoldenMatchesPixels(back.data(), W, H, W, "tests/chart3d/ref", "raster_frame"));
}

TEST(TsFusion, WaterLandShadesAndEnlargement)
{
    std::vector<uint8_t> height(512 * 512, 0), shade(512 * 512, 255);
    std::vector<uint16_t> photo(512 * 512), colours(65536), out(TS_TEXTURE_TEXELS);
    for (int i = 0; i < 65536; ++i)
        colours[i] = (uint16_t)i;
    for (int i = 0; i < 512 * 512; ++i)
        photo[i] = (uint16_t)(0x1000 + i);
    const uint16_t white = 0xFFFF;
    // Map row 511 is texture row 0.
    auto mapAt = [](int x, int texRow) { return (511 - texRow) * 512 + x; };
    height[mapAt(0, 0)] = 128, shade[mapAt(0, 0)] = 7;
    height[mapAt(1, 0)] = 129;
    height[mapAt(2, 0)] = 255, shade[mapAt(2, 0)] = 0;
    photo[1] = white, photo[2] = white;
    tsDisplay_FusePhotoShadeHeight(out.data(), photo.data(), shade.data(), height.data(), colours.data(), 0);
    EXPECT_EQ(out[tsDisplay_TexelIndex(0, 0)], (128 << 8) | 7);              // water: the colour map
    EXPECT_EQ(out[tsDisplay_TexelIndex(1, 0)], (30 << 11) | (61 << 5) | 30); // 31/32 of white
    EXPECT_EQ(out[tsDisplay_TexelIndex(2, 0)], (1 << 11) | (3 << 5) | 1);    // 2/32 of white
    EXPECT_EQ(out[tsDisplay_TexelIndex(3, 1)], (0 << 8) | 255);

    tsDisplay_FuseShadeHeight(out.data(), shade.data(), height.data(), colours.data());
    EXPECT_EQ(out[tsDisplay_TexelIndex(2, 0)], 255 << 8);
    EXPECT_EQ(out[tsDisplay_TexelIndex(511, 511)], 255);

    // Enlarged: a 256-wide photo, each pixel on 2 x 2 texels; shade 255 keeps 31/32.
    std::fill(height.begin(), height.end(), 200);
    std::fill(shade.begin(), shade.end(), 255);
    std::fill(photo.begin(), photo.end(), 0);
    photo[0] = white, photo[1] = 0xF800, photo[256] = 0x07E0;
    tsDisplay_FusePhotoShadeHeight(out.data(), photo.data(), shade.data(), height.data(), colours.data(), 1);
    const uint16_t white31 = (30 << 11) | (61 << 5) | 30;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(out[tsDisplay_TexelIndex(x, y)], white31) << x << "," << y;
    EXPECT_EQ(out[tsDisplay_TexelIndex(2, 1)], 30 << 11);
    EXPECT_EQ(out[tsDisplay_TexelIndex(1, 2)], 61 << 5);
    EXPECT_EQ(out[tsDisplay_TexelIndex(0, 3)], 61 << 5);
    EXPECT_EQ(out[tsDisplay_TexelIndex(511, 511)], 0);
}

TEST(TsFusion, ImageHelpers)
{
    // Shade: 223 and above leave the pixel; 0 gives 4/32.
    std::vector<uint16_t> land(256 * 256, 0xFFFF);
    std::vector<uint8_t> shade(512 * 512, 223);
    shade[2] = 0;
    tsDisplay_Shade(land.data(), shade.data());
    EXPECT_EQ(land[0], 0xFFFF);
    EXPECT_EQ(land[1], (3 << 11) | (7 << 5) | 3);

    // DownScale: box means, the last column and row as their rules say.
    const uint16_t src[4 * 4] = {0x0002, 0x0004, 0x0006, 0x0008, 0x0006, 0x0008, 1, 1,
                                 0x0010, 0x0000, 0x0011, 0,      0,      0,      0, 0};
    uint16_t half[2 * 2] = {};
    tsDisplay_DownScale(half, 4, 4, src);
    EXPECT_EQ(half[0], 0x0005);
    EXPECT_EQ(half[1], 0x0006); // top-left of its block
    EXPECT_EQ(half[2], 0x0008); // last row: mean of the two top pixels
    EXPECT_EQ(half[3], 0x0011);

    std::vector<uint16_t> mip(16 + 4 + 1, 0);
    std::copy(src, src + 16, mip.begin());
    tsDisplay_CreateMipMap(mip.data(), 4, 4, nullptr, 2);
    EXPECT_EQ(mip[16], 0x0005);
    EXPECT_EQ(mip[20], 0x0005);

    // 24-bit conversions: a 1024-wide source takes every second pixel; narrower repeats.
    std::vector<uint8_t> rgb(1024 * 1024 * 3, 0);
    rgb[3 * 2] = 0xFF;              // pixel 2 of row 0 red
    rgb[(1024 * 2) * 3 + 1] = 0xFF; // row 2 pixel 0 green
    std::vector<uint16_t> out(512 * 512);
    tsDisplay_DownScale24(out.data(), 1024, 1024, rgb.data());
    EXPECT_EQ(out[1], 0xF800);
    EXPECT_EQ(out[512], 0x07E0);
    tsDisplay_FlipDownScale24(out.data(), 1024, 1024, rgb.data());
    EXPECT_EQ(out[511 * 512 + 1], 0xF800);
    tsDisplay_DownScale24(out.data(), 300, 1024, rgb.data());
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[100], out[0]);
    uint8_t up[3];
    const uint16_t p = 0xFFFF;
    tsDisplay_UpScale24(up, 1, 1, &p);
    EXPECT_EQ(up[0], 0xF8);
    EXPECT_EQ(up[1], 0xFC);
    EXPECT_EQ(up[2], 0xF8);
}
} // namespace
