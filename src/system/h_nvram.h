// The settings files in the data directory. No header, version field or checksum:
//   nvr_entries.dat  slot n = 4 bytes at offset 4n, machine (little-endian) order.
//                    S id "Sabc": slot X(a)*1296 + X(b)*36 + X(c), X = base-36 digit value
//                    ('0'..'9', 'A'..'Z'); S000 is slot 0, SZZZ 46655. NVER 46656, CREV
//                    46657, FFST 46658. Other ids have no slot and are refused.
//   nvr_statbit.dat  1459 little-endian words; bit n%32 of word n/32 set = slot n written.
//   sonar.dat        one SONAR_DATA_BLOCK at offset 0.
//   personal.dat     one PERSONALIZATION_DATA_BLOCK at offset 0.
// Used by the NVRAM task's thread; the guarded erase may be called from others.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include <cstddef>

struct NVR_ENTRY
{
    FOURCHARID id;
    DB_DATA_TYPE data; // only the low 32 bits are stored
};

struct SONAR_DATA_BLOCK
{
    U16 data[254];
};
struct PERSONALIZATION_DATA_BLOCK
{
    U16 data[126];
};
static_assert(sizeof(SONAR_DATA_BLOCK) == 508 && sizeof(PERSONALIZATION_DATA_BLOCK) == 252, "record sizes");

enum NVR_STATE
{
    STATE_ACTIVE = 1,
    STATE_HARDWARE_FAILURE = 2,
    STATE_VIRGIN = 3
};

constexpr U32 NVR_SLOT_COUNT = 46659;
constexpr U32 NVR_BITMAP_WORDS = 1459;
constexpr U32 NVR_HEADER_SLOTS = 20;
constexpr FOURCHARID NVR_UNUSED_HEADER = 0xFFFFFFF0u;
constexpr U32 NVR_NO_VALUE = 0xFFFFFFFFu;
// The two guard codes of the erase; every caller passes both.
constexpr U32 NVR_SCRATCH_CODE1 = 0x5C7A7C41u;
constexpr U32 NVR_SCRATCH_CODE2 = 0xE7A5ED00u;

// Unit header list: the ids the NVRAM task writes as soon as they change.
extern const FOURCHARID s_4chHeader[NVR_HEADER_SLOTS];

// Creates the data and scratch directories; STATE_HARDWARE_FAILURE when the data directory
// is no directory, STATE_VIRGIN when the bitmap file is absent or empty, else STATE_ACTIVE.
NVR_STATE H_NVRAM_eInit(void);
// What the settings files hold, judged before anything is loaded from them.
enum NVR_FILES
{
    NVR_FILES_NEW = 0,          // neither file holds anything: a new unit
    NVR_FILES_CURRENT = 1,      // version word u32Version, every marked slot inside the entries
    NVR_FILES_OTHER_LAYOUT = 2, // as consistent, with another layout's version word (-1 .. -256)
    NVR_FILES_DAMAGED = 3       // anything else (*ppWhy says what): not to be read
};
// Opens the files (for reading only where they cannot be written) and judges them;
// *pu32Found is the version word read (NVR_NO_VALUE when none), *ppWhy a fixed text naming
// the damage ("" otherwise). Either pointer may be null.
NVR_FILES H_NVRAM_eExamine(U32 u32Version, U32* pu32Found, const char** ppWhy);
// TRUE when both settings files are open for writing (opening them if needed).
BOOLEAN H_NVRAM_bSettingsWritable(void);
// Writes the value into the id's slot and marks it in the bitmap. FALSE for an id without a
// slot, or when either write fails.
BOOLEAN H_NVRAM_bWriteFCID(const NVR_ENTRY* pentry);
// Forces nvr_entries.dat and nvr_statbit.dat to storage; the b form reports a failure.
void H_NVRAM_vFlashWriteBack(void);
BOOLEAN H_NVRAM_bFlashWriteBack(void);
// Test seam: how often the write-back has forced the file of handle slot u32Index (2 bitmap,
// 3 entries) to storage so far; 0 for the other slots. Any thread.
U32 H_NVRAM_u32ForcedCount(U32 u32Index);
// Closes the settings files and renames nvr_entries.dat and nvr_statbit.dat to *.bad (an
// older *.bad is replaced), so that damaged files are kept but no longer read. FALSE when
// one of them is still in place.
BOOLEAN H_NVRAM_bMoveSettingsAside(void);
// Reads the id's slot. An id beginning neither with F nor S must be a header id. FALSE (and
// both fields NVR_NO_VALUE once the files were consulted) when there is no stored value.
BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY* pentry);
// Header slot u32ItemNumber (0..19) read as H_NVRAM_bGetItemByID.
BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32ItemNumber, NVR_ENTRY* pentry);
// Slot u32Number into data when written (id untouched).
BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Number, NVR_ENTRY* pentry);
// Walks over the written slots in ascending order (index 0 restarts): the S walk over slots
// 0..46655, the F walk over the special slots. FALSE when the walk is over.
BOOLEAN H_NVRAM_bReadSEntry(U32 index, NVR_ENTRY* pentry);
BOOLEAN H_NVRAM_bReadFEntry(U32 index, NVR_ENTRY* pentry);
// Whole records, forced to storage; TRUE only when every byte moved and the sync worked.
BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK* pSonarData);
BOOLEAN H_NVRAM_bWriteSonarData(const SONAR_DATA_BLOCK* pSonarData);
BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK* p);
BOOLEAN H_NVRAM_bWritePersonalizationData(const PERSONALIZATION_DATA_BLOCK* p);
// The same for any of the four files by handle slot (0 sonar, 1 personal, 2 bitmap,
// 3 entries) at offset 0.
BOOLEAN H_NVRAM_bReadBlock(U32 u32Index, void* pData, U32 u32Size);
BOOLEAN H_NVRAM_bWriteBlock(U32 u32Index, const void* pData, U32 u32Size);
// The guarded erase: with both guard codes removes the four files and returns TRUE. Files
// already open stay open on the removed files, so what this run writes afterwards is lost
// at the next start (a wipe relies on that); otherwise FALSE and nothing changes.
BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2);
// Closes the open files; the next call opens (and creates) them anew.
void H_NVRAM_vCloseFiles(void);
// When the id has a stored value, writes it into the store with priority 2, judged as
// H_NVRAM_eJudgeStoredValue judges it (a refused value is not written; either is logged).
void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID fcid);
// What loading a value read from the settings files makes of it.
enum NVR_LOAD
{
    NVR_LOAD_AS_STORED = 0, // inside its setting's stated range, or the setting states none
    NVR_LOAD_REPAIRED = 1,  // outside it: the setting's rule for a bad value gives the value loaded
    NVR_LOAD_REFUSED = 2    // outside it: not loaded, the setting's owner gives it its default
};
// Judges u32Value, read from the files for setting id, against the setting's stated range
// (menu choices, slider limits, levels, units, ids). *pu32Loaded (may be null) gets the value
// to load: u32Value, or its repair; it is left alone when refused. pcWhy (size bytes, may be
// null) is "" for a value as stored, else says the value, the range and the outcome:
// "11, outside 0 to 10: the default is taken", "7, outside 1 to 3: loaded as 3". Any thread.
NVR_LOAD H_NVRAM_eJudgeStoredValue(FOURCHARID id, U32 u32Value, U32* pu32Loaded, char* pcWhy, size_t size);
// TRUE when the setting's stated range is of signed values (minutes from UTC, offsets, split
// positions, Mercator metres): its word is shown signed. Any thread.
BOOLEAN H_NVRAM_bSignedSetting(FOURCHARID id);
// Test seam: the ids of the settings with a stated range, at most u32Max of them into pIds
// (may be null), in table order; returns how many there are.
U32 H_NVRAM_u32RangedSettings(FOURCHARID* pIds, U32 u32Max);
// Slot of an id, or NVR_NO_VALUE when it has none (S ids with a character outside 0-9, A-Z).
U32 H_NVRAM_u32SlotOf(FOURCHARID id);
