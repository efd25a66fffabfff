// What only the lake-chart engine's files share: the heap's allocation calls.
#pragma once
#include "lsvc/l_types.h"

// A block of at least u32Size bytes, 8-byte aligned, from the heap of ClSetHeap; null when no
// heap is set or none is free.
void* ClMalloc(U32 u32Size);
// Gives a block back; null and pointers outside the heap are ignored.
void ClFree(void* p);
