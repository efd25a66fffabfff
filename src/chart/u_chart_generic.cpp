#include "chart/u_chart_generic.h"
#include "fishing/u_sfs.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include "system/state.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <vector>

BOOLEAN U_CHART_GENERIC_bIsPOSMode(void)
{
    U32 state = 0, demo = 0;
    BOOLEAN v1 = FALSE, v2 = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("CCST"), &state, &v1, nullptr) || !v1 || state != STATE_POINT_OF_SALE)
        return FALSE;
    return H_DATABASE_bFetchU32(FCID("IPCG"), &demo, &v2, nullptr) && v2 && demo != 0;
}

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode)
{
    U32 state = 0;
    BOOLEAN bValid = FALSE;
    const bool bDemo = H_DATABASE_bFetchU32(FCID("CCST"), &state, &bValid, nullptr) && bValid &&
                       state == STATE_POINT_OF_SALE;
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("IPCG"), bDemo && bPOSMode ? TRUE : FALSE, P_NORMAL,
                                              D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

U_CHART_GENERIC_CHART_SOURCE_MODE U_CHART_GENERIC_eGetChartSourceMode(void)
{
    U32 v = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPCS"), &v, &valid, nullptr) || !valid || v > CSM_UNKNOWN)
        return CSM_NORMAL;
    return (U_CHART_GENERIC_CHART_SOURCE_MODE)v;
}

BOOLEAN U_CHART_GENERIC_bIsChartZuriderev(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_NORMAL;
}

BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TARNWOLDEN;
}

BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TAMRISKBASEMAP;
}

namespace
{
void prvPublishKind(U_CHART_GENERIC_CHART_SOURCE_MODE eKind)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), (U32)eKind, P_NORMAL);
}
} // namespace

void U_CHART_GENERIC_vSetChartSourceZuriderev(void)
{
    prvPublishKind(CSM_NORMAL);
}

void U_CHART_GENERIC_vChartCardClose(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (U_CHART_GENERIC_eGetChartSourceMode() != CSM_NORMAL) prvPublishKind(CSM_TAMRISKBASEMAP);
}

// Neither chart engine of the adapter is part of this build: the opens fail and leave the
// kind the close left, as a failed open does.
void U_CHART_GENERIC_vChartCardOpen(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)nMapX, (void)nMapY, (void)bBaseMap;
    U_CHART_GENERIC_vChartCardClose();
    log_me("[%d]%s: layer %u not opened: no lake-chart engine", __LINE__, __func__, (unsigned)u32Index);
    prvPublishKind(U_CHART_GENERIC_eGetChartSourceMode());
}

void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)u32Index, (void)nMapX, (void)nMapY, (void)bBaseMap;
    U_CHART_GENERIC_vChartCardClose();
    prvPublishKind(U_CHART_GENERIC_eGetChartSourceMode());
}

BOOLEAN U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(S32 s32Index, U32 nMapX, U32 nMapY)
{
    (void)s32Index, (void)nMapX, (void)nMapY;
    return FALSE;
}

void U_CHART_GENERIC_vGetCurrentPathName(char* pOut)
{
    std::memset(pOut, 0, 8);
}

ERRORCODE U_CHART_GENERIC_vRenderChart(struct tag_NAV_VIEW_INFO* pNVI, BOOLEAN bRight)
{
    (void)pNVI, (void)bRight;
    return 0x8100;
}

double U_CHART_GENERIC_fScaleAdjustment(struct tag_NAV_VIEW_INFO* pNVI)
{
    (void)pNVI;
    return 1.0;
}

BOOLEAN U_CHART_GENERIC_bIsChartCardValid(U32 u32Device)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    S32 type = UNKNOWN;
    (void)H_DATABASE_bFetchS32(u32Device ? FCID("CSL1") : FCID("CSL0"), &type, nullptr, nullptr);
    return type >= 1 ? TRUE : FALSE;
}

const char* U_CHART_GENERIC_pGetPrefix(const char* pFile)
{
    static char s_cPrefix[3];
    U8 setup[24] = {};
    FILE* f = fopen(DD_PATH_sResolve(pFile).c_str(), "rb");
    if (!f) return nullptr;
    const bool bRead = fread(setup, 1, sizeof setup, f) == sizeof setup;
    fclose(f);
    if (!bRead) return nullptr;
    s_cPrefix[0] = (char)setup[8];
    s_cPrefix[1] = (char)setup[9];
    s_cPrefix[2] = 0;
    return s_cPrefix;
}

// ---- the layer list ----
//
// Built from the cards in the two slots: the layered cards' lake directories (not read in this
// build: their metadata reader comes with the lake-chart engine) and whole lake-chart cards,
// one group each. Written by the navigation task only, under RES_CHART_GENERIC, which the
// questions take too (the menu task asks while the list may be rebuilt).

namespace
{
struct LAYER_RECORD
{
    char cLakeName[128];
    char cLayerType[16];
    char cPath[64];
    U32 u32Grouping;
    U32 u32GroupDisplayType;
    S32 s32Priority;
    LK_MAP_CARD_TYPE eCardType;
};

struct LAYER_LIST
{
    std::vector<LAYER_RECORD> records;
    U32 u32NumGroups = 0;
    BOOLEAN bIsLoaded = FALSE;
};
LAYER_LIST s_LayerList;

// Live-mapping layer folders and their order within the card (smaller first).
struct ZCPriorityItem
{
    char cLayerType[16];
    U32 u32Priority;
};
const ZCPriorityItem ZCPriorityList[24] = {
    {"AUX", 10}, {"AUX1", 11}, {"AUX2", 11}, {"AUX3", 11}, {"QZ", 2},  {"QZ1", 3},  {"QZ2", 3},  {"QZ3", 3},
    {"BT", 6},   {"BT1", 7},   {"BT2", 7},   {"BT3", 7},   {"CT", 12}, {"CT1", 13}, {"CT2", 13}, {"CT3", 13},
    {"IMG", 8},  {"IMG1", 9},  {"IMG2", 9},  {"IMG3", 9},  {"FV", 4},  {"FV1", 5},  {"FV2", 5},  {"FV3", 5}};

S32 prvLayerPriority(const char* pcType)
{
    for (const ZCPriorityItem& z : ZCPriorityList)
        if (strcasecmp(z.cLayerType, pcType) == 0) return (S32)z.u32Priority;
    return 10000;
}

LAYER_RECORD prvCardRecord(const char* pcLakeName, const char* pcType, const char* pcPath,
                           LK_MAP_CARD_TYPE eCard, U32 u32DisplayType, S32 s32Priority)
{
    LAYER_RECORD r = {};
    snprintf(r.cLakeName, sizeof r.cLakeName, "%s", pcLakeName);
    snprintf(r.cLayerType, sizeof r.cLayerType, "%s", pcType);
    snprintf(r.cPath, sizeof r.cPath, "%s", pcPath);
    r.u32Grouping = s_LayerList.u32NumGroups;
    r.u32GroupDisplayType = u32DisplayType;
    r.s32Priority = s32Priority;
    r.eCardType = eCard;
    return r;
}

// The record moves up within its group past the records of a larger priority.
void prvReprioritise(U32 u32Last)
{
    std::vector<LAYER_RECORD>& v = s_LayerList.records;
    for (U32 i = u32Last;
         i > 0 && v[i - 1].u32Grouping == v[i].u32Grouping && v[i - 1].s32Priority > v[i].s32Priority; --i)
        std::swap(v[i - 1], v[i]);
}

void prvLogRecords(void)
{
    for (size_t i = 0; i < s_LayerList.records.size(); ++i)
    {
        const LAYER_RECORD& r = s_LayerList.records[i];
        log_me("[%d]%s: record %d: %s %s %s %d %d %d", __LINE__, __func__, (int)i, r.cLakeName, r.cLayerType,
               r.cPath, (int)r.u32Grouping, (int)r.s32Priority, (int)r.eCardType);
    }
}

char s_cppCardName[2][16];
} // namespace

U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type)
{
    if (u32Type != 0) return U_SFS_u32NumberOfRecords();
    return 0; // the lake-chart list is not read in this build
}

U32 U_CHART_GENERIC_u32NumOfRecords(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return s_LayerList.bIsLoaded ? (U32)s_LayerList.records.size() : 0;
}

U32 U_CHART_GENERIC_u32GetGroupingFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_LayerList.bIsLoaded || u32Index >= s_LayerList.records.size()) return 0;
    return s_LayerList.records[u32Index].u32Grouping;
}

U32 U_CHART_GENERIC_u32GetChartSelectGroups(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return s_LayerList.bIsLoaded ? s_LayerList.u32NumGroups : 0;
}

U32 U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_LayerList.bIsLoaded || u32Index >= s_LayerList.records.size()) return 1;
    return s_LayerList.records[u32Index].u32GroupDisplayType;
}

LK_MAP_CARD_TYPE U_CHART_GENERIC_eGetCardTypeFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_LayerList.bIsLoaded || u32Index >= s_LayerList.records.size()) return UNKNOWN;
    return s_LayerList.records[u32Index].eCardType;
}

const char* U_CHART_GENERIC_pGetLayerID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_LayerList.bIsLoaded || u32Index >= s_LayerList.records.size()) return nullptr;
    return s_LayerList.records[u32Index].cLayerType;
}

const char* U_CHART_GENERIC_pGetChartCacheID(U32 u32Index)
{
    (void)u32Index;
    return nullptr;
}

U32 U_CHART_GENERIC_u32FirstLayerOfType(LK_MAP_CARD_TYPE eType)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_LayerList.bIsLoaded) return 0;
    for (size_t i = 0; i < s_LayerList.records.size(); ++i)
        if (s_LayerList.records[i].eCardType == eType) return (U32)i;
    return 0;
}

void U_CHART_GENERIC_vFindClosestLake(U32* u32BaseLayer, S32* s32OverlayLayer)
{
    *u32BaseLayer = 0;
    *s32OverlayLayer = -1;
}

BOOLEAN U_CHART_GENERIC_bLoadTWLakeList(void)
{
    return TRUE;
}

void U_CHART_GENERIC_vSetupChartSelect(U32 u32Device0, U32 u32Device1, BOOLEAN* bCS0, BOOLEAN* bCS1,
                                       BOOLEAN* bPQ0, BOOLEAN* bPQ1)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    s_LayerList = LAYER_LIST();
    *bCS0 = *bCS1 = *bPQ0 = *bPQ1 = FALSE;
    if (u32Device0 && U_SFS_bIsPellandorixCard(0)) *bPQ0 = TRUE;
    if (u32Device1 && U_SFS_bIsPellandorixCard(1)) *bPQ1 = TRUE;
    log_me("[%d]%s: number of entries = %d, number of lakes = %d\n", __LINE__, __func__, 0, 0);
}

char* U_CHART_GENERIC_pcChartCardName(U32 u32Device)
{
    if (u32Device > 1) return nullptr;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    char* name = s_cppCardName[u32Device];
    std::memset(name, 0, sizeof s_cppCardName[0]);
    S32 type = UNKNOWN;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchS32(u32Device ? FCID("CSL1") : FCID("CSL0"), &type, &bValid, nullptr);
    char path[64];
    if (bValid && type == CHARTSELECT)
        snprintf(name, 14, "ChartSelect");
    else if (bValid && type >= 1)
    {
        snprintf(path, sizeof path, "/mnt/mmc%u/Tarnwold/setup.bin", (unsigned)u32Device);
        const char* pcPrefix = U_CHART_GENERIC_pGetPrefix(path);
        // The name is the sixth line of the prefix's info file.
        FILE* info = nullptr;
        if (pcPrefix)
        {
            snprintf(path, sizeof path, "/mnt/mmc%u/Tarnwold/%c%cminfo.txt", (unsigned)u32Device, pcPrefix[0],
                     pcPrefix[1]);
            info = fopen(DD_PATH_sResolve(path).c_str(), "r");
        }
        char line[256] = {};
        for (int n = 0; info && n < 6; ++n)
            if (!fgets(line, sizeof line, info)) line[0] = 0;
        if (info)
        {
            fclose(info);
            std::memcpy(name, line, 14);
        }
        // Without the info file only the lake-chart engine knows the name: it stays empty.
    }
    for (int i = 0; i < 13; ++i)
        if (name[i] == '\r' || name[i] == '\n') name[i] = 0;
    name[13] = 0;
    log_me("[%d]%s: cpCardName %s length %d", __LINE__, __func__, name, (int)strlen(name));
    return name;
}

void U_CHART_GENERIC_vAddCard(LK_MAP_CARD_TYPE eCard, U32 u32DeviceNum)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    char cardName[16];
    const char* pc = U_CHART_GENERIC_pcChartCardName(u32DeviceNum);
    snprintf(cardName, sizeof cardName, "%s", pc ? pc : "");
    log_me("[%d]%s: card type %d, devicenum %d, records %d, card name %s", __LINE__, __func__, (int)eCard,
           (int)u32DeviceNum, (int)s_LayerList.records.size(), cardName);
    char root[32];
    snprintf(root, sizeof root, "/mnt/mmc%u/", (unsigned)u32DeviceNum);
    std::vector<LAYER_RECORD>& v = s_LayerList.records;
    if (eCard == SKELVAN)
        v.push_back(prvCardRecord(cardName, "AER", root, eCard, 2, 5));
    else
        v.push_back(prvCardRecord(cardName, "2D", root, eCard, 1, 1));
    if (eCard == TARNWOLDEN_PLUS)
    {
        char plus[32], aer[40];
        snprintf(plus, sizeof plus, "%s+", cardName);
        snprintf(aer, sizeof aer, "%saer/", root);
        v.push_back(prvCardRecord(plus, "AER", aer, eCard, 2, 5));
    }
    else if (eCard == NILVARDAS)
    {
        const std::string dir = DD_PATH_sResolve(root);
        if (DIR* d = opendir(dir.c_str()))
        {
            while (const dirent* e = readdir(d))
            {
                if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") || !strcasecmp(e->d_name, "tarnwold"))
                    continue;
                if (FS_GetFileAttributes(
                        DD_PATH_sResolve((std::string(root) + e->d_name + "/tarnwold").c_str()).c_str()) !=
                    16)
                    continue;
                const std::string layerPath = std::string(root) + e->d_name + "/";
                if (layerPath.size() >= sizeof(LAYER_RECORD::cPath))
                {
                    // A cut path would name another folder: the layer is left out.
                    log_me("[%d]%s: layer folder %.60s: path too long, left out", __LINE__, __func__,
                           e->d_name);
                    continue;
                }
                v.push_back(prvCardRecord(cardName, e->d_name, layerPath.c_str(), eCard, 1,
                                          prvLayerPriority(e->d_name)));
                prvReprioritise((U32)v.size() - 1);
            }
            closedir(d);
        }
    }
    ++s_LayerList.u32NumGroups;
    if (!v.empty())
    {
        s_LayerList.bIsLoaded = TRUE;
        prvLogRecords();
    }
}

// Set by the base-map copy of the chart task; nothing copies in this build.
static std::atomic<U32> s_u32UpdatePercent{0};

void U_CHART_GENERIC_u32InitTamriskLibrary(void) {}

BOOLEAN U_CHART_GENERIC_bHasTamriskData(void)
{
    return FALSE;
}

U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath)
{
    (void)cPath;
    return 0;
}

U32 U_CHART_GENERIC_u32GetTamriskDataPartNumber(const char* cPath)
{
    (void)cPath;
    return 0;
}

U32 U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(const char* cPath)
{
    (void)cPath;
    return 0;
}

U32 U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(void)
{
    return 0;
}

void U_CHART_GENERIC_u32InitUpdateMapdata(void)
{
    s_u32UpdatePercent = 0;
}

U32 U_CHART_GENERIC_u32UpdateTamriskEmbeddedData(const char* cFromPath)
{
    log_me("[%d]%s: nothing copied from %s: no vector-tile reader", __LINE__, __func__, cFromPath);
    return 0;
}

const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void)
{
    return nullptr;
}

U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void)
{
    return s_u32UpdatePercent.load();
}
