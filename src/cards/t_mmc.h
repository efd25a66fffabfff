// The SD card task's messages from the view task (screenshots, thumbnails, full images,
// deletions), its snapshot-list calls and its card queries (slot, card kind, volume size).
// Every message begins with a GENERIC_MESSAGE, is sent with message priority 3 and is disposed of by the card task; names passed in
// pFileName / pFilename are partition blocks the card task frees.
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "platform/dd_sd.h"

enum THUMBNAIL_TYPE
{
    THUMBNAIL_NONE = 0,
    THUMBNAIL_IMAGE_TYPE = 1,
    THUMBNAIL_RECORDING_TYPE = 2,
};

constexpr U32 THUMBNAIL_NAME_SIZE = 50;
constexpr U32 THUMBNAIL_WIDTH = 200, THUMBNAIL_HEIGHT = 120;
constexpr U32 THUMBNAIL_PIXELS = THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT; // 24 000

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

// CMD_ID_SCREEN_DUMP: write the frozen page as a snapshot; when done the card task calls
// T_VIEW_vSnapshotSaveComplete() and signals SEMA_VIEW_RELEASE_BITMAP. The page stays the
// view task's.
struct MSG_GET_SCREEN_DUMP
{
    GENERIC_MESSAGE Header;
    BITMAP* pBitmap;
};

// CMD_ID_LOAD_BMP: read the 800 x 480 image into pBitmap when u32RequestID still equals
// *pu32LatestRequestID; the acknowledgement semaphore, when given, is signalled at the end.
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
// The first screenshot thumbnail taken at waypoint nWaypoint's position, loaded for preview;
// null when there is none. Any thread.
THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint);

// Card queries, any thread: plain reads of the driver and the mounted card.
struct VOL_INFO
{
    U32 u32BytesPerBlock;
    U32 u32TotalKB;
    U32 u32FreeKB;
};

// The slot of a device: slot number and device index are the same number.
int T_MMC_vFindMMCSlot(int nDeviceIndex);
CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex);
// Block size and total and free KB of the card root of slot n; FALSE (all three 0) when the
// file system cannot be asked or reports a block size of 0.
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr);
