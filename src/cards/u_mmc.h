// Buffered card file I/O: writes and reads move whole buffer loads (the last write at close
// excepted), since many small stdio calls on an SD card are slow. Two families over one
// control record: the command call U_MMC_bBufferedIO on a file the caller opened, and the
// stdio-like calls that open and close the file themselves. A control belongs to the thread
// using it. Also serves the built-in lake-chart card picture as if it were a file.
#pragma once
#include "lsvc/l_types.h"
#include <cstdio>

typedef FILE FS_FILE;

constexpr int U_MMC_DEFAULT_BUFFER = 4096;

enum BUFFERED_IO_MODE_FLAGS : U8
{
    BUFFERED_IO_READ = 1,
    BUFFERED_IO_WRITE = 2,
    BUFFERED_IO_APPEND = 4
};

struct BUFFERED_IO_CONTROL
{
    char* pcBuffer;         // the block buffer; null: not set up
    char* pcCurrentPointer; // next byte to hand out or to fill
    FS_FILE* pFile;
    int numCount;       // reading: bytes left in the buffer; U_MMC_bBufferedIO writing: free room;
                        // U_MMC_nBufferedWrite: bytes waiting
    int numBufferSize;  // bytes of the buffer
    U8 u8ModeFlags;     // BUFFERED_IO_MODE_FLAGS (stdio-like family)
    BOOLEAN bAllocated; // the buffer is a partition block of this module
};

enum BUFFERED_IO_COMMAND
{
    INITIALIZE_READ = 1,
    INITIALIZE_WRITE = 2,
    BUFFERED_READ = 3,
    BUFFERED_WRITE = 4,
    CLOSE_READ = 5,
    CLOSE_WRITE = 6
};

// One command on an open file (pData, numByteCount: the buffer for the INITIALIZE commands,
// null for one made here of numByteCount bytes, 4096 when 0; the bytes for READ and WRITE).
// The INITIALIZE commands fail (FALSE, nothing set up) for a size below 1 with pData or above
// the largest partition without:
//   INITIALIZE_READ  fills the buffer: TRUE when a byte was read (the buffer stays set up
//                    either way: close it with CLOSE_READ)
//   INITIALIZE_WRITE TRUE
//   BUFFERED_READ    FALSE without a buffer or file, or when the file ends first
//   BUFFERED_WRITE   FALSE without a buffer or file, or when a full buffer is not wholly written
//   CLOSE_READ       closes pFile when given, frees the buffer; TRUE
//   CLOSE_WRITE      writes what is pending, frees the buffer, closes pFile when given; TRUE
//                    when nothing was pending or all of it was written
BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL* pIoControl, char* pData,
                          int numByteCount, FS_FILE* pFile);

// Opens pcName (system form: "/mnt/mmc0/...", "/usr/lorvat/...") with one of "r" "rb" "w"
// "wb" "a" "ab", with pBuffer of nBufferLength bytes, or one made here (4096 when 0).
// Append modes start with an empty buffer and write at the file's end. Null for another
// mode or when the file does not open.
BUFFERED_IO_CONTROL* U_MMC_psBufferedOpen(const char* pcName, const char* pcMode, char* pBuffer,
                                          int nBufferLength);
// Bytes delivered (fewer at the end of the file); 0 without a buffer or read mode.
int U_MMC_nBufferedRead(void* pBuffer, int nSize, BUFFERED_IO_CONTROL* pControl);
// Bytes taken; 0 without a buffer or write mode or for nSize < 1; -1 when a full buffer
// could not be wholly written (the bytes of that load are lost to the file).
int U_MMC_nBufferedWrite(const void* pBuffer, int nSize, BUFFERED_IO_CONTROL* pControl);
// The logical position; -1 on error or without a mode.
int U_MMC_nBufferedTell(BUFFERED_IO_CONTROL* pControl);
// Read mode only: to nOffset from the start (0), the logical position (1) or the end (2).
// Inside the block the buffer holds only the pointer moves; otherwise the aligned block is
// read. 0, or -1 (bad origin or mode, outside the file, read failure).
int U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL* pControl, int nOffset, int nOrigin);
// 0 (data are written in whole loads and at close).
int U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL* pControl);
// Writes what is pending (write mode), frees the buffer and the control and closes the file:
// the close result. -1 without a buffer; -1 with the file left open and the control kept
// when the pending bytes are not wholly written.
int U_MMC_nBufferedClose(BUFFERED_IO_CONTROL* pControl);

// The built-in picture: copies min(nSize, size - *nCurrentPos) bytes from *nCurrentPos and
// advances it; 0 when nothing remains.
int U_MMC_nTarnwoldenImageRead(void* pBuffer, int nSize, int* nCurrentPos);
int U_MMC_nTarnwoldenImageSize(void);
