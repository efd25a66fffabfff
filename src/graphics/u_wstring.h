// UI strings: a byte array holding an 8-bit string ended by a 0 byte or, while a wide-text
// language is selected (or when forced), big-endian UTF-16 ended by the unit 0x0000. In the
// 8-bit form every call behaves like the C library call it names. Lengths and limits are
// byte counts; UTF-16 limits are reduced to whole units. A copy cut by its limit is left
// without terminator, as strncpy leaves it. Any thread; no locks.
#pragma once
#include "lsvc/l_types.h"

// The language service's reading of the current language (SLNG), handed down once; until
// then the language counts as English.
void U_WSTRING_vRegisterLanguageSource(int (*pfnCurrentLanguage)(void));
// The current language through that reading.
int U_WSTRING_nCurrentLanguage(void);
// Sets the wide-text flag from the current language (22..26). Menu task, on SLNG changes.
void U_WSTRING_vUpdateCurrentLanguage(void);
// The wide-text flag.
BOOLEAN U_WSTRING_bIsUnicodeLanguage(void);

// Length in bytes: strlen, or 2 x the units before the first 0x0000.
U32 U_WSTRING_u32w_strlen(const char* pUniStr, BOOLEAN bForceUnicode);
// strcpy / strncpy; UTF-16: min(length, limit) bytes, terminator when no limit (0) or the
// copy is shorter than the limit.
void U_WSTRING_vw_strncpy(char* pDest, const char* pSource, U32 u32MaxLen, BOOLEAN bForceUnicode);
// strcat / strncat; UTF-16 as the copy, at the destination's end.
void U_WSTRING_vw_strncat(char* pDest, const char* pSource, U32 u32MaxLen, BOOLEAN bForceUnicode);
// strcmp / strncmp; UTF-16: difference of the first differing units (first minus second).
S32 U_WSTRING_s32w_strncmp(const char* pSource1, const char* pSource2, U32 u32MaxLen);
// strchr; UTF-16: the first unit equal to the low 16 bits of sChar (0 finds the end).
char* U_WSTRING_pw_strchr(const char* pSource, S32 sChar);
// strstr; UTF-16: the first whole-unit position of pS2 in pS1.
char* U_WSTRING_pw_strstr(const char* pS1, const char* pS2);

// Widens an 8-bit string into a UI string (strcpy / strncpy in the 8-bit form). A source
// that already looks wide (see below) is copied as UTF-16, cut to the limit when one is
// given (the scan of such a source stays within the limit). Sources are read as at least two
// bytes.
void U_WSTRING_vAscii2Unicode(char* pUnicode, const char* pASCII, U32 u32MaxLen, BOOLEAN bForceUnicode);
// Widens 8-bit text whatever its first bytes look like (a number with its unit, "0°C", whose
// "0°" reads like Katakana): byte by byte in wide-text mode, strcpy / strncpy otherwise.
// Callers that know their text is 8-bit use this one: the looks-wide rule of
// U_WSTRING_vAscii2Unicode would read such a text past its end.
void U_WSTRING_vNarrow2Unicode(char* pUnicode, const char* pNarrow, U32 u32MaxLen);
// Appends an 8-bit string to a UI string, widening it (strcat / strncat in the 8-bit form).
void U_WSTRING_vAscii2UnicodeCat(char* pUnicode, const char* pASCII, U32 u32MaxLen);
// Narrows a UI string to 8 bits: full-width ASCII to ASCII, the ideographic space to a
// space, units below 255 to their low byte, waypoint-symbol units dropped, others "_".
// With a limit at most limit - 1 bytes and the 0 byte.
void U_WSTRING_vUnicode2Ascii(char* pASCII, const char* pUnicode, U32 u32MaxLen, BOOLEAN bForceUnicode);
// In wide-text mode widens an 8-bit string in place; u32BufSize is the size of the caller's
// buffer in bytes, and the result is cut to whole characters that fit it with the
// terminator. Nothing in an 8-bit language, for a NULL string or a string already wide.
void U_WSTRING_vReplaceNarrowWithWide(char* pString, U32 u32BufSize);
// Fills a UTF-16 template: each "#" (also full-width; with bBraceBracketed also "{", the
// template then skipped past the next "}") takes the next UTF-16 argument; with bFixedWidth
// the argument overwrites as many template units after the placeholder. Placeholders past
// the last argument stay. The output (u32OutSize bytes) is always ended by 0x0000.
void U_WSTRING_vReplaceCrossHatchWithWString(const char* pUnicodeIn, char* pUnicodeOut, U32 u32OutSize,
                                             char** pArgStrings, int nArgCount, BOOLEAN bFixedWidth,
                                             BOOLEAN bBraceBracketed);
// The same with 8-bit arguments (at most 10), each widened byte by byte first.
void U_WSTRING_vReplaceCrossHatchWithNString(const char* pUnicodeIn, char* pUnicodeOut, U32 u32OutSize,
                                             char** pArgStrings, int nArgCount, BOOLEAN bFixedWidth,
                                             BOOLEAN bBraceBracketed);
// TRUE for an empty UI string (first unit or first byte 0).
BOOLEAN U_WSTRING_bIsStringNull(const char* pString);
// TRUE when the unit is the character or its full-width form (c + 0xFEE0).
BOOLEAN U_WSTRING_bIsCharEqual(const U16 u16Unicode, const U16 u16Char);
