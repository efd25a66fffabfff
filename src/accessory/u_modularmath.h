// 64-bit modular arithmetic of the peer authentication. Every product is the low 64 bits of
// the full product, reduced modulo m afterwards: true modular arithmetic only while factors
// stay below 2^32. The peers compute the same way, so results must wrap exactly like this.
#pragma once
#include "lsvc/l_types.h"

// b^e mod m by square-and-multiply (the base is not reduced before its first use); 1 for
// e = 0, also with m = 1. m must not be 0.
U64 U_MODULARMATH_ullFastModularExponentiate(U64 b, U64 e, U64 m);
// The same by e - 1 multiplications with the unreduced base: small exponents only.
U64 U_MODULARMATH_ullModularExponentiate(U64 b, U64 e, U64 m);
// Inverse of e modulo n by extended Euclid (17 mod 3120 -> 2753); 0 for e = 0. For
// e and n not coprime: the Bezout coefficient of their divisor (6 mod 9 -> 8), no inverse.
U64 U_MODULARMATH_ullModuloInverse(S64 e, S64 n);
// Greatest common divisor; GCD(a, 0) = a, GCD(0, b) = b.
U64 U_MODULARMATH_ullGCD(U64 a, U64 b);
// (a x b mod 2^64) / GCD(a, b): wraps when the product reaches 2^64; 0 when a or b is 0.
U64 U_MODULARMATH_ullLCM(U64 a, U64 b);
