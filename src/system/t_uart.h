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

struct GENERIC_MESSAGE;
// The channel rules for received bytes from memory, as the UART task applies its ports'
// bytes once the start period is over (first line end, trigger characters, ownership, the
// receive queue). For tests and fuzzing, on one thread while the UART task does not run.
void T_UART_vApplyReceived(U8 u8Channel, const U8* pu8Bytes, U32 u32Count);
// One mailbox message as the UART task handles it (capture, release, rate, shutdown), then
// disposed of. The same terms as above.
void T_UART_vApplyMessage(GENERIC_MESSAGE* pMsg);
