// Chart files: open, close and link them, and the block cache through which every chart
// read (zuriderev/gp2readb.h) is served: 2048 blocks of 16 384 bytes shared by all open
// files, least recently used reused first, one hash of 128 buckets per file.
//
// Holds at most: the 2048 blocks (32 MiB of data, about 32.1 MiB with their links) and 472
// file entries (about 0.6 MiB), all static. A block's pages become resident when it is first
// filled and stay so (the pool is reused, never given back): the resident set grows with the
// chart data read until the whole pool has been used once, and no further.
//
// Failed reads unwind: the read throws U_CHART_CACHE_READ_FAILED, which only the arm point
// U_CHART_CACHE_nArmed catches. The cache lock is a scoped lock, so it is released on the
// way out. Tasks that may read chart data: chart, chart info, navigation, view, HTML, 3D
// chart and menu; a read that fails on any other thread is the fatal error
// "Unknown task requested jump buffer.".
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp2readb.h"
#include <mutex>

enum CHART_DEVICE
{
    DEVICE_NONE = 0, // entry free
    DEVICE_NAND0 = 1,
    DEVICE_MMC = 2,      // a file on an SD card
    DEVICE_MOVINAND = 3, // a file of the internal chart set
};

enum CHART_FILETYPE
{
    CHART_FILETYPE_UNKNOWN = 0,
    CHART_FILETYPE_NV2 = 1, // vector chart
    CHART_FILETYPE_BP2 = 2, // port services
    CHART_FILETYPE_PSG = 3,
    CHART_FILETYPE_PP = 4, // panoramic photos
    CHART_FILETYPE_AP = 5, // aerial photos
};

constexpr U32 U_CHART_CACHE_BLOCK_SIZE = 16384;
constexpr U32 U_CHART_CACHE_BLOCKS = 2048;
constexpr U32 U_CHART_CACHE_FILES = 472; // chart-file ids 0..471
constexpr U32 U_CHART_CACHE_NO_FILE = 0xFFFFFFFFu;

// Held inside every read, open, close and the start-up clearing. The factory test takes it
// first when it stops the chart task.
extern std::recursive_mutex g_U_CHART_CACHE_mutex;

// What a failed chart read throws; caught only by U_CHART_CACHE_nArmed.
struct U_CHART_CACHE_READ_FAILED
{
};

// One per task that may read chart data: how deep its armed calls are nested.
struct CHART_JUMP_BUFFER
{
    int nArmed;
};

// All blocks free, every entry free, no loaded block. Once, before any open.
void U_CHART_CACHE_vInit(void);
// Opens pbyteFileName ("rb", through DD_PATH_sResolve) into the lowest free entry; the id,
// or U_CHART_CACHE_NO_FILE when all 472 are in use, the device is neither DEVICE_MMC nor
// DEVICE_MOVINAND or the file does not open (or its size cannot be read). The card slot is taken from the
// path as given
// ("/mnt/mmc1/..." is slot 1; 0 otherwise).
U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char* pbyteFileName,
                                   CHART_FILETYPE eChartFileType);
// Returns the file's blocks to the pool, closes it, frees the id.
void U_CHART_CACHE_vCloseChartFile(U32 u32ChartIndex);
void U_CHART_CACHE_vCloseAllChartFiles(void);
// Links the files of one chart on a card: same name stem (up to the first '.') compared
// without regard to case. TRUE when any open file is PP or AP.
BOOLEAN U_CHART_CACHE_bSetupOrvaneCharts(void);
// Accessors; the id is not checked (pass ids from an open).
CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32Id);
S32 U_CHART_CACHE_s32GetChartDevice(S32 s32Id); // card slot
S32 U_CHART_CACHE_s32GetNV2ChartId(S32 s32Id);  // -1: none
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 s32Id);
S32 U_CHART_CACHE_s32GetPPChartId(S32 s32Id);
S32 U_CHART_CACHE_s32GetPSGChartId(S32 s32Id);
S32 U_CHART_CACHE_s32GetAPChartId(S32 s32Id);
// Copies the name without its folder (at most 255 characters and the 0); TRUE.
BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32Id, char* pFileName);
// "/mnt/mmcN/VUVEDAVA/CHARTS/TOPDOWN/" + pFileName for the entry's slot, in a partition
// block the caller frees (H_MEMORY_vFree); open it through DD_PATH_sResolve. NULL (logged)
// for a name that would leave the folder: one with a leading '/' or a ".." component.
char* U_CHART_CACHE_pComposeAerialPhotoName(S32 s32Id, const char* pFileName);
// Size in bytes of an open chart file, as it was opened (0 when the id is not open). Takes
// no lock and asks the system nothing: record walks bound themselves by it at every record.
U32 U_CHART_CACHE_u32GetFileSize(S32 s32Id);

// The calling task's jump buffer; on a thread of no reading task the fatal error
// "Unknown task requested jump buffer." (does not return).
CHART_JUMP_BUFFER* U_CHART_CACHE_pJumpBuffer(void);
// Fails the chart read in progress: unwinds to the calling task's armed point.
[[noreturn]] void U_CHART_CACHE_vFailRead(void);

// The arm point: runs fn (a sequence of chart-kit calls) and returns 0 when it ran to its
// end, 1 when a chart read below it failed (fn is abandoned there). Nests: an inner arm
// point catches the failures inside it.
//   if (U_CHART_CACHE_nArmed([&] { status = ch2_LoadMapDirectory(...); }) != 0) ...
template <class F> int U_CHART_CACHE_nArmed(F&& fn)
{
    CHART_JUMP_BUFFER* pJump = U_CHART_CACHE_pJumpBuffer();
    struct ARMED
    {
        CHART_JUMP_BUFFER* p;
        explicit ARMED(CHART_JUMP_BUFFER* q) : p(q) { ++p->nArmed; }
        ~ARMED() { --p->nArmed; }
    } armed(pJump);
    try
    {
        fn();
    }
    catch (const U_CHART_CACHE_READ_FAILED&)
    {
        return 1;
    }
    return 0;
}

// Callback of the aerial-photo index: TRUE when the composed photo path opens for reading
// (FALSE for a name that would leave the folder).
BOOLEAN ap_CheckFile(SINT iCharID, const char* pFilePath);
