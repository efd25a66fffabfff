// What the SD card task offers other tasks: the slot of a device, the kind of card in it and
// the size of its file system (any thread; plain reads of the driver and the mounted card),
// and the thumbnail record of a screenshot taken at a waypoint.
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"
#include "platform/dd_sd.h"

// The thumbnail file image: a 32-byte header holding the waypoint at which the screenshot
// was taken, then 200 x 120 colours, row 0 at the bottom.
constexpr U32 MMC_THUMBNAIL_WIDTH = 200;
constexpr U32 MMC_THUMBNAIL_HEIGHT = 120;
typedef struct tag_THUMBNAIL_FILE_HEADER
{
    WAYPOINT Image_Waypoint;
    U32 u32Reserved;
} THUMBNAIL_FILE_HEADER;
static_assert(sizeof(THUMBNAIL_FILE_HEADER) == 32, "thumbnail header");
typedef struct tag_THUMBNAIL_DATA_FILE
{
    THUMBNAIL_FILE_HEADER Header;
    COLOR ImageData[MMC_THUMBNAIL_WIDTH * MMC_THUMBNAIL_HEIGHT];
} THUMBNAIL_DATA_FILE;

typedef struct tag_THUMBNAIL_HEADER_TYPE
{
    BOOLEAN bWrongSizeThumbnail;
    char sName[50]; // the screenshot's file name
    THUMBNAIL_DATA_FILE* snapshot;
} THUMBNAIL_HEADER_TYPE;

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
