#include "nav/t_nav_twr.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_nvram.h"
#include "system/h_database.h"
#include "wptmgr/t_nav_group_data.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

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
