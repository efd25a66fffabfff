// Task-wide state of the NMEA task, shared by its source files (NMEA task thread only).
#pragma once
#include "lsvc/l_mbox.h"
#include "position/t_nmea.h"
#include "lsvc/h_memory.h"
#include <cstring>

struct NMEA_TASK_STATE
{
    U32 u32SystemState;        // copy of CCST
    BOOLEAN bIgnoreInput;      // received bytes discarded until run
    BOOLEAN bEchoReceivedData; // bridge between the external line and the internal receiver
    U32 u32BridgeLastByte;     // milliseconds of the last bridged byte
    S8 s8AcquisitionPeriod;    // ticks left in the port-scan period
    BOOLEAN bPortScanTimeOut;
    U32 u32SGPP; // last applied source selection
    BOOLEAN bNmeaOutOn;
    NMEA_TALKER_ID_TYPE eNmeaTalkerId;
    U32 u32UbloxGPSFreq;
    BOOLEAN bStartupAutoModeFix;
    U32 u32AcquisitionTimeOut;
    BOOLEAN bGPSDetected, bExtGPSConnected;
    BOOLEAN balready_disconnected, bcompassIdentified, bCompassMenusOn;
    U32 u32DataBoxOption; // copy of SDBO
    char cEfuseOtpString[412];
    char cEfuseLlcString[100];
};
extern NMEA_TASK_STATE g_sNmea;

// Port turn and detection helpers shared between the files.
NMEA_PORT_INFO* T_NMEA_pPortAt(int nIndex);
QUEUE T_NMEA_qTransmit(U8 u8Channel);
QUEUE T_NMEA_qReceive(U8 u8Channel);
// Polls the channel's transmit queue every 100 ms until empty, then 100 ms more.
void T_NMEA_vDrain(U8 u8Channel);
// Prints a "*"-ended format with one value, fills in checksum and CR LF, sends it.
void T_NMEA_vSendSentence(U8 u8Channel, const char* pcFormat, long lValue);
// Posts a message carrying one 32-bit value to the NMEA task's own mailbox.
void T_NMEA_vPostValue(CMD_ID eCmd, S32 s32Value);
// The bridge ends after this much silence (milliseconds).
constexpr U32 NMEA_BRIDGE_IDLE_MS = 10u * 60u * 1000u;
void T_NMEA_vClearScanStatus(U8 u8Channel);
void T_NMEA_vLockChannel(U8 u8Channel);
// After the port turns of a tick: bridge check, scan period, output divider.
void T_NMEA_vTimerTail(void);
void T_NMEA_vHandleTransmit(void);
// Deviation and its direction ('E', 'W', or 0 before any) of the last HDG sentence.
F32 T_NMEA_fMagDeviation(char* pcDirection);
// Internal receiver bytes towards the external line while the bridge is on.
void T_NMEA_vBridgeTouch(void);

// A zeroed message of cmd from the partition allocator; null when none is free.
template <class M> M* T_NMEA_pNewMessage(CMD_ID cmd)
{
    M* m = static_cast<M*>(H_MEMORY_pvMalloc(sizeof(M)));
    if (!m) return nullptr;
    std::memset(static_cast<void*>(m), 0, sizeof(M));
    m->Header.Cmd = cmd;
    return m;
}
// Sends at priority 3 without acknowledgement; a message the mailbox refuses is freed.
template <class M> void T_NMEA_vPost(MBOX mbox, M* m)
{
    if (m && L_MBOX_Send(mbox, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// The channel item of GPS (ISA1 ... ISAK) or GLONASS (ISB1 ...) channel 1 to 20.
inline FOURCHARID T_NMEA_fcidSatellite(int nChannel, bool bGlonass)
{
    const char c = nChannel <= 9 ? (char)('0' + nChannel) : (char)('A' + (nChannel - 10));
    return FOURCHARID('I', 'S', bGlonass ? 'B' : 'A', c);
}

#include "info/t_info.h"

// Menus and layers (t_nmea_menu.cpp).
void T_NMEA_vCreateMenus(void); // the Setup selectors, at run
// The GPS diagnostic view and its information layer, with the view's mode names.
void T_NMEA_vRegisterDiagnosticLayers(DB_TEXT_TABLE pPlayback, DB_TEXT_TABLE pSimulation,
                                      DB_TEXT_TABLE pShop);
// "GPS Receiver Override" again, with Auto and the receivers GPSE and GPSI report.
void T_NMEA_vRegenerateGPSSourcePriorityMenu(void);
// The diagnostic layers, the Nav tab and the source choice, at the first detection.
void T_NMEA_vFirstDetectionMenus(void);
// "Heading Offset" and "Heading Line" in the Nav tab, added or removed.
void T_NMEA_vCompassMenus(BOOLEAN bOn);
// The calibration action: "Compass Calibration Stop" while one runs, else the start item.
void T_NMEA_vCalibrationMenu(BOOLEAN bRunning);
