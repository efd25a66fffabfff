// The block cache of decoded terrain blocks (a fixed pool with a free stack and a use list)
// and the load buffer into which compressed textures are read. One of each per process; the
// engine sets them up at its start and releases them at its end.
#pragma once
#include <cstdint>

struct DamTile;

enum DAM_BLOCK_STATE
{
    DAM_BLOCK_UNUSABLE = 0,
    DAM_BLOCK_EMPTY = 1,   // taken, nothing in it
    DAM_BLOCK_LOADING = 2, // being loaded
    DAM_BLOCK_LOADED = 3
};

struct DamBlock
{
    int32_t slot;
    DamBlock* next; // use-list links
    DamBlock* prev;
    uint8_t* data; // into the block memory
    DamTile* owner;
    int16_t blockNumber;
    int32_t state;
};

struct DamBlockCache
{
    uint8_t* memory;
    int ownsMemory;
    DamBlock* records;
    int* freeStack;
    int capacity;
    int recordsInUse;
    int blockSize;
    int useListLength;
    DamBlock tail, head, marker; // the use list runs between the sentinels
};

extern DamBlockCache gBlockCache;
extern DamBlock gNullBlock; // handed out when every record is taken

// Sets up the pool over memory (or over memory of its own when null): count x size bytes, or 0
// when memory, records or stack cannot be had (nothing of the caller's is freed).
int InitBlockCache(int count, int size, uint8_t* memory);
void ReleaseBlockCache(void);

extern uint8_t* gLoadBuffer;
extern int gLoadBufferSize;
extern int gOwnsLoadBuffer;

// A given buffer is used as it is; a null one is allocated (1) or not (0, size 0).
int InitLoadBuffer(int size, uint8_t* buffer);
void ReleaseLoadBuffer(void);
