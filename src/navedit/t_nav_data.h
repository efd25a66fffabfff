// Data exchange services used by the navigation store: the export record header, the byte
// order of single records (host little-endian, wire big-endian) and the conversion of a
// received record into the current version.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "ui/u_view.h"
#include <cstdio>

// Export item header, 8 bytes; u16Size and u16Index are big-endian on the wire.
typedef struct tag_NAV_DATA_STRUCTURE_HEADER
{
    U8 u8Type;    // 1 track, 2 waypoint slot, 3 route, 4 vTrail track; 0 after a refused record
    U8 u8Version; // record version
    U16 u16Size;  // 8 + record bytes; 0 for a version-3 track
    U16 u16Index; // index in the source store
    U16 u16Reserved;
} NAV_DATA_STRUCTURE_HEADER;
static_assert(sizeof(NAV_DATA_STRUCTURE_HEADER) == 8, "export header");

constexpr U8 NAV_DATA_TYPE_TRACK = 1, NAV_DATA_TYPE_SLOT = 2, NAV_DATA_TYPE_ROUTE = 3,
             NAV_DATA_TYPE_VTRAIL = 4;
constexpr U32 NAV_ROUTE_V1_SIZE = 68, NAV_TRACK_V1_SIZE = 2840, NAV_TRACK_V2_SIZE = 8040,
              NAV_VTRAIL_V1_SIZE = 3072;
constexpr U32 NAV_ROUTE_V1_POINTS = 20, NAV_TRACK_V1_DELTAS = 699, NAV_TRACK_V2_DELTAS = 1999;

// Records the highest waypoint-file version seen for a slot (0..2999; others are ignored) in
// a 3000-entry table made on first use, so that waypoints saved by an older version can be
// written again in the current one. pWaypt is not used. The store's scan, at start-up.
void T_NAV_DATA_vFixBadKeelfastIcon(U16 u16Index, U8 u8Version, WAYPOINT* pWaypt);
// Writes again, in the current version, every used slot the scan found in an older file
// version, then forgets the flags. Once, after the store's start-up scan.
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT* pWaypoints);

// A header followed by its record, host order, converted in place to wire order (type 1
// TRACK, 2 slot by its kind, 3 ROUTE; other types: header only).
void T_NAV_DATA_vHostToBigEndian(U8* pSource);
// Header and record (apart) from wire to host order, by type and version; a combination
// this system does not read leaves the record as it was and sets u8Type to 0. The record
// must hold the bytes its type and version take (up to 131 072 for a track).
void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER* pHeader, U8* pSource);
// Headerless records in place (network synchronisation): 1 track, 2 slot by kind (a free
// slot is left alone), 3 route, 16 group header, 17 group body; dataVersion has no effect.
void T_NAV_DATA_vGNDHostToBigEndian(U8 DataType, U8* pSource);
void T_NAV_DATA_vGNDBigEndianToHost(U8 dataVersion, U8 dataType, U8* pSource);
// A host-order header and its record (pSource) raised to version 3 into pDestData (a slot,
// a route or a TRACK); a header for it when pDestHeader is not null. The new u16Size: 36,
// 136, or 0 for a track and for an unknown type (nothing written). Old tracks keep at most
// the deltas they hold (the count is cut to them, the rest of the track zeroed). -1, nothing
// written and a header of type 0, for a record no store can hold: a route over 50 points (a
// version-1 route over 20), a current track over 21 835 deltas, a first delta past the ring.
S32 T_NAV_DATA_nConvertRecord(void* pDestHeader, void* pDestData, const U8* pSource);
// The record behind a header just read from pFile (wire order): refused, with nothing more
// read, unless its type and version come with their length (u16Size - 8, or the file size - 8
// when u16Size is 0): 1/2 with 8 040 (made a current track), 1/3 with 131 072 and u16Size 0,
// 2/3 and 2/2 with 28 (raised to 3; icon 31 named "KF.." becomes 71), 3/3 with 128, 4/1 with
// 3 072 (u8Type 0 then: nothing converts it). A new partition block in host order the caller
// frees, the header in host order; null for a refused or short record.
void* T_NAV_DATA_pvReadItem(FILE* pFile, NAV_DATA_STRUCTURE_HEADER* pHeader);
// Equal counts, first delta, date-time, the four points and names (wide-aware, 20 bytes).
BOOLEAN T_NAV_DATA_bTrackCompareEX(TRACK* pTrack1, TRACK* pTrack2);
// The same on two headers.
BOOLEAN T_NAV_DATA_bTrackHeaderCompare(const TRACK_HEADER* a, const TRACK_HEADER* b);
// The header fields but the date-time, the deltas within the count (x, y, depth) and names.
BOOLEAN T_NAV_DATA_bTrackCompare(TRACK* pTrack1, TRACK* pTrack2);
// Cuts pTemplate in place at its "#" marks into at most nMaxStrings pieces (looking at most
// nMaxMessage - 1 characters far); pStringMarkers[0] is the template. The number of pieces.
int T_NAV_DATA_nSplitString(char* pTemplate, char** pStringMarkers, int nMaxMessage, int nMaxStrings);

// ---- the record stream between the store and a card or the PC link ----------------------
// A stream is items (header + record, wire order) one after the other, cut into 1024-byte
// segments without regard to item boundaries: the saved tracks (stage 1), the waypoint and
// group slots (2), the routes (3). Only version-3 records are produced.

// Stream producers, the XMODEM TRANSMIT_BLOCK_FUNCTION form: fill the next segment (1024
// bytes; the last one shorter) and return its length; 0 when the stream is over (RES_NAV_DATA
// and the staging buffer are then released; later calls return 0). The whole store; the
// store without group slots (points shown, icons above 30 as 0, for peers without groups);
// an export image's slots and routes (no tracks).
U32 T_NAV_DATA_u32FillBufferSegment(U8* pu8Buffer, void* pParam);
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8* pu8Buffer, void* pParam);
U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE* pData, U8* pu8Buffer);
// Opens a stream at its start (a stream left open ends first); takes RES_NAV_DATA until the
// stream has ended. Nothing is opened when the staging buffer cannot be had.
void T_NAV_DATA_vFillBufferInit(void);
// Card exports on the card task's thread, to the "LORVAT" directory T_MMC_pcDeviceMakeDirectory
// chooses: the stream file "DATA.KWR" (slots from stage 2 on, then routes) and "NNN.QT" per
// track (131 080 bytes), of the whole store or of an image of the manager's selection (its
// root "Home" linking the chosen items, copied unlocked; tracks of other units left out).
// Written as "DATA.KWT" and "NNN.QTT" first; only when all are written do the directory's
// other entries (not those beginning with ".", not sub-directories) go and the new files take
// their names. The saving message shows on layer 336 meanwhile; CSNE becomes FALSE and the
// note "Nav data successfully exported to MMC/SD card." or "Export to MMC/SD card failed."
// ends it. RES_NAV_DATA is held while the files are written.
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);
// Draws the saving message (layer 336).
void T_NAV_DATA_vDrawSavingMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The export image of the manager's selection, built in pData (zeroed 3000 slots, 50 routes,
// 50 track headers).
void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE* pData);
// Store group FromIndexGroup and all below it copied into the image as a new child of image
// group ToIndexGroup; the result of the last link, FALSE when the store group does not exist.
BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE* pData, U16 FromIndexGroup,
                                                   U16 ToIndexGroup);
// ---- card import ---------------------------------------------------------------------------
// Unless CBMI is non-zero: asks "Upload Nav Data from SD card?" and on "Yes" (the message-box
// task's thread) imports the "LORVAT" directory of the card in the slot (0 or 1). Card task.
void T_NAV_DATA_vImportFromMMC(int nDeviceID);
// The import: the card's track files (".QT", any case) and stream files (".KWR") into the
// store's import image (slots at their own card index, the first of a repeated index taken;
// route points of slots the file does not hold left out, a route that lost points and has
// no date-time, has an index above 49 or more than 50 points, dropped; other items passed over
// whole, a size below 8 ending the file; a file cut, holding a record that cannot be read or a
// slot of an index past 2999 or a kind no unit streams gives nothing, with a log line),
// then the merge under the unit's root, a collection and the note of what was added ("No new
// nav data found." when nothing). RES_NAV_DATA is held while the card is read and merged, the
// loading message shows on layer 336 and the navigation task holds every key meanwhile.
void T_NAV_DATA_vDoImportFromMMC(void);
// The merge and the note alone (the import's last step).
void T_NAV_DATA_vInsertFromRootToUnit(void);
// Adds below unit group u16ParentIndex what the unit does not have of the image group (its
// groups by header, waypoints and routes by content, tracks by header, fetched whole from the
// card, an item the unit holds elsewhere linked; null: every waypoint, route and track of the
// image the unit holds nowhere, nothing linked but what is added). Shortages set the out-of-memory
// note and end the group's merge. The caller holds RES_NAV_DATA.
void T_NAV_DATA_vInsertNewToUnit(GROUP_HEADER* pGroupHeader, U16 u16ParentIndex);
// The card track whose header matches (the last such file) into pGetTrack (131 072 bytes);
// nothing written when none does. The card's track headers are read once per import.
void T_NAV_DATA_vGetTrackFromMMCByTrackHeader(int nDeviceID, TRACK_HEADER* pTrackHeader, TRACK* pGetTrack);
// The note of an import: "Loaded # tracks, # waypoints # routes and # groups." (groups),
// "Loaded # tracks, # waypoints and # routes." (waypoints or routes), "Loaded # tracks.",
// or "No new nav data found."; out of memory: " Not enough memory to load all nav data.".
void T_NAV_DATA_vShowImportStatus(U32 nGroups, U32 nWaypoints, U32 nRoutes, U32 nTracks,
                                  BOOLEAN bOutOfMemory);
// Draws the loading message (layer 336).
void T_NAV_DATA_vDrawLoadingMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
enum GROUP_MMC_DISPLAY_STRING
{
    MMC_STRING_INITIAL = 0,
    MMC_STRING_ONE_DOT = 1,
    MMC_STRING_TWO_DOT = 2,
    MMC_STRING_THREE_DOT = 3
};
// TRUE while an import runs; the dots stepped (one, two, three, one); the end of the dots
// (the keys given back).
BOOLEAN T_NAV_DATA_vGetMMCLoading(void);
GROUP_MMC_DISPLAY_STRING T_NAV_DATA_vDisplayMMCLoading(void);
void T_NAV_DATA_vStopDisplayMMCLoading(void);
// Receiving a stream: the start (takes RES_NAV_DATA and a staging buffer; the store itself is
// left alone), one block (the XMODEM RECEIVE_BLOCK_FUNCTION form; count 0 does nothing; a
// block that does not go on with an item and starts none, such as the zero fill behind the
// last, is dropped from there on), the commit below and the end (releases the lock and the
// buffer, drops what was not committed). Only headers of the record table are items: type
// 1 versions 1 (2 848 bytes), 2 (8 048) and 3 (size 0: 131 080), type 2 versions 2 and 3 (36),
// type 3 versions 1 and 2 (76) and 3 (136), type 4 version 1 (3 080, then dropped). Received
// tracks wait in files of their own in the data directory's "navrx".
void T_NAV_DATA_vSaveBufferInit(void);
void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8* pu8Buffer, void* pParam);
// After a complete transfer only, before the end call: what was received takes the place of
// the store (until then the store stays as it was), items converted and checked by the
// store; the group tree is then found again (or rebuilt with one root) as at start-up.
void T_NAV_DATA_vSaveBufferCommit(void);
void T_NAV_DATA_vSaveBufferFree(void);
