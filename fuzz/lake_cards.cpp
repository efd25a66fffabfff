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
// folder, 8 a lake folder of a 200-character name; bits 4 and 5 choose the question record 0 is
// asked beside its layer id (cache id, layer path, version; the next records take the next);
// bit 6 runs the calls as the program makes them, each in its own lookup batch or none (without
// it one batch spans the input: nothing changes the cards meanwhile, so the answers are the same
// and each folder and file is asked once).
#include "chart/u_chart_generic.h"
#include "fixtures/lakecard_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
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

// Every file an input can give, below mnt/: the input's eleven in the order of its chunks, then
// those each input has.
const char* const s_apcFiles[] = {
    "mmc0/Alpha/tarnwold/setup.bin", "mmc0/Alpha/tarnwold/ABmdata.bin", "mmc0/Alpha/BT/tarnwold/ABmdata.bin",
    "mmc0/Alpha/P1/tarnwold/partial.txt", "mmc0/Alpha/tarnwold/lakelist.txt",
    "mmc1/Alpha/tarnwold/ABminfo.txt", "mmc1/Alpha/tarnwold/ABmdata.bin",
    "mmc1/Alpha/BT/tarnwold/ABminfo.txt", "mmc1/Alpha/BT/tarnwold/ABmdata.bin", "mmc1/Tarnwold/setup.bin",
    "mmc1/Tarnwold/ABminfo.txt",
    // Each slot's good lake (its base layer); slot 1's sub-layer and slot 0's sub-layer read
    // setup.bin like their lakes; flag 1's lake list.
    "mmc0/Good/tarnwold/setup.bin", "mmc0/Good/tarnwold/ABmdata.bin", "mmc1/Good/tarnwold/setup.bin",
    "mmc1/Good/tarnwold/ABmdata.bin", "mmc0/Alpha/BT/tarnwold/setup.bin", "mmc1/Alpha/tarnwold/setup.bin",
    "mmc1/Alpha/BT/tarnwold/setup.bin", "mmc0/lakes/lakelist.txt"};
constexpr size_t INPUT_FILES = 11, FILES = sizeof s_apcFiles / sizeof s_apcFiles[0], LAKE_LIST = FILES - 1;
// The folders flags 2, 4 and 8 add.
const std::string s_aExtra[] = {"mmc1/tarnwold", "mmc0/Empty", "mmc0/" + std::string(200, 'L') + "/tarnwold"};

// The tree the files and folders of an input make, built from the last input's: only the files
// that differ are written and what the input does not have is removed, which gives the same tree
// as making it afresh. Paths, folders and the files' last bytes are kept in fixed slots, so that
// an input allocates as much as it frees and libFuzzer does not run it again for a leak.
struct TREE
{
    std::vector<std::string> folders;  // every folder (not the slots), shallower first
    uint64_t aFileFolders[FILES] = {}; // the folders each file lies in
    uint64_t aExtraFolders[3] = {};
    std::string aPath[FILES];
    lakecard::Bytes aLast[FILES];
    uint32_t u32Files = 0;   // the files there now
    uint64_t u64Folders = 0; // the folders there now
};
TREE s_tree;

uint64_t prvFoldersOf(const std::string& below)
{
    uint64_t m = 0;
    for (size_t cut = below.find('/', 5); cut != std::string::npos; cut = below.find('/', cut + 1))
    {
        const std::string d = below.substr(0, cut);
        size_t i = 0;
        while (i < s_tree.folders.size() && s_tree.folders[i] != d)
            ++i;
        if (i == s_tree.folders.size()) s_tree.folders.push_back(d);
        m |= uint64_t(1) << i;
    }
    return m;
}

void prvTreeOnce(void)
{
    for (size_t i = 0; i < FILES; ++i)
    {
        s_tree.aFileFolders[i] = prvFoldersOf(s_apcFiles[i]);
        s_tree.aPath[i] = s_root + "/mnt/" + s_apcFiles[i];
    }
    for (size_t i = 0; i < 3; ++i)
        s_tree.aExtraFolders[i] = prvFoldersOf(s_aExtra[i] + "/");
    // Shallower first: mkdir in this order, rmdir in the other.
    std::vector<std::string> sorted = s_tree.folders;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b)
                     { return std::count(a.begin(), a.end(), '/') < std::count(b.begin(), b.end(), '/'); });
    s_tree.folders = sorted;
    for (size_t i = 0; i < FILES; ++i)
        s_tree.aFileFolders[i] = prvFoldersOf(s_apcFiles[i]);
    for (size_t i = 0; i < 3; ++i)
        s_tree.aExtraFolders[i] = prvFoldersOf(s_aExtra[i] + "/");
    for (std::string& d : s_tree.folders)
        d = s_root + "/mnt/" + d;
    // The slots themselves stay (every input has a good lake in each).
    for (const char* slot : {"/mnt/mmc0", "/mnt/mmc1"})
        std::filesystem::create_directories(s_root + slot);
}

void prvWrite(const std::string& path, const uint8_t* p, size_t n)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) abort();
    for (size_t at = 0; at < n;)
    {
        const ssize_t w = write(fd, p + at, n - at);
        if (w <= 0) abort();
        at += (size_t)w;
    }
    close(fd);
}

// The input's files: mask of those there, and each one's bytes.
void prvMakeTree(uint32_t u32Files, const uint8_t* const* ap, const size_t* an, uint64_t u64Extra)
{
    uint64_t folders = u64Extra;
    for (size_t i = 0; i < FILES; ++i)
        if (u32Files >> i & 1) folders |= s_tree.aFileFolders[i];
    for (size_t i = 0; i < FILES; ++i)
        if ((s_tree.u32Files & ~u32Files) >> i & 1) (void)unlink(s_tree.aPath[i].c_str());
    for (size_t i = s_tree.folders.size(); i-- > 0;)
        if ((s_tree.u64Folders & ~folders) >> i & 1) (void)rmdir(s_tree.folders[i].c_str());
    for (size_t i = 0; i < s_tree.folders.size(); ++i)
        if ((folders & ~s_tree.u64Folders) >> i & 1) (void)mkdir(s_tree.folders[i].c_str(), 0755);
    for (size_t i = 0; i < FILES; ++i)
    {
        if (!(u32Files >> i & 1)) continue;
        lakecard::Bytes& last = s_tree.aLast[i];
        if ((s_tree.u32Files >> i & 1) && last.size() == an[i] &&
            (an[i] == 0 || memcmp(last.data(), ap[i], an[i]) == 0))
            continue;
        prvWrite(s_tree.aPath[i], ap[i], an[i]);
        last.assign(ap[i], ap[i] + an[i]);
    }
    s_tree.u32Files = u32Files;
    s_tree.u64Folders = folders;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    prvTreeOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_BYTES) return 0;
    if (s_root.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    static const lakecard::Bytes s_aGood[2] = {prvGoodMeta("mmc0"), prvGoodMeta("mmc1")};
    static const char s_acList[] = "header\n";
    const uint8_t* ap[FILES] = {};
    size_t an[FILES] = {};
    uint32_t files = 0;
    size_t at = 0;
    for (size_t i = 0; i < INPUT_FILES && at + 2 <= size; ++i)
    {
        const size_t n = (size_t)data[at] | (size_t)data[at + 1] << 8;
        at += 2;
        if (n > size - at) break;
        ap[i] = data + at, an[i] = n, files |= 1u << i;
        at += n;
    }
    for (size_t i = INPUT_FILES; i < LAKE_LIST; ++i)
    {
        const bool bMeta = i == INPUT_FILES + 1 || i == INPUT_FILES + 3;
        const lakecard::Bytes& b = bMeta ? s_aGood[i == INPUT_FILES + 3] : prvSetup();
        ap[i] = b.data(), an[i] = b.size(), files |= 1u << i;
    }
    const uint8_t flags = at < size ? data[at] : 0;
    if (flags & 1)
    {
        ap[LAKE_LIST] = reinterpret_cast<const uint8_t*>(s_acList), an[LAKE_LIST] = sizeof s_acList - 1;
        files |= 1u << LAKE_LIST;
    }
    uint64_t extra = 0;
    for (size_t i = 0; i < 3; ++i)
        if (flags >> (i + 1) & 1) extra |= s_tree.aExtraFolders[i];
    prvMakeTree(files, ap, an, extra);
    std::optional<DD_PATH_Batch> batch;
    if (!(flags & 0x40)) batch.emplace();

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
        // One of the other questions a record, in turn from the one flags bits 4 and 5 choose
        // (each checks the layer folder again as the first did).
        switch ((i + (flags >> 4 & 3)) % 3)
        {
        case 0:
            (void)U_CHART_GENERIC_pGetChartCacheID(i);
            break;
        case 1:
            (void)U_CHART_GENERIC_pGetLayerPath(i);
            break;
        default:
            (void)U_CHART_GENERIC_pGetProductLayerVersion(i);
            break;
        }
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
