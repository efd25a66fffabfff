// Layered lake-chart cards of any content through the card scan, the second-slot merge, a whole
// card, the card names, the lake list and the layer questions. Beside the fuzzed files each
// slot holds one good lake ("Good", its base layer): whatever the other files hold, the scan
// must keep its record.
//
// Input: chunks of a 16-bit little-endian length and that many bytes, in this order (a chunk
// that is not there leaves its file out): slot 0's lake Alpha: setup.bin, mdata, a sub-layer's
// mdata, a sub-layer's partial.txt, the lake's lakelist.txt; slot 1's Alpha: minfo, mdata, a
// sub-layer's minfo, its mdata; slot 1's whole-card setup.bin and minfo. Then one byte of
// flags: 1 a "lakes" folder in slot 0, 2 a "tarnwold" folder at slot 1's root, 4 an empty lake
// folder, 8 a lake folder of a 200-character name.
#include "chart/u_chart_generic.h"
#include "fixtures/lakecard_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "system/h_database.h"
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t MAX_BYTES = 64 * 1024;
std::string s_root;

void prvPut(const char* id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(FOURCHARID(id[0], id[1], id[2], id[3]), v, 2, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

// A good setup.bin, made once.
const lakecard::Bytes& prvSetup(void)
{
    static const lakecard::Bytes s_setup = lakecard::SetupBin(lakecard::SetupFile());
    return s_setup;
}

lakecard::Bytes prvGoodMeta(const std::string& slot)
{
    lakecard::Meta m;
    m.lake = "Good";
    m.groupLakeId = "LAKE-GOOD";
    m.layerId = "GOOD-2D-" + slot;
    return lakecard::MetaDataBin(m);
}

// The good lake of a slot.
void prvGood(std::map<std::string, lakecard::Bytes>* pFiles, const std::string& slot)
{
    static const lakecard::Bytes s_aMeta[2] = {prvGoodMeta("mmc0"), prvGoodMeta("mmc1")};
    (*pFiles)[s_root + "/mnt/" + slot + "/Good/tarnwold/setup.bin"] = prvSetup();
    (*pFiles)[s_root + "/mnt/" + slot + "/Good/tarnwold/ABmdata.bin"] = s_aMeta[slot == "mmc1"];
}

// The slots' folders as the last input left them: the next input's tree is made from them by
// writing only the files that differ and removing what it does not have, which gives the same
// tree as making it afresh at a fifth of the cost.
std::map<std::string, lakecard::Bytes> s_files;
std::set<std::string> s_folders;

void prvMakeTree(const std::map<std::string, lakecard::Bytes>& files, const std::set<std::string>& extra)
{
    std::set<std::string> folders;
    auto addFolders = [&](std::string path)
    {
        for (size_t cut; (cut = path.rfind('/')) != std::string::npos && cut > s_root.size() + 9;)
        {
            path.resize(cut);
            if (!folders.insert(path).second) break;
        }
    };
    for (const auto& f : files)
        addFolders(f.first);
    for (const std::string& d : extra)
        addFolders(d + "/");
    for (const auto& f : s_files)
        if (!files.count(f.first)) (void)unlink(f.first.c_str());
    // Deepest first, so that each folder is empty when it is removed.
    std::vector<std::string> gone;
    for (const std::string& d : s_folders)
        if (!folders.count(d)) gone.push_back(d);
    std::sort(gone.begin(), gone.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& d : gone)
        (void)rmdir(d.c_str());
    for (const std::string& d : folders)
        if (!s_folders.count(d)) (void)mkdir(d.c_str(), 0755);
    for (const auto& f : files)
    {
        const auto it = s_files.find(f.first);
        if (it == s_files.end() || it->second != f.second) lakecard::Write(f.first, f.second);
    }
    s_files = files;
    s_folders = std::move(folders);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_BYTES) return 0;
    if (s_root.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    std::map<std::string, lakecard::Bytes> files;
    std::set<std::string> folders;
    for (const char* slot : {"mmc0", "mmc1"})
        prvGood(&files, slot);
    static const char* const s_apcFiles[] = {
        "mmc0/Alpha/tarnwold/setup.bin",      "mmc0/Alpha/tarnwold/ABmdata.bin",
        "mmc0/Alpha/BT/tarnwold/ABmdata.bin", "mmc0/Alpha/P1/tarnwold/partial.txt",
        "mmc0/Alpha/tarnwold/lakelist.txt",   "mmc1/Alpha/tarnwold/ABminfo.txt",
        "mmc1/Alpha/tarnwold/ABmdata.bin",    "mmc1/Alpha/BT/tarnwold/ABminfo.txt",
        "mmc1/Alpha/BT/tarnwold/ABmdata.bin", "mmc1/Tarnwold/setup.bin",
        "mmc1/Tarnwold/ABminfo.txt"};
    size_t at = 0;
    for (const char* name : s_apcFiles)
    {
        if (at + 2 > size) break;
        const size_t n = (size_t)data[at] | (size_t)data[at + 1] << 8;
        at += 2;
        if (n > size - at) break;
        files[s_root + "/mnt/" + name] = lakecard::Bytes(data + at, data + at + n);
        at += n;
    }
    // Slot 1's sub-layer and slot 0's sub-layer read setup.bin like their lakes.
    for (const char* layer : {"mmc0/Alpha/BT/tarnwold", "mmc1/Alpha/tarnwold", "mmc1/Alpha/BT/tarnwold"})
        files[s_root + "/mnt/" + layer + "/setup.bin"] = prvSetup();
    const uint8_t flags = at < size ? data[at] : 0;
    if (flags & 1)
    {
        const std::string text = "header\n";
        files[s_root + "/mnt/mmc0/lakes/lakelist.txt"] = lakecard::Bytes(text.begin(), text.end());
    }
    if (flags & 2) folders.insert(s_root + "/mnt/mmc1/tarnwold");
    if (flags & 4) folders.insert(s_root + "/mnt/mmc0/Empty");
    if (flags & 8) folders.insert(s_root + "/mnt/mmc0/" + std::string(200, 'L') + "/tarnwold");
    prvMakeTree(files, folders);

    BOOLEAN b[4];
    U_CHART_GENERIC_vSetupChartSelect(1, 1, &b[0], &b[1], &b[2], &b[3]);
    for (S32 type : {TARNWOLDEN_PLUS, PELLANDORIX})
    {
        prvPut("CSL1", type);
        (void)U_CHART_GENERIC_pcChartCardName(1);
    }
    U_CHART_GENERIC_vAddCard(TARNWOLDEN_PLUS, 1);
    (void)U_CHART_GENERIC_bLoadTWLakeList();
    const U32 n = U_CHART_GENERIC_u32NumOfRecords();
    bool bGood = false;
    for (U32 i = 0; i < n; ++i)
    {
        const char* pc = U_CHART_GENERIC_pGetProductLayerID(i);
        bGood |= pc && strcmp(pc, "GOOD-2D-mmc0") == 0;
        (void)U_CHART_GENERIC_pGetChartCacheID(i);
        (void)U_CHART_GENERIC_pGetLayerPath(i);
        (void)U_CHART_GENERIC_pGetProductLayerVersion(i);
    }
    if (!bGood) abort(); // the good lake's record went
    LAYERINFONODE nodes[8];
    for (U32 g = 0; g < U_CHART_GENERIC_u32GetChartSelectGroups() && g < 8; ++g)
    {
        (void)U_CHART_GENERIC_vGetChartSelectLayers(nodes, g, 8);
        (void)U_CHART_GENERIC_pGetChartSelectLakeName(g);
        (void)U_CHART_GENERIC_pGetGroupLakeID(g);
    }
    for (U32 i = 0; i < U_CHART_GENERIC_u32NumOfPartialRecords(); ++i)
        (void)U_CHART_GENERIC_pGetPartialLayerPath(U_CHART_GENERIC_pGetPartialProductLayerID(i));
    prvPut("ILAT", 5621521);
    prvPut("ILON", -10352886);
    U32 base = 0;
    S32 overlay = -1;
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    if (base >= (n ? n : 1) || overlay >= (S32)(n ? n : 1)) abort();
    return 0;
}
