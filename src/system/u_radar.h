// Radar queries of a radar model; this build has no radar.
#pragma once
#include "lsvc/l_types.h"

F32 U_RADAR_fConvertIdxToRange(U8 u8ModelCode, U32 u32Idx); // 0.125
// Clears 16 bytes of pIp and 18 of pMac; FALSE.
BOOLEAN U_RADAR_bRadarIpAndMacAddress(U8 u8ModelCode, char* pIp, char* pMac);
