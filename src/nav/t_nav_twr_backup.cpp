// The store's hashes and exchange of the shared block, delete-all, backup and restore.
#include "nav/t_nav_twr_priv.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "navedit/t_nav_data.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <vector>
// ---- hashes and exchange of the shared block ------------------------------------------------

namespace
{
// Changed only by T_NAV_TWR_vSetFlashHashCorrectFlag; it stays FALSE until some caller sets it.
BOOLEAN s_bIsFlashHashCorrect = FALSE;
constexpr U32 SLOT_BYTES = sizeof(WAYPOINT), ROUTE_BYTES = sizeof(ROUTE);

// Turns the highest shared index into a count: index 41 gives 42 slots, and -1, the value for no
// shared item, gives 0. The upper clamp keeps the copies and hashes below inside the slot array.
U32 SharedSlots(void)
{
    return (U32)std::clamp<S32>(s_state.s_nMaxShareWaypointIndex + 1, 0, SLOTS);
}
U32 SharedRoutes(void)
{
    return (U32)std::clamp<S32>(s_state.s_nMaxShareRouteIndex + 1, 0, NAV_MAX_ROUTES);
}
// Big-endian records of slots [0, nSlots) and routes [0, nRoutes) written at out.
U8* WriteImages(U8* out, U32 nSlots, U32 nRoutes)
{
    for (U32 i = 0; i < nSlots; ++i, out += SLOT_BYTES)
    {
        std::memcpy(out, &s_state.s_aWaypoint[i], SLOT_BYTES);
        // The conversion runs on the copy in out, so the store itself stays in host byte order.
        T_NAV_DATA_vGNDHostToBigEndian(2, out);
    }
    for (U32 i = 0; i < nRoutes; ++i, out += ROUTE_BYTES)
    {
        std::memcpy(out, &s_state.s_aRoute[i], ROUTE_BYTES);
        T_NAV_DATA_vGNDHostToBigEndian(3, out);
    }
    return out;
}
// Hashes the slot records and then the route records that follow them directly. Feeding the first
// result into the second call gives the same CRC as one pass over both ranges.
U32 Crc32(const U8* p, U32 slotBytes, U32 routeBytes)
{
    uLong c = crc32(0L, Z_NULL, 0);
    c = crc32(c, p, slotBytes);
    c = crc32(c, p + slotBytes, routeBytes);
    return (U32)c;
}
// Builds the same big-endian image that goes into the exchanged block, so this hash can be
// compared with one taken over a received block before its records are converted.
U32 HashOf(U32 nSlots, U32 nRoutes)
{
    std::vector<U8> image((size_t)nSlots * SLOT_BYTES + (size_t)nRoutes * ROUTE_BYTES);
    (void)WriteImages(image.data(), nSlots, nRoutes);
    return Crc32(image.data(), nSlots * SLOT_BYTES, nRoutes * ROUTE_BYTES);
}
// Writes byte by byte, so p needs no alignment and the host's byte order does not matter: 0x1234
// is stored as 0x12, 0x34.
void PutBE16(U8* p, U16 v)
{
    p[0] = (U8)(v >> 8);
    p[1] = (U8)v;
}
void PutBE32(U8* p, U32 v)
{
    PutBE16(p, (U16)(v >> 16));
    PutBE16(p + 2, (U16)v);
}
} // namespace

U32 T_NAV_u32HashAllSharedNavData(void)
{
    return HashOf(SharedSlots(), SharedRoutes());
}

// Covers the whole table whatever the partition limits are. Free slots are hashed with whatever
// bytes they still hold, so the result depends on more than the visible items.
U32 T_NAV_u32HashAllNavData(void)
{
    return HashOf(SLOTS, NAV_MAX_ROUTES);
}

// pu8NavData points at the first slot record, past the block header. The lengths come from the
// store's current shared limits and not from the buffer, which must hold at least that many
// records.
U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8* pu8NavData)
{
    return Crc32(pu8NavData, SharedSlots() * SLOT_BYTES, SharedRoutes() * ROUTE_BYTES);
}

// Layout: CRC in bytes 0 to 3, slot count in 4 and 5, route count in 6 and 7, zeros in 8 to 11,
// and the records from NAV_SYNC_HEADER_SIZE on. The caller provides room for all of it; the
// returned end minus p is the block's length.
U8* T_NAV_pGetGroupNavData(U8* p)
{
    const U32 nSlots = SharedSlots(), nRoutes = SharedRoutes();
    PutBE16(p + 4, (U16)nSlots);
    PutBE16(p + 6, (U16)nRoutes);
    PutBE16(p + 8, 0);
    PutBE16(p + 10, 0);
    U8* end = WriteImages(p + NAV_SYNC_HEADER_SIZE, nSlots, nRoutes);
    // The CRC is computed last because it covers the records just written. The counts in the
    // header are not part of it.
    PutBE32(p, Crc32(p + NAV_SYNC_HEADER_SIZE, nSlots * SLOT_BYTES, nRoutes * ROUTE_BYTES));
    return end;
}

U8* T_NAV_pBufferSendSyncedGroupNavDataBack(U8* p)
{
    // The lock is held over the whole build, so the counts, the records and the CRC describe one
    // state of the store.
    NavLock lock;
    return T_NAV_pGetGroupNavData(p);
}

U8* T_NAV_pBufferSendSyncedGroupNavDataToKorrabind(U8* p)
{
    NavLock lock;
    return T_NAV_pGetGroupNavData(p);
}

// Takes both arrays in big-endian order. A refused block leaves the arrays and the store as they
// were; an accepted one leaves the arrays converted to host order.
void T_NAV_vStoreAllSyncedGroupNavDataReceived(WAYPOINT* pNetworkWaypoints, U32 nTotalSyncedWpts,
                                               ROUTE* pNetworkRoutes, U32 nTotalsyncedRoutes)
{
    // Locked before the limits are tested, so they cannot move between the test and the writes.
    // With the first locked slot at 2500, a block of 2499 slots passes and one of 2500 is refused.
    NavLock lock;
    // The block replaces the shared items only: one that reaches the locked ones is refused.
    if (nTotalSyncedWpts > SLOTS || nTotalsyncedRoutes > NAV_MAX_ROUTES ||
        (S32)nTotalSyncedWpts >= s_state.s_nMinLockWaypointIndex ||
        (S32)nTotalsyncedRoutes >= s_state.s_nMinLockRouteIndex || (nTotalSyncedWpts && !pNetworkWaypoints) ||
        (nTotalsyncedRoutes && !pNetworkRoutes))
    {
        log_me("NAVSYNC: block of %u slots and %u routes reaches the locked items, refused",
               (unsigned)nTotalSyncedWpts, (unsigned)nTotalsyncedRoutes);
        return;
    }
    // Converted and checked whole before anything is stored: a bad record refuses the block.
    std::vector<WAYPOINT> slots(pNetworkWaypoints, pNetworkWaypoints + nTotalSyncedWpts);
    std::vector<ROUTE> routes(pNetworkRoutes, pNetworkRoutes + nTotalsyncedRoutes);
    for (WAYPOINT& w : slots)
    {
        // Works on the local copy, so a refusal further on leaves the caller's records
        // unconverted. The second argument picks the record layout, 2 for a slot and 3 for a
        // route.
        T_NAV_DATA_vGNDBigEndianToHost(3, 2, (U8*)&w);
        U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
        if (!(k == NAV_SLOT_FREE || IsWaypointKind(k) || U_NAV_TWR_bIsGroupKind(k)))
        {
            log_me("NAVSYNC: block holds a slot of kind %u, refused", k);
            return;
        }
    }
    for (ROUTE& r : routes)
    {
        T_NAV_DATA_vGNDBigEndianToHost(3, 3, (U8*)&r);
        // The leg count is checked after conversion, as it is meaningless in the wrong byte order.
        if (U_NAV_TWR_u32RouteCount(&r) > NAV_MAX_ROUTE_LEGS)
        {
            log_me("NAVSYNC: block holds a route of %u legs, refused", (unsigned)U_NAV_TWR_u32RouteCount(&r));
            return;
        }
    }
    for (U32 i = 0; i < nTotalSyncedWpts; ++i)
    {
        pNetworkWaypoints[i] = slots[i];
        s_state.s_aWaypoint[i] = slots[i];
        T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[i], (U16)i, FALSE);
    }
    // Shared slots the block does not cover are emptied in memory and in flash. With a block of 10
    // slots and a highest shared index of 14, slots 10 to 14 are cleared.
    for (S32 i = (S32)nTotalSyncedWpts; i <= s_state.s_nMaxShareWaypointIndex; ++i)
    {
        std::memset(&s_state.s_aWaypoint[i], 0, SLOT_BYTES);
        T_NAV_NVRAM_vDeleteWaypoint((U16)i, FALSE);
    }
    for (U32 i = 0; i < nTotalsyncedRoutes; ++i)
    {
        pNetworkRoutes[i] = routes[i];
        s_state.s_aRoute[i] = routes[i];
        T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[i], (U16)i, FALSE);
        // s_RouteBackup follows each save of a route in this file, so it matches what was last
        // written to flash.
        s_state.s_RouteBackup[i] = s_state.s_aRoute[i];
    }
    for (S32 i = (S32)nTotalsyncedRoutes; i <= s_state.s_nMaxShareRouteIndex; ++i)
    {
        std::memset(&s_state.s_aRoute[i], 0, ROUTE_BYTES);
        std::memset(&s_state.s_RouteBackup[i], 0, ROUTE_BYTES);
        T_NAV_NVRAM_vDeleteRoute((U16)i, FALSE);
    }
}

// Takes the records as they are, so the space must already be in host byte order. It returns
// FALSE, with nothing changed, when there are no waypoints or when the counts reach the locked
// items.
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE* pSrcNavData)
{
    NavLock lock;
    if (!pSrcNavData || !pSrcNavData->pWaypoint || pSrcNavData->u16WaypointCount == 0) return FALSE;
    // False for a null route array as well as for a zero count, so m - 1 below cannot go under 0.
    const bool routes = pSrcNavData->pRoute && pSrcNavData->u16RouteCount;
    if (pSrcNavData->u16WaypointCount >= s_state.s_nMinLockWaypointIndex ||
        (routes && pSrcNavData->u16RouteCount >= s_state.s_nMinLockRouteIndex))
        return FALSE;
    U32 n = std::min<U32>(pSrcNavData->u16WaypointCount, SLOTS);
    std::memcpy(s_state.s_aWaypoint, pSrcNavData->pWaypoint, n * SLOT_BYTES);
    s_state.s_nMaxShareWaypointIndex = (S32)n - 1;
    // Free slots are copied into memory but not written to flash.
    for (S32 i = 0; i <= s_state.s_nMaxShareWaypointIndex; ++i)
        if (Kind(i) != NAV_SLOT_FREE) T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[i], (U16)i, FALSE);
    if (routes)
    {
        U32 m = std::min<U32>(pSrcNavData->u16RouteCount, NAV_MAX_ROUTES);
        std::memcpy(s_state.s_aRoute, pSrcNavData->pRoute, m * ROUTE_BYTES);
        s_state.s_nMaxShareRouteIndex = (S16)(m - 1);
        for (U32 i = 0; i < m; ++i)
            if (s_state.s_aRoute[i].u32DateTime != 0)
            {
                T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[i], (U16)i, FALSE);
                s_state.s_RouteBackup[i] = s_state.s_aRoute[i];
            }
    }
    else
        s_state.s_nMaxShareRouteIndex = -1; // no shared route
    return TRUE;
}

// pSlotData holds one big-endian slot record of SLOT_BYTES. It is copied first and converted
// inside the store, so the caller's buffer is not altered.
void T_NAV_vSaveGpWpSlot(U16 slotIndex, void* pSlotData)
{
    if (slotIndex >= SLOTS || !pSlotData) return;
    std::memcpy(&s_state.s_aWaypoint[slotIndex], pSlotData, SLOT_BYTES);
    T_NAV_DATA_vGNDBigEndianToHost(3, 2, (U8*)&s_state.s_aWaypoint[slotIndex]);
    T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[slotIndex], slotIndex, FALSE);
}

// pRoute is big-endian and stays so, since only the store's copy is converted. The copy in
// s_RouteBackup is taken after the conversion and is in host order.
void T_NAV_vSaveRouteSlot(U16 slotIndex, ROUTE* pRoute)
{
    if (slotIndex >= NAV_MAX_ROUTES || !pRoute) return;
    s_state.s_aRoute[slotIndex] = *pRoute;
    T_NAV_DATA_vGNDBigEndianToHost(3, 3, (U8*)&s_state.s_aRoute[slotIndex]);
    T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[slotIndex], slotIndex, FALSE);
    s_state.s_RouteBackup[slotIndex] = s_state.s_aRoute[slotIndex];
}

void T_NAV_vDeleteGpWpSlot(U16 slotIndex)
{
    if (slotIndex >= SLOTS) return;
    T_NAV_vUpdateCurrentRouteArray(slotIndex);
    std::memset(&s_state.s_aWaypoint[slotIndex], 0, SLOT_BYTES);
    T_NAV_NVRAM_vDeleteWaypoint(slotIndex, FALSE);
}

void T_NAV_vDeleteRouteSlot(U16 slotIndex)
{
    if (slotIndex >= NAV_MAX_ROUTES) return;
    std::memset(&s_state.s_aRoute[slotIndex], 0, ROUTE_BYTES);
    // The copy is cleared together with the route, or the deleted route would live on in
    // s_RouteBackup.
    std::memset(&s_state.s_RouteBackup[slotIndex], 0, ROUTE_BYTES);
    T_NAV_NVRAM_vDeleteRoute(slotIndex, FALSE);
}

namespace
{
// What an export record must hold before it may reach the store.
bool ValidSlotRecord(const WAYPOINT& w)
{
    U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
    // Only waypoints and MOBs are held to the icon range. Group records pass on their kind alone,
    // and any other kind, a free slot included, is refused.
    if (k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB) return w.u8Icon < NAV_ICON_COUNT;
    return k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY;
}
// A route passes when it is in use, its leg count fits the array and each leg is a slot number
// within the table. Whether those slots are occupied is not checked.
bool ValidRoute(const ROUTE& r)
{
    U32 n = U_NAV_TWR_u32RouteCount(&r);
    // The count is tested before the loop, which would otherwise read past the end of anWaypoint.
    if (n > NAV_MAX_ROUTE_LEGS || U_NAV_TWR_bRouteFree(&r)) return false;
    for (U32 k = 0; k < n; ++k)
        if (r.anWaypoint[k] >= SLOTS) return false;
    return true;
}
} // namespace

// pSource is a header followed directly by its record, both big-endian. The header is converted
// inside the buffer, so the same buffer must not be passed in a second time.
void T_NAV_vConvertAndSaveItem(U8* pSource)
{
    NAV_DATA_STRUCTURE_HEADER* h = (NAV_DATA_STRUCTURE_HEADER*)pSource;
    U8* rec = pSource + sizeof *h;
    T_NAV_DATA_vBigEndianToHost(h, rec);
    NavLock lock;
    const U16 index = h->u16Index;
    switch (h->u8Type)
    {
    case NAV_DATA_TYPE_SLOT:
    {
        if (index >= SLOTS) break;
        WAYPOINT w = {};
        (void)T_NAV_DATA_nConvertRecord(nullptr, &w, pSource);
        if (!ValidSlotRecord(w))
        {
            log_me("NAVSYNC: slot record %u of kind %u refused", index, U_NAV_TWR_u8Kind(w.u8StatusByte));
            break;
        }
        U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
        // Group records go through T_NAV_bSetGroupSlot for its checks on the id and on self links.
        // Their hash entry is set to 0 because the duplicate hashes describe waypoints only.
        if (k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY)
        {
            if (T_NAV_bSetGroupSlot(U_NAV_TWR_u16GroupId(index), (GROUP_SLOT*)&w))
            {
                RaiseScanLimit(index);
                s_state.s_WaypointHashTable[index] = 0;
            }
        }
        else
            T_NAV_vSaveWaypoint(index, &w, TRUE, FALSE);
        break;
    }
    case NAV_DATA_TYPE_ROUTE:
    {
        if (index >= NAV_MAX_ROUTES) break;
        // Starts from the stored route, so a field that the conversion leaves alone keeps its
        // present value. The store changes only in StoreRoute, after the checks.
        ROUTE r = s_state.s_aRoute[index];
        if (T_NAV_DATA_nConvertRecord(nullptr, &r, pSource) < 0 || !ValidRoute(r))
        {
            log_me("NAVSYNC: route record %u refused", index);
            break;
        }
        StoreRoute(index, &r, TRUE);
        break;
    }
    case NAV_DATA_TYPE_TRACK:
    {
        if (index >= NAV_MAX_TRACKS) break;
        // The track is converted in the loaded buffer, which is released on both paths below. A
        // refused record therefore never reaches flash or the header table.
        TRACK* t = T_NAV_NVRAM_pLoadTrack(index);
        if (T_NAV_DATA_nConvertRecord(nullptr, t, pSource) < 0 ||
            t->sHeader.u16Count > NAV_TRACK_MAX_POINTS || t->sHeader.u16FirstDelta >= NAV_TRACK_DELTAS)
            log_me("NAVSYNC: track record %u refused", index);
        else
        {
            T_NAV_NVRAM_vSaveTrack(t, index, TRUE);
            s_state.s_asTrackHeader[index] = t->sHeader;
            T_NAV_vSetTrackVisibility(index, TRUE);
        }
        T_NAV_NVRAM_vReleaseTrack();
        break;
    }
    default:
        break;
    }
}

void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN b)
{
    s_bIsFlashHashCorrect = b;
}
BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void)
{
    return s_bIsFlashHashCorrect;
}

// ---- delete-all, backup, restore ------------------------------------------------------------

namespace
{
// While s_bBackupHeld is TRUE both pointers own blocks from H_MEMORY_pvMalloc and the counts give
// their records. T_NAV_bRestoreAllWaypointsRoutes frees them.
WAYPOINT* s_pBackupWaypoints = nullptr;
ROUTE* s_pBackupRoutes = nullptr;
U32 s_nBackupWaypoints = 0, s_nBackupRoutes = 0;
BOOLEAN s_bBackupHeld = FALSE;

// Takes the lock for each track although both callers already hold it, so NavLock has to allow
// nested locking by one task.
void DeleteAllTracks(BOOLEAN b)
{
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        NavLock lock;
        if (s_state.s_asTrackHeader[i].u16Count != 0) T_NAV_NVRAM_vDeleteTrack(i, b);
        std::memset(&s_state.s_asTrackHeader[i], 0, sizeof(TRACK_HEADER));
        T_NAV_vSetTrackVisibility(i, TRUE);
    }
}
} // namespace

namespace
{
// A slot the navigation task refers to through a store item, noted once before the slots go.
struct SlotItem
{
    explicit SlotItem(const char* id4) : known(FetchU32(id4, &slot)) {}
    // A failed fetch matches nothing; without known, the default value 0 would pass for a
    // reference to slot 0.
    bool Is(U32 n) const { return known && slot == n; }
    // Must stay declared before known. Members are initialised in declaration order, so in the
    // other order this 0 would overwrite the value FetchU32 had just stored.
    U32 slot = 0;
    bool known;
};
} // namespace

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale)
{
    // Noted under the lock and acted on after it is released, so the navigation task's functions
    // at the end run without this function holding it.
    bool cursor = false, last = false, target = false, grid = false;
    {
        NavLock lock;
        s_state.s_bMultiWaypointAddDelete = TRUE;
        const SlotItem cursorItem("ICWP"), lastItem("CLWC"), targetItem("ITWP"), gridItem("IGWP");
        DeleteAllTracks(bOverridePointOfSale);
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        {
            // Only routes with legs are deleted from flash here, but each route is cleared in
            // memory.
            if (U_NAV_TWR_u32RouteCount(&s_state.s_aRoute[i]) != 0)
            {
                T_NAV_NVRAM_vDeleteRoute(i, bOverridePointOfSale);
                std::memset(&s_state.s_RouteBackup[i], 0, sizeof(ROUTE));
            }
            std::memset(&s_state.s_aRoute[i], 0, sizeof(ROUTE));
        }
        T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
        // The flash store is erased whatever the slots hold, so no group file outlives them.
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        LS_sync();
        for (U16 i = 0; i < SLOTS; ++i)
        {
            if (Kind(i) == NAV_SLOT_FREE) continue;
            cursor = cursor || cursorItem.Is(i);
            last = last || lastItem.Is(i);
            target = target || targetItem.Is(i);
            grid = grid || gridItem.Is(i);
            T_NAV_vUpdateCurrentRouteArray(i);
            // Only the kind is reset; the other bytes of the record stay until the slot is used
            // again.
            s_state.s_aWaypoint[i].u8StatusByte =
                U_NAV_TWR_u8WithKind(s_state.s_aWaypoint[i].u8StatusByte, NAV_SLOT_FREE);
            s_state.s_WaypointHashTable[i] = 0;
        }
        s_state.s_nMaxUsedWaypointIndex = 0;
        WriteSwid(0);
        (void)T_NAV_GROUP_DATA_bBuildRootGroup();
        if (!T_NAV_GROUP_vKeepInputStateMode()) T_NAV_GROUP_vRefreshData();
        // Counted after the root group is rebuilt, so the limits take in its slots. TRUE recounts
        // without moving items.
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        s_state.s_bMultiWaypointAddDelete = FALSE;
        // The chart must not keep the old waypoints' declutter entries.
        T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
        DeclutterRescanBoth();
    }
    if (cursor) T_NAV_vUpdateCursorWaypoint(NAV_NONE);
    if (last) T_NAV_vUnregister_Last_Waypoint_Menu();
    if (target) T_NAV_vRemoveTargetNow();
    if (grid) T_NAV_vRemoveGridNow();
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    T_NAV_vUnregister_Last_Saved_Route_Menu();
}

// Empties tracks and routes in memory and in flash, but removes waypoint slots from flash only:
// their records in memory stay.
void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale)
{
    NavLock lock;
    DeleteAllTracks(bOverridePointOfSale);
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[i])) continue;
        T_NAV_NVRAM_vDeleteRoute(i, bOverridePointOfSale);
        std::memset(&s_state.s_RouteBackup[i], 0, sizeof(ROUTE));
        std::memset(&s_state.s_aRoute[i], 0, sizeof(ROUTE));
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        if (ItemIs("CLRT", i)) T_NAV_vUnregister_Last_Saved_Route_Menu();
    }
    for (U16 i = 0; i < SLOTS; ++i)
        T_NAV_NVRAM_vDeleteWaypoint(i, bOverridePointOfSale);
    WriteSwid(0);
}

// Copies the shared slots and routes only; locked items are not part of the backup. One backup can
// be held at a time, and a second call returns FALSE until a restore has used up the first.
BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void)
{
    if (s_bBackupHeld) return FALSE;
    const U32 nSlots = SharedSlots(), nRoutes = SharedRoutes();
    // At least one record is requested, so an empty store does not ask for zero bytes and a null
    // result can be read as a failure.
    WAYPOINT* w = (WAYPOINT*)H_MEMORY_pvMalloc(std::max<U32>(nSlots, 1) * SLOT_BYTES);
    ROUTE* r = (ROUTE*)H_MEMORY_pvMalloc(std::max<U32>(nRoutes, 1) * ROUTE_BYTES);
    if (!w || !r)
    {
        if (w) H_MEMORY_vFree(w);
        if (r) H_MEMORY_vFree(r);
        return FALSE;
    }
    std::memcpy(w, s_state.s_aWaypoint, nSlots * SLOT_BYTES);
    std::memcpy(r, s_state.s_aRoute, nRoutes * ROUTE_BYTES);
    s_pBackupWaypoints = w;
    s_pBackupRoutes = r;
    s_nBackupWaypoints = nSlots;
    s_nBackupRoutes = nRoutes;
    s_bBackupHeld = TRUE;
    return TRUE;
}

// Puts the backup back and then gives it up, so it works once per backup. Shared items added since
// are removed: with 20 slots saved and a highest shared index of 24, slots 20 to 24 are cleared.
BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void)
{
    if (!s_bBackupHeld) return FALSE;
    for (U32 i = 0; i < s_nBackupWaypoints; ++i)
    {
        s_state.s_aWaypoint[i] = s_pBackupWaypoints[i];
        T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[i], (U16)i, FALSE);
    }
    for (S32 i = (S32)s_nBackupWaypoints; i <= s_state.s_nMaxShareWaypointIndex; ++i)
    {
        std::memset(&s_state.s_aWaypoint[i], 0, SLOT_BYTES);
        T_NAV_NVRAM_vDeleteWaypoint((U16)i, FALSE);
    }
    for (U32 i = 0; i < s_nBackupRoutes; ++i)
    {
        s_state.s_aRoute[i] = s_pBackupRoutes[i];
        T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[i], (U16)i, FALSE);
        s_state.s_RouteBackup[i] = s_state.s_aRoute[i];
    }
    for (S32 i = (S32)s_nBackupRoutes; i <= s_state.s_nMaxShareRouteIndex; ++i)
    {
        std::memset(&s_state.s_aRoute[i], 0, ROUTE_BYTES);
        std::memset(&s_state.s_RouteBackup[i], 0, ROUTE_BYTES);
        T_NAV_NVRAM_vDeleteRoute((U16)i, FALSE);
    }
    // Recounted only now, because the clearing loops above need the limits from before the
    // restore.
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    H_MEMORY_vFree(s_pBackupWaypoints);
    H_MEMORY_vFree(s_pBackupRoutes);
    s_pBackupWaypoints = nullptr;
    s_pBackupRoutes = nullptr;
    s_bBackupHeld = FALSE;
    return TRUE;
}

// Writes the whole table to flash, free slots and empty routes included, and brings s_RouteBackup
// in line with it.
void T_NAV_vSolidStoreAllWaypointsRoutes(void)
{
    for (U16 i = 0; i < SLOTS; ++i)
        T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[i], i, FALSE);
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[i], i, FALSE);
        s_state.s_RouteBackup[i] = s_state.s_aRoute[i];
    }
}
