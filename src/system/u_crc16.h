// CRC-16 of polynomial 0x1021 in the augmented register form: the data byte enters at the
// low end, so the standard (XMODEM) CRC of a message is the register after the message and
// two zero bytes ("abc" -> 0x9DD6), and a message followed by its CRC leaves 0.
#pragma once
#include "lsvc/l_types.h"

// Sets *u16_Crc to 0 when bInitCrcFlag, then steps over the bytes.
void U_CRC16_vCrc16(U16* u16_Crc, const U8* u8_DataPtr, U16 u16_NumberBytes, BOOLEAN bInitCrcFlag);
U16 U_CRC16_u16CrcByte(U8 u8_DataByte, U16 u16_Crc);
// One 16-bit word, high byte first; with bInitCrcFlag the word itself becomes the CRC.
void U_CRC16_vCrcU16HighLow(U16* u16_Crc, const U16* u16_DataPtr, BOOLEAN bInitCrcFlag);
