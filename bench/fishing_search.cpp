// The fishing-spot species search over a 4096 x 4096 lake (a record every 8th cell, 2 M
// records), beside a plain loop over every cell that tests the same conditions on the records
// read in step with it; and a small lake's load and search.
#include "tasks/task_table.h"
#include "bench_root.h"
#include "fishing/cfishsearch.h"
#include "fishing/sfs.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
// A record is 16 bytes, so the large lake unpacks to 4096 * 4096 / 8 * 16 = 33,554,432 bytes.
// EVERY is stored in a single byte of each record and so has to stay below 256.
constexpr int SIDE = 4096, EVERY = 8;

// s32SearchInfo tells the plain loop how many entries to read, so it must grow with the filled
// entries; an entry counted but not filled would be compared as all zeros.
FISH_INFO_SPECIES_SEARCH_INFO prvConditions()
{
    FISH_INFO_SPECIES_SEARCH_INFO info = {};
    info.s32SearchInfo = 3;
    info.sSearchInfo[0] = {4, 12, 1, 5, 1, 5, 1, 5, 6, 1, 3, 4};
    info.sSearchInfo[1] = {4, 12, 1, 5, 4, 5, 1, 5, -1, -1, 3, 4};
    info.sSearchInfo[2] = {3, 8, 1, 5, 1, 5, 1, 2, 12, 2, 3, 4};
    return info;
}

// Path of the unpacked large lake, empty until prvSetUp has run; the plain loop reads its records
// from there.
std::string s_dec;

// A card lake of side x side cells: "data.pq" of the ".dec" bytes, "grid.txt" and "fish.xml".
void prvWriteLake(const std::string& lake, const std::vector<unsigned char>& dec, int side, int level,
                  const std::string& xml)
{
    std::filesystem::create_directories(lake);
    // n goes into compress2 as the room available and comes back as the bytes used, so the header
    // and the write below must take it after the call.
    uLongf n = compressBound(dec.size());
    std::vector<unsigned char> z(n);
    compress2(z.data(), &n, dec.data(), dec.size(), level);
    unsigned char h[12] = {};
    const uint32_t c = (uint32_t)n, u = (uint32_t)dec.size();
    std::memcpy(h, &c, 4), std::memcpy(h + 4, &u, 4);
    // The side is stored twice as 16 bits, low byte first: 4096 (0x1000) gives 00 10. A side above
    // 65535 would lose its upper bits.
    h[8] = (unsigned char)side, h[9] = (unsigned char)(side >> 8);
    h[10] = (unsigned char)side, h[11] = (unsigned char)(side >> 8);
    std::ofstream f(lake + "/data.pq", std::ios::binary);
    f.write((const char*)h, 12).write((const char*)z.data(), (std::streamsize)n);
    f.close();
    const std::string sideText = std::to_string(side);
    std::ofstream(lake + "/grid.txt") << "g_numberRows," << sideText << "\r\ng_numberCols," << sideText
                                      << "\r\ng_xllCenter,500000\r\ng_yllCenter,5000000\r\ng_cellSize,5\r\n"
                                         "g_projeciton,+proj=utm +zone=15\r\n";
    std::ofstream(lake + "/fish.xml") << xml;
}

void prvSetUp()
{
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count; the flag keeps the large lake from being built and loaded again.
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       const std::string root = BenchRoot_sLayOut();
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       std::vector<unsigned char> dec((size_t)SIDE * SIDE / EVERY * 16);
                       for (size_t i = 0; i < dec.size() / 16; ++i)
                       {
                           unsigned char* r = &dec[i * 16];
                           // The first byte is the step from the previous record in cells. Record
                           // 0 steps 0 and sits on cell 0, record i on cell 8 * i, and the last
                           // one on cell 16,777,208, still inside the lake.
                           r[0] = i ? EVERY : 0;
                           r[2] = (unsigned char)(i % 20);
                           // Two values share the byte, one in each half: i = 12 gives 5 and 2,
                           // stored as 0x25. With the moduli 20, 7, 5, 6 and 3 the whole pattern
                           // repeats after 420 records.
                           r[4] = (unsigned char)(i % 7 | (i % 5) << 4);
                           r[5] = (unsigned char)((i % 6) << 4);
                           r[9] = (unsigned char)(i % 3);
                           r[12] = (unsigned char)((i % 5) << 4);
                       }
                       prvWriteLake(root + "/mnt/mmc0/lakes/big", dec, SIDE, 1, "<fish/>");
                       // The load is given the path without the host root, although the files were
                       // written below root.
                       if (!Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"), const_cast<char*>("big"),
                                             const_cast<char*>("Big")))
                           abort();
                       s_dec = root + "/usr/lorvat/pqresult/big/big.dec";
                   });
}

void BM_SpeciesSearch(benchmark::State& state)
{
    prvSetUp();
    const FISH_INFO_SPECIES_SEARCH_INFO info = prvConditions();
    for (auto _ : state)
    {
        // Clearing is inside the timed loop, so its cost is part of the figure.
        Sfs_ClearSearchResult();
        if (!Sfs_SearchLakeBySpieces(const_cast<FISH_INFO_SPECIES_SEARCH_INFO*>(&info))) abort();
        benchmark::DoNotOptimize(Sfs_GetTotalSearchResultPoints());
    }
}
BENCHMARK(BM_SpeciesSearch)->Unit(benchmark::kMillisecond);

// Every cell visited; a cell takes the next record when the record's step has been walked.
void BM_PlainLoopOverEveryCell(benchmark::State& state)
{
    prvSetUp();
    const FISH_INFO_SPECIES_SEARCH_INFO info = prvConditions();
    // One bit for each cell, 2 MiB in all. The buffer is allocated once, but wiping it is timed
    // with every pass, as are opening and reading the file.
    static std::vector<unsigned char> marks((size_t)SIDE * SIDE / 8);
    for (auto _ : state)
    {
        std::fill(marks.begin(), marks.end(), 0);
        FILE* f = fopen(s_dec.c_str(), "rb");
        CSfsData r;
        bool bHave = fread(&r, 16, 1, f) == 1;
        // toGo is the number of cells still to pass before the one that r describes. A failed read
        // clears bHave, which ends both loops.
        U32 toGo = bHave ? r.delta : 0;
        int matches = 0;
        for (int row = 0; row < SIDE && bHave; ++row)
            for (int col = 0; col < SIDE && bHave; ++col)
            {
                if (toGo > 0)
                {
                    --toGo;
                    continue;
                }
                for (int j = 0; j < info.s32SearchInfo; ++j)
                {
                    const FISH_INFO_SPECIES_SINGLE_SEARCH_INFO& c = info.sSearchInfo[j];
                    const int d = Sfs_s32DistanceCode(r, c.m_minProximityType);
                    // A negative distance passes whatever the limit is; only a distance of zero or
                    // more is compared with m_maxProximityValue.
                    if ((d < 0 || d <= c.m_maxProximityValue) && c.m_minDepth <= r.depth &&
                        r.depth <= c.m_maxDepth && c.m_minPlaniform <= r.plan && r.plan <= c.m_maxPlaniform &&
                        c.m_minProfile <= r.prof && r.prof <= c.m_maxProfile && c.m_minSlope <= r.slope &&
                        r.slope <= c.m_maxSlope && c.m_minRegion <= r.region && r.region <= c.m_maxRegion)
                    {
                        // Rows are stored bottom up and bits from the high end of each byte. Row
                        // 0, column 8 becomes bit 4095 * 4096 + 8 = 16,773,128, which is mask 0x80
                        // of byte 2,096,641.
                        const size_t bit = (size_t)(SIDE - 1 - row) * SIDE + col;
                        if (!(marks[bit / 8] & (0x80 >> bit % 8))) ++matches;
                        marks[bit / 8] |= (unsigned char)(0x80 >> bit % 8);
                        // One matching condition is enough, so a cell that meets several is
                        // counted once.
                        break;
                    }
                }
                bHave = fread(&r, 16, 1, f) == 1;
                // The loop itself moves on one cell, hence the minus one: after cell 0 a step of 8
                // leaves 7 to skip, cells 1 to 7, and the record is tested on cell 8. A step of 0
                // here is treated like a step of 1.
                toGo = bHave ? (r.delta ? r.delta - 1 : 0) : 0;
            }
        fclose(f);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_PlainLoopOverEveryCell)->Unit(benchmark::kMillisecond);

// A 4 x 4 lake of three cells with one species loaded from the card and searched, as a user
// choosing one small lake after another: the load replaces the unit copy of the large lake, so
// this runs after the benchmarks above.
void BM_SmallLakeLoadAndSearch(benchmark::State& state)
{
    prvSetUp();
    std::vector<unsigned char> dec(3 * 16);
    // The steps add up: 0, then 0 + 6 = 6, then 6 + 9 = 15, the last cell of a 4 x 4 lake. The
    // first step is 0 because the vector starts zeroed.
    dec[16] = 6, dec[32] = 9; // cells 0, 6 and 15
    for (int i = 0; i < 3; ++i)
        dec[16 * i + 2] = 10, dec[16 * i + 4] = 0x11, dec[16 * i + 5] = 0x11, dec[16 * i + 12] = 0x11;
    // LORVAT_ROOT has to be set by now, as a std::string cannot be built from a null pointer. The
    // condition text holds the same twelve numbers as the first entry of prvConditions.
    prvWriteLake(std::string(getenv("LORVAT_ROOT")) + "/mnt/mmc0/lakes/small", dec, 4, 6,
                 "<fish><species name=\"Walleye\"><season name=\"Spring\"><time_of_day name=\"Morning\">"
                 "<condition name=\"none\"><str name=\"a\">4,12,1,5,1,5,1,5,6,1,3,4</str></condition>"
                 "</time_of_day></season></species></fish>");
    const FISH_INFO_SPECIES_SEARCH_INFO info = prvConditions();
    for (auto _ : state)
    {
        // The load is repeated in every pass, so the figure covers loading and searching together.
        // The search uses the three conditions of prvConditions, not the one in the XML.
        if (!Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"), const_cast<char*>("small"),
                              const_cast<char*>("Small")) ||
            !Sfs_SearchLakeBySpieces(const_cast<FISH_INFO_SPECIES_SEARCH_INFO*>(&info)))
            abort();
        benchmark::DoNotOptimize(Sfs_GetTotalSearchResultPoints());
    }
}
BENCHMARK(BM_SmallLakeLoadAndSearch)->Unit(benchmark::kMillisecond);
} // namespace
