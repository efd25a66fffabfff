// Holders of sonar state; plain reads and writes on any thread. Nothing in this build fills
// them.
#include "system/u_ping.h"
#include <cstring>

// Sizes both per-server arrays and bounds each index check below, so the arrays and the checks
// change together.
constexpr U16 SERVERS = 4;

static SYSTEM_STATE s_eSystemState = STATE_STARTUP;
static BOOLEAN s_bDeepWaterMode = FALSE;
static U32 s_u32DepthKnownCnt = 0;
static F32 s_fCurrentDepth = 0.0f;
static BEAM s_beamSelected = 1;
static S32 s_currentView = -2;
static GMSG_ADDRESS ServerAddress[SERVERS];
static S32 s_s32ServerMonitorHandle[SERVERS];

SYSTEM_STATE U_PING_eGetSystemState(void)
{
    return s_eSystemState;
}
void U_PING_vSetSystemState(SYSTEM_STATE e)
{
    s_eSystemState = e;
}
BOOLEAN U_PING_bGetDeepWaterMode(void)
{
    return s_bDeepWaterMode;
}
void U_PING_vSetDeepWaterMode(BOOLEAN b)
{
    s_bDeepWaterMode = b;
}
U32 U_PING_u32GetDepthKnownCnt(void)
{
    return s_u32DepthKnownCnt;
}
void U_PING_vSetDepthKnownCnt(U32 u)
{
    s_u32DepthKnownCnt = u;
}
void U_PING_vIncrementDepthKnownCnt(U32 u)
{
    // Unsigned addition: a sum past 0xFFFFFFFF wraps round to start again from 0.
    s_u32DepthKnownCnt += u;
}
F32 U_PING_fGetCurrentDepth(void)
{
    return s_fCurrentDepth;
}
void U_PING_vSetCurrentDepth(F32 f)
{
    s_fCurrentDepth = f;
}
BEAM U_PING_beamGetBeamSelected(void)
{
    return s_beamSelected;
}
void U_PING_vSetBeamSelected(BEAM b)
{
    s_beamSelected = b;
}
S32 U_PING_layeridGetCurrentView(void)
{
    return s_currentView;
}
void U_PING_vSetCurrentView(S32 layer)
{
    s_currentView = layer;
}
BOOLEAN U_PING_bGetPlayback(void)
{
    return FALSE;
}
void U_PING_vSetPlayback(BOOLEAN) {}
void U_PING_vInitServerAddress(void)
{
    // Clears the addresses only; the monitor handles keep their values.
    memset(ServerAddress, 0, sizeof ServerAddress);
}
void U_PING_vGetServerAddress(GMSG_ADDRESS* pOut, U16 i)
{
    // With a null pOut or an index of 4 or more nothing is written, so a caller that must notice
    // this presets *pOut.
    if (pOut && i < SERVERS) *pOut = ServerAddress[i];
}
void U_PING_vSetServerAddress(GMSG_ADDRESS a, U16 i)
{
    // An index out of range is dropped without a report; the address is copied, so the caller's
    // own may change afterwards.
    if (i < SERVERS) ServerAddress[i] = a;
}
S32 U_PING_s32GetServerMonitorHandle(U16 i)
{
    // A slot that was never set reads 0, as static storage starts zeroed; -1 answers an index out
    // of range.
    return i < SERVERS ? s_s32ServerMonitorHandle[i] : -1;
}
void U_PING_vSetServerMonitorHandle(S32 h, U16 i)
{
    if (i < SERVERS) s_s32ServerMonitorHandle[i] = h;
}
S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 h)
{
    // The lowest index wins when slots share a handle. While no handle has been set, searching for
    // 0 therefore returns 0, not -1.
    for (S32 i = 0; i < SERVERS; ++i)
        if (s_s32ServerMonitorHandle[i] == h) return i;
    return -1;
}
