// Partition allocator: eight pools of fixed-size blocks. Messages, store records and most
// buffers passed between tasks come from here. Allocation never fails: it spills over into
// larger blocks, then waits for its own size class; a request larger than every block is fatal.
#pragma once
#include "lsvc/l_types.h"

// Creates the eight partitions (also done by the first allocation).
void H_MEMORY_vSetup(void);

// A block of at least u32Size usable bytes; never null.
void* H_MEMORY_pvMalloc(U32 u32Size);
// The same without the final wait: null when no fitting block is free.
void* H_MEMORY_pvMallocNoWait(U32 u32Size);
// Keeps the block when its partition is still the smallest fitting one, else moves the data.
void* H_MEMORY_pvRealloc(void* pvPointer, U32 u32Size);
void* H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size);
// Frees a block (null is ignored).
void H_MEMORY_vFree(void* pvPointer);
// Disposal of every received message: acknowledges one that carries a semaphore (the sender
// keeps the memory), frees one that carries none.
void H_MEMORY_vDumpMail(void* pMsg);
// Map id (1..8) of a block, 0 for a pointer that is no block.
U32 H_MEMORY_u32MapOf(const void* pvPointer);
// Usable bytes of a map (0 for a bad id).
U32 H_MEMORY_u32UsableSize(U32 u32Map);
// Usable bytes of the largest block: a request above it is fatal, so callers with sizes
// from outside check against it first.
U32 H_MEMORY_u32LargestBlock(void);

char* U_UTILS_strdup(const char* str);
