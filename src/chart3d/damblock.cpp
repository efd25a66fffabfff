// The relief engine's block cache and load buffer, set up and released by the engine (zedare)
// on the 3D chart task's thread.
#include "chart3d/DamBlock.h"
#include <cstring>
#include <new>

DamBlockCache gBlockCache;
DamBlock gNullBlock = {-1, nullptr, nullptr, nullptr, nullptr, -1, DAM_BLOCK_UNUSABLE};
uint8_t* gLoadBuffer = nullptr;
int gLoadBufferSize = 0;
int gOwnsLoadBuffer = 0;

// The pool's memory, its tables and an own load buffer can each be larger than the largest
// partition block (a 1 MiB load buffer, 16 MiB of blocks), so they come from the heap; a
// failed allocation is a 0 result, never the end of the program.
template <class T> static T* ptNew(size_t n)
{
    return new (std::nothrow) T[n];
}

void ReleaseBlockCache(void)
{
    DamBlockCache& c = gBlockCache;
    if (c.ownsMemory) delete[] c.memory;
    delete[] c.records;
    delete[] c.freeStack;
    c.memory = nullptr;
    c.records = nullptr;
    c.freeStack = nullptr;
    c.ownsMemory = 0;
    c.capacity = 0;
}

int InitBlockCache(int count, int size, uint8_t* memory)
{
    DamBlockCache& c = gBlockCache;
    c = DamBlockCache{};
    if (count <= 0 || size <= 0) return 0;
    const uint64_t bytes = (uint64_t)count * (uint64_t)size;
    if (bytes > 0x7FFFFFFF) return 0;
    if (memory != nullptr)
        c.memory = memory;
    else
    {
        c.memory = ptNew<uint8_t>(bytes);
        if (c.memory == nullptr) return 0;
        c.ownsMemory = 1;
    }
    c.records = ptNew<DamBlock>((size_t)count);
    c.freeStack = ptNew<int>((size_t)count);
    if (c.records == nullptr || c.freeStack == nullptr)
    {
        ReleaseBlockCache();
        return 0;
    }
    std::memset(c.records, 0, sizeof(DamBlock) * (size_t)count);
    for (int i = 0; i < count; ++i)
    {
        c.freeStack[i] = i;
        c.records[i].slot = i;
        c.records[i].state = DAM_BLOCK_EMPTY;
        c.records[i].data = c.memory + (size_t)i * (size_t)size;
    }
    c.capacity = count;
    c.blockSize = size;
    c.recordsInUse = 0;
    c.useListLength = 0;
    c.tail = c.head = c.marker = DamBlock{};
    c.head.next = &c.tail;
    c.tail.prev = &c.head;
    return (int)bytes;
}

int InitLoadBuffer(int size, uint8_t* buffer)
{
    if (buffer != nullptr)
    {
        gLoadBuffer = buffer;
        gLoadBufferSize = size;
        gOwnsLoadBuffer = 0;
        return 1;
    }
    gLoadBuffer = size > 0 ? ptNew<uint8_t>((size_t)size) : nullptr;
    gOwnsLoadBuffer = gLoadBuffer != nullptr;
    gLoadBufferSize = gLoadBuffer != nullptr ? size : 0;
    return gLoadBuffer != nullptr;
}

void ReleaseLoadBuffer(void)
{
    if (gOwnsLoadBuffer) delete[] gLoadBuffer;
    gLoadBuffer = nullptr;
    gLoadBufferSize = 0;
    gOwnsLoadBuffer = 0;
}
