// The operating-system layer of a file-system kit (one lock); nothing in this build calls it.
#include "system/fs_x_os.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"

void FS_X_OS_Lock(void) { (void)L_MUTEX_LockWait(RES_FS_FOP); }
void FS_X_OS_Unlock(void) { (void)L_MUTEX_Unlock(RES_FS_FOP); }
int FS_X_OS_GetDate(void) { return 0; }
int FS_X_OS_GetTime(void) { return 0; }
int FS_X_OS_Init(void) { return 0; }
int FS_X_OS_Exit(void) { return 0; }
