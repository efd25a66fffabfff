// A card's navigation data through the import and the merge: the first byte chooses what the
// card's LORVAT directory holds (0: the rest as DATA.KWR; 1: as 000.QT; 2: split by the next
// two bytes, little-endian, into DATA.KWR and 000.QT). An import that finds nothing must leave
// the store as it was, and every import the partition blocks as they were.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string s_dir;

// One card file as the input has it: written only where it differs from what the last input
// left there, and taken away where the input has none.
struct CardFile
{
    const char* name;
    bool there = false;
    std::string bytes;
    void Put(const uint8_t* data, size_t size)
    {
        if (there && bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return;
        bytes.assign((const char*)data, size);
        std::ofstream(s_dir + "/" + name, std::ios::binary).write(bytes.data(), (std::streamsize)size);
        there = true;
    }
    void Remove(void)
    {
        if (there) std::remove((s_dir + "/" + name).c_str());
        there = false;
    }
};
CardFile s_kwr{"DATA.KWR", false, {}}, s_qt{"000.QT", false, {}};
// The note the import sent, if any.
std::string Note(void)
{
    std::string note;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        const auto* a = reinterpret_cast<const ALARM_SET_MESSAGE*>(m);
        if (m->Cmd == CMD_ID_SET_ALARM && a->pMessageString) note = a->pMessageString;
        H_MEMORY_vDumpMail(m);
    }
    return note;
}
// The live slot and route tables: what an import that found nothing must leave as it was (their
// hash covers the same bytes, turned big-endian first). One buffer serves the whole run.
constexpr size_t SLOT_BYTES = NAV_MAX_WAYPOINT_SLOTS * sizeof(WAYPOINT),
                 ROUTE_BYTES = NAV_MAX_ROUTES * sizeof(ROUTE);
std::vector<U8> s_before(SLOT_BYTES + ROUTE_BYTES);
void KeepTables(void)
{
    std::memcpy(s_before.data(), T_NAV_pGetWaypoint(0), SLOT_BYTES);
    std::memcpy(s_before.data() + SLOT_BYTES, T_NAV_pGetRoute(0), ROUTE_BYTES);
}
bool TablesKept(void)
{
    return std::memcmp(s_before.data(), T_NAV_pGetWaypoint(0), SLOT_BYTES) == 0 &&
           std::memcmp(s_before.data() + SLOT_BYTES, T_NAV_pGetRoute(0), ROUTE_BYTES) == 0;
}
// The track headers as the last delete-all left them.
std::vector<TRACK_HEADER> s_tracks(NAV_MAX_TRACKS);
void KeepTracks(void)
{
    std::memcpy(s_tracks.data(), T_NAV_pGetTrackHeader(0), NAV_MAX_TRACKS * sizeof(TRACK_HEADER));
}
bool TracksKept(void)
{
    return std::memcmp(s_tracks.data(), T_NAV_pGetTrackHeader(0), NAV_MAX_TRACKS * sizeof(TRACK_HEADER)) == 0;
}
bool s_emptied = false;
// Free blocks of each of the eight partitions.
std::vector<ERC> Pool(void)
{
    std::vector<ERC> free;
    for (MAP m = 1; m <= 8; ++m)
        free.push_back(L_MEM_GetAvailable(m));
    return free;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The state of the shop demonstration keeps the store from writing a record file for each
    // slot, route and track an import stores (the tables take the same records), so the
    // delete-all that each input starts from has none to remove.
    const std::string& root = FuzzRootOnce();
    opt_nolog = TRUE;
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, 2);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, 2, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
    T_NAV_vInitTracksWaypointsRoutes();
    s_dir = root + "/mnt/mmc0/LORVAT";
    std::filesystem::create_directories(s_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 300000) return 0;
    const uint8_t which = data[0] % 3;
    if (which == 0)
    {
        s_kwr.Put(data + 1, size - 1);
        s_qt.Remove();
    }
    else if (which == 1)
    {
        s_qt.Put(data + 1, size - 1);
        s_kwr.Remove();
    }
    else
    {
        const size_t cut = std::min<size_t>(size - 3, (size_t)(data[1] | data[2] << 8));
        s_kwr.Put(data + 3, cut);
        s_qt.Put(data + 3 + cut, size - 3 - cut);
    }
    // The delete-all (a few passes over every slot, the flash store erased and made again) only
    // where the last input's import left the slots, routes or tracks otherwise than it found them.
    if (!s_emptied || !TablesKept() || !TracksKept())
    {
        T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
        KeepTables();
        KeepTracks();
        s_emptied = true;
    }
    const std::vector<ERC> pool = Pool();
    T_NAV_DATA_vImportFromMMC(0);
    // Answered, the question leaves the message-box queue, as the message-box task takes it off.
    T_MESSAGEBOX_vRemoveAllMatching(Load_data_confirm[nCurrentLanguage()]);
    T_NAV_DATA_vDoImportFromMMC();
    if (Note() == "No new nav data found." && !TablesKept())
    {
        std::fprintf(stderr, "navcard: the store changed though nothing was imported\n");
        std::abort();
    }
    if (Pool() != pool)
    {
        std::fprintf(stderr, "navcard: the import kept partition blocks\n");
        std::abort();
    }
    return 0;
}
