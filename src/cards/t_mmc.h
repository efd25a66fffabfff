// SD card task queries that other tasks use: the slot of a device, the kind of card in it and
// the size of its file system. Any thread; plain reads of the driver and the mounted card.
#pragma once
#include "lsvc/l_types.h"
#include "platform/dd_sd.h"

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
