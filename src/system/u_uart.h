// Client calls of the UART task: channel capture, conditional capture by trigger
// character, release, rate change (messages to TURT) and queued transmission.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"

// All sent with priority 3 and no acknowledgement; the header's sender id names the
// requester. The task writes its result into flag, which nobody reads back.
struct MSG_CAPTURE_CHANNEL
{
    GENERIC_MESSAGE Header; // CMD_ID_CAPTURE_CHANNEL
    U8 uart;                // channel 0..2
    U8 byteMatchCharacter;  // trigger of a conditional request
    SEMA semaphore;         // 0 take if free, -1 take by force, else notify on trigger
    BOOLEAN flag;
};

struct MSG_DISCONNECT
{
    GENERIC_MESSAGE Header; // CMD_ID_DISCONNECT
    U8 channel;
    BOOLEAN flag; // TRUE: back to 4800 baud instead of the channel's initial rate
};

struct MSG_CHANGE_BAUD_RATE
{
    GENERIC_MESSAGE Header; // CMD_ID_CHANGE_BAUD_RATE
    U32 baud_rate;
    U8 uart;
    BOOLEAN flag;
};

// FALSE for a channel above 2 or when TURT is missing or not valid; else the message is
// sent and TRUE returned at once (the outcome is the task's).
BOOLEAN U_UART_bAllocateChannel(U8 u8Port);
BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, U8 byteMatchChar, SEMA semaphore);
BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800);
BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate);

// Queues nSize bytes for sending, in the caller's task; waits for room while the transmit
// queue is full. FALSE for a channel above 2, or when the UART task does not run while
// bytes are still waiting for room.
BOOLEAN U_UART_bTransmitData(U8 u8Port, const U8* pcData, int nSize);
