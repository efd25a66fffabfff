// Saved track headers and track appearance. Up to 50 finished tracks are kept: their points
// only in their files, their 60-byte headers in a table here. Appearance lives in settings
// items, written with priority 2: visibility bit i of SNTV (tracks 0-31) or bit i - 32 of
// SNV2 (32-49), set = visible, visible when the item is absent; the line style (TRACK_STYLE)
// and the colour index in nibble i & 7 of SNS1..SNS8 and SNC1..SNC8 (item i / 8 + 1).
// Defaults of a new track: SNDS (style), SNRC (colour; 16 = random), SNDV (visible).
//
// Header changes take RES_NAV_DATA (before RES_STATIC_TRACK, never after it).
#pragma once
#include "graphics/g_icon.h"
#include "lsvc/l_types.h"
#include "nav/u_nav.h"
#include "position/ais_types.h"

enum TRACK_STYLE
{
    TRACK_STYLE_BREADCRUMBS = 0,
    TRACK_STYLE_SHORT_DASHED_LINE = 1,
    TRACK_STYLE_THIN_LINE = 2,
    TRACK_STYLE_WIDE_LINE = 3
};
constexpr U32 NAV_TRACK_STYLE_UNKNOWN = 4;  // style item absent
constexpr U32 NAV_TRACK_COLOR_UNKNOWN = 16; // colour item absent
constexpr U32 NAV_TRACK_COLOR_RANDOM = 16;  // SNRC: a random colour 0..14 per new track

// Clears the header table and fills it from the "tracks" directory: the store's start-up.
void T_NAV_vLoadTrackHeaders(void);

// Saves a finished track in the first free slot, named sName or "%02d" of slot + 1 when
// sName is null, with the default appearance; the slot, or 0xFFFF when all 50 are used.
U16 T_NAV_nAddTrack(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale);
// Renames track n in its file and in the table; nothing for n of 50 or more.
void T_NAV_vRenameTrack(U32 n, char* sName);
// Deletes track n (its file, its header) and makes its slot visible; nothing above 49.
void T_NAV_vDeleteTrack(U32 n, BOOLEAN bOverridePointOfSale);
// Header n with its name widened for the language; null above 49. No lock.
TRACK_HEADER* T_NAV_pGetTrackHeader(U32 n);
// Copies the name (at most nLimit bytes, byte nLimit - 1 set to 0, widened), the point count
// and the date-time of track n; nothing above 49.
void T_NAV_vCopyTrackInfo(U32 n, char* sName, U32 nLimit, U16* pu16Count, U32* pu32DateTime);
// The used slots, sorted by name (wide-aware, whole name); pu16Indexes holds 50.
void T_NAV_vGetTracks(U32* pnCount, U16* pu16Indexes);

BOOLEAN T_NAV_bGetTrackVisibility(U32 n);
void T_NAV_vSetTrackVisibility(U32 n, BOOLEAN bVisible);
// The style / colour nibble of track n, or NAV_TRACK_STYLE_UNKNOWN / NAV_TRACK_COLOR_UNKNOWN
// when its item is absent. The setters write (value & 15), keeping the item's other nibbles;
// TRUE when stored, FALSE above 49 or when a stronger writer holds the item.
U32 T_NAV_nGetTrackStyle(U32 n);
BOOLEAN T_NAV_bSetTrackStyle(U32 n, U32 u32Style);
U32 T_NAV_nGetTrackColor(U32 n);
BOOLEAN T_NAV_bSetTrackColor(U32 n, U32 u32Color);

// Iterator over the visible tracks whose box overlaps the square of half side nMMClipLimit
// round pptCenterMM: start with *pnIndex -1; TRUE with *ppTrackHeader set, FALSE past 49.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT* pptCenterMM, S32 nMMClipLimit, S32* pnIndex,
                                 TRACK_HEADER** ppTrackHeader);

// The same on a data space (null: the live table).
TRACK_HEADER* T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE* pData, U32 n);
void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE* pData, U32 n);
// In a space the caller picks the slot (0xFFFF for 50 or more); a full space has its group
// tree collected first.
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE* pData, TRACK* pTrack, U32 u32DateTime, char* sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex);

// ==== the waypoint slot store =============================================================
// 3000 slots (waypoints, temporary waypoints, man-overboard points and group slots), a
// CRC-16 per slot, 50 routes with the copy of each as last written, and the share/lock
// partitions: shared items fill from slot 0 up, locked ones from the top down, with a
// separator in the gap. Calls marked "locks" take RES_NAV_DATA themselves; the others expect
// a caller that needs a consistent view to hold it. Indices of 0xFFFF mean none; results of
// 0xFFFF and FALSE mean no such item or no room, never a fatal error.

// ---- slots (locks: all but the pointer, compare, iterator, counters and hashes) ----------
WAYPOINT* T_NAV_pGetWaypoint(U32 n); // the slot, its name widened (null for 0xFFFF)
// The slot array itself where reading a slot widens no name (a narrow language), else null:
// passes over every slot then read it directly instead of through the accessor for each.
WAYPOINT* T_NAV_pGetWaypointsIfNarrow(void);
void T_NAV_vCopyWaypoint(U32 n, WAYPOINT* p);
U8 T_NAV_u8GetWaypointIcon(U32 n);
void T_NAV_vCopyWaypointName(U32 n, char* s, U32 nLimit);
void T_NAV_vCopyWaypointPoint(U32 n, POINT* p);
BOOLEAN T_NAV_bWaypointCompare(WAYPOINT* a, WAYPOINT* b); // all but the status byte
// A new waypoint of kind 1, 2 or 3 in a slot its share bit allows; the slot or 0xFFFF.
// Without bImport an empty name gets the next default name. Kinds 1 and 3 are written.
U16 T_NAV_u16WaypointAdd(WAYPOINT* p, BOOLEAN bImport, BOOLEAN bFromGateway);
U16 T_NAV_nAddWaypoint(WAYPOINT* p, BOOLEAN bImport);
// Overwrites slot n (kind 1 unless the record is kind 3) and its file.
void T_NAV_vSaveWaypoint(U32 n, WAYPOINT* p, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
// Frees slot n; TRUE only for a waypoint or man-overboard point (whose file goes too).
BOOLEAN T_NAV_bDeleteWaypoint(U32 n, BOOLEAN bOverridePointOfSale);
// The steps after a slot was freed (references dropped, declutter rebuilt); with bUnLock
// releases the caller's RES_NAV_DATA once.
void T_NAV_vProcessWaypointDeletion(U32 n, BOOLEAN bUnLock);
BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 n);  // kind 2 only; declutter rescan
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 n); // kind 2 only; no declutter work
void T_NAV_vMakeWaypointPermanent(U32 n);
// Nearest waypoint (kinds 1-3) inside the square of half side max(width, length), by
// Manhattan distance with the x difference taken across the date line; lower slot on ties.
U16 T_NAV_nFindNearbyWaypoint(POINT ptMM, S32 nWidthMM, S32 nLengthMM, U16 nDirection);
U16 T_NAV_nFindWaypointAtPosition(POINT ptMM, BOOLEAN bIncludeNonLocalWaypoints);
BOOLEAN T_NAV_bWaypointsExist(void);
int T_NAV_TWR_nGetWaypointCount(void);     // kinds 1 and 3
int T_NAV_TWR_nGetGroupVisibleCount(void); // kind 16
int T_NAV_TWR_nGetGroupTotalCount(void);   // kinds 16 and 17
U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void); // the scan limit
BOOLEAN T_NAV_bScanWaypoints(S32* pnIndex, WAYPOINT** ppWaypoint, BOOLEAN bOnlyScanRemote);
void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bSet); // clearing it rescans the declutter
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void);
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable);
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable);
void T_NAV_TWR_vEvalWP(U32 n, double* dLat, double* dLon, float* fDist);

// ---- default-name counter SWID --------------------------------------------------------------
BOOLEAN T_NAV_bConvertW2NforWaypointName(const char* pString, int nIndex);
void T_NAV_vUpdateWaypointCounter(U32 n);
S32 T_NAV_s32GetMaxWayPointCounter(void);
void T_NAV_vCancelWaypointCounterIncrease(void);

// ---- hashes ----------------------------------------------------------------------------------
U16 T_NAV_TWR_u16HashWaypoint(WAYPOINT* p);
void T_NAV_vUpdateWaypointHashTableItem(U16 n);
const U16* T_NAV_TWR_pu16GetWaypointsHash(void);
void T_NAV_TWR_vHashWaypoints(void);

// The store's start: every slot, route and track header from the files, the group tree.
void T_NAV_vInitTracksWaypointsRoutes(void);

// ---- waypoint partitions --------------------------------------------------------------------
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic); // locks; FALSE also compacts
U16 T_NAV_u16MoveWaypoint(int nOldIndex);                       // locks; new slot or 0xFFFF
BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared);
BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bNotShared);
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared);
S16 T_NAV_s16GetMaxShareWaypointIndex(void);
S16 T_NAV_s16GetMinLockWaypointIndex(void);
S16 T_NAV_s16GetSeperateWaypointIndex(void);
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable);

// ---- group slots ----------------------------------------------------------------------------
enum COMPARE_STYLE
{
    FIND_GROUPHEADER_IN_GROUP = 0,
    FIND_WAYPOINT_IN_GROUP = 1,
    FIND_ROUTE_IN_GROUP = 2,
    FIND_TRACK_IN_GROUP = 3
};
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared); // caller holds the lock; group id or 0xFFFF
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared);
void T_NAV_vFreeGroupSlot(U16 id);
void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE* pData, U16 id);
GROUP_SLOT* T_NAV_pGetGroupSlot(U16 id);
GROUP_SLOT* T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id);
GROUP_SLOT* T_NAV_pGetGroupSlotFromMMC(U16 id);
// Writes a header or body (locks); FALSE with a note for a bad id or a self-linked body.
BOOLEAN T_NAV_bSetGroupSlot(U16 id, GROUP_SLOT* p);
BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id, GROUP_SLOT* p);
const char* T_NAV_pcGetGroupSlotError(void); // the last note of T_NAV_bSetGroupSlot
GROUP_HEADER* T_NAV_pGetRootSlotFromMMC(void);
GROUP_SLOT* T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE* pData);
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE* pData);
BOOLEAN T_NAV_bIsNotSharedLink(U16 id);
BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE* pData, U16 id);
BOOLEAN T_NAV_bGroupCompare(GROUP_HEADER* a, GROUP_HEADER* b);
BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 indexGroup, U16 nUidLinkToAdd);
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 indexRoute, U16 nUidLinkToAdd);
U16 T_NAV_u16FindInGroup(COMPARE_STYLE compareStyle, void* pDataInMMC, U16 index);
BOOLEAN T_NAV_bFindRouteInGroup(ROUTE* pDataInMMC, NAV_DATA_SPACE* pData, U16 index);

// ---- routes ---------------------------------------------------------------------------------
U16 T_NAV_u16RouteAdd(ROUTE* p); // locks; slot or 0xFFFF (also for a route with nothing in it)
U16 T_NAV_nAddRoute(ROUTE* p);   // the same, and CLRT
BOOLEAN T_NAV_bSaveRoute(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale);
void T_NAV_vRouteStore(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
ROUTE* T_NAV_pGetRoute(U32 n);
void T_NAV_vCopyRoute(U32 n, ROUTE* p);
BOOLEAN T_NAV_bDeleteRoute(U32 n, BOOLEAN bOverridePointOfSale);
void T_NAV_vGetRoutes(U32* pnCount, U16* pu16Indexes);
U16 T_NAV_TWR_u16GetMaxUsedRoute(void);
BOOLEAN T_NAV_bScanRoutes(S32* pnIndex, ROUTE** ppRoute);
U16 T_NAV_u16FindRoute(ROUTE* p);
U16 T_NAV_u16FindRouteByPts(ROUTE* p);
U16 T_NAV_u16FindRouteEx(ROUTE* p, NAV_DATA_SPACE* pData);
BOOLEAN T_NAV_bCompareRoutes(ROUTE* a, ROUTE* b);
BOOLEAN T_NAV_bCompareRoutes1(ROUTE* a, ROUTE* b);
BOOLEAN T_NAV_bCompareRoutesEX(ROUTE* a, ROUTE* b, NAV_DATA_SPACE* pData);
BOOLEAN T_NAV_bWaypointUsedInRoute(U32 n, ROUTE* p);
BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U32 n);
U32 T_NAV_vGetRoutesUsingWaypoint(U32 n, S32* routeList); // five cells, newest first
BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U32 n, char* returnString);
S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(S32 n);
BOOLEAN T_NAV_bStoreOldRoute(U32 n);
ROUTE* T_NAV_pGetOldRoute(U32 n);
BOOLEAN T_NAV_bCheckCurrentRoute(ROUTE* p);

// ---- route partitions -----------------------------------------------------------------------
U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared);
S16 T_NAV_s16GetMaxShareRouteIndex(void);
S16 T_NAV_s16GetMinLockRouteIndex(void);
S16 T_NAV_s16GetSeperateRouteIndex(void);
U16 T_NAV_u16MoveRoute(U16 nOldIndex);
BOOLEAN T_NAV_bProcessRouteWaypoints(U16 nOldIndex, U16 nNewIndex);
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);

// ---- declutter tables -----------------------------------------------------------------------
// The large waypoint icons by icon number; the declutter box is 1.5 x the first one's size.
extern const ICON* const g_NAV_Icons_Large[NAV_ICON_COUNT];
enum DCLTR_TABLE
{
    DCLTR_TABLE_RIGHT = 0,
    DCLTR_TABLE_LEFT = 1,
    DCLTR_TABLE_BOTH = 2
};
constexpr S32 NAV_DECLUTTER_NONE = 0x7FFFFFFF; // no neighbour to the east
constexpr S32 NAV_DECLUTTER_OVERLAP = -1;      // icons overlap
void T_NAV_TWR_vSetDeclutterFlag(U32 nSrcIdx, U32 nCompareIdx, U32 nChartScale, S32* table);
void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable); // locks
void T_NAV_TWR_vInitialScan(void);                          // locks
void T_NAV_TWR_vDeclutterWaypointsAdd(U32 n);
S32* T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane);
void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable);

// ---- sorted lists ---------------------------------------------------------------------------
struct tag_ST_POINT_TYPE_INDEX;
enum NAV_WPT_SORT_ORDER
{
    NAV_WPT_SORT_BY_NAME = 0,
    NAV_WPT_SORT_BY_TIME = 1,
    NAV_WPT_SORT_BY_DISTANCE = 2,
    NAV_WPT_SORT_BY_WAYPOINTS = 3,
    NAV_WPT_SORT_BY_KEELFASTS = 4,
    NAV_WPT_SORT_BY_ROUTES = 5,
    NAV_WPT_SORT_BY_VTRAILS = 6
};
void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eSortBy, U32* pnCount, U16* pu16Indexes,
                               BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints);
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eSortBy, U32* pnCount,
                                struct tag_ST_POINT_TYPE_INDEX* patSortedList, BOOLEAN bIncludeTempWaypoints,
                                BOOLEAN bIncludeNonLocalWaypoints, BOOLEAN bUnauvoConnected,
                                BOOLEAN bInclVtrailStartEnd);
void T_NAV_vGetTwrPointName(struct tag_ST_POINT_TYPE_INDEX* p, char* pBuf, int nBufLen,
                            BOOLEAN bIncludeStartEnd);
void T_NAV_vGetTwrPointDateTime(struct tag_ST_POINT_TYPE_INDEX* p, U32* pu32DateTime, POINT* pptTWR);
double T_NAV_dGetTwrPointDistance(struct tag_ST_POINT_TYPE_INDEX* p);
int T_NAV_nCompareWaypointsByName(const void* a, const void* b);
int T_NAV_nCompareWaypointsByTime(const void* a, const void* b);
int T_NAV_nCompareWaypointsByDistance(const void* a, const void* b);
int T_NAV_nCompareTwrPointsByName(const void* a, const void* b);
int T_NAV_nCompareTwrPointsByTime(const void* a, const void* b);
int T_NAV_nCompareTwrPointsByDistance(const void* a, const void* b);
int T_NAV_nCompareRouteNames(const void* a, const void* b);
int T_NAV_nCompareTracks(const void* a, const void* b);

// ---- hashes and exchange of the shared block ------------------------------------------------
// Sync buffer (big-endian): U32 CRC-32 of the records, U16 slot count (max share edge + 1),
// U16 route count (route max share edge + 1), two U16 0, then 28-byte slots and 128-byte
// routes. A buffer passed in must hold 12 + 3000 x 28 + 50 x 128 bytes.
constexpr U32 NAV_SYNC_HEADER_SIZE = 12;
constexpr U32 NAV_SYNC_BUFFER_MAX = NAV_SYNC_HEADER_SIZE + NAV_MAX_WAYPOINT_SLOTS * 28 + NAV_MAX_ROUTES * 128;
U32 T_NAV_u32HashAllSharedNavData(void);
U32 T_NAV_u32HashAllNavData(void);
U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8* pu8NavData);
U8* T_NAV_pGetGroupNavData(U8* p);
U8* T_NAV_pBufferSendSyncedGroupNavDataBack(U8* p);
U8* T_NAV_pBufferSendSyncedGroupNavDataToKorrabind(U8* p);
// Replaces the shared block by received big-endian records; a block that would reach the
// locked items (or counts above the tables) is refused whole.
void T_NAV_vStoreAllSyncedGroupNavDataReceived(WAYPOINT* pNetworkWaypoints, U32 nTotalSyncedWpts,
                                               ROUTE* pNetworkRoutes, U32 nTotalsyncedRoutes);
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE* pSrcNavData);
void T_NAV_vSaveGpWpSlot(U16 slotIndex, void* pSlotData);
void T_NAV_vSaveRouteSlot(U16 slotIndex, ROUTE* pRoute);
void T_NAV_vDeleteGpWpSlot(U16 slotIndex);
void T_NAV_vDeleteRouteSlot(U16 slotIndex);
// One export item (big-endian header and record); records that fail their checks are
// dropped with a log line.
void T_NAV_vConvertAndSaveItem(U8* pSource);
void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN b);
BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void);

// ---- delete-all, backup, restore ------------------------------------------------------------
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale);
void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void);
BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void);
void T_NAV_vSolidStoreAllWaypointsRoutes(void);

// ---- data spaces and the card-import buffer -------------------------------------------------
// One descriptor; FALSE-like (null tables, counts 0) when memory cannot be had.
void T_NAV_vInitializeNavDataBuffer(void);
void T_NAV_vFreeNavDataBuffer(void);
NAV_DATA_SPACE* T_NAV_nGetSelectNavDataSpace(void);
void T_NAV_vInitializeImportingBuffer(void);
void T_NAV_vFreeImportingBuffer(void);
void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 n);
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void);
WAYPOINT* T_NAV_pGetWaypointEX(NAV_DATA_SPACE* pData, U32 n);
U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport);
BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE* pData);
U16 T_NAV_TWR_u16FindWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p);
WAYPOINT* T_NAV_pGetWaypointFromMMC(U32 n);
WAYPOINT* T_NAV_pGetWaypointDataSpaceOnMMC(void);
U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_u16GroupAddFromMMC(WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_nAddGroupFromMMC(WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_u16ReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport);
U16 T_NAV_nReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport);
ROUTE* T_NAV_pGetRouteEX(NAV_DATA_SPACE* pData, U32 n);
BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN b);
U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared);
U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE* pData, ROUTE* p);
U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE* pData, ROUTE* p);
void T_NAV_vRouteStoreEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b);
void T_NAV_vSaveRouteEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b);
ROUTE* T_NAV_pGetRouteFromMMC(U32 n);
U16 T_NAV_u16FindAvailableRouteFromMMC(void);
void T_NAV_vSaveRouteFromMMC(U32 n, ROUTE* p, BOOLEAN b);
// Header n of the import buffer (null at 50 or above, or without a buffer).
TRACK_HEADER* T_NAV_pGetTrackHeaderFromMMC(U32 n);
// The first free import header takes the track's header with the date-time (locks); the
// points stay with the caller; sName and the flag are not used. The slot, or 0xFFFF.
U16 T_NAV_nAddTrackFromMMC(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale);

// The AIS target nearest ptMM by constant-course distance, within fMaxDistNM nautical miles (0
// or less: any distance); among equal distances the later target. FALSE (*ppAisInfo NULL) when
// SAIS is off, the point has no degrees or no target with a position is found. The caller holds
// RES_AIS_DATA.
BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT* ptMM, double fMaxDistNM, ais_DeviceInfo** ppAisInfo);
