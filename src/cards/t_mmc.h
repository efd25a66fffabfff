// The SD card task (task MMCTASK, mailbox M_MMC, published as TMMC): it mounts the cards of
// slots 0 and 1 as they come and go, keeps one set of card flags per slot and publishes which
// slots hold a processed card (CSD0, CSD1). On every insertion it runs, in this order, the
// settings profile, the chart-card notice, the software-update check, the internal-store
// check and the navigation-data import prompt. Through its mailbox it serves screenshots,
// thumbnail and image loads, deletions, the built-in lake-card picture and the export of
// navigation data. Every message begins with a GENERIC_MESSAGE, is sent with message priority
// 3 and is disposed of by the card task; names passed in pFileName / pFilename are partition
// blocks the card task frees.
//
// Slot n is device n and is mounted at "/mnt/mmc<n>/" (U_FILE_psCreateDeviceName("mmc", n));
// every path here is in that system form.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "platform/dd_sd.h"
#include <sys/statvfs.h>

void T_MMC_vMain(void);

// ---- card flags and save status ----------------------------------------------------------

// One byte per slot, bit 0 first. Read by other threads (write choice, volume calls, the
// snapshot list), written by the card task (and step 9 of the write choice).
enum CARD_FLAG_BITS : U8
{
    CARD_WRITE_ENABLED = 0x01,   // bWriteEnabled: the card may be written
    CARD_HARDWARE_WP = 0x02,     // bHardwareWP: mounted read-only, or no card
    CARD_ZURIDEREV_WP = 0x04,    // bZuriderevWP: protection of a chart card; set while empty
    CARD_QUESTION_ASKED = 0x08,  // bQuestionAsked: found to be a chart card at mount time
    CARD_PRESENT_FLAG = 0x10,    // bCardPresent: a card is mounted in the slot
    CARD_ZURIDEREV = 0x20,       // bCardZuriderev: a "VUVEDAVA" directory at the card root
    CARD_WRITE_CANDIDATE = 0x40, // bWriteCandidate: working bit of the write choice
};
typedef U8 CARD_FLAGS;
// The flags of slot 0 or 1 (0 for another slot).
CARD_FLAGS T_MMC_u8CardFlags(int nSlot);

// The state the card status message shows.
enum SAVE_STATUS
{
    SUCCESS = 1,
    FAILURE = 2,
    BUSY = 3,
    NO_MMC = 4,
    DELETING = 5,
    DELETED = 6,
};
SAVE_STATUS T_MMC_eSaveStatus(void);

// ---- writing to a card (any thread) -------------------------------------------------------

// A directory to write in: a new 127-byte partition block holding its path without the
// trailing "/", which the caller frees; null when no card can take it. pcDirList is a
// null-ended list of directory names tried in order; pu32SizeList a 0-ended list of file
// sizes in bytes the card must have room for (null: no room test). Ordinary cards before
// chart cards, an existing directory before a new one (made with mode 0777), slot 0 before
// slot 1; read-only cards never. Sets the save status to SUCCESS.
// Example: ({"SNAPSHOT", "IMAGES", 0}, {1152480, 48032, 0}) -> "/mnt/mmc0/SNAPSHOT".
char* T_MMC_pcDeviceMakeDirectory(const char* const* pcDirList, const U32* pu32SizeList);

// The slot reserved for chart selection (-1: none; nothing in this system reserves one), and
// its reset to -1.
S32 T_MMC_vChartSelectDevice(void);
void T_MMC_vEnableMMCWrite(void);

// ---- card queries (any thread) ---------------------------------------------------------

struct VOL_INFO
{
    U32 u32BytesPerBlock;
    U32 u32TotalKB; // the raw calls: total blocks
    U32 u32FreeKB;  // the raw calls: free blocks
};

// The slot of a device: slot number and device index are the same number.
int T_MMC_vFindMMCSlot(int nDeviceIndex);
CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex);
// Block size and total and free KB of the card root of slot n (or of a path); FALSE (all
// three 0) when the file system cannot be asked or reports a block size of 0. KB values are
// 32-bit: blocks x (size / 1024) for a size that is a multiple of 1024, else
// (blocks x size) >> 10.
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr);
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceName(const char* pDeviceName, VOL_INFO* viptr);
// The same with the block counts in place of the KB values.
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr);
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceName(const char* pDeviceName, VOL_INFO* viptr);

// Test seam: the file-system query behind the volume calls, the write choice and the
// thumbnail loads (path in host form; result as statvfs). Null restores statvfs.
void T_MMC_vSetStatvfsHook(int (*pfnStatvfs)(const char* pcPath, struct statvfs* pBuf));

// ---- screenshots, thumbnails, images ------------------------------------------------------

enum THUMBNAIL_TYPE
{
    THUMBNAIL_NONE = 0,
    THUMBNAIL_IMAGE_TYPE = 1,
    THUMBNAIL_RECORDING_TYPE = 2,
};

constexpr U32 THUMBNAIL_NAME_SIZE = 50;
constexpr U32 THUMBNAIL_WIDTH = 200, THUMBNAIL_HEIGHT = 120;
constexpr U32 THUMBNAIL_PIXELS = THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT; // 24 000
// Bytes of a side file: the 32-byte head and the 200 x 120 pixels.
constexpr U32 THUMBNAIL_FILE_BYTES = 32 + THUMBNAIL_PIXELS * 2; // 48 032

// The 28-byte waypoint record of a snapshot side file, as far as the review reads it.
struct THUMBNAIL_WAYPOINT
{
    U8 u8Status;
    U8 u8Icon;
    U16 u16Depth;    // depth x 100
    U32 u32DateTime; // seconds, 0 when unknown
    POINT pt;        // Mercator metres
    char sName[12];
};

struct THUMBNAIL_FILE_HEADER
{
    U8 Version;
    BOOLEAN WaypointValid;
    U8 Priority;
    THUMBNAIL_WAYPOINT Image_Waypoint;
};

struct THUMBNAIL_DATA_FILE
{
    THUMBNAIL_FILE_HEADER Header;
    COLOR ImageData[THUMBNAIL_PIXELS]; // 200 x 120, first row the bottom one of the screen
};

struct SONAR_RECORD_THUMB_HEADER
{
    U8 u8Version;
    U8 u8WaterType;
    U8 u8BatteryVoltage;
    BOOLEAN bWaypointValid;
    U32 u32ModelNumber;
    U32 u32Temperature;
    U32 u32Pressure;
    THUMBNAIL_WAYPOINT RecordingStartWaypoint;
    U32 u32NumberOfPings;
    U32 u32TotalTimeMs;
    U32 u32PingSizeBytes;
    U32 u32FirstPingPeriodMs;
    U32 u32BeamMask;
};

// One slot of the capture review, filled by the card task.
struct THUMBNAIL_HEADER_TYPE
{
    BOOLEAN bWrongSizeThumbnail;
    U32 u32CardSizeKB;
    U32 u32CardAvailableKB;
    THUMBNAIL_TYPE eType;
    char sName[THUMBNAIL_NAME_SIZE]; // full name of the side file
    THUMBNAIL_DATA_FILE* snapshot;
    SONAR_RECORD_THUMB_HEADER* recording;
};

// CMD_ID_SCREEN_DUMP: write the frozen page as a snapshot; when done the card task signals
// SEMA_VIEW_RELEASE_BITMAP and calls T_VIEW_vSnapshotSaveComplete(), whatever the outcome.
// The page stays the view task's.
struct MSG_GET_SCREEN_DUMP
{
    GENERIC_MESSAGE Header;
    BITMAP* pBitmap;
};

// CMD_ID_LOAD_BMP: read the 800 x 480 image into pBitmap when u32RequestID still equals
// *pu32LatestRequestID; the acknowledgement semaphore, when given, is signalled at the end
// (the sender, waiting for it, keeps the message).
struct MSG_LOAD_BITMAP
{
    GENERIC_MESSAGE Header;
    BITMAP* pBitmap;
    char* pFileName;
    U32 u32RequestID;
    U32* pu32LatestRequestID;
};

// CMD_ID_DELETE_IMAGE: one snapshot by its full name, or every one for "all images".
struct MSG_DELETE_IMAGE
{
    GENERIC_MESSAGE Header;
    char FileName[THUMBNAIL_NAME_SIZE];
};

// CMD_ID_LOAD_THUMBNAIL (an image) and CMD_ID_LOAD_RECORDING (a recording): fill the slot
// from the named side file.
struct MSG_LOAD_THUMBNAIL
{
    GENERIC_MESSAGE Header;
    char* pFilename;
    THUMBNAIL_HEADER_TYPE* pThumbnailDestination;
};

// CMD_ID_LOAD_TARNWOLDEN_IMAGE: the built-in lake-card picture into the bitmap, under
// RES_CHART_IMAGES.
struct MSG_LOAD_TARNWOLDEN_IMAGE
{
    GENERIC_MESSAGE Header;
    BITMAP* pBitmap;
};

// CMD_ID_UNAUVO_SCREENSHOT: u32Length bytes of a finished image file, stored unchanged as
// "UNAUVO/S<n>.PNG"; the card task frees pData (a partition block) whatever the outcome.
struct MSG_UNAUVO_SCREENSHOT
{
    GENERIC_MESSAGE Header;
    U32 u32Length;
    U8* pData;
};

// Snapshot list, on the caller's thread: the side files of the folders IMAGES, SNAPSHOT and
// RECORD on the cards of slots 0 and 1 (recordings are not listed), dated ones newest first,
// then the undated ones by name. Names are full names ("/mnt/mmc0/SNAPSHOT/S00012.DAT",
// buffers of 50 bytes); a position is 1-based. THUMBNAIL_NONE when there is no such entry
// (a name buffer then receives "None", a position of the Next and Image calls 0). Each call
// but the count rebuilds the list first when it was marked stale.
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char* pFirstThumbNailName, U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char* pLastThumbNailName, U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char* pCurrentThumbNailName, char* pNextThumbNailName,
                                        U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char* pCurrentThumbNailName, char* pPreviousThumbNailName,
                                            U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char* pCurrentThumbNailName, THUMBNAIL_TYPE eThumbNailType,
                                          U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char* pFirstThumbNailName, U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char* pLastThumbNailName, U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char* pCurrentThumbNailName, char* pNextThumbNailName,
                                             U32* u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char* pCurrentThumbNailName,
                                                 char* pPreviousThumbNailName, U32* u32PositionInList);
U32 T_MMC_u32ThumbNailsInList(void);
// Marks the list stale (a card came or went, a snapshot was saved or deleted); any thread.
void T_MMC_vInvalidateThumbNailList(void);
// The first screenshot thumbnail taken at waypoint nWaypoint's position, loaded into one
// static preview record shared by every caller; null when there is none. Any thread.
THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint);

// Fills *pFileInfo's snapshot and card sizes from the named side file (sets
// bWrongSizeThumbnail for a file that does not open or is not 48 032 bytes; never clears
// it) and frees pFileName. Nothing but the free for a null record or snapshot.
void T_MMC_vLoad_Snapshot_Thumbnail(char* pFileName, THUMBNAIL_HEADER_TYPE* pFileInfo);
// Loads an 800 x 480 8-bit RGB PNG (any filters), or else the 24-bit BMP of the same base
// name, into the bitmap (filled with colour entry 34 first); the outcome is the save status
// (SUCCESS, FAILURE). A request that is no longer the latest touches nothing and is SUCCESS.
// Frees pFileName. Card task's thread.
void T_MMC_vReadBMP16(char* pFileName, BITMAP* pFileBitmap, U32 u32RequestID, const U32* pu32LatestRequestID);
// The built-in lake-card picture into the bitmap: left edge at x = width - 800 below a width
// of 835, else at 35; bottom row at y 144 from a height of 624, else at height - 480.
// The caller holds RES_CHART_IMAGES.
void T_MMC_vReadTarnwoldenBMP(BITMAP* pImageBitmap);

// ---- software update ------------------------------------------------------------------------

constexpr U32 MMC_TRAILER_BYTES = 512; // the trailer: the last 512 bytes of an update file

// The check of one place: 0 and 1 the card roots, 10 the download folder
// "/usr/lorvat/download/". Returns when nothing is accepted; does not return (exit 20, 21 or
// 30) when the user accepts an update. Card task's thread (its mailbox is read meanwhile).
void T_MMC_vUpdateFlash(int numID);
// TRUE when the first "model" entry of the 512-byte trailer is "all" or the unit's model
// name (the model table's row of SMDL). FALSE when SMDL cannot be read, the model is not in
// the table, the first match names another model, or no entry matches.
BOOLEAN T_MMC_bVerifyNewCodeModel(const char* pBuffer);
// The decimal value of the first "version" entry of the 512-byte trailer ("1901" for 1.901);
// 0 when there is none.
U32 T_MMC_u32FetchNewCodeVersion(const char* pcBuffer);
// The unit's version in thousandths ("1.900" -> 1900).
U32 T_MMC_u32CurrentVersion(void);
// Copies a language text into pOut (u32OutSize bytes, always ended) with each "#.###" taken
// by the next of the versions (thousandths, "%1d.%03d"); placeholders past the last stay.
// Both text forms (8-bit, or UTF-16 in the wide-text languages).
void T_MMC_vFillVersionText(const char* pText, const U32* pu32Versions, int nVersions, char* pOut,
                            U32 u32OutSize);
// The installer's hand-over: writes the full path (system form, no line end) into
// "/tmp/up_fname.txt" and reads it back; TRUE only when the file names exactly that path.
// Failures of the write are reported with perror and a log line.
BOOLEAN T_MMC_bWriteUpdateFileName(const char* pcPath);
