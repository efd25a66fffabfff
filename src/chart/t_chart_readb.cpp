// The chart list of the chart kit: the chart files on the two cards and the internal set,
// built on the chart task's thread at every chart set-up.
#include "chart/t_chart_readb.h"
#include "cards/u_file.h"
#include "chart/t_chart.h"
#include "chart/u_chart_cache.h"
#include "chart/u_chart_generic.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
enum ZUD_PREFERENCE
{
    ZUD_PREF_AUTO = 0,
    ZUD_PREF_DEEPLAKE = 1,
    ZUD_PREF_AUREL_PLUS = 2
};

struct NAND_CHART_CONFIG
{
    const char* sNANDChartName;
    ZUD_PREFERENCE eZUDPreference; // nothing consults it
};

// The internal chart set, in the order its charts are opened; the row without a name ends it.
const NAND_CHART_CONFIG s_NandChartConfig[] = {
    {"TST55F12.nv2", ZUD_PREF_AUTO}, {"TST56F12.nv2", ZUD_PREF_AUTO}, {"TST54F12.nv2", ZUD_PREF_AUTO},
    {"TST52F64.nv2", ZUD_PREF_AUTO}, {"TST71F12.nv2", ZUD_PREF_AUTO}, {"PL022G64.nv2", ZUD_PREF_AUTO},
    {"world.nv2", ZUD_PREF_AUTO},    {"AR-AL.nv2", ZUD_PREF_AUTO},    {"CENTRAL.nv2", ZUD_PREF_AUTO},
    {"DE-TN.nv2", ZUD_PREF_AUTO},    {"IL-IN-OH.nv2", ZUD_PREF_AUTO}, {"ME-PA.nv2", ZUD_PREF_AUTO},
    {"MI.nv2", ZUD_PREF_AUTO},       {"ND-SD.nv2", ZUD_PREF_AUTO},    {"NMN.nv2", ZUD_PREF_AUTO},
    {"NM-TX.nv2", ZUD_PREF_AUTO},    {"NWEST.nv2", ZUD_PREF_AUTO},    {"SC-GA-FL.nv2", ZUD_PREF_AUTO},
    {"SMN-IA.nv2", ZUD_PREF_AUTO},   {"WEST.nv2", ZUD_PREF_AUTO},     {"WI.nv2", ZUD_PREF_AUTO},
    {nullptr, ZUD_PREF_AUTO},
};
static_assert(sizeof s_NandChartConfig / sizeof s_NandChartConfig[0] == 22, "21 internal charts and the end");

struct CHART_DEVICE_TYPE
{
    BOOLEAN bChart;   // at least one NV2 chart
    BOOLEAN bFinmark; // at least one NV3 chart
};
CHART_DEVICE_TYPE s_aChartDeviceType[2];
char cFirstChartName[2][9];
BOOLEAN s_bZuriderevDataFromSdCard = FALSE;

// A card file by extension: how it opens, whether its map directory is loaded, what it
// counts as for the chart selection.
struct FILE_KIND
{
    const char* pcExtension;
    CHART_FILETYPE eType;
    bool bDirectory;
    U8 ucSelect;
};
const FILE_KIND s_aKinds[] = {
    {"NV2", CHART_FILETYPE_NV2, true, CHART_SELECT_CHART},
    {"NV3", CHART_FILETYPE_NV2, true, CHART_SELECT_FINMARK},
    {"BP2", CHART_FILETYPE_BP2, false, 0},
    {"PSG", CHART_FILETYPE_PSG, true, 0},
    {"PP", CHART_FILETYPE_PP, true, 0},
    {"AP", CHART_FILETYPE_AP, false, 0},
};

const FILE_KIND* prvKind(const char* pcName)
{
    for (const FILE_KIND& k : s_aKinds)
        if (U_FILE_bCheckExtension(pcName, k.pcExtension)) return &k;
    return nullptr;
}

// The characters of a file name up to its first '.', at most 8, upper-cased.
void prvChartName(const char* pcFile, char* pcName)
{
    int n = 0;
    for (; n < 8 && pcFile[n] != 0 && pcFile[n] != '.'; ++n)
        pcName[n] = (char)toupper((unsigned char)pcFile[n]);
    pcName[n] = 0;
}

void prvClearEntry(CHARTCONFIG2* p)
{
    p->iChartId = -1;
    p->bDeviceIsRemovable = FALSE;
    p->ucChartSelectFileType = 0;
    p->sAddressBlock = {0, 0};
}

void prvPublishName(U32 slot, void* pName)
{
    (void)H_DATABASE_bUpdateEverythingVoidPointer(slot ? FCID("CCH1") : FCID("CCHA"), pName, P_NORMAL,
                                                  D_POINTER, nullptr, DB_NEVER_EXPIRES);
}

// Loads the map directory of the open chart of the entry into pMapDirectory[its id]; false
// (the file closed, the entry's id -1, logged) when it cannot be read.
bool prvLoadDirectory(CHARTCONFIG2* pEntry, MAPDIRECTORY2** pMapDirectory, const char* pcName)
{
    const SINT id = pEntry->iChartId;
    SINT count = 0;
    ERRORCODE st = 0;
    const char* pcWhy = "no map directory";
    bool ok = U_CHART_CACHE_nArmed([&] { st = ch2_GetMapDirectoryCount(pEntry, &count); }) == 0;
    if (!ok) pcWhy = "a chart read failed";
    ok = ok && st == CH2_SUCCESS;
    // A directory longer than its file is damaged; one the image area cannot lend is refused.
    MAPDIRECTORY2* pDir = nullptr;
    if (ok && (count < 0 || (U64)count * 4 > U_CHART_CACHE_u32GetFileSize(id)))
    {
        ok = false;
        pcWhy = "its map directory is longer than the file";
    }
    if (ok)
    {
        pDir = (MAPDIRECTORY2*)T_CHART_pvTryMalloc(
            (U32)(sizeof(MAPDIRECTORY2) + (U64)count * sizeof(MAPHEADER2)));
        if (!pDir) pcWhy = "no room for its map directory";
        ok = pDir != nullptr;
    }
    if (ok)
    {
        pDir->iNumOfMaps = 0;
        pDir->iMaxMaps = count;
        pDir->sMapHeader = (MAPHEADER2*)(pDir + 1);
        (void)ch2_ClearMapDirectory(pDir);
        ok = U_CHART_CACHE_nArmed([&] { (void)ch2_LoadMapDirectory(pEntry, pDir, nullptr); }) == 0;
        if (!ok) pcWhy = "a chart read failed";
    }
    if (!ok)
    {
        log_me("chart list: %s refused: %s", pcName, pcWhy);
        U_CHART_CACHE_vCloseChartFile((U32)id);
        pEntry->iChartId = -1;
        return false;
    }
    pMapDirectory[id] = pDir;
    return true;
}

// One card's charts into the list from entry *pj on.
void prvScanCard(U32 slot, CHARTCONFIG2* pChartList, MAPDIRECTORY2** pMapDirectory, S32* pj)
{
    char root[16];
    snprintf(root, sizeof root, "/mnt/mmc%1c/", (char)('0' + slot));
    if (LORVAT_DIR* d = FS_OpenDir(DD_PATH_sResolve(root).c_str()))
    {
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            U8 attr = 0;
            FS_DirEnt2Attr(e, &attr);
            if (attr & 0x10 || FS_DirEnt2Size(e) != 0) continue;
            char name[256];
            FS_DirEnt2Name(e, name);
            prvChartName(name, cFirstChartName[slot]);
            break;
        }
        FS_CloseDir(d);
    }
    char dir[48];
    snprintf(dir, sizeof dir, "%sVUVEDAVA/CHARTS/", root);
    LORVAT_DIR* d = FS_OpenDir(DD_PATH_sResolve(dir).c_str());
    if (!d) return;
    S32 completed = 0;
    while (*pj < T_CHART_READB_ENTRIES && completed < T_CHART_READB_CARD_ENTRIES)
    {
        LORVAT_DIRENT* e = FS_ReadDir(d);
        if (!e) break;
        U8 attr = 0;
        FS_DirEnt2Attr(e, &attr);
        char name[256];
        FS_DirEnt2Name(e, name);
        const FILE_KIND* k = (attr & 0x10) ? nullptr : prvKind(name);
        if (!k) continue;
        CHARTCONFIG2* pEntry = &pChartList[*pj];
        prvClearEntry(pEntry);
        pEntry->ucChartSelectFileType = k->ucSelect;
        if (k->ucSelect == CHART_SELECT_CHART) s_aChartDeviceType[slot].bChart = TRUE;
        if (k->ucSelect == CHART_SELECT_FINMARK) s_aChartDeviceType[slot].bFinmark = TRUE;
        char path[320];
        snprintf(path, sizeof path, "%s%s", dir, name);
        const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, path, k->eType);
        if (k->ucSelect != 0 && cFirstChartName[slot][0] == 0) prvChartName(name, cFirstChartName[slot]);
        prvPublishName(slot, cFirstChartName[slot][0] ? cFirstChartName[slot] : nullptr);
        pEntry->iChartId = id == U_CHART_CACHE_NO_FILE ? -1 : (SINT)id;
        if (!k->bDirectory)
        {
            pEntry->bDeviceIsRemovable = TRUE;
            ++*pj;
            ++completed;
            continue;
        }
        if (pEntry->iChartId < 0)
        {
            prvClearEntry(pEntry); // taken again by the next file
            continue;
        }
        ++*pj;
        if (!prvLoadDirectory(pEntry, pMapDirectory, name)) continue;
        pEntry->bDeviceIsRemovable = TRUE;
        ++completed;
    }
    FS_CloseDir(d);
}
} // namespace

S32 T_CHART_READB_nInitCharts(CHARTCONFIG2* pChartList, MAPDIRECTORY2** pMapDirectory)
{
    for (S32 i = 0; i < T_CHART_READB_ENTRIES; ++i)
        prvClearEntry(&pChartList[i]);
    s_bZuriderevDataFromSdCard = FALSE;
    S32 j = 0;
    for (U32 slot = 0; slot < 2; ++slot)
    {
        s_aChartDeviceType[slot] = {FALSE, FALSE};
        cFirstChartName[slot][0] = 0;
        BOOLEAN bPresent = FALSE, bValid = FALSE;
        if (!H_DATABASE_bFetchBoolean(slot ? FCID("CSD1") : FCID("CSD0"), &bPresent, &bValid, nullptr) ||
            !bValid || !bPresent)
            continue;
        if (U_CHART_GENERIC_bIsChartCardValid(slot))
        {
            prvPublishName(slot, U_CHART_GENERIC_pcChartCardName(slot));
            continue;
        }
        prvScanCard(slot, pChartList, pMapDirectory, &j);
    }
    if (j > 0) s_bZuriderevDataFromSdCard = TRUE;
    if (j >= T_CHART_READB_ENTRIES) return T_CHART_READB_ENTRIES;
    // One read of the internal chart folder says which of the set's names it holds: a lookup of
    // each name the unit does not have would read the folder again for every one.
    static const char INTERNAL_DIR[] = "/usr/lorvat/VUVEDAVA/CHARTS/";
    std::vector<std::string> names;
    for (const NAND_CHART_CONFIG* r = s_NandChartConfig; r->sNANDChartName; ++r)
        names.emplace_back(r->sNANDChartName);
    const std::vector<std::string> held = DD_PATH_vResolveIn(INTERNAL_DIR, names);
    S32 internal = 0;
    for (const NAND_CHART_CONFIG* r = s_NandChartConfig;
         r->sNANDChartName && internal < T_CHART_READB_INTERNAL_CHARTS && j < T_CHART_READB_ENTRIES; ++r)
    {
        if (held[(size_t)(r - s_NandChartConfig)].empty()) continue; // the open would fail
        char path[96];
        snprintf(path, sizeof path, "%s%s", INTERNAL_DIR, r->sNANDChartName);
        const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, path, CHART_FILETYPE_NV2);
        if (id == U_CHART_CACHE_NO_FILE) continue;
        CHARTCONFIG2* pEntry = &pChartList[j++];
        prvClearEntry(pEntry);
        pEntry->iChartId = (SINT)id;
        if (!prvLoadDirectory(pEntry, pMapDirectory, r->sNANDChartName)) continue;
        pEntry->ucChartSelectFileType = CHART_SELECT_INTERNAL;
        ++internal;
    }
    return j;
}

BOOLEAN T_CHART_READB_bHasZuriderevChartFromSdCard(void)
{
    return s_bZuriderevDataFromSdCard;
}

BOOLEAN T_CHART_READB_bIsChartCard(U32 u32Device)
{
    return u32Device < 2 ? s_aChartDeviceType[u32Device].bChart : FALSE;
}

BOOLEAN T_CHART_READB_bIsFinmarkCard(U32 u32Device)
{
    return u32Device < 2 ? s_aChartDeviceType[u32Device].bFinmark : FALSE;
}
