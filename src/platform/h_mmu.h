// Memory map services: the kernel owns the MMU here; only the uncached allocation exists.
#pragma once
#include "lsvc/l_types.h"
void H_MMU_vInit(void);
void H_MMU_vSetMTT(U32 u32VirtualAddrStart, U32 u32VirtualAddrEnd, U32 u32PhysicalAddrStart,
                   U32 u32Attributes);
void H_MMU_vDisableAll(void);
// Ordinary heap memory: there is no uncached memory on this platform. Null when none.
U32* H_MMU_pu32AllocateNonCachedArea(U32 u32Size);
