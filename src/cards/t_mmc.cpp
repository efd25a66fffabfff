#include "cards/t_mmc.h"

// The card task keeps no screenshot list yet: no waypoint has a thumbnail.
THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint)
{
    (void)nWaypoint;
    return nullptr;
}
