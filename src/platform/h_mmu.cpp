// Memory map services with only the uncached allocation; nothing in this build calls them.
#include "platform/h_mmu.h"
#include <cstdlib>
void H_MMU_vInit(void) {}
void H_MMU_vSetMTT(U32, U32, U32, U32) {}
void H_MMU_vDisableAll(void) {}
U32* H_MMU_pu32AllocateNonCachedArea(U32 u32Size)
{
    return static_cast<U32*>(malloc(u32Size));
}
