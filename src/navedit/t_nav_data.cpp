// Record byte order and version conversion of the navigation-data exchange, on the caller's
// thread: the card export and import, the PC link and the store's backup.
#include "navedit/t_nav_data.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav_nvram.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cstddef>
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
// Copies the bytes out instead of casting the pointer, so a record may start at an odd address.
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
    // Depth, date-time, then x and y of the point. The name from offset 16 on is text and keeps
    // its byte order.
    Swap16(r + 2);
    Swap32(r + 4);
    Swap32(r + 8);
    Swap32(r + 12);
}
void SwapGroupHeader(U8* r)
{
    Swap16(r + 2);
    Swap32(r + 4);
    // These four are 16-bit ids in the place where a waypoint has its point. Swapping them as two
    // 32-bit words would also exchange neighbouring ids.
    for (int off : {8, 10, 12, 14})
        Swap16(r + off);
}
void SwapGroupBody(U8* r)
{
    // Everything behind the two leading bytes is 16-bit: the next index at 2 and the twelve items
    // at 4 to 26.
    for (int off = 2; off < 28; off += 2)
        Swap16(r + off);
}
void SwapSlot(U8* r)
{
    // The kind sits in a single byte that no swap moves, so it can be read before or after, in
    // either direction.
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
    // The count is needed as a host value whichever way the swap goes: wire bytes 00 00 00 05 load
    // as 0x05000000 and become 5. The mask takes off the hide and not-shared bits, which would
    // otherwise make the count huge.
    U32 count = (bToWire ? Host32(r) : __builtin_bswap32(Host32(r))) & ROUTE_COUNT_MASK;
    // Only legs within the count are swapped, and the limit keeps a bad count inside the record.
    // Cells behind the count stay as they are.
    for (U32 i = 0; i < std::min(count, nPoints); ++i)
        Swap16(r + pointsAt + 2 * i);
    Swap32(r);
    Swap32(r + 4);
}
void SwapTrackV3(U8* r, bool bToWire)
{
    // Read before the swap below overwrites it, as in SwapRoute.
    U32 count = bToWire ? Host16(r) : __builtin_bswap16(Host16(r));
    Swap16(r);
    Swap16(r + 2);
    // Nine 32-bit words: the date-time and the four points. The name at 40 is left alone.
    for (int off = 4; off <= 36; off += 4)
        Swap32(r + off);
    U8* d = r + sizeof(TRACK_HEADER);
    // Works by slot from 0, not in ring order. The count includes ptFirst, so a full ring says 21
    // 836 and the limit stops at the 21 835 slots that exist.
    for (U32 i = 0; i < std::min<U32>(count, NAV_TRACK_DELTAS); ++i)
        for (int k = 0; k < 6; k += 2)
            Swap16(d + 6 * i + k);
}
// Versions 1 and 2: 24 bytes of header, then x/y pairs.
void SwapTrackOld(U8* r, U32 nDeltas)
{
    Swap16(r);
    Swap16(r + 2);
    // Read after the swap, because this layout is only converted from wire to host.
    U32 count = Host16(r);
    // Five words only: the date-time, the first and the last point. These versions carry no
    // bounding box.
    for (int off = 4; off <= 20; off += 4)
        Swap32(r + off);
    for (U32 i = 0; i < std::min(count, nDeltas); ++i)
    {
        Swap16(r + 24 + 4 * i);
        Swap16(r + 26 + 4 * i);
    }
}

// A version-1 or -2 track (host order) as a version-3 track: nDeltas pairs from ring index
// u16FirstDelta on, the count cut to the deltas copied and every later delta zero. FALSE,
// nothing written, when the first delta lies past the source's ring.
bool ConvertOldTrack(const U8* src, TRACK* t, U32 nDeltas, U32 nameAt)
{
    U16 s = Host16(src + 2);
    // Checked before the first write, so a refusal leaves the destination untouched.
    if (s >= nDeltas) return false;
    TRACK_HEADER& h = t->sHeader;
    const U32 n = std::min<U32>(Host16(src), nDeltas);
    h.u16Count = (U16)n;
    // The copy below unrolls the ring so that its oldest entry lands in slot 0.
    h.u16FirstDelta = 0;
    std::memcpy(&h.u32DateTime, src + 4, 4);
    std::memcpy(&h.ptFirst, src + 8, 8);
    std::memcpy(&h.ptLast, src + 16, 8);
    // The name follows the pairs: 24 + 4 * 699 = 2820 in version 1, 24 + 4 * 1999 = 8020 in
    // version 2.
    std::memcpy(h.sName, src + nameAt, sizeof h.sName);
    // The old header has no box, so it is rebuilt by walking the steps, starting from the first
    // point.
    h.ptLowerLeft = h.ptUpperRight = h.ptFirst;
    S64 x = h.ptFirst.x, y = h.ptFirst.y;
    for (U32 k = 0; k < n; ++k)
    {
        S16 dx, dy;
        std::memcpy(&dx, src + 24 + 4 * s, 2);
        std::memcpy(&dy, src + 26 + 4 * s, 2);
        // The old pairs have no depth; 0 stands for none.
        t->aDelta[k] = {dx, dy, 0};
        x += dx;
        y += dy;
        // Crossing the 180 degree meridian moves x by one world width: 20 038 000 + 500 gives 20
        // 038 500, which becomes -20 038 100. One correction is enough from a point in range,
        // since a step is at most 32 768.
        if (x > 20038300)
            x -= 40076600;
        else if (x < -20038300)
            x += 40076600;
        y = std::clamp<S64>(y, -15433198, 15433198);
        h.ptLowerLeft.x = (S32)std::min<S64>(h.ptLowerLeft.x, x);
        h.ptLowerLeft.y = (S32)std::min<S64>(h.ptLowerLeft.y, y);
        h.ptUpperRight.x = (S32)std::max<S64>(h.ptUpperRight.x, x);
        h.ptUpperRight.y = (S32)std::max<S64>(h.ptUpperRight.y, y);
        // Wraps at the old ring's own size: in version 1 slot 698 is followed by slot 0.
        s = (U16)((s + 1) % nDeltas);
    }
    // Clears from the first unused delta to the end of the struct, the reserved word included, so
    // nothing the destination held before is left in the record.
    std::memset(&t->aDelta[n], 0,
                sizeof(TRACK) - offsetof(TRACK, aDelta) - n * sizeof(TRACK_DELTA_DEPTH_TRIPLE));
    return true;
}

// Type and version are single bytes and need no swap, so callers can read them before or after
// this. The reserved word is not touched.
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
        // Without the table no version is recorded, and the rewrite pass then finds nothing to do.
        if (s_u8RewriteWaypointFlags == nullptr) return;
        std::memset(s_u8RewriteWaypointFlags, 0, NAV_MAX_WAYPOINT_SLOTS);
    }
    // Keeps the maximum: a slot seen in an old version and in the current one ends at the current
    // one and is not written again.
    if (u8Version > s_u8RewriteWaypointFlags[u16Index]) s_u8RewriteWaypointFlags[u16Index] = u8Version;
}

void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT* pWaypoints)
{
    if (s_u8RewriteWaypointFlags == nullptr) return;
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        U8 v = s_u8RewriteWaypointFlags[i];
        const U8 kind = U_NAV_TWR_u8Kind(pWaypoints[i].u8StatusByte);
        // 0 means the scan never reported the slot. The kind is looked at now, not at scan time,
        // so a slot that is free or temporary by this point is not saved.
        if (v != 0 && v != NAV_RECORD_VERSION && kind != NAV_SLOT_FREE && kind != NAV_SLOT_TEMPORARY)
            T_NAV_NVRAM_vSaveWaypoint(&pWaypoints[i], i, TRUE);
    }
    H_MEMORY_vFree(s_u8RewriteWaypointFlags);
    // With the pointer null again a second call returns at once, and a later report would start a
    // new table.
    s_u8RewriteWaypointFlags = nullptr;
}

// Takes the record to be in the current layout; the version in the header is not looked at.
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
    // The version picks the layout, because ring size and leg offset differ between versions.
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
        // Group slots are swapped whatever their version; other slots only up to version 3.
        U8 kind = U_NAV_TWR_u8Kind(pSource[0]);
        if (kind == NAV_SLOT_GROUP_HEADER || kind == NAV_SLOT_GROUP_BODY || v <= 3)
            SwapSlot(pSource);
        else
            pHeader->u8Type = 0;
        return;
    }
    case NAV_DATA_TYPE_ROUTE:
        // Old routes have 20 legs right behind the date-time, at offset 8. Current ones have the
        // 20-byte name first, so their 50 legs start at 28.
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
        // Type 2 takes its layout from the status byte, while types 16 and 17 below fix it by the
        // type alone.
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
    // Tracks and routes need their direction, since their count must be read on the host side of
    // the swap.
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

// The source must already be in host order: counts and indices are checked and used as they stand.
S32 T_NAV_DATA_nConvertRecord(void* pDestHeader, void* pDestData, const U8* pSource)
{
    NAV_DATA_STRUCTURE_HEADER h;
    std::memcpy(&h, pSource, sizeof h);
    const U8* src = pSource + sizeof h;
    S32 size = 0;
    bool refused = false;
    switch (h.u8Type)
    {
    case NAV_DATA_TYPE_SLOT:
        std::memcpy(pDestData, src, sizeof(WAYPOINT));
        size = 8 + sizeof(WAYPOINT);
        break;
    case NAV_DATA_TYPE_ROUTE:
    {
        // An old route holds 20 points, a current one 50: a larger count is no route.
        const bool old = h.u8Version <= 2;
        // Tested before any write, so a refused route leaves pDestData as it was.
        refused = (Host32(src) & ROUTE_COUNT_MASK) > (old ? NAV_ROUTE_V1_POINTS : NAV_MAX_ROUTE_LEGS);
        if (refused) break;
        if (old)
        {
            ROUTE* r = (ROUTE*)pDestData;
            // Only the leg count comes from the source; the hide and not-shared bits stay as the
            // destination word held them.
            r->u32CountWord = (r->u32CountWord & ~ROUTE_COUNT_MASK) | (Host32(src) & ROUTE_COUNT_MASK);
            std::memcpy(&r->u32DateTime, src + 4, 4);
            // The old name lies behind the legs: 8 + 2 * 20 = 48.
            std::memcpy(r->sName, src + 48, sizeof r->sName);
            // Clears all 50 cells first, as the old record fills only the first 20.
            std::memset(r->anWaypoint, 0, sizeof r->anWaypoint);
            std::memcpy(r->anWaypoint, src + 8, 2 * NAV_ROUTE_V1_POINTS);
        }
        else
            std::memcpy(pDestData, src, sizeof(ROUTE));
        size = 8 + sizeof(ROUTE);
        break;
    }
    // The size stays 0 for tracks: 8 + 131 072 does not fit the 16-bit field.
    case NAV_DATA_TYPE_TRACK:
        if (h.u8Version <= 1)
            refused = !ConvertOldTrack(src, (TRACK*)pDestData, NAV_TRACK_V1_DELTAS, 2820);
        else if (h.u8Version == 2)
            refused = !ConvertOldTrack(src, (TRACK*)pDestData, NAV_TRACK_V2_DELTAS, 8020);
        else
        {
            // 21 836 points are a full ring plus ptFirst and pass; 21 837 do not. The first delta
            // must name an existing slot, 0 to 21 834.
            refused = Host16(src) > NAV_TRACK_MAX_POINTS || Host16(src + 2) >= NAV_TRACK_DELTAS;
            if (!refused) std::memcpy(pDestData, src, sizeof(TRACK));
        }
        break;
    default:
        break;
    }
    if (refused)
    {
        log_me("[%d]%s: record %u of type %u, version %u refused: its count or first point is out of range",
               __LINE__, __func__, h.u16Index, h.u8Type, h.u8Version);
        size = -1;
    }
    if (pDestHeader)
    {
        // Index and reserved word pass through unchanged; only type, version and size are set
        // anew.
        NAV_DATA_STRUCTURE_HEADER out = h;
        bool known = !refused && h.u8Type >= NAV_DATA_TYPE_TRACK && h.u8Type <= NAV_DATA_TYPE_ROUTE;
        out.u8Type = refused ? 0 : h.u8Type;
        out.u8Version = known ? NAV_RECORD_VERSION : 0;
        // A refusal has size -1, which would turn into 65 535 in this field without the limit.
        out.u16Size = (U16)std::max<S32>(size, 0);
        std::memcpy(pDestHeader, &out, sizeof out);
    }
    return size;
}

void* T_NAV_DATA_pvReadItem(FILE* pFile, NAV_DATA_STRUCTURE_HEADER* pHeader)
{
    // The header is still in wire order here and is only swapped together with the record further
    // down.
    const U16 u16Size = __builtin_bswap16(pHeader->u16Size);
    // Version in the high byte, type in the low one: a version-3 track is 0x0301.
    const U16 key = (U16)(pHeader->u8Type | pHeader->u8Version << 8);
    // The stored size counts the 8-byte header. Signed 64-bit arithmetic lets a size below 8 go
    // negative, which matches no accepted length.
    S64 len = u16Size != 0 ? (S64)u16Size - 8 : (S64)FS_GetFileSize(pFile) - 8;
    if (u16Size == 0 && FS_GetFileSize(pFile) == 0xFFFFFFFFu) len = -1;
    const bool v2Track = key == 0x0201 && len == NAV_TRACK_V2_SIZE;
    // Forms that are returned in the block they were read into, without a layout conversion.
    const bool plain = (key == 0x0301 && u16Size == 0 && len == (S64)sizeof(TRACK)) ||
                       ((key == 0x0302 || key == 0x0202) && len == (S64)sizeof(WAYPOINT)) ||
                       (key == 0x0303 && len == (S64)sizeof(ROUTE)) ||
                       (key == 0x0104 && len == NAV_VTRAIL_V1_SIZE);
    // Decided before allocating or reading, so the length asked for below is one of a few fixed
    // values.
    if (!v2Track && !plain) return nullptr;
    U8* read = (U8*)H_MEMORY_pvMalloc((U32)len);
    if (read == nullptr) return nullptr;
    if (std::fread(read, 1, (size_t)len, pFile) != (size_t)len)
    {
        H_MEMORY_vFree(read);
        return nullptr;
    }
    T_NAV_DATA_vBigEndianToHost(pHeader, read);
    if (plain)
    {
        const TRACK_HEADER* th = (const TRACK_HEADER*)read;
        // Possible only after the swap to host order. Both values serve as ring limits and indices
        // later on.
        if (key == 0x0301 && (th->u16Count > NAV_TRACK_MAX_POINTS || th->u16FirstDelta >= NAV_TRACK_DELTAS))
        {
            H_MEMORY_vFree(read);
            return nullptr;
        }
        if (key == 0x0202)
        {
            pHeader->u8Version = NAV_RECORD_VERSION;
            // Offset 16 is the start of the slot's name. Both the icon number and the two letters
            // must match before the icon is replaced.
            if (read[1] == BAD_ICE_HOLE_ICON && read[16] == 'K' && read[17] == 'F')
                read[1] = UNAUVO_KEELFAST_ICON;
        }
        return read;
    }
    // A version-2 track becomes a current one.
    TRACK* t = (TRACK*)H_MEMORY_pvMalloc(sizeof(TRACK));
    // Needs a second block, since the current track is larger than the old one and the steps are
    // laid out differently.
    const bool ok = t != nullptr && pHeader->u8Type == NAV_DATA_TYPE_TRACK &&
                    ConvertOldTrack(read, t, NAV_TRACK_V2_DELTAS, 8020);
    // The old record is released whether or not the conversion worked; on success the caller owns
    // t alone.
    H_MEMORY_vFree(read);
    if (!ok && t) H_MEMORY_vFree(t);
    return ok ? t : nullptr;
}

BOOLEAN T_NAV_DATA_bTrackCompareEX(TRACK* pTrack1, TRACK* pTrack2)
{
    // Compares headers only; the deltas are not looked at.
    return T_NAV_DATA_bTrackHeaderCompare(&pTrack1->sHeader, &pTrack2->sHeader);
}

BOOLEAN T_NAV_DATA_bTrackHeaderCompare(const TRACK_HEADER* pa, const TRACK_HEADER* pb)
{
    const TRACK_HEADER& a = *pa;
    const TRACK_HEADER& b = *pb;
    auto same = [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; };
    // The first slot is part of the comparison, so the same points held at another ring position
    // count as different.
    return same(a.ptFirst, b.ptFirst) && same(a.ptLast, b.ptLast) && same(a.ptLowerLeft, b.ptLowerLeft) &&
           same(a.ptUpperRight, b.ptUpperRight) && a.u16Count == b.u16Count &&
           a.u16FirstDelta == b.u16FirstDelta && a.u32DateTime == b.u32DateTime &&
           U_WSTRING_s32w_strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

BOOLEAN T_NAV_DATA_bTrackCompare(TRACK* pTrack1, TRACK* pTrack2)
{
    // Works on copies, so making the date-times equal does not change the caller's tracks.
    TRACK_HEADER a = pTrack1->sHeader, b = pTrack2->sHeader;
    a.u32DateTime = b.u32DateTime;
    if (!T_NAV_DATA_bTrackHeaderCompare(&a, &b)) return FALSE;
    // Comparing slot by slot is enough, because the headers already agree on the count and the
    // first slot.
    for (U32 i = 0; i < std::min<U32>(a.u16Count, NAV_TRACK_DELTAS); ++i)
    {
        const TRACK_DELTA_DEPTH_TRIPLE &p = pTrack1->aDelta[i], &q = pTrack2->aDelta[i];
        if (p.x != q.x || p.y != q.y || p.u16Depth != q.u16Depth) return FALSE;
    }
    return TRUE;
}

int T_NAV_DATA_nSplitString(char* pTemplate, char** pStringMarkers, int nMaxMessage, int nMaxStrings)
{
    pStringMarkers[0] = pTemplate;
    // An empty template still counts as one piece.
    if (nMaxStrings <= 1 || nMaxMessage <= 0 || pTemplate[0] == 0) return 1;
    int count = 1;
    // "Loaded # tracks" becomes "Loaded " and " tracks" and gives 2. Once nMaxStrings pieces exist
    // the scan stops, and further marks stay in the last piece.
    for (int i = 0; pTemplate[i] != 0 && count < nMaxStrings && i + 1 < nMaxMessage; ++i)
        if (pTemplate[i] == '#')
        {
            pTemplate[i] = 0;
            pStringMarkers[count++] = pTemplate + i + 1;
        }
    return count;
}

// Does the header part of SwapTrackV3 alone, for a header held without its deltas; no count is
// needed.
void T_NAV_DATA_vTrackHeaderToHost(TRACK_HEADER* pHeader)
{
    U8* r = (U8*)pHeader;
    Swap16(r);
    Swap16(r + 2);
    for (int off = 4; off <= 36; off += 4)
        Swap32(r + off);
}
