// Directory and file helpers on the caller's thread, and the background sync thread that the
// file closes of every task wake.
#include "lsvc/linux_fs.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Closing a file asks for a flush; one thread does it so writers never block on the card.
static std::mutex s_syncMutex;
// Wakes prvSyncThread; the wait also tests s_bSync, so a request made while the thread is busy
// flushing is not lost.
static std::condition_variable s_syncWake;
static bool s_bSync = false;

LORVAT_DIR* FS_OpenDir(const char* ps8Dirname)
{
    // A name of 255 characters is the longest that fits name[256] with its terminator, so the copy
    // below never cuts it short.
    if (!ps8Dirname || strlen(ps8Dirname) > 255) return nullptr;
    DIR* d = opendir(ps8Dirname);
    if (!d) return nullptr;
    LORVAT_DIR* p = static_cast<LORVAT_DIR*>(H_MEMORY_pvCalloc(1, sizeof(LORVAT_DIR)));
    snprintf((char*)p->name, sizeof p->name, "%s", ps8Dirname);
    p->pDir = d;
    return p;
}

LORVAT_DIRENT* FS_ReadDir(LORVAT_DIR* pMDir)
{
    if (!pMDir || !pMDir->pDir) return nullptr;
    for (;;)
    {
        struct dirent* e = readdir(pMDir->pDir);
        if (!e) return nullptr;
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        // The entry lives inside the handle, so each call overwrites the previous one and
        // FS_CloseDir frees it.
        LORVAT_DIRENT& m = pMDir->mdirent;
        int n =
            snprintf((char*)m.full_name, sizeof m.full_name, "%s/%s", (const char*)pMDir->name, e->d_name);
        if (n < 0 || n >= (int)sizeof m.full_name) continue; // a name that does not fit is passed over
        m.pDirent = e;
        struct stat st;
        if (stat((const char*)m.full_name, &st) != 0)
        {
            // EOVERFLOW means the size does not fit struct stat; the entry is still listed, as a
            // file of the largest size.
            if (errno != EOVERFLOW) return nullptr;
            m.attr = 0;
            m.size = 0xFFFFFFFFu;
            return &m;
        }
        m.attr = S_ISDIR(st.st_mode) ? 16 : 0;
        // Sizes above 32 bits are capped: a 5 GB file reports 0xFFFFFFFF.
        m.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : (U32)st.st_size;
        return &m;
    }
}

// An entry name can take 255 bytes, so the buffer needs 256 with the terminator.
void FS_DirEnt2Name(const LORVAT_DIRENT* pMDirent, char* buffer)
{
    strcpy(buffer, pMDirent->pDirent ? pMDirent->pDirent->d_name : "");
}
void FS_DirEnt2Attr(const LORVAT_DIRENT* pMDirent, U8* pu8Attribute)
{
    *pu8Attribute = pMDirent->attr;
}
U32 FS_DirEnt2Size(const LORVAT_DIRENT* pMDirent)
{
    return pMDirent->size;
}

void FS_RewindDir(LORVAT_DIR* pMDir)
{
    if (pMDir && pMDir->pDir) rewinddir(pMDir->pDir);
}

void FS_CloseDir(LORVAT_DIR* pMDir)
{
    if (!pMDir) return;
    if (pMDir->pDir) closedir(pMDir->pDir);
    H_MEMORY_vFree(pMDir);
}

U8 FS_GetFileAttributes(const char* pFilename)
{
    struct stat st;
    if (stat(pFilename, &st) != 0) return 255;
    return S_ISDIR(st.st_mode) ? 16 : 0;
}

U32 FS_GetFileSize(FILE* pFile)
{
    long pos = ftell(pFile);
    if (pos < 0 || fseek(pFile, 0, SEEK_END) != 0) return 0xFFFFFFFFu;
    long end = ftell(pFile);
    fseek(pFile, pos, SEEK_SET);
    return end < 0 ? 0xFFFFFFFFu : (U32)end;
}

// Reads one character ahead and puts it back, so the end shows before a read has failed, which
// plain feof does not do.
BOOLEAN LS_feof(FILE* fptr)
{
    int c = fgetc(fptr);
    if (c == EOF) return TRUE;
    ungetc(c, fptr);
    return FALSE;
}

int LS_fclose(FILE* fptr)
{
    int rc = fclose(fptr);
    LS_sync();
    return rc;
}

// Sets the flag under the lock and returns without waiting for the flush; several requests before
// the thread wakes merge into one.
void LS_sync(void)
{
    {
        std::lock_guard<std::mutex> lock(s_syncMutex);
        s_bSync = true;
    }
    s_syncWake.notify_one();
}

BOOLEAN FS_bMoveAside(const char* pPath)
{
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as something to move.
    if (!pPath || lstat(pPath, &st) != 0) return TRUE;
    std::string bad = std::string(pPath) + ".bad";
    // Only the last copy is kept.
    if (rename(pPath, bad.c_str()) != 0 && (unlink(bad.c_str()) == 0 || rmdir(bad.c_str()) == 0))
        (void)rename(pPath, bad.c_str());
    // The verdict comes from looking at the name again, not from the rename results.
    return lstat(pPath, &st) != 0 ? TRUE : FALSE;
}

int FS_Remove(const char* filename)
{
    const int rc = remove(filename);
    // The flush runs on the caller's thread here, not through the sync thread.
    sync();
    return rc == 0 ? 0 : -1;
}

static void* prvSyncThread(void*)
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(s_syncMutex);
            s_syncWake.wait(lock, [] { return s_bSync; });
            // Cleared before the flush, so a file closed during sync() or the sleep sets it again
            // and gets another round.
            s_bSync = false;
        }
        sync();
        // Closes that follow within a few seconds share the next flush.
        sleep(5);
    }
    return nullptr;
}

void LS_sync_vInit(void)
{
    // Repeated calls start one thread only; requests made earlier stay in s_bSync until it runs.
    static std::once_flag s_once;
    std::call_once(s_once, [] { L_UTILS_threadCreateSimpleThread("sync", prvSyncThread, nullptr); });
}

int FS__MMC_Init(void)
{
    return -1;
}
int FS__MMC_CheckStatus(void)
{
    return -1;
}
