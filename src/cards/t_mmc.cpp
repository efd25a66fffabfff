#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "platform/dd_path.h"
#include "system/h_memory.h"
#include <sys/statvfs.h>

int T_MMC_vFindMMCSlot(int nDeviceIndex)
{
    return nDeviceIndex;
}

CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex)
{
    return DD_SD_eReadCardType((U32)nDeviceIndex);
}

BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr)
{
    if (!viptr) return FALSE;
    *viptr = VOL_INFO{};
    char* root = U_FILE_psCreateDeviceName("mmc", nDeviceIndex);
    if (!root) return FALSE;
    struct statvfs st
    {
    };
    const int rc = statvfs(DD_PATH_sResolve(root).c_str(), &st);
    H_MEMORY_vFree(root);
    if (rc != 0 || st.f_bsize == 0) return FALSE;
    const unsigned long long unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    viptr->u32BytesPerBlock = (U32)st.f_bsize;
    viptr->u32TotalKB = (U32)((unsigned long long)st.f_blocks * unit / 1024u);
    viptr->u32FreeKB = (U32)((unsigned long long)st.f_bavail * unit / 1024u);
    return TRUE;
}
