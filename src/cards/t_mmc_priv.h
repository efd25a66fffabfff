// What only the card task's files share: the card flags, the status message's state, the
// PNG chunk reader, the profile and side-file codecs, and the task's blocking helpers.
#pragma once
#include "cards/t_mmc.h"
#include "system/version.h"
#include <atomic>
#include <string>

constexpr int MMC_SLOTS = 2;

// ---- the state (t_mmc.cpp) ---------------------------------------------------------------------
// What the card task's files share. Other tasks read it through the T_MMC calls; all members are
// atomic because T_MMC_pcDeviceMakeDirectory writes on its caller's task too.
struct MMC_TASK_STATE
{
    // Each slot's CARD_ flags: the card task sets them on mounting and unmounting a card;
    // T_MMC_pcDeviceMakeDirectory marks the write candidates and a chart card it claims.
    std::atomic<U8> s_sCardFlags[MMC_SLOTS] = {};
    // The status message: the outcome of the last save, read or delete of the card task (also
    // SUCCESS from T_MMC_pcDeviceMakeDirectory), and the rows of the screenshot compressed so far.
    std::atomic<SAVE_STATUS> s_eSuccess{BUSY};
    std::atomic<U32> s_numLineCnt{0};
};
extern MMC_TASK_STATE s_mmc;

// ---- flags (t_mmc.cpp) ---------------------------------------------------------------------
inline bool prvFlag(int slot, U8 bit)
{
    return (s_mmc.s_sCardFlags[slot].load() & bit) != 0;
}
inline void prvSetFlags(int slot, U8 set, U8 clear)
{
    U8 v = s_mmc.s_sCardFlags[slot].load();
    while (!s_mmc.s_sCardFlags[slot].compare_exchange_weak(v, (U8)((v & ~clear) | set)))
    {
    }
}

// ---- the status message (t_mmc.cpp) ---------------------------------------------------------
constexpr size_t MMC_FILE_NAME_CHARS = 25;
// The name the status message shows (at most 24 characters kept); any thread.
void T_MMC_vSetStatusFileName(const char* pcName);
std::string T_MMC_sStatusFileName(void);
// Registers the status layer (332) when it is not registered.
void T_MMC_vRegisterStatusLayer(void);

// The task's mailbox handling while the card task blocks (the update question): every
// message goes to pfnHandle, which disposes of it.
void T_MMC_vServeMailbox(void (*pfnHandle)(GENERIC_MESSAGE* pMsg));
// CMD_ID_SHUTDOWN's part that also ends an update question: the start timer goes, scanning
// stops, both cards are unmounted.
void T_MMC_vStopScanning(void);
// The last system state read at an insertion (other than STATE_UPDATING_CODE).
U32 T_MMC_u32InsertionSystemState(void);
// CMD_ID_RUN_SYSTEM has reached the card task (also while it blocks on a question): import
// offers are made from then on, those found before at the card task's next wake-up.
void T_MMC_vSystemRuns(void);

// statvfs of a path in system form through the seam; 0 on success.
int T_MMC_nStatvfs(const char* pcSystemPath, struct statvfs* pBuf);

// ---- screenshots (t_mmc_snap.cpp) -----------------------------------------------------------
void T_MMC_vScreenDump(BITMAP* pBitmap);
void T_MMC_vStoreUnauvoImage(U32 u32Length, U8* pData);
// The compression arena: bytes it holds, and the bytes deflate asks of it for one stream
// with the screenshot's settings (measured once).
U32 T_MMC_u32CompressArenaBytes(void);
U32 T_MMC_u32CompressNeedBytes(void);

// Side-file head (32 bytes, big-endian) to and from its record.
void T_MMC_vPutFileHeader(const THUMBNAIL_FILE_HEADER& h, U8 au8Out[32]);
void T_MMC_vGetFileHeader(const U8 au8In[32], THUMBNAIL_FILE_HEADER* h);

// ---- images and the list (t_mmc_list.cpp) ----------------------------------------------------
void T_MMC_vDeleteImage(const char* pcFileName);

// A byte source for the PNG reader: a buffered card file or the built-in picture.
struct MMC_PNG_SOURCE
{
    int (*pfnRead)(void* pCtx, void* pBuffer, int nSize); // bytes delivered
    int (*pfnSkip)(void* pCtx, int nBytes);               // 0, or -1 when it cannot
    void* pCtx;
};
// Decodes an 800 x 480 8-bit RGB PNG from the source row by row, top first, handing each
// row's 800 RGB565 pixels to pfnRow (k = 0 the top row). TRUE when all 480 rows arrived.
// The five row filters are undone; chunk CRCs are not checked.
BOOLEAN T_MMC_bDecodePng(const MMC_PNG_SOURCE& src, void (*pfnRow)(void* pCtx, int k, const COLOR* pRow),
                         void* pRowCtx);
// A 24-bit bottom-up BMP of u32Width x u32Height pixels from the source: it must be exactly
// 54 + height x stride bytes (u32Size), rows padded to 4 bytes; the two headers are not read.
// Rows reach pfnRow top first as for the PNG. TRUE when every row was read.
BOOLEAN T_MMC_bDecodeBmp(const MMC_PNG_SOURCE& src, U32 u32Size, U32 u32Width, U32 u32Height,
                         void (*pfnRow)(void* pCtx, int k, const COLOR* pRow), void* pRowCtx);

// ---- software update (t_mmc_update.cpp) -----------------------------------------------------
// An update question was shown since the task started.
BOOLEAN T_MMC_bUpdateQueried(void);
void T_MMC_vSetUpdateQueried(BOOLEAN b);
// The value of the first entry "key=value" of a 512-byte trailer (at most 63 characters up
// to white space); FALSE when no entry has the key.
BOOLEAN T_MMC_bTrailerValue(const char* pBuffer, const char* pcKey, char acValue[64]);

// ---- profile (t_mmc_profile.cpp) ------------------------------------------------------------
constexpr U32 MMC_PROFILE_IDS = 14;
constexpr U32 MMC_PROFILE_FORMAT = 1010; // 1.010
constexpr U32 MMC_PROFILE_BUFFER = 512;  // a file of this size or more is refused
struct MMC_PROFILE_DATA
{
    int numVerNumX1000;
    VERSION_INFO sVersionInfo;
    U32 u32IdVals[MMC_PROFILE_IDS]; // SEDB SEDU SEIB SEIU SENB SENU SETB SLNG SLNS SMDL SIMT WVER RVER TVER
    char PersonalizationData[4][21];
};
// Parses the text of a profile file (u32Size bytes, no NUL needed); FALSE when it is not a
// whole profile (CR LF lines, all four owner lines), with *pData partly filled.
BOOLEAN T_MMC_bParseProfile(const char* pcText, U32 u32Size, MMC_PROFILE_DATA* pData);
// The file text of a profile: its length (without a NUL), at most MMC_PROFILE_BUFFER - 1.
U32 T_MMC_u32FormatProfile(const MMC_PROFILE_DATA& d, char acOut[MMC_PROFILE_BUFFER]);
// The profile check of an insertion for the card in the slot.
void T_MMC_vCheckProfile(int nSlot);
