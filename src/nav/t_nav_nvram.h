// Navigation flash files: one file per waypoint, route and saved track in the data
// directory's "wpts", "routes" and "tracks", and the rolling current-track log
// "cr_track/track.1" (older) and "cr_track/track.2" (being appended to).
//
// Record file "%s/%d" (directory, record index in decimal), little-endian, no padding:
//   0 U32 file-system version 0x24210 | 4 U8 type (1 track, 2 waypoint, 3 route)
//   5 U8 record version 3            | 6 U16 index | 8 the record (28, 128 or 131 072 bytes)
// so a file is exactly 36, 136 or 131 080 bytes. A record is written to a temporary file,
// synced and renamed over the old one, so a power loss leaves the old or the new record.
// The scan moves a file of the wrong size or version aside (name + ".bad") and skips names
// with a dot (temporaries and files moved aside).
//
// Current-track log: a 10-byte base (S32 x, S32 y, U16 depth), then 6-byte records (S16 dx,
// S16 dy, U16 depth), each one ring entry as it stands (a step or a gap mark); a log opened
// by a gap point holds base, the two marks and (1, 1), which marks the base as the start of
// a segment. A trailing partial record (a write cut by a power loss) is ignored and cut off.
//
// Saves and deletes are skipped in the shop demonstration state (or when CCST cannot be
// read) unless bOverridePointOfSale; the log replay and erase act only in normal running.
// The record calls run on the caller's thread, which holds RES_NAV_DATA while it changes the
// store; the log calls are the navigation task's. No call reports failure.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"

constexpr U32 NAV_FS_VERSION = 0x24210;
constexpr U8 NAV_FILE_TRACK = 1, NAV_FILE_WAYPOINT = 2, NAV_FILE_ROUTE = 3;
constexpr U8 NAV_RECORD_VERSION = 3;
constexpr U32 NAV_FILE_HEADER_SIZE = 8;
constexpr S32 NAV_CURRENT_TRACK_ROLL_OVER = 131019; // bytes of track.2 after which it rolls over

typedef struct tag_FILE_HEADER
{
    U32 U32FSVersion;
    U8 u8Type;
    U8 u8Version;
    U16 u16Index;
} FILE_HEADER;
static_assert(sizeof(FILE_HEADER) == NAV_FILE_HEADER_SIZE, "file head");

// Creates each of the four directories that does not exist.
void T_NAV_NVRAM_vInit(void);
// Removes every file of the four directories and the directories; T_NAV_NVRAM_vInit makes
// them again.
void T_NAV_NVRAM_vErase(void);
void T_NAV_NVRAM_vRemoveDir(char* pFullDirName);
// Fills 3000 waypoint slots (with the used count: highest index + 1), 50 routes and 50
// track headers from the directories.
void T_NAV_NVRAM_vScan(TRACK_HEADER* pTrackHeader, WAYPOINT* pWaypoint, S32* pnWaypointsUsed, ROUTE* pRoute);
// One directory ("wpts", "routes" or "tracks" under the data directory, or a full path).
void T_NAV_NVRAM_vScanData(void* pNavData, const char* pDirName, S32* s32Out);

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT* pWaypoint, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveRoute(const ROUTE* pRoute, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveTrack(const TRACK* pTrack, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWaypoint(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteRoute(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteTrack(U16 u16Index, BOOLEAN bOverridePointOfSale);

// Locks RES_STATIC_TRACK and loads saved track nIndex into the one static track (an empty
// track when the file is missing or damaged). The lock stays held until
// T_NAV_NVRAM_vReleaseTrack; every load is paired with a release.
TRACK* T_NAV_NVRAM_pLoadTrack(S32 nIndex);
void T_NAV_NVRAM_vReleaseTrack(void);

// Appends the new ring entry at slot nDeltaIndex (for a gap point the slot of its first mark)
// to track.2; nLastDeltaIndex is the newest entry's slot (0xFFFF when none). A new log
// starts with the point that entry leads to.
void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK* pTrack, U16 nDeltaIndex, const U16 nLastDeltaIndex,
                                       BOOLEAN bGapPoint);
// Rebuilds the current track from track.1 and track.2.
void T_NAV_NVRAM_vScanCurrentTrack(TRACK* pTrack);
// Replays one log into the track; the bytes consumed (whole records only), 0 for a missing,
// empty or damaged file (a damaged one is deleted).
S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK* pTrack, const char* pFullFileName);
void T_NAV_NVRAM_vEraseCurrentTrack(void);
