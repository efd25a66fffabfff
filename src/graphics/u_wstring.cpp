// UI strings in either form. Internals work in big-endian 16-bit units.
#include "graphics/u_wstring.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>
#include "graphics/u_unicode.h"

namespace
{
// Written by the menu task, read by every task: each call takes it once.
std::atomic<BOOLEAN> s_bUnicodeLang{FALSE};
// Set while the program loads, before any task runs.
std::atomic<int (*)(void)> s_pfnCurrentLanguage{nullptr};

constexpr U16 UNIT_IDEOGRAPHIC_SPACE = 0x3000;
constexpr U16 UNIT_FULL_WIDTH_OFFSET = 0xFEE0;
constexpr int MAX_NARROW_ARGS = 10;

U16 s_u16Unit(const char* p)
{
    return static_cast<U16>((static_cast<U8>(p[0]) << 8) | static_cast<U8>(p[1]));
}

void s_vPutUnit(char* p, U16 u)
{
    p[0] = static_cast<char>(u >> 8);
    p[1] = static_cast<char>(u & 0xFF);
}

U32 s_u32WideLen(const char* p)
{
    U32 n = 0;
    while (s_u16Unit(p + n) != 0)
        n += 2;
    return n;
}

// The same within the first u32Max bytes (0: no bound): a scan never leaves the caller's buffer.
U32 s_u32WideLenIn(const char* p, U32 u32Max)
{
    if (u32Max == 0) return s_u32WideLen(p);
    U32 n = 0;
    while (n + 2 <= u32Max && s_u16Unit(p + n) != 0)
        n += 2;
    return n;
}

BOOLEAN s_bWide(BOOLEAN bForce)
{
    return bForce || s_bUnicodeLang.load(std::memory_order_relaxed);
}

// Already UTF-16: a first byte 0 (empty, or a first character below 0x100), the
// waypoint-symbol prefix, Katakana, or a unit above 0xFEFF. No 8-bit text starts with 0
// unless it is empty, which then stays empty. A non-zero byte and a 0 byte are a
// one-character 8-bit text (the only unit of the tests below ending in 0 is the unassigned
// 0xFF00), which read as UTF-16 would run past its end.
BOOLEAN s_bLooksWide(const char* p)
{
    if (p[0] == 0) return TRUE;
    if (p[1] == 0) return FALSE;
    U16 u = s_u16Unit(p);
    return u > 0xFEFF || (u >= 0x30A0 && u <= 0x30FF) || (u >= 0xFDD0 && u <= 0xFDFF);
}

// Copies a UTF-16 string with the copy rule: n = length, cut to an even limit; terminator
// when there is no limit or n is below it.
void s_vWideCopy(char* pDest, const char* pSource, U32 u32MaxLen)
{
    U32 n = s_u32WideLenIn(pSource, u32MaxLen) & ~1u;
    std::memmove(pDest, pSource, n);
    if (u32MaxLen == 0 || n < u32MaxLen) s_vPutUnit(pDest + n, 0);
}

// Widens the bytes of an 8-bit string: at most u32MaxLen / 2 characters when a limit is
// given, terminator when no limit or fewer were written.
void s_vWidenBytes(char* pDest, const char* pSource, U32 u32MaxLen)
{
    U32 n = static_cast<U32>(std::strlen(pSource));
    if (u32MaxLen != 0) n = std::min(n, u32MaxLen / 2);
    for (U32 i = n; i-- > 0;) // from the end: widening in place must not overtake itself
        s_vPutUnit(pDest + 2 * i, static_cast<U8>(pSource[i]));
    if (u32MaxLen == 0 || n < u32MaxLen / 2) s_vPutUnit(pDest + 2 * n, 0);
}

void s_vWiden(char* pDest, const char* pSource, U32 u32MaxLen)
{
    if (s_bLooksWide(pSource))
        s_vWideCopy(pDest, pSource, u32MaxLen);
    else
        s_vWidenBytes(pDest, pSource, u32MaxLen);
}

BOOLEAN s_bIsPlaceholder(U16 u, BOOLEAN bBrace)
{
    return U_WSTRING_bIsCharEqual(u, '#') || (bBrace && U_WSTRING_bIsCharEqual(u, '{'));
}
} // namespace

void U_WSTRING_vRegisterLanguageSource(int (*pfnCurrentLanguage)(void))
{
    s_pfnCurrentLanguage = pfnCurrentLanguage;
}

int U_WSTRING_nCurrentLanguage(void)
{
    int (*pfn)(void) = s_pfnCurrentLanguage.load();
    return pfn ? pfn() : LANGUAGE_ENGLISH;
}

void U_WSTRING_vUpdateCurrentLanguage(void)
{
    s_bUnicodeLang = U_WSTRING_nCurrentLanguage() >= LANGUAGE_JAPANESE ? TRUE : FALSE;
}

BOOLEAN U_WSTRING_bIsUnicodeLanguage(void)
{
    return s_bUnicodeLang.load(std::memory_order_relaxed);
}

U32 U_WSTRING_u32w_strlen(const char* pUniStr, BOOLEAN bForceUnicode)
{
    return s_bWide(bForceUnicode) ? s_u32WideLen(pUniStr) : static_cast<U32>(std::strlen(pUniStr));
}

void U_WSTRING_vw_strncpy(char* pDest, const char* pSource, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode))
        s_vWideCopy(pDest, pSource, u32MaxLen);
    else if (u32MaxLen == 0)
        std::strcpy(pDest, pSource);
    else
        std::strncpy(pDest, pSource, u32MaxLen);
}

void U_WSTRING_vw_strncat(char* pDest, const char* pSource, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode))
        s_vWideCopy(pDest + s_u32WideLen(pDest), pSource, u32MaxLen);
    else if (u32MaxLen == 0)
        std::strcat(pDest, pSource);
    else
        std::strncat(pDest, pSource, u32MaxLen);
}

S32 U_WSTRING_s32w_strncmp(const char* pSource1, const char* pSource2, U32 u32MaxLen)
{
    if (!s_bWide(FALSE))
        return u32MaxLen == 0 ? std::strcmp(pSource1, pSource2) : std::strncmp(pSource1, pSource2, u32MaxLen);
    U32 n = std::max(s_u32WideLen(pSource1), s_u32WideLen(pSource2));
    if (u32MaxLen != 0) n = std::min(n, u32MaxLen);
    n &= ~1u;
    for (U32 i = 0; i + 2 <= n; i += 2)
    {
        U16 a = s_u16Unit(pSource1 + i), b = s_u16Unit(pSource2 + i);
        if (a != b) return static_cast<S32>(a) - static_cast<S32>(b);
        if (a == 0) break;
    }
    return 0;
}

char* U_WSTRING_pw_strchr(const char* pSource, S32 sChar)
{
    if (!s_bWide(FALSE)) return const_cast<char*>(std::strchr(pSource, sChar));
    U16 c = static_cast<U16>(sChar & 0xFFFF);
    for (const char* p = pSource;; p += 2)
    {
        U16 u = s_u16Unit(p);
        if (u == c) return const_cast<char*>(p);
        if (u == 0) return nullptr;
    }
}

char* U_WSTRING_pw_strstr(const char* pS1, const char* pS2)
{
    if (!s_bWide(FALSE)) return const_cast<char*>(std::strstr(pS1, pS2));
    U32 n1 = s_u32WideLen(pS1), n2 = s_u32WideLen(pS2);
    for (U32 p = 0; p + n2 <= n1; p += 2)
        if (std::memcmp(pS1 + p, pS2, n2) == 0) return const_cast<char*>(pS1 + p);
    return nullptr;
}

void U_WSTRING_vAscii2Unicode(char* pUnicode, const char* pASCII, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode))
        s_vWiden(pUnicode, pASCII, u32MaxLen);
    else if (u32MaxLen == 0)
        std::strcpy(pUnicode, pASCII);
    else
        std::strncpy(pUnicode, pASCII, u32MaxLen);
}

void U_WSTRING_vNarrow2Unicode(char* pUnicode, const char* pNarrow, U32 u32MaxLen)
{
    if (s_bWide(FALSE))
        s_vWidenBytes(pUnicode, pNarrow, u32MaxLen);
    else if (u32MaxLen == 0)
        std::strcpy(pUnicode, pNarrow);
    else
        std::strncpy(pUnicode, pNarrow, u32MaxLen);
}

void U_WSTRING_vAscii2UnicodeCat(char* pUnicode, const char* pASCII, U32 u32MaxLen)
{
    if (s_bWide(FALSE))
        s_vWiden(pUnicode + s_u32WideLen(pUnicode), pASCII, u32MaxLen);
    else if (u32MaxLen == 0)
        std::strcat(pUnicode, pASCII);
    else
        std::strncat(pUnicode, pASCII, u32MaxLen);
}

void U_WSTRING_vUnicode2Ascii(char* pASCII, const char* pUnicode, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (!s_bWide(bForceUnicode) || !s_bLooksWide(pUnicode))
    {
        if (u32MaxLen == 0)
            std::strcpy(pASCII, pUnicode);
        else
            std::strncpy(pASCII, pUnicode, u32MaxLen);
        return;
    }
    // At most limit - 1 bytes counted (units are read while fewer have been); a limit of 1:
    // the 0 byte only.
    U32 u32Bytes = s_u32WideLenIn(pUnicode, u32MaxLen);
    if (u32MaxLen != 0) u32Bytes = std::min(u32Bytes, u32MaxLen - 1);
    U32 n = 0;
    for (U32 i = 0; i < u32Bytes; i += 2)
    {
        U16 u = s_u16Unit(pUnicode + i);
        if (u >= 0xFDD0 && u <= 0xFDFF) continue;
        if (u < 255)
            pASCII[n++] = static_cast<char>(u);
        else if (u == UNIT_IDEOGRAPHIC_SPACE)
            pASCII[n++] = ' ';
        else if (u >= 0xFF01 && u <= 0xFF5E)
            pASCII[n++] = static_cast<char>(u - UNIT_FULL_WIDTH_OFFSET);
        else
            pASCII[n++] = '_';
    }
    pASCII[n] = 0;
}

void U_WSTRING_vReplaceNarrowWithWide(char* pString, U32 u32BufSize)
{
    if (pString == nullptr || !s_bWide(FALSE) || u32BufSize < 2) return;
    // Wide already only when its 0x0000 lies in the buffer: otherwise it is 8-bit text whose
    // first bytes look like a wide character ("0°C").
    if (s_bLooksWide(pString) && s_u32WideLenIn(pString, u32BufSize) + 2 <= u32BufSize) return;
    // Widening in place runs from the end, so no scratch copy is needed; the limit keeps
    // whole units and room for the terminator.
    U32 n = static_cast<U32>(strnlen(pString, u32BufSize));
    n = std::min(n, u32BufSize / 2 - 1);
    pString[n] = 0;
    s_vWidenBytes(pString, pString, 0);
}

void U_WSTRING_vReplaceCrossHatchWithWString(const char* pUnicodeIn, char* pUnicodeOut, U32 u32OutSize,
                                             char** pArgStrings, int nArgCount, BOOLEAN bFixedWidth,
                                             BOOLEAN bBraceBracketed)
{
    if (pUnicodeOut == nullptr || u32OutSize < 2) return;
    U32 u32Room = (u32OutSize & ~1u) - 2; // bytes before the terminator
    U32 o = 0;
    int i = 0;
    const char* p = pUnicodeIn;
    auto put = [&](U16 u)
    {
        if (o + 2 <= u32Room)
        {
            s_vPutUnit(pUnicodeOut + o, u);
            o += 2;
        }
    };
    while (p != nullptr && s_u16Unit(p) != 0)
    {
        U16 u = s_u16Unit(p);
        p += 2;
        if (i >= nArgCount || !s_bIsPlaceholder(u, bBraceBracketed))
        {
            put(u);
            continue;
        }
        U32 u32ArgUnits = 0;
        for (const char* a = pArgStrings[i++]; a != nullptr && s_u16Unit(a) != 0; a += 2, u32ArgUnits++)
            put(s_u16Unit(a));
        if (bFixedWidth)
            for (; u32ArgUnits > 0 && s_u16Unit(p) != 0; u32ArgUnits--)
                p += 2;
        if (bBraceBracketed)
        {
            while (s_u16Unit(p) != 0 && !U_WSTRING_bIsCharEqual(s_u16Unit(p), '}'))
                p += 2;
            if (s_u16Unit(p) != 0) p += 2;
        }
    }
    s_vPutUnit(pUnicodeOut + o, 0);
}

void U_WSTRING_vReplaceCrossHatchWithNString(const char* pUnicodeIn, char* pUnicodeOut, U32 u32OutSize,
                                             char** pArgStrings, int nArgCount, BOOLEAN bFixedWidth,
                                             BOOLEAN bBraceBracketed)
{
    // Each argument gets a buffer of its own size: arguments of any length fit. They are
    // 8-bit text (numbers with their units: "0°C" is no Katakana), widened byte by byte;
    // UTF-16 arguments go through U_WSTRING_vReplaceCrossHatchWithWString.
    nArgCount = std::clamp(nArgCount, 0, MAX_NARROW_ARGS);
    std::vector<std::vector<char>> aWide(nArgCount);
    char* apArgs[MAX_NARROW_ARGS] = {};
    for (int i = 0; i < nArgCount; i++)
    {
        const char* a = pArgStrings[i] != nullptr ? pArgStrings[i] : "";
        aWide[i].assign(2 * std::strlen(a) + 2, 0);
        s_vWidenBytes(aWide[i].data(), a, 0);
        apArgs[i] = aWide[i].data();
    }
    U_WSTRING_vReplaceCrossHatchWithWString(pUnicodeIn, pUnicodeOut, u32OutSize, apArgs, nArgCount,
                                            bFixedWidth, bBraceBracketed);
}

BOOLEAN U_WSTRING_bIsStringNull(const char* pString)
{
    return s_bWide(FALSE) ? s_u16Unit(pString) == 0 : pString[0] == 0;
}

BOOLEAN U_WSTRING_bIsCharEqual(const U16 u16Unicode, const U16 u16Char)
{
    return u16Unicode == u16Char || (u16Char < 0x80 && u16Unicode == u16Char + UNIT_FULL_WIDTH_OFFSET);
}
