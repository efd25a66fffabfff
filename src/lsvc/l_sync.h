// The two platform primitives every service entry is built from.
#pragma once
#include <pthread.h>

// A mutex the holding thread may take again.
inline void L_SYNC_vInitRecursiveMutex(pthread_mutex_t* pMutex)
{
    pthread_mutexattr_t ma;
    pthread_mutexattr_init(&ma);
    pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(pMutex, &ma);
    pthread_mutexattr_destroy(&ma);
}

// A condition variable whose timed waits take deadlines of the monotonic clock.
inline void L_SYNC_vInitMonotonicCond(pthread_cond_t* pCond, pthread_condattr_t* pAttr)
{
    pthread_condattr_init(pAttr);
    pthread_condattr_setclock(pAttr, CLOCK_MONOTONIC);
    pthread_cond_init(pCond, pAttr);
}
