// What other tasks ask of the information task's data-box column: its width and two small
// store tests. Plain reads of the store, any thread.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"

// SDBO value that shows the data-box column.
constexpr U32 DATA_BOXES_ON = 2;

// The x at which the area right of the data-box column starts: 160 while the column is shown
// with at least one box in use, else 0 (always 0 for views 6 and below and 155 to 159).
U32 T_INFO_u32XOrigin(void);
// TRUE when the item can be fetched, is valid and is not zero.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
// The low byte of an alpha vector (0x333333 gives 51).
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
