// Cache services over the empty cache driver, on the caller's thread; nothing in this build
// calls them.
#include "platform/h_cache.h"
#include "platform/dd_cache.h"

void H_CACHE_vEnable(BOOLEAN bState)
{
    if (bState)
        DD_CACHE_vEnable();
    else
        DD_CACHE_vDisable();
}

void H_CACHE_vFlush(void)
{
    DD_CACHE_vFlush();
}

void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA area_num, void* pvAddress, U32 u32Size)
{
    void* pvEnd = static_cast<U8*>(pvAddress) + u32Size - 1;
    if (area_num == SONAR_AREA)
        DD_CACHE_vSetNonCacheableArea0(pvAddress, pvEnd);
    else if (area_num == ASSIGNABLE_AREA)
        DD_CACHE_vSetNonCacheableArea1(pvAddress, pvEnd);
}

void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA area_num)
{
    if (area_num == SONAR_AREA)
        DD_CACHE_vResetNonCacheableArea0();
    else if (area_num == ASSIGNABLE_AREA)
        DD_CACHE_vResetNonCacheableArea1();
}
