// 64-bit modular arithmetic of the peer authentication (u_authentication), on its caller's
// thread.
#include "accessory/u_modularmath.h"
#include <climits>

U64 U_MODULARMATH_ullFastModularExponentiate(U64 b, U64 e, U64 m)
{
    if (e == 0) return 1;
    U64 r = 1;
    for (;;)
    {
        if (e & 1) r = (r * b) % m;
        e >>= 1;
        if (e == 0) break;
        b = (b * b) % m;
    }
    return r;
}

U64 U_MODULARMATH_ullModularExponentiate(U64 b, U64 e, U64 m)
{
    if (e == 0) return 1;
    U64 r = b % m;
    for (U64 i = 1; i < e; ++i)
        r = (r * b) % m;
    return r;
}

// Signed steps of the Euclid loop with two's-complement wrap, as the 64-bit peers do.
static S64 prvMulSub(S64 a, S64 q, S64 b)
{
    return (S64)((U64)a - (U64)q * (U64)b);
}

U64 U_MODULARMATH_ullModuloInverse(S64 e, S64 n)
{
    if (e == 0) return 0;
    S64 u = n, v = e, t0 = 0, t1 = 1;
    for (;;)
    {
        S64 q = (u == LLONG_MIN && v == -1) ? LLONG_MIN : u / v;
        S64 r = prvMulSub(u, q, v);
        if (r == 0) break;
        u = v;
        v = r;
        S64 t = prvMulSub(t0, q, t1);
        t0 = t1;
        t1 = t;
    }
    return t1 < 0 ? (U64)t1 + (U64)n : (U64)t1;
}

U64 U_MODULARMATH_ullGCD(U64 a, U64 b)
{
    if (a == 0) return b;
    if (b == 0) return a;
    for (;;)
    {
        if (b < a)
        {
            U64 r = a % b;
            if (r == 0) return b;
            a = b;
            b = r;
        }
        else
        {
            U64 r = b % a;
            if (r == 0) return a;
            b = r;
        }
    }
}

U64 U_MODULARMATH_ullLCM(U64 a, U64 b)
{
    if (a == 0 || b == 0) return 0;
    return (a * b) / U_MODULARMATH_ullGCD(a, b);
}
