// Navigation data from other units and the PC link: a received shared block (first byte 0:
// then U16 slot count, U8 route count, big-endian records), one export item (1: then the
// 8-byte header and its record), both stored into the live store; a PC-link transfer (2:
// then a byte whose low bit commits it, then the bytes cut into 1024-byte blocks) through
// the receiver; and a card record (3: header and record as a file holds them) through the
// reader and the conversion to the current version.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "lsvc/h_memory.h"
#include "system/h_database.h"
#include "system/state.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// A delete-all asks the sync thread to sync the file systems; here that would wait on every
// disk of the shared machine, while the data directory lies in memory.
extern "C" void sync(void) noexcept {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The data directory lies in the fuzz root, in memory where the machine has it; the state of
    // the shop demonstration keeps the store from writing (and syncing) a record file for each
    // slot an input stores or deletes: the live store takes the same records.
    (void)FuzzRootOnce();
    opt_nolog = TRUE;
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, 2);
    T_NAV_vInitTracksWaypointsRoutes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 140000) return 0;
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    if (which == 2)
    {
        if (size < 2) return 0; // no commit byte
        const bool commit = data[1] & 1;
        T_NAV_DATA_vSaveBufferInit();
        U8 block[1024];
        for (size_t at = 2; at < size; at += 1024)
        {
            // The last block's tail is zeros.
            const size_t n = std::min<size_t>(sizeof block, size - at);
            std::memcpy(block, data + at, n);
            std::memset(block + n, 0, sizeof block - n);
            T_NAV_DATA_vSaveBufferSegment(sizeof block, block, nullptr);
        }
        if (commit) T_NAV_DATA_vSaveBufferCommit();
        T_NAV_DATA_vSaveBufferFree();
        return 0;
    }
    if (which == 3)
    {
        FILE* f = fmemopen((void*)data, size, "rb");
        if (!f) return 0;
        NAV_DATA_STRUCTURE_HEADER h;
        void* rec = std::fread(&h, 1, sizeof h, f) == sizeof h ? T_NAV_DATA_pvReadItem(f, &h) : nullptr;
        std::fclose(f);
        if (!rec) return 0;
        // The record as a received item, raised to the current version.
        static std::unique_ptr<U8[]> s_in(new U8[8 + sizeof(TRACK)]), s_out(new U8[sizeof(TRACK)]);
        std::memset(s_in.get(), 0, 8 + sizeof(TRACK));
        if (h.u8Type == 1) h.u8Version = 3; // an older track comes back converted already
        std::memcpy(s_in.get(), &h, sizeof h);
        const size_t bytes = h.u8Type == 1 ? sizeof(TRACK) : h.u8Type == 3 ? sizeof(ROUTE) : sizeof(WAYPOINT);
        std::memcpy(s_in.get() + 8, rec, bytes);
        NAV_DATA_STRUCTURE_HEADER out;
        (void)T_NAV_DATA_nConvertRecord(&out, s_out.get(), s_in.get());
        H_MEMORY_vFree(rec);
        return 0;
    }
    if (which == 0)
    {
        if (size < 3) return 0;
        static std::vector<WAYPOINT> s_slots(NAV_MAX_WAYPOINT_SLOTS);
        static std::vector<ROUTE> s_routes(NAV_MAX_ROUTES);
        const U32 nw = (U32)(data[0] | data[1] << 8) % (NAV_MAX_WAYPOINT_SLOTS + 2);
        const U32 nr = data[2] % (NAV_MAX_ROUTES + 2);
        data += 3;
        size -= 3;
        std::memset(s_slots.data(), 0, s_slots.size() * sizeof(WAYPOINT));
        std::memset(s_routes.data(), 0, s_routes.size() * sizeof(ROUTE));
        size_t w = std::min(size, s_slots.size() * sizeof(WAYPOINT));
        std::memcpy(s_slots.data(), data, w);
        std::memcpy(s_routes.data(), data + w, std::min(size - w, s_routes.size() * sizeof(ROUTE)));
        T_NAV_vStoreAllSyncedGroupNavDataReceived(s_slots.data(), nw, s_routes.data(), nr);
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        (void)T_NAV_u32HashAllSharedNavData();
        return 0;
    }
    // A record is read as far as its type says: the buffer holds the largest.
    static std::unique_ptr<U8[]> s_item(new U8[8 + sizeof(TRACK)]);
    std::memset(s_item.get(), 0, 8 + sizeof(TRACK));
    std::memcpy(s_item.get(), data, std::min(size, 8 + sizeof(TRACK)));
    T_NAV_vConvertAndSaveItem(s_item.get());
    return 0;
}
