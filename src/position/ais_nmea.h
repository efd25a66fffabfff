// The NMEA task's AIS target pool s_aAisDB and the calls other tasks make on it: intake of a
// VDM sentence, scan, lookup, time-out, closest approach, the alarm test, ship-type texts.
// Every pool access holds the recursive mutex RES_AIS_DATA (taken after RES_NAV_DATA, never
// before it); the calls below say who takes it.
#pragma once
#include "zuriderev/g_types.h"
#include "position/ais_types.h"

// The pool itself, for ais_InitStruct at NMEA-task start.
AISPOOL* T_NMEA_pAisPool(void);

// Intake of one VDM sentence (from its talker on, without '!'): locks RES_AIS_DATA, decodes
// it with now = IDTM and, on AIS_SUCCESS, recomputes every target's closest approach before
// unlocking. Returns the decoder's status. The NMEA task's thread.
ERRORCODE T_NMEA_u32AisDecodeSentence(char* pSentence);

// TRUE and *ppAisInfo = entry nIndex while 0 <= nIndex < NumOfTargets. No lock: the caller
// holds RES_AIS_DATA.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo** ppAisInfo);
// NumOfTargets, without a lock.
U32 T_NMEA_u32GetAisNumOfTargets(void);
// Index of the first entry with that MMSI, or -1; takes RES_AIS_DATA itself.
S32 T_NMEA_s32GetAisIndex(ULONG nMMSI);
// Removes entry index when IDTM is 960 s or more past its last message: TRUE, and
// *pulRemovedMMSI (may be null) gets its MMSI. The caller holds RES_AIS_DATA and, once it has
// unlocked, tells the AIS target list (T_NAV_vDeleteTargetListIndex) so that the list's lock
// is never taken inside this one.
BOOLEAN T_NMEA_bAisCheckTimeout(ais_DeviceInfo* pAisInfo, UINT index, ULONG* pulRemovedMMSI = nullptr);

// Writes CPA (nautical miles) and TCPA (minutes, 0 when not closing) of every target with a
// position, from own ISOG, IHDG, ILAT and ILON; a target without speed or course counts as
// not moving, an own speed up to 0.25 kn as 0. The caller holds RES_AIS_DATA.
void T_NMEA_vAisCalculateCollisionValue(void);
// TRUE when the target is within SCPA now, or its closest approach is within SCPA and
// comes within STCP minutes (beyond that: both moved STCP minutes ahead). FALSE for a target
// without position or without an own position. The caller holds RES_AIS_DATA.
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo* pAisInfo);
// Text of a ship and cargo type in language nLang (" " for a code without one).
void T_NMEA_vGetShipTypeStr(UINT nShipType, UINT nLang, char* pShipTypeStr);

// Dead reckoning: the point speed knots along cog degrees timeMin minutes on from cur.
void T_NMEA_vCalFuturePos(const POINT* ptCurPointMM, double speed, double cog, double timeMin,
                          POINT* ptFuturePointMM);
