// Memory maps: pools of fixed-size blocks over caller memory; the partition layer
// (lsvc/h_memory.h) sits on top.
#pragma once
#include "lsvc/l_types.h"

ERC MEM_Init(void);
// Map over u8Body of u32BlockCount blocks of u32BlockSize bytes: its id (1..8);
// -24 an argument is 0, -26 no owner array, -27 all slots used.
ERC L_MEM_Create(void* u8Body, U32 u32BlockSize, U32 u32BlockCount);
// First free block, or null (none free, bad id).
void* L_MEM_Allocate(MAP sMap);
void* L_MEM_AllocateWait(MAP sMap);
void* L_MEM_AllocateWaitTicks(MAP sMap, TICKS sTicks);
void* L_MEM_AllocateWaitSeconds(MAP sMap, S32 sSeconds);
// 0; -24 bad map; -25 not a block of the map, or a block already free (reported, not freed).
ERC L_MEM_Free(MAP sMap, void* vptr);
// Block size or -24.
ERC L_MEM_GetBlockSize(MAP sMap);
// Free blocks of a map, or -24.
ERC L_MEM_GetAvailable(MAP sMap);
void L_MEM_Debug(void);
const char* get_memory_name(int id);
