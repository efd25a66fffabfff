// Directory and file helpers, and the background file-system sync.
#pragma once
#include <cstdio>
#include <dirent.h>
#include "lsvc/l_types.h"

struct tagLORVAT_DIRENT
{
    S8 full_name[256]; // directory path, a slash and the entry name
    struct dirent* pDirent;
    U32 size;
    U8 attr; // 16 directory, 0 other
};
typedef tagLORVAT_DIRENT LORVAT_DIRENT;

struct tagLORVAT_DIR
{
    S8 name[256];
    DIR* pDir;
    LORVAT_DIRENT mdirent;
};
typedef tagLORVAT_DIR LORVAT_DIR;

// A directory handle from the partition allocator, or null when it cannot be opened.
LORVAT_DIR* FS_OpenDir(const char* ps8Dirname);
// The next entry other than "." and ".." (valid until the next call), or null at the end.
LORVAT_DIRENT* FS_ReadDir(LORVAT_DIR* pMDir);
void FS_DirEnt2Name(const LORVAT_DIRENT* pMDirent, char* buffer);
void FS_DirEnt2Attr(const LORVAT_DIRENT* pMDirent, U8* pu8Attribute);
U32 FS_DirEnt2Size(const LORVAT_DIRENT* pMDirent);
void FS_RewindDir(LORVAT_DIR* pMDir);
void FS_CloseDir(LORVAT_DIR* pMDir);
// 255 when the status cannot be read, 16 for a directory, 0 otherwise.
U8 FS_GetFileAttributes(const char* pFilename);
// Size of an open stream, position kept; 0xFFFFFFFF when the seek fails.
U32 FS_GetFileSize(FILE* pFile);
BOOLEAN LS_feof(FILE* fptr);
int LS_fclose(FILE* fptr);
void LS_sync(void);
// 0 when the file was removed, -1 otherwise.
int FS_Remove(const char* filename);
// Moves a damaged file, or a directory standing in its place, out of the way: renames it to
// its name + ".bad", replacing an older copy (a file or an empty directory). TRUE when
// nothing is left under the name (also when there was nothing); errno says why otherwise.
BOOLEAN FS_bMoveAside(const char* pPath);
void LS_sync_vInit(void);
int FS__MMC_Init(void);
int FS__MMC_CheckStatus(void);
