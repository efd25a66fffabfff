// Height profiles along a polyline and the contour entry of the relief engine, on the 3D chart
// task's thread; called through the engine (zedare).
#include "chart3d/DamProfile.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include <cmath>
#include <memory>
#include <new>

namespace
{
// The first segment j (from `from` on, at most n - 2) with d <= c[j + 1].
template <class T> int nSegment(const T* c, int n, int from, T d)
{
    int j = from;
    // Callers pass the last result as from and a d that never falls, so a whole profile scans c
    // once. Stopping at n - 2 keeps j + 1 in range when rounding lifts d above the last length; n
    // must be at least 2.
    while (j < n - 2 && d > c[j + 1])
        ++j;
    return j;
}

uint64_t nISqrt(uint64_t v)
{
    // A double holds 53 bits, so the root of a large v can be off; the loops bring r to the exact
    // floor.
    uint64_t r = (uint64_t)std::sqrt((double)v);
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}
} // namespace

// Places m points at equal distances along the line, with both ends copied exactly; m = 1 yields
// the last point. For (0,0), (10,0), (10,10) and m = 5 the step is 5, and k = 3 gives d = 15,
// hence (10,5).
int InterpPolyLine(const float* xs, const float* ys, int n, float* xout, float* yout, int m)
{
    if (n < 1 || m < 1) return -1;
    xout[0] = xs[0], yout[0] = ys[0];
    xout[m - 1] = xs[n - 1], yout[m - 1] = ys[n - 1];
    if (m < 3) return 0;
    std::unique_ptr<float[]> c(new (std::nothrow) float[n]);
    if (!c) return -1;
    c[0] = 0;
    for (int i = 1; i < n; ++i)
    {
        const float dx = xs[i] - xs[i - 1], dy = ys[i] - ys[i - 1];
        c[i] = c[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    const float step = c[n - 1] / (float)(m - 1);
    int j = 0;
    for (int k = 1; k < m - 1; ++k)
    {
        if (n < 2 || c[n - 1] == 0.0f)
        {
            xout[k] = xs[0], yout[k] = ys[0];
            continue;
        }
        const float d = (float)k * step;
        j = nSegment(c.get(), n, j, d);
        // Repeated points make a segment of no length; f = 0 and q = 1 then yield its start
        // without dividing by zero.
        const float len = c[j + 1] - c[j];
        const float f = len > 0.0f ? (d - c[j]) : 0.0f;
        const float q = len > 0.0f ? len : 1.0f;
        xout[k] = xs[j] + (xs[j + 1] - xs[j]) / q * f;
        yout[k] = ys[j] + (ys[j + 1] - ys[j]) / q * f;
    }
    return 0;
}

int InterpPolyLine_Fix(const int32_t* xs, const int32_t* ys, int n, int32_t* xout, int32_t* yout, int m)
{
    if (n < 1 || m < 1) return -1;
    xout[0] = xs[0], yout[0] = ys[0];
    xout[m - 1] = xs[n - 1], yout[m - 1] = ys[n - 1];
    if (m < 3) return 0;
    std::unique_ptr<int64_t[]> c(new (std::nothrow) int64_t[n]);
    if (!c) return -1;
    c[0] = 0;
    for (int i = 1; i < n; ++i)
    {
        const int64_t dx = (int64_t)xs[i] - xs[i - 1], dy = (int64_t)ys[i] - ys[i - 1];
        c[i] = c[i - 1] + (int64_t)nISqrt((uint64_t)(dx * dx + dy * dy));
    }
    const int64_t total = c[n - 1];
    int j = 0;
    for (int k = 1; k < m - 1; ++k)
    {
        if (n < 2 || total == 0)
        {
            xout[k] = xs[0], yout[k] = ys[0];
            continue;
        }
        // Computed from k each time, so rounding does not add up: total 10 and m = 4 give 3 and 6.
        const int64_t d = (int64_t)k * total / (m - 1);
        j = nSegment(c.get(), n, j, d);
        const int64_t len = c[j + 1] - c[j];
        // Happens with repeated points at the start while d is still 0.
        if (len == 0)
        {
            xout[k] = xs[j], yout[k] = ys[j];
            continue;
        }
        xout[k] = (int32_t)(xs[j] + ((int64_t)xs[j + 1] - xs[j]) * (d - c[j]) / len);
        yout[k] = (int32_t)(ys[j] + ((int64_t)ys[j + 1] - ys[j]) * (d - c[j]) / len);
    }
    return 0;
}

void DatasetMgr_GetZProfile(CDatasetMgr* m, const float* xs, const float* ys, int n, int32_t* heights)
{
    int walk[DAM_PROFILE_TILES];
    int walkCount = 0;
    int i = 0;
    while (i < n)
    {
        const int tile = DatasetMgr_FindTileByPos(m, (double)xs[i], (double)ys[i]);
        if (tile < 0)
        {
            heights[i++] = 0;
            continue;
        }
        // walk records just the tiles loaded by this call; a tile that was loaded before is used
        // and not released here.
        if (m->loadedTiles[tile] == nullptr)
        {
            // A tile that fails to load ends the profile, and the heights from i on keep what the
            // caller had in them.
            if (!DatasetMgr_LoadTile(m, tile)) break;
            // With the list full, the tile loaded longest ago is released; if the line comes back
            // to it, it is loaded again.
            if (walkCount == DAM_PROFILE_TILES)
            {
                (void)DatasetMgr_ReleaseTile(m, walk[0]);
                for (int k = 1; k < walkCount; ++k)
                    walk[k - 1] = walk[k];
                --walkCount;
            }
            walk[walkCount++] = tile;
        }
        const int before = i;
        DamTile_GetZProfile(m->loadedTiles[tile], xs, ys, n, heights, &i);
        // A tile that does not answer its own point would be asked again for ever.
        if (i == before) heights[i++] = DAM_NO_HEIGHT;
    }
    for (int k = 0; k < walkCount; ++k)
        (void)DatasetMgr_ReleaseTile(m, walk[k]);
}

int DatasetMgr_GetContourLines(CDatasetMgr* m, const DamRect* rect, float, float, float, void*, int,
                               DamTexture*, DamTexture*)
{
    int list[DAM_CONTOUR_TILES];
    const int count = DatasetMgr_GetTilesInRect(m, rect, 1, list, DAM_CONTOUR_TILES);
    int result = 0, handled = 0;
    for (; handled < count; ++handled)
        if (!DatasetMgr_LoadTile(m, list[handled]))
        {
            result = DAM_ERR_FORMAT;
            break;
        }
    // handled counts the tiles that did load, so after a failure exactly those are released.
    for (int k = 0; k < handled; ++k)
        (void)DatasetMgr_ReleaseTile(m, list[k]);
    return result;
}
