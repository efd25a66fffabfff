// "profile.txt" from a card: any bytes through the profile reader. What it reads is written
// again and must read back the same.
#include "cards/t_mmc_priv.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= MMC_PROFILE_BUFFER) return 0; // the card task refuses such a file before it reads it
    MMC_PROFILE_DATA d{};
    if (!T_MMC_bParseProfile(reinterpret_cast<const char*>(data), (U32)size, &d)) return 0;
    char text[MMC_PROFILE_BUFFER];
    const U32 n = T_MMC_u32FormatProfile(d, text);
    MMC_PROFILE_DATA again{};
    if (n >= MMC_PROFILE_BUFFER || !T_MMC_bParseProfile(text, n, &again)) __builtin_trap();
    char text2[MMC_PROFILE_BUFFER];
    if (T_MMC_u32FormatProfile(again, text2) != n || memcmp(text, text2, n) != 0) __builtin_trap();
    return 0;
}
