// A screenshot side file (".DAT") from a card, of any length: loaded into a review slot as the
// card task loads it; a file of another length than 48 032 bytes is marked.
#include "cards/t_mmc.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/h_memory.h"
#include <cstdint>
#include <cstdio>
#include <string>

static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_path = FuzzRootOnce() + "/usr/lorvat/S00001.DAT";
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 100000) return 0;
    FILE* f = fopen(s_path.c_str(), "wb");
    if (!f) return 0;
    (void)!fwrite(data, 1, size, f);
    fclose(f);
    static THUMBNAIL_DATA_FILE thumb;
    THUMBNAIL_HEADER_TYPE slot{};
    slot.snapshot = &thumb;
    T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/usr/lorvat/S00001.DAT"), &slot);
    if ((size != THUMBNAIL_FILE_BYTES) != (slot.bWrongSizeThumbnail != FALSE)) __builtin_trap();
    return 0;
}
