// The NMEA output from any store contents: the values the output reads (settings from a
// settings file, live items from the parser and the navigation task) taken from the input,
// each present or missing, then four output calls (the whole cycle).
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce();
    FuzzServicesOnce();
    H_DATABASE_vInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kIds[] = {"SNOE", "SNGE", "SNNE", "SDST", "SLTZ", "IPFI", "ILAT", "ILON",
                                       "IDTM", "IHDG", "ISOG", "IMGV", "IHDC", "IHDM", "INIP", "IOWP",
                                       "IDWP", "ITRK", "IXTE", "IBRG", "IDTG", "IDCV", "IACE", "IPPD",
                                       "IDEP", "SDPO", "ITMP", "ISAN", "IHDP", "IALT", "IDGA", "IDGS"};
    constexpr size_t kN = sizeof kIds / sizeof kIds[0];
    if (size < kN * 5 + 1 || size > kN * 5 + 64) return 0;
    for (size_t i = 0; i < kN; ++i)
    {
        const uint8_t* p = data + i * 5;
        const FOURCHARID id = FOURCHARID(kIds[i][0], kIds[i][1], kIds[i][2], kIds[i][3]);
        U32 v = 0;
        std::memcpy(&v, p + 1, 4);
        if ((p[0] & 3) == 0)
        {
            H_DATABASE_vDeleteEntry(id);
            continue;
        }
        (void)H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    }
    g_sNmea.eNmeaTalkerId = (NMEA_TALKER_ID_TYPE)(data[kN * 5] & 1);
    for (int call = 0; call < 4; ++call)
        T_NMEA_vHandleTransmit();
    (void)L_QUEUE_Purge(T_NMEA_qTransmit(2));
    return 0;
}
