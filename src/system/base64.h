// Base64 text (RFC 4648 alphabet, "=" padding). Both calls return partition blocks that the
// caller frees with H_MEMORY_vFree.
#pragma once
#include "lsvc/l_types.h"

// 4 * ceil(n / 3) characters and a terminator; null for a null buffer or n <= 0.
char* BASE64_pcEncode(const U8* pu8Buffer, int nBufferLen);
// The bytes of a Base64 text and their number in *pnBufferLen. Null (and 0) for a text that
// is not Base64: a length not a multiple of 4, a character outside the alphabet, or padding
// other than one or two "=" at the very end.
U8* BASE64_pu8Decode(const char* pcInput, int* pnBufferLen);
// FALSE for a length not a multiple of 4, a character outside the alphabet and "=", or "="
// before the last three characters; TRUE otherwise (also for the empty text).
BOOLEAN BASE64_bIsBase64(const char* pcInput);
