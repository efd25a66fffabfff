// Cache services over the (empty) cache driver.
#pragma once
#include "lsvc/l_types.h"

enum NON_CACHEABLE_AREA
{
    SONAR_AREA = 1,
    ASSIGNABLE_AREA = 2
};

void H_CACHE_vEnable(BOOLEAN bState);
void H_CACHE_vFlush(void);
// Other areas are ignored.
void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA area_num, void* pvAddress, U32 u32Size);
void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA area_num);
