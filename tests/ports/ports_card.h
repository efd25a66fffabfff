// Port-services files on a card of a host root laid out by scripts/simroot.sh, opened through
// the chart block cache, read on the chart task's thread inside an armed call; and the
// sample harbour database the tests share.
#pragma once
#include "chart/u_chart_cache.h"
#include "fixtures/bp_gen.h"
#include "fixtures/nv2_gen.h"
#include "lsvc/gen/lsvc.h"
#include "ports/gp_bluep.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The card in slot 0: ROOT/dev/mmcblk0p1, mounted as ROOT/mnt/mmc0.
inline std::string PortsCard_sFolder(void)
{
    return TempDirs_sRoot() + "/dev/mmcblk0p1/VUVEDAVA/CHARTS";
}

// Lays the root out once and inserts an empty card.
inline void PortsCard_vLayOut(void)
{
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    const std::string cmd =
        std::string("'") + LORVAT_SOURCE_DIR + "/scripts/simroot.sh' '" + TempDirs_sRoot() + "' >/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    ASSERT_EQ(system(("mkdir -p '" + PortsCard_sFolder() + "'").c_str()), 0);
    const std::string mnt = TempDirs_sRoot() + "/mnt/mmc0";
    unlink(mnt.c_str());
    ASSERT_EQ(symlink((TempDirs_sRoot() + "/dev/mmcblk0p1").c_str(), mnt.c_str()), 0);
}

// Writes a file on the card; its path as the system sees it.
inline std::string PortsCard_sWrite(const std::string& name, const std::vector<uint8_t>& bytes)
{
    PortsCard_vLayOut();
    std::ofstream f(PortsCard_sFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return "/mnt/mmc0/VUVEDAVA/CHARTS/" + name;
}

inline S32 PortsCard_s32Open(const std::string& name, const std::vector<uint8_t>& bytes, CHART_FILETYPE type)
{
    const std::string path = PortsCard_sWrite(name, bytes);
    return (S32)U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, path.c_str(), type);
}

// Runs fn as the chart task inside an armed call: 0 ran through, 1 a chart read failed.
template <class F> int PortsCard_nOnChartTask(F fn)
{
    int n = -1;
    RunAsTask(CHARTTASK, [&] { n = U_CHART_CACHE_nArmed(fn); });
    return n;
}

inline void PortsCard_vReset(void)
{
    U_CHART_CACHE_vCloseAllChartFiles();
    U_CHART_CACHE_vInit();
}

// ---- the sample harbour ---------------------------------------------------------------
// Tokens (both languages): 1 Services, 2 Fuel, 3 Diesel, 4 Water, 5 Boatyard, 6 Repairs,
// 7 Tides, 8 Pages, 9 Photos, 10 Details, 11 Tel., 12 Depth, 13 Draught, 14 Berths, 15 Quay,
// 16 Pontoon, 17 Note, 18 a 100-character text.
// Groups: 1 Services (principal), 2 Fuel (in 1), 3 Boatyard (principal).
// Items: 1 Diesel (in 2), 2 Water (in 1), 3 tide data, 4 pages, 5 photos, 6 details,
// 7 Repairs (in 3).
enum HarbourSite
{
    S_MADDALENA = 1,
    S_MALTA,
    S_MARINA,
    S_NAPOLI,
    S_ALGHERO,
    S_GENOVA,
    S_OLBIA,
    S_PORTICCIOLO, // point of interest, secondary of Olbia
    S_CAGLIARI,    // tide station
    S_STRAIT,      // current station
    S_EAST,        // x 20 010 000
    S_WEST,        // x -20 010 000
    S_COUNT = S_WEST
};

inline std::vector<std::string> Harbour_vTexts(const std::string& suffix)
{
    std::vector<std::string> t = {"Services", "Fuel",   "Diesel", "Water",   "Boatyard", "Repairs",
                                  "Tides",    "Pages",  "Photos", "Details", "Tel.",     "Depth",
                                  "Draught",  "Berths", "Quay",   "Pontoon", "Note"};
    for (std::string& s : t)
        s += suffix;
    t.push_back(std::string(100, 'x'));
    return t;
}

inline bpgen::Data Harbour(void)
{
    using namespace bpgen;
    Data d;
    d.languages = {{1, "English", Harbour_vTexts("")}, {2, "Italiano", Harbour_vTexts(" (it)")}};
    d.modes = {{1, 10, {{101, {1, 2, 3, 4, 5, 6, 7, 8}}, {102, {9, 9, 9, 9, 9, 9, 9, 9}}}},
               {2, 6, {{201, {1, 1, 1, 1}}}}};
    d.groups = {{1, 1, 0}, {2, 2, 1}, {1, 5, 0}};
    d.items = {{1, 3, 2}, {2, 4, 1}, {1, 7, 0}, {1, 8, 0}, {1, 9, 0}, {1, 10, 0}, {2, 6, 3}};
    d.itemMap = {{13, 3}, {16, 4}, {15, 5}, {VALUES_TYPE, 6}, {300, 6}};
    d.common = {{0, {0xD0, 0x07, 0, 0, 3, 0, 0, 0, 37, 0, 0, 0}}};
    d.stations[13] = {{0x0040, 13, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    d.fileNames = {"PAGES/MADDALENA.HTM", "PHOTOS/MADDALENA.JPG", "PHOTOS/PANORAMA.JPG"};
    Xf2Group pan = {215, {}};
    for (uint32_t i = 1; i <= 12; ++i)
        pan.entries.push_back({3, 1000 + i});
    d.xf2 = {{{10, {{2, 77}}}, pan}, {{10, {{1, 5}}}}};
    d.fields = {{300,
                 {{1, 0, 11, {}},       // Tel.: length-prefixed text
                  {2, 3, 12, {}},       // Depth: 16-bit signed
                  {2, 0x21, 13, {}},    // Draught: 16-bit unsigned / 32
                  {0, 0, 14, {15, 16}}, // Berths: enumeration Quay, Pontoon
                  {1, 0, 17, {}}}}};    // Note: length-prefixed text
    const std::string tel = "+39 0789 123456";
    std::vector<uint8_t> v1 = {(uint8_t)tel.size()};
    v1.insert(v1.end(), tel.begin(), tel.end());
    const std::vector<uint8_t> rest = {0xF6, 0xFF, 64, 0, 2, 4, 'N', 'o', 't', 'e'};
    v1.insert(v1.end(), rest.begin(), rest.end());
    std::vector<uint8_t> v2 = {1, '0', 0x34, 0x12, 0xFF, 0xFF, 0}; // Berths 0: outside the texts
    std::vector<uint8_t> v3 = {255};                               // Tel. of 255 bytes
    for (int i = 0; i < 255; ++i)
        v3.push_back((uint8_t)('a' + i % 26));
    d.values = {v1, v2, v3};
    auto site = [](const char* name, int32_t x, int32_t y, uint16_t kind)
    {
        Site s;
        s.name = name;
        s.x = x;
        s.y = y;
        s.kind = kind;
        return s;
    };
    d.sites.resize(S_COUNT);
    d.sites[S_MADDALENA - 1] = site("Maddalena", 1040000, 5010000, K_PORT);
    d.sites[S_MADDALENA - 1].rangeClass = 7;
    d.sites[S_MADDALENA - 1].services = {{1, {}},      {2, {}},      {4, {16, 0}},
                                         {4, {16, 1}}, {5, {15, 0}}, {6, {VALUES_TYPE, 0}}};
    d.sites[S_MALTA - 1] = site("Malta", 1610000, 4250000, K_PORT);
    d.sites[S_MALTA - 1].services = {{7, {}}, {6, {VALUES_TYPE, 1}}};
    d.sites[S_MARINA - 1] = site("Marina di Ragusa", 1620000, 4390000, K_PORT);
    d.sites[S_MARINA - 1].services = {{1, {}}, {5, {15, 1}}, {6, {VALUES_TYPE, 2}}};
    d.sites[S_NAPOLI - 1] = site("Napoli", 1580000, 4990000, K_PORT);
    d.sites[S_NAPOLI - 1].services = {{2, {}}, {1, {}}};
    d.sites[S_ALGHERO - 1] = site("Alghero", 920000, 4940000, K_PORT);
    d.sites[S_GENOVA - 1] = site("Genova", 990000, 5530000, K_PORT);
    d.sites[S_GENOVA - 1].rangeClass = 9;
    d.sites[S_OLBIA - 1] = site("Olbia", 1060000, 4980000, K_PORT);
    d.sites[S_PORTICCIOLO - 1] = site("Porticciolo", 1070000, 4985000, K_POI);
    d.sites[S_PORTICCIOLO - 1].mainPort = S_OLBIA;
    d.sites[S_PORTICCIOLO - 1].iconDx = -30;
    d.sites[S_PORTICCIOLO - 1].iconDy = 45;
    d.sites[S_CAGLIARI - 1] = site("Cagliari", 1020000, 4720000, K_TIDE);
    d.sites[S_CAGLIARI - 1].services = {{3, {13, 0}}};
    d.sites[S_CAGLIARI - 1].mainPort = S_OLBIA;
    d.sites[S_STRAIT - 1] = site("Stretto", 1740000, 4580000, K_CURRENT);
    d.sites[S_EAST - 1] = site("Taveuni", 20010000, -1900000, K_PORT);
    d.sites[S_WEST - 1] = site("Vava'u", -20010000, -2100000, K_PORT);
    return d;
}

// The least database a table sets up from: a language, a graphic mode, one item in one group;
// sites are the test's.
inline bpgen::Data Harbour_Mini(void)
{
    bpgen::Data d;
    d.languages = {{1, "English", {"a"}}};
    d.modes = {{1, 4, {{1, {0, 0}}}}};
    d.groups = {{1, 1, 0}};
    d.items = {{1, 1, 1}};
    return d;
}

// A port-services table set up as the chart task sets one up.
struct PortsTable
{
    BPTABLE t;
    ERRORCODE status = 0;
};

// Format 3 (a BP2 file): reset, status 3 at 0, read, language (English when it is absent).
inline ERRORCODE PortsTable_eSetUp3(BPTABLE* pTable, S32 id, S32 language = BP_LANGUAGE_ENGLISH)
{
    ERRORCODE st = 0;
    EXPECT_EQ(PortsCard_nOnChartTask(
                  [&]
                  {
                      bp_ResetBPTable(pTable);
                      bp_SetBluePagesStatus(pTable, 3, 0);
                      st = bp_ReadBPTableAddr(pTable, id);
                      if (!BP_bSuccess(bp_SetLanguage(pTable, language)))
                          bp_SetLanguage(pTable, BP_LANGUAGE_ENGLISH);
                  }),
              0);
    return st;
}

// Runs a query on the chart task; the query must not unwind.
template <class F> ERRORCODE PortsCard_eQuery(F fn)
{
    ERRORCODE st = 0;
    EXPECT_EQ(PortsCard_nOnChartTask([&] { st = fn(); }), 0);
    return st;
}
