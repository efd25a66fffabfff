// Operating-system layer of a file-system kit: one lock (RES_FS_FOP), no clock. Nothing in
// this build calls it.
#pragma once

void FS_X_OS_Lock(void);   // waits for RES_FS_FOP
void FS_X_OS_Unlock(void); // releases it
int FS_X_OS_GetDate(void); // 0
int FS_X_OS_GetTime(void); // 0
int FS_X_OS_Init(void);    // 0
int FS_X_OS_Exit(void);    // 0
