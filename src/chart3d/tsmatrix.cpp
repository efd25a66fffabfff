// Fixed-point 4 x 4 matrices and the sine table of the 3D view's rasteriser; no state, used on
// the 3D chart task's thread.
#include "chart3d/TsMatrix.h"
#include <cmath>
#include <cstring>

namespace
{
// Builds the 16.16 matrices that turn and project points held as row vectors, with sines from a
// quarter-wave table. Trig reads the table for Set, which makes a view matrix from yaw, pitch and
// a centre; SetFOV makes the projection, and Multiply chains matrices.
std::array<int16_t, 1025> MakeSinTab()
{
    std::array<int16_t, 1025> t{};
    for (int i = 0; i < 1023; ++i)
        t[i] = (int16_t)std::floor(16384.0 * std::sin(i * 90.0 / 1023.0 * M_PI / 180.0));
    t[341] = 8192; // the double sine of 30 degrees is a hair below one half
    t[1023] = 16384;
    t[1024] = 16384;
    return t;
}

int32_t QuarterSine(int32_t angle)
{
    // A full turn is 0x40000, so the mask also wraps negative angles. The falling quadrants read
    // the table backwards: 0x10000 gives index 1024, which is why the table has 1025 entries.
    const int32_t a = angle & 0x3FFFF;
    switch (a >> 16)
    {
    case 0:
        return SinTab[a >> 6] << 16;
    case 1:
        return SinTab[(0x20000 - a) >> 6] << 16;
    case 2:
        return -(SinTab[(a - 0x20000) >> 6] << 16);
    default:
        return -(SinTab[(0x40000 - a) >> 6] << 16);
    }
}

int64_t Shr16(int64_t v)
{
    return v >> 16;
}
} // namespace

// Filled during static initialisation, so initialisers in other source files must not count on it.
const std::array<int16_t, 1025> SinTab = MakeSinTab();

void tsMatrix_Trig(int32_t angle, TrigRec* t)
{
    t->sin = QuarterSine(angle);
    // The cosine is the sine a quarter turn further on.
    t->cos = QuarterSine((int32_t)(((uint32_t)angle + 0x10000u) & 0x3FFFFu));
}

void tsMatrix_Set(tsMatrix* mat, int32_t yaw, int32_t pitch, int32_t roll, const int32_t* center)
{
    (void)roll;
    TrigRec y, p;
    tsMatrix_Trig(yaw, &y);
    tsMatrix_Trig(pitch, &p);
    // Trig's values have 30 fraction bits; the shift brings them to 16.
    const int64_t sy = y.sin >> 14, cy = y.cos >> 14, sp = p.sin >> 14, cp = p.cos >> 14;
    const int64_t c0 = center[0], c1 = center[1], c2 = center[2];
    int64_t(*m)[4] = mat->m;
    m[0][0] = cy;
    m[0][1] = Shr16(sp * sy);
    m[0][2] = Shr16(cp * sy);
    m[0][3] = 0;
    m[1][0] = 0;
    m[1][1] = cp;
    m[1][2] = -sp;
    m[1][3] = 0;
    m[2][0] = -sy;
    m[2][1] = Shr16(sp * cy);
    m[2][2] = Shr16(cp * cy);
    m[2][3] = 0;
    // Row 3 is center put through the rotation, so center is added to a point before it turns;
    // pass a position negated to bring it to the origin.
    const int64_t t = Shr16(c2 * cy + c0 * sy);
    m[3][0] = Shr16(c0 * cy - c2 * sy);
    m[3][1] = Shr16(c1 * cp + TsMul64(t, sp));
    m[3][2] = Shr16(TsMul64(t, cp) - c1 * sp);
    m[3][3] = 0x10000;
}

void tsMatrix_Identity(tsMatrix* m)
{
    std::memset(m, 0, sizeof(*m));
    for (int i = 0; i < 4; ++i)
        m->m[i][i] = 0x10000;
}

// Computes m2 x m1, so m2 acts first on a row vector. m0 must be neither input, as its entries are
// overwritten while the inputs are still being read.
void tsMatrix_Multiply(tsMatrix* m0, const tsMatrix* m1, const tsMatrix* m2)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            uint64_t s = 0;
            for (int k = 0; k < 4; ++k)
                s += (uint64_t)TsMul64(m2->m[i][k], m1->m[k][j]);
            m0->m[i][j] = (int64_t)s >> 16;
        }
}

void tsMatrix_SetFOV(tsMatrix* m, float fov, float aspect, float zn, float zf)
{
    std::memset(m, 0, sizeof(*m));
    // The factor is pi / 360: fov is in degrees and halved. At 90 degrees f is about 1.
    const double t = std::tan((double)(fov * 0.008726647f));
    const float f = (float)(1.0 / t);
    m->m[0][0] = (int64_t)(f / aspect * 65536.0f);
    m->m[1][1] = (int64_t)(f * 65536.0f);
    // Together with row 3 this maps depth zn to 0 and zf to W, the range OutcodeOf tests; zn and
    // zf must differ.
    m->m[2][2] = (int64_t)(zf / (zf - zn) * 65536.0f);
    m->m[2][3] = 0x10000;
    m->m[3][2] = (int64_t)(-(zn * 65536.0f * zf / (zf - zn)));
}

// Adds to row 3 directly, so the shift acts after the matrix, unlike tsDisplay_Translatex.
void tsMatrix_Translatex(tsMatrix* m, int32_t x, int32_t y, int32_t z)
{
    m->m[3][0] += x;
    m->m[3][1] += y;
    m->m[3][2] += z;
}

void tsMatrix_ToFloat(float* dst, const tsMatrix* m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            dst[4 * r + c] = (float)m->m[r][c] * 1.5258789e-05f;
}

// Keeps the low 32 bits, so entries outside the 16.16 range wrap.
void tsMatrix_ToFix(int32_t* dst, const tsMatrix* m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            dst[4 * r + c] = (int32_t)(uint32_t)(uint64_t)m->m[r][c];
}
