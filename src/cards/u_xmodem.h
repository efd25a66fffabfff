// XMODEM-CRC / XMODEM-1K transfers over one UART channel, straight on the channel's transmit
// and receive queues (the UART task moves them to and from the line). A transfer runs on the
// calling thread and blocks it throughout; RES_XMODEM makes transfers take turns. Time
// limits are milliseconds of the system clock (l_clock.h), waits block on the queues.
//
// Block on the line: STX (1024 data bytes) or SOH (128), block number (from 1, wrapping
// 255 -> 0), 255 - number, the data, CRC-16/XMODEM of the data high byte first.
// Other bytes: EOT 0x04, ACK 0x06, NAK 0x15, CAN 0x18, 'C' (CRC mode wanted), fill 0x1A.
#pragma once
#include "lsvc/l_types.h"

constexpr U8 XMODEM_SOH = 0x01, XMODEM_STX = 0x02, XMODEM_EOT = 0x04, XMODEM_ACK = 0x06, XMODEM_NAK = 0x15,
             XMODEM_CAN = 0x18, XMODEM_CRC_REQUEST = 'C', XMODEM_FILL = 0x1A;

// Fills the buffer (1024 bytes) with the next part of the stream: the bytes put in it; 0 ends.
typedef U32 TRANSMIT_BLOCK_FUNCTION(U8* pu8Buffer, void* pParam);
// Takes one good block (128 or 1024 bytes, fill included). Called once more with count 0 and
// a null buffer when the transfer ends, however it ends.
typedef void RECEIVE_BLOCK_FUNCTION(U32 u32Count, U8* pu8Buffer, void* pParam);

// Sends a stream: with pfnBlock, pcBuffer is a scratch buffer of at least 1024 bytes that
// the callback fills before each block; without, pcBuffer holds all s32SizeOfBufferBytes.
// Every block is a 1024-byte STX block. TRUE when the receiver acknowledged the end; FALSE
// for no 'C' within 120 s of silence, a CAN, ten failed attempts of a block, or no ACK to the
// end of transfer (EOT; its answer may take up to 10 s of silence).
BOOLEAN U_XMODEM_bTransmit(U8 u8Port, U8* pcBuffer, S32 s32SizeOfBufferBytes,
                           TRANSMIT_BLOCK_FUNCTION* pfnBlock, void* pParam);
// Receives a stream. On entry *ps32SizeOfBufferBytes is the buffer's size; on return the
// bytes stored (without a callback) or the size of the last block handed over (with one,
// the buffer then holding one block at a time). A repeat of the block just acknowledged (its
// ACK lost) is acknowledged again and not stored. TRUE at the sender's end of transfer;
// FALSE (with eight CANs where the peer must be told) for no start within 120 s, a double
// CAN, 5 s of silence between blocks, more than 10 NAKs in a row, or no room left.
BOOLEAN U_XMODEM_bReceive(U8 u8Port, U8* pcBuffer, S32* ps32SizeOfBufferBytes,
                          RECEIVE_BLOCK_FUNCTION* pfnBlock, void* pParam);
// Eight CANs on the channel of the current (or last) transfer.
void U_XMODEM_vAbortReceive(void);
// CRC-16/XMODEM of n bytes ("123456789" -> 0x31C3).
U16 U_XMODEM_u16Crc(const U8* pu8Data, U32 u32Count);

// The line as the transfers see it; tests and fuzzing put a double in its place.
struct XMODEM_PORT_IO
{
    BOOLEAN (*pfnPut)(U8 u8Port, U8 u8Byte, TICKS limit);        // TRUE once queued within limit ms
    BOOLEAN (*pfnGet)(U8 u8Port, U16* pu16Element, TICKS limit); // TRUE with an element
    TICKS (*pfnNow)(void);                                       // milliseconds
    void (*pfnPause)(TICKS ms);
};
// Null returns to the UART channel queues.
void U_XMODEM_vSetPortIo(const XMODEM_PORT_IO* pIo);
