// Radar queries of a radar model: neutral answers, as this build has no radar.
#include "system/u_radar.h"
#include <cstring>

F32 U_RADAR_fConvertIdxToRange(U8, U32)
{
    return 0.125f;
}

BOOLEAN U_RADAR_bRadarIpAndMacAddress(U8, char* pIp, char* pMac)
{
    if (pIp) memset(pIp, 0, 16);
    if (pMac) memset(pMac, 0, 18);
    return FALSE;
}
