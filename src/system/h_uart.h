// Thin serial layer of the UART task: set-up with character time, rates and line modes.
#pragma once
#include "lsvc/l_types.h"

enum UART_MODE
{
    UART_OFF = 1,                  // transmitter and receiver off
    UART_HALF_DUPLEX_RECEIVE = 2,  // receiver only
    UART_HALF_DUPLEX_TRANSMIT = 3, // transmitter only
    UART_FULL_DUPLEX = 4
};

// Opens the port, sets the rate (unless 0), transmitter off and receiver on. Returns the
// character time in microseconds, 1000000 / (u32Baud / 10): 260 for 38400; 0 for rate 0
// or a rate the driver refused.
U32 H_UART_u32Setup(U8 u8Port, U32 u32Baud, BOOLEAN bHalfDuplex);
// The character time of the new rate; 0 when nothing changed (rate 0, an unsupported rate
// or a closed port).
U32 H_UART_u32SetBaudRate(U8 u8Port, U32 u32BaudRate);
void H_UART_vSetMode(U8 u8Port, UART_MODE mode);
void H_UART_vPutChar(U8 u8Port, U8 c);
U16 H_UART_u16FetchRx(U8 u8Port);
// Up to u32Max received bytes at once; how many.
U32 H_UART_u32FetchRxBlock(U8 u8Port, U8* pu8Buffer, U32 u32Max);
void H_UART_vShutdown(U8 u8Port);
