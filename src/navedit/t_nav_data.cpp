#include "navedit/t_nav_data.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include <algorithm>
#include <cstring>

namespace
{
// Highest file version seen per slot (0: none); made on first use.
U8* s_u8RewriteWaypointFlags = nullptr;

void Swap16(U8* p)
{
    std::swap(p[0], p[1]);
}
void Swap32(U8* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}
U16 Host16(const U8* p)
{
    U16 v;
    std::memcpy(&v, p, 2);
    return v;
}
U32 Host32(const U8* p)
{
    U32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Record layouts by the field offsets that change order. bToWire: counts are read before
// the swap (host to wire), else after it.
void SwapWaypoint(U8* r)
{
    Swap16(r + 2);
    Swap32(r + 4);
    Swap32(r + 8);
    Swap32(r + 12);
}
void SwapGroupHeader(U8* r)
{
    Swap16(r + 2);
    Swap32(r + 4);
    for (int off : {8, 10, 12, 14})
        Swap16(r + off);
}
void SwapGroupBody(U8* r)
{
    for (int off = 2; off < 28; off += 2)
        Swap16(r + off);
}
void SwapSlot(U8* r)
{
    U8 kind = U_NAV_TWR_u8Kind(r[0]);
    if (kind == NAV_SLOT_GROUP_HEADER)
        SwapGroupHeader(r);
    else if (kind == NAV_SLOT_GROUP_BODY)
        SwapGroupBody(r);
    else
        SwapWaypoint(r);
}
void SwapRoute(U8* r, bool bToWire, U32 nPoints, U32 pointsAt)
{
    U32 count = (bToWire ? Host32(r) : __builtin_bswap32(Host32(r))) & ROUTE_COUNT_MASK;
    for (U32 i = 0; i < std::min(count, nPoints); ++i)
        Swap16(r + pointsAt + 2 * i);
    Swap32(r);
    Swap32(r + 4);
}
void SwapTrackV3(U8* r, bool bToWire)
{
    U32 count = bToWire ? Host16(r) : __builtin_bswap16(Host16(r));
    Swap16(r);
    Swap16(r + 2);
    for (int off = 4; off <= 36; off += 4)
        Swap32(r + off);
    U8* d = r + sizeof(TRACK_HEADER);
    for (U32 i = 0; i < std::min<U32>(count, NAV_TRACK_DELTAS); ++i)
        for (int k = 0; k < 6; k += 2)
            Swap16(d + 6 * i + k);
}
// Versions 1 and 2: 24 bytes of header, then x/y pairs.
void SwapTrackOld(U8* r, U32 nDeltas)
{
    Swap16(r);
    Swap16(r + 2);
    U32 count = Host16(r);
    for (int off = 4; off <= 20; off += 4)
        Swap32(r + off);
    for (U32 i = 0; i < std::min(count, nDeltas); ++i)
    {
        Swap16(r + 24 + 4 * i);
        Swap16(r + 26 + 4 * i);
    }
}

// A version-1 or -2 track (host order) as a version-3 track.
void ConvertOldTrack(const U8* src, TRACK* t, U32 nDeltas, U32 nameAt)
{
    TRACK_HEADER& h = t->sHeader;
    std::memcpy(&h.u16Count, src, 2);
    h.u16FirstDelta = 0;
    std::memcpy(&h.u32DateTime, src + 4, 4);
    std::memcpy(&h.ptFirst, src + 8, 8);
    std::memcpy(&h.ptLast, src + 16, 8);
    std::memcpy(h.sName, src + nameAt, sizeof h.sName);
    h.ptLowerLeft = h.ptUpperRight = h.ptFirst;
    U16 s = Host16(src + 2);
    S64 x = h.ptFirst.x, y = h.ptFirst.y;
    for (U32 k = 0; k < std::min<U32>(h.u16Count, nDeltas); ++k)
    {
        s = (U16)(s % nDeltas);
        S16 dx, dy;
        std::memcpy(&dx, src + 24 + 4 * s, 2);
        std::memcpy(&dy, src + 26 + 4 * s, 2);
        t->aDelta[k] = {dx, dy, 0};
        x += dx;
        y += dy;
        if (x > 20038300)
            x -= 40076600;
        else if (x < -20038300)
            x += 40076600;
        y = std::clamp<S64>(y, -15433198, 15433198);
        h.ptLowerLeft.x = (S32)std::min<S64>(h.ptLowerLeft.x, x);
        h.ptLowerLeft.y = (S32)std::min<S64>(h.ptLowerLeft.y, y);
        h.ptUpperRight.x = (S32)std::max<S64>(h.ptUpperRight.x, x);
        h.ptUpperRight.y = (S32)std::max<S64>(h.ptUpperRight.y, y);
        s = (U16)((s + 1) % nDeltas);
    }
}

void SwapHeader(NAV_DATA_STRUCTURE_HEADER* h)
{
    h->u16Size = __builtin_bswap16(h->u16Size);
    h->u16Index = __builtin_bswap16(h->u16Index);
}
} // namespace

void T_NAV_DATA_vFixBadKeelfastIcon(U16 u16Index, U8 u8Version, WAYPOINT* pWaypt)
{
    (void)pWaypt;
    if (u16Index >= NAV_MAX_WAYPOINT_SLOTS) return;
    if (s_u8RewriteWaypointFlags == nullptr)
    {
        s_u8RewriteWaypointFlags = (U8*)H_MEMORY_pvMalloc(NAV_MAX_WAYPOINT_SLOTS);
        if (s_u8RewriteWaypointFlags == nullptr) return;
        std::memset(s_u8RewriteWaypointFlags, 0, NAV_MAX_WAYPOINT_SLOTS);
    }
    if (u8Version > s_u8RewriteWaypointFlags[u16Index]) s_u8RewriteWaypointFlags[u16Index] = u8Version;
}

void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT* pWaypoints)
{
    if (s_u8RewriteWaypointFlags == nullptr) return;
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        U8 v = s_u8RewriteWaypointFlags[i];
        if (v != 0 && v < NAV_RECORD_VERSION && pWaypoints[i].u8StatusByte != 0)
            T_NAV_NVRAM_vSaveWaypoint(&pWaypoints[i], i, FALSE);
    }
    H_MEMORY_vFree(s_u8RewriteWaypointFlags);
    s_u8RewriteWaypointFlags = nullptr;
}

void T_NAV_DATA_vHostToBigEndian(U8* pSource)
{
    NAV_DATA_STRUCTURE_HEADER* h = (NAV_DATA_STRUCTURE_HEADER*)pSource;
    SwapHeader(h);
    U8* r = pSource + sizeof *h;
    if (h->u8Type == NAV_DATA_TYPE_TRACK)
        SwapTrackV3(r, true);
    else if (h->u8Type == NAV_DATA_TYPE_SLOT)
        SwapSlot(r);
    else if (h->u8Type == NAV_DATA_TYPE_ROUTE)
        SwapRoute(r, true, NAV_MAX_ROUTE_LEGS, 28);
}

void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER* pHeader, U8* pSource)
{
    SwapHeader(pHeader);
    const U8 v = pHeader->u8Version;
    switch (pHeader->u8Type)
    {
    case NAV_DATA_TYPE_TRACK:
        if (v <= 1)
            SwapTrackOld(pSource, 699);
        else if (v == 2)
            SwapTrackOld(pSource, 1999);
        else if (v == 3)
            SwapTrackV3(pSource, false);
        else
            pHeader->u8Type = 0;
        return;
    case NAV_DATA_TYPE_SLOT:
    {
        U8 kind = U_NAV_TWR_u8Kind(pSource[0]);
        if (kind == NAV_SLOT_GROUP_HEADER || kind == NAV_SLOT_GROUP_BODY || v <= 3)
            SwapSlot(pSource);
        else
            pHeader->u8Type = 0;
        return;
    }
    case NAV_DATA_TYPE_ROUTE:
        if (v <= 2)
            SwapRoute(pSource, false, 20, 8);
        else if (v == 3)
            SwapRoute(pSource, false, NAV_MAX_ROUTE_LEGS, 28);
        else
            pHeader->u8Type = 0;
        return;
    default:
        pHeader->u8Type = 0;
        return;
    }
}

void T_NAV_DATA_vGNDHostToBigEndian(U8 DataType, U8* pSource)
{
    switch (DataType)
    {
    case 1:
        SwapTrackV3(pSource, true);
        break;
    case 2:
        if (U_NAV_TWR_u8Kind(pSource[0]) != NAV_SLOT_FREE) SwapSlot(pSource);
        break;
    case 3:
        SwapRoute(pSource, true, NAV_MAX_ROUTE_LEGS, 28);
        break;
    case 16:
        SwapGroupHeader(pSource);
        break;
    case 17:
        SwapGroupBody(pSource);
        break;
    default:
        break;
    }
}

void T_NAV_DATA_vGNDBigEndianToHost(U8 dataVersion, U8 dataType, U8* pSource)
{
    (void)dataVersion;
    switch (dataType)
    {
    case 1:
        SwapTrackV3(pSource, false);
        break;
    case 3:
        SwapRoute(pSource, false, NAV_MAX_ROUTE_LEGS, 28);
        break;
    default: // the slot and group layouts swap the same both ways
        T_NAV_DATA_vGNDHostToBigEndian(dataType, pSource);
        break;
    }
}

S32 T_NAV_DATA_nConvertRecord(void* pDestHeader, void* pDestData, const U8* pSource)
{
    NAV_DATA_STRUCTURE_HEADER h;
    std::memcpy(&h, pSource, sizeof h);
    const U8* src = pSource + sizeof h;
    S32 size = 0;
    switch (h.u8Type)
    {
    case NAV_DATA_TYPE_SLOT:
        std::memcpy(pDestData, src, sizeof(WAYPOINT));
        size = 8 + sizeof(WAYPOINT);
        break;
    case NAV_DATA_TYPE_ROUTE:
        if (h.u8Version <= 2)
        {
            ROUTE* r = (ROUTE*)pDestData;
            r->u32CountWord = (r->u32CountWord & ~ROUTE_COUNT_MASK) | (Host32(src) & ROUTE_COUNT_MASK);
            std::memcpy(&r->u32DateTime, src + 4, 4);
            std::memcpy(r->sName, src + 48, sizeof r->sName);
            std::memset(r->anWaypoint, 0, sizeof r->anWaypoint);
            std::memcpy(r->anWaypoint, src + 8, 40);
        }
        else
            std::memcpy(pDestData, src, sizeof(ROUTE));
        size = 8 + sizeof(ROUTE);
        break;
    case NAV_DATA_TYPE_TRACK:
        if (h.u8Version <= 1)
            ConvertOldTrack(src, (TRACK*)pDestData, 699, 2820);
        else if (h.u8Version == 2)
            ConvertOldTrack(src, (TRACK*)pDestData, 1999, 8020);
        else
            std::memcpy(pDestData, src, sizeof(TRACK));
        break;
    default:
        break;
    }
    if (pDestHeader)
    {
        NAV_DATA_STRUCTURE_HEADER out = h;
        bool known = h.u8Type >= NAV_DATA_TYPE_TRACK && h.u8Type <= NAV_DATA_TYPE_ROUTE;
        out.u8Version = known ? NAV_RECORD_VERSION : 0;
        out.u16Size = (U16)size;
        std::memcpy(pDestHeader, &out, sizeof out);
    }
    return size;
}

BOOLEAN T_NAV_DATA_bTrackCompareEX(TRACK* pTrack1, TRACK* pTrack2)
{
    return T_NAV_DATA_bTrackHeaderCompare(&pTrack1->sHeader, &pTrack2->sHeader);
}

BOOLEAN T_NAV_DATA_bTrackHeaderCompare(const TRACK_HEADER* pa, const TRACK_HEADER* pb)
{
    const TRACK_HEADER& a = *pa;
    const TRACK_HEADER& b = *pb;
    auto same = [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; };
    return same(a.ptFirst, b.ptFirst) && same(a.ptLast, b.ptLast) && same(a.ptLowerLeft, b.ptLowerLeft) &&
           same(a.ptUpperRight, b.ptUpperRight) && a.u16Count == b.u16Count &&
           a.u16FirstDelta == b.u16FirstDelta && a.u32DateTime == b.u32DateTime &&
           U_WSTRING_s32w_strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

// ---- the record stream: least forms until the exchange itself is built ------------------

U32 T_NAV_DATA_u32FillBufferSegment(U8* pu8Buffer, void* pParam)
{
    (void)pu8Buffer;
    (void)pParam;
    log_me("[%d]%s: no navigation stream yet: nothing sent", __LINE__, __func__);
    return 0;
}

U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8* pu8Buffer, void* pParam)
{
    (void)pu8Buffer;
    (void)pParam;
    log_me("[%d]%s: no navigation stream yet: nothing sent", __LINE__, __func__);
    return 0;
}

void T_NAV_DATA_vFillBufferInit(void)
{
    log_me("[%d]%s: no navigation stream yet", __LINE__, __func__);
}

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void)
{
    log_me("[%d]%s: no card export yet: nothing written", __LINE__, __func__);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSNE"), FALSE, P_NORMAL);
}

void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void)
{
    log_me("[%d]%s: no card export yet: nothing written", __LINE__, __func__);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSNE"), FALSE, P_NORMAL);
}

void T_NAV_DATA_vImportFromMMC(int nSlot)
{
    log_me("[%d]%s: no card import yet: slot %d not read", __LINE__, __func__, nSlot);
}

void T_NAV_DATA_vSaveBufferInit(void)
{
    log_me("[%d]%s: no navigation stream yet: nothing staged", __LINE__, __func__);
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8* pu8Buffer, void* pParam)
{
    (void)pu8Buffer;
    (void)pParam;
    if (u32Count != 0)
        log_me("[%d]%s: no navigation stream yet: %u bytes not stored", __LINE__, __func__, u32Count);
}

void T_NAV_DATA_vSaveBufferCommit(void)
{
    log_me("[%d]%s: no navigation stream yet: the store is kept", __LINE__, __func__);
}

void T_NAV_DATA_vSaveBufferFree(void)
{
    log_me("[%d]%s: no navigation stream yet", __LINE__, __func__);
}
