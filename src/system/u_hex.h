// Hexadecimal text to bytes and back.
#pragma once
#include "lsvc/l_types.h"

// 2 x u32Count upper-case digits, high nibble first; no terminator. 0xA5 -> "A5".
void U_HEX_v2ASCII(const U8* u8Input, U8* u8Output, U32 u32Count);
// 2 x u32Count digits (either case) to u32Count bytes, high nibble first. "a5" -> 0xA5.
// Characters are not checked: one above '9' counts as its upper-case value minus 55.
void U_HEX_v2Hex(const U8* pInput, U8* pOutput, U32 u32Count);
