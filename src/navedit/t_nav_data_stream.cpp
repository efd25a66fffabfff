// The record stream cut into 1024-byte segments: the producers (the whole store, the store
// without group slots, an export image) and the receiver, which collects a transfer apart
// from the store and puts it in the store's place only once the transfer is complete.
#include "navedit/t_nav_data_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "lsvc/h_memory.h"
#include "nav/u_nav.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
enum FILL_BUFFER_STATE
{
    FBS_DONE = 0,
    FBS_TRACKS = 1,
    FBS_WAYPOINTS = 2,
    FBS_ROUTES = 3
};

// ---- producer state (one stream at a time) ----
FILL_BUFFER_STATE s_eFillBufferState = FBS_DONE;
S32 s_nFillIndex = 0;
U8* s_pu8FillBuffer = nullptr; // header + the largest record, wire order; null: no stream
S32 s_nFillBufferPosition = 0;
S32 s_nFillBufferLength = 0;

enum class Source
{
    ALL,
    NO_GROUPS,
    IMAGE
};

// Stages item {type, 3, size, index, 0} + the record, converted to wire order.
void Stage(U8 type, U16 index, const void* record, U32 bytes)
{
    NAV_DATA_STRUCTURE_HEADER h = {type, NAV_RECORD_VERSION,
                                   (U16)(type == NAV_DATA_TYPE_TRACK ? 0 : 8 + bytes), index, 0};
    std::memcpy(s_pu8FillBuffer, &h, sizeof h);
    std::memcpy(s_pu8FillBuffer + sizeof h, record, bytes);
    T_NAV_DATA_vHostToBigEndian(s_pu8FillBuffer);
    s_nFillBufferPosition = 0;
    s_nFillBufferLength = (S32)(sizeof h + bytes);
}

// The record at s_nFillIndex of the current stage, when the stage takes it.
void StageNext(Source src, NAV_DATA_SPACE* pData)
{
    const U16 i = (U16)s_nFillIndex;
    switch (s_eFillBufferState)
    {
    case FBS_TRACKS:
    {
        const TRACK_HEADER* th = src == Source::IMAGE ? nullptr : T_NAV_pGetTrackHeader(i);
        if (th && th->u16Count != 0)
        {
            const TRACK* t = T_NAV_NVRAM_pLoadTrack(i);
            Stage(NAV_DATA_TYPE_TRACK, i, t, sizeof(TRACK));
            T_NAV_NVRAM_vReleaseTrack();
        }
        break;
    }
    case FBS_WAYPOINTS:
    {
        const WAYPOINT* w = T_NAV_pGetWaypointEX(src == Source::IMAGE ? pData : nullptr, i);
        const U8 k = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : (U8)NAV_SLOT_FREE;
        const bool point = k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB;
        if (src == Source::NO_GROUPS && point)
        {
            // Peers without groups know neither hidden points nor the newer icons.
            WAYPOINT copy = *w;
            copy.u8StatusByte = (U8)(copy.u8StatusByte & ~NAV_STATUS_HIDE);
            if (copy.u8Icon > MOB_ICON) copy.u8Icon = WAYPOINT1_ICON;
            Stage(NAV_DATA_TYPE_SLOT, i, &copy, sizeof copy);
        }
        else if (src != Source::NO_GROUPS &&
                 (point || k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY))
            Stage(NAV_DATA_TYPE_SLOT, i, w, sizeof *w);
        break;
    }
    case FBS_ROUTES:
    {
        const ROUTE* r = T_NAV_pGetRouteEX(src == Source::IMAGE ? pData : nullptr, i);
        if (r && !U_NAV_TWR_bRouteFree(r)) Stage(NAV_DATA_TYPE_ROUTE, i, r, sizeof *r);
        break;
    }
    default:
        break;
    }
    ++s_nFillIndex;
    const S32 end = s_eFillBufferState == FBS_WAYPOINTS ? NAV_MAX_WAYPOINT_SLOTS
                    : s_eFillBufferState == FBS_TRACKS  ? NAV_MAX_TRACKS
                                                        : NAV_MAX_ROUTES;
    if (s_nFillIndex >= end)
    {
        s_nFillIndex = 0;
        s_eFillBufferState = s_eFillBufferState == FBS_TRACKS      ? FBS_WAYPOINTS
                             : s_eFillBufferState == FBS_WAYPOINTS ? FBS_ROUTES
                                                                   : FBS_DONE;
    }
}

U32 Fill(U8* pu8Buffer, Source src, NAV_DATA_SPACE* pData)
{
    if (s_pu8FillBuffer == nullptr) return 0;
    if (s_eFillBufferState > FBS_ROUTES) s_eFillBufferState = FBS_DONE;
    if (src == Source::IMAGE && s_eFillBufferState == FBS_TRACKS) s_eFillBufferState = FBS_WAYPOINTS;
    U32 sum = 0;
    while (s_eFillBufferState != FBS_DONE || s_nFillBufferPosition < s_nFillBufferLength)
    {
        if (s_nFillBufferPosition < s_nFillBufferLength)
        {
            const U32 n =
                std::min<U32>((U32)(s_nFillBufferLength - s_nFillBufferPosition), NAV_SEGMENT_BYTES - sum);
            std::memcpy(pu8Buffer + sum, s_pu8FillBuffer + s_nFillBufferPosition, n);
            s_nFillBufferPosition += (S32)n;
            sum += n;
            if (sum == NAV_SEGMENT_BYTES) return sum;
        }
        else
            StageNext(src, pData);
    }
    if (sum > 0) return sum;
    T_NAV_DATA_vFillBufferEnd();
    return 0;
}

// ---- receiver state ----
U8* s_pu8SaveBuffer = nullptr; // the record being collected, wire order
S32 s_nSaveBufferPosition = 0;
S32 s_nSaveBufferExpecting = 0; // bytes still missing; -1: 1 to 3 header bytes collected
S32 s_nSaveBufferLength = 0;    // item bytes of the record being collected
// What a transfer brought, kept apart from the store until it is committed: slot and route
// items as received, tracks in files of their own.
std::vector<std::vector<U8>> s_aReceivedSlots, s_aReceivedRoutes;
bool s_abReceivedTracks[NAV_MAX_TRACKS] = {};

std::string ReceiveDir(void)
{
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/navrx";
}
std::string ReceivedTrackPath(U16 index)
{
    return ReceiveDir() + "/" + std::to_string(index);
}
void ForgetReceived(void)
{
    s_aReceivedSlots.clear();
    s_aReceivedRoutes.clear();
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        if (s_abReceivedTracks[i])
        {
            std::remove(ReceivedTrackPath(i).c_str());
            s_abReceivedTracks[i] = false;
        }
    (void)rmdir(ReceiveDir().c_str());
}

// A root among the received slots: a group header without parent.
bool ReceivedRoot(void)
{
    for (const std::vector<U8>& item : s_aReceivedSlots)
        if (U_NAV_TWR_u8Kind(item[8]) == NAV_SLOT_GROUP_HEADER && item[8 + 8] == 0xFF && item[8 + 9] == 0xFF)
            return true;
    return false;
}

// Item bytes (header included) of a header in wire order, or 0 when it names no record this
// system exchanges: the sizes of the record table only, a current track with size 0.
S32 ItemLength(const U8* h)
{
    const U16 size = (U16)(h[2] << 8 | h[3]);
    const U16 key = (U16)(h[0] | h[1] << 8);
    if (key == 0x0301 && size == 0) return 8 + (S32)sizeof(TRACK);
    const bool listed = (h[0] == NAV_DATA_TYPE_TRACK && h[1] <= 1 && size == 8 + NAV_TRACK_V1_SIZE) ||
                        (key == 0x0201 && size == 8 + NAV_TRACK_V2_SIZE) ||
                        ((key == 0x0202 || key == 0x0302) && size == 8 + sizeof(WAYPOINT)) ||
                        (h[0] == NAV_DATA_TYPE_ROUTE && h[1] <= 2 && size == 8 + NAV_ROUTE_V1_SIZE) ||
                        (key == 0x0303 && size == 8 + sizeof(ROUTE)) ||
                        (key == 0x0104 && size == 8 + NAV_VTRAIL_V1_SIZE);
    return listed ? size : 0;
}

// A complete item: kept for the commit by its type and index.
void Received(S32 length)
{
    const U8* b = s_pu8SaveBuffer;
    const U16 index = (U16)(b[4] << 8 | b[5]);
    const std::vector<U8> item(b, b + length);
    if (b[0] == NAV_DATA_TYPE_SLOT && index < NAV_MAX_WAYPOINT_SLOTS)
        s_aReceivedSlots.push_back(item);
    else if (b[0] == NAV_DATA_TYPE_ROUTE && index < NAV_MAX_ROUTES)
        s_aReceivedRoutes.push_back(item);
    else if (b[0] == NAV_DATA_TYPE_TRACK && index < NAV_MAX_TRACKS)
    {
        (void)mkdir(ReceiveDir().c_str(), 0777);
        FILE* f = std::fopen(ReceivedTrackPath(index).c_str(), "wb");
        const bool ok = f && std::fwrite(b, 1, (size_t)length, f) == (size_t)length;
        if (f) std::fclose(f);
        if (ok)
            s_abReceivedTracks[index] = true;
        else
            log_me("[%d]%s: track %u received but not kept: %s cannot be written", __LINE__, __func__, index,
                   ReceivedTrackPath(index).c_str());
    }
    else
        log_me("[%d]%s: item of type %u, index %u dropped", __LINE__, __func__, b[0], index);
    s_nSaveBufferPosition = 0;
}

// Copies what the block holds of the record (length bytes in all) from p on; a complete
// record is kept.
void Collect(const U8* block, U32& p, S32 length)
{
    const S32 m = std::min<S32>((S32)(NAV_SEGMENT_BYTES - p), length - s_nSaveBufferPosition);
    std::memcpy(s_pu8SaveBuffer + s_nSaveBufferPosition, block + p, (size_t)m);
    s_nSaveBufferPosition += m;
    p += (U32)m;
    s_nSaveBufferExpecting = length - s_nSaveBufferPosition;
    if (s_nSaveBufferExpecting == 0) Received(length);
}
} // namespace

// ---- producers ------------------------------------------------------------------------------

void T_NAV_DATA_vFillBufferInit(void)
{
    T_NAV_DATA_vFillBufferEnd(); // a stream left open ends here
    s_pu8FillBuffer = (U8*)H_MEMORY_pvMalloc(NAV_ITEM_MAX_BYTES);
    if (s_pu8FillBuffer == nullptr) return;
    (void)L_MUTEX_Lock(RES_NAV_DATA);
    s_eFillBufferState = FBS_TRACKS;
    s_nFillIndex = s_nFillBufferPosition = s_nFillBufferLength = 0;
}

void T_NAV_DATA_vFillBufferStartAtWaypoints(void)
{
    if (s_pu8FillBuffer) s_eFillBufferState = FBS_WAYPOINTS;
}

void T_NAV_DATA_vFillBufferEnd(void)
{
    if (s_pu8FillBuffer == nullptr) return;
    H_MEMORY_vFree(s_pu8FillBuffer);
    s_pu8FillBuffer = nullptr;
    s_eFillBufferState = FBS_DONE;
    s_nFillBufferPosition = s_nFillBufferLength = 0;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

U32 T_NAV_DATA_u32FillBufferSegment(U8* pu8Buffer, void* pParam)
{
    (void)pParam;
    return Fill(pu8Buffer, Source::ALL, nullptr);
}

U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8* pu8Buffer, void* pParam)
{
    (void)pParam;
    return Fill(pu8Buffer, Source::NO_GROUPS, nullptr);
}

U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE* pData, U8* pu8Buffer)
{
    return Fill(pu8Buffer, Source::IMAGE, pData);
}

// ---- receiver -------------------------------------------------------------------------------

void T_NAV_DATA_vSaveBufferInit(void)
{
    T_NAV_DATA_vSaveBufferFree(); // a receive left open ends here
    ForgetReceived();
    s_pu8SaveBuffer = (U8*)H_MEMORY_pvMalloc(NAV_ITEM_MAX_BYTES);
    if (s_pu8SaveBuffer == nullptr) return;
    s_nSaveBufferPosition = s_nSaveBufferExpecting = s_nSaveBufferLength = 0;
    (void)L_MUTEX_Lock(RES_NAV_DATA);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8* pu8Buffer, void* pParam)
{
    (void)pParam;
    if (u32Count == 0 || s_pu8SaveBuffer == nullptr) return;
    U32 p = 0;
    while (p < NAV_SEGMENT_BYTES)
    {
        if (s_nSaveBufferExpecting > 0)
        {
            Collect(pu8Buffer, p, s_nSaveBufferLength);
            continue;
        }
        if (s_nSaveBufferExpecting == 0) s_nSaveBufferPosition = 0;
        // A header: completed from the block, or begun in the last one.
        const U32 need = (U32)(8 - s_nSaveBufferPosition);
        if (NAV_SEGMENT_BYTES - p < need)
        {
            std::memcpy(s_pu8SaveBuffer + s_nSaveBufferPosition, pu8Buffer + p, NAV_SEGMENT_BYTES - p);
            s_nSaveBufferPosition += (S32)(NAV_SEGMENT_BYTES - p);
            s_nSaveBufferExpecting = -1;
            return;
        }
        std::memcpy(s_pu8SaveBuffer + s_nSaveBufferPosition, pu8Buffer + p, need);
        s_nSaveBufferLength = ItemLength(s_pu8SaveBuffer);
        if (s_nSaveBufferLength == 0)
        {
            // Not a record (also the zero fill after the last one): the rest of the block goes.
            s_nSaveBufferPosition = s_nSaveBufferExpecting = 0;
            return;
        }
        p += need;
        s_nSaveBufferPosition = 8;
        s_nSaveBufferExpecting = s_nSaveBufferLength - 8;
        if (p < NAV_SEGMENT_BYTES) Collect(pu8Buffer, p, s_nSaveBufferLength);
    }
}

void T_NAV_DATA_vSaveBufferCommit(void)
{
    if (s_pu8SaveBuffer == nullptr) return;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        if (!s_abReceivedTracks[i]) continue;
        FILE* f = std::fopen(ReceivedTrackPath(i).c_str(), "rb");
        const size_t n = f ? std::fread(s_pu8SaveBuffer, 1, NAV_ITEM_MAX_BYTES, f) : 0;
        if (f) std::fclose(f);
        if (n >= 8 && (S32)n == ItemLength(s_pu8SaveBuffer))
            T_NAV_vConvertAndSaveItem(s_pu8SaveBuffer);
        else
            log_me("[%d]%s: received track %u lost: %s unreadable", __LINE__, __func__, i,
                   ReceivedTrackPath(i).c_str());
    }
    for (auto* list : {&s_aReceivedSlots, &s_aReceivedRoutes})
        for (std::vector<U8>& item : *list)
        {
            T_NAV_vConvertAndSaveItem(item.data());
        }
    const bool bRoot = ReceivedRoot();
    ForgetReceived();
    // A received tree is taken as the next start would take it; what a peer without groups
    // sent goes into the root the delete left.
    if (bRoot)
        T_NAV_GROUP_DATA_vInitGroups();
    else
        T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
}

void T_NAV_DATA_vSaveBufferFree(void)
{
    ForgetReceived();
    if (s_pu8SaveBuffer == nullptr) return;
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    H_MEMORY_vFree(s_pu8SaveBuffer);
    s_pu8SaveBuffer = nullptr;
}
