// Fixed-point 4 x 4 matrices of the 3D view's rasteriser: 16.16 elements (1.0 = 0x10000),
// row vectors (v' = v x M, the translation in row 3), and a quarter-wave sine table with an
// angle unit of 0x40000 a turn (a quadrant is 0x10000; degrees x 728.1778). No state, no memory.
#pragma once
#include <array>
#include <cstdint>

typedef struct _tsMatrix
{
    int64_t m[4][4]; // m[row][column], 16.16
} tsMatrix;

// Sine and cosine in 2.30 (1.0 = 2^30).
struct TrigRec
{
    int32_t sin;
    int32_t cos;
};

// First-quadrant sine in 2.14 over 1023 steps, rounded down; entry 341 (30 degrees) is exactly
// 8192, entries 1023 and 1024 are 16384. Example: entry 256 = 6275.
extern const std::array<int16_t, 1025> SinTab;

// Sine and cosine of an angle taken modulo 0x40000, truncated to the table's 64-unit steps
// (no interpolation). Example: 0x10000 gives sin 2^30, cos 0.
void tsMatrix_Trig(int32_t angle, TrigRec* t);
// Camera matrix: translate by center (3 values), turn about the second axis by yaw and about the
// first by pitch. roll is not used.
void tsMatrix_Set(tsMatrix* mat, int32_t yaw, int32_t pitch, int32_t roll, const int32_t* center);
void tsMatrix_Identity(tsMatrix* m);
// m0 = m2 x m1 (sums modulo 2^64, shifted once). m0 must be neither m1 nor m2.
void tsMatrix_Multiply(tsMatrix* m0, const tsMatrix* m1, const tsMatrix* m2);
// Perspective matrix: fov the vertical angle in degrees; w becomes the point's third coordinate.
// Example: (35, 800/480, 0.1, 10000) gives m[1][1] of about 3.17 x 65536.
void tsMatrix_SetFOV(tsMatrix* m, float fov, float aspect, float zn, float zf);
// Adds (x, y, z) to the translation row.
void tsMatrix_Translatex(tsMatrix* m, int32_t x, int32_t y, int32_t z);
// dst[4r + c] = m[r][c] / 65536.
void tsMatrix_ToFloat(float* dst, const tsMatrix* m);
// dst[4r + c] = the low 32 bits of m[r][c].
void tsMatrix_ToFix(int32_t* dst, const tsMatrix* m);

// 64-bit product and sum modulo 2^64 (the matrices' arithmetic never traps on overflow).
inline int64_t TsMul64(int64_t a, int64_t b)
{
    return (int64_t)((uint64_t)a * (uint64_t)b);
}
