// Memory maps of fixed-size blocks, on the caller's thread under their own lock; used by the
// partition allocator (lsvc/h_memory).
#include "lsvc/l_mem.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sync.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <new>
#include <pthread.h>

namespace
{
struct MAP_PARAM
{
    U32 MParamBlockSize;
    U32 MParamBlockMax; // 0 = slot unused
};
struct BLOCK_CTRL_INFO
{
    TASK BlockOwner; // 0 = free
};
struct MAP_INFO
{
    MAP_PARAM MapParam;
    BLOCK_CTRL_INFO* MapCtrlArray;
    U8* MapBlockArray;
    U32 u32Free;
    U32 u32Low; // no free block below it: the search for the lowest free one starts there
    pthread_mutex_t MapMutex;
    pthread_condattr_t MapCondAttr;
    pthread_cond_t MapCond;
};
} // namespace

static MAP_INFO* s_aMaps = nullptr; // entries 1..8
static pthread_mutex_t s_createMutex = PTHREAD_MUTEX_INITIALIZER;

static bool prvValid(MAP m)
{
    return s_aMaps && m >= 1 && m <= dnmaps && s_aMaps[m].MapParam.MParamBlockMax;
}

ERC MEM_Init(void)
{
    s_aMaps = new MAP_INFO[dnmaps + 1]();
    for (int i = 1; i <= dnmaps; ++i)
    {
        L_SYNC_vInitRecursiveMutex(&s_aMaps[i].MapMutex);
        L_SYNC_vInitMonotonicCond(&s_aMaps[i].MapCond, &s_aMaps[i].MapCondAttr);
    }
    return lsSUCCESS;
}

ERC L_MEM_Create(void* u8Body, U32 u32BlockSize, U32 u32BlockCount)
{
    if (!u8Body || !u32BlockSize || !u32BlockCount || !s_aMaps) return -lsMAP_INVALID;
    pthread_mutex_lock(&s_createMutex);
    ERC rc = -lsMAP_NONE_AVAIL;
    for (int i = 1; i <= dnmaps; ++i)
    {
        MAP_INFO& m = s_aMaps[i];
        if (m.MapParam.MParamBlockMax) continue;
        m.MapCtrlArray = new (std::nothrow) BLOCK_CTRL_INFO[u32BlockCount]();
        if (!m.MapCtrlArray)
        {
            rc = -lsMAP_NO_MEMORY;
            break;
        }
        m.MapBlockArray = static_cast<U8*>(u8Body);
        m.u32Free = u32BlockCount;
        m.u32Low = 0;
        m.MapParam = {u32BlockSize, u32BlockCount};
        rc = i;
        break;
    }
    pthread_mutex_unlock(&s_createMutex);
    return rc;
}

// Under the map mutex.
static void* prvTakeFree(MAP_INFO& m)
{
    if (m.u32Free == 0) return nullptr;
    for (U32 i = m.u32Low; i < m.MapParam.MParamBlockMax; ++i)
        if (m.MapCtrlArray[i].BlockOwner == 0)
        {
            m.MapCtrlArray[i].BlockOwner = L_TASK_GetID(0);
            m.u32Free--;
            m.u32Low = m.MapCtrlArray[i].BlockOwner ? i + 1 : i;
            return m.MapBlockArray + (size_t)i * m.MapParam.MParamBlockSize;
        }
    return nullptr;
}

// wait 0 none, 1 without limit, 2 until the deadline.
static void* prvAllocate(MAP sMap, int wait, const struct timespec* deadline)
{
    if (!prvValid(sMap)) return nullptr;
    MAP_INFO& m = s_aMaps[sMap];
    if (wait) L_TASK_vEndIfTold();
    pthread_mutex_lock(&m.MapMutex);
    void* p = prvTakeFree(m);
    bool bEnding = false;
    if (!p && wait)
    {
        L_TASK_Deactivate();
        while (!(p = prvTakeFree(m)))
        {
            int w = L_TASK_nWaitCond(&m.MapCond, &m.MapMutex, wait == 1 ? nullptr : deadline);
            if ((bEnding = w == ECANCELED)) break;
            if (w == ETIMEDOUT)
            {
                p = prvTakeFree(m);
                break;
            }
        }
        L_TASK_Activate();
    }
    pthread_mutex_unlock(&m.MapMutex);
    if (bEnding) L_TASK_vEndIfTold();
    return p;
}

void* L_MEM_Allocate(MAP sMap)
{
    return prvAllocate(sMap, 0, nullptr);
}
void* L_MEM_AllocateWait(MAP sMap)
{
    return prvAllocate(sMap, 1, nullptr);
}
void* L_MEM_AllocateWaitTicks(MAP sMap, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvAllocate(sMap, 2, &ts);
}
void* L_MEM_AllocateWaitSeconds(MAP sMap, S32 sSeconds)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
    return prvAllocate(sMap, 2, &ts);
}

ERC L_MEM_Free(MAP sMap, void* vptr)
{
    if (!prvValid(sMap)) return -lsMAP_INVALID;
    MAP_INFO& m = s_aMaps[sMap];
    U8* p = static_cast<U8*>(vptr);
    size_t span = (size_t)m.MapParam.MParamBlockSize * m.MapParam.MParamBlockMax;
    if (p < m.MapBlockArray || p >= m.MapBlockArray + span ||
        (size_t)(p - m.MapBlockArray) % m.MapParam.MParamBlockSize != 0)
        return -lsMAP_CROSSED;
    size_t idx = (size_t)(p - m.MapBlockArray) / m.MapParam.MParamBlockSize;
    pthread_mutex_lock(&m.MapMutex);
    if (m.MapCtrlArray[idx].BlockOwner == 0)
    {
        // Freeing it again would hand one block to two owners.
        pthread_mutex_unlock(&m.MapMutex);
        log_me("L_MEM_Free: block #%d of map %d is already free", (int)idx, (int)sMap);
        return -lsMAP_CROSSED;
    }
    m.MapCtrlArray[idx].BlockOwner = 0;
    m.u32Free++;
    if (idx < m.u32Low) m.u32Low = (U32)idx;
    pthread_cond_broadcast(&m.MapCond); // the one woken could be a task on its way out
    pthread_mutex_unlock(&m.MapMutex);
    return lsSUCCESS;
}

ERC L_MEM_GetBlockSize(MAP sMap)
{
    return prvValid(sMap) ? (ERC)s_aMaps[sMap].MapParam.MParamBlockSize : -lsMAP_INVALID;
}

ERC L_MEM_GetAvailable(MAP sMap)
{
    if (!prvValid(sMap)) return -lsMAP_INVALID;
    pthread_mutex_lock(&s_aMaps[sMap].MapMutex);
    ERC n = (ERC)s_aMaps[sMap].u32Free;
    pthread_mutex_unlock(&s_aMaps[sMap].MapMutex);
    return n;
}

void L_MEM_Debug(void)
{
    if (!s_aMaps) return;
    log_me("memory block information (%d static %d dynamic)", nmaps, dnmaps);
    for (int i = 1; i <= dnmaps; ++i)
    {
        MAP_INFO& m = s_aMaps[i];
        log_me("  %02d %s: available %d size %d max %d mutex.lock %d", i, get_memory_name(i), (int)m.u32Free,
               (int)m.MapParam.MParamBlockSize, (int)m.MapParam.MParamBlockMax, m.MapMutex.__data.__lock);
        pthread_mutex_lock(&m.MapMutex);
        for (U32 b = 0; b < m.MapParam.MParamBlockMax; ++b)
            if (m.MapCtrlArray[b].BlockOwner)
                log_me("    blk #%d owned by task #%d (%s)", (int)b, (int)m.MapCtrlArray[b].BlockOwner,
                       get_task_name(m.MapCtrlArray[b].BlockOwner));
        pthread_mutex_unlock(&m.MapMutex);
    }
}

const char* get_memory_name(int id)
{
    return id == 0 ? "" : "INVALID";
}
