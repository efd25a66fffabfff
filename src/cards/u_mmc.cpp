// Buffered card file I/O, on the thread that owns the control record; used by the card
// task's snapshot list and screenshots.
#include "cards/u_mmc.h"
#include "cards/u_file.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

// Moves file bytes through one buffer held in a control record, so that reads load it whole
// through prvFill and writes go out through prvWriteAll once it is full, with the remainder
// written at close. prvSetBuffer must run first, through an INITIALIZE command or
// U_MMC_psBufferedOpen, and a close call ends the use. Both families share these helpers, but
// numCount means free room when U_MMC_bBufferedIO writes and waiting bytes when
// U_MMC_nBufferedWrite does, so a control being written must stay within one family. The built-in
// picture is served separately from memory, with the position kept by the caller.
extern "C" const unsigned char lorvat_lake_picture[];

namespace
{
struct ACCESS_MODE
{
    const char* cMode;
    U8 u8Flags;
};
// The match is exact, so a mode outside this table, such as "r+", makes the open fail. No entry
// combines reading and writing, which lets numCount have a single meaning per open control.
const ACCESS_MODE s_AccessModes[] = {
    {"r", BUFFERED_IO_READ},
    {"rb", BUFFERED_IO_READ},
    {"w", BUFFERED_IO_WRITE},
    {"wb", BUFFERED_IO_WRITE},
    {"a", BUFFERED_IO_WRITE | BUFFERED_IO_APPEND},
    {"ab", BUFFERED_IO_WRITE | BUFFERED_IO_APPEND},
};

constexpr U32 LARGEST_PARTITION_MAP = 8;

// Sets up the control's buffer: the caller's, or a partition block. FALSE for a size no
// partition holds.
bool prvSetBuffer(BUFFERED_IO_CONTROL* c, char* pData, int n)
{
    // The default size is for a buffer made here; a caller's buffer must say its size.
    if (n == 0 && !pData) n = U_MMC_DEFAULT_BUFFER;
    // The upper limit applies only to a buffer allocated here; a caller's buffer may be larger.
    if (n <= 0 || (!pData && (U32)n > H_MEMORY_u32UsableSize(LARGEST_PARTITION_MAP))) return false;
    // Records who owns the buffer, so that prvFreeBuffer returns only a block allocated here and
    // leaves a caller's buffer alone.
    c->bAllocated = pData == nullptr;
    c->pcBuffer = pData ? pData : static_cast<char*>(H_MEMORY_pvMalloc((U32)n));
    c->pcCurrentPointer = c->pcBuffer;
    c->numBufferSize = n;
    c->numCount = 0;
    return true;
}

void prvFreeBuffer(BUFFERED_IO_CONTROL* c)
{
    if (c->bAllocated) H_MEMORY_vFree(c->pcBuffer);
    // The null pointer marks the control as not set up; later reads and writes test it and refuse.
    c->pcBuffer = c->pcCurrentPointer = nullptr;
    c->bAllocated = FALSE;
    c->numCount = 0;
}

// Writes n bytes; true only when all of them were written.
bool prvWriteAll(FS_FILE* f, const char* p, int n)
{
    // Nothing to write counts as success, and the file is then not touched.
    return n <= 0 || fwrite(p, 1, (size_t)n, f) == (size_t)n;
}

// Refills the whole buffer from the file: bytes read.
int prvFill(BUFFERED_IO_CONTROL* c, FS_FILE* f)
{
    // A short load at the end of the file is normal. Zero stands for both end of file and a read
    // error, and callers treat the two alike.
    size_t got = fread(c->pcBuffer, 1, (size_t)c->numBufferSize, f);
    c->pcCurrentPointer = c->pcBuffer;
    c->numCount = (int)got;
    return (int)got;
}
} // namespace

BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL* c, char* pData, int numByteCount,
                          FS_FILE* pFile)
{
    if (!c) return FALSE;
    switch (eCommand)
    {
    case INITIALIZE_READ:
        if (!prvSetBuffer(c, pData, numByteCount)) return FALSE;
        return pFile && prvFill(c, pFile) > 0;
    case INITIALIZE_WRITE:
        if (!prvSetBuffer(c, pData, numByteCount)) return FALSE;
        // A full count of free room means an empty buffer: CLOSE_WRITE then finds nothing pending.
        c->numCount = c->numBufferSize;
        return TRUE;
    case BUFFERED_READ:
        if (!c->pcBuffer || !pFile || (numByteCount > 0 && !pData)) return FALSE;
        while (numByteCount > 0)
        {
            // Bytes copied before the file ran out stay in pData and are consumed, although the
            // result is FALSE.
            if (c->numCount <= 0 && prvFill(c, pFile) == 0) return FALSE;
            int n = numByteCount < c->numCount ? numByteCount : c->numCount;
            memcpy(pData, c->pcCurrentPointer, (size_t)n);
            pData += n, c->pcCurrentPointer += n, c->numCount -= n, numByteCount -= n;
        }
        return TRUE;
    case BUFFERED_WRITE:
        if (!c->pcBuffer || !pFile || (numByteCount > 0 && !pData)) return FALSE;
        while (numByteCount > 0)
        {
            int n = numByteCount < c->numCount ? numByteCount : c->numCount;
            memcpy(c->pcCurrentPointer, pData, (size_t)n);
            pData += n, c->pcCurrentPointer += n, c->numCount -= n, numByteCount -= n;
            if (c->numCount == 0)
            {
                // The buffer is marked empty before the write, so the control stays consistent
                // even when the write fails.
                c->pcCurrentPointer = c->pcBuffer;
                c->numCount = c->numBufferSize;
                if (!prvWriteAll(pFile, c->pcBuffer, c->numBufferSize)) return FALSE;
            }
        }
        return TRUE;
    case CLOSE_READ:
        if (pFile) fclose(pFile);
        prvFreeBuffer(c);
        return TRUE;
    case CLOSE_WRITE:
    {
        bool ok = true;
        // Pending bytes are the size less the free room: with a 4096-byte buffer and 100 bytes
        // stored, numCount is 3996 and 100 bytes are written.
        if (c->pcBuffer && c->numCount < c->numBufferSize)
            ok = pFile && prvWriteAll(pFile, c->pcBuffer, c->numBufferSize - c->numCount);
        prvFreeBuffer(c);
        // The caller's stream may have its own stdio buffer, so a write failure can first show up
        // when it is closed.
        if (pFile && fclose(pFile) != 0) ok = false;
        return ok;
    }
    }
    return FALSE;
}

BUFFERED_IO_CONTROL* U_MMC_psBufferedOpen(const char* pcName, const char* pcMode, char* pBuffer,
                                          int nBufferLength)
{
    if (!pcName || !pcMode) return nullptr;
    const ACCESS_MODE* mode = nullptr;
    for (const auto& m : s_AccessModes)
        if (strcmp(m.cMode, pcMode) == 0) mode = &m;
    if (!mode) return nullptr;
    auto* c = static_cast<BUFFERED_IO_CONTROL*>(H_MEMORY_pvCalloc(1, sizeof(BUFFERED_IO_CONTROL)));
    if (!prvSetBuffer(c, pBuffer, nBufferLength))
    {
        H_MEMORY_vFree(c);
        return nullptr;
    }
    c->u8ModeFlags = mode->u8Flags;
    // Append modes write every byte at the file's end, so the buffer starts empty.
    c->pFile = fopen(U_FILE_sHostPath(pcName).c_str(), pcMode);
    // The buffer was set up before the open, so a failed open has to release both it and the
    // control.
    if (!c->pFile)
    {
        prvFreeBuffer(c);
        H_MEMORY_vFree(c);
        return nullptr;
    }
    (void)fcntl(fileno(c->pFile), F_SETFD, FD_CLOEXEC);
    // Whole loads go straight to the file: a second buffer below would hide short writes.
    (void)setvbuf(c->pFile, nullptr, _IONBF, 0);
    return c;
}

int U_MMC_nBufferedRead(void* pBuffer, int nSize, BUFFERED_IO_CONTROL* c)
{
    if (!c || !c->pcBuffer || !(c->u8ModeFlags & BUFFERED_IO_READ) || nSize < 1 || !pBuffer) return 0;
    char* out = static_cast<char*>(pBuffer);
    int done = 0;
    while (done < nSize)
    {
        if (c->numCount <= 0 && prvFill(c, c->pFile) == 0) break;
        int n = nSize - done < c->numCount ? nSize - done : c->numCount;
        memcpy(out + done, c->pcCurrentPointer, (size_t)n);
        done += n, c->pcCurrentPointer += n, c->numCount -= n;
    }
    return done;
}

int U_MMC_nBufferedWrite(const void* pBuffer, int nSize, BUFFERED_IO_CONTROL* c)
{
    if (!c || !c->pcBuffer || !(c->u8ModeFlags & BUFFERED_IO_WRITE) || nSize < 1 || !pBuffer) return 0;
    const char* in = static_cast<const char*>(pBuffer);
    int done = 0;
    while (done < nSize)
    {
        // Here numCount counts up from zero. Writing 5000 bytes to an empty 4096-byte buffer sends
        // one full load to the file, leaves 904 waiting and returns 5000.
        int room = c->numBufferSize - c->numCount;
        int n = nSize - done < room ? nSize - done : room;
        memcpy(c->pcBuffer + c->numCount, in + done, (size_t)n);
        done += n, c->numCount += n;
        if (c->numCount == c->numBufferSize)
        {
            c->numCount = 0;
            if (!prvWriteAll(c->pFile, c->pcBuffer, c->numBufferSize)) return -1;
        }
    }
    c->pcCurrentPointer = c->pcBuffer + c->numCount;
    return done;
}

int U_MMC_nBufferedTell(BUFFERED_IO_CONTROL* c)
{
    if (!c || !c->pFile) return -1;
    long pos = ftell(c->pFile);
    if (pos < 0) return -1;
    // The file is already past the whole load, so the unread bytes are taken off: 4096 loaded and
    // 100 handed out gives 4096 - 3996 = 100.
    if (c->u8ModeFlags & BUFFERED_IO_READ) return (int)(pos - c->numCount);
    // Waiting bytes have not reached the file yet, so they are added: 4096 written and 904 waiting
    // gives 5000.
    if (c->u8ModeFlags & BUFFERED_IO_WRITE) return (int)(pos + c->numCount);
    return -1;
}

int U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL* c, int nOffset, int nOrigin)
{
    if (!c || !c->pcBuffer || !(c->u8ModeFlags & BUFFERED_IO_READ)) return -1;
    long target;
    switch (nOrigin)
    {
    case 0:
        target = nOffset;
        break;
    case 1:
        target = (long)U_MMC_nBufferedTell(c) + nOffset;
        break;
    case 2:
    {
        struct stat st;
        if (fstat(fileno(c->pFile), &st) != 0) return -1;
        target = (long)st.st_size + nOffset;
        break;
    }
    default:
        return -1;
    }
    if (target < 0) return -1;
    // Loads start at multiples of the buffer size: target 10000 with 4096 bytes gives block 8192
    // and offset m 1808.
    const long size = c->numBufferSize, m = target % size, block = target - m;
    // The block the buffer holds: loaded whole at an aligned position, the file now after it.
    const long loaded = (long)(c->pcCurrentPointer - c->pcBuffer) + c->numCount;
    // Bytes handed out plus bytes left make up the load, so subtracting them from the file
    // position gives the load's start.
    const long held = ftell(c->pFile) - loaded;
    if (held == block && m <= loaded)
    {
        c->pcCurrentPointer = c->pcBuffer + m;
        c->numCount = (int)(loaded - m);
        return 0;
    }
    if (fseek(c->pFile, block, SEEK_SET) != 0) return -1;
    const int got = prvFill(c, c->pFile);
    // The target lies past the end when the load is shorter than its offset: in a 9000-byte file,
    // block 8192 yields 808 bytes, too few for offset 1808.
    if (got == 0 || m > got) return -1;
    c->pcCurrentPointer = c->pcBuffer + m;
    c->numCount = got - (int)m;
    return 0;
}

int U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL*)
{
    return 0;
}

int U_MMC_nBufferedClose(BUFFERED_IO_CONTROL* c)
{
    if (!c || !c->pcBuffer) return -1;
    if ((c->u8ModeFlags & BUFFERED_IO_WRITE) && c->numCount > 0)
    {
        // Returning before anything is released leaves the control and its open file with the
        // caller.
        if (!prvWriteAll(c->pFile, c->pcBuffer, c->numCount)) return -1;
        c->numCount = 0;
    }
    prvFreeBuffer(c);
    int rc = c->pFile ? fclose(c->pFile) : -1;
    H_MEMORY_vFree(c);
    return rc;
}

int U_MMC_nTarnwoldenImageSize(void)
{
    return LORVAT_LAKE_PICTURE_SIZE;
}

int U_MMC_nTarnwoldenImageRead(void* pBuffer, int nSize, int* nCurrentPos)
{
    if (!pBuffer || !nCurrentPos || nSize < 1 || *nCurrentPos < 0 || *nCurrentPos >= LORVAT_LAKE_PICTURE_SIZE)
        return 0;
    // Limits the copy to what remains of the picture, so the last read may return fewer bytes than
    // asked.
    int n = LORVAT_LAKE_PICTURE_SIZE - *nCurrentPos;
    if (nSize < n) n = nSize;
    memcpy(pBuffer, lorvat_lake_picture + *nCurrentPos, (size_t)n);
    *nCurrentPos += n;
    return n;
}
