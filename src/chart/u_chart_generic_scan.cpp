// The layer list built from the cards in the two slots: the lake directories of layered cards
// (one group per lake: its base layer "<lake>/tarnwold" and sub-layers "<lake>/<layer>/tarnwold"),
// the second slot merged into the first without duplicating a layer, and whole lake-chart cards
// appended as one group each. The navigation task builds it under RES_CHART_GENERIC.
#include "chart/u_chart_generic_priv.h"
#include "fishing/u_sfs.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "navedit/t_nav_edit.h"
#include "platform/dd_path.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

using namespace chart_generic;

namespace
{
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

S32 prvLiveMappingPriority(const char* pcType)
{
    for (const ZCPriorityItem& z : ZCPriorityList)
        if (T_NAV_EDIT_s32StrcmpIgnoreCase(z.cLayerType, pcType) == 0) return (S32)z.u32Priority;
    return 10000;
}

// The names of a folder (system form) in alphabetical order, "." and ".." left out; false when
// it cannot be listed.
bool prvList(const std::string& dir, std::vector<std::string>* pNames)
{
    return DD_PATH_bList(dir.c_str(), pNames);
}

// The first bytes of a text file into head; -1 when it cannot be opened, without trying for a
// file the scan's lookups already found missing.
template <size_t N> long prvReadText(const char* pcPath, char (&head)[N])
{
    if (DD_PATH_u8Attributes(pcPath) == 255) return -1;
    return DD_PATH_s32ReadHead(pcPath, head, N);
}

// A file's path in a layer directory: the slot, two folder names of at most 255 characters,
// "tarnwold" and the file's name fit.
constexpr size_t LAYER_FILE_MAX = 640;

// A layer directory L of lake directory D (sub: its sub-layer folder's name, or empty).
struct CANDIDATE
{
    std::string dir;   // D
    std::string sub;   // S, empty for the base layer
    std::string layer; // L
    std::string path() const { return sub.empty() ? dir + "/" : dir + "/" + sub + "/"; }
};

// The first line of partial.txt, when the file is there: the layer is noted as incomplete.
bool prvPartial(const CANDIDATE& c)
{
    char head[255]; // the one line read
    char name[LAYER_FILE_MAX];
    snprintf(name, sizeof name, "%s/partial.txt", c.layer.c_str());
    const long got = prvReadText(name, head);
    if (got < 0) return false;
    HEAD_LINES in{head, (size_t)got};
    char line[256] = "";
    if (in.Gets(line, sizeof line))
    {
        line[strcspn(line, "\r\n")] = 0;
        if (line[0])
        {
            PARTIAL_RECORD p = {};
            prvSet(p.cLayerId, line);
            prvSet(p.cPath, (c.layer + "/").c_str());
            s_state.s_PartialLayers.push_back(p);
            log_me("[%d]%s: %d cPath %s", __LINE__, __func__, (int)s_state.s_PartialLayers.size() - 1,
                   p.cPath);
        }
    }
    return true;
}

// Fills what the metadata leaves and gives the record its place: descriptor, path, cache id,
// group and card type. False (logged) when the path does not fit the record.
bool prvFinishRecord(LAYER_RECORD& r, const CANDIDATE& c, U32 u32Grouping)
{
    if (!r.cLayerDescriptor[0])
        prvSet(r.cLayerDescriptor, U_CHART_GENERIC_pcFindLayerDescriptor(r.cLayerType));
    if (!prvSet(r.cPath, c.path().c_str()))
    {
        log_me("[%d]%s: layer path %s is too long: skipped", __LINE__, __func__, c.path().c_str());
        return false;
    }
    r.u32Grouping = u32Grouping;
    r.eCardType = CHARTSELECT;
    return true;
}

bool prvCacheIdFor(U32 slot, const CANDIDATE& c)
{
    if (prvCacheIdLeft(slot)) return true;
    log_me("[%d]%s: slot %d has no cache id left: layer %s skipped", __LINE__, __func__, (int)slot,
           c.layer.c_str());
    return false;
}

// Adds a candidate of slot 0 (or of the only slot scanned) at the list's end; TRUE when added.
bool prvAddLayer(U32 slot, const CANDIDATE& c, const char* pcMetaData, U32 u32Grouping)
{
    if (!prvCacheIdFor(slot, c)) return false;
    std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    const U32 n = (U32)v.size();
    v.push_back(LAYER_RECORD{});
    BOOLEAN bValid = FALSE;
    if (!U_CHART_GENERIC_bReadMetaData(pcMetaData, n, &bValid, TRUE, nullptr, nullptr) ||
        !prvFinishRecord(v[n], c, u32Grouping))
    {
        v.pop_back();
        return false;
    }
    U_CHART_GENERIC_vSetCacheID(n, slot);
    if (!c.sub.empty() && n > 0) U_CHART_GENERIC_vReprioritizeLayerList(n);
    return true;
}

// The information file of a second-slot layer: the lake name and the layer type.
bool prvInfoFile(const CANDIDATE& c, const char* pcPrefix, char* pcLake, size_t lakeSize, char* pcType)
{
    char name[320];
    snprintf(name, sizeof name, "%s/%c%cminfo.txt", c.layer.c_str(), pcPrefix[0], pcPrefix[1]);
    char head[255 + 255 + 15]; // the lines read
    const long got = prvReadText(name, head);
    if (got < 0) return false;
    HEAD_LINES in{head, (size_t)got};
    char line[256] = "";
    if (!in.Gets(line, sizeof line)) return false;
    line[strcspn(line, "\r\n")] = 0;
    char county[256] = "", state[256] = "";
    char lake[256] = "";
    if (sscanf(line, "%255[^,],%255[^,],%255s", lake, county, state) < 1) return false;
    snprintf(pcLake, lakeSize, "%s", lake);
    if (!in.Gets(line, sizeof line)) return false;
    // The type: at most 15 characters with its line end.
    pcType[0] = 0;
    if (!in.Gets(pcType, 16)) return false;
    pcType[strcspn(pcType, "\r\n")] = 0;
    return true;
}

// Adds or skips a candidate of slot 1; TRUE when a new lake was added for it.
bool prvMergeLayer(const CANDIDATE& c, const char* pcPrefix, const char* pcMetaData, U32 u32Grouping,
                   BOOLEAN* bCS1)
{
    char lake[64] = "", type[16] = "";
    if (!prvInfoFile(c, pcPrefix, lake, sizeof lake, type)) return false;
    *bCS1 = TRUE;
    char groupLakeId[20] = "", version[64] = "";
    BOOLEAN bValid = FALSE;
    if (!U_CHART_GENERIC_bReadMetaData(pcMetaData, 0, &bValid, FALSE, groupLakeId, version)) return false;
    BOOLEAN bNewLake = TRUE, bNewLayer = TRUE;
    S32 s32Grouping = -1;
    const S32 at = U_CHART_GENERIC_s32FindExistingLayerIndex(lake, type, groupLakeId, version, &bNewLake,
                                                             &bNewLayer, &s32Grouping);
    log_me("[%d]%s: bNewLake = %d, layer type %s\n", __LINE__, __func__, (int)bNewLake, type);
    if (!bNewLake && !bNewLayer)
    {
        if (!c.sub.empty())
            log_me("[%d]%s: found dupe at index %d, lake is %s, layer %s", __LINE__, __func__, (int)at, lake,
                   type);
        return false;
    }
    if (!prvCacheIdFor(1, c)) return false;
    std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    U32 added = (U32)v.size();
    U32 group = u32Grouping;
    if (!bNewLake)
    {
        added = at < 0 || (U32)at > v.size() ? (U32)v.size() : (U32)at;
        group = (U32)s32Grouping;
        log_me("[%d]%s: new layer %s for lake %s, entry number %d\n", __LINE__, __func__, type, lake,
               (int)added);
    }
    v.insert(v.begin() + added, LAYER_RECORD{});
    if (!U_CHART_GENERIC_bReadMetaData(pcMetaData, added, &bValid, TRUE, nullptr, nullptr) ||
        !prvFinishRecord(v[added], c, group))
    {
        v.erase(v.begin() + added);
        return false;
    }
    U_CHART_GENERIC_vSetCacheID(added, 1);
    if (added > 0) U_CHART_GENERIC_vReprioritizeLayerList(added);
    return bNewLake != FALSE;
}

// The walk of one slot: every lake directory's layer directories. bMerge: slot 1 into the list.
// Groups advance after a lake directory that added a layer (merging: a new lake).
void prvScanSlot(U32 slot, bool bMerge, BOOLEAN* pbCS, BOOLEAN* pbPQ)
{
    char root[16];
    snprintf(root, sizeof root, "/mnt/mmc%d", (int)slot);
    std::vector<std::string> entries;
    if (!prvList(root, &entries)) return;
    for (const std::string& e : entries)
    {
        if (T_NAV_EDIT_s32StrcmpIgnoreCase(e.c_str(), "lakes") == 0)
        {
            if (U_SFS_bIsPellandorixCard(slot)) *pbPQ = TRUE;
            continue;
        }
        const std::string dir = std::string(root) + "/" + e;
        if (!prvIsDirectory(dir)) continue;
        std::vector<std::string> subs;
        if (!prvList(dir, &subs)) return;
        std::vector<CANDIDATE> candidates;
        candidates.reserve(subs.size() + 1);
        candidates.push_back({dir, "", dir + "/tarnwold"});
        for (const std::string& s : subs)
            if (T_NAV_EDIT_s32StrcmpIgnoreCase(s.c_str(), "tarnwold") != 0)
                candidates.push_back({dir, s, dir + "/" + s + "/tarnwold"});
        bool bLake = false;
        for (const CANDIDATE& c : candidates)
        {
            if (!prvIsDirectory(c.layer) || prvPartial(c)) continue;
            char setup[LAYER_FILE_MAX];
            snprintf(setup, sizeof setup, "%s/setup.bin", c.layer.c_str());
            const char* pcPrefix = DD_PATH_u8Attributes(setup) != 255 ? U_CHART_GENERIC_pGetPrefix(setup) : nullptr;
            if (!pcPrefix) continue;
            const char prefix[2] = {pcPrefix[0], pcPrefix[1]};
            char meta[320];
            snprintf(meta, sizeof meta, "%s/%c%cmdata.bin", c.layer.c_str(), prefix[0], prefix[1]);
            if (DD_PATH_u8Attributes(meta) == 255) continue;
            const U32 g = s_state.s_AvailableLayers.u32NumGroups;
            if (!bMerge)
            {
                if (prvAddLayer(slot, c, meta, g))
                {
                    bLake = true;
                    *pbCS = TRUE;
                }
            }
            else if (prvMergeLayer(c, prefix, meta, g, pbCS))
                bLake = true;
        }
        if (bLake)
        {
            if (bMerge) log_me("[%d]%s: lake++", __LINE__, __func__);
            ++s_state.s_AvailableLayers.u32NumGroups;
        }
    }
}
} // namespace

S32 U_CHART_GENERIC_s32FindExistingLayerIndex(const char* cNewLake, const char* cLayerType,
                                              const char* cGroupLakeId, const char* cMapVersion,
                                              BOOLEAN* bNewLake, BOOLEAN* bNewLayer, S32* s32Grouping)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    *s32Grouping = -1;
    *bNewLake = TRUE;
    *bNewLayer = TRUE;
    // The type without its line end.
    char wanted[16];
    snprintf(wanted, sizeof wanted, "%s", cLayerType ? cLayerType : "");
    for (size_t n = strlen(wanted); n > 0 && (wanted[n - 1] == '\r' || wanted[n - 1] == '\n');)
        wanted[--n] = 0;
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    const U32 groups = s_state.s_AvailableLayers.bIsLoaded ? s_state.s_AvailableLayers.u32NumGroups : 0;
    for (U32 g = 0; g <= groups; ++g)
    {
        size_t first = 0;
        while (first < v.size() && v[first].u32Grouping != g)
            ++first;
        if (first == v.size()) continue;
        if (strcmp(v[first].cLakeName, cNewLake) != 0 || strcmp(v[first].cGroupLakeId, cGroupLakeId) != 0)
            continue;
        *bNewLake = FALSE;
        *s32Grouping = (S32)v[first].u32Grouping;
        size_t end = first;
        while (end < v.size() && v[end].u32Grouping == g)
            ++end;
        for (size_t i = first; i < end; ++i)
            if (strcmp(v[i].cLayerType, wanted) == 0)
            {
                *bNewLayer = FALSE;
                DUPLICATE_RECORD d = {};
                memcpy(d.cLayerId, v[i].cLayerId, sizeof d.cLayerId);
                memcpy(d.cPath, v[i].cPath, sizeof d.cPath);
                prvSet(d.cVersion, cMapVersion);
                s_state.s_DuplicateLayers.push_back(d);
                log_me("[%d]%s: duplicate %s %s version %s", __LINE__, __func__, d.cLayerId, d.cPath,
                       d.cVersion);
                return (S32)i;
            }
        log_me("[%d]%s: *bNewLake = %d, add new lake %s %s", __LINE__, __func__, (int)*bNewLake, cNewLake,
               wanted);
        return (S32)end;
    }
    log_me("[%d]%s: *bNewLake = %d, add new lake %s %s", __LINE__, __func__, (int)*bNewLake, cNewLake,
           wanted);
    return -1;
}

void U_CHART_GENERIC_vSetupChartSelect(U32 u32Device0, U32 u32Device1, BOOLEAN* bCS0, BOOLEAN* bCS1,
                                       BOOLEAN* bPQ0, BOOLEAN* bPQ1)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    // The scan only reads the cards, and asks the same folders again for every layer.
    DD_PATH_Batch batch;
    prvResetLayers();
    *bCS0 = *bCS1 = *bPQ0 = *bPQ1 = FALSE;
    BOOLEAN* const pCS[2] = {bCS0, bCS1};
    BOOLEAN* const pPQ[2] = {bPQ0, bPQ1};
    S32 single = -1;
    if (u32Device0 && u32Device1)
    {
        prvScanSlot(0, false, bCS0, bPQ0);
        if (s_state.s_AvailableLayers.records.empty())
            single = 1;
        else
        {
            s_state.s_AvailableLayers.bIsLoaded = TRUE;
            prvScanSlot(1, true, bCS1, bPQ1);
        }
    }
    else if (u32Device0 || u32Device1)
        single = u32Device0 ? 0 : 1;
    if (single >= 0) prvScanSlot((U32)single, false, pCS[single], pPQ[single]);
    log_me("[%d]%s: number of entries = %d, number of lakes = %d\n", __LINE__, __func__,
           (int)s_state.s_AvailableLayers.records.size(), (int)s_state.s_AvailableLayers.u32NumGroups);
    s_state.s_AvailableLayers.bIsLoaded = s_state.s_AvailableLayers.records.empty() ? FALSE : TRUE;
    prvLogRecords(true);
}

void U_CHART_GENERIC_vAddCard(LK_MAP_CARD_TYPE eCard, U32 u32DeviceNum)
{
    if (u32DeviceNum > 1) return;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    DD_PATH_Batch batch; // reads only
    prvRetireLayers();
    char cardName[16];
    const char* pc = U_CHART_GENERIC_pcChartCardName(u32DeviceNum);
    snprintf(cardName, sizeof cardName, "%s", pc ? pc : "");
    std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    log_me("[%d]%s: card type %d, devicenum %d, records %d, card name %s", __LINE__, __func__, (int)eCard,
           (int)u32DeviceNum, (int)v.size(), cardName);
    char root[16];
    snprintf(root, sizeof root, "/mnt/mmc%d/", (int)u32DeviceNum);
    const U32 group = s_state.s_AvailableLayers.u32NumGroups;
    // A record of the card's group; false when the slot has no cache id left.
    auto add =
        [&](const char* pcLake, const char* pcType, const char* pcPath, S32 s32Priority, U32 u32Display)
    {
        if (!prvCacheIdLeft(u32DeviceNum))
        {
            log_me("[%d]%s: slot %d has no cache id left: layer %s skipped", __LINE__, __func__,
                   (int)u32DeviceNum, pcPath);
            return false;
        }
        LAYER_RECORD r = {};
        prvSet(r.cLakeName, pcLake);
        prvSet(r.cGroupLakeId, cardName);
        prvSet(r.cLayerType, pcType);
        prvSet(r.cLayerId, pcType);
        prvSet(r.cVersion, pcType);
        prvSet(r.cCountyName, pcType);
        prvSet(r.cStateName, pcType);
        prvSet(r.cLayerDescriptor, U_CHART_GENERIC_pcFindLayerDescriptor(pcType));
        if (!prvSet(r.cPath, pcPath)) return false;
        r.eCardType = eCard;
        r.u32Grouping = group;
        r.s32Priority = s32Priority;
        r.u32GroupDisplayType = u32Display;
        v.push_back(r);
        U_CHART_GENERIC_vSetCacheID((U32)v.size() - 1, u32DeviceNum);
        return true;
    };
    if (eCard == SKELVAN)
        (void)add(cardName, "AER", root, 5, 2);
    else
        (void)add(cardName, "2D", root, 1, 1);
    if (eCard == TARNWOLDEN_PLUS)
    {
        char plus[24];
        snprintf(plus, sizeof plus, "%s+", cardName);
        (void)add(plus, "AER", (std::string(root) + "aer/").c_str(), 5, 2);
    }
    else if (eCard == NILVARDAS)
    {
        // In the folder's own order; the priority step sorts them.
        if (DIR* d = opendir(DD_PATH_sResolve(root).c_str()))
        {
            while (const dirent* e = readdir(d))
            {
                if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") ||
                    T_NAV_EDIT_s32StrcmpIgnoreCase(e->d_name, "tarnwold") == 0)
                    continue;
                const std::string layer = std::string(root) + e->d_name;
                if (!prvIsDirectory(layer + "/tarnwold")) continue;
                if (add(cardName, e->d_name, (layer + "/").c_str(), prvLiveMappingPriority(e->d_name), 1))
                    U_CHART_GENERIC_vReprioritizeLayerList((U32)v.size() - 1);
            }
            closedir(d);
        }
    }
    // A card whose records were all skipped makes no group.
    if (!v.empty() && v.back().u32Grouping == group) ++s_state.s_AvailableLayers.u32NumGroups;
    if (!v.empty())
    {
        s_state.s_AvailableLayers.bIsLoaded = TRUE;
        prvLogRecords(false);
    }
}
