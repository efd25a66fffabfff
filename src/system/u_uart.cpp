// The UART task's client calls (capture, release, rate, transmit), on the client's thread:
// the NMEA task, the PC link and the in-line test.
#include "system/u_uart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_task.h"
#include "system/datadict.h"
#include "lsvc/h_memory.h"
#include "system/t_uart.h"
#include "system/u_taskmbox.h"

static MBOX prvUartMailbox(void)
{
    return U_TASKMBOX_mboxFetch(FCID("TURT"));
}

template <class MSG> static MSG* prvNew(CMD_ID cmd)
{
    MSG* m = static_cast<MSG*>(H_MEMORY_pvMalloc(sizeof(MSG)));
    *m = MSG{};
    m->Header.Cmd = cmd;
    return m;
}

template <class MSG> static BOOLEAN prvSend(MBOX mbox, MSG* m)
{
    if (L_MBOX_Send(mbox, m, NORMAL_PRIORITY, 0) != 0)
    {
        H_MEMORY_vFree(m);
        return FALSE;
    }
    return TRUE;
}

static BOOLEAN prvCapture(U8 u8Port, U8 byteMatchChar, SEMA semaphore)
{
    MBOX mbox = u8Port <= 2 ? prvUartMailbox() : 0;
    if (!mbox) return FALSE;
    MSG_CAPTURE_CHANNEL* m = prvNew<MSG_CAPTURE_CHANNEL>(CMD_ID_CAPTURE_CHANNEL);
    m->uart = u8Port;
    m->byteMatchCharacter = byteMatchChar;
    m->semaphore = semaphore;
    return prvSend(mbox, m);
}

BOOLEAN U_UART_bAllocateChannel(U8 u8Port)
{
    return prvCapture(u8Port, 0, 0);
}

BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, U8 byteMatchChar, SEMA semaphore)
{
    return prvCapture(u8Port, byteMatchChar, semaphore);
}

BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800)
{
    MBOX mbox = u8Port <= 2 ? prvUartMailbox() : 0;
    if (!mbox) return FALSE;
    MSG_DISCONNECT* m = prvNew<MSG_DISCONNECT>(CMD_ID_DISCONNECT);
    m->channel = u8Port;
    m->flag = bForce4800;
    return prvSend(mbox, m);
}

BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate)
{
    MBOX mbox = u8Port <= 2 ? prvUartMailbox() : 0;
    if (!mbox) return FALSE;
    MSG_CHANGE_BAUD_RATE* m = prvNew<MSG_CHANGE_BAUD_RATE>(CMD_ID_CHANGE_BAUD_RATE);
    m->uart = u8Port;
    m->baud_rate = u32BaudRate;
    return prvSend(mbox, m);
}

BOOLEAN U_UART_bTransmitData(U8 u8Port, const U8* pcData, int nSize)
{
    const int queue = T_UART_nGetQueue(u8Port, TRUE);
    if (queue < 0) return FALSE;
    const TASK self = L_TASK_GetID(0);
    const U16 p = L_TASK_GetPriority(0);
    const U16 uart = L_TASK_GetPriority(UARTTASK);
    // Queue one call's bytes together: run above the UART task while filling. A caller whose
    // priority is left as it was makes no scheduler call.
    bool bChanged = uart < p;
    if (bChanged) (void)L_TASK_SetPriority(0, (U16)(uart - 1));
    BOOLEAN bResult = TRUE;
    for (int i = 0; i < nSize; ++i)
    {
        while (L_QUEUE_Put(queue, &pcData[i]) == -lsQUEUE_FULL)
        {
            if (self == UARTTASK)
            {
                T_UART_vHandleTransmit(u8Port);
                continue;
            }
            if (!L_TASK_bHasThread(UARTTASK))
            {
                bResult = FALSE; // nobody will ever make room
                i = nSize;
                break;
            }
            // Let the UART task drain the queue, then retry the byte.
            (void)L_TASK_SetPriority(0, uart >= p ? (U16)(uart + 1) : p);
            bChanged = true;
            L_CLOCK_Sleep(1);
            if (uart < p) (void)L_TASK_SetPriority(0, (U16)(uart - 1));
        }
    }
    if (bChanged) (void)L_TASK_SetPriority(0, p);
    return bResult;
}
