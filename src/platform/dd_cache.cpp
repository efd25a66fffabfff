// The cache driver: empty, the kernel keeps the caches. Called by the cache services
// (h_cache) on the caller's thread.
#include "platform/dd_cache.h"
void DD_CACHE_vFlush(void) {}
void DD_CACHE_vEnable(void) {}
void DD_CACHE_vDisable(void) {}
void DD_CACHE_vSetNonCacheableArea0(void*, void*) {}
void DD_CACHE_vSetNonCacheableArea1(void*, void*) {}
void DD_CACHE_vResetNonCacheableArea0(void) {}
void DD_CACHE_vResetNonCacheableArea1(void) {}
