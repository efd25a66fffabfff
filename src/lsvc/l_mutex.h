// Named recursive mutexes (RES_ ids 1..117). The holder may take one again: -23 (nested)
// then counts as success. Ownership is kept per thread, so helper threads (all task 72)
// never pass for one another.
#pragma once
#include "lsvc/l_types.h"

ERC MUTEX_Init(void);
// 0; -23 already held by the caller; -21 bad id.
ERC L_MUTEX_LockWait(RESOURCE sMutexID);
// As LockWait but -22 at once when another thread holds it.
ERC L_MUTEX_Lock(RESOURCE sMutexID);
// As LockWait with a limit in milliseconds; -22 when it passes.
ERC L_MUTEX_LockTime(RESOURCE sMutexID, TICKS sTicks);
// 0 released; -23 still held (nested); -22 not the holder; -21 bad id.
ERC L_MUTEX_Unlock(RESOURCE sMutexID);
// Holder's task id, 0 when free, -21 bad id.
ERC L_MUTEX_GetOwnerTaskID(RESOURCE sMutexID);
void L_MUTEX_Debug(void);
const char* get_mutex_name(int id);

// RAII form for C++ callers: LockWait in the constructor, Unlock in the destructor.
class L_MUTEX_Guard
{
  public:
    explicit L_MUTEX_Guard(RESOURCE id) : m_id(id) { (void)L_MUTEX_LockWait(id); }
    ~L_MUTEX_Guard() { (void)L_MUTEX_Unlock(m_id); }
    L_MUTEX_Guard(const L_MUTEX_Guard&) = delete;
    L_MUTEX_Guard& operator=(const L_MUTEX_Guard&) = delete;

  private:
    RESOURCE m_id;
};
