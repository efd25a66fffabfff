// Cache control: the board's caches are the kernel's business; these do nothing.
#pragma once
#include "lsvc/l_types.h"
void DD_CACHE_vFlush(void);
void DD_CACHE_vEnable(void);
void DD_CACHE_vDisable(void);
// pvEnd is inclusive.
void DD_CACHE_vSetNonCacheableArea0(void* pvStart, void* pvEnd);
void DD_CACHE_vSetNonCacheableArea1(void* pvStart, void* pvEnd);
void DD_CACHE_vResetNonCacheableArea0(void);
void DD_CACHE_vResetNonCacheableArea1(void);
