// The partition allocator over the service layer's memory maps, on any thread; set up by the
// service layer before Main and used by every task for messages and buffers.
#include "lsvc/h_memory.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_utils.h"
#include "lsvc/error.h"
#include "lsvc/u_reset.h"
#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
struct MAP_CONFIG
{
    U32 partition_size;  // block bytes including the 4-byte header
    U32 partition_count; // blocks
};
struct MAP_LIST
{
    U32 partition_size; // usable bytes
    MAP map;
};

// P_HDR: the map id (32-bit) at the start of each block. On this host the header takes 16
// bytes so that the caller's memory is aligned for any type; usable sizes stay as listed.
constexpr U32 HDR_BYTES = 16;
constexpr U32 TABLE_HDR = 4;

constexpr MAP_CONFIG s_partitionConfig[8] = {
    {64, 4050}, {344, 1500}, {1028, 120}, {4100, 600}, {8800, 250}, {16388, 15}, {131080, 10}, {819900, 8},
};

constexpr U32 prvStride(U32 blockBytes)
{
    return (blockBytes - TABLE_HDR + HDR_BYTES + 15) & ~15u;
}

constexpr size_t prvAreaBytes()
{
    size_t n = 0;
    for (const MAP_CONFIG& c : s_partitionConfig)
        n += (size_t)prvStride(c.partition_size) * c.partition_count;
    return n;
}
} // namespace

alignas(16) static U8 s_au8Area[prvAreaBytes()];
static MAP_LIST s_partitions[8];
static int s_nPartitions = 0;
static std::once_flag s_onceSetup;

static void prvSetup(void)
{
    std::call_once(s_onceSetup,
                   []
                   {
                       U8* body = s_au8Area;
                       for (const MAP_CONFIG& c : s_partitionConfig)
                       {
                           if (!c.partition_size || !c.partition_count) continue;
                           U32 stride = prvStride(c.partition_size);
                           ERC id = L_MEM_Create(body, stride, c.partition_count);
                           body += (size_t)stride * c.partition_count;
                           if (id > 0) s_partitions[s_nPartitions++] = {c.partition_size - TABLE_HDR, id};
                       }
                       // Ascending usable size (a plain insertion sort of at most eight rows).
                       for (int i = 1; i < s_nPartitions; ++i)
                           for (int j = i;
                                j > 0 && s_partitions[j].partition_size < s_partitions[j - 1].partition_size;
                                --j)
                               std::swap(s_partitions[j], s_partitions[j - 1]);
                   });
}

void H_MEMORY_vSetup(void)
{
    prvSetup();
}

U32 H_MEMORY_u32LargestBlock(void)
{
    prvSetup();
    return s_nPartitions > 0 ? s_partitions[s_nPartitions - 1].partition_size : 0;
}

static int prvFirstFitting(U32 u32Size)
{
    for (int i = 0; i < s_nPartitions; ++i)
        if (s_partitions[i].partition_size >= u32Size) return i;
    ERROR_error(__FILE__, __LINE__, "Requesting a partition that is too large");
    U_RESET_vReset(0, 0);
    return -1;
}

static void* prvFinish(void* block, MAP map)
{
    U32 id = (U32)map;
    memcpy(block, &id, sizeof id);
    return static_cast<U8*>(block) + HDR_BYTES;
}

static void* prvMalloc(U32 u32Size, bool wait)
{
    prvSetup();
    int first = prvFirstFitting(u32Size);
    for (int i = first; i < s_nPartitions; ++i)
    {
        if (i > first && s_partitions[i].partition_size == s_partitions[i - 1].partition_size) continue;
        void* b = L_MEM_Allocate(s_partitions[i].map);
        if (b) return prvFinish(b, s_partitions[i].map);
    }
    if (!wait) return nullptr;
    return prvFinish(L_MEM_AllocateWait(s_partitions[first].map), s_partitions[first].map);
}

void* H_MEMORY_pvMalloc(U32 u32Size)
{
    return prvMalloc(u32Size, true);
}
void* H_MEMORY_pvMallocNoWait(U32 u32Size)
{
    return prvMalloc(u32Size, false);
}

U32 H_MEMORY_u32MapOf(const void* pvPointer)
{
    if (!pvPointer) return 0;
    const U8* p = static_cast<const U8*>(pvPointer);
    if (p < s_au8Area + HDR_BYTES || p >= s_au8Area + sizeof s_au8Area) return 0;
    U32 id;
    memcpy(&id, p - HDR_BYTES, sizeof id);
    return id;
}

U32 H_MEMORY_u32UsableSize(U32 u32Map)
{
    for (int i = 0; i < s_nPartitions; ++i)
        if ((U32)s_partitions[i].map == u32Map) return s_partitions[i].partition_size;
    return 0;
}

void* H_MEMORY_pvRealloc(void* pvPointer, U32 u32Size)
{
    if (!pvPointer) return H_MEMORY_pvMalloc(u32Size);
    prvSetup();
    U32 own = H_MEMORY_u32MapOf(pvPointer);
    int first = prvFirstFitting(u32Size);
    if ((U32)s_partitions[first].map == own) return pvPointer;
    void* fresh = H_MEMORY_pvMalloc(u32Size);
    U32 ownSize = H_MEMORY_u32UsableSize(own);
    U32 newSize = H_MEMORY_u32UsableSize(H_MEMORY_u32MapOf(fresh));
    memcpy(fresh, pvPointer, std::min(ownSize, newSize));
    H_MEMORY_vFree(pvPointer);
    return fresh;
}

void* H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size)
{
    U64 total = (U64)u32NumElements * u32Size;
    if (total > 0xFFFFFFFFu) total = 0xFFFFFFFFu; // too large for any partition: fatal below
    void* p = H_MEMORY_pvMalloc((U32)total);
    memset(p, 0, (size_t)total);
    return p;
}

void H_MEMORY_vFree(void* pvPointer)
{
    if (!pvPointer) return;
    U32 map = H_MEMORY_u32MapOf(pvPointer);
    if (map == 0)
    {
        log_me("H_MEMORY_vFree: %p is not a partition block", pvPointer);
        return;
    }
    (void)L_MEM_Free((MAP)map, static_cast<U8*>(pvPointer) - HDR_BYTES);
}

void H_MEMORY_vDumpMail(void* pMsg)
{
    if (!pMsg) return;
    if (static_cast<RTXCMSG*>(pMsg)->sema != 0)
        (void)L_MBOX_AckMessage(pMsg);
    else
        H_MEMORY_vFree(pMsg);
}

char* U_UTILS_strdup(const char* str)
{
    size_t n = strlen(str);
    char* p = static_cast<char*>(H_MEMORY_pvMalloc((U32)(n + 1)));
    memcpy(p, str, n + 1);
    return p;
}
