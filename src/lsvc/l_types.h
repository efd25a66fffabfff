// Basic types and the service return codes shared by every module.
#pragma once
#include <cstdint>
#include <cstddef>

// Gives the services fixed-width numbers, signed ids and one list of result codes, which functions
// return negated through ERC.
typedef uint8_t U8;
typedef uint16_t U16;
typedef uint32_t U32;
typedef uint64_t U64;
typedef int8_t S8;
typedef int16_t S16;
typedef int32_t S32;
typedef int64_t S64;
typedef float F32;
typedef double F64;
typedef int BOOLEAN;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Service results: 0 or the negated code.
typedef int ERC;
typedef S32 TASK;
// Signed because L_TIMER_Start reads a negative value as "keep the stored semaphore"; 0 there
// means none to signal.
typedef S32 SEMA;
typedef S32 MBOX;
typedef S32 RESOURCE;
typedef S32 QUEUE;
typedef S32 MAP;
typedef U16 PRIORITY;
typedef S32 TICKS;

// Values follow position, so lsNO_TIMER is 11 and TIMER_Init fails with -11; inserting a code
// shifts all later ones.
enum LINUX_SVC_RETURN_CODES
{
    lsSUCCESS = 0,
    lsTIMEOUT,
    lsSEMA_INVALID,
    lsSEMA_OVERRUN,
    lsSEMA_PENDING,
    lsSEMA_DONE,
    lsSEMA_WAIT_CONFLICT,
    lsTASK_INVALID,
    lsTASK_PARAMS,
    lsTASK_MEMORY,
    lsTASK_START,
    lsNO_TIMER,
    lsTIMER_ILLEGAL,
    lsTIMER_UNINIT,
    lsTIMER_INACTIVE,
    lsNO_CLOCK,
    lsQUEUE_INVALID,
    lsQCOND_INVALID,
    lsQUEUE_NO_MEMORY,
    lsQUEUE_FULL,
    lsQUEUE_EMPTY,
    lsMUTEX_INVALID,
    lsMUTEX_BUSY,
    lsMUTEX_NESTED,
    lsMAP_INVALID,
    lsMAP_CROSSED,
    lsMAP_NO_MEMORY,
    lsMAP_NONE_AVAIL,
    lsMBOX_INVALID,
    lsCOUNT
};
// Catches an added or removed code, but not two swapped ones.
static_assert(lsCOUNT == 29, "service return codes");
