// UART task: moves bytes between the serial rings and the channel queues and decides
// which task owns each of the three channels.
#pragma once
#include "lsvc/l_types.h"

// The transmit (bTxNotRx) or receive queue of a channel, -1 above 2. Receivers read 16-bit
// elements (the byte in the low 8 bits) and wait on the queue's not-empty semaphore.
int T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx);
BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel);
// Sends what the channel's transmit queue holds (UART task only).
void T_UART_vHandleTransmit(U8 u8Channel);
void T_UART_vMain(void);
