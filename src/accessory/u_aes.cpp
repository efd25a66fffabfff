// AES key schedules and single-block ciphering; no state, the caller's thread. Called by
// the accessory link cipher (u_ipcrypt).
#include "accessory/u_aes.h"
#include <array>

namespace
{
// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr U8 prvMul(U8 a, U8 b)
{
    U8 r = 0;
    while (b)
    {
        if (b & 1) r ^= a;
        a = (U8)((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return r;
}

struct Tables
{
    U8 sbox[256], inv[256];
    U32 Te[5][256], Td[5][256];
};

constexpr U32 prvRor8(U32 w)
{
    return (w >> 8) | (w << 24);
}

// The S-box from its definition (multiplicative inverse, then the affine map), and from it
// the round tables: S-box times the MixColumns column in the four byte rotations, and the
// same for the inverse cipher.
constexpr Tables prvBuild()
{
    Tables t{};
    // Powers of the generator 3 give every non-zero element; the inverse of 3^k is 3^(255-k).
    U8 exp[256] = {}, log[256] = {};
    U8 g = 1;
    for (int k = 0; k < 255; ++k)
    {
        exp[k] = g;
        log[g] = (U8)k;
        g = prvMul(g, 3);
    }
    for (int x = 0; x < 256; ++x)
    {
        U8 invx = x == 0 ? 0 : exp[(255 - log[x]) % 255];
        U8 s = invx;
        U8 r = invx;
        for (int i = 0; i < 4; ++i)
        {
            r = (U8)((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inv[s] = (U8)x;
    }
    for (int x = 0; x < 256; ++x)
    {
        U8 s = t.sbox[x], i = t.inv[x];
        U32 e = (U32)prvMul(s, 2) << 24 | (U32)s << 16 | (U32)s << 8 | prvMul(s, 3);
        U32 d = (U32)prvMul(i, 14) << 24 | (U32)prvMul(i, 9) << 16 | (U32)prvMul(i, 13) << 8 | prvMul(i, 11);
        for (int k = 0; k < 4; ++k)
        {
            t.Te[k][x] = e;
            t.Td[k][x] = d;
            e = prvRor8(e);
            d = prvRor8(d);
        }
        t.Te[4][x] = (U32)s * 0x01010101u;
        t.Td[4][x] = (U32)i * 0x01010101u;
    }
    return t;
}

constexpr Tables s_tables = prvBuild();
constexpr const U32* Te0 = s_tables.Te[0];
constexpr const U32* Te1 = s_tables.Te[1];
constexpr const U32* Te2 = s_tables.Te[2];
constexpr const U32* Te3 = s_tables.Te[3];
constexpr const U32* Te4 = s_tables.Te[4];
constexpr const U32* Td0 = s_tables.Td[0];
constexpr const U32* Td1 = s_tables.Td[1];
constexpr const U32* Td2 = s_tables.Td[2];
constexpr const U32* Td3 = s_tables.Td[3];
constexpr const U32* Td4 = s_tables.Td[4];
static_assert(s_tables.sbox[0x00] == 0x63 && s_tables.sbox[0x53] == 0xED, "S-box");
static_assert(Te0[0] == 0xC66363A5u && Td0[0] == 0x51F4A750u, "round tables");

inline U32 prvLoad(const U8* p)
{
    return (U32)p[0] << 24 | (U32)p[1] << 16 | (U32)p[2] << 8 | p[3];
}
inline void prvStore(U8* p, U32 w)
{
    p[0] = (U8)(w >> 24);
    p[1] = (U8)(w >> 16);
    p[2] = (U8)(w >> 8);
    p[3] = (U8)w;
}
inline U32 prvSubWord(U32 w)
{
    return (Te4[w >> 24] & 0xFF000000u) ^ (Te4[(w >> 16) & 0xFF] & 0x00FF0000u) ^
           (Te4[(w >> 8) & 0xFF] & 0x0000FF00u) ^ (Te4[w & 0xFF] & 0xFFu);
}

int prvRounds(int keybits)
{
    switch (keybits)
    {
    case 128:
        return 10;
    case 192:
        return 12;
    case 256:
        return 14;
    default:
        return 0;
    }
}

// One middle round of each direction: SubBytes, ShiftRows, MixColumns, AddRoundKey.
inline void prvEncRound(const U32 s[4], U32 t[4], const U32* rk)
{
    for (int c = 0; c < 4; ++c)
        t[c] = Te0[s[c] >> 24] ^ Te1[(s[(c + 1) & 3] >> 16) & 0xFF] ^ Te2[(s[(c + 2) & 3] >> 8) & 0xFF] ^
               Te3[s[(c + 3) & 3] & 0xFF] ^ rk[c];
}
inline void prvDecRound(const U32 s[4], U32 t[4], const U32* rk)
{
    for (int c = 0; c < 4; ++c)
        t[c] = Td0[s[c] >> 24] ^ Td1[(s[(c + 3) & 3] >> 16) & 0xFF] ^ Td2[(s[(c + 2) & 3] >> 8) & 0xFF] ^
               Td3[s[(c + 1) & 3] & 0xFF] ^ rk[c];
}
} // namespace

int U_AES_nSetupEncrypt(U32* rk, const U8* key, int keybits)
{
    int nr = prvRounds(keybits);
    if (nr == 0) return 0;
    const int nk = keybits / 32, total = 4 * (nr + 1);
    for (int i = 0; i < nk; ++i)
        rk[i] = prvLoad(key + 4 * i);
    U32 rcon = 0x01;
    for (int i = nk; i < total; ++i)
    {
        U32 temp = rk[i - 1];
        if (i % nk == 0)
        {
            temp = prvSubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
            rcon = prvMul((U8)rcon, 2);
        }
        else if (nk > 6 && i % nk == 4)
            temp = prvSubWord(temp);
        rk[i] = rk[i - nk] ^ temp;
    }
    return nr;
}

int U_AES_nSetupDecrypt(U32* rk, const U8* key, int keybits)
{
    int nr = U_AES_nSetupEncrypt(rk, key, keybits);
    if (nr == 0) return 0;
    for (int i = 0, j = 4 * nr; i < j; i += 4, j -= 4)
        for (int k = 0; k < 4; ++k)
        {
            U32 w = rk[i + k];
            rk[i + k] = rk[j + k];
            rk[j + k] = w;
        }
    // InvMixColumns on the middle round keys: the S-box lookup cancels Td's inverse S-box.
    for (int i = 4; i < 4 * nr; ++i)
    {
        U32 w = rk[i];
        rk[i] = Td0[Te4[w >> 24] & 0xFF] ^ Td1[Te4[(w >> 16) & 0xFF] & 0xFF] ^
                Td2[Te4[(w >> 8) & 0xFF] & 0xFF] ^ Td3[Te4[w & 0xFF] & 0xFF];
    }
    return nr;
}

void U_AES_vEncrypt(const U32* rk, int nrounds, const U8* in, U8* out)
{
    U32 s[4], t[4];
    for (int c = 0; c < 4; ++c)
        s[c] = prvLoad(in + 4 * c) ^ rk[c];
    // Two rounds per pass; the last middle round is done after the loop.
    int r = 1;
    for (; r + 1 < nrounds; r += 2)
    {
        prvEncRound(s, t, rk + 4 * r);
        prvEncRound(t, s, rk + 4 * (r + 1));
    }
    if (r < nrounds)
    {
        prvEncRound(s, t, rk + 4 * r);
        for (int c = 0; c < 4; ++c)
            s[c] = t[c];
    }
    const U32* k = rk + 4 * nrounds;
    for (int c = 0; c < 4; ++c)
        prvStore(out + 4 * c, (Te4[s[c] >> 24] & 0xFF000000u) ^
                                  (Te4[(s[(c + 1) & 3] >> 16) & 0xFF] & 0x00FF0000u) ^
                                  (Te4[(s[(c + 2) & 3] >> 8) & 0xFF] & 0x0000FF00u) ^
                                  (Te4[s[(c + 3) & 3] & 0xFF] & 0xFFu) ^ k[c]);
}

void U_AES_vDecrypt(const U32* rk, int nrounds, const U8* in, U8* out)
{
    U32 s[4], t[4];
    for (int c = 0; c < 4; ++c)
        s[c] = prvLoad(in + 4 * c) ^ rk[c];
    int r = 1;
    for (; r + 1 < nrounds; r += 2)
    {
        prvDecRound(s, t, rk + 4 * r);
        prvDecRound(t, s, rk + 4 * (r + 1));
    }
    if (r < nrounds)
    {
        prvDecRound(s, t, rk + 4 * r);
        for (int c = 0; c < 4; ++c)
            s[c] = t[c];
    }
    const U32* k = rk + 4 * nrounds;
    for (int c = 0; c < 4; ++c)
        prvStore(out + 4 * c, (Td4[s[c] >> 24] & 0xFF000000u) ^
                                  (Td4[(s[(c + 3) & 3] >> 16) & 0xFF] & 0x00FF0000u) ^
                                  (Td4[(s[(c + 2) & 3] >> 8) & 0xFF] & 0x0000FF00u) ^
                                  (Td4[s[(c + 1) & 3] & 0xFF] & 0xFFu) ^ k[c]);
}
