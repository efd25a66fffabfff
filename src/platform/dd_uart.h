// Serial port driver: three raw 8N1 ttys, each with a reader thread that moves received
// bytes into a 256-byte ring and signals the port's receive semaphore. Ports 0..2; any
// other number makes a call do nothing and return its neutral value. Everything but the
// reader threads runs on the UART task's thread.
#pragma once
#include "lsvc/l_types.h"

// Opens and configures the port (raw, 8 data bits, receiver on, modem lines ignored) and
// starts its reader "uart". An open or termios failure leaves the port closed.
void DD_UART_vInit(U8 u8Port);
// TRUE when the port is open and the rate is one of 300 ... 115200 and was applied;
// otherwise FALSE and the rate stays as it was. Under a host root a port whose line has
// appeared or been replaced since (a feeder started or restarted) is opened again first, and
// a rate of the table asked for while the port is closed is the one a line opened later gets.
BOOLEAN DD_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate);
// Writes are dropped while the transmitter is off; the receiver is CREAD.
void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable);
void DD_UART_vSendByte(U8 u8Port, U8 u8Data);
// The next received byte, 255 when the ring is empty (tell a real 255 by DD_UART_bRxCharAvail).
U8 DD_UART_u8Getch(U8 u8Port);
BOOLEAN DD_UART_bRxCharAvail(U8 u8Port);
// Takes up to u32Max received bytes from the ring into pu8Buffer in one step; returns how many.
// Under a host root a watcher signals the port's receive semaphore when the port's link is
// made in ROOT/dev (a line appears or is replaced while the unit runs); this call then opens
// that line first, at the rate last asked for, whoever owns the channel.
U32 DD_UART_u32Read(U8 u8Port, U8* pu8Buffer, U32 u32Max);
// Bytes still in the kernel's output queue; 0 for a closed port.
U32 DD_UART_u32FetchTxCount(U8 u8Port);
BOOLEAN DD_UART_bTxComplete(U8 u8Port);
BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port);
BOOLEAN DD_UART_bTxBufferEmpty(U8 u8Port);
U8 DD_UART_u8GetRxStatus(U8 u8Port);
U32 DD_UART_u32ReadReceiveError(U8 u8Port);
BOOLEAN DD_UART_bIsRxIntEnabled(U8 u8Port);
// Stops the reader (woken and joined), then closes the port.
void DD_UART_vKill(U8 u8Port);
