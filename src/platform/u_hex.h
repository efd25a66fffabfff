// Hexadecimal text of bytes; no terminators are written.
#pragma once
#include "lsvc/l_types.h"

// 2 * u32Count upper-case digits, high nibble first: 0xA5 -> "A5".
void U_HEX_v2ASCII(const U8* u8Input, U8* u8Output, U32 u32Count);
// u32Count bytes from 2 * u32Count digits (either case): "a5" -> 0xA5. Other characters are
// not checked.
void U_HEX_v2Hex(const U8* pInput, U8* pOutput, U32 u32Count);
