// The waypoint, route and track store: tracks, the waypoint slot store, the default-name counter
// and the hashes.
#include "nav/t_nav_twr_priv.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "navedit/t_nav_data.h"
#include "position/ais_nmea.h"
#include "position/ais_types.h"
#include "position/nv.h"
#include "system/language.h"
#include "system/model.h"
#include "system/u_convert.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace nav_twr
{
// The store's shared state, one record for every section.
NAV_TWR_STATE s_state;
} // namespace nav_twr

namespace
{
U32 s_u32RandomState = 0;

// Thirty-two tracks share one item with a bit each: track 35 is bit 3 of SNV2.
FOURCHARID VisibilityItem(U32 n)
{
    return n < 32 ? FCID("SNTV") : FCID("SNV2");
}
// Eight tracks share one item with four bits each. For kind 'S', track 13 falls in SNS2, since 13
// / 8 is 1, and takes bits 20 to 23, since 4 * (13 & 7) is 20.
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
    // A missing item starts from 0, so its first write also gives the other seven tracks in it the
    // value 0, and GetNibble no longer answers absent for them.
    if (!Fetch(NibbleItem(kind, n), &v)) v = 0;
    U32 shift = 4 * (n & 7);
    v = (v & ~(15u << shift)) | ((value & 15) << shift);
    // The store answers TRUE when a stronger writer kept its own value.
    return H_DATABASE_bUpdateValueU32(NibbleItem(kind, n), v, P_NORMAL) ? FALSE : TRUE;
}

U32 RandomColour(void)
{
    // Zero means not yet seeded. The low bit is forced on so that the seed itself cannot be 0.
    if (s_u32RandomState == 0) s_u32RandomState = (U32)L_CLOCK_qwGetTimeInMicros() | 1u;
    s_u32RandomState = s_u32RandomState * 1103515245u + 12345u;
    // The result is 0 to 14. It is taken from the upper half because the low bits of such a
    // generator repeat after short cycles.
    return (s_u32RandomState >> 16) % 15;
}

void NameCopy(char* dst, const char* src)
{
    U_WSTRING_vw_strncpy(dst, src, sizeof(TRACK_HEADER::sName), FALSE);
    dst[sizeof(TRACK_HEADER::sName) - 1] = 0;
}

void DefaultName(char* dst, U32 slot)
{
    // The whole field is cleared first, so nothing of an older name is left behind the terminator
    // when the header is stored.
    std::memset(dst, 0, sizeof(TRACK_HEADER::sName));
    std::snprintf(dst, sizeof(TRACK_HEADER::sName), "%02u", slot + 1);
}

// Half-open overlap of a track's box with the square round a centre, x the short way.
bool Overlaps(const TRACK_HEADER& h, const POINT& c, S32 limit)
{
    // The differences are 64 bits wide, so edges far from the centre cannot overflow. With centre
    // 0 and limit 100, a box from 90 to 300 overlaps on that axis and one from 101 to 300 does
    // not.
    return U_NAV_s64ShortDx((S64)h.ptLowerLeft.x - c.x) <= limit && (S64)h.ptLowerLeft.y - c.y <= limit &&
           U_NAV_s64ShortDx((S64)h.ptUpperRight.x - c.x) >= -(S64)limit &&
           (S64)h.ptUpperRight.y - c.y >= -(S64)limit;
}
} // namespace

void T_NAV_vLoadTrackHeaders(void)
{
    NavLock lock;
    // A count of 0 marks a free slot, so a slot that the scan below does not fill reads as free.
    std::memset(s_state.s_asTrackHeader, 0, sizeof s_state.s_asTrackHeader);
    T_NAV_NVRAM_vScanData(s_state.s_asTrackHeader, "tracks", nullptr);
}

U16 T_NAV_nAddTrack(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale)
{
    NavLock lock;
    U16 slot = NAV_NONE;
    for (U16 i = 0; i < NAV_MAX_TRACKS && slot == NAV_NONE; ++i)
        if (s_state.s_asTrackHeader[i].u16Count == 0) slot = i;
    if (slot == NAV_NONE) return NAV_NONE;
    // The date and name are written into the caller's own header before it is copied, so the
    // caller's track comes back changed. A full store has already returned by now, with nothing
    // touched.
    TRACK_HEADER& h = pTrack->sHeader;
    h.u32DateTime = u32DateTime;
    if (sName)
        NameCopy(h.sName, sName);
    else
        DefaultName(h.sName, slot);
    s_state.s_asTrackHeader[slot] = h;
    T_NAV_NVRAM_vSaveTrack(pTrack, slot, bOverridePointOfSale);

    U32 v = 0;
    if (Fetch(FCID("SNDS"), &v)) (void)SetNibble('S', slot, v);
    // A random colour is drawn once, here, and stored, so the track keeps it from then on.
    if (Fetch(FCID("SNRC"), &v)) (void)SetNibble('C', slot, v == NAV_TRACK_COLOR_RANDOM ? RandomColour() : v);
    if (Fetch(FCID("SNDV"), &v)) T_NAV_vSetTrackVisibility(slot, v != 0);
    return slot;
}

void T_NAV_vRenameTrack(U32 n, char* sName)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    // The loaded track is held until T_NAV_NVRAM_vReleaseTrack, so both branches below have to run
    // on to that call; an early return would skip it.
    TRACK* t = T_NAV_NVRAM_pLoadTrack((S32)n);
    if (t->sHeader.u16Count == 0 && s_state.s_asTrackHeader[n].u16Count != 0)
    {
        // No file to load (never written, as in the shop demonstration, or damaged): the
        // header keeps its points and takes only the new name.
        NameCopy(s_state.s_asTrackHeader[n].sName, sName);
    }
    else
    {
        NameCopy(t->sHeader.sName, sName);
        s_state.s_asTrackHeader[n] = t->sHeader;
        T_NAV_NVRAM_vSaveTrack(t, (U16)n, FALSE);
    }
    T_NAV_NVRAM_vReleaseTrack();
}

void T_NAV_vDeleteTrack(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    if (s_state.s_asTrackHeader[n].u16Count != 0) T_NAV_NVRAM_vDeleteTrack((U16)n, bOverridePointOfSale);
    std::memset(&s_state.s_asTrackHeader[n], 0, sizeof s_state.s_asTrackHeader[n]);
    // Set back to visible, so that the next track to take this slot does not inherit a hidden
    // state.
    T_NAV_vSetTrackVisibility(n, TRUE);
}

TRACK_HEADER* T_NAV_pGetTrackHeader(U32 n)
{
    if (n >= NAV_MAX_TRACKS) return nullptr;
    // The name is widened in the store itself. The pointer returned leads to the live header, so
    // later changes to the slot show through it.
    U_WSTRING_vReplaceNarrowWithWide(s_state.s_asTrackHeader[n].sName,
                                     sizeof s_state.s_asTrackHeader[n].sName);
    return &s_state.s_asTrackHeader[n];
}

void T_NAV_vCopyTrackInfo(U32 n, char* sName, U32 nLimit, U16* pu16Count, U32* pu32DateTime)
{
    if (n >= NAV_MAX_TRACKS) return;
    NavLock lock;
    const TRACK_HEADER& h = s_state.s_asTrackHeader[n];
    if (sName && nLimit > 0)
    {
        // Two spare zero bytes end the copy even when the name fills its field, in one-byte and
        // two-byte text alike.
        char name[sizeof h.sName + 2] = {};
        std::memcpy(name, h.sName, sizeof h.sName);
        U_WSTRING_vw_strncpy(sName, name, nLimit, FALSE);
        sName[nLimit - 1] = 0;
        U_WSTRING_vReplaceNarrowWithWide(sName, nLimit);
    }
    if (pu16Count) *pu16Count = h.u16Count;
    if (pu32DateTime) *pu32DateTime = h.u32DateTime;
}

// The caller's array needs room for NAV_MAX_TRACKS entries, as its size is not passed in. Tracks
// of equal name stay in slot order because the sort is stable.
void T_NAV_vGetTracks(U32* pnCount, U16* pu16Indexes)
{
    NavLock lock;
    U32 count = 0;
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        if (s_state.s_asTrackHeader[i].u16Count != 0) pu16Indexes[count++] = i;
    std::stable_sort(pu16Indexes, pu16Indexes + count,
                     [](U16 a, U16 b)
                     {
                         return U_WSTRING_s32w_strncmp(s_state.s_asTrackHeader[a].sName,
                                                       s_state.s_asTrackHeader[b].sName,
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
    // A missing item means that all its tracks are visible, so the start is all ones; starting
    // from 0 would hide the other 31 tracks at the first write.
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

// An iterator driven by *pnIndex: start it at -1 and call until FALSE, leaving the index alone
// between calls. The end sets it to NAV_MAX_TRACKS, so one more call answers FALSE again.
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
        if (Overlaps(s_state.s_asTrackHeader[n], *pptCenterMM, nMMClipLimit))
        {
            *ppTrackHeader = &s_state.s_asTrackHeader[n];
            return TRUE;
        }
    }
    *pnIndex = NAV_MAX_TRACKS;
    return FALSE;
}

// The EX methods pass on to the live store when pData is null. Otherwise they work on the header
// array of that data space and do not take NavLock.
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
    // No visibility bits are looked up for a data space; an index in range simply counts as
    // visible.
    return n < NAV_MAX_TRACKS;
}

// In a data space the caller picks the slot, and a header already there is overwritten. The look
// for a free slot only decides whether garbage collection runs first.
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
            // Both bytes are cleared because a two-byte text needs a two-byte terminator; the
            // conversion above is limited to the 18 bytes before it.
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

namespace nav_twr
{
static S32 s_bTemporarilyDisableCLWCUpdate = 0;
} // namespace nav_twr

WAYPOINT* T_NAV_pGetWaypoint(U32 n)
{
    if (n >= SLOTS) return nullptr;
    if (IsWide()) WidenSlotName(&s_state.s_aWaypoint[n]);
    return &s_state.s_aWaypoint[n];
}

// Null in a wide language, where T_NAV_pGetWaypoint widens a name before handing it out and a bare
// array would skip that step.
WAYPOINT* T_NAV_pGetWaypointsIfNarrow(void)
{
    return IsWide() ? nullptr : s_state.s_aWaypoint;
}

void T_NAV_vCopyWaypoint(U32 n, WAYPOINT* p)
{
    if (n >= SLOTS) return;
    NavLock lock;
    *p = s_state.s_aWaypoint[n];
}

U8 T_NAV_u8GetWaypointIcon(U32 n)
{
    if (n >= SLOTS) return 0;
    NavLock lock;
    return s_state.s_aWaypoint[n].u8Icon;
}

void T_NAV_vCopyWaypointName(U32 n, char* s, U32 nLimit)
{
    if (n >= SLOTS || !s || nLimit == 0) return;
    NavLock lock;
    char name[sizeof(WAYPOINT::sName) + 2] = {};
    std::memcpy(name, s_state.s_aWaypoint[n].sName, sizeof s_state.s_aWaypoint[n].sName);
    U_WSTRING_vw_strncpy(s, name, nLimit, FALSE);
    s[nLimit - 1] = 0;
    U_WSTRING_vReplaceNarrowWithWide(s, nLimit);
}

void T_NAV_vCopyWaypointPoint(U32 n, POINT* p)
{
    if (n >= SLOTS) return;
    NavLock lock;
    *p = s_state.s_aWaypoint[n].pt;
}

// The status byte is left out, so two waypoints that differ only in kind or sharing compare as
// equal.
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
    // Shared waypoints fill the slots from the bottom and locked ones from the top, with the
    // separator between them and a gap of g slots kept on each side.
    if (!s_state.s_bDisableShareLockSeperator)
    {
        if (s_state.s_nSeperateWaypointIndex - g == s_state.s_nMaxShareWaypointIndex ||
            s_state.s_nSeperateWaypointIndex + g == s_state.s_nMinLockWaypointIndex)
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
        // Read only after the statistics call, so that any values it changes are the ones used
        // below.
        const S32 S = s_state.s_nSeperateWaypointIndex, Ms = s_state.s_nMaxShareWaypointIndex,
                  Ml = s_state.s_nMinLockWaypointIndex;
        // Overlapping edges refuse every add until a later pass; a man-overboard point must
        // still find a slot.
        if (S >= 0 || g != 0)
        {
            // With S 500 and g 5, an add is refused once Ms reaches 495 or Ml comes down to 505.
            // An S or Ml of 0 skips this test.
            if (S != 0 && Ml != 0 && (S - g <= Ms || Ml <= S + g)) return -1;
            // With the same figures a locked waypoint is sought from LAST_SLOT - 1 down to 506,
            // and a shared one from 0 up to 494.
            return locked ? HighestFree(LAST_SLOT - 1, S + g + 1) : LowestFree(0, S - g - 1);
        }
    }
    // Without a separator both sorts draw on slots 1 to LAST_SLOT - 1, still from opposite ends.
    // An answer outside that range counts as no slot.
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
        // A name that already opens with a two-byte value from 0xFDD0 to 0xFDFF is kept. The
        // letters WP read as 0x5750, so such a name gets the mark 0xFD 0xFF in front.
        if (first < 0xFDD0 || first > 0xFDFF)
        {
            // The old text is copied out first because it moves two bytes along within the same
            // field. A name that fills the field loses its end.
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

} // namespace

namespace nav_twr
{
// The limit is one past the highest slot that scans have to visit. This only raises it; a waypoint
// in a slot beyond it would be missed by T_NAV_bScanWaypoints and by both position searches.
void RaiseScanLimit(U32 n)
{
    if (s_state.s_nMaxUsedWaypointIndex < (S32)n + 1) s_state.s_nMaxUsedWaypointIndex = (S32)n + 1;
}
} // namespace nav_twr

U16 T_NAV_u16WaypointAdd(WAYPOINT* p, BOOLEAN bImport, BOOLEAN bFromGateway)
{
    (void)bFromGateway;
    const U8 kind = U_NAV_TWR_u8Kind(p->u8StatusByte);
    if (!IsWaypointKind(kind)) return NAV_NONE;
    NavLock lock;
    // A man-overboard point asks for a gap of 0, so it can still take slots beside the separator
    // that other waypoints must leave free.
    S32 slot =
        ChooseWaypointSlot(U_NAV_TWR_bNotShared(p->u8StatusByte), kind == NAV_SLOT_MOB ? 0 : WAYPOINT_GAP);
    if (slot < 0) return NAV_NONE;
    WAYPOINT& w = s_state.s_aWaypoint[slot];
    // Name and date are completed on the stored copy, so the caller's record stays as it was. The
    // save and the hash come later, so that both see the final contents.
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
    // A bulk add or delete skips this work for each slot; T_NAV_TWR_vSetMultiWaypointFlag makes up
    // for it with one rescan when the flag is cleared, so the flag must be cleared at the end.
    if (!s_state.s_bMultiWaypointAddDelete) DeclutterAddSlot((U32)slot);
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
    WAYPOINT& w = s_state.s_aWaypoint[n];
    w = *p;
    // Whatever kind came in, other than man overboard, is stored as an ordinary waypoint, so
    // saving a temporary one makes it permanent.
    if (U_NAV_TWR_u8Kind(w.u8StatusByte) != NAV_SLOT_MOB)
        w.u8StatusByte = U_NAV_TWR_u8WithKind(w.u8StatusByte, NAV_SLOT_WAYPOINT);
    RaiseScanLimit(n);
    T_NAV_NVRAM_vSaveWaypoint(&w, (U16)n, bOverridePointOfSale);
    RefreshHash(n);
}

// The slot number is not checked here. With bUnLock TRUE the caller must already hold
// RES_NAV_DATA, which is released inside, before the menu registration runs.
void T_NAV_vProcessWaypointDeletion(U32 n, BOOLEAN bUnLock)
{
    // Only the kind changes; point, name and date remain in the slot, so a free slot has to be
    // told by its kind and not by its fields.
    s_state.s_aWaypoint[n].u8StatusByte =
        U_NAV_TWR_u8WithKind(s_state.s_aWaypoint[n].u8StatusByte, NAV_SLOT_FREE);
    // Freeing slot 9 under a limit of 10 lowers it to 9. Free slots further down are not sought,
    // so the limit may stay above the last used slot, and scans must expect free slots.
    if (s_state.s_nMaxUsedWaypointIndex == (S32)n + 1) s_state.s_nMaxUsedWaypointIndex = (S32)n;
    DropReferences(n);
    if (!s_state.s_bMultiWaypointAddDelete) DeclutterRescanBoth();
    if (bUnLock) (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
}

BOOLEAN T_NAV_bDeleteWaypoint(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= SLOTS || Kind(n) == NAV_SLOT_FREE) return FALSE;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Taken before the deletion changes the kind, because the answer depends on it: TRUE for a
    // saved waypoint, FALSE for one that was not saved, although that one is freed as well.
    const bool saved = IsSavedKind(Kind(n));
    if (saved)
    {
        s_state.s_WaypointHashTable[n] = 0;
        T_NAV_NVRAM_vDeleteWaypoint((U16)n, bOverridePointOfSale);
    }
    // Passing TRUE gives up the lock taken above, so nothing after this call may touch the slot.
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
    std::memset(&s_state.s_aWaypoint[n], 0, sizeof(WAYPOINT));
    // The entry follows the slot, so duplicates are judged on what is there.
    s_state.s_WaypointHashTable[n] = 0;
    T_NAV_vUpdateCurrentRouteArray((U16)n);
    if (rescan && !s_state.s_bMultiWaypointAddDelete) DeclutterRescanBoth();
    return TRUE;
}
} // namespace

BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 n)
{
    return ClearTemporary(n, true);
}

// The same clearing as T_NAV_bClearTemporaryWaypoint but without the declutter rescan, which saves
// a full pass when several go in a row.
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 n)
{
    return ClearTemporary(n, false);
}

void T_NAV_vMakeWaypointPermanent(U32 n)
{
    if (n >= SLOTS) return;
    NavLock lock;
    if (Kind(n) != NAV_SLOT_TEMPORARY) return;
    s_state.s_aWaypoint[n].u8StatusByte =
        U_NAV_TWR_u8WithKind(s_state.s_aWaypoint[n].u8StatusByte, NAV_SLOT_WAYPOINT);
    // The kind is changed before the save, so the stored record is already a permanent one.
    T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[n], (U16)n, FALSE);
    RefreshHash(n);
}

U16 T_NAV_nFindNearbyWaypoint(POINT ptMM, S32 nWidthMM, S32 nLengthMM, U16 nDirection)
{
    (void)nDirection;
    NavLock lock;
    // The larger extent serves both axes, as half the side of a square round the point. The
    // distance inside is the sum of both offsets, at most 2 * L, so a start of 2 * L + 1 lets even
    // a corner qualify: with L 10, a waypoint 10 off on both axes scores 20 against 21.
    const S64 L = std::max(nWidthMM, nLengthMM);
    S64 best = 2 * L + 1;
    U16 answer = NAV_NONE;
    for (S32 i = 0; i < s_state.s_nMaxUsedWaypointIndex; ++i)
    {
        if (!IsWaypointKind(Kind(i))) continue; // group slots have no place on the chart
        S64 dx = WrapDx((S64)s_state.s_aWaypoint[i].pt.x - ptMM.x);
        S64 dy = (S64)s_state.s_aWaypoint[i].pt.y - ptMM.y;
        if (std::llabs(dx) > L || std::llabs(dy) > L) continue;
        S64 d = std::llabs(dx) + std::llabs(dy);
        // Strictly less, so of two equally near waypoints the one in the lower slot wins.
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
    for (S32 i = 0; i < s_state.s_nMaxUsedWaypointIndex; ++i)
        if (IsWaypointKind(Kind(i)) && s_state.s_aWaypoint[i].pt.x == ptMM.x &&
            s_state.s_aWaypoint[i].pt.y == ptMM.y)
            return (U16)i;
    return NAV_NONE;
}

namespace
{
int CountKinds(std::initializer_list<U8> kinds)
{
    NavLock lock;
    int n = 0;
    // All slots are visited and not just those below s_nMaxUsedWaypointIndex, because
    // T_NAV_TWR_vHashWaypoints leaves group slots out when it sets that limit.
    for (U16 i = 0; i < SLOTS; ++i)
        for (U8 k : kinds)
            if (Kind(i) == k) ++n;
    return n;
}
} // namespace

BOOLEAN T_NAV_bWaypointsExist(void)
{
    // Asked after every deletion: the first waypoint answers it.
    NavLock lock;
    for (U16 i = 0; i < SLOTS; ++i)
        if (IsWaypointKind(Kind(i))) return TRUE;
    return FALSE;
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
    return s_state.s_nMaxUsedWaypointIndex < 1 ? 0 : (U16)s_state.s_nMaxUsedWaypointIndex;
}

// Start *pnIndex at -1 and call until FALSE. Free and group slots below the limit are handed out
// too, so the caller must test the kind. The pointer leads into the store, and no lock is taken
// here.
BOOLEAN T_NAV_bScanWaypoints(S32* pnIndex, WAYPOINT** ppWaypoint, BOOLEAN bOnlyScanRemote)
{
    (void)bOnlyScanRemote;
    *pnIndex += 1;
    if (*pnIndex < 0 || *pnIndex >= s_state.s_nMaxUsedWaypointIndex || *pnIndex >= SLOTS) return FALSE;
    *ppWaypoint = &s_state.s_aWaypoint[*pnIndex];
    return TRUE;
}

void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bSet)
{
    s_state.s_bMultiWaypointAddDelete = bSet;
    if (!bSet) DeclutterRescanBoth();
}
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void)
{
    return s_state.s_bMultiWaypointAddDelete;
}
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable)
{
    s_state.s_bTemporarilyEnableCLWCUpdateForAllModels = bEnable;
}
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable)
{
    s_bTemporarilyDisableCLWCUpdate = bDisable;
}

namespace nav_twr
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
} // namespace nav_twr

// The outputs are not written when the slot is out of range or its point cannot be converted, so
// the caller needs to give them values beforehand.
void T_NAV_TWR_vEvalWP(U32 n, double* dLat, double* dLon, float* fDist)
{
    if (n >= SLOTS) return;
    POSITION pos = {};
    if (!NV_OK(nv_MeterToDegr(&s_state.s_aWaypoint[n].pt, &pos))) return;
    *dLat = pos.lat;
    *dLon = pos.lon;
    POINT boat;
    POSITION boatPos = {};
    (void)BoatPoint(&boat);
    (void)nv_MeterToDegr(&boat, &boatPos);
    // DistanceNM answers -1 when it fails; the caller of this method sees that as a distance of 0.
    double d = DistanceNM(boat, boatPos, s_state.s_aWaypoint[n].pt);
    *fDist = (float)dConvertToInternal(d < 0 ? 0 : d, D_DISTANCE, U_NAUT_MILES);
}

// ---- default-name counter -------------------------------------------------------------------

namespace
{
// The default-name test of slot n in the language given: a whole scan asks the language once.
bool ConvertDefaultName(char* out, int n, bool wide, bool japanese)
{
    const char* name = s_state.s_aWaypoint[n].sName;
    constexpr size_t NAME = sizeof s_state.s_aWaypoint[n].sName;
    // A narrow name passes when everything from its third character to the terminator is a digit:
    // WP012 does and WP1a does not. The first two characters are left for NameNumber to look at.
    if (!wide)
    {
        if (name[2] != 0)
            for (size_t i = 2; i < NAME && name[i] != 0; ++i)
                if (name[i] < '0' || name[i] > '9') return false;
        if (name[0] == 0) return false;
        std::memcpy(out, name, NAME);
        out[NAME] = 0;
        return true;
    }
    for (int i = japanese ? 0 : 2; i < 6; i += 2)
    {
        U8 hi = (U8)name[i], lo = (U8)name[i + 1];
        if (hi == 0 && lo == 0) break;
        if (hi != 0 || lo < '0' || lo > '9') return false;
    }
    if (name[0] == 0 && name[1] == 0) return false;
    char text[NAME + 2] = {};
    std::memcpy(text, name, NAME);
    if (japanese)
        U_WSTRING_vUnicode2Ascii(out, text, 0, FALSE);
    else
        U_WSTRING_vUnicode2Ascii(out, text + 2, 12, TRUE);
    return true;
}
bool JapaneseIfWide(bool wide)
{
    return wide && nCurrentLanguage() == 22;
}
} // namespace

// The converted name is written through pString in spite of its const, so it must point to a
// writable buffer with room for the whole name field and a terminator.
BOOLEAN T_NAV_bConvertW2NforWaypointName(const char* pString, int nIndex)
{
    if (!pString || nIndex < 0 || nIndex >= SLOTS) return FALSE;
    const bool wide = IsWide();
    return ConvertDefaultName(const_cast<char*>(pString), nIndex, wide, JapaneseIfWide(wide)) ? TRUE : FALSE;
}

namespace
{
// The counter of a default-form name: its number, 1 when it has none or one above 9999; -1
// for a name not of the default form.
S32 NameNumber(U32 n, bool wide, bool japanese)
{
    char text[40] = {};
    if (!ConvertDefaultName(text, (int)n, wide, japanese)) return -1;
    int c = 0;
    // Only a name that begins with the letters can match their format.
    const bool wp = text[0] == 'W' && text[1] == 'P', ic = text[0] == 'I' && text[1] == 'C';
    // WP0042 gives 42 and IC007 gives 7. A name that passed the test above but opens with other
    // letters matches neither format.
    if (!(wp && std::sscanf(text, "WP%010d", &c) == 1) && !(ic && std::sscanf(text, "IC%010d", &c) == 1))
        c = 1;
    // WP12345 therefore counts as 1, so that one very large number in a name does not drag the
    // counter up with it.
    if (c > 9999) c = 1;
    return c;
}
S32 NameNumber(U32 n)
{
    const bool wide = IsWide();
    return NameNumber(n, wide, JapaneseIfWide(wide));
}
} // namespace

void T_NAV_vUpdateWaypointCounter(U32 n)
{
    if (n >= SLOTS || !IsSavedKind(Kind(n))) return;
    S32 c = NameNumber(n);
    if (c < 0) return;
    const S32 limit = MODEL_bInternationalModel3() ? 99999 : 9999;
    const S32 old = FetchSwid();
    // The counter follows names upward only: 120 becomes 200 for a name numbered 200, while 500
    // stays and nothing is written. A counter already above the limit is cut back to it.
    S32 v = old;
    if (v < c)
        v = c;
    else if (v > limit)
        v = limit;
    if (v != old) WriteSwid(v);
}

namespace
{
// The counter scan runs for every default name, so a bulk of new waypoints (a route's copies)
// scanned every slot for each. It keeps the slots of each block as it last read them with the
// block's highest number, and reads again only a block whose bytes changed.
constexpr S32 COUNTER_BLOCK = 50;
constexpr S32 COUNTER_BLOCKS = SLOTS / COUNTER_BLOCK;
static_assert(SLOTS % COUNTER_BLOCK == 0, "whole blocks");
struct CounterMemo
{
    // A copy of the slots as last read. Comparing it with the store finds the changes, so code
    // that alters a waypoint does not have to report it here.
    WAYPOINT seen[SLOTS];
    S32 number[SLOTS]; // each slot's counter as last read (-1 for none), where read[] says so
    bool read[SLOTS];
    S32 best[COUNTER_BLOCKS];
    bool known[COUNTER_BLOCKS];
    bool wide, japanese;
};
CounterMemo s_counterMemo;

// The highest counter of slots [first, end): only the slots whose bytes changed since they
// were last read are parsed again (an add changes one).
S32 SlotsBest(CounterMemo& m, S32 first, S32 end)
{
    S32 best = -1;
    for (S32 i = first; i < end; ++i)
    {
        if (!m.read[i] || std::memcmp(&m.seen[i], &s_state.s_aWaypoint[i], sizeof(WAYPOINT)) != 0)
        {
            m.seen[i] = s_state.s_aWaypoint[i];
            // A slot that holds no waypoint is remembered as -1, so that it cannot raise the
            // maximum.
            m.number[i] = IsWaypointKind(Kind(i)) ? NameNumber((U32)i, m.wide, m.japanese) : -1;
            m.read[i] = true;
        }
        best = std::max(best, m.number[i]);
    }
    return best;
}
} // namespace

S32 T_NAV_s32GetMaxWayPointCounter(void)
{
    NavLock lock;
    // Starting from the stored SWID means that the answer is never below it, even when the
    // waypoints with the highest numbers are gone.
    S32 best = FetchSwid();
    const bool wide = IsWide(), japanese = JapaneseIfWide(wide);
    CounterMemo& m = s_counterMemo;
    // The same bytes can parse to another number in another language, so a change drops everything
    // remembered. The memo is a zeroed static, so a first call finds nothing marked as read.
    if (m.wide != wide || m.japanese != japanese)
    {
        std::fill(std::begin(m.known), std::end(m.known), false);
        std::fill(std::begin(m.read), std::end(m.read), false);
        m.wide = wide;
        m.japanese = japanese;
    }
    const S32 limit = std::min<S32>(s_state.s_nMaxUsedWaypointIndex, SLOTS);
    for (S32 b = 0, first = 0; first < limit; ++b, first += COUNTER_BLOCK)
    {
        const S32 end = first + COUNTER_BLOCK;
        // With a limit of 120, slots 0 to 49 and 50 to 99 are whole blocks and the third is read
        // from 100 to 119 only.
        if (end > limit) // the block the scan ends in is read as far as the scan goes
        {
            best = std::max(best, SlotsBest(m, first, limit));
            // SlotsBest has just refreshed the copies in seen, so without this a limit that grew
            // later could find the block unchanged and use an outdated best.
            m.known[b] = false; // its best no longer matches the slots read
            break;
        }
        constexpr size_t BYTES = COUNTER_BLOCK * sizeof(WAYPOINT);
        if (!m.known[b] || std::memcmp(&m.seen[first], &s_state.s_aWaypoint[first], BYTES) != 0)
        {
            m.best[b] = SlotsBest(m, first, end);
            m.known[b] = true;
        }
        best = std::max(best, m.best[b]);
    }
    return best;
}

void T_NAV_vCancelWaypointCounterIncrease(void)
{
    S32 v = 0;
    bool exists = H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr) != FALSE;
    // A counter of 7 becomes 6 and one of 0 stays 0. A missing item is written as 0.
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
    return s_state.s_WaypointHashTable;
}

void T_NAV_TWR_vHashWaypoints(void)
{
    NavLock lock;
    s_state.s_nMaxUsedWaypointIndex = 0;
    for (U16 i = 0; i < SLOTS; ++i)
    {
        U8 k = Kind(i);
        if (k == NAV_SLOT_FREE || k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY)
            s_state.s_WaypointHashTable[i] = 0;
        else
        {
            RefreshHash(i);
            // Ends as the last slot that holds a waypoint, and the 1 added after the loop turns it
            // into a limit: last slot 41 gives 42. A store without waypoints ends with 1, not 0.
            s_state.s_nMaxUsedWaypointIndex = i;
        }
    }
    s_state.s_nMaxUsedWaypointIndex += 1;
}

void T_NAV_vInitTracksWaypointsRoutes(void)
{
    NavLock lock;
    // Declutter scans stay off until the very end, because the slots are only partly loaded in
    // between.
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        U_NAV_vClearTrack(&s_state.s_asTrackHeader[i]);
    for (U16 i = 0; i < SLOTS; ++i)
    {
        s_state.s_aWaypoint[i].u8StatusByte = 0;
        s_state.s_WaypointHashTable[i] = 0;
    }
    s_state.s_nMaxUsedWaypointIndex = 0;
    for (ROUTE& r : s_state.s_aRoute)
    {
        U_NAV_TWR_vSetRouteCount(&r, 0);
        r.u32DateTime = 0;
    }
    T_NAV_NVRAM_vInit();
    // This scan also fills in the used limit, which T_NAV_s32GetMaxWayPointCounter depends on
    // further down, so the counter cannot be worked out before it.
    T_NAV_NVRAM_vScanData(s_state.s_aWaypoint, "wpts", &s_state.s_nMaxUsedWaypointIndex);
    T_NAV_NVRAM_vScanData(s_state.s_aRoute, "routes", nullptr);
    T_NAV_vLoadTrackHeaders();
    T_NAV_DATA_vRewriteFlaggedWaypoints(s_state.s_aWaypoint);
    // Slots still free after loading are wiped whole, because the reset at the top cleared only
    // their status byte and hash.
    for (WAYPOINT& w : s_state.s_aWaypoint)
        if (U_NAV_TWR_u8Kind(w.u8StatusByte) == NAV_SLOT_FREE) std::memset(&w, 0, sizeof w);
    for (ROUTE& r : s_state.s_aRoute)
    {
        // A route file that names more legs than a route holds is cut to its legs.
        if (U_NAV_TWR_u32RouteCount(&r) > NAV_MAX_ROUTE_LEGS)
            U_NAV_TWR_vSetRouteCount(&r, NAV_MAX_ROUTE_LEGS);
        if (U_NAV_TWR_bRouteFree(&r)) std::memset(&r, 0, sizeof r);
    }
    // Taken after the leg counts are cut and the free routes wiped, so that the backup starts out
    // equal to the table in use.
    std::memcpy(s_state.s_RouteBackup, s_state.s_aRoute, sizeof s_state.s_aRoute);
    S32 counter = std::min<S32>(T_NAV_s32GetMaxWayPointCounter(), 99999);
    if (counter != FetchSwid()) WriteSwid(counter);
    // Has to follow the rewriting and wiping above, which change the records. It also sets the
    // used limit again from the waypoints now in the slots.
    T_NAV_TWR_vHashWaypoints();
    T_NAV_GROUP_DATA_vInitGroups();
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
}

// ---- AIS target search ----------------------------------------------------------------------

BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT* ptMM, double fMaxDistNM, ais_DeviceInfo** ppAisInfo)
{
    *ppAisInfo = nullptr;
    BOOLEAN bOn = FALSE, bValid = FALSE;
    POSITION from;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bOn, &bValid, nullptr) || !bValid || !bOn ||
        nv_MeterToDegr(ptMM, &from) != NV_SUCCESS)
        return FALSE;
    // The limit shrinks to each target accepted: from 5 a target at 3 lowers it to 3, and one at 4
    // is then passed over. A limit of 0 or less lets the first usable target in at any distance.
    double best = fMaxDistNM;
    ais_DeviceInfo* pInfo = nullptr;
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pInfo); ++i)
    {
        const aisTargetINFO& t = pInfo->aisInfo;
        // A target without a valid position is passed over, as is one whose distance cannot be
        // computed below; neither ends the search.
        if (!t.validTarget || !t.validityFlag[SHIPPOS_FLAG_INDEX]) continue;
        const POSITION to = {t.Latitude, t.Longitude};
        POINT toMM;
        double course = 0.0, distance = 0.0;
        if (nv_DegrToMeter(&to, &toMM) != NV_SUCCESS || nv_RouteAngle(ptMM, &toMM, &course) != NV_SUCCESS ||
            nv_CalcDistance(&from, &to, course, &distance) != NV_SUCCESS)
            continue;
        // A later target at the same distance wins.
        if (best <= 0.0 || best >= distance)
        {
            *ppAisInfo = pInfo;
            best = distance;
        }
    }
    return *ppAisInfo ? TRUE : FALSE;
}
