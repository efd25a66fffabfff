// A fishing-spot card's lake list and a lake's grid file of any content through the lake-list
// load of one card and of both (the second card holds the same files), and its lookups; the
// loaded list through the chart adapter's lake records, the letter ranges of the lake select
// list and their sorts.
// Input: the lake list, a zero byte, then the grid file of the lake folders.
#include "chart/u_chart_generic.h"
#include "fishing/u_sfs.h"
#include "navedit/t_nav_edit.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static std::string s_root;

// One open and one write: a stream's construction costs more than the file calls.
static void prvWrite(const std::string& path, const std::string& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) __builtin_trap();
    for (size_t at = 0; at < bytes.size();)
    {
        const ssize_t w = write(fd, bytes.data() + at, bytes.size() - at);
        if (w <= 0) __builtin_trap();
        at += (size_t)w;
    }
    close(fd);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    for (const char* slot : {"mmc0", "mmc1"})
        for (const char* lake : {"a", "b"})
            std::filesystem::create_directories(s_root + "/mnt/" + slot + "/lakes/" + lake);
    // The two lists, and the four grids, are links to one file each: one write an input
    // changes them all, and the loads see plain files.
    const std::string list = s_root + "/mnt/mmc0/lakes/lakelist.txt", grid = s_root + "/mnt/mmc0/lakes/a/grid.txt";
    prvWrite(list, std::string());
    prvWrite(grid, std::string());
    if (link(list.c_str(), (s_root + "/mnt/mmc1/lakes/lakelist.txt").c_str()) != 0) __builtin_trap();
    for (const char* other : {"/mnt/mmc0/lakes/b", "/mnt/mmc1/lakes/a", "/mnt/mmc1/lakes/b"})
        if (link(grid.c_str(), (s_root + other + "/grid.txt").c_str()) != 0) __builtin_trap();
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
    // The two files are written only when they differ from the last input's (the loads only
    // read them); the strings keep their storage, so an input frees what it allocates.
    static std::string s_lastList, s_lastGrid;
    static bool s_bWritten = false;
    if (!s_bWritten || list != s_lastList) prvWrite(s_root + "/mnt/mmc0/lakes/lakelist.txt", list);
    if (!s_bWritten || grid != s_lastGrid) prvWrite(s_root + "/mnt/mmc0/lakes/a/grid.txt", grid);
    s_lastList.assign(list);
    s_lastGrid.assign(grid);
    s_bWritten = true;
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
        // The select list's ranges over both lists (the lake-chart one is empty here), and
        // each record the ranges took through the adapter's readers.
        static U16 s_au16Indexes[NAV_EDIT_MAX_ENTRIES];
        for (U32 type : {0u, 1u})
            for (U32 range = 0; range <= NAV_LAKELIST_SORT_BY_SIZEOFLIST; ++range)
            {
                U32 n = 0;
                T_NAV_EDIT_vGetSortedLakeLists((NAV_LAKELIST_SORT_ORDER)range, s_au16Indexes, type, &n);
                if (n > NAV_EDIT_MAX_ENTRIES) __builtin_trap();
                for (U32 k = 0; k < n && k < 64; ++k)
                {
                    const U32 i = s_au16Indexes[k];
                    if (!U_CHART_GENERIC_bLakeListIsRecordValid(i, type)) __builtin_trap();
                    const char* name = U_CHART_GENERIC_pcLakeListGetName(i, type);
                    if (!name || !name[0]) __builtin_trap();
                    (void)U_CHART_GENERIC_bLakeListIsHiDef(i);
                    (void)U_CHART_GENERIC_pcLakeListGetInfo1(i);
                    (void)U_CHART_GENERIC_pcLakeListGetInfo2(i);
                    (void)U_CHART_GENERIC_dLakeListGetLatitude(i);
                    (void)U_CHART_GENERIC_s32LakeListGetChartScale(i);
                    POINT p{};
                    S32 scale = 0;
                    T_NAV_vCopyLakeListPoint(i, &p, &scale);
                }
            }
    }
    return 0;
}
