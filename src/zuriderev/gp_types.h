// Base types of the chart kit. Every kit module and every caller of the kit uses these.
#pragma once
#include "lsvc/l_types.h"

typedef uint8_t UCHAR;
typedef int8_t SCHAR;
typedef int32_t SINT;
typedef uint32_t UINT;
typedef uint32_t UINT32;
typedef int32_t SLONG;
typedef uint32_t ULONG;
typedef uint16_t UINT16;
typedef int16_t SINT16;
typedef double FLOAT;
typedef double DOUBLE;
// 32 bits, FALSE 0 / TRUE 1 (the shared macros of l_types.h).
typedef int32_t BOOL;

// Kit status: 0x80000000 success; 0x1xxxxxxx a warning (the call did its work, perhaps
// partly); anything below 0x10000000 an error.
typedef UINT32 ERRORCODE;
#define GR_SUCCESS 0x80000000u
#define GR_WARNING_BASE 0x10000000u

// TRUE for a status a caller must treat as failure.
static inline bool GP_bIsError(ERRORCODE e)
{
    return e < GR_WARNING_BASE;
}
