// Textured quads through the scan-line table and line strips with a Bresenham line. Only the
// near plane is clipped in clip space; quads are cut to the window by the scan converter,
// lines in normalised coordinates.
#include "chart3d/TsDisplay.h"
#include <cstdint>
#include <cstring>

namespace
{
constexpr int64_t ONE = 0x10000;

int32_t Lerp(int64_t t, int32_t a, int32_t b)
{
    return (int32_t)((int64_t)((uint64_t)TsMul64(ONE - t, a) + (uint64_t)TsMul64(t, b)) >> 16);
}

uint32_t SideCode(int32_t x, int32_t y, int32_t w)
{
    uint32_t code = 0;
    if (x < -w) code |= TS_CLIP_LEFT;
    if (x > w) code |= TS_CLIP_RIGHT;
    if (y < -w) code |= TS_CLIP_BELOW;
    if (y > w) code |= TS_CLIP_ABOVE;
    return code;
}

// Crossing of the near plane on the edge a -> b, measured from a.
tsTVertex NearCrossing(const tsTVertex& a, const tsTVertex& b)
{
    const int64_t t = ((int64_t)a.z * ONE) / ((int64_t)a.z - b.z);
    tsTVertex c{};
    c.x = Lerp(t, a.x, b.x);
    c.y = Lerp(t, a.y, b.y);
    c.w = Lerp(t, a.w, b.w);
    c.u = Lerp(t, a.u, b.u);
    c.v = Lerp(t, a.v, b.v);
    c.z = 0;
    c.clip = (int32_t)SideCode(c.x, c.y, c.w);
    return c;
}

// Clips the closed polygon ClipTVerts[0 .. n - 1] against Z = 0, appending the crossings after
// it; the kept and new vertices' indices go to ClipIndices. Returns their count.
int32_t ClipNear(tsDisplay* m, int32_t n)
{
    int32_t next = n, out = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const tsTVertex& a = m->ClipTVerts[i];
        const tsTVertex& b = m->ClipTVerts[(i + 1) % n];
        const bool aBehind = a.clip & TS_CLIP_NEAR, bBehind = b.clip & TS_CLIP_NEAR;
        if (!aBehind) m->ClipIndices[out++] = i;
        if (aBehind != bBehind && next < TS_CLIP_VERTS)
        {
            m->ClipTVerts[next] = NearCrossing(a, b);
            m->ClipIndices[out++] = next++;
        }
    }
    if (out > 0 && out < TS_CLIP_VERTS) m->ClipIndices[out] = m->ClipIndices[0];
    return out;
}

// A vertex close to the eye and far to the side lies beyond the 16.16 range: it is held at the
// range's end, so that its edge still runs off the window on its own side instead of wrapping.
int32_t Saturate(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// Clip-space to screen as the vertex stage projects; FALSE when w = 0.
bool Project(const tsDisplay* m, const tsTVertex& t, tsVertex* s)
{
    if (t.w == 0) return false;
    const int64_t iw = ((int64_t)1 << 32) / t.w;
    s->w = t.w;
    s->iw = (int32_t)iw;
    s->x = Saturate(m->ViewTransX + TsMul64(m->ViewScaleX, TsMul64(iw, t.x) >> 16));
    s->y = Saturate(m->ViewTransY + TsMul64(m->ViewScaleY, TsMul64(iw, t.y) >> 16));
    s->u = t.u;
    s->v = t.v;
    s->color = 0;
    return true;
}

int32_t Ceil16(int32_t v)
{
    return (int32_t)(((int64_t)v + 0xFFFF) >> 16);
}

void PutPixel(tsDisplay* m, int32_t x, int32_t y, uint16_t color)
{
    ((uint16_t*)m->BackBuffer)[(int64_t)y * m->Width + x] = color;
}

// A vertex of a line in normalised coordinates (16.16, +-0x10000 the window's edges).
struct NdcVertex
{
    int32_t c[2]; // X, Y
    int32_t w, u, v;
    uint32_t code;
};

uint32_t NdcCode(int32_t X, int32_t Y)
{
    uint32_t code = 0;
    if (X < -ONE) code |= TS_CLIP_LEFT;
    if (X > ONE) code |= TS_CLIP_RIGHT;
    if (Y < -ONE) code |= TS_CLIP_BELOW;
    if (Y > ONE) code |= TS_CLIP_ABOVE;
    return code;
}

constexpr int NDC_MAX = 16;

// One clipping pass of the closed list against the plane coordinate axis = P (bit its outcode).
int ClipPass(const NdcVertex* in, int n, NdcVertex* out, int axis, int32_t P, uint32_t bit)
{
    int k = 0;
    for (int i = 0; i < n && k < NDC_MAX - 1; ++i)
    {
        const NdcVertex& p = in[i];
        const NdcVertex& q = in[(i + 1) % n];
        const bool pOut = p.code & bit, qOut = q.code & bit;
        if (!pOut) out[k++] = p;
        if (pOut != qOut)
        {
            const NdcVertex& iv = pOut ? q : p;
            const NdcVertex& ov = pOut ? p : q;
            const int64_t den = (int64_t)iv.c[axis] - ov.c[axis];
            if (den == 0) continue;
            const int64_t t = (((int64_t)P - ov.c[axis]) * ONE) / den;
            NdcVertex c{};
            c.c[axis] = P;
            c.c[1 - axis] = Lerp(t, ov.c[1 - axis], iv.c[1 - axis]);
            c.w = Lerp(t, ov.w, iv.w);
            c.u = Lerp(t, ov.u, iv.u);
            c.v = Lerp(t, ov.v, iv.v);
            c.code = axis == 0 ? (NdcCode(0, c.c[1]) & (TS_CLIP_BELOW | TS_CLIP_ABOVE)) : 0;
            out[k++] = c;
        }
    }
    return k;
}

void DrawClippedSegment(tsDisplay* m, const tsTVertex& a, const tsTVertex& b)
{
    m->ClipTVerts[0] = a;
    m->ClipTVerts[1] = b;
    const int32_t n = ClipNear(m, 2);
    NdcVertex list[2][NDC_MAX];
    int count = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const tsTVertex& t = m->ClipTVerts[m->ClipIndices[i]];
        if (t.w == 0) return;
        const int64_t iw = ((int64_t)1 << 32) / t.w;
        NdcVertex& v = list[0][count++];
        v.c[0] = (int32_t)(TsMul64(iw, t.x) >> 16);
        v.c[1] = (int32_t)(TsMul64(iw, t.y) >> 16);
        v.w = t.w, v.u = t.u, v.v = t.v;
        v.code = NdcCode(v.c[0], v.c[1]);
    }
    static const struct
    {
        int axis;
        int32_t P;
        uint32_t bit;
    } planes[4] = {{0, -(int32_t)ONE, TS_CLIP_LEFT},
                   {0, (int32_t)ONE, TS_CLIP_RIGHT},
                   {1, -(int32_t)ONE, TS_CLIP_BELOW},
                   {1, (int32_t)ONE, TS_CLIP_ABOVE}};
    int cur = 0;
    for (const auto& pl : planes)
    {
        count = ClipPass(list[cur], count, list[1 - cur], pl.axis, pl.P, pl.bit);
        cur = 1 - cur;
    }
    if (count < 2) return;
    tsVertex s[2]{};
    for (int i = 0; i < 2; ++i)
    {
        s[i].x = (int32_t)((uint32_t)list[cur][i].c[0] * (uint32_t)m->ViewScaleX + (uint32_t)m->ViewTransX);
        s[i].y = (int32_t)((uint32_t)list[cur][i].c[1] * (uint32_t)m->ViewScaleY + (uint32_t)m->ViewTransY);
    }
    tsDisplay_DrawLine(m, &s[0], &s[1], m->CurColor);
}

// Texel index of the texture position (u, v), 512 texels to 2^24: (u >> 15, v >> 15) modulo 512
// in the 16 x 16 block layout.
inline uint32_t TexelOf(uint32_t u, uint32_t v)
{
    return ((v >> 6) & 0x3E000) + ((u >> 11) & 0x1F00) + ((u & 0x7FFFF) >> 15) + ((v >> 11) & 0xF0);
}

#if defined(__GNUC__) || defined(__clang__)
#define TS_PREFETCH(p) __builtin_prefetch(p)
#else
#define TS_PREFETCH(p) ((void)(p))
#endif

// Four texels as one 64-bit word in memory order.
inline uint64_t PixelQuad(uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return a << 48 | b << 32 | c << 16 | d;
#else
    return a | b << 16 | c << 32 | d << 48;
#endif
}

// The pixels of a quad's spans pass through a small ring of runs. A run's texel indices are
// worked out first (a loop without loads, which the compiler vectorises) and their cache lines
// asked for; its texels are read only when the ring has filled, a few runs later. Without that
// a distant tile, whose pixels each read a new line of its texture, waits on memory a few
// pixels at a time. Rows of one quad never overlap, so the late writes change no pixel. Pixels
// go out four to a 64-bit store from the first column that starts one.
class TexelRuns
{
  public:
    explicit TexelRuns(const uint16_t* texture) : m_tex(texture) {}

    // n pixels from out on, the first at (u, v), each next one (du, dv) on.
    void Add(uint16_t* out, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv)
    {
        // Every ask-th pixel's line is asked for: ask pixels apart lie within 16 texels across
        // (one line holds 16) and 2 down (a line holds two texel rows of a block).
        const uint32_t adu = (int32_t)du < 0 ? 0u - du : du, adv = (int32_t)dv < 0 ? 0u - dv : dv;
        int32_t ask = 16;
        while (ask > 1 && ((uint64_t)adu * ask > (16u << 15) || (uint64_t)adv * ask > (2u << 15)))
            ask >>= 1;
        while (n > 0)
        {
            const int32_t count = n < RUN_PIXELS ? n : RUN_PIXELS;
            if (m_added - m_drawn == RUN_RING) Draw(m_ring[m_drawn++ % RUN_RING]);
            Run& run = m_ring[m_added++ % RUN_RING];
            run.out = out, run.count = count;
            uint32_t* index = run.index;
            for (int32_t i = 0; i < count; ++i)
            {
                index[i] = TexelOf(u, v);
                u += du, v += dv;
            }
            for (int32_t i = 0; i < count; i += ask)
                TS_PREFETCH(m_tex + index[i]);
            out += count, n -= count;
        }
    }

    void Finish()
    {
        while (m_drawn < m_added)
            Draw(m_ring[m_drawn++ % RUN_RING]);
    }

  private:
    static constexpr int32_t RUN_PIXELS = 256, RUN_RING = 4;
    struct Run
    {
        uint16_t* out;
        int32_t count;
        uint32_t index[RUN_PIXELS];
    };

    void Draw(const Run& run)
    {
        const uint16_t* tex = m_tex;
        const uint32_t* index = run.index;
        uint16_t* out = run.out;
        int32_t i = 0, n = run.count;
        for (; i < n && ((uintptr_t)out & 6); ++i)
            *out++ = tex[index[i]];
        for (; i + 4 <= n; i += 4, out += 4)
        {
            const uint64_t quad =
                PixelQuad(tex[index[i]], tex[index[i + 1]], tex[index[i + 2]], tex[index[i + 3]]);
            memcpy(out, &quad, sizeof quad);
        }
        for (; i < n; ++i)
            *out++ = tex[index[i]];
    }

    const uint16_t* m_tex;
    Run m_ring[RUN_RING];
    int32_t m_added = 0, m_drawn = 0;
};

bool ValidIndex(const tsDisplay* m, int32_t i)
{
    return i >= 0 && i < m->TVertCount && i < m->SVertCount;
}
} // namespace

int32_t tsDisplay_CalcScans(tsDisplay* m, const tsVertex* vtx0, const tsVertex* vtx1)
{
    if (vtx0->y == vtx1->y) return 1;
    const tsVertex& a = vtx0->y < vtx1->y ? *vtx0 : *vtx1;
    const tsVertex& b = vtx0->y < vtx1->y ? *vtx1 : *vtx0;
    int32_t ys = Ceil16(a.y), ye = Ceil16(b.y);
    if (ys < 0) ys = 0;
    const int32_t rows = m->Height < TS_SCAN_ROWS ? m->Height : TS_SCAN_ROWS;
    if (ye > rows) ye = rows;
    if (ys < m->MinScan) m->MinScan = ys;
    if (ye > m->MaxScan) m->MaxScan = ye;
    if (ys >= ye) return 1;
    const int64_t Za = (int64_t)a.iw << 24, Zb = (int64_t)b.iw << 24;
    const int64_t Ua = TsMul64(a.u, a.iw) >> 8, Ub = TsMul64(b.u, b.iw) >> 8;
    const int64_t Va = TsMul64(a.v, a.iw) >> 8, Vb = TsMul64(b.v, b.iw) >> 8;
    const int64_t dy = (int64_t)b.y - a.y;
    const int64_t dx = (((int64_t)b.x - a.x) * ONE) / dy;
    const int64_t dU = ((Ub - Ua) * ONE) / dy, dV = ((Vb - Va) * ONE) / dy;
    const int64_t dZ = TsMul64(Zb - Za, ONE) / dy;
    const int64_t d = ((int64_t)ys << 16) - a.y;
    int64_t x = a.x + (TsMul64(d, dx) >> 16);
    int64_t U = Ua + (TsMul64(d, dU) >> 16), V = Va + (TsMul64(d, dV) >> 16);
    int64_t Z = Za + (TsMul64(d, dZ) >> 16);
    const int64_t xMax = (int64_t)m->Width << 16;
    for (int32_t y = ys; y < ye; ++y)
    {
        if (x < 0) x = 0;
        if (x > xMax) x = xMax;
        tsScanInfo& s = m->Scans[y];
        s.z1 = Z;
        if (s.points++ == 0)
        {
            s.x1 = s.x2 = (int32_t)x;
            s.u1 = s.u2 = (int32_t)U;
            s.v1 = s.v2 = (int32_t)V;
        }
        else if (x < s.x1)
            s.x1 = (int32_t)x, s.u1 = (int32_t)U, s.v1 = (int32_t)V;
        else
            s.x2 = (int32_t)x, s.u2 = (int32_t)U, s.v2 = (int32_t)V;
        x += dx, U += dU, V += dV, Z += dZ;
    }
    return 1;
}

int32_t tsDisplay_DrawScans(tsDisplay* m)
{
    if (m->MinScan < 0) m->MinScan = 0;
    const int32_t rows = m->Height < TS_SCAN_ROWS ? m->Height : TS_SCAN_ROWS;
    if (m->MaxScan > rows) m->MaxScan = rows;
    if (m->MaxScan <= m->MinScan) return 0;
    uint16_t* row = (uint16_t*)m->RenderSurface + (int64_t)m->MinScan * m->Width;
    const uint16_t* tex = m->CurTexturePtr;
    TexelRuns runs(tex);
    for (int32_t y = m->MinScan; y < m->MaxScan; ++y, row += m->Width)
    {
        tsScanInfo& s = m->Scans[y];
        if (s.points > 1 && tex && s.z1 > 0)
        {
            const int32_t xs = Ceil16(s.x1), xe = Ceil16(s.x2);
            if (xe > xs)
            {
                const int64_t k = ((int64_t)1 << 56) / s.z1;
                int64_t us = TsMul64(k, s.u1) >> 16, vs = TsMul64(k, s.v1) >> 16;
                const int64_t ue = TsMul64(k, s.u2) >> 16, ve = TsMul64(k, s.v2) >> 16;
                const int64_t r = ((int64_t)1 << 32) / ((int64_t)s.x2 - s.x1);
                const int64_t du = TsMul64(ue - us, r) >> 16, dv = TsMul64(ve - vs, r) >> 16;
                const int64_t p = ((int64_t)xs << 16) - s.x1;
                const uint32_t u = (uint32_t)(us + (TsMul64(du, p) >> 16));
                const uint32_t v = (uint32_t)(vs + (TsMul64(dv, p) >> 16));
                runs.Add(row + xs, xe - xs, u, v, (uint32_t)du, (uint32_t)dv);
            }
        }
        s.points = 0;
    }
    runs.Finish();
    return 0;
}

void tsDisplay_DrawTextureQuad(tsDisplay* m, int32_t count, const int32_t* indices)
{
    for (; count >= 4; count -= 4, indices += 4)
    {
        bool ok = true;
        uint32_t all = TS_CLIP_ALL, any = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (!ValidIndex(m, indices[i]))
            {
                ok = false;
                break;
            }
            all &= (uint32_t)m->TVerts[indices[i]].clip;
            any |= (uint32_t)m->TVerts[indices[i]].clip;
        }
        if (!ok || all != 0) continue;
        if ((any & TS_CLIP_ALL) == 0)
        {
            m->MaxScan = 0, m->MinScan = TS_SCAN_ROWS;
            for (int i = 0; i < 4; ++i)
                tsDisplay_CalcScans(m, &m->SVerts[indices[i]], &m->SVerts[indices[(i + 1) & 3]]);
            tsDisplay_DrawScans(m);
            continue;
        }
        if (any & TS_CLIP_WZERO) continue;
        for (int i = 0; i < 4; ++i)
            m->ClipTVerts[i] = m->TVerts[indices[i]];
        const int32_t n = ClipNear(m, 4);
        if (n < 3) continue;
        for (int32_t i = 0; i < n && ok; ++i)
            ok = Project(m, m->ClipTVerts[m->ClipIndices[i]], &m->ClipVerts[i]);
        if (!ok) continue;
        m->MinScan = TS_SCAN_ROWS, m->MaxScan = 0;
        for (int32_t i = 0; i < n; ++i)
            tsDisplay_CalcScans(m, &m->ClipVerts[i], &m->ClipVerts[(i + 1) % n]);
        tsDisplay_DrawScans(m);
    }
}

void tsDisplay_DrawLineStrip(tsDisplay* m, int32_t count, const int32_t* indices)
{
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t ia = indices[k], ib = indices[k + 1];
        if (!ValidIndex(m, ia) || !ValidIndex(m, ib)) continue;
        const tsTVertex& a = m->TVerts[ia];
        const tsTVertex& b = m->TVerts[ib];
        const uint32_t all = (uint32_t)a.clip & (uint32_t)b.clip, any = (uint32_t)a.clip | (uint32_t)b.clip;
        if (all != 0) continue;
        if ((any & TS_CLIP_ALL) == 0)
        {
            tsDisplay_DrawLine(m, &m->SVerts[ia], &m->SVerts[ib], m->CurColor);
            continue;
        }
        if (any & TS_CLIP_WZERO) continue;
        DrawClippedSegment(m, a, b);
    }
}

void tsDisplay_DrawLine(tsDisplay* m, const tsVertex* p0, const tsVertex* p1, uint32_t color)
{
    if (!m->BackBuffer || m->Width <= 0 || m->Height <= 0) return;
    auto px = [](int32_t v, int32_t bound)
    {
        v >>= 16;
        if (v > bound) v = bound;
        return v < 0 ? 0 : v; // the unclipped path can still round a hair left of the window
    };
    int32_t x = px(p0->x, m->Width - 1), y = px(p0->y, m->Height - 1);
    const int32_t x1 = px(p1->x, m->Width - 1), y1 = px(p1->y, m->Height - 1);
    const int32_t dx = x1 > x ? x1 - x : x - x1, dy = y1 > y ? y1 - y : y - y1;
    const int32_t sx = x1 > x ? 1 : -1, sy = y1 > y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int32_t term = 2 * minor - major;
    for (int32_t i = 0; i < major; ++i)
    {
        PutPixel(m, x, y, (uint16_t)color);
        if (term >= 0)
        {
            if (xMajor)
                y += sy;
            else
                x += sx;
            term -= 2 * major;
        }
        term += 2 * minor;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
}
