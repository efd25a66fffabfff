#include "nav/t_nav_twr.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_nvram.h"
#include "system/h_database.h"
#include "graphics/g_icons.h"
#include "navedit/t_nav_data.h"
#include "nav/t_nav.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "position/nv.h"
#include "system/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_crc16.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace
{
TRACK_HEADER s_asTrackHeader[NAV_MAX_TRACKS];
U32 s_u32RandomState = 0;

struct NavLock
{
    NavLock() { (void)L_MUTEX_LockWait(RES_NAV_DATA); }
    ~NavLock() { (void)L_MUTEX_Unlock(RES_NAV_DATA); }
    NavLock(const NavLock&) = delete;
    NavLock& operator=(const NavLock&) = delete;
};

FOURCHARID VisibilityItem(U32 n)
{
    return n < 32 ? FCID("SNTV") : FCID("SNV2");
}
FOURCHARID NibbleItem(char kind, U32 n)
{
    return FOURCHARID('S', 'N', kind, '1' + n / 8);
}

bool Fetch(FOURCHARID id, U32* pv)
{
    return H_DATABASE_bFetchU32(id, pv, nullptr, nullptr) != FALSE;
}

U32 GetNibble(char kind, U32 n, U32 absent)
{
    U32 v = 0;
    if (n >= NAV_MAX_TRACKS || !Fetch(NibbleItem(kind, n), &v)) return absent;
    return (v >> (4 * (n & 7))) & 15;
}

BOOLEAN SetNibble(char kind, U32 n, U32 value)
{
    if (n >= NAV_MAX_TRACKS) return FALSE;
    U32 v = 0;
    if (!Fetch(NibbleItem(kind, n), &v)) v = 0;
    U32 shift = 4 * (n & 7);
    v = (v & ~(15u << shift)) | ((value & 15) << shift);
    // The store answers TRUE when a stronger writer kept its own value.
    return H_DATABASE_bUpdateValueU32(NibbleItem(kind, n), v, P_NORMAL) ? FALSE : TRUE;
}

U32 RandomColour(void)
{
    if (s_u32RandomState == 0) s_u32RandomState = (U32)L_CLOCK_qwGetTimeInMicros() | 1u;
    s_u32RandomState = s_u32RandomState * 1103515245u + 12345u;
    return (s_u32RandomState >> 16) % 15;
}

void NameCopy(char* dst, const char* src)
{
    U_WSTRING_vw_strncpy(dst, src, sizeof(TRACK_HEADER::sName), FALSE);
    dst[sizeof(TRACK_HEADER::sName) - 1] = 0;
}

void DefaultName(char* dst, U32 slot)
{
    std::memset(dst, 0, sizeof(TRACK_HEADER::sName));
    std::snprintf(dst, sizeof(TRACK_HEADER::sName), "%02u", slot + 1);
}

// Half-open overlap of a track's box with the square round a centre, x the short way.
bool Overlaps(const TRACK_HEADER& h, const POINT& c, S32 limit)
{
    return U_NAV_s64ShortDx((S64)h.ptLowerLeft.x - c.x) <= limit && (S64)h.ptLowerLeft.y - c.y <= limit &&
           U_NAV_s64ShortDx((S64)h.ptUpperRight.x - c.x) >= -(S64)limit &&
           (S64)h.ptUpperRight.y - c.y >= -(S64)limit;
}
} // namespace

void T_NAV_vLoadTrackHeaders(void)
{
    NavLock lock;
    std::memset(s_asTrackHeader, 0, sizeof s_asTrackHeader);
    T_NAV_NVRAM_vScanData(s_asTrackHeader, "tracks", nullptr);
}

U16 T_NAV_nAddTrack(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale)
{
    NavLock lock;
    U16 slot = NAV_NONE;
    for (U16 i = 0; i < NAV_MAX_TRACKS && slot == NAV_NONE; ++i)
        if (s_asTrackHeader[i].u16Count == 0) slot = i;
    if (slot == NAV_NONE) return NAV_NONE;
    TRACK_HEADER& h = pTrack->sHeader;
    h.u32DateTime = u32DateTime;
    if (sName)
        NameCopy(h.sName, sName);
    else
        DefaultName(h.sName, slot);
    s_asTrackHeader[slot] = h;
    T_NAV_NVRAM_vSaveTrack(pTrack, slot, bOverridePointOfSale);

    U32 v = 0;
    if (Fetch(FCID("SNDS"), &v)) (void)SetNibble('S', slot, v);
    if (Fetch(FCID("SNRC"), &v)) (void)SetNibble('C', slot, v == NAV_TRACK_COLOR_RANDOM ? RandomColour() : v);
    if (Fetch(FCID("SNDV"), &v)) T_NAV_vSetTrackVisibility(slot, v != 0);
    return slot;
}

void T_NAV_vRenameTrack(U32 n, char* sName)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    TRACK* t = T_NAV_NVRAM_pLoadTrack((S32)n);
    if (t->sHeader.u16Count == 0 && s_asTrackHeader[n].u16Count != 0)
    {
        // No file to load (never written, as in the shop demonstration, or damaged): the
        // header keeps its points and takes only the new name.
        NameCopy(s_asTrackHeader[n].sName, sName);
    }
    else
    {
        NameCopy(t->sHeader.sName, sName);
        s_asTrackHeader[n] = t->sHeader;
        T_NAV_NVRAM_vSaveTrack(t, (U16)n, FALSE);
    }
    T_NAV_NVRAM_vReleaseTrack();
}

void T_NAV_vDeleteTrack(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    if (s_asTrackHeader[n].u16Count != 0) T_NAV_NVRAM_vDeleteTrack((U16)n, bOverridePointOfSale);
    std::memset(&s_asTrackHeader[n], 0, sizeof s_asTrackHeader[n]);
    T_NAV_vSetTrackVisibility(n, TRUE);
}

TRACK_HEADER* T_NAV_pGetTrackHeader(U32 n)
{
    if (n >= NAV_MAX_TRACKS) return nullptr;
    U_WSTRING_vReplaceNarrowWithWide(s_asTrackHeader[n].sName, sizeof s_asTrackHeader[n].sName);
    return &s_asTrackHeader[n];
}

void T_NAV_vCopyTrackInfo(U32 n, char* sName, U32 nLimit, U16* pu16Count, U32* pu32DateTime)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    const TRACK_HEADER& h = s_asTrackHeader[n];
    if (sName && nLimit > 0)
    {
        char name[sizeof h.sName + 2] = {};
        std::memcpy(name, h.sName, sizeof h.sName);
        U_WSTRING_vw_strncpy(sName, name, nLimit, FALSE);
        sName[nLimit - 1] = 0;
        U_WSTRING_vReplaceNarrowWithWide(sName, nLimit);
    }
    if (pu16Count) *pu16Count = h.u16Count;
    if (pu32DateTime) *pu32DateTime = h.u32DateTime;
}

void T_NAV_vGetTracks(U32* pnCount, U16* pu16Indexes)
{
    NavLock lock;
    U32 count = 0;
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        if (s_asTrackHeader[i].u16Count != 0) pu16Indexes[count++] = i;
    std::stable_sort(pu16Indexes, pu16Indexes + count,
                     [](U16 a, U16 b)
                     {
                         return U_WSTRING_s32w_strncmp(s_asTrackHeader[a].sName, s_asTrackHeader[b].sName,
                                                       sizeof(TRACK_HEADER::sName)) < 0;
                     });
    *pnCount = count;
}

BOOLEAN T_NAV_bGetTrackVisibility(U32 n)
{
    if (n >= NAV_MAX_TRACKS) return FALSE;
    U32 v = 0;
    if (!Fetch(VisibilityItem(n), &v)) return TRUE;
    return (v >> (n & 31)) & 1;
}

void T_NAV_vSetTrackVisibility(U32 n, BOOLEAN bVisible)
{
    if (n >= NAV_MAX_TRACKS) return;
    U32 v = 0;
    if (!Fetch(VisibilityItem(n), &v)) v = 0xFFFFFFFFu;
    U32 bit = 1u << (n & 31);
    v = bVisible ? (v | bit) : (v & ~bit);
    (void)H_DATABASE_bUpdateValueU32(VisibilityItem(n), v, P_NORMAL);
}

U32 T_NAV_nGetTrackStyle(U32 n)
{
    return GetNibble('S', n, NAV_TRACK_STYLE_UNKNOWN);
}
BOOLEAN T_NAV_bSetTrackStyle(U32 n, U32 u32Style)
{
    return SetNibble('S', n, u32Style);
}
U32 T_NAV_nGetTrackColor(U32 n)
{
    return GetNibble('C', n, NAV_TRACK_COLOR_UNKNOWN);
}
BOOLEAN T_NAV_bSetTrackColor(U32 n, U32 u32Color)
{
    return SetNibble('C', n, u32Color);
}

BOOLEAN T_NAV_bScanVisibleTracks(const POINT* pptCenterMM, S32 nMMClipLimit, S32* pnIndex,
                                 TRACK_HEADER** ppTrackHeader)
{
    if (*pnIndex >= NAV_MAX_TRACKS - 1)
    {
        *pnIndex = NAV_MAX_TRACKS;
        return FALSE;
    }
    for (S32 n = std::max(*pnIndex + 1, 0); n < NAV_MAX_TRACKS; ++n)
    {
        *pnIndex = n;
        U32 v = 0;
        if (Fetch(VisibilityItem((U32)n), &v) && ((v >> (n & 31)) & 1) == 0) continue;
        if (Overlaps(s_asTrackHeader[n], *pptCenterMM, nMMClipLimit))
        {
            *ppTrackHeader = &s_asTrackHeader[n];
            return TRUE;
        }
    }
    *pnIndex = NAV_MAX_TRACKS;
    return FALSE;
}

TRACK_HEADER* T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData) return T_NAV_pGetTrackHeader(n);
    if (!pData->pTrackHeader || n >= NAV_MAX_TRACKS || n >= pData->u16TrackCount) return nullptr;
    return &pData->pTrackHeader[n];
}

void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale)
{
    if (!pData)
    {
        T_NAV_vDeleteTrack(n, bOverridePointOfSale);
        return;
    }
    if (pData->pTrackHeader && n < NAV_MAX_TRACKS)
        std::memset(&pData->pTrackHeader[n], 0, sizeof(TRACK_HEADER));
}

BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData) return T_NAV_bGetTrackVisibility(n);
    return n < NAV_MAX_TRACKS;
}

U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE* pData, TRACK* pTrack, U32 u32DateTime, char* sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex)
{
    if (!pData) return T_NAV_nAddTrack(pTrack, u32DateTime, sName, bOverridePointOfSale);
    if (!pData->pTrackHeader) return NAV_NONE;
    bool full = true;
    for (U16 i = 0; i < NAV_MAX_TRACKS && full; ++i)
        full = pData->pTrackHeader[i].u16Count != 0;
    if (full) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    if (u16TrackIndex >= NAV_MAX_TRACKS) return NAV_NONE;
    TRACK_HEADER& h = pTrack->sHeader;
    h.u32DateTime = u32DateTime;
    if (U_WSTRING_bIsUnicodeLanguage())
    {
        char text[sizeof h.sName] = {};
        if (sName)
        {
            U_WSTRING_vAscii2Unicode(h.sName, sName, 18, TRUE);
            h.sName[18] = h.sName[19] = 0;
        }
        else
        {
            std::snprintf(text, sizeof text, "%02u", (unsigned)u16TrackIndex + 1);
            U_WSTRING_vAscii2Unicode(h.sName, text, sizeof h.sName, TRUE);
        }
    }
    else if (sName)
        NameCopy(h.sName, sName);
    else
        DefaultName(h.sName, u16TrackIndex);
    pData->pTrackHeader[u16TrackIndex] = h;
    return u16TrackIndex;
}

// ==== the waypoint slot store =============================================================

namespace
{
constexpr U16 SLOTS = NAV_MAX_WAYPOINT_SLOTS;
constexpr U16 LAST_SLOT = SLOTS - 1;
constexpr S32 WAYPOINT_GAP = 6;
constexpr S32 WORLD_MM = 40076600, HALF_WORLD_WRAP = 20038301;

WAYPOINT s_aWaypoint[SLOTS];
U16 s_WaypointHashTable[SLOTS];
S32 s_nMaxUsedWaypointIndex = 0;
BOOLEAN s_bMultiWaypointAddDelete = FALSE;
S32 s_bTemporarilyEnableCLWCUpdateForAllModels = 0;
S32 s_bTemporarilyDisableCLWCUpdate = 0;

ROUTE s_aRoute[NAV_MAX_ROUTES];
ROUTE s_RouteBackup[NAV_MAX_ROUTES];

S32 s_nMaxShareWaypointIndex = -1;
S32 s_nMinLockWaypointIndex = LAST_SLOT;
S32 s_nSeperateWaypointIndex = -1;
BOOLEAN s_bDisableShareLockSeperator = FALSE;

S16 s_nMaxShareRouteIndex = -1;
S16 s_nMinLockRouteIndex = NAV_MAX_ROUTES - 1;
S16 s_nSeperateRouteIndex = -1;
constexpr U32 CHECK_WPT_DELETE_MAX = 500;
U16 s_nCheckWptDelete[CHECK_WPT_DELETE_MAX];
U32 s_nCheckWptDelCount = 0;

S32 s_bDeclutterWaypoints[SLOTS];
S32 s_bDeclutterWaypointsLeft[SLOTS];
S32 s_bTemporarilyDisableDeclutterScan = 0;

char s_acGroupSlotError[64];

U8 Kind(U32 n)
{
    return U_NAV_TWR_u8Kind(s_aWaypoint[n].u8StatusByte);
}
bool IsWaypointKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_TEMPORARY || k == NAV_SLOT_MOB;
}
bool IsSavedKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB;
}
bool IsLocked(U32 n)
{
    return U_NAV_TWR_bNotShared(s_aWaypoint[n].u8StatusByte);
}
bool IsWide()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}
// Name order; in the wide languages the UTF-16 names are compared as such.
int NameOrder(const char* a, const char* b, U32 len)
{
    if (IsWide()) return U_WSTRING_s32w_strncmp(a, b, len);
    return std::strncmp(a, b, len);
}
// Names of kinds other than 0 and 17 are widened in place, bounded to their 12 bytes.
void WidenSlotName(WAYPOINT* w)
{
    U8 k = U_NAV_TWR_u8Kind(w->u8StatusByte);
    if (k != NAV_SLOT_FREE && k != NAV_SLOT_GROUP_BODY)
        U_WSTRING_vReplaceNarrowWithWide(w->sName, sizeof w->sName);
}
void WidenRouteName(ROUTE* r)
{
    U_WSTRING_vReplaceNarrowWithWide(r->sName, sizeof r->sName);
}

U16 Crc(const WAYPOINT* p)
{
    U16 crc = 0;
    U_CRC16_vCrc16(&crc, (const U8*)p, sizeof *p, TRUE);
    return crc;
}
void RefreshHash(U32 n)
{
    s_WaypointHashTable[n] = Crc(&s_aWaypoint[n]);
}

bool FetchU32(const char* id4, U32* v)
{
    FOURCHARID id = FOURCHARID(id4[0], id4[1], id4[2], id4[3]);
    return H_DATABASE_bFetchU32(id, v, nullptr, nullptr) != FALSE;
}
bool ItemIs(const char* id4, U32 n)
{
    U32 v = 0;
    return FetchU32(id4, &v) && v == n;
}
U32 IdtmNow(void)
{
    U32 v = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &v, &valid, nullptr) || !valid) return 0;
    return v;
}
S32 FetchSwid(void)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr)) return 0;
    return v;
}
void WriteSwid(S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), v, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
}
void WriteClwc(U32 slot)
{
    if (s_bTemporarilyEnableCLWCUpdateForAllModels)
        (void)H_DATABASE_bUpdateValueU32(FCID("CLWC"), slot, P_NORMAL);
}

S64 WrapDx(S64 dx)
{
    if (dx >= HALF_WORLD_WRAP) return dx - WORLD_MM;
    if (dx <= -HALF_WORLD_WRAP) return dx + WORLD_MM;
    return dx;
}

void DeclutterFillAndRescan(S32* table, FOURCHARID scaleItem);
void DeclutterRescanBoth(void);
void DeclutterAddSlot(U32 n);

// Room for a shared item from slot lo up to hi (inclusive): the lowest free slot, else -1.
S32 LowestFree(S32 lo, S32 hi)
{
    for (S32 i = std::max(lo, 0); i <= hi && i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}
S32 HighestFree(S32 hi, S32 lo)
{
    for (S32 i = std::min<S32>(hi, LAST_SLOT); i >= lo && i >= 0; --i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}
} // namespace

WAYPOINT* T_NAV_pGetWaypoint(U32 n)
{
    if (n >= SLOTS) return nullptr;
    if (IsWide()) WidenSlotName(&s_aWaypoint[n]);
    return &s_aWaypoint[n];
}

void T_NAV_vCopyWaypoint(U32 n, WAYPOINT* p)
{
    if (n >= SLOTS) return;
    NavLock lock;
    *p = s_aWaypoint[n];
}

U8 T_NAV_u8GetWaypointIcon(U32 n)
{
    if (n >= SLOTS) return 0;
    NavLock lock;
    return s_aWaypoint[n].u8Icon;
}

void T_NAV_vCopyWaypointName(U32 n, char* s, U32 nLimit)
{
    if (n >= SLOTS || !s || nLimit == 0) return;
    NavLock lock;
    char name[sizeof(WAYPOINT::sName) + 2] = {};
    std::memcpy(name, s_aWaypoint[n].sName, sizeof s_aWaypoint[n].sName);
    U_WSTRING_vw_strncpy(s, name, nLimit, FALSE);
    s[nLimit - 1] = 0;
    U_WSTRING_vReplaceNarrowWithWide(s, nLimit);
}

void T_NAV_vCopyWaypointPoint(U32 n, POINT* p)
{
    if (n >= SLOTS) return;
    NavLock lock;
    *p = s_aWaypoint[n].pt;
}

BOOLEAN T_NAV_bWaypointCompare(WAYPOINT* a, WAYPOINT* b)
{
    return a->u8Icon == b->u8Icon && a->u16Depth == b->u16Depth && a->u32DateTime == b->u32DateTime &&
           a->pt.x == b->pt.x && a->pt.y == b->pt.y && std::strncmp(a->sName, b->sName, sizeof a->sName) == 0;
}

namespace
{
// Slot choice for a waypoint of gap g; -1 when no slot is allowed. The lock is held.
S32 ChooseWaypointSlot(bool locked, S32 g)
{
    if (!s_bDisableShareLockSeperator)
    {
        if (s_nSeperateWaypointIndex - g == s_nMaxShareWaypointIndex ||
            s_nSeperateWaypointIndex + g == s_nMinLockWaypointIndex)
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
        const S32 S = s_nSeperateWaypointIndex, Ms = s_nMaxShareWaypointIndex, Ml = s_nMinLockWaypointIndex;
        // Overlapping edges refuse every add until a later pass; a man-overboard point must
        // still find a slot.
        if (S >= 0 || g != 0)
        {
            if (S != 0 && Ml != 0 && (S - g <= Ms || Ml <= S + g)) return -1;
            return locked ? HighestFree(LAST_SLOT - 1, S + g + 1) : LowestFree(0, S - g - 1);
        }
    }
    S32 slot = locked ? HighestFree(LAST_SLOT - 1, 1) : LowestFree(1, LAST_SLOT - 1);
    return slot >= 1 && slot <= LAST_SLOT - 1 ? slot : -1;
}

// Language rules of a new name (not for imports).
void NewName(WAYPOINT* w)
{
    const int lang = nCurrentLanguage();
    if (IsWide())
    {
        if (w->sName[0] == 0 && w->sName[1] == 0)
        {
            char wide[sizeof w->sName + 2] = {};
            U_WSTRING_vw_strncpy(wide, T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(), sizeof wide - 2,
                                 TRUE);
            U_WSTRING_vw_strncpy(w->sName, wide, sizeof w->sName, TRUE);
        }
    }
    else if (w->sName[0] == 0)
    {
        std::memset(w->sName, 0, sizeof w->sName);
        std::strncpy(w->sName, T_NAV_GROUP_pGetDefaultWaypointName(), sizeof w->sName - 1);
    }
    if (lang == 22 && w->sName[0] != 0)
        U_WSTRING_vReplaceNarrowWithWide(w->sName, sizeof w->sName);
    else if (lang >= 23 && lang <= 25)
    {
        U16 first = (U16)(((U8)w->sName[0] << 8) | (U8)w->sName[1]);
        if (first < 0xFDD0 || first > 0xFDFF)
        {
            char old[sizeof w->sName + 2] = {};
            std::memcpy(old, w->sName, sizeof w->sName);
            w->sName[0] = (char)0xFD;
            w->sName[1] = (char)0xFF;
            std::memset(w->sName + 2, 0, sizeof w->sName - 2);
            U_WSTRING_vw_strncpy(w->sName + 2, old, sizeof w->sName - 2, FALSE);
        }
    }
}

// The references the navigation task keeps to slot n go when it is freed.
void DropReferences(U32 n)
{
    T_NAV_vUpdateCurrentRouteArray((U16)n);
    if (ItemIs("ICWP", n)) T_NAV_vUpdateCursorWaypoint(NAV_NONE);
    if (ItemIs("CLWC", n)) T_NAV_vUnregister_Last_Waypoint_Menu();
    if (ItemIs("ITWP", n))
        T_NAV_vRemoveTargetNow();
    else if (ItemIs("IGWP", n))
        T_NAV_vRemoveGridNow();
}

void RaiseScanLimit(U32 n)
{
    if (s_nMaxUsedWaypointIndex < (S32)n + 1) s_nMaxUsedWaypointIndex = (S32)n + 1;
}
} // namespace

U16 T_NAV_u16WaypointAdd(WAYPOINT* p, BOOLEAN bImport, BOOLEAN bFromGateway)
{
    (void)bFromGateway;
    const U8 kind = U_NAV_TWR_u8Kind(p->u8StatusByte);
    if (!IsWaypointKind(kind)) return NAV_NONE;
    NavLock lock;
    S32 slot =
        ChooseWaypointSlot(U_NAV_TWR_bNotShared(p->u8StatusByte), kind == NAV_SLOT_MOB ? 0 : WAYPOINT_GAP);
    if (slot < 0) return NAV_NONE;
    WAYPOINT& w = s_aWaypoint[slot];
    w = *p;
    if (!bImport) NewName(&w);
    if (w.u32DateTime == 0) w.u32DateTime = IdtmNow();
    RaiseScanLimit((U32)slot);
    if (IsSavedKind(kind))
    {
        T_NAV_NVRAM_vSaveWaypoint(&w, (U16)slot, FALSE);
        WriteClwc((U32)slot);
    }
    RefreshHash((U32)slot);
    if (!s_bMultiWaypointAddDelete) DeclutterAddSlot((U32)slot);
    return (U16)slot;
}

U16 T_NAV_nAddWaypoint(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAdd(p, bImport, FALSE);
}

void T_NAV_vSaveWaypoint(U32 n, WAYPOINT* p, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway)
{
    (void)bFromGateway;
    if (n >= SLOTS) return;
    NavLock lock;
    WAYPOINT& w = s_aWaypoint[n];
    w = *p;
    if (U_NAV_TWR_u8Kind(w.u8StatusByte) != NAV_SLOT_MOB)
        w.u8StatusByte = U_NAV_TWR_u8WithKind(w.u8StatusByte, NAV_SLOT_WAYPOINT);
    RaiseScanLimit(n);
    T_NAV_NVRAM_vSaveWaypoint(&w, (U16)n, bOverridePointOfSale);
    RefreshHash(n);
}

void T_NAV_vProcessWaypointDeletion(U32 n, BOOLEAN bUnLock)
{
    s_aWaypoint[n].u8StatusByte = U_NAV_TWR_u8WithKind(s_aWaypoint[n].u8StatusByte, NAV_SLOT_FREE);
    if (s_nMaxUsedWaypointIndex == (S32)n + 1) s_nMaxUsedWaypointIndex = (S32)n;
    DropReferences(n);
    if (!s_bMultiWaypointAddDelete) DeclutterRescanBoth();
    if (bUnLock) (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
}

BOOLEAN T_NAV_bDeleteWaypoint(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= SLOTS || Kind(n) == NAV_SLOT_FREE) return FALSE;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const bool saved = IsSavedKind(Kind(n));
    if (saved)
    {
        s_WaypointHashTable[n] = 0;
        T_NAV_NVRAM_vDeleteWaypoint((U16)n, bOverridePointOfSale);
    }
    T_NAV_vProcessWaypointDeletion(n, TRUE);
    return saved ? TRUE : FALSE;
}

namespace
{
BOOLEAN ClearTemporary(U32 n, bool rescan)
{
    if (n >= SLOTS) return FALSE;
    NavLock lock;
    if (Kind(n) != NAV_SLOT_TEMPORARY) return FALSE;
    std::memset(&s_aWaypoint[n], 0, sizeof(WAYPOINT));
    // The entry follows the slot, so duplicates are judged on what is there.
    s_WaypointHashTable[n] = 0;
    T_NAV_vUpdateCurrentRouteArray((U16)n);
    if (rescan && !s_bMultiWaypointAddDelete) DeclutterRescanBoth();
    return TRUE;
}
} // namespace

BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 n)
{
    return ClearTemporary(n, true);
}

BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 n)
{
    return ClearTemporary(n, false);
}

void T_NAV_vMakeWaypointPermanent(U32 n)
{
    if (n >= SLOTS) return;
    NavLock lock;
    if (Kind(n) != NAV_SLOT_TEMPORARY) return;
    s_aWaypoint[n].u8StatusByte = U_NAV_TWR_u8WithKind(s_aWaypoint[n].u8StatusByte, NAV_SLOT_WAYPOINT);
    T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[n], (U16)n, FALSE);
    RefreshHash(n);
}

U16 T_NAV_nFindNearbyWaypoint(POINT ptMM, S32 nWidthMM, S32 nLengthMM, U16 nDirection)
{
    (void)nDirection;
    NavLock lock;
    const S64 L = std::max(nWidthMM, nLengthMM);
    S64 best = 2 * L + 1;
    U16 answer = NAV_NONE;
    for (S32 i = 0; i < s_nMaxUsedWaypointIndex; ++i)
    {
        if (!IsWaypointKind(Kind(i))) continue; // group slots have no place on the chart
        S64 dx = WrapDx((S64)s_aWaypoint[i].pt.x - ptMM.x);
        S64 dy = (S64)s_aWaypoint[i].pt.y - ptMM.y;
        if (std::llabs(dx) > L || std::llabs(dy) > L) continue;
        S64 d = std::llabs(dx) + std::llabs(dy);
        if (d < best)
        {
            best = d;
            answer = (U16)i;
        }
    }
    return answer;
}

U16 T_NAV_nFindWaypointAtPosition(POINT ptMM, BOOLEAN bIncludeNonLocalWaypoints)
{
    (void)bIncludeNonLocalWaypoints;
    NavLock lock;
    for (S32 i = 0; i < s_nMaxUsedWaypointIndex; ++i)
        if (IsWaypointKind(Kind(i)) && s_aWaypoint[i].pt.x == ptMM.x && s_aWaypoint[i].pt.y == ptMM.y)
            return (U16)i;
    return NAV_NONE;
}

namespace
{
int CountKinds(std::initializer_list<U8> kinds)
{
    NavLock lock;
    int n = 0;
    for (U16 i = 0; i < SLOTS; ++i)
        for (U8 k : kinds)
            if (Kind(i) == k) ++n;
    return n;
}
} // namespace

BOOLEAN T_NAV_bWaypointsExist(void)
{
    return CountKinds({NAV_SLOT_WAYPOINT, NAV_SLOT_TEMPORARY, NAV_SLOT_MOB}) > 0;
}
int T_NAV_TWR_nGetWaypointCount(void)
{
    return CountKinds({NAV_SLOT_WAYPOINT, NAV_SLOT_MOB});
}
int T_NAV_TWR_nGetGroupVisibleCount(void)
{
    return CountKinds({NAV_SLOT_GROUP_HEADER});
}
int T_NAV_TWR_nGetGroupTotalCount(void)
{
    return CountKinds({NAV_SLOT_GROUP_HEADER, NAV_SLOT_GROUP_BODY});
}
U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void)
{
    return s_nMaxUsedWaypointIndex < 1 ? 0 : (U16)s_nMaxUsedWaypointIndex;
}

BOOLEAN T_NAV_bScanWaypoints(S32* pnIndex, WAYPOINT** ppWaypoint, BOOLEAN bOnlyScanRemote)
{
    (void)bOnlyScanRemote;
    *pnIndex += 1;
    if (*pnIndex < 0 || *pnIndex >= s_nMaxUsedWaypointIndex || *pnIndex >= SLOTS) return FALSE;
    *ppWaypoint = &s_aWaypoint[*pnIndex];
    return TRUE;
}

void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bSet)
{
    s_bMultiWaypointAddDelete = bSet;
    if (!bSet) DeclutterRescanBoth();
}
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void)
{
    return s_bMultiWaypointAddDelete;
}
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable)
{
    s_bTemporarilyEnableCLWCUpdateForAllModels = bEnable;
}
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable)
{
    s_bTemporarilyDisableCLWCUpdate = bDisable;
}

namespace
{
// The boat in Mercator metres; FALSE (and zero) when either item is missing.
bool BoatPoint(POINT* pt)
{
    S32 lat = 0, lon = 0;
    bool ok = H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr) &&
              H_DATABASE_bFetchS32(FCID("ILON"), &lon, nullptr, nullptr);
    *pt = ok ? POINT{lon, lat} : POINT{0, 0};
    return ok;
}
// Nautical miles from the boat (at boatPos / boat) to pt; -1 when it cannot be computed.
double DistanceNM(const POINT& boat, const POSITION& boatPos, const POINT& pt)
{
    POSITION pos = {};
    double angle = 0, dist = 0;
    if (!NV_OK(nv_MeterToDegr(&pt, &pos)) || !NV_OK(nv_RouteAngle(&boat, &pt, &angle)) ||
        !NV_OK(nv_CalcDistance(&boatPos, &pos, angle, &dist)))
        return -1.0;
    return dist;
}
} // namespace

void T_NAV_TWR_vEvalWP(U32 n, double* dLat, double* dLon, float* fDist)
{
    if (n >= SLOTS) return;
    POSITION pos = {};
    if (!NV_OK(nv_MeterToDegr(&s_aWaypoint[n].pt, &pos))) return;
    *dLat = pos.lat;
    *dLon = pos.lon;
    POINT boat;
    POSITION boatPos = {};
    (void)BoatPoint(&boat);
    (void)nv_MeterToDegr(&boat, &boatPos);
    double d = DistanceNM(boat, boatPos, s_aWaypoint[n].pt);
    *fDist = (float)dConvertToInternal(d < 0 ? 0 : d, D_DISTANCE, U_NAUT_MILES);
}

// ---- default-name counter -------------------------------------------------------------------

BOOLEAN T_NAV_bConvertW2NforWaypointName(const char* pString, int nIndex)
{
    if (!pString || nIndex < 0 || nIndex >= SLOTS) return FALSE;
    char* out = const_cast<char*>(pString);
    const char* name = s_aWaypoint[nIndex].sName;
    if (!IsWide())
    {
        if (name[2] != 0)
            for (int i = 2; i < 12 && name[i] != 0; ++i)
                if (name[i] < '0' || name[i] > '9') return FALSE;
        if (name[0] == 0) return FALSE;
        std::memcpy(out, name, sizeof s_aWaypoint[nIndex].sName);
        out[sizeof s_aWaypoint[nIndex].sName] = 0;
        return TRUE;
    }
    const bool japanese = nCurrentLanguage() == 22;
    for (int i = japanese ? 0 : 2; i < 6; i += 2)
    {
        U8 hi = (U8)name[i], lo = (U8)name[i + 1];
        if (hi == 0 && lo == 0) break;
        if (hi != 0 || lo < '0' || lo > '9') return FALSE;
    }
    if (name[0] == 0 && name[1] == 0) return FALSE;
    char wide[sizeof s_aWaypoint[nIndex].sName + 2] = {};
    std::memcpy(wide, name, sizeof s_aWaypoint[nIndex].sName);
    if (japanese)
        U_WSTRING_vUnicode2Ascii(out, wide, 0, FALSE);
    else
        U_WSTRING_vUnicode2Ascii(out, wide + 2, 12, TRUE);
    return TRUE;
}

namespace
{
// The counter of a default-form name: its number, 1 when it has none or one above 9999.
S32 NameNumber(U32 n)
{
    char text[40] = {};
    if (!T_NAV_bConvertW2NforWaypointName(text, (int)n)) return -1;
    int c = 0;
    if (std::sscanf(text, "WP%010d", &c) != 1 && std::sscanf(text, "IC%010d", &c) != 1) c = 1;
    if (c > 9999) c = 1;
    return c;
}
} // namespace

void T_NAV_vUpdateWaypointCounter(U32 n)
{
    if (n >= SLOTS || !IsSavedKind(Kind(n))) return;
    S32 c = NameNumber(n);
    if (c < 0) return;
    const S32 limit = MODEL_bInternationalModel3() ? 99999 : 9999;
    const S32 old = FetchSwid();
    S32 v = old;
    if (v < c)
        v = c;
    else if (v > limit)
        v = limit;
    if (v != old) WriteSwid(v);
}

S32 T_NAV_s32GetMaxWayPointCounter(void)
{
    S32 best = FetchSwid();
    for (S32 i = 0; i < s_nMaxUsedWaypointIndex && i < SLOTS; ++i)
        if (IsWaypointKind(Kind(i))) best = std::max(best, NameNumber((U32)i));
    return best;
}

void T_NAV_vCancelWaypointCounterIncrease(void)
{
    S32 v = 0;
    bool exists = H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr) != FALSE;
    WriteSwid(exists && v > 0 ? v - 1 : (exists ? v : 0));
}

// ---- hashes ----------------------------------------------------------------------------------

U16 T_NAV_TWR_u16HashWaypoint(WAYPOINT* p)
{
    return Crc(p);
}

void T_NAV_vUpdateWaypointHashTableItem(U16 n)
{
    if (n < SLOTS) RefreshHash(n);
}

const U16* T_NAV_TWR_pu16GetWaypointsHash(void)
{
    return s_WaypointHashTable;
}

void T_NAV_TWR_vHashWaypoints(void)
{
    NavLock lock;
    s_nMaxUsedWaypointIndex = 0;
    for (U16 i = 0; i < SLOTS; ++i)
    {
        U8 k = Kind(i);
        if (k == NAV_SLOT_FREE || k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY)
            s_WaypointHashTable[i] = 0;
        else
        {
            RefreshHash(i);
            s_nMaxUsedWaypointIndex = i;
        }
    }
    s_nMaxUsedWaypointIndex += 1;
}

void T_NAV_vInitTracksWaypointsRoutes(void)
{
    NavLock lock;
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        U_NAV_vClearTrack(&s_asTrackHeader[i]);
    for (U16 i = 0; i < SLOTS; ++i)
    {
        s_aWaypoint[i].u8StatusByte = 0;
        s_WaypointHashTable[i] = 0;
    }
    s_nMaxUsedWaypointIndex = 0;
    for (ROUTE& r : s_aRoute)
    {
        U_NAV_TWR_vSetRouteCount(&r, 0);
        r.u32DateTime = 0;
    }
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vScanData(s_aWaypoint, "wpts", &s_nMaxUsedWaypointIndex);
    T_NAV_NVRAM_vScanData(s_aRoute, "routes", nullptr);
    T_NAV_vLoadTrackHeaders();
    T_NAV_DATA_vRewriteFlaggedWaypoints(s_aWaypoint);
    for (WAYPOINT& w : s_aWaypoint)
        if (U_NAV_TWR_u8Kind(w.u8StatusByte) == NAV_SLOT_FREE) std::memset(&w, 0, sizeof w);
    for (ROUTE& r : s_aRoute)
    {
        // A route file that names more legs than a route holds is cut to its legs.
        if (U_NAV_TWR_u32RouteCount(&r) > NAV_MAX_ROUTE_LEGS)
            U_NAV_TWR_vSetRouteCount(&r, NAV_MAX_ROUTE_LEGS);
        if (U_NAV_TWR_bRouteFree(&r)) std::memset(&r, 0, sizeof r);
    }
    std::memcpy(s_RouteBackup, s_aRoute, sizeof s_aRoute);
    S32 counter = std::min<S32>(T_NAV_s32GetMaxWayPointCounter(), 99999);
    if (counter != FetchSwid()) WriteSwid(counter);
    T_NAV_TWR_vHashWaypoints();
    T_NAV_GROUP_DATA_vInitGroups();
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
}

// ---- waypoint partitions --------------------------------------------------------------------

namespace
{
// Every reference to slot oldSlot names newSlot instead: route legs, group-body cells, the
// route being followed and the navigation task's slot items. Compaction moves items that
// others still name.
void RenumberReferences(U16 oldSlot, U16 newSlot)
{
    for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        ROUTE& route = s_aRoute[r];
        if (U_NAV_TWR_u32RouteCount(&route) == 0 || route.u32DateTime == 0) continue;
        bool changed = false;
        for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(&route), NAV_MAX_ROUTE_LEGS); ++k)
            if (route.anWaypoint[k] == oldSlot)
            {
                route.anWaypoint[k] = newSlot;
                changed = true;
            }
        if (changed)
        {
            WidenRouteName(&route);
            T_NAV_NVRAM_vSaveRoute(&route, r, FALSE);
            s_RouteBackup[r] = route;
        }
    }
    for (U16 i = 0; i < SLOTS; ++i)
    {
        if (Kind(i) != NAV_SLOT_GROUP_BODY) continue;
        GROUP_BODY body;
        std::memcpy(&body, &s_aWaypoint[i], sizeof body);
        bool changed = false;
        for (U16& cell : body.u16Item)
            if (cell == oldSlot)
            {
                cell = newSlot;
                changed = true;
            }
        if (changed)
        {
            std::memcpy(&s_aWaypoint[i], &body, sizeof body);
            T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[i], i, FALSE);
        }
    }
    ROUTE* cur = T_NAV_pGetCurrentRoute();
    for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(cur), NAV_MAX_ROUTE_LEGS); ++k)
        if (cur->anWaypoint[k] == oldSlot) cur->anWaypoint[k] = newSlot;
    for (const char* item : {"ICWP", "CLWC", "ITWP", "IGWP"})
        if (ItemIs(item, oldSlot))
            (void)H_DATABASE_bUpdateValueU32(FOURCHARID(item[0], item[1], item[2], item[3]), newSlot,
                                             P_NORMAL);
}

// The move; with bRenumber (compaction) the references follow the item first.
U16 MoveSlot(int n, bool bRenumber)
{
    if (n < 0 || n >= SLOTS) return NAV_NONE;
    WidenSlotName(&s_aWaypoint[n]);
    NavLock lock;
    S32 target = IsLocked((U32)n) ? HighestFree(LAST_SLOT - 1, s_nMaxShareWaypointIndex + 2)
                                  : LowestFree(2, std::min<S32>(s_nMinLockWaypointIndex - 2, LAST_SLOT - 2));
    if (target < 0) return NAV_NONE;
    WAYPOINT& w = s_aWaypoint[target];
    w = s_aWaypoint[n];
    if (w.u32DateTime == 0) w.u32DateTime = IdtmNow();
    RaiseScanLimit((U32)target);
    const U8 kind = U_NAV_TWR_u8Kind(w.u8StatusByte);
    if (IsSavedKind(kind))
    {
        T_NAV_NVRAM_vSaveWaypoint(&w, (U16)target, FALSE);
        WriteClwc((U32)target);
    }
    // Both entries follow their slots, so duplicates are judged on what is there.
    s_WaypointHashTable[target] = U_NAV_TWR_bIsGroupKind(kind) ? 0 : Crc(&w);
    s_WaypointHashTable[n] = 0;
    DeclutterAddSlot((U32)target);
    if (bRenumber) RenumberReferences((U16)n, (U16)target);
    if (IsSavedKind(kind)) T_NAV_NVRAM_vDeleteWaypoint((U16)n, FALSE);
    if (kind != NAV_SLOT_FREE) T_NAV_vProcessWaypointDeletion((U32)n, FALSE);
    return (U16)target;
}

struct Moved
{
    U16 oldSlot;
    U16 newSlot;
};
constexpr U32 SHARED_RING = 100;
} // namespace

U16 T_NAV_u16MoveWaypoint(int nOldIndex)
{
    if (nOldIndex == NAV_NONE) return NAV_NONE;
    return MoveSlot(nOldIndex, false);
}

void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic)
{
    s_nMaxShareWaypointIndex = s_nMinLockWaypointIndex = s_nSeperateWaypointIndex = -1;
    NavLock lock;
    std::vector<Moved> locked;
    Moved ring[SHARED_RING];
    for (Moved& m : ring)
        m = {NAV_NONE, NAV_NONE};
    U32 ringWrite = 0;
    for (U16 i = 0; i < SLOTS; ++i)
    {
        U8 k = Kind(i);
        if (k == NAV_SLOT_FREE) continue;
        if (IsLocked(i))
        {
            if (s_nMinLockWaypointIndex < 0) s_nMinLockWaypointIndex = i;
        }
        else
            s_nMaxShareWaypointIndex = i;
        if (bOnlyStatistic || k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY) continue;
        if (IsLocked(i))
            locked.push_back({i, NAV_NONE});
        else
        {
            ring[ringWrite] = {i, NAV_NONE};
            ringWrite = (ringWrite + 1) % SHARED_RING;
        }
    }
    if (s_nMinLockWaypointIndex < 0) s_nMinLockWaypointIndex = LAST_SLOT;
    if (bOnlyStatistic)
    {
        if (s_nMaxShareWaypointIndex <= s_nMinLockWaypointIndex)
            s_nSeperateWaypointIndex = (s_nMaxShareWaypointIndex + s_nMinLockWaypointIndex) / 2;
        return;
    }

    size_t next = 0;
    U32 ringRead = ringWrite;
    bool early = false, movedLocked = false;
    U16 lastLockedNew = NAV_NONE;
    while (s_nMinLockWaypointIndex <= s_nMaxShareWaypointIndex + 9)
    {
        if (s_nMaxShareWaypointIndex == -1 || next >= locked.size()) break;
        U16 target = MoveSlot(locked[next].oldSlot, true);
        if (target != NAV_NONE)
        {
            locked[next].newSlot = target;
            movedLocked = true;
            lastLockedNew = target;
            ++next;
            if (next < locked.size()) s_nMinLockWaypointIndex = locked[next].oldSlot;
            continue;
        }
        ringRead = (ringRead + SHARED_RING - 1) % SHARED_RING;
        if (ringRead == ringWrite)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            early = true;
            break;
        }
        if (ring[ringRead].oldSlot == NAV_NONE)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            break;
        }
        U16 moved = MoveSlot(ring[ringRead].oldSlot, true);
        if (moved == NAV_NONE)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            early = true;
            break;
        }
        ring[ringRead].newSlot = moved;
        Moved before = ring[(ringRead + SHARED_RING - 1) % SHARED_RING];
        s_nMaxShareWaypointIndex = before.oldSlot == NAV_NONE ? -1 : before.oldSlot;
    }
    if (early) return;
    if (movedLocked) s_nMinLockWaypointIndex = lastLockedNew;
    if (s_nMaxShareWaypointIndex <= s_nMinLockWaypointIndex)
        s_nSeperateWaypointIndex = (s_nMaxShareWaypointIndex + s_nMinLockWaypointIndex) / 2;
}

BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared)
{
    const S32 S = s_nSeperateWaypointIndex;
    S32 n;
    if (!s_bDisableShareLockSeperator)
    {
        if (!bWpNotShared)
        {
            n = LowestFree(0, S - WAYPOINT_GAP);
            if (n < 0) n = S - 5;
        }
        else
        {
            n = HighestFree(LAST_SLOT - 1, S + WAYPOINT_GAP);
            if (n < 0) n = S + 5;
        }
    }
    else if (!bWpNotShared)
    {
        n = LowestFree(0, LAST_SLOT - 2);
        if (n < 0) n = LAST_SLOT - 1;
    }
    else
    {
        n = HighestFree(LAST_SLOT - 1, 1);
        if (n < 0) n = 0;
    }
    return (n == S || n == S - WAYPOINT_GAP || n == S + WAYPOINT_GAP) ? FALSE : TRUE;
}

namespace
{
BOOLEAN MoreRoom(BOOLEAN bNotShared, S32 top)
{
    const S32 S0 = s_nSeperateWaypointIndex;
    if (s_nMaxShareWaypointIndex == S0 || s_nMinLockWaypointIndex == S0)
        T_NAV_TWR_vStatisticWaypointStore(FALSE);
    const S32 S = s_nSeperateWaypointIndex;
    if (S != 0 && s_nMinLockWaypointIndex != 0 &&
        (s_nMaxShareWaypointIndex == S || s_nMinLockWaypointIndex == S))
        return FALSE;
    S32 n = bNotShared ? HighestFree(top, S) : LowestFree(0, S);
    return n == S ? FALSE : TRUE;
}
} // namespace

BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bNotShared)
{
    return MoreRoom(bNotShared, LAST_SLOT - 1);
}
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared)
{
    return MoreRoom(bNotShared, LAST_SLOT);
}
S16 T_NAV_s16GetMaxShareWaypointIndex(void)
{
    return (S16)s_nMaxShareWaypointIndex;
}
S16 T_NAV_s16GetMinLockWaypointIndex(void)
{
    return (S16)s_nMinLockWaypointIndex;
}
S16 T_NAV_s16GetSeperateWaypointIndex(void)
{
    return (S16)s_nSeperateWaypointIndex;
}
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable)
{
    s_bDisableShareLockSeperator = bDisable;
    return TRUE;
}

// ---- group slots ----------------------------------------------------------------------------

namespace
{
// The slot of a group id (0xCFFF is slot 2999) that holds a group slot, else -1.
S32 LiveGroupSlot(U16 id)
{
    U16 slot = U_NAV_TWR_u16GroupSlot(id);
    if (slot == NAV_NONE || !U_NAV_TWR_bIsGroupKind(Kind(slot))) return -1;
    return slot;
}
// Plain form only (0xC000 | slot), as the space writes and the lock test take it.
S32 PlainGroupSlot(U16 id)
{
    if (id == NAV_ID_ROOT_LOCKED_BODY || !U_NAV_TWR_bIsGroupId(id)) return -1;
    return id & 0x3FFF;
}
WAYPOINT* SpaceSlot(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData || !pData->pWaypoint || n >= pData->u16WaypointCount || n >= SLOTS) return nullptr;
    return &pData->pWaypoint[n];
}
ROUTE* SpaceRouteAt(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData || !pData->pRoute || n >= NAV_MAX_ROUTES || n > pData->u16RouteCount) return nullptr;
    return &pData->pRoute[n];
}
void GroupNote(const char* what)
{
    std::snprintf(s_acGroupSlotError, sizeof s_acGroupSlotError, "Set Group Slot ERR: %s", what);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acGroupSlotError, 2);
}
} // namespace

U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared)
{
    S32 slot = -1;
    if (!s_bDisableShareLockSeperator)
    {
        S32 S = s_nSeperateWaypointIndex;
        if (s_nMaxShareWaypointIndex == S || S == s_nMinLockWaypointIndex)
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
        S = s_nSeperateWaypointIndex;
        if (S != 0 && s_nMinLockWaypointIndex != 0 &&
            (s_nMaxShareWaypointIndex == S || s_nMinLockWaypointIndex == S))
            return NAV_NONE;
        slot = bNotShared ? HighestFree(LAST_SLOT, S + 1) : LowestFree(0, S - 1);
    }
    else
    {
        slot = bNotShared ? HighestFree(LAST_SLOT, 0) : LowestFree(0, LAST_SLOT);
        if (slot == 0 || slot >= LAST_SLOT) slot = -1;
    }
    if (slot < 0) return NAV_NONE;
    std::memset(&s_aWaypoint[slot], 0, sizeof(WAYPOINT));
    s_aWaypoint[slot].u8StatusByte = NAV_SLOT_GROUP_RESERVED;
    s_WaypointHashTable[slot] = 0;
    if (!bNotShared)
    {
        // The scan limit covers the new slot itself.
        RaiseScanLimit((U32)slot);
        s_nMaxShareWaypointIndex = std::max(s_nMaxShareWaypointIndex, slot);
    }
    else if (!(s_nMinLockWaypointIndex != 0 && s_nMinLockWaypointIndex < slot))
        s_nMinLockWaypointIndex = slot;
    if (!s_bDisableShareLockSeperator)
    {
        if (s_nSeperateWaypointIndex == 0 || s_nMinLockWaypointIndex == 0)
            s_nSeperateWaypointIndex = s_nMaxShareWaypointIndex;
        else
            s_nSeperateWaypointIndex = (s_nMinLockWaypointIndex + s_nMaxShareWaypointIndex) / 2;
    }
    return U_NAV_TWR_u16GroupId((U16)slot);
}

U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared)
{
    if (!pData) return T_NAV_nAllocGroupSlot(bNotShared);
    if (!pData->pWaypoint) return NAV_NONE;
    for (U16 i = 0; i < SLOTS; ++i)
        if (U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte) == NAV_SLOT_FREE)
        {
            std::memset(&pData->pWaypoint[i], 0, sizeof(WAYPOINT));
            pData->pWaypoint[i].u8StatusByte = NAV_SLOT_GROUP_RESERVED;
            return U_NAV_TWR_u16GroupId(i);
        }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    return NAV_NONE;
}

void T_NAV_vFreeGroupSlot(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    if (slot < 0) return;
    std::memset(&s_aWaypoint[slot], 0, sizeof(WAYPOINT));
    s_WaypointHashTable[slot] = 0;
    if (s_nMaxUsedWaypointIndex == slot + 1) s_nMaxUsedWaypointIndex = slot;
    T_NAV_vUpdateCurrentRouteArray((U16)slot);
    T_NAV_NVRAM_vDeleteWaypoint((U16)slot, TRUE);
}

void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (!pData)
    {
        T_NAV_vFreeGroupSlot(id);
        return;
    }
    S32 slot = PlainGroupSlot(id);
    WAYPOINT* w = slot < 0 ? nullptr : SpaceSlot(pData, (U32)slot);
    if (w && U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) std::memset(w, 0, sizeof *w);
}

GROUP_SLOT* T_NAV_pGetGroupSlot(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    return slot < 0 ? nullptr : (GROUP_SLOT*)&s_aWaypoint[slot];
}

GROUP_SLOT* T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (!pData) return T_NAV_pGetGroupSlot(id);
    U16 slot = U_NAV_TWR_u16GroupSlot(id);
    WAYPOINT* w = slot == NAV_NONE ? nullptr : SpaceSlot(pData, slot);
    if (!w || !U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) return nullptr;
    return (GROUP_SLOT*)w;
}

BOOLEAN T_NAV_bSetGroupSlot(U16 id, GROUP_SLOT* p)
{
    NavLock lock;
    std::snprintf(s_acGroupSlotError, sizeof s_acGroupSlotError, "Set Group Slot ERR: ");
    U16 slot = id == NAV_ID_ROOT_LOCKED_BODY ? LAST_SLOT : (U16)(id & 0x3FFF);
    if (id != NAV_ID_ROOT_LOCKED_BODY && ((id & 0xC000) != NAV_ID_GROUP || (id & 0x0FFF) > LAST_SLOT))
    {
        GroupNote("SLOT INDEX INVALID !!!");
        return FALSE;
    }
    if (slot > LAST_SLOT) return FALSE;
    WAYPOINT rec;
    std::memcpy(&rec, p, sizeof rec);
    U8 kind = U_NAV_TWR_u8Kind(rec.u8StatusByte);
    if (kind != NAV_SLOT_GROUP_HEADER && kind != NAV_SLOT_GROUP_BODY) return FALSE;
    U16 link;
    std::memcpy(&link, (const U8*)&rec + 2, sizeof link);
    if (link == U_NAV_TWR_u16GroupId(slot))
    {
        GroupNote("SLOT LINK ITSELF !!!");
        return FALSE;
    }
    s_aWaypoint[slot] = rec;
    T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[slot], slot, FALSE);
    return TRUE;
}

BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id, GROUP_SLOT* p)
{
    if (!pData) return T_NAV_bSetGroupSlot(id, p);
    S32 slot = PlainGroupSlot(id);
    WAYPOINT* w = slot < 0 ? nullptr : SpaceSlot(pData, (U32)slot);
    U8 kind = U_NAV_TWR_u8Kind(((const U8*)p)[0]);
    if (!w || (kind != NAV_SLOT_GROUP_HEADER && kind != NAV_SLOT_GROUP_BODY)) return FALSE;
    std::memcpy(w, p, sizeof *w);
    return TRUE;
}

const char* T_NAV_pcGetGroupSlotError(void)
{
    return s_acGroupSlotError;
}

namespace
{
bool IsRoot(const WAYPOINT& w)
{
    GROUP_HEADER h;
    std::memcpy(&h, &w, sizeof h);
    const char* home = Home[nCurrentLanguage()];
    return U_NAV_TWR_u8Kind(h.u8StatusByte) == NAV_SLOT_GROUP_HEADER && h.u16ParentIndex == NAV_NONE &&
           U_WSTRING_s32w_strncmp(h.sName, home, sizeof h.sName) == 0;
}
S32 FindRoot(const WAYPOINT* slots, U32 count)
{
    if (!slots) return -1;
    for (U32 i = 0; i < count && i < SLOTS; ++i)
        if (IsRoot(slots[i])) return (S32)i;
    return -1;
}
} // namespace

GROUP_SLOT* T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE* pData)
{
    if (!pData) return nullptr;
    S32 i = FindRoot(pData->pWaypoint, pData->u16WaypointCount);
    return i < 0 ? nullptr : (GROUP_SLOT*)&pData->pWaypoint[i];
}

U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE* pData)
{
    if (!pData) return NAV_NONE;
    S32 i = FindRoot(pData->pWaypoint, pData->u16WaypointCount);
    return i < 0 ? NAV_NONE : U_NAV_TWR_u16GroupId((U16)i);
}

BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (U_NAV_TWR_bIsWaypointId(id) || PlainGroupSlot(id) >= 0)
    {
        U16 slot = (U16)(id & 0x3FFF);
        const WAYPOINT* w = pData ? SpaceSlot(pData, slot) : &s_aWaypoint[slot];
        return w && U_NAV_TWR_bNotShared(w->u8StatusByte);
    }
    if (U_NAV_TWR_bIsRouteId(id))
    {
        const ROUTE* r =
            pData ? SpaceRouteAt(pData, U_NAV_TWR_u16RouteIndex(id)) : &s_aRoute[U_NAV_TWR_u16RouteIndex(id)];
        return r && (r->u32CountWord & ROUTE_NOT_SHARED) != 0;
    }
    return FALSE;
}

BOOLEAN T_NAV_bIsNotSharedLink(U16 id)
{
    return T_NAV_bIsNotSharedLinkEX(nullptr, id);
}

BOOLEAN T_NAV_bGroupCompare(GROUP_HEADER* a, GROUP_HEADER* b)
{
    return a->u8StatusByte == b->u8StatusByte && a->u8Icon == b->u8Icon && a->u16Depth == b->u16Depth &&
           a->u32DateTime == b->u32DateTime &&
           U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) == 0;
}

namespace
{
bool RouteContentEqual(const ROUTE& a, const ROUTE& b)
{
    U32 n = U_NAV_TWR_u32RouteCount(&a);
    if (n != U_NAV_TWR_u32RouteCount(&b) ||
        (a.u32CountWord & ROUTE_NOT_SHARED) != (b.u32CountWord & ROUTE_NOT_SHARED) ||
        a.u32DateTime != b.u32DateTime)
        return false;
    for (U32 k = 0; k < std::min<U32>(n, NAV_MAX_ROUTE_LEGS); ++k)
        if (a.anWaypoint[k] != b.anWaypoint[k]) return false;
    return U_WSTRING_s32w_strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

// Content equality of two members of the live store (same type), as the duplicate checks use.
bool SameContent(U16 member, U16 item)
{
    if (U_NAV_TWR_bIsWaypointId(member) && U_NAV_TWR_bIsWaypointId(item))
        return T_NAV_bWaypointCompare(&s_aWaypoint[member], &s_aWaypoint[item]) != FALSE;
    if (U_NAV_TWR_bIsGroupId(member) && U_NAV_TWR_bIsGroupId(item))
        return T_NAV_bGroupCompare((GROUP_HEADER*)&s_aWaypoint[member & 0x3FFF],
                                   (GROUP_HEADER*)&s_aWaypoint[item & 0x3FFF]) != FALSE;
    if (U_NAV_TWR_bIsRouteId(member) && U_NAV_TWR_bIsRouteId(item))
        return RouteContentEqual(s_aRoute[U_NAV_TWR_u16RouteIndex(member)],
                                 s_aRoute[U_NAV_TWR_u16RouteIndex(item)]);
    U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    if (U_NAV_TWR_bIsTrackIdOf(member, unit) && U_NAV_TWR_bIsTrackIdOf(item, unit))
        return T_NAV_DATA_bTrackHeaderCompare(T_NAV_pGetTrackHeader(member & 0x3F),
                                              T_NAV_pGetTrackHeader(item & 0x3F)) != FALSE;
    return false;
}

// Walks a group's members from body id `first`; visit returns true to stop with success.
// FALSE on a broken chain. bFollowRootLocked: 0xCFFF continues into slot 2999.
template <class Visit> bool WalkMembers(U16 first, bool bFollowRootLocked, Visit visit, bool* pFound)
{
    *pFound = false;
    U16 body = first;
    for (U32 guard = 0; body != NAV_NONE && guard < SLOTS; ++guard)
    {
        if (body == NAV_ID_ROOT_LOCKED_BODY && !bFollowRootLocked) return true;
        S32 slot = LiveGroupSlot(body);
        if (slot < 0) return false;
        GROUP_BODY b;
        std::memcpy(&b, &s_aWaypoint[slot], sizeof b);
        for (U16 cell : b.u16Item)
            if (cell != NAV_NONE && visit(cell))
            {
                *pFound = true;
                return true;
            }
        if (b.u16NextIndex == body) return false;
        body = b.u16NextIndex;
    }
    return true;
}
const GROUP_HEADER* LiveHeader(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    return slot < 0 ? nullptr : (const GROUP_HEADER*)&s_aWaypoint[slot];
}
} // namespace

BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 indexGroup, U16 nUidLinkToAdd)
{
    const GROUP_HEADER* h = LiveHeader(indexGroup);
    if (!h) return FALSE;
    U16 first = h->u16FirstBodyIndex;
    if (indexGroup == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(nUidLinkToAdd))
        first = NAV_ID_ROOT_LOCKED_BODY;
    bool found = false;
    U16 body = first;
    // Stops at 0xCFFF after the start, so shared and locked members of the root stay apart.
    for (U32 guard = 0; body != NAV_NONE && guard < SLOTS; ++guard)
    {
        S32 slot = LiveGroupSlot(body);
        if (slot < 0) return FALSE;
        GROUP_BODY b;
        std::memcpy(&b, &s_aWaypoint[slot], sizeof b);
        for (U16 cell : b.u16Item)
            if (cell != NAV_NONE && SameContent(cell, nUidLinkToAdd)) found = true;
        if (found) return TRUE;
        if (b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY || b.u16NextIndex == body) break;
        body = b.u16NextIndex;
    }
    return FALSE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 indexRoute, U16 nUidLinkToAdd)
{
    U16 r = U_NAV_TWR_u16RouteIndex(indexRoute);
    if (r == NAV_NONE) return FALSE;
    ROUTE& route = s_aRoute[r];
    WidenRouteName(&route);
    U32 n = U_NAV_TWR_u32RouteCount(&route);
    if (n == 0 || n > NAV_MAX_ROUTE_LEGS) return FALSE;
    U16 last = route.anWaypoint[n - 1];
    if (!U_NAV_TWR_bIsWaypointId(last) || !U_NAV_TWR_bIsWaypointId(nUidLinkToAdd)) return FALSE;
    return T_NAV_bWaypointCompare(&s_aWaypoint[last], &s_aWaypoint[nUidLinkToAdd]);
}

U16 T_NAV_u16FindInGroup(COMPARE_STYLE compareStyle, void* pDataInMMC, U16 index)
{
    const GROUP_HEADER* h = LiveHeader(index);
    if (!h) return NAV_NONE;
    U16 answer = NAV_NONE;
    U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    auto visit = [&](U16 cell)
    {
        bool eq = false;
        switch (compareStyle)
        {
        case FIND_GROUPHEADER_IN_GROUP:
            eq = U_NAV_TWR_bIsGroupId(cell) &&
                 T_NAV_bGroupCompare((GROUP_HEADER*)&s_aWaypoint[cell & 0x3FFF], (GROUP_HEADER*)pDataInMMC);
            break;
        case FIND_WAYPOINT_IN_GROUP:
            if (U_NAV_TWR_bIsWaypointId(cell))
            {
                WidenSlotName(&s_aWaypoint[cell]);
                eq = T_NAV_bWaypointCompare(&s_aWaypoint[cell], (WAYPOINT*)pDataInMMC);
            }
            break;
        case FIND_ROUTE_IN_GROUP:
            eq = U_NAV_TWR_bIsRouteId(cell) &&
                 RouteContentEqual(s_aRoute[U_NAV_TWR_u16RouteIndex(cell)], *(const ROUTE*)pDataInMMC);
            break;
        case FIND_TRACK_IN_GROUP:
            eq = U_NAV_TWR_bIsTrackIdOf(cell, unit) &&
                 T_NAV_DATA_bTrackHeaderCompare(T_NAV_pGetTrackHeader(cell & 0x3F),
                                                &((TRACK*)pDataInMMC)->sHeader);
            break;
        }
        if (eq) answer = cell;
        return eq;
    };
    bool found = false;
    if (!WalkMembers(h->u16FirstBodyIndex, true, visit, &found) || !found) return NAV_NONE;
    return answer;
}

BOOLEAN T_NAV_bFindRouteInGroup(ROUTE* pDataInMMC, NAV_DATA_SPACE* pData, U16 index)
{
    const GROUP_HEADER* h = LiveHeader(index);
    if (!h) return FALSE;
    auto visit = [&](U16 cell)
    {
        return U_NAV_TWR_bIsRouteId(cell) &&
               T_NAV_bCompareRoutesEX(&s_aRoute[U_NAV_TWR_u16RouteIndex(cell)], pDataInMMC, pData) != FALSE;
    };
    bool found = false;
    return WalkMembers(h->u16FirstBodyIndex, true, visit, &found) && found ? TRUE : FALSE;
}

// ---- routes ---------------------------------------------------------------------------------

namespace
{
bool RouteNotShared(const ROUTE* p)
{
    return (p->u32CountWord & ROUTE_NOT_SHARED) != 0;
}
U32 Legs(const ROUTE* p)
{
    return std::min<U32>(U_NAV_TWR_u32RouteCount(p), NAV_MAX_ROUTE_LEGS);
}
// Stores a route into slot n: a route with legs or a date-time is written and copied; an
// empty one frees the slot and its file goes with it.
void StoreRoute(U32 n, const ROUTE* p, BOOLEAN bOverridePointOfSale)
{
    s_aRoute[n] = *p;
    if (!U_NAV_TWR_bRouteFree(p))
    {
        T_NAV_NVRAM_vSaveRoute(&s_aRoute[n], (U16)n, bOverridePointOfSale);
        s_RouteBackup[n] = s_aRoute[n];
    }
    else
    {
        T_NAV_NVRAM_vDeleteRoute((U16)n, bOverridePointOfSale);
        std::memset(&s_RouteBackup[n], 0, sizeof(ROUTE));
    }
}
} // namespace

U16 T_NAV_u16RouteAdd(ROUTE* p)
{
    NavLock lock;
    U16 slot = T_NAV_u16FindAvailableRoute(RouteNotShared(p));
    if (slot == NAV_NONE) return NAV_NONE;
    ROUTE r = *p;
    if (r.u32DateTime == 0) r.u32DateTime = IdtmNow();
    // A route with neither legs nor a date-time would leave its slot free: nothing is stored.
    if (U_NAV_TWR_bRouteFree(&r)) return NAV_NONE;
    s_aRoute[slot] = r;
    T_NAV_NVRAM_vSaveRoute(&s_aRoute[slot], slot, FALSE);
    s_RouteBackup[slot] = s_aRoute[slot];
    return slot;
}

U16 T_NAV_nAddRoute(ROUTE* p)
{
    U16 slot = T_NAV_u16RouteAdd(p);
    if (slot != NAV_NONE)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("CLRT"), slot, P_NORMAL);
        log_me("[%d]%s: CLRT updated to %d\n", __LINE__, "T_NAV_nAddRoute", slot);
    }
    return slot;
}

BOOLEAN T_NAV_bSaveRoute(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_ROUTES) return FALSE;
    NavLock lock;
    StoreRoute(n, p, bOverridePointOfSale);
    return TRUE;
}

void T_NAV_vRouteStore(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway)
{
    (void)bFromGateway;
    if (n < NAV_MAX_ROUTES) StoreRoute(n, p, bOverridePointOfSale);
}

ROUTE* T_NAV_pGetRoute(U32 n)
{
    if (n >= NAV_MAX_ROUTES) return nullptr;
    WidenRouteName(&s_aRoute[n]);
    return &s_aRoute[n];
}

void T_NAV_vCopyRoute(U32 n, ROUTE* p)
{
    if (n >= NAV_MAX_ROUTES) return;
    NavLock lock;
    *p = s_aRoute[n];
}

BOOLEAN T_NAV_bDeleteRoute(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_ROUTES) return FALSE;
    {
        NavLock lock;
        if (U_NAV_TWR_bRouteFree(&s_aRoute[n])) return FALSE;
        T_NAV_NVRAM_vDeleteRoute((U16)n, bOverridePointOfSale);
        std::memset(&s_RouteBackup[n], 0, sizeof(ROUTE));
        std::memset(&s_aRoute[n], 0, sizeof(ROUTE));
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    if (ItemIs("CLRT", n)) T_NAV_vUnregister_Last_Saved_Route_Menu();
    return TRUE;
}

void T_NAV_vGetRoutes(U32* pnCount, U16* pu16Indexes)
{
    NavLock lock;
    U32 count = 0;
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (!U_NAV_TWR_bRouteFree(&s_aRoute[i])) pu16Indexes[count++] = i;
    std::stable_sort(pu16Indexes, pu16Indexes + count,
                     [](U16 a, U16 b) { return NameOrder(s_aRoute[a].sName, s_aRoute[b].sName, 20) < 0; });
    *pnCount = count;
}

U16 T_NAV_TWR_u16GetMaxUsedRoute(void)
{
    for (S32 i = NAV_MAX_ROUTES - 1; i >= 0; --i)
        if (U_NAV_TWR_u32RouteCount(&s_aRoute[i]) != 0) return (U16)(i + 1);
    return 0;
}

BOOLEAN T_NAV_bScanRoutes(S32* pnIndex, ROUTE** ppRoute)
{
    *pnIndex += 1;
    if (*pnIndex < 0 || *pnIndex >= NAV_MAX_ROUTES) return FALSE;
    *ppRoute = &s_aRoute[*pnIndex];
    return TRUE;
}

BOOLEAN T_NAV_bCompareRoutes(ROUTE* a, ROUTE* b)
{
    return RouteContentEqual(*a, *b) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bCompareRoutes1(ROUTE* a, ROUTE* b)
{
    U32 k = Legs(b);
    if (k + 1 > NAV_MAX_ROUTE_LEGS) return FALSE;
    for (U32 i = 0; i < k; ++i)
        if (a->anWaypoint[i + 1] != b->anWaypoint[i]) return FALSE;
    return U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) == 0;
}

BOOLEAN T_NAV_bCompareRoutesEX(ROUTE* a, ROUTE* b, NAV_DATA_SPACE* pData)
{
    if (!pData) return T_NAV_bCompareRoutes(a, b);
    if (U_NAV_TWR_u32RouteCount(a) != U_NAV_TWR_u32RouteCount(b) || a->u32DateTime != b->u32DateTime ||
        U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) != 0)
        return FALSE;
    for (U32 i = 0; i < Legs(a); ++i)
    {
        U16 la = a->anWaypoint[i], lb = b->anWaypoint[i];
        const WAYPOINT* wa = la < SLOTS ? T_NAV_pGetWaypoint(la) : nullptr;
        const WAYPOINT* wb = SpaceSlot(pData, lb);
        if (la == NAV_NONE && lb == NAV_NONE) continue;
        if (!wa || !wb || std::memcmp(wa, wb, sizeof *wa) != 0) return FALSE;
    }
    return TRUE;
}

U16 T_NAV_u16FindRoute(ROUTE* p)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (T_NAV_bCompareRoutes(&s_aRoute[i], p)) return i;
    return NAV_NONE;
}

U16 T_NAV_u16FindRouteByPts(ROUTE* p)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        if (U_NAV_TWR_u32RouteCount(&s_aRoute[i]) != U_NAV_TWR_u32RouteCount(p)) continue;
        if (std::memcmp(s_aRoute[i].anWaypoint, p->anWaypoint, Legs(p) * sizeof(U16)) == 0) return i;
    }
    return NAV_NONE;
}

U16 T_NAV_u16FindRouteEx(ROUTE* p, NAV_DATA_SPACE* pData)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (T_NAV_bCompareRoutesEX(&s_aRoute[i], p, pData)) return i;
    return NAV_NONE;
}

BOOLEAN T_NAV_bWaypointUsedInRoute(U32 n, ROUTE* p)
{
    for (U32 i = 0; i < Legs(p); ++i)
        if (p->anWaypoint[i] == n) return TRUE;
    return FALSE;
}

BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U32 n)
{
    for (ROUTE& r : s_aRoute)
        if (T_NAV_bWaypointUsedInRoute(n, &r)) return TRUE;
    return FALSE;
}

U32 T_NAV_vGetRoutesUsingWaypoint(U32 n, S32* routeList)
{
    for (int i = 0; i < 5; ++i)
        routeList[i] = -1;
    U32 found = 0;
    auto dt = [](S32 r) { return s_aRoute[r].u32DateTime; };
    for (S32 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        if (U_NAV_TWR_u32RouteCount(&s_aRoute[r]) == 0 || !T_NAV_bWaypointUsedInRoute(n, &s_aRoute[r]))
            continue;
        ++found;
        if (routeList[0] < 0)
        {
            routeList[0] = r;
            continue;
        }
        if (routeList[3] >= 0 && dt(r) <= dt(routeList[3]))
        {
            // The last cell keeps the newest of the routes behind the first four.
            if (routeList[4] < 0 || dt(r) > dt(routeList[4])) routeList[4] = r;
            continue;
        }
        int at = 0;
        while (at < 4 && routeList[at] >= 0 && dt(routeList[at]) >= dt(r))
            ++at;
        for (int k = 4; k > at; --k)
            routeList[k] = routeList[k - 1];
        routeList[at] = r;
    }
    return std::min<U32>(found, 5);
}

namespace
{
S32 LastRouteStartingAt(U32 n)
{
    if (n >= SLOTS) return -1;
    WidenSlotName(&s_aWaypoint[n]);
    S32 best = -1;
    for (S32 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        const ROUTE& route = s_aRoute[r];
        if ((route.u32CountWord & ROUTE_HIDE) || U_NAV_TWR_u32RouteCount(&route) == 0 ||
            route.anWaypoint[0] != n)
            continue;
        if (best < 0 || route.u32DateTime > s_aRoute[best].u32DateTime) best = r;
    }
    return best;
}
} // namespace

BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U32 n, char* returnString)
{
    S32 r = LastRouteStartingAt(n);
    if (r < 0) return FALSE;
    if (IsWide())
        U_WSTRING_vw_strncpy(returnString, s_aRoute[r].sName, sizeof s_aRoute[r].sName, FALSE);
    else
        std::strncpy(returnString, s_aRoute[r].sName, 20);
    return TRUE;
}

S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(S32 n)
{
    return n < 0 ? -1 : LastRouteStartingAt((U32)n);
}

BOOLEAN T_NAV_bStoreOldRoute(U32 n)
{
    return n < NAV_MAX_ROUTES ? TRUE : FALSE;
}

ROUTE* T_NAV_pGetOldRoute(U32 n)
{
    return n < NAV_MAX_ROUTES ? &s_RouteBackup[n] : nullptr;
}

BOOLEAN T_NAV_bCheckCurrentRoute(ROUTE* p)
{
    const ROUTE* cur = T_NAV_pGetCurrentRoute();
    U32 c = Legs(cur);
    if (c == 0 || U_NAV_TWR_u32RouteCount(p) != c - 1) return TRUE;
    for (U32 i = 1; i < c; ++i)
    {
        U16 s = cur->anWaypoint[i], t = p->anWaypoint[i - 1];
        if (s >= SLOTS || Kind(s) != NAV_SLOT_TEMPORARY) continue;
        WAYPOINT w = s_aWaypoint[s];
        w.u8StatusByte = U_NAV_TWR_u8WithKind(w.u8StatusByte, NAV_SLOT_WAYPOINT);
        if (t >= SLOTS || std::memcmp(&w, &s_aWaypoint[t], sizeof w) != 0) return FALSE;
    }
    return TRUE;
}

// ---- route partitions -----------------------------------------------------------------------

U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared)
{
    auto isFree = [](S32 i) { return U_NAV_TWR_bRouteFree(&s_aRoute[i]); };
    S32 slot = -1;
    if (s_bDisableShareLockSeperator)
    {
        for (S32 i = 0; i < NAV_MAX_ROUTES && slot < 0; ++i)
        {
            S32 c = bNotShared ? NAV_MAX_ROUTES - 1 - i : i;
            if (isFree(c)) slot = c;
        }
        return slot < 0 ? NAV_NONE : (U16)slot;
    }
    const S32 S = s_nSeperateRouteIndex;
    if (!bNotShared)
    {
        if (isFree(0))
            slot = 0;
        else
            for (S32 c = 1; c < NAV_MAX_ROUTES && c != S; ++c)
                if (isFree(c))
                {
                    slot = c;
                    break;
                }
        if (slot < 0) return NAV_NONE;
        s_nMaxShareRouteIndex = (S16)std::max<S32>(s_nMaxShareRouteIndex, slot);
    }
    else
    {
        if (isFree(NAV_MAX_ROUTES - 1))
            slot = NAV_MAX_ROUTES - 1;
        else
            for (S32 c = NAV_MAX_ROUTES - 2; c >= 0 && c != S; --c)
                if (isFree(c))
                {
                    slot = c;
                    break;
                }
        if (slot < 0) return NAV_NONE;
        s_nMinLockRouteIndex = (S16)std::min<S32>(s_nMinLockRouteIndex, slot);
    }
    if (s_nMinLockRouteIndex > s_nMaxShareRouteIndex)
        s_nSeperateRouteIndex = (S16)((s_nMinLockRouteIndex + s_nMaxShareRouteIndex) / 2);
    return (U16)slot;
}

S16 T_NAV_s16GetMaxShareRouteIndex(void)
{
    return s_nMaxShareRouteIndex;
}
S16 T_NAV_s16GetMinLockRouteIndex(void)
{
    return s_nMinLockRouteIndex;
}
S16 T_NAV_s16GetSeperateRouteIndex(void)
{
    return s_nSeperateRouteIndex;
}

namespace
{
bool ListedForDelete(U16 slot)
{
    return std::find(s_nCheckWptDelete, s_nCheckWptDelete + s_nCheckWptDelCount, slot) !=
           s_nCheckWptDelete + s_nCheckWptDelCount;
}
// Deletes the listed waypoints that no route uses any more and empties the list.
void ProcessReplacedWaypoints(void)
{
    for (U32 i = 0; i < s_nCheckWptDelCount; ++i)
    {
        U16 w = s_nCheckWptDelete[i];
        if (w >= SLOTS || T_NAV_bWaypointUsedInSavedRoute(w)) continue;
        T_NAV_NVRAM_vDeleteWaypoint(w, FALSE);
        std::memset(&s_aWaypoint[w], 0, sizeof(WAYPOINT));
        s_WaypointHashTable[w] = 0;
        T_NAV_vUpdateCurrentRouteArray(w);
    }
    s_nCheckWptDelCount = 0;
}
} // namespace

BOOLEAN T_NAV_bProcessRouteWaypoints(U16 nOldIndex, U16 nNewIndex)
{
    if (nOldIndex >= NAV_MAX_ROUTES) return FALSE;
    WidenRouteName(&s_aRoute[nOldIndex]);
    ROUTE r = s_aRoute[nOldIndex];
    const bool locked = RouteNotShared(&r);
    bool changed = false;
    U16 copies[NAV_MAX_ROUTE_LEGS];
    U32 nCopies = 0;
    U16 replaced[NAV_MAX_ROUTE_LEGS];
    U32 count = U_NAV_TWR_u32RouteCount(&r);
    if (count >= 1 && count <= NAV_MAX_ROUTE_LEGS)
        for (U32 k = 0; k < count; ++k)
        {
            U16 leg = r.anWaypoint[k];
            if (!U_NAV_TWR_bIsWaypointId(leg)) continue;
            WidenSlotName(&s_aWaypoint[leg]);
            if (IsLocked(leg) == locked) continue;
            WAYPOINT copy = s_aWaypoint[leg];
            copy.u8StatusByte = (U8)(NAV_SLOT_WAYPOINT | (s_aWaypoint[leg].u8StatusByte & NAV_STATUS_HIDE) |
                                     (locked ? NAV_STATUS_NOT_SHARED : 0));
            U16 slot = T_NAV_u16WaypointAdd(&copy, FALSE, FALSE);
            if (slot == NAV_NONE)
            {
                // No room for a copy: the route stays as it was, without the copies made.
                for (U32 i = 0; i < nCopies; ++i)
                    (void)T_NAV_bDeleteWaypoint(copies[i], FALSE);
                return FALSE;
            }
            copies[nCopies] = slot;
            replaced[nCopies++] = leg;
            r.anWaypoint[k] = slot;
            changed = true;
        }
    for (U32 i = 0; i < nCopies; ++i)
    {
        if (ListedForDelete(replaced[i])) continue;
        // A full list is worked off first, so no replaced waypoint is forgotten.
        if (s_nCheckWptDelCount == CHECK_WPT_DELETE_MAX) ProcessReplacedWaypoints();
        s_nCheckWptDelete[s_nCheckWptDelCount++] = replaced[i];
    }
    if (nNewIndex == NAV_NONE && !changed) return TRUE;
    NavLock lock;
    U16 slot = nNewIndex == NAV_NONE ? nOldIndex : nNewIndex;
    if (slot >= NAV_MAX_ROUTES) return FALSE;
    s_aRoute[slot] = r;
    if (!U_NAV_TWR_bRouteFree(&r))
    {
        T_NAV_NVRAM_vSaveRoute(&s_aRoute[slot], slot, FALSE);
        s_RouteBackup[slot] = s_aRoute[slot];
    }
    return TRUE;
}

U16 T_NAV_u16MoveRoute(U16 nOldIndex)
{
    if (nOldIndex >= NAV_MAX_ROUTES) return NAV_NONE;
    WidenRouteName(&s_aRoute[nOldIndex]);
    NavLock lock;
    S32 target = -1;
    if (RouteNotShared(&s_aRoute[nOldIndex]))
    {
        for (S32 c = NAV_MAX_ROUTES - 1; c >= s_nMaxShareRouteIndex + 1 && c >= 0; --c)
            if (U_NAV_TWR_bRouteFree(&s_aRoute[c]))
            {
                target = c;
                break;
            }
    }
    else if (U_NAV_TWR_bRouteFree(&s_aRoute[0]))
        target = 0;
    else
        for (S32 c = 1; c <= std::min<S32>(s_nMinLockRouteIndex - 1, NAV_MAX_ROUTES - 1); ++c)
            if (U_NAV_TWR_bRouteFree(&s_aRoute[c]))
            {
                target = c;
                break;
            }
    if (target < 0 || target == nOldIndex) return NAV_NONE;
    if (!T_NAV_bProcessRouteWaypoints(nOldIndex, (U16)target)) return NAV_NONE;
    T_NAV_NVRAM_vDeleteRoute(nOldIndex, FALSE);
    std::memset(&s_RouteBackup[nOldIndex], 0, sizeof(ROUTE));
    std::memset(&s_aRoute[nOldIndex], 0, sizeof(ROUTE));
    return (U16)target;
}

void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic)
{
    s_nMaxShareRouteIndex = s_nMinLockRouteIndex = s_nSeperateRouteIndex = -1;
    constexpr U32 RING = 12;
    std::vector<U16> locked;
    U16 ring[RING];
    std::fill(ring, ring + RING, NAV_NONE);
    U32 ringWrite = 0;
    if (!bOnlyStatistic) s_nCheckWptDelCount = 0;
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        const ROUTE& r = s_aRoute[i];
        U32 n = U_NAV_TWR_u32RouteCount(&r);
        if (!((n >= 1 && n <= NAV_MAX_ROUTE_LEGS) || (n == 0 && r.u32DateTime != 0))) continue;
        if (RouteNotShared(&r))
        {
            if (s_nMinLockRouteIndex < 0) s_nMinLockRouteIndex = (S16)i;
            locked.push_back(i);
        }
        else
        {
            s_nMaxShareRouteIndex = (S16)i;
            ring[ringWrite] = i;
            ringWrite = (ringWrite + 1) % RING;
        }
    }
    if (s_nMinLockRouteIndex < 0) s_nMinLockRouteIndex = NAV_MAX_ROUTES - 1;
    if (!bOnlyStatistic)
    {
        size_t next = 0;
        U32 ringRead = ringWrite;
        bool lastOk = false, movedLocked = false;
        U16 lastTarget = NAV_NONE;
        while (s_nMinLockRouteIndex <= s_nMaxShareRouteIndex + 2)
        {
            if (s_nMaxShareRouteIndex == -1 || next >= locked.size()) break;
            if (s_nMinLockRouteIndex > 50 || s_nMaxShareRouteIndex > 50)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                break;
            }
            U16 t = T_NAV_u16MoveRoute(locked[next]);
            if (t != NAV_NONE)
            {
                lastOk = movedLocked = true;
                lastTarget = t;
                ++next;
                if (next < locked.size()) s_nMinLockRouteIndex = (S16)locked[next];
                continue;
            }
            lastOk = false;
            ringRead = (ringRead + RING - 1) % RING;
            if (ringRead == 0)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                return;
            }
            if (ring[ringRead] == NAV_NONE)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                break;
            }
            U16 m = T_NAV_u16MoveRoute(ring[ringRead]);
            if (m == NAV_NONE)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                return;
            }
            lastOk = true;
            lastTarget = m;
            U16 before = ring[(ringRead + RING - 1) % RING];
            s_nMaxShareRouteIndex = before == NAV_NONE ? -1 : (S16)before;
        }
        if (lastOk && movedLocked) s_nMinLockRouteIndex = (S16)lastTarget;
        for (S32 slot = std::max<S32>(s_nMaxShareRouteIndex, 0); slot < NAV_MAX_ROUTES; ++slot)
            (void)T_NAV_bProcessRouteWaypoints((U16)slot, NAV_NONE);
        ProcessReplacedWaypoints();
    }
    if (s_nMaxShareRouteIndex <= s_nMinLockRouteIndex)
        s_nSeperateRouteIndex = (S16)((s_nMaxShareRouteIndex + s_nMinLockRouteIndex) / 2);
}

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

namespace
{
bool TakesPart(U32 n)
{
    U8 k = Kind(n);
    return k != NAV_SLOT_FREE && k != NAV_SLOT_GROUP_HEADER && k != NAV_SLOT_GROUP_BODY &&
           s_aWaypoint[n].u32DateTime != 0;
}
U32 FetchScale(FOURCHARID id)
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(id, &v, nullptr, nullptr)) v = 0;
    return v;
}
void DeclutterFillAndRescan(S32* table, FOURCHARID scaleItem)
{
    std::fill(table, table + SLOTS, NAV_DECLUTTER_NONE);
    U32 scale = FetchScale(scaleItem);
    for (S32 s = 0; s < s_nMaxUsedWaypointIndex && s < SLOTS; ++s)
        if (TakesPart((U32)s)) T_NAV_TWR_vSetDeclutterFlag((U32)s, (U32)s + 1, scale, table);
}
void DeclutterRescanBoth(void)
{
    if (s_bMultiWaypointAddDelete || s_bTemporarilyDisableDeclutterScan) return;
    DeclutterFillAndRescan(s_bDeclutterWaypoints, FCID("SNCS"));
    DeclutterFillAndRescan(s_bDeclutterWaypointsLeft, FCID("SNCL"));
}
void DeclutterAddSlot(U32 n)
{
    T_NAV_TWR_vSetDeclutterFlag(n, 0, FetchScale(FCID("SNCS")), s_bDeclutterWaypoints);
    T_NAV_TWR_vSetDeclutterFlag(n, 0, FetchScale(FCID("SNCL")), s_bDeclutterWaypointsLeft);
}
} // namespace

void T_NAV_TWR_vSetDeclutterFlag(U32 nSrcIdx, U32 nCompareIdx, U32 nChartScale, S32* table)
{
    if (nSrcIdx >= SLOTS || nChartScale > 32) return;
    const S64 factor = (S64)1 << (32 - nChartScale);
    const S64 clip = 0x32000000LL / factor;
    const S32 W = (S32)(G_ICON_u32GetWidth(g_NAV_Icons_Large[0]) * 3 / 2);
    const S32 H = (S32)(G_ICON_u32GetHeight(g_NAV_Icons_Large[0]) * 3 / 2);
    const WAYPOINT& src = s_aWaypoint[nSrcIdx];
    for (S32 c = (S32)nCompareIdx; c < s_nMaxUsedWaypointIndex && c < SLOTS; ++c)
    {
        if ((U32)c == nSrcIdx || !TakesPart((U32)c)) continue;
        S64 dx = WrapDx((S64)s_aWaypoint[c].pt.x - src.pt.x);
        S64 dy = (S64)s_aWaypoint[c].pt.y - src.pt.y;
        if (!(-clip < dx && dx < clip && -clip < dy && dy < clip)) continue;
        POINT pt = {(S32)dx, (S32)dy}, origin = {0, 0};
        U_NAV_vConvertMMToPixelNoRotation(&pt, &origin, (S32)factor);
        const S32 px = std::abs(pt.x), py = std::abs(pt.y);
        if (px < W && py < H) table[c] = table[nSrcIdx] = NAV_DECLUTTER_OVERLAP;
        if (dx >= 0 && py < H && table[nSrcIdx] != NAV_DECLUTTER_OVERLAP)
            table[nSrcIdx] = (S32)std::min<S64>(table[nSrcIdx], dx);
        if (dx > 0) continue;
        if (py < H && table[c] != NAV_DECLUTTER_OVERLAP) table[c] = (S32)std::min<S64>(table[c], -dx);
    }
}

void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable)
{
    // The chart task calls this on its own thread: the slots must not change under it.
    NavLock lock;
    if (s_bTemporarilyDisableDeclutterScan) return;
    if (eTable != DCLTR_TABLE_LEFT) DeclutterFillAndRescan(s_bDeclutterWaypoints, FCID("SNCS"));
    if (eTable != DCLTR_TABLE_RIGHT) DeclutterFillAndRescan(s_bDeclutterWaypointsLeft, FCID("SNCL"));
}

void T_NAV_TWR_vInitialScan(void)
{
    NavLock lock;
    if (s_bTemporarilyDisableDeclutterScan) return;
    DeclutterFillAndRescan(s_bDeclutterWaypoints, FCID("SNCS"));
    DeclutterFillAndRescan(s_bDeclutterWaypointsLeft, FCID("SNCL"));
}

void T_NAV_TWR_vDeclutterWaypointsAdd(U32 n)
{
    if (n < SLOTS) DeclutterAddSlot(n);
}

S32* T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane)
{
    return bLeftPane ? s_bDeclutterWaypointsLeft : s_bDeclutterWaypoints;
}

void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable)
{
    s_bTemporarilyDisableDeclutterScan = bDisable;
}

// ---- sorted lists ---------------------------------------------------------------------------

namespace
{
double s_adDistance[SLOTS];
POINT s_ptBoatMM = {0, 0};
POSITION s_posBoat = {};

void ResetDistances(void)
{
    std::fill(s_adDistance, s_adDistance + SLOTS, -1.0);
    (void)BoatPoint(&s_ptBoatMM);
    s_posBoat = {};
    if (!NV_OK(nv_MeterToDegr(&s_ptBoatMM, &s_posBoat))) s_posBoat = {};
}
double SlotDistance(U16 n)
{
    if (n >= SLOTS) return -1.0;
    if (s_adDistance[n] < 0) s_adDistance[n] = DistanceNM(s_ptBoatMM, s_posBoat, s_aWaypoint[n].pt);
    return s_adDistance[n];
}
int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
} // namespace

int T_NAV_nCompareWaypointsByName(const void* a, const void* b)
{
    return NameOrder(s_aWaypoint[*(const U16*)a].sName, s_aWaypoint[*(const U16*)b].sName, 12);
}
int T_NAV_nCompareWaypointsByTime(const void* a, const void* b)
{
    return (S32)(s_aWaypoint[*(const U16*)b].u32DateTime - s_aWaypoint[*(const U16*)a].u32DateTime);
}
int T_NAV_nCompareWaypointsByDistance(const void* a, const void* b)
{
    return Sign(SlotDistance(*(const U16*)a) - SlotDistance(*(const U16*)b));
}
int T_NAV_nCompareRouteNames(const void* a, const void* b)
{
    return NameOrder(s_aRoute[*(const U16*)a].sName, s_aRoute[*(const U16*)b].sName, 20);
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
    char name[24] = {};
    pBuf[0] = 0;
    if (nBufLen > 1) pBuf[1] = 0;
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT && i < SLOTS)
    {
        std::memcpy(name, s_aWaypoint[i].sName, 12);
        U_WSTRING_vw_strncpy(pBuf, name, (U32)nBufLen, FALSE);
    }
    else if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_ROUTE && i < NAV_MAX_ROUTES)
    {
        std::memcpy(name, s_aRoute[i].sName, 20);
        U_WSTRING_vw_strncpy(pBuf, name, (U32)nBufLen, FALSE);
        U32 end = T_NAV_u32PointRouteEnd(p);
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

void T_NAV_vGetTwrPointDateTime(ST_POINT_TYPE_INDEX* p, U32* pu32DateTime, POINT* pptTWR)
{
    U16 i = T_NAV_u16PointIndex(p);
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT && i < SLOTS)
    {
        *pu32DateTime = s_aWaypoint[i].u32DateTime;
        *pptTWR = s_aWaypoint[i].pt;
    }
    else if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_ROUTE && i < NAV_MAX_ROUTES)
    {
        ROUTE& r = s_aRoute[i];
        WidenRouteName(&r);
        *pu32DateTime = r.u32DateTime;
        U32 n = Legs(&r);
        U16 leg = n == 0 ? NAV_NONE : r.anWaypoint[T_NAV_u32PointRouteEnd(p) == 2 ? n - 1 : 0];
        if (leg < SLOTS) *pptTWR = s_aWaypoint[leg].pt;
    }
}

double T_NAV_dGetTwrPointDistance(ST_POINT_TYPE_INDEX* p)
{
    U16 i = T_NAV_u16PointIndex(p);
    if (T_NAV_u32PointType(p) == TWR_POINT_TYPE_WPT) return SlotDistance(i);
    if (T_NAV_u32PointType(p) != TWR_POINT_TYPE_ROUTE || i >= NAV_MAX_ROUTES) return -1.0;
    const ROUTE& r = s_aRoute[i];
    U32 n = Legs(&r);
    if (n == 0) return -1.0;
    U16 leg = r.anWaypoint[T_NAV_u32PointRouteEnd(p) == 2 ? n - 1 : 0];
    return leg < SLOTS ? DistanceNM(s_ptBoatMM, s_posBoat, s_aWaypoint[leg].pt) : -1.0;
}

namespace
{
// Two ends of one route keep start before end, whatever the order.
int SameRouteOrder(const ST_POINT_TYPE_INDEX* a, const ST_POINT_TYPE_INDEX* b, bool* pDecided)
{
    *pDecided = T_NAV_u32PointType(a) == TWR_POINT_TYPE_ROUTE &&
                T_NAV_u32PointType(b) == TWR_POINT_TYPE_ROUTE &&
                T_NAV_u16PointIndex(a) == T_NAV_u16PointIndex(b);
    return *pDecided ? (int)T_NAV_u32PointRouteEnd(a) - (int)T_NAV_u32PointRouteEnd(b) : 0;
}
U32 PointTime(ST_POINT_TYPE_INDEX* p)
{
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
    NavLock lock;
    U32 n = 0;
    for (U16 i = 0; i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_MOB) pu16Indexes[n++] = i;
    const U32 nMob = n;
    for (U16 i = 0; i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_WAYPOINT || (bIncludeTempWaypoints && Kind(i) == NAV_SLOT_TEMPORARY))
            pu16Indexes[n++] = i;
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
    if (eSortBy == NAV_WPT_SORT_BY_KEELFASTS)
    {
        for (U16 i = 0; i < SLOTS; ++i)
            if (listed(i) && s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON)
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
    }
    else if (eSortBy <= NAV_WPT_SORT_BY_WAYPOINTS)
    {
        const bool noKeelfasts = eSortBy == NAV_WPT_SORT_BY_WAYPOINTS;
        for (U16 i = 0; i < SLOTS; ++i)
            if (Kind(i) == NAV_SLOT_MOB && !(noKeelfasts && s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON))
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
        nMob = n;
        for (U16 i = 0; i < SLOTS; ++i)
            if (listed(i) && !(noKeelfasts && s_aWaypoint[i].u8Icon == UNAUVO_KEELFAST_ICON))
                patSortedList[n++] = T_NAV_sMakePoint(TWR_POINT_TYPE_WPT, i, 0);
    }
    if (eSortBy <= NAV_WPT_SORT_BY_DISTANCE || eSortBy == NAV_WPT_SORT_BY_ROUTES)
        for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
        {
            if (U_NAV_TWR_bRouteFree(&s_aRoute[r])) continue;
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
        ResetDistances();
        cmp = T_NAV_nCompareTwrPointsByDistance;
    }
    else if (eSortBy == NAV_WPT_SORT_BY_TIME)
        cmp = T_NAV_nCompareTwrPointsByTime;
    SortParts(patSortedList, nMob, n, cmp);
    *pnCount = n;
}

// ---- hashes and exchange of the shared block ------------------------------------------------

namespace
{
BOOLEAN s_bIsFlashHashCorrect = FALSE;
constexpr U32 SLOT_BYTES = sizeof(WAYPOINT), ROUTE_BYTES = sizeof(ROUTE);

U32 SharedSlots(void)
{
    return (U32)std::clamp<S32>(s_nMaxShareWaypointIndex + 1, 0, SLOTS);
}
U32 SharedRoutes(void)
{
    return (U32)std::clamp<S32>(s_nMaxShareRouteIndex + 1, 0, NAV_MAX_ROUTES);
}
// Big-endian records of slots [0, nSlots) and routes [0, nRoutes) written at out.
U8* WriteImages(U8* out, U32 nSlots, U32 nRoutes)
{
    for (U32 i = 0; i < nSlots; ++i, out += SLOT_BYTES)
    {
        std::memcpy(out, &s_aWaypoint[i], SLOT_BYTES);
        T_NAV_DATA_vGNDHostToBigEndian(2, out);
    }
    for (U32 i = 0; i < nRoutes; ++i, out += ROUTE_BYTES)
    {
        std::memcpy(out, &s_aRoute[i], ROUTE_BYTES);
        T_NAV_DATA_vGNDHostToBigEndian(3, out);
    }
    return out;
}
U32 Crc32(const U8* p, U32 slotBytes, U32 routeBytes)
{
    uLong c = crc32(0L, Z_NULL, 0);
    c = crc32(c, p, slotBytes);
    c = crc32(c, p + slotBytes, routeBytes);
    return (U32)c;
}
U32 HashOf(U32 nSlots, U32 nRoutes)
{
    std::vector<U8> image((size_t)nSlots * SLOT_BYTES + (size_t)nRoutes * ROUTE_BYTES);
    (void)WriteImages(image.data(), nSlots, nRoutes);
    return Crc32(image.data(), nSlots * SLOT_BYTES, nRoutes * ROUTE_BYTES);
}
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

U32 T_NAV_u32HashAllNavData(void)
{
    return HashOf(SLOTS, NAV_MAX_ROUTES);
}

U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8* pu8NavData)
{
    return Crc32(pu8NavData, SharedSlots() * SLOT_BYTES, SharedRoutes() * ROUTE_BYTES);
}

U8* T_NAV_pGetGroupNavData(U8* p)
{
    const U32 nSlots = SharedSlots(), nRoutes = SharedRoutes();
    PutBE16(p + 4, (U16)nSlots);
    PutBE16(p + 6, (U16)nRoutes);
    PutBE16(p + 8, 0);
    PutBE16(p + 10, 0);
    U8* end = WriteImages(p + NAV_SYNC_HEADER_SIZE, nSlots, nRoutes);
    PutBE32(p, Crc32(p + NAV_SYNC_HEADER_SIZE, nSlots * SLOT_BYTES, nRoutes * ROUTE_BYTES));
    return end;
}

U8* T_NAV_pBufferSendSyncedGroupNavDataBack(U8* p)
{
    NavLock lock;
    return T_NAV_pGetGroupNavData(p);
}

U8* T_NAV_pBufferSendSyncedGroupNavDataToKorrabind(U8* p)
{
    NavLock lock;
    return T_NAV_pGetGroupNavData(p);
}

void T_NAV_vStoreAllSyncedGroupNavDataReceived(WAYPOINT* pNetworkWaypoints, U32 nTotalSyncedWpts,
                                               ROUTE* pNetworkRoutes, U32 nTotalsyncedRoutes)
{
    NavLock lock;
    // The block replaces the shared items only: one that reaches the locked ones is refused.
    if (nTotalSyncedWpts > SLOTS || nTotalsyncedRoutes > NAV_MAX_ROUTES ||
        (S32)nTotalSyncedWpts >= s_nMinLockWaypointIndex || (S32)nTotalsyncedRoutes >= s_nMinLockRouteIndex ||
        (nTotalSyncedWpts && !pNetworkWaypoints) || (nTotalsyncedRoutes && !pNetworkRoutes))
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
        if (U_NAV_TWR_u32RouteCount(&r) > NAV_MAX_ROUTE_LEGS)
        {
            log_me("NAVSYNC: block holds a route of %u legs, refused", (unsigned)U_NAV_TWR_u32RouteCount(&r));
            return;
        }
    }
    for (U32 i = 0; i < nTotalSyncedWpts; ++i)
    {
        pNetworkWaypoints[i] = slots[i];
        s_aWaypoint[i] = slots[i];
        T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[i], (U16)i, FALSE);
    }
    for (S32 i = (S32)nTotalSyncedWpts; i <= s_nMaxShareWaypointIndex; ++i)
    {
        std::memset(&s_aWaypoint[i], 0, SLOT_BYTES);
        T_NAV_NVRAM_vDeleteWaypoint((U16)i, FALSE);
    }
    for (U32 i = 0; i < nTotalsyncedRoutes; ++i)
    {
        pNetworkRoutes[i] = routes[i];
        s_aRoute[i] = routes[i];
        T_NAV_NVRAM_vSaveRoute(&s_aRoute[i], (U16)i, FALSE);
        s_RouteBackup[i] = s_aRoute[i];
    }
    for (S32 i = (S32)nTotalsyncedRoutes; i <= s_nMaxShareRouteIndex; ++i)
    {
        std::memset(&s_aRoute[i], 0, ROUTE_BYTES);
        std::memset(&s_RouteBackup[i], 0, ROUTE_BYTES);
        T_NAV_NVRAM_vDeleteRoute((U16)i, FALSE);
    }
}

BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE* pSrcNavData)
{
    NavLock lock;
    if (!pSrcNavData || !pSrcNavData->pWaypoint || pSrcNavData->u16WaypointCount == 0) return FALSE;
    const bool routes = pSrcNavData->pRoute && pSrcNavData->u16RouteCount;
    if (pSrcNavData->u16WaypointCount >= s_nMinLockWaypointIndex ||
        (routes && pSrcNavData->u16RouteCount >= s_nMinLockRouteIndex))
        return FALSE;
    U32 n = std::min<U32>(pSrcNavData->u16WaypointCount, SLOTS);
    std::memcpy(s_aWaypoint, pSrcNavData->pWaypoint, n * SLOT_BYTES);
    s_nMaxShareWaypointIndex = (S32)n - 1;
    for (S32 i = 0; i <= s_nMaxShareWaypointIndex; ++i)
        if (Kind(i) != NAV_SLOT_FREE) T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[i], (U16)i, FALSE);
    if (routes)
    {
        U32 m = std::min<U32>(pSrcNavData->u16RouteCount, NAV_MAX_ROUTES);
        std::memcpy(s_aRoute, pSrcNavData->pRoute, m * ROUTE_BYTES);
        s_nMaxShareRouteIndex = (S16)(m - 1);
        for (U32 i = 0; i < m; ++i)
            if (s_aRoute[i].u32DateTime != 0)
            {
                T_NAV_NVRAM_vSaveRoute(&s_aRoute[i], (U16)i, FALSE);
                s_RouteBackup[i] = s_aRoute[i];
            }
    }
    else
        s_nMaxShareRouteIndex = -1; // no shared route
    return TRUE;
}

void T_NAV_vSaveGpWpSlot(U16 slotIndex, void* pSlotData)
{
    if (slotIndex >= SLOTS || !pSlotData) return;
    std::memcpy(&s_aWaypoint[slotIndex], pSlotData, SLOT_BYTES);
    T_NAV_DATA_vGNDBigEndianToHost(3, 2, (U8*)&s_aWaypoint[slotIndex]);
    T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[slotIndex], slotIndex, FALSE);
}

void T_NAV_vSaveRouteSlot(U16 slotIndex, ROUTE* pRoute)
{
    if (slotIndex >= NAV_MAX_ROUTES || !pRoute) return;
    s_aRoute[slotIndex] = *pRoute;
    T_NAV_DATA_vGNDBigEndianToHost(3, 3, (U8*)&s_aRoute[slotIndex]);
    T_NAV_NVRAM_vSaveRoute(&s_aRoute[slotIndex], slotIndex, FALSE);
    s_RouteBackup[slotIndex] = s_aRoute[slotIndex];
}

void T_NAV_vDeleteGpWpSlot(U16 slotIndex)
{
    if (slotIndex >= SLOTS) return;
    T_NAV_vUpdateCurrentRouteArray(slotIndex);
    std::memset(&s_aWaypoint[slotIndex], 0, SLOT_BYTES);
    T_NAV_NVRAM_vDeleteWaypoint(slotIndex, FALSE);
}

void T_NAV_vDeleteRouteSlot(U16 slotIndex)
{
    if (slotIndex >= NAV_MAX_ROUTES) return;
    std::memset(&s_aRoute[slotIndex], 0, ROUTE_BYTES);
    std::memset(&s_RouteBackup[slotIndex], 0, ROUTE_BYTES);
    T_NAV_NVRAM_vDeleteRoute(slotIndex, FALSE);
}

namespace
{
// What an export record must hold before it may reach the store.
bool ValidSlotRecord(const WAYPOINT& w)
{
    U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
    if (k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB) return w.u8Icon < NAV_ICON_COUNT;
    return k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY;
}
bool ValidRoute(const ROUTE& r)
{
    U32 n = U_NAV_TWR_u32RouteCount(&r);
    if (n > NAV_MAX_ROUTE_LEGS || U_NAV_TWR_bRouteFree(&r)) return false;
    for (U32 k = 0; k < n; ++k)
        if (r.anWaypoint[k] >= SLOTS) return false;
    return true;
}
} // namespace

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
        if (k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY)
        {
            if (T_NAV_bSetGroupSlot(U_NAV_TWR_u16GroupId(index), (GROUP_SLOT*)&w))
            {
                RaiseScanLimit(index);
                s_WaypointHashTable[index] = 0;
            }
        }
        else
            T_NAV_vSaveWaypoint(index, &w, TRUE, FALSE);
        break;
    }
    case NAV_DATA_TYPE_ROUTE:
    {
        if (index >= NAV_MAX_ROUTES) break;
        ROUTE r = s_aRoute[index];
        (void)T_NAV_DATA_nConvertRecord(nullptr, &r, pSource);
        if (!ValidRoute(r))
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
        TRACK* t = T_NAV_NVRAM_pLoadTrack(index);
        (void)T_NAV_DATA_nConvertRecord(nullptr, t, pSource);
        if (t->sHeader.u16Count > NAV_TRACK_MAX_POINTS || t->sHeader.u16FirstDelta >= NAV_TRACK_DELTAS)
            log_me("NAVSYNC: track record %u refused", index);
        else
        {
            T_NAV_NVRAM_vSaveTrack(t, index, TRUE);
            s_asTrackHeader[index] = t->sHeader;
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
WAYPOINT* s_pBackupWaypoints = nullptr;
ROUTE* s_pBackupRoutes = nullptr;
U32 s_nBackupWaypoints = 0, s_nBackupRoutes = 0;
BOOLEAN s_bBackupHeld = FALSE;

void DeleteAllTracks(BOOLEAN b)
{
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        NavLock lock;
        if (s_asTrackHeader[i].u16Count != 0) T_NAV_NVRAM_vDeleteTrack(i, b);
        std::memset(&s_asTrackHeader[i], 0, sizeof(TRACK_HEADER));
        T_NAV_vSetTrackVisibility(i, TRUE);
    }
}
} // namespace

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale)
{
    bool cursor = false, last = false, target = false, grid = false;
    {
        NavLock lock;
        s_bMultiWaypointAddDelete = TRUE;
        DeleteAllTracks(bOverridePointOfSale);
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        {
            if (U_NAV_TWR_u32RouteCount(&s_aRoute[i]) != 0)
            {
                T_NAV_NVRAM_vDeleteRoute(i, bOverridePointOfSale);
                std::memset(&s_RouteBackup[i], 0, sizeof(ROUTE));
            }
            std::memset(&s_aRoute[i], 0, sizeof(ROUTE));
        }
        T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
        // The flash store is erased whatever the slots hold, so no group file outlives them.
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        LS_sync();
        for (U16 i = 0; i < SLOTS; ++i)
        {
            if (Kind(i) == NAV_SLOT_FREE) continue;
            cursor = cursor || ItemIs("ICWP", i);
            last = last || ItemIs("CLWC", i);
            target = target || ItemIs("ITWP", i);
            grid = grid || ItemIs("IGWP", i);
            T_NAV_vUpdateCurrentRouteArray(i);
            s_aWaypoint[i].u8StatusByte = U_NAV_TWR_u8WithKind(s_aWaypoint[i].u8StatusByte, NAV_SLOT_FREE);
            s_WaypointHashTable[i] = 0;
        }
        s_nMaxUsedWaypointIndex = 0;
        WriteSwid(0);
        (void)T_NAV_GROUP_DATA_bBuildRootGroup();
        if (!T_NAV_GROUP_vKeepInputStateMode()) T_NAV_GROUP_vRefreshData();
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        s_bMultiWaypointAddDelete = FALSE;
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

void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale)
{
    NavLock lock;
    DeleteAllTracks(bOverridePointOfSale);
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        if (U_NAV_TWR_bRouteFree(&s_aRoute[i])) continue;
        T_NAV_NVRAM_vDeleteRoute(i, bOverridePointOfSale);
        std::memset(&s_RouteBackup[i], 0, sizeof(ROUTE));
        std::memset(&s_aRoute[i], 0, sizeof(ROUTE));
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        if (ItemIs("CLRT", i)) T_NAV_vUnregister_Last_Saved_Route_Menu();
    }
    for (U16 i = 0; i < SLOTS; ++i)
        T_NAV_NVRAM_vDeleteWaypoint(i, bOverridePointOfSale);
    WriteSwid(0);
}

BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void)
{
    if (s_bBackupHeld) return FALSE;
    const U32 nSlots = SharedSlots(), nRoutes = SharedRoutes();
    WAYPOINT* w = (WAYPOINT*)H_MEMORY_pvMalloc(std::max<U32>(nSlots, 1) * SLOT_BYTES);
    ROUTE* r = (ROUTE*)H_MEMORY_pvMalloc(std::max<U32>(nRoutes, 1) * ROUTE_BYTES);
    if (!w || !r)
    {
        if (w) H_MEMORY_vFree(w);
        if (r) H_MEMORY_vFree(r);
        return FALSE;
    }
    std::memcpy(w, s_aWaypoint, nSlots * SLOT_BYTES);
    std::memcpy(r, s_aRoute, nRoutes * ROUTE_BYTES);
    s_pBackupWaypoints = w;
    s_pBackupRoutes = r;
    s_nBackupWaypoints = nSlots;
    s_nBackupRoutes = nRoutes;
    s_bBackupHeld = TRUE;
    return TRUE;
}

BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void)
{
    if (!s_bBackupHeld) return FALSE;
    for (U32 i = 0; i < s_nBackupWaypoints; ++i)
    {
        s_aWaypoint[i] = s_pBackupWaypoints[i];
        T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[i], (U16)i, FALSE);
    }
    for (S32 i = (S32)s_nBackupWaypoints; i <= s_nMaxShareWaypointIndex; ++i)
    {
        std::memset(&s_aWaypoint[i], 0, SLOT_BYTES);
        T_NAV_NVRAM_vDeleteWaypoint((U16)i, FALSE);
    }
    for (U32 i = 0; i < s_nBackupRoutes; ++i)
    {
        s_aRoute[i] = s_pBackupRoutes[i];
        T_NAV_NVRAM_vSaveRoute(&s_aRoute[i], (U16)i, FALSE);
        s_RouteBackup[i] = s_aRoute[i];
    }
    for (S32 i = (S32)s_nBackupRoutes; i <= s_nMaxShareRouteIndex; ++i)
    {
        std::memset(&s_aRoute[i], 0, ROUTE_BYTES);
        std::memset(&s_RouteBackup[i], 0, ROUTE_BYTES);
        T_NAV_NVRAM_vDeleteRoute((U16)i, FALSE);
    }
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    H_MEMORY_vFree(s_pBackupWaypoints);
    H_MEMORY_vFree(s_pBackupRoutes);
    s_pBackupWaypoints = nullptr;
    s_pBackupRoutes = nullptr;
    s_bBackupHeld = FALSE;
    return TRUE;
}

void T_NAV_vSolidStoreAllWaypointsRoutes(void)
{
    for (U16 i = 0; i < SLOTS; ++i)
        T_NAV_NVRAM_vSaveWaypoint(&s_aWaypoint[i], i, FALSE);
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        T_NAV_NVRAM_vSaveRoute(&s_aRoute[i], i, FALSE);
        s_RouteBackup[i] = s_aRoute[i];
    }
}

// ---- data spaces and the card-import buffer -------------------------------------------------

namespace
{
NAV_DATA_SPACE s_SelectNavDataSpace = {};
WAYPOINT* s_pImportWaypoints = nullptr;
ROUTE* s_pImportRoutes = nullptr;
TRACK_HEADER* s_pImportTracks = nullptr;
S32 s_nMaxUsedWaypointIndexMMC = 0;

template <class T> T* Zeroed(U32 count)
{
    T* p = (T*)H_MEMORY_pvMalloc(count * sizeof(T));
    if (p) std::memset(p, 0, count * sizeof(T));
    return p;
}
template <class T> void Release(T*& p)
{
    if (p) H_MEMORY_vFree(p);
    p = nullptr;
}

// The language rules of a name added to a space: only a name still in 8-bit form is
// widened, and never past its field.
void SpaceName(char* name, U32 size)
{
    const int lang = nCurrentLanguage();
    if (lang == 22)
        U_WSTRING_vReplaceNarrowWithWide(name, size);
    else if (lang >= 23 && lang <= 25)
    {
        U16 first = (U16)(((U8)name[0] << 8) | (U8)name[1]);
        if (first < 0xFDD0 || first > 0xFDFF)
        {
            char copy[sizeof(WAYPOINT::sName) + 2] = {};
            std::memcpy(copy, name, std::min<U32>(size, sizeof(WAYPOINT::sName)));
            std::memset(name, 0, size);
            name[0] = (char)0xFD;
            name[1] = (char)0xFF;
            U_WSTRING_vAscii2Unicode(name + 2, copy, size - 2, TRUE);
        }
    }
    name[size - 2] = name[size - 1] = 0;
}
} // namespace

void T_NAV_vInitializeNavDataBuffer(void)
{
    NAV_DATA_SPACE& s = s_SelectNavDataSpace;
    T_NAV_vFreeNavDataBuffer();
    s.pTrackHeader = Zeroed<TRACK_HEADER>(NAV_MAX_TRACKS);
    s.pWaypoint = Zeroed<WAYPOINT>(SLOTS);
    s.pRoute = Zeroed<ROUTE>(NAV_MAX_ROUTES);
    if (!s.pTrackHeader || !s.pWaypoint || !s.pRoute)
    {
        log_me("NAVSPACE: no memory for the data space");
        T_NAV_vFreeNavDataBuffer();
        return;
    }
    s.u16WaypointCount = SLOTS;
    s.u16RouteCount = NAV_MAX_ROUTES;
    s.u16TrackCount = NAV_MAX_TRACKS;
}

void T_NAV_vFreeNavDataBuffer(void)
{
    NAV_DATA_SPACE& s = s_SelectNavDataSpace;
    Release(s.pTrackHeader);
    Release(s.pWaypoint);
    Release(s.pRoute);
    s.u16WaypointCount = s.u16RouteCount = s.u16TrackCount = 0;
}

NAV_DATA_SPACE* T_NAV_nGetSelectNavDataSpace(void)
{
    return &s_SelectNavDataSpace;
}

void T_NAV_vInitializeImportingBuffer(void)
{
    T_NAV_vFreeImportingBuffer();
    s_pImportTracks = Zeroed<TRACK_HEADER>(NAV_MAX_TRACKS);
    s_pImportWaypoints = Zeroed<WAYPOINT>(SLOTS);
    s_pImportRoutes = Zeroed<ROUTE>(NAV_MAX_ROUTES);
    if (!s_pImportTracks || !s_pImportWaypoints || !s_pImportRoutes)
    {
        log_me("NAVSPACE: no memory for the import buffer");
        T_NAV_vFreeImportingBuffer();
    }
}

void T_NAV_vFreeImportingBuffer(void)
{
    s_nMaxUsedWaypointIndexMMC = 0;
    Release(s_pImportTracks);
    Release(s_pImportWaypoints);
    Release(s_pImportRoutes);
}

void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 n)
{
    s_nMaxUsedWaypointIndexMMC = n;
}
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void)
{
    return s_nMaxUsedWaypointIndexMMC;
}

WAYPOINT* T_NAV_pGetWaypointEX(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData) return T_NAV_pGetWaypoint(n);
    return SpaceSlot(pData, n);
}

U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport)
{
    if (!pData) return T_NAV_u16WaypointAdd(p, bImport, FALSE);
    if (!IsWaypointKind(U_NAV_TWR_u8Kind(p->u8StatusByte)) || !pData->pWaypoint) return NAV_NONE;
    for (U16 i = 0; i < SLOTS; ++i)
        if (U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte) == NAV_SLOT_FREE)
        {
            WAYPOINT& w = pData->pWaypoint[i];
            w = *p;
            if (!bImport && IsWide()) SpaceName(w.sName, sizeof w.sName);
            return i;
        }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    return NAV_NONE;
}

U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddEX(pData, p, bImport);
}

BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale)
{
    if (!pData) return T_NAV_bDeleteWaypoint(n, bOverridePointOfSale);
    WAYPOINT* w = SpaceSlot(pData, n);
    if (w && U_NAV_TWR_u8Kind(w->u8StatusByte) != NAV_SLOT_FREE) std::memset(w, 0, sizeof *w);
    return FALSE;
}

BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE* pData)
{
    if (!pData) return T_NAV_bWaypointsExist();
    if (!pData->pWaypoint) return FALSE;
    for (U16 i = 0; i < SLOTS; ++i)
        if (IsWaypointKind(U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte))) return TRUE;
    return FALSE;
}

U16 T_NAV_TWR_u16FindWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p)
{
    if (!pData) return T_NAV_GROUP_u16FindWaypoint(p);
    for (U16 i = 0; i < pData->u16WaypointCount && i < SLOTS && pData->pWaypoint; ++i)
        if (IsSavedKind(U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte)) &&
            T_NAV_bWaypointCompare(&pData->pWaypoint[i], p))
            return i;
    return NAV_NONE;
}

WAYPOINT* T_NAV_pGetWaypointFromMMC(U32 n)
{
    return (n < SLOTS && s_pImportWaypoints) ? &s_pImportWaypoints[n] : nullptr;
}

WAYPOINT* T_NAV_pGetWaypointDataSpaceOnMMC(void)
{
    return s_pImportWaypoints;
}

U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    (void)bImport;
    if (!s_pImportWaypoints || s_nMaxUsedWaypointIndexMMC < 0 || s_nMaxUsedWaypointIndexMMC >= SLOTS)
        return NAV_NONE;
    s_pImportWaypoints[s_nMaxUsedWaypointIndexMMC] = *p;
    return (U16)s_nMaxUsedWaypointIndexMMC;
}
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}
U16 T_NAV_u16GroupAddFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}
U16 T_NAV_nAddGroupFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}

U16 T_NAV_u16ReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport)
{
    (void)bImport;
    U8 k = U_NAV_TWR_u8Kind(p->u8StatusByte);
    if ((k != NAV_SLOT_GROUP_HEADER && k != NAV_SLOT_GROUP_BODY) || !s_pImportWaypoints) return NAV_NONE;
    s_pImportWaypoints[0] = *p;
    s_nMaxUsedWaypointIndexMMC = std::max<S32>(s_nMaxUsedWaypointIndexMMC, 1);
    return 0;
}
U16 T_NAV_nReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16ReplaceRootGroup(p, bImport);
}

GROUP_SLOT* T_NAV_pGetGroupSlotFromMMC(U16 id)
{
    if (!s_pImportWaypoints) return nullptr;
    U16 slot = id == NAV_ID_ROOT_LOCKED_BODY ? (U16)s_nMaxUsedWaypointIndexMMC : U_NAV_TWR_u16GroupSlot(id);
    if (slot >= SLOTS || !U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(s_pImportWaypoints[slot].u8StatusByte)))
        return nullptr;
    return (GROUP_SLOT*)&s_pImportWaypoints[slot];
}

GROUP_HEADER* T_NAV_pGetRootSlotFromMMC(void)
{
    S32 i = FindRoot(s_pImportWaypoints, SLOTS);
    return i < 0 ? nullptr : (GROUP_HEADER*)&s_pImportWaypoints[i];
}

ROUTE* T_NAV_pGetRouteEX(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData) return T_NAV_pGetRoute(n);
    return SpaceRouteAt(pData, n);
}

BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN b)
{
    if (!pData) return T_NAV_bDeleteRoute(n, b);
    ROUTE* r = SpaceRouteAt(pData, n);
    if (!r || U_NAV_TWR_bRouteFree(r)) return FALSE;
    std::memset(r, 0, sizeof *r);
    return TRUE;
}

U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared)
{
    if (!pData) return T_NAV_u16FindAvailableRoute(bNotShared);
    if (!pData->pRoute) return NAV_NONE;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
            if (U_NAV_TWR_bRouteFree(&pData->pRoute[i])) return i;
        if (pass == 0)
            T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    }
    return NAV_NONE;
}

U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE* pData, ROUTE* p)
{
    if (!pData) return T_NAV_u16RouteAdd(p);
    U16 slot = T_NAV_u16FindAvailableRouteEX(pData, RouteNotShared(p));
    if (slot == NAV_NONE) return NAV_NONE;
    ROUTE& r = pData->pRoute[slot];
    r = *p;
    if (IsWide())
    {
        // Only a name still in 8-bit form is widened, within its field.
        U_WSTRING_vReplaceNarrowWithWide(r.sName, sizeof r.sName);
        r.sName[sizeof r.sName - 2] = r.sName[sizeof r.sName - 1] = 0;
    }
    return slot;
}

U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE* pData, ROUTE* p)
{
    if (!pData) return T_NAV_nAddRoute(p);
    return T_NAV_u16RouteAddEX(pData, p);
}

void T_NAV_vRouteStoreEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b)
{
    if (n == NAV_NONE) return;
    if (!pData)
        T_NAV_vRouteStore(n, p, b, FALSE);
    else if (ROUTE* r = SpaceRouteAt(pData, n))
        *r = *p;
}

void T_NAV_vSaveRouteEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b)
{
    if (n == NAV_NONE) return;
    if (!pData)
        (void)T_NAV_bSaveRoute(n, p, b);
    else if (ROUTE* r = SpaceRouteAt(pData, n))
        *r = *p;
}

ROUTE* T_NAV_pGetRouteFromMMC(U32 n)
{
    return (n < NAV_MAX_ROUTES && s_pImportRoutes) ? &s_pImportRoutes[n] : nullptr;
}

U16 T_NAV_u16FindAvailableRouteFromMMC(void)
{
    for (U16 i = 0; s_pImportRoutes && i < NAV_MAX_ROUTES; ++i)
        if (U_NAV_TWR_bRouteFree(&s_pImportRoutes[i])) return i;
    return NAV_NONE;
}

void T_NAV_vSaveRouteFromMMC(U32 n, ROUTE* p, BOOLEAN b)
{
    (void)b;
    if (n < NAV_MAX_ROUTES && s_pImportRoutes) s_pImportRoutes[n] = *p;
}

TRACK_HEADER* T_NAV_pGetTrackHeaderFromMMC(U32 n)
{
    return (n < NAV_MAX_TRACKS && s_pImportTracks) ? &s_pImportTracks[n] : nullptr;
}

U16 T_NAV_nAddTrackFromMMC(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale)
{
    (void)sName;
    (void)bOverridePointOfSale;
    NavLock lock;
    for (U16 i = 0; s_pImportTracks && i < NAV_MAX_TRACKS; ++i)
        if (s_pImportTracks[i].u16Count == 0)
        {
            pTrack->sHeader.u32DateTime = u32DateTime;
            s_pImportTracks[i] = pTrack->sHeader;
            return i;
        }
    return NAV_NONE;
}
