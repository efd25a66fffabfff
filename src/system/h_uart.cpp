// The thin serial layer over the UART driver, on the UART task's thread.
#include "system/h_uart.h"
#include "platform/dd_uart.h"

static U32 prvCharacterTime(U32 u32Baud)
{
    // Counts ten bit times per character: 9600 baud is 960 characters a second, and 1000000 / 960
    // gives 1041 microseconds, fraction dropped.
    return 1000000u / (u32Baud / 10u);
}

U32 H_UART_u32Setup(U8 u8Port, U32 u32Baud, BOOLEAN)
{
    DD_UART_vInit(u8Port);
    // Rate 0 stops at the first test, so the driver is not asked for it and prvCharacterTime does
    // not divide by zero.
    BOOLEAN bRate = u32Baud != 0 && DD_UART_bChangeBaudRate(u8Port, u32Baud);
    // Done whether or not the rate was accepted, so a result of 0 does not mean the receiver was
    // left off.
    DD_UART_vTxRxEnable(u8Port, FALSE, TRUE);
    return bRate ? prvCharacterTime(u32Baud) : 0;
}

U32 H_UART_u32SetBaudRate(U8 u8Port, U32 u32BaudRate)
{
    if (u32BaudRate == 0 || !DD_UART_bChangeBaudRate(u8Port, u32BaudRate)) return 0;
    return prvCharacterTime(u32BaudRate);
}

void H_UART_vSetMode(U8 u8Port, UART_MODE mode)
{
    switch (mode)
    {
    case UART_OFF:
        DD_UART_vTxRxEnable(u8Port, FALSE, FALSE);
        break;
    case UART_HALF_DUPLEX_RECEIVE:
        DD_UART_vTxRxEnable(u8Port, FALSE, TRUE);
        break;
    case UART_HALF_DUPLEX_TRANSMIT:
        DD_UART_vTxRxEnable(u8Port, TRUE, FALSE);
        break;
    case UART_FULL_DUPLEX:
        DD_UART_vTxRxEnable(u8Port, TRUE, TRUE);
        break;
    }
}

void H_UART_vPutChar(U8 u8Port, U8 c)
{
    // Busy-waits until the driver reports its transmit buffer empty; the calling thread is held
    // here until then.
    while (!DD_UART_bTxBufferEmpty(u8Port))
    {
    }
    DD_UART_vSendByte(u8Port, c);
}

U16 H_UART_u16FetchRx(U8 u8Port)
{
    return DD_UART_u8Getch(u8Port);
}

U32 H_UART_u32FetchRxBlock(U8 u8Port, U8* pu8Buffer, U32 u32Max)
{
    return DD_UART_u32Read(u8Port, pu8Buffer, u32Max);
}

void H_UART_vShutdown(U8 u8Port)
{
    DD_UART_vKill(u8Port);
}
