// SD card driver and card watcher: finds a slot's block device through sysfs, mounts its
// FAT file system at /mnt/mmc0 or /mnt/mmc1 with retries, reads its CID, and wakes the SD
// card task (SEMA_TIMER_MMC) when card devices appear or vanish under /dev. Slots 0 and 1;
// used by the SD card task's thread. Mount and unmount block for up to several seconds.
//
// Host root: a card is a directory dev/mmcblkNp1 (or dev/mmcblkN); mounting links
// mnt/mmcK to it and unmounting removes the link; mount(2) and umount(2) are never called.
#pragma once
#include "lsvc/l_types.h"

enum CARD_PRESENT
{
    NO_CARD_PRESENT = 1,
    MMC_CARD_PRESENT = 2,
    SD_CARD_PRESENT = 3,
    HCSD_CARD_PRESENT = 4,
    CARD_ERROR = 5,
    CHART_CARD_PRESENT = 6,
    TESTING_IF_MMC_CARD_PRESENT = 17
};

// Starts the watcher "sd" (first call), resets both slots to no card and read-only, and
// unmounts /mnt/mmc0 and /mnt/mmc1.
void DD_SD_vInit(void);
// Finds, mounts (partition 1 three times, then the whole device three times, 1 s apart),
// reads CID and type. TRUE: the slot is SD_CARD_PRESENT. FALSE: no device or no mount.
BOOLEAN DD_SD_bInitCard(U32 u32DeviceIndex);
BOOLEAN DD_SD_bIsCardPresent(U32 u32DeviceIndex);
BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32 u32DeviceIndex);
// Unmounts (up to five tries while busy, 1 s apart), logging each try but a first one that
// finds nothing mounted; then no card and read-only.
void DD_SD_vUmount(U32 u32DeviceIndex);
void DD_SD_vGetCID(U32 numDeviceIndex, U8* pu8Dest);
CARD_PRESENT DD_SD_eReadCardType(U32 id);
void DD_SD_vWriteProtect(U32 u32DeviceIndex, U32 flags);
void DD_SD_vSetCallback(void (*pfn)(void));

// Test seam: replaces the mount and unmount system calls (result 0 or -1 with errno set)
// and the pauses between tries. Null members keep the real ones; null restores all.
struct DD_SD_HOOKS
{
    int (*pfnMount)(const char* pcSource, const char* pcTarget, bool bReadOnly);
    int (*pfnUmount)(const char* pcTarget);
    void (*pfnPause)(U32 u32Millis);
};
void DD_SD_vSetTestHooks(const DD_SD_HOOKS* pHooks);
