// The engine's heap: the one block the adapter lends it, cut into 8-byte units. Each block
// begins with a one-unit header (its length in units with the header, and whether it is in
// use); blocks lie end to end, and free neighbours are joined as an allocation walks past them.
#include "lakechart/chart.h"
#include "lakechart/chart_priv.h"
#include <cstdint>
#include <mutex>

namespace
{
struct UNIT_HEADER
{
    U32 u32Units; // with this header
    U32 u32Used;  // USED or FREE
};
static_assert(sizeof(UNIT_HEADER) == 8, "one unit");
constexpr U32 USED = 0x55534544u, FREE = 0x46524545u;

std::mutex s_mutex;
void* s_pBlock = nullptr; // as given
UNIT_HEADER* s_pUnits = nullptr;
U32 s_u32Units = 0;

void prvReset(void)
{
    if (!s_pUnits) return;
    s_pUnits[0] = {s_u32Units, FREE};
}
} // namespace

CL_BOOL ClSetHeap(void* pHeap, U32 u32Size)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_pBlock || !pHeap || u32Size <= 15) return FALSE;
    const uintptr_t base = ((uintptr_t)pHeap + 7) & ~(uintptr_t)7;
    const U32 skipped = (U32)(base - (uintptr_t)pHeap);
    if (u32Size - skipped < 16) return FALSE;
    s_pBlock = pHeap;
    s_pUnits = reinterpret_cast<UNIT_HEADER*>(base);
    s_u32Units = (u32Size - skipped) / 8;
    prvReset();
    return TRUE;
}

int ClReleaseHeap(void** ppHeap)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (ppHeap) *ppHeap = s_pBlock;
    s_pBlock = nullptr;
    s_pUnits = nullptr;
    s_u32Units = 0;
    return 1;
}

void* ClMalloc(U32 u32Size)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_pUnits || u32Size == 0 || u32Size > 0xFFFFFFF0u) return nullptr;
    const U32 need = (u32Size + 7) / 8 + 1;
    for (U32 at = 0; at < s_u32Units;)
    {
        UNIT_HEADER& h = s_pUnits[at];
        if (h.u32Used == FREE)
        {
            // Join the free blocks that follow.
            for (U32 next = at + h.u32Units; next < s_u32Units && s_pUnits[next].u32Used == FREE;
                 next = at + h.u32Units)
                h.u32Units += s_pUnits[next].u32Units;
            if (h.u32Units >= need)
            {
                if (h.u32Units > need) s_pUnits[at + need] = {h.u32Units - need, FREE};
                h = {need, USED};
                return &s_pUnits[at + 1];
            }
        }
        at += h.u32Units;
    }
    return nullptr;
}

void ClFree(void* p)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!p || !s_pUnits) return;
    UNIT_HEADER* h = static_cast<UNIT_HEADER*>(p) - 1;
    if (h < s_pUnits || h >= s_pUnits + s_u32Units || h->u32Used != USED) return;
    h->u32Used = FREE;
}
