// The chart kit's string functions, integer text and the one-double fixed-point formatter.
#include "zuriderev/gp_util.h"
#include <cmath>

// Copies, joins and compares zero-terminated strings and turns numbers into text without the C
// library's string functions. The copying functions take no buffer size, so the caller must
// provide enough room, terminator included. The comparisons share prvCompare, and ut_sprintf
// handles a single fixed-point number.
char* ut_strcpy(char* dst, const char* src)
{
    char* d = dst;
    while ((*d++ = *src++) != 0)
    {
    }
    return dst;
}

char* ut_strcat(char* dst, const char* src)
{
    (void)ut_strcpy(dst + ut_strlen(dst), src);
    return dst;
}

// Copies at most n characters and then adds the terminator, so dst needs room for n + 1. The rest
// is not padded, and with n below 1 dst is left untouched.
char* ut_strncpy(char* dst, const char* src, SINT n)
{
    if (n <= 0) return dst;
    SINT i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

char* ut_strncat(char* dst, const char* src, SINT n)
{
    if (n > 0) (void)ut_strncpy(dst + ut_strlen(dst), src, n);
    return dst;
}

SINT ut_strlen(const char* s)
{
    SINT n = 0;
    while (s[n])
        ++n;
    return n;
}

static inline SINT prvFold(char c)
{
    // Bytes from 0x80 up count as negative and so sort before ASCII, whether or not the platform's
    // char is signed.
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : (SCHAR)c;
}

// Compares up to n bytes (n < 0: no limit), folding ASCII letters when asked.
static SINT prvCompare(const char* a, const char* b, S64 n, bool fold)
{
    for (S64 i = 0; n < 0 || i < n; ++i)
    {
        const SINT ca = fold ? prvFold(a[i]) : (SCHAR)a[i], cb = fold ? prvFold(b[i]) : (SCHAR)b[i];
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

SINT ut_strcmp(const char* a, const char* b)
{
    return prvCompare(a, b, -1, false);
}

SINT ut_stricmp(const char* a, const char* b)
{
    return prvCompare(a, b, -1, true);
}

SINT ut_strnicmp(const char* a, const char* b, SINT n)
{
    // Counts below 1 are handled here because prvCompare takes a negative one as no limit.
    return n < 1 ? 0 : prvCompare(a, b, n, true);
}

// Only base 10 writes a minus sign; the others show the bit pattern, so -1 in base 16 is ffffffff.
// Base 2 needs up to 33 bytes. Another base returns null and leaves buf alone.
char* ut_itoa(SINT value, char* buf, SINT base)
{
    if (base != 10 && base != 2 && base != 16) return nullptr;
    char* p = buf;
    U32 u = (U32)value;
    if (base == 10 && value < 0)
    {
        *p++ = '-';
        u = 0u - u; // the most negative value prints in full
    }
    // Digits come out lowest first and are reversed from here on, behind any minus sign.
    char* first = p;
    do
    {
        const U32 d = u % (U32)base;
        *p++ = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        u /= (U32)base;
    } while (u);
    *p = 0;
    for (char* q = p - 1; first < q; ++first, --q)
    {
        const char t = *first;
        *first = *q, *q = t;
    }
    return buf;
}

#define UT_GROUPS_MAX 100

// Writes the text before the percent sign and then the number; whatever follows the precision
// digit is ignored. For 3.14159, "%08.2f" gives 00003.14. A result of 0 means no number was
// written.
SINT ut_sprintf(char* dst, const char* fmt, DOUBLE value)
{
    SINT n = 0;
    while (*fmt && *fmt != '%')
        dst[n++] = *fmt++;
    if (*fmt != '%') return 0;
    // "%", padding P, width W, ".", precision digit D.
    const char P = fmt[1];
    if (!P) return 0;
    const char W = fmt[2];
    if (!W || fmt[3] != '.' || fmt[4] < '0' || fmt[4] > '9') return 0;
    const SINT D = fmt[4] - '0';

    // Scaling by the precision leaves a whole number to print, with the decimal point put back
    // later.
    DOUBLE v = value * std::pow(10.0, D);
    const bool negative = v < 0;
    if (negative) v = -v;
    // Base 10 000 groups, most significant first; an infinite or NaN value never gets below.
    SINT nGroups = 1;
    while (!(v < 10000))
    {
        if (++nGroups > UT_GROUPS_MAX) return 0;
        v *= 0.0001;
    }
    SINT groups[UT_GROUPS_MAX + 1];
    for (SINT g = 0; g < nGroups; ++g)
    {
        const DOUBLE ip = std::floor(v);
        groups[g + 1] = (SINT)ip;
        v = (v - ip) * 10000;
    }
    // A spare leading group takes the last carry: 9999.99 at precision 0 rounds group 9999 up to 0
    // and this one to 1, giving 10000.
    groups[0] = 0;
    if (v >= 5000) // round up, carrying through the groups
        for (SINT g = nGroups; g >= 0; --g)
        {
            if (++groups[g] < 10000) break;
            groups[g] = 0;
        }
    // Digits of the rounded number, at least D + 1 of them (leading zeros where short).
    char digits[4 * (UT_GROUPS_MAX + 1) + 12];
    SINT nd = 0;
    for (SINT g = 0; g <= nGroups; ++g)
        for (SINT div = 1000; div >= 1; div /= 10)
        {
            const SINT d = groups[g] / div % 10;
            if (nd == 0 && d == 0) continue;
            digits[nd++] = (char)('0' + d);
        }
    // Guarantees a digit before the point: 0.05 at precision 2 leaves the single digit 5, which is
    // filled up to 005 and printed as 0.05.
    const SINT total = nd > D ? nd : D + 1;
    char* out = dst + n;
    SINT L = 0;
    if (negative) out[L++] = '-';
    for (SINT i = 0; i < total; ++i)
    {
        if (D > 0 && i == total - D) out[L++] = '.';
        out[L++] = i < total - nd ? '0' : digits[i - (total - nd)];
    }
    const SINT width = (UCHAR)(W - '0');
    if (L < width)
    {
        const SINT pad = width - L;
        // Moves from the end backwards, because the old and new places overlap.
        for (SINT i = L - 1; i >= 0; --i)
            out[i + pad] = out[i];
        for (SINT i = 0; i < pad; ++i)
            out[i] = P;
        L = width;
    }
    out[L] = 0;
    return n + L;
}
