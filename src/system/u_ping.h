// Holders of sonar state that a sonar model fills; plain single-word reads and writes.
// Index arguments are 0..3.
#pragma once
#include "lsvc/l_types.h"
#include "system/state.h"

struct GMSG_ADDRESS
{
    U32 MsgAddressType;
    U8 uAddr[16];
};
typedef S32 BEAM;

SYSTEM_STATE U_PING_eGetSystemState(void);
void U_PING_vSetSystemState(SYSTEM_STATE e);
BOOLEAN U_PING_bGetDeepWaterMode(void);
void U_PING_vSetDeepWaterMode(BOOLEAN b);
U32 U_PING_u32GetDepthKnownCnt(void);
void U_PING_vSetDepthKnownCnt(U32 u);
void U_PING_vIncrementDepthKnownCnt(U32 u32IncrementValue);
F32 U_PING_fGetCurrentDepth(void);
void U_PING_vSetCurrentDepth(F32 f);
BEAM U_PING_beamGetBeamSelected(void);
void U_PING_vSetBeamSelected(BEAM b);
S32 U_PING_layeridGetCurrentView(void);
void U_PING_vSetCurrentView(S32 layer);
BOOLEAN U_PING_bGetPlayback(void);   // FALSE
void U_PING_vSetPlayback(BOOLEAN b); // no effect
void U_PING_vInitServerAddress(void);
void U_PING_vGetServerAddress(GMSG_ADDRESS* pOut, U16 u16Index);
void U_PING_vSetServerAddress(GMSG_ADDRESS address, U16 u16Index);
S32 U_PING_s32GetServerMonitorHandle(U16 u16Index);
void U_PING_vSetServerMonitorHandle(S32 handle, U16 u16Index);
// First index whose handle equals the argument, else -1.
S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 handle);
