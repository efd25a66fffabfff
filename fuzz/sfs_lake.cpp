// A fishing-spot lake with one of its files of any content, through the card load, the load
// from the unit, both searches, the preview drawing and the match overlay.
// Input: one byte choosing the file (0 grid.txt, 1 data.pq, 2 fish.xml, 3 preview.bmp,
// 4 lakeinfo.txt of the unit copy), then the file's bytes; the other files are sound.
#include "fishing/cfishsearch.h"
#include "fishing/sfs.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "graphics/g_buffers.h"
#include "nav/t_nav.h"
#include "zuriderev/gp_gl.h"
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <zlib.h>

static std::string s_lake;

static void prvWrite(const std::string& path, const void* p, size_t n)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(p), (std::streamsize)n);
}

// A card file written only when it differs from the last input's: the loads only read the card,
// and most inputs change one of its files.
static void prvPut(const std::string& path, const void* p, size_t n)
{
    static std::map<std::string, std::string> s_last;
    std::string bytes(static_cast<const char*>(p), n);
    auto it = s_last.find(path);
    if (it != s_last.end() && it->second == bytes) return;
    prvWrite(path, p, n);
    s_last[path] = std::move(bytes);
}

// A 4 x 4 lake of five cells, one behind an escape record.
static std::string prvDataPq(void)
{
    unsigned char dec[6 * 16] = {};
    const uint16_t steps[] = {0, 1, 4, 2};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(dec + 16 * i, &steps[i], 2);
        dec[16 * i + 2] = (unsigned char)(5 + i);
        dec[16 * i + 4] = 0x11, dec[16 * i + 5] = 0x11, dec[16 * i + 12] = 0x10;
    }
    dec[64] = dec[65] = 0xFF, dec[66] = 3;
    dec[82] = 9;
    uLongf n = compressBound(sizeof dec);
    std::string z(n, '\0');
    compress2(reinterpret_cast<Bytef*>(&z[0]), &n, dec, sizeof dec, 6);
    z.resize(n);
    unsigned char h[12] = {};
    const uint32_t c = (uint32_t)n, u = sizeof dec;
    std::memcpy(h, &c, 4), std::memcpy(h + 4, &u, 4);
    h[8] = 4, h[10] = 4;
    return std::string(reinterpret_cast<char*>(h), 12) + z;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    s_lake = root + "/mnt/mmc0/lakes/lake";
    std::filesystem::create_directories(s_lake);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 18) return 0;
    if (s_lake.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    const int which = data[0] % 5;
    static const std::string pq = prvDataPq();
    static const std::string grid =
        "g_numberRows,4\r\ng_numberCols,4\r\ng_xllCenter,500000\r\ng_yllCenter,5000000\r\n"
        "g_cellSize,5\r\ng_projeciton,+proj=utm +zone=15 +ellps=WGS84\r\n";
    static const std::string xml =
        "<fish><species name=\"Walleye\"><season name=\"Spring\"><time_of_day name=\"Morning\">"
        "<condition name=\"none\"><str name=\"a\">0,99,0,15,0,15,0,15,99,0,0,15</str>"
        "</condition></time_of_day></season></species></fish>";
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                   0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0};
    prvPut(s_lake + "/grid.txt", which == 0 ? data + 1 : (const uint8_t*)grid.data(),
           which == 0 ? size - 1 : grid.size());
    prvPut(s_lake + "/data.pq", which == 1 ? data + 1 : (const uint8_t*)pq.data(),
           which == 1 ? size - 1 : pq.size());
    prvPut(s_lake + "/fish.xml", which == 2 ? data + 1 : (const uint8_t*)xml.data(),
           which == 2 ? size - 1 : xml.size());
    prvPut(s_lake + "/preview.bmp", which == 3 ? data + 1 : bmp, which == 3 ? size - 1 : sizeof bmp);
    (void)Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"), const_cast<char*>("lake"),
                           const_cast<char*>("Lake"));
    if (which == 4)
    {
        prvWrite(FuzzRootOnce() + "/usr/lorvat/pqresult/lake/lakeinfo.txt", data + 1, size - 1);
        Sfs_LoadLakeDataFromInternal();
    }
    if (!Sfs_IsLakeLoaded()) return 0;
    (void)Sfs_SearchLakeBySpieces(&pGetSearchCondition()
                                       ->sFishInfo[0]
                                       .sFishSeason[0]
                                       .sFishTimeofDay[0]
                                       .sSpeciesCondition.sFishSpeciesSearchInfo);
    CAdvancedSearchData all;
    Sfs_InitAdvanceSearch(&all);
    all.bEntireLake = 1;
    (void)Sfs_SearchLakeAdvanceSearch(&all);
    static BITMAP* s_pBitmap = G_BUFFERS_pCreateBitmap(320, 240, nullptr, nullptr);
    Sfs_vRenderPreview(s_pBitmap, POINT{10, 10});
    NAV_VIEW_INFO nvi{};
    (void)gr_ResetRotationContext(&nvi.RotContext);
    for (S32 scale : {12, 13})
    {
        nvi.nChartScale = scale;
        nvi.nPixelsPerMMM = 1 << 20;
        int seq = 0;
        // Around the lake's corner (-93.0, 45.15 at 500 000, 5 000 000 of zone 15).
        (void)T_Sfs_vRenderSfsOverlay(&nvi, s_pBitmap, -10352677, 5643500, -10352837, 5643380, -10352517,
                                      5643620, &seq);
    }
    return 0;
}
