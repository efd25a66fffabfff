// The trailer of an update file (its last 512 bytes, from a card, the download folder or the
// PC link): any bytes, cut or padded with zeros to 512, through the model and version reads.
#include "cards/t_mmc.h"
#include "fuzz/support/fuzz_services.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char trailer[MMC_TRAILER_BYTES] = {};
    memcpy(trailer, data, size < sizeof trailer ? size : sizeof trailer);
    const BOOLEAN fits = T_MMC_bVerifyNewCodeModel(trailer);
    const U32 version = T_MMC_u32FetchNewCodeVersion(trailer);
    char text[600];
    const U32 both[] = {version, version};
    T_MMC_vFillVersionText("Replace #.### with #.###?", both, 2, text, sizeof text);
    if ((fits != TRUE && fits != FALSE) || strnlen(text, sizeof text) == sizeof text) __builtin_trap();
    return 0;
}
