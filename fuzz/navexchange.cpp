// Navigation data from other units and the PC link: a received shared block (first byte 0:
// then U16 slot count, U8 route count, big-endian records) and one export item (first byte
// 1: then the 8-byte header and its record), both stored into the live store.
#include "fuzz/support/fuzz_services.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string s_root;

void RemoveRoot(void)
{
    T_NAV_NVRAM_vErase();
    rmdir(s_root.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/lorvat-fuzz-navexchange-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    s_root = dir;
    setenv("LORVAT_CWD", dir, 1); // before the data directory is first asked for
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
    T_NAV_vInitTracksWaypointsRoutes();
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 20000) return 0;
    const uint8_t which = data[0] % 2;
    ++data;
    --size;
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
