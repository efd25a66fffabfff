// The store's declutter tables and sorted lists.
#include "nav/t_nav_twr_priv.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/texts.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "position/nv.h"
#include "system/language.h"
#include <cstdlib>

namespace
{
// One entry per slot for each pane. An entry holds NAV_DECLUTTER_NONE, NAV_DECLUTTER_OVERLAP, or
// the map-unit x distance to the nearest slot to its right on roughly the same row. Both tables
// use the slot number as index.
S32 s_bDeclutterWaypoints[SLOTS];
S32 s_bDeclutterWaypointsLeft[SLOTS];
// While nonzero, the full scans return before touching either table, so the last results stay in
// place.
S32 s_bTemporarilyDisableDeclutterScan = 0;
} // namespace
// ---- declutter tables -----------------------------------------------------------------------

const ICON* const g_NAV_Icons_Large[NAV_ICON_COUNT] = {
    &nav_large_waypoint1,
    &nav_large_home1,
    &nav_large_cross1,
    &nav_large_fish1,
    &nav_large_duck1,
    &nav_large_buoy1,
    &nav_large_anchor1,
    &nav_large_airport1,
    &nav_large_camp1,
    &nav_large_danger1,
    &nav_large_gas1,
    &nav_large_rocks1,
    &nav_large_weed1,
    &nav_large_wreck1,
    &nav_large_phone1,
    &nav_large_restaurant1,
    &nav_large_beverage1,
    &nav_large_moor1,
    &nav_large_pier1,
    &nav_large_slip1,
    &nav_large_boatramp1,
    &nav_large_circle,
    &nav_large_diamond,
    &nav_large_flag,
    &nav_large_pattern,
    &nav_large_shower,
    &nav_large_water,
    &nav_large_timber,
    &nav_large_waypoint_recording,
    &nav_large_waypoint_snapshot,
    &nav_large_mob,
    &nav_large_bad_ice_hole,
    &nav_large_bass,
    &nav_large_beach,
    &nav_large_beacon,
    &nav_large_car,
    &nav_large_coast_guard,
    &nav_large_crack_in_ice,
    &nav_large_dam,
    &nav_large_drop_off,
    &nav_large_fine_cross,
    &nav_large_good_catch,
    &nav_large_good_ice_hole,
    &nav_large_grass,
    &nav_large_gravel,
    &nav_large_grouse,
    &nav_large_ice,
    &nav_large_information,
    &nav_large_lobster,
    &nav_large_mackeral,
    &nav_large_mud,
    &nav_large_no_anchor,
    &nav_large_no_horn,
    &nav_large_panfish,
    &nav_large_picnic,
    &nav_large_playground,
    &nav_large_redfish,
    &nav_large_reef_icon,
    &nav_large_restricted_area,
    &nav_large_rock_pile,
    &nav_large_sailfish,
    &nav_large_sand,
    &nav_large_sand_bar,
    &nav_large_striper,
    &nav_large_stump,
    &nav_large_swim_area,
    &nav_large_thin_ice,
    &nav_large_trout,
    &nav_large_turkey,
    &nav_large_water_ski,
    &nav_large_bridge_icon,
    &nav_large_unauvo_keelfast,
    &nav_large_ice_walleye,
    &nav_large_ice_pike,
    &nav_large_ice_perch,
    &nav_large_ice_trout,
    &nav_large_ice_crappie,
    &nav_large_ice_fishing,
    &nav_large_snowflake,
    &nav_large_ice_shack,
    &nav_large_snowmobile,
    &nav_large_atv,
    &nav_large_waypoint_ice,
};

namespace nav_twr
{
// Reads s_aWaypoint directly, so n must be below SLOTS. Group headers and group bodies are left
// out along with free slots, and so is a slot whose time is zero.
static bool TakesPart(U32 n)
{
    U8 k = Kind(n);
    return k != NAV_SLOT_FREE && k != NAV_SLOT_GROUP_HEADER && k != NAV_SLOT_GROUP_BODY &&
           s_state.s_aWaypoint[n].u32DateTime != 0;
}
// A failed fetch gives scale 0. That passes the range check in Panes::Add, but its clip works out
// as 0, so no pair gets through and the pane's table gains nothing.
static U32 FetchScale(FOURCHARID id)
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(id, &v, nullptr, nullptr)) v = 0;
    return v;
}
// The measures of one chart scale the comparisons use.
struct DeclutterScale
{
    // The scale must be 0 to 32, or the shift count is invalid. Scale 20 gives factor 1 << 12 =
    // 4096 and clip 838860800 / 4096 = 204800. The box is one and a half times the size of the
    // first icon, which stands for all of them: an icon 20 pixels wide would give W = 30.
    explicit DeclutterScale(U32 scale)
        : factor((S64)1 << (32 - scale)), clip(0x32000000LL / factor),
          W((S32)(G_ICON_u32GetWidth(g_NAV_Icons_Large[0]) * 3 / 2)),
          H((S32)(G_ICON_u32GetHeight(g_NAV_Icons_Large[0]) * 3 / 2))
    {
    }
    // Keep factor declared before clip: members are initialised in declaration order, and clip
    // divides by factor.
    S64 factor, clip;
    S32 W, H;
};
// One pair of taking-part slots: s and a slot c of the comparison's range.
static void DeclutterPair(U32 s, U32 c, const DeclutterScale& k, S32* table)
{
    const WAYPOINT& src = s_state.s_aWaypoint[s];
    // The differences are taken in 64 bits so that points far apart cannot overflow, and the x
    // difference goes through WrapDx before any comparison.
    S64 dx = WrapDx((S64)s_state.s_aWaypoint[c].pt.x - src.pt.x);
    S64 dy = (S64)s_state.s_aWaypoint[c].pt.y - src.pt.y;
    // This clip comes before the narrowing casts below and makes them fit. Scales 0 to 2 have a
    // clip of 0, so every pair stops here, and from scale 3 up the factor is at most 1 << 29. The
    // clip itself never exceeds 838860800, so dx and dy fit in 32 bits too.
    if (!(-k.clip < dx && dx < k.clip && -k.clip < dy && dy < k.clip)) return;
    POINT pt = {(S32)dx, (S32)dy}, origin = {0, 0};
    // The conversion overwrites pt with pixels. The overlap and row tests use pixels, while the
    // stored distances use the unconverted dx, so the two must not be mixed.
    U_NAV_vConvertMMToPixelNoRotation(&pt, &origin, (S32)k.factor);
    const S32 px = std::abs(pt.x), py = std::abs(pt.y);
    if (px < k.W && py < k.H) table[c] = table[s] = NAV_DECLUTTER_OVERLAP;
    // Only a neighbour to the right counts. With s at x 1000 and c at 1500 on one row, dx is 500
    // and only table[s] can drop to 500. With c at 700, dx is -300 and table[c] can drop to 300.
    // An overlap is final and is never replaced by a distance.
    if (dx >= 0 && py < k.H && table[s] != NAV_DECLUTTER_OVERLAP) table[s] = (S32)std::min<S64>(table[s], dx);
    // At dx equal to 0 neither slot is to the right of the other, so the code goes on and both
    // entries get 0 unless they already overlap.
    if (dx > 0) return;
    if (py < k.H && table[c] != NAV_DECLUTTER_OVERLAP) table[c] = (S32)std::min<S64>(table[c], -dx);
}
// The panes' tables to update and the scale of each: a pane whose scale is out of range gets
// no pairs.
struct Panes
{
    S32* table[2];
    U32 scale[2];
    U32 n = 0;
    // Accepted panes are packed from index 0, so when the first is rejected the second takes its
    // place. Callers must go by n and the stored table pointer, not by a fixed pane position.
    // There is room for two calls.
    void Add(S32* t, FOURCHARID scaleItem)
    {
        const U32 v = FetchScale(scaleItem);
        if (v > 32) return;
        table[n] = t;
        scale[n++] = v;
    }
};
// Every pair of taking-part slots once, as each one compared with the slots after it; the
// taking-part slots are listed first, so the pairs do not pass the others again. The list is the
// same for both panes, so both tables come from one pass.
void DeclutterRescan(bool right, bool left)
{
    Panes p;
    if (right)
    {
        // The table is cleared before the scale is checked, so a pane with an unusable scale ends
        // up with no marks instead of stale ones.
        std::fill(s_bDeclutterWaypoints, s_bDeclutterWaypoints + SLOTS, NAV_DECLUTTER_NONE);
        p.Add(s_bDeclutterWaypoints, FCID("SNCS"));
    }
    if (left)
    {
        std::fill(s_bDeclutterWaypointsLeft, s_bDeclutterWaypointsLeft + SLOTS, NAV_DECLUTTER_NONE);
        p.Add(s_bDeclutterWaypointsLeft, FCID("SNCL"));
    }
    if (p.n == 0) return;
    U16 part[SLOTS];
    U32 n = 0;
    for (S32 s = 0; s < s_state.s_nMaxUsedWaypointIndex && s < SLOTS; ++s)
        if (TakesPart((U32)s)) part[n++] = (U16)s;
    // With a single pane, n - 1 is 0 and k1 merely repeats k0, which keeps it valid although the
    // loop does not use it.
    const DeclutterScale k0(p.scale[0]), k1(p.scale[p.n - 1]);
    // Starting j after i gives n * (n - 1) / 2 pairs: 4 slots make 6. That is enough because
    // DeclutterPair writes the results of both sides.
    for (U32 i = 0; i < n; ++i)
        for (U32 j = i + 1; j < n; ++j)
        {
            DeclutterPair(part[i], part[j], k0, p.table[0]);
            if (p.n == 2) DeclutterPair(part[i], part[j], k1, p.table[1]);
        }
}
void DeclutterRescanBoth(void)
{
    // During a multi-waypoint add or delete the rescan is skipped, as its cost grows with the
    // square of the slot count.
    if (s_state.s_bMultiWaypointAddDelete || s_bTemporarilyDisableDeclutterScan) return;
    DeclutterRescan(true, true);
}
// Slot n against every slot below the scan limit, for both panes in one pass over the slots.
void DeclutterAddSlot(U32 n)
{
    Panes p;
    p.Add(s_bDeclutterWaypoints, FCID("SNCS"));
    p.Add(s_bDeclutterWaypointsLeft, FCID("SNCL"));
    if (n >= SLOTS || p.n == 0) return;
    const DeclutterScale k0(p.scale[0]), k1(p.scale[p.n - 1]);
    const S32 end = std::min<S32>(s_state.s_nMaxUsedWaypointIndex, SLOTS); // the pairs move no slot
    for (S32 c = 0; c < end; ++c)
        if ((U32)c != n && TakesPart((U32)c))
        {
            DeclutterPair(n, (U32)c, k0, p.table[0]);
            if (p.n == 2) DeclutterPair(n, (U32)c, k1, p.table[1]);
        }
}
} // namespace nav_twr

// Works on the caller's table, which must already hold starting values and have room for every
// slot, since entries of both the source and the compared slots are written. Comparison starts at
// nCompareIdx, so a caller going through all sources can pass the next index and avoid repeating
// pairs.
void T_NAV_TWR_vSetDeclutterFlag(U32 nSrcIdx, U32 nCompareIdx, U32 nChartScale, S32* table)
{
    if (nSrcIdx >= SLOTS || nChartScale > 32) return;
    const DeclutterScale k(nChartScale);
    const S32 end = std::min<S32>(s_state.s_nMaxUsedWaypointIndex, SLOTS); // the pairs move no slot
    for (S32 c = (S32)nCompareIdx; c < end; ++c)
        if ((U32)c != nSrcIdx && TakesPart((U32)c)) DeclutterPair(nSrcIdx, (U32)c, k, table);
}

void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable)
{
    // The chart task calls this on its own thread: the slots must not change under it.
    NavLock lock;
    if (s_bTemporarilyDisableDeclutterScan) return;
    // Each side is refreshed unless the other one was asked for by name, so any value besides left
    // and right refreshes both tables.
    DeclutterRescan(eTable != DCLTR_TABLE_LEFT, eTable != DCLTR_TABLE_RIGHT);
}

void T_NAV_TWR_vInitialScan(void)
{
    NavLock lock;
    if (s_bTemporarilyDisableDeclutterScan) return;
    DeclutterRescan(true, true);
}

void T_NAV_TWR_vDeclutterWaypointsAdd(U32 n)
{
    if (n < SLOTS) DeclutterAddSlot(n);
}

S32* T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane)
{
    // This is the live table, not a copy: later scans and adds change the values behind the
    // pointer.
    return bLeftPane ? s_bDeclutterWaypointsLeft : s_bDeclutterWaypoints;
}

void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable)
{
    // Clearing the flag does not start a scan; the tables keep their old contents until the next
    // one runs.
    s_bTemporarilyDisableDeclutterScan = bDisable;
}

// ---- sorted lists ---------------------------------------------------------------------------

namespace
{
// Distance cache for the comparators, where a negative value means not worked out yet. qsort
// compares the same slot many times, so each distance is computed on first use and then reused.
double s_adDistance[SLOTS];
POINT s_ptBoatMM = {0, 0};
POSITION s_posBoat = {};

// Must run before every sort by distance. It drops distances from earlier boat or waypoint
// positions and fixes one boat position for the whole sort, so that the order cannot shift between
// comparisons.
void ResetDistances(void)
{
    std::fill(s_adDistance, s_adDistance + SLOTS, -1.0);
    (void)BoatPoint(&s_ptBoatMM);
    s_posBoat = {};
    // Zeroed again on failure so that a partly written result is not used.
    if (!NV_OK(nv_MeterToDegr(&s_ptBoatMM, &s_posBoat))) s_posBoat = {};
}
double SlotDistance(U16 n)
{
    if (n >= SLOTS) return -1.0;
    if (s_adDistance[n] < 0) s_adDistance[n] = DistanceNM(s_ptBoatMM, s_posBoat, s_state.s_aWaypoint[n].pt);
    return s_adDistance[n];
}
// Casting the difference straight to int would lose fractions: 0.4 - 0.1 would become 0 and count
// as equal.
int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
} // namespace

int T_NAV_nCompareWaypointsByName(const void* a, const void* b)
{
    return NameOrder(s_state.s_aWaypoint[*(const U16*)a].sName, s_state.s_aWaypoint[*(const U16*)b].sName,
                     12);
}
// Newest first: for times 100 in a and 300 in b the result is 200, which places b ahead. The
// unsigned difference is read as signed, so the order holds for times less than 2^31 apart.
int T_NAV_nCompareWaypointsByTime(const void* a, const void* b)
{
    return (S32)(s_state.s_aWaypoint[*(const U16*)b].u32DateTime -
                 s_state.s_aWaypoint[*(const U16*)a].u32DateTime);
}
int T_NAV_nCompareWaypointsByDistance(const void* a, const void* b)
{
    return Sign(SlotDistance(*(const U16*)a) - SlotDistance(*(const U16*)b));
}
int T_NAV_nCompareRouteNames(const void* a, const void* b)
{
    return NameOrder(s_state.s_aRoute[*(const U16*)a].sName, s_state.s_aRoute[*(const U16*)b].sName, 20);
}
int T_NAV_nCompareTracks(const void* a, const void* b)
{
    return U_WSTRING_s32w_strncmp(T_NAV_pGetTrackHeader(*(const U16*)a)->sName,
                                  T_NAV_pGetTrackHeader(*(const U16*)b)->sName, sizeof(TRACK_HEADER::sName));
}

void T_NAV_vGetTwrPointName(ST_POINT_TYPE_INDEX* p, char* pBuf, int nBufLen, BOOLEAN bIncludeStartEnd)
{
    if (!pBuf || nBufLen <= 0) return;
    U16 i = T_NAV_u16PointIndex(p);
    // Zero-filled and larger than either name field, so the 12 or 20 bytes copied in are always
    // followed by a terminator, even when the field is full.
    char name[24] = {};
    pBuf[0] = 0;
    // Names use two-byte characters, so an empty string needs two zero bytes.
    if (nBufLen > 1) pBuf[1] = 0;
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT && i < SLOTS)
    {
        std::memcpy(name, s_state.s_aWaypoint[i].sName, 12);
        U_WSTRING_vw_strncpy(pBuf, name, (U32)nBufLen, FALSE);
    }
    else if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_ROUTE && i < NAV_MAX_ROUTES)
    {
        std::memcpy(name, s_state.s_aRoute[i].sName, 20);
        U_WSTRING_vw_strncpy(pBuf, name, (U32)nBufLen, FALSE);
        U32 end = T_NAV_u32PointRouteEnd(p);
        // Route end 1 means the start and 2 the end; 0 stands for the route as a whole and gets no
        // suffix. The suffix is a space followed by the word in the current language.
        if (bIncludeStartEnd && (end == 1 || end == 2))
        {
            char tail[64] = {};
            U_WSTRING_vAscii2Unicode(tail, " ", sizeof tail, FALSE);
            U_WSTRING_vw_strncat(tail, (end == 1 ? to_start : to_end)[nCurrentLanguage()], sizeof tail - 2,
                                 FALSE);
            U32 used = U_WSTRING_u32w_strlen(pBuf, FALSE);
            if ((S32)used + 2 < nBufLen) U_WSTRING_vw_strncat(pBuf, tail, (U32)nBufLen - used - 2, FALSE);
        }
    }
    else
        log_me("WRONG TWR nType: %d", (int)T_NAV_u32PointType(p));
    pBuf[nBufLen - 1] = 0;
}

// Outputs are written only for what is found. An unknown type or an index out of range leaves both
// untouched, and a route without legs sets the time but not the point, so callers should preset
// them.
void T_NAV_vGetTwrPointDateTime(ST_POINT_TYPE_INDEX* p, U32* pu32DateTime, POINT* pptTWR)
{
    U16 i = T_NAV_u16PointIndex(p);
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT && i < SLOTS)
    {
        *pu32DateTime = s_state.s_aWaypoint[i].u32DateTime;
        *pptTWR = s_state.s_aWaypoint[i].pt;
    }
    else if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_ROUTE && i < NAV_MAX_ROUTES)
    {
        ROUTE& r = s_state.s_aRoute[i];
        WidenRouteName(&r);
        *pu32DateTime = r.u32DateTime;
        U32 n = Legs(&r);
        // End 2 takes the last leg and any other value the first: with 5 legs, end 2 reads
        // anWaypoint[4]. The check against SLOTS then drops an empty route or a leg that names no
        // slot.
        U16 leg = n == 0 ? NAV_NONE : r.anWaypoint[T_NAV_u32PointRouteEnd(p) == 2 ? n - 1 : 0];
        if (leg < SLOTS) *pptTWR = s_state.s_aWaypoint[leg].pt;
    }
}

// Relies on the boat position set by ResetDistances. Waypoints go through the slot cache, while
// route ends are computed on each call. Anything without a usable position returns -1, which sorts
// ahead of real distances.
double T_NAV_dGetTwrPointDistance(ST_POINT_TYPE_INDEX* p)
{
    U16 i = T_NAV_u16PointIndex(p);
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT) return SlotDistance(i);
    if (T_NAV_u32PointType(p) != TWR_POINT_TYPE_ROUTE || i >= NAV_MAX_ROUTES) return -1.0;
    const ROUTE& r = s_state.s_aRoute[i];
    U32 n = Legs(&r);
    if (n == 0) return -1.0;
    U16 leg = r.anWaypoint[T_NAV_u32PointRouteEnd(p) == 2 ? n - 1 : 0];
    return leg < SLOTS ? DistanceNM(s_ptBoatMM, s_posBoat, s_state.s_aWaypoint[leg].pt) : -1.0;
}

namespace
{
// Two ends of one route keep start before end, whatever the order.
int SameRouteOrder(const ST_POINT_TYPE_INDEX* a, const ST_POINT_TYPE_INDEX* b, bool* pDecided)
{
    *pDecided = T_NAV_u32PointType(a) == TWR_POINT_TYPE_ROUTE &&
                T_NAV_u32PointType(b) == TWR_POINT_TYPE_ROUTE &&
                T_NAV_u16PointIndex(a) == T_NAV_u16PointIndex(b);
    // Start minus end is 1 - 2 = -1, so the start comes first. The separate flag is needed because
    // 0 is also a valid result, when both entries are the same end.
    return *pDecided ? (int)T_NAV_u32PointRouteEnd(a) - (int)T_NAV_u32PointRouteEnd(b) : 0;
}
U32 PointTime(ST_POINT_TYPE_INDEX* p)
{
    // Preset because the call below may leave it unwritten; such points count as oldest and go
    // last in the time order.
    U32 t = 0;
    POINT pt;
    if (T_NAV_u32PointType(p) > TWR_POINT_TYPE_ROUTE) return 0;
    T_NAV_vGetTwrPointDateTime(p, &t, &pt);
    return t;
}
} // namespace

int T_NAV_nCompareTwrPointsByName(const void* a, const void* b)
{
    auto* pa = (ST_POINT_TYPE_INDEX*)a;
    auto* pb = (ST_POINT_TYPE_INDEX*)b;
    bool decided;
    int o = SameRouteOrder(pa, pb, &decided);
    if (decided) return o;
    char na[24], nb[24];
    // Fetched without the start or end suffix, so that translated words do not affect the order
    // between routes.
    T_NAV_vGetTwrPointName(pa, na, sizeof na, FALSE);
    T_NAV_vGetTwrPointName(pb, nb, sizeof nb, FALSE);
    return NameOrder(na, nb, sizeof na);
}
int T_NAV_nCompareTwrPointsByTime(const void* a, const void* b)
{
    auto* pa = (ST_POINT_TYPE_INDEX*)a;
    auto* pb = (ST_POINT_TYPE_INDEX*)b;
    bool decided;
    int o = SameRouteOrder(pa, pb, &decided);
    if (decided) return o;
    return (S32)(PointTime(pb) - PointTime(pa));
}
int T_NAV_nCompareTwrPointsByDistance(const void* a, const void* b)
{
    auto* pa = (ST_POINT_TYPE_INDEX*)a;
    auto* pb = (ST_POINT_TYPE_INDEX*)b;
    bool decided;
    int o = SameRouteOrder(pa, pb, &decided);
    if (decided) return o;
    return Sign(T_NAV_dGetTwrPointDistance(pa) - T_NAV_dGetTwrPointDistance(pb));
}

namespace
{
typedef int Comparator(const void*, const void*);
// Sorts the leading man-overboard entries and the rest separately, so the first group stays on top
// in every order. With nMob 2 and total 7, entries 0 to 1 and 2 to 6 are sorted, and nothing
// crosses between them.
template <class T> void SortParts(T* list, U32 nMob, U32 total, Comparator* cmp)
{
    std::qsort(list, nMob, sizeof(T), cmp);
    std::qsort(list + nMob, total - nMob, sizeof(T), cmp);
}
} // namespace

void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eSortBy, U32* pnCount, U16* pu16Indexes,
                               BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints)
{
    (void)bIncludeNonLocalWaypoints;
    // Held through the sort as well, because the comparators read the slots and share the distance
    // cache and boat position.
    NavLock lock;
    U32 n = 0;
    // A slot has one kind, so the two passes never list it twice and SLOTS entries are enough for
    // the caller's array.
    for (U16 i = 0; i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_MOB) pu16Indexes[n++] = i;
    const U32 nMob = n;
    for (U16 i = 0; i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_WAYPOINT || (bIncludeTempWaypoints && Kind(i) == NAV_SLOT_TEMPORARY))
            pu16Indexes[n++] = i;
    // Name order is the fallback for every sort value not handled below.
    Comparator* cmp = T_NAV_nCompareWaypointsByName;
    if (eSortBy == NAV_WPT_SORT_BY_DISTANCE)
    {
        ResetDistances();
        cmp = T_NAV_nCompareWaypointsByDistance;
    }
    else if (eSortBy == NAV_WPT_SORT_BY_TIME)
        cmp = T_NAV_nCompareWaypointsByTime;
    SortParts(pu16Indexes, nMob, n, cmp);
    *pnCount = n;
}

// Builds one list of waypoints and routes, with eSortBy choosing both the contents and the order.
// The caller's array needs room for up to SLOTS waypoints plus two entries per route when start
// and end are listed separately.
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eSortBy, U32* pnCount, ST_POINT_TYPE_INDEX* patSortedList,
                                BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints,
                                BOOLEAN bUnauvoConnected, BOOLEAN bInclVtrailStartEnd)
{
    (void)bIncludeNonLocalWaypoints;
    (void)bUnauvoConnected;
    NavLock lock;
    U32 n = 0, nMob = 0;
    auto listed = [&](U16 i)
    { return Kind(i) == NAV_SLOT_WAYPOINT || (bIncludeTempWaypoints && Kind(i) == NAV_SLOT_TEMPORARY); };
    // This list leaves out man-overboard slots, since listed() does not accept them; nMob stays 0
    // and everything is sorted as one part.
    if (eSortBy == NAV_WPT_SORT_BY_KEELFASTS)
    {
        for (U16 i = 0; i < SLOTS; ++i)
            if (listed(i) && s_state.s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON)
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
    }
    else if (eSortBy <= NAV_WPT_SORT_BY_WAYPOINTS)
    {
        const bool noKeelfasts = eSortBy == NAV_WPT_SORT_BY_WAYPOINTS;
        for (U16 i = 0; i < SLOTS; ++i)
            if (Kind(i) == NAV_SLOT_MOB &&
                !(noKeelfasts && s_state.s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON))
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
        nMob = n;
        for (U16 i = 0; i < SLOTS; ++i)
            if (listed(i) && !(noKeelfasts && s_state.s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON))
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
    }
    if (eSortBy <= NAV_WPT_SORT_BY_DISTANCE || eSortBy == NAV_WPT_SORT_BY_ROUTES)
        for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
        {
            if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[r])) continue;
            if (bInclVtrailStartEnd)
            {
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_ROUTE, r, 1);
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_ROUTE, r, 2);
            }
            else
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_ROUTE, r, 0);
        }
    Comparator* cmp = T_NAV_nCompareTwrPointsByName;
    if (eSortBy == NAV_WPT_SORT_BY_DISTANCE)
    {
        // Needed before the comparator runs, since route ends and waypoints must be measured from
        // the same boat position.
        ResetDistances();
        cmp = T_NAV_nCompareTwrPointsByDistance;
    }
    else if (eSortBy == NAV_WPT_SORT_BY_TIME)
        cmp = T_NAV_nCompareTwrPointsByTime;
    SortParts(patSortedList, nMob, n, cmp);
    *pnCount = n;
}
