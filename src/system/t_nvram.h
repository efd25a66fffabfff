// The NVRAM task (task NVRTASK, mailbox M_NVRAM, published as TNVR): loads the settings
// files into the store at start, writes the unit header items as soon as they change, and
// every other changed setting every 10 minutes, on SEMA_NVRAM_UPDATE and at shutdown.
#pragma once
#include "lsvc/message.h"
#include "system/datadict.h"
#include "system/h_nvram.h"

// CMD_ID_WRITE_TO_HEADER / CMD_ID_WRITE_TO_NVR
struct MSG_NVRAM_WRITE_TO_HEADER
{
    GENERIC_MESSAGE Header;
    FOURCHARID id;
};
typedef MSG_NVRAM_WRITE_TO_HEADER MSG_NVRAM_WRITE_TO_NVR;

// CMD_ID_READ_SONAR_DATA / CMD_ID_WRITE_SONAR_DATA: the caller's record; bSuccess = result.
struct MSG_READ_SONAR_DATA
{
    GENERIC_MESSAGE Header;
    SONAR_DATA_BLOCK* pSonarData;
    BOOLEAN bSuccess;
};
typedef MSG_READ_SONAR_DATA MSG_WRITE_SONAR_DATA;

// CMD_ID_READ_PERSONALIZED / CMD_ID_WRITE_PERSONALIZED
struct MSG_READ_PERSONALIZED
{
    GENERIC_MESSAGE Header;
    PERSONALIZATION_DATA_BLOCK* pPersonData;
    BOOLEAN bSuccess;
};
typedef MSG_READ_PERSONALIZED MSG_WRITE_PERSONALIZED;

// Version word of the present file layout.
constexpr U32 NVR_VERSION = 0xFFFFFFF8u;

void T_NVRAM_vMain(void);
// The file check at start: creates, checks the version, starts anew on a layout change (a
// consistent header with another layout's version word). Damaged files (anything else) are
// moved aside (*.bad, logged) and the unit starts anew. Files that can be read but not
// written are loaded and nothing is saved; when there are none to read (or damaged ones
// cannot be moved) the unit runs on its defaults and saves nothing.
void T_NVRAM_vInitHardware(void);
// The full save: header items whose last write failed, every F and S value the files do not
// hold yet (or hold differently), and the other header items; nothing without a published
// CCST (TRUE). FALSE when a value could not be written or forced to storage.
BOOLEAN T_NVRAM_bHandleDataSave(void);
// Shutdown saves finished so far: the orderly shutdown tells the NVRAM task's own
// acknowledgement from a late one of another task by it.
U32 T_NVRAM_u32ShutdownSaves(void);
// Milliseconds to the next periodic save; 0 without the save timer (also after a shutdown).
TICKS T_NVRAM_tSaveTimerRemaining(void);
// Result of the last shutdown save.
BOOLEAN T_NVRAM_bShutdownSaveOk(void);
// Slot (0..19) of an id in the header list, or 0xFFFFFFFF.
U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id);
