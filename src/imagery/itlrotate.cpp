// Rotation (12 fractional bits) and general 2 x 2 transform (14 bits) workers: every
// destination pixel is mapped back into the source; pixels mapped outside keep their value.
#include "imagery/itl.h"
#include <cmath>
#include <cstring>

using namespace itl_detail;

namespace
{
// How one family maps: fractional bits, and whether nearest may reach the last row and column.
struct Mapping
{
    int bits;
    bool nearestToEdge;
};
// With true, nearest may read the source's last row and column; TRANSFORM stops one short of them.
constexpr Mapping ROTATION = {12, true};
constexpr Mapping TRANSFORM = {14, false};

// (int)(v x scale) truncated, then halved rounding up; out-of-range values saturate.
int prvFixed(double v, double scale)
{
    double x = v * scale;
    if (!(x == x)) return 0;
    if (x > 2147483646.0) x = 2147483646.0;
    if (x < -2147483647.0) x = -2147483647.0;
    return ((int)x + 1) >> 1;
}

template <int S, int D, bool LINEAR>
void prvMap(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, const int m[4],
            Mapping map)
{
    if (src->data == nullptr || dst->data == nullptr) return;
    const size_t srcStride = (size_t)src->width * S;
    const int bits = map.bits;
    // Bilinear reads the pixels to the right and below whatever their weights, so it must stop one
    // column and one row early.
    const int64_t lastX = LINEAR || !map.nearestToEdge ? src->width - 1 : src->width;
    const int64_t lastY = LINEAR || !map.nearestToEdge ? src->height - 1 : src->height;
    for (int row = 0; row < dst->height; ++row)
    {
        int64_t y = (int64_t)row - dcy, x = -(int64_t)dcx;
        // Source offset of column 0, in fixed point; each column then adds m[0] and m[2], which is
        // exact in integers and does not drift. 64 bits are needed because coefficients can
        // approach 2^30.
        int64_t U = x * m[0] + y * m[1], V = x * m[2] + y * m[3];
        unsigned char* out = dst->data + (size_t)row * dst->width * D;
        for (int col = 0; col < dst->width; ++col, U += m[0], V += m[2], out += D)
        {
            int64_t sx, sy;
            if (LINEAR)
            {
                sx = scx + (U >> bits);
                sy = scy + (V >> bits);
            }
            else
            {
                // Rounds to the nearest pixel: with 12 bits, 6144 is 1.5, and (3 + 1) >> 1 gives
                // 2.
                sx = scx + (((U >> (bits - 1)) + 1) >> 1);
                sy = scy + (((V >> (bits - 1)) + 1) >> 1);
            }
            if (sx < 0 || sy < 0 || sx >= lastX || sy >= lastY) continue;
            const unsigned char* a = src->data + (size_t)sy * srcStride + (size_t)sx * S;
            if (!LINEAR)
            {
                Put(a, S, out, D);
                continue;
            }
            // Shift and mask also suit negative offsets: with 12 bits, -1024 is -0.25, which
            // splits into pixel -1 and 6 eighths.
            int i = (int)((U >> (bits - 3)) & 7), j = (int)((V >> (bits - 3)) & 7);
            uint32_t w = gBiLin[j][i];
            const unsigned char *b = a + S, *c = a + srcStride, *d = c + S;
            if (S == 3 && D == 3)
                Blend24(a, b, c, d, w, out);
            else if (S == 3)
                Blend24to16(a, b, c, d, w, out);
            else
                Blend16(a, b, c, d, w, out);
        }
    }
}

typedef void (*MapWorker)(const ItlImage*, ItlImage*, int, int, int, int, const int[4], Mapping);
struct MapRow
{
    int key;
    MapWorker worker;
};

// Rotation workers: itlRotateImage_16to16Near, _24to16Near, _24to24Near, _16to16Linear,
// _24to16Linear, _24to24Linear; the transform workers are the same rows with 14 bits.
const MapRow s_aMapWorkers[] = {
    {itlKey(2, 2, ITL_NEAREST), prvMap<2, 2, false>}, {itlKey(3, 2, ITL_NEAREST), prvMap<3, 2, false>},
    {itlKey(3, 3, ITL_NEAREST), prvMap<3, 3, false>}, {itlKey(2, 2, ITL_BILINEAR), prvMap<2, 2, true>},
    {itlKey(3, 2, ITL_BILINEAR), prvMap<3, 2, true>}, {itlKey(3, 3, ITL_BILINEAR), prvMap<3, 3, true>},
};

// A depth pair or method without a row draws nothing. Null images are caught here, null pixel data
// in prvMap.
void prvDispatch(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, const int m[4],
                 int method, Mapping map)
{
    if (src == nullptr || dst == nullptr) return;
    int key = itlKey(src->depth, dst->depth, method);
    for (const MapRow& row : s_aMapWorkers)
        if (row.key == key)
        {
            row.worker(src, dst, scx, scy, dcx, dcy, m, map);
            return;
        }
}
} // namespace

void itlRotateImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, float angle,
                    int method)
{
    double a = angle * 0.017453292;
    int c = prvFixed(cos(a), 8192.0), s = prvFixed(sin(a), 8192.0);
    // Maps destination offsets back to source offsets. At 90 degrees this is {0, -4096, 4096, 0},
    // so the pixel one right of the destination centre is read from one below the source centre.
    const int m[4] = {c, -s, s, c};
    prvDispatch(src, dst, scx, scy, dcx, dcy, m, method, ROTATION);
}

// 32768 is twice 2^14, to suit the halving in prvFixed: a coefficient of 0.5 becomes 16384 and
// then 8192.
void itlTransformImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy,
                       const float coeff[4], int method)
{
    const int m[4] = {prvFixed(coeff[0], 32768.0), prvFixed(coeff[1], 32768.0), prvFixed(coeff[2], 32768.0),
                      prvFixed(coeff[3], 32768.0)};
    prvDispatch(src, dst, scx, scy, dcx, dcy, m, method, TRANSFORM);
}

void itlScaleRotateImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, float scaleX,
                         float scaleY, float angle, int method)
{
    float a = angle * 0.017453292f;
    float c = cosf(a), s = sinf(a);
    // The mapping runs backwards, so scales divide: at angle 0 and scaleX 2, a pixel 10 right of
    // the centre reads 5 right of it, doubling the width. Each row is divided by its own source
    // axis's scale, so the picture is scaled along its own axes and then turned. A scale of 0
    // gives infinity or NaN, which prvFixed saturates or turns into 0.
    const float m[4] = {c / scaleX, -s / scaleX, s / scaleY, c / scaleY};
    itlTransformImage(src, dst, scx, scy, dcx, dcy, m, method);
}
