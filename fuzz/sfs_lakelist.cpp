// A fishing-spot card's lake list and a lake's grid file of any content through the lake-list
// load of one card and of both (the second card holds the same files), and its lookups.
// Input: the lake list, a zero byte, then the grid file of the lake folders.
#include "fishing/u_sfs.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

static std::string s_root;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_root = FuzzRootOnce();
    FuzzServicesOnce();
    for (const char* slot : {"mmc0", "mmc1"})
        for (const char* lake : {"a", "b"})
            std::filesystem::create_directories(s_root + "/mnt/" + slot + "/lakes/" + lake);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    if (s_root.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const size_t listSize = zero ? (size_t)(static_cast<const uint8_t*>(zero) - data) : size;
    const std::string list(text, listSize);
    const std::string grid = zero ? std::string(text + listSize + 1, size - listSize - 1) : std::string();
    for (const char* slot : {"mmc0", "mmc1"})
    {
        const std::string lakes = s_root + "/mnt/" + slot + "/lakes";
        std::ofstream(lakes + "/lakelist.txt", std::ios::binary) << list;
        for (const char* lake : {"a", "b"})
            std::ofstream(lakes + "/" + lake + "/grid.txt", std::ios::binary) << grid;
    }
    for (U32 where : {(U32)MMC0, (U32)BOTH})
    {
        if (!U_SFS_bLoadLakeList(where)) continue;
        for (U32 i = 0; i < U_SFS_u32NumberOfRecords() && i < 64; ++i)
        {
            char* name = U_SFS_pGetLakeName(i);
            (void)U_SFS_s32ExistingLakeIndex(name, -1);
            (void)U_SFS_pGetPath(i);
            (void)U_SFS_pGetLakeDirectory(i);
        }
    }
    return 0;
}
