// Queues: fixed-width rings of bytes or small records between threads. Each can signal four
// condition semaphores (not empty, not full, full, empty) so users wait on them like anything else.
#pragma once
#include "lsvc/l_types.h"

enum QUEUE_CONDITION
{
    QNE = 0, // not empty
    QNF = 1, // not full
    QF = 2,  // full
    QE = 3,  // empty
    QCOND_COUNT = 4
};

ERC QUEUE_Init(void);
// 0; -19 full; -16 bad queue or no ring.
ERC L_QUEUE_Put(QUEUE queue, const void* ptrElement);
// 0; -20 empty; -16 bad queue or no ring.
ERC L_QUEUE_Get(QUEUE queue, void* ptrElement);
ERC L_QUEUE_PutWait(QUEUE queue, const void* ptrElement);
ERC L_QUEUE_GetWait(QUEUE queue, void* ptrElement);
ERC L_QUEUE_PutWaitTicks(QUEUE queue, const void* ptrElement, TICKS sTicks);
ERC L_QUEUE_PutWaitSeconds(QUEUE queue, const void* ptrElement, S32 sSeconds);
ERC L_QUEUE_GetWaitTicks(QUEUE queue, void* ptrElement, TICKS sTicks);
ERC L_QUEUE_GetWaitSeconds(QUEUE queue, void* ptrElement, S32 sSeconds);
ERC L_QUEUE_Purge(QUEUE queue);
// 0; -16 bad queue; -17 condition above 3; -2 semaphore outside 0..317.
ERC L_QUEUE_DefineSema(QUEUE queue, SEMA sema, int qcond);
// Elements held, or -16.
ERC L_QUEUE_Inquire(QUEUE queue);
// Redefines width and depth; with a caller buffer the ring starts holding count elements.
ERC L_QUEUE_Define(QUEUE queue, U32 width, U32 depth, void* buffer, U32 count);
void L_QUEUE_Debug(void);
const char* get_queue_name(int id);
