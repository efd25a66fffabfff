// What the SD card task hands other tasks of a screenshot: the thumbnail record of a
// snapshot taken at a waypoint.
#pragma once
#include "graphics/g_types.h"
#include "nav/u_nav_twr.h"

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

// The first screenshot thumbnail taken at waypoint nWaypoint's position, loaded for preview;
// null when there is none. Card task's list; any thread.
THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint);
