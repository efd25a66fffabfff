// The lake lists of the lake selection: the lakes of the lake-chart cards in the layer list (read
// from their lakelist.txt files) and, passed through, the fishing-spot card's list; the chart
// scale that shows a whole lake, and the layered-card lake nearest the boat.
//
// "<layer record's path>tarnwold/lakelist.txt": a header line, then one lake per line, at most
// 255 characters: name TAB county TAB latitude longitude width height acres (numbers separated
// by white space) and an optional mark ("TV..." for a high-definition lake). Lines that do not
// hold the seven fields before the mark, and lines longer than 255 characters, are not lakes.
#include "chart/u_chart_generic_priv.h"
#include "fishing/u_sfs.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "platform/dd_path.h"
#include "position/nv.h"
#include "system/h_database.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace chart_generic;

namespace
{
struct TWLakeListItem
{
    char cLakeName[64];
    char cCounty[64];
    double dLat, dLon; // degrees
    U32 u32Width, u32Height;
    U32 u32Acres; // 0 when unknown
    BOOLEAN bTreVun;
};

struct TWLakeList
{
    BOOLEAN bIsLoaded = FALSE;
    std::vector<TWLakeListItem> records;
};
TWLakeList s_TWLakeList;
std::vector<TWLakeListItem> s_RetiredLakes; // the list before the last load
char s_cInfo1[80], s_cInfo2[80];

struct FILE_CLOSER
{
    void operator()(FILE* f) const { fclose(f); }
};

// One lake of a line; false for a line that is no lake.
bool prvLake(char* line, TWLakeListItem* pLake)
{
    line[strcspn(line, "\r\n")] = 0;
    TWLakeListItem l = {};
    int width = 0, height = 0, acres = 0;
    char mark[16] = "";
    if (sscanf(line, "%63[^\t] %63[^\t] %lf %lf %d %d %d %15[^\t]", l.cLakeName, l.cCounty, &l.dLat, &l.dLon,
               &width, &height, &acres, mark) < 7)
        return false;
    l.u32Width = width > 0 ? (U32)width : 0;
    l.u32Height = height > 0 ? (U32)height : 0;
    l.u32Acres = acres > 0 ? (U32)acres : 0;
    l.bTreVun = strncmp(mark, "TV", 2) == 0 ? TRUE : FALSE;
    *pLake = l;
    return true;
}

// The next line of at most 255 characters; a longer one is read to its end and left out.
bool prvLine(FILE* f, char (&line)[256], bool* pbWhole)
{
    if (!fgets(line, sizeof line, f)) return false;
    *pbWhole = strchr(line, '\n') || feof(f);
    if (*pbWhole) return true;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n')
    {
    }
    return true;
}

// The lakes of a list file: one for a lake directory, every line for a whole card.
void prvReadList(FILE* f, bool bOneLake)
{
    char line[256];
    bool bWhole = true;
    if (!prvLine(f, line, &bWhole)) return;
    while (prvLine(f, line, &bWhole))
    {
        TWLakeListItem lake;
        if (!bWhole || !prvLake(line, &lake)) continue;
        s_TWLakeList.records.push_back(lake);
        if (bOneLake) return;
    }
}

const TWLakeListItem* prvValidLake(U32 u32Index)
{
    if (prvKind() != CSM_TARNWOLDEN || !s_TWLakeList.bIsLoaded || u32Index >= s_TWLakeList.records.size())
        return nullptr;
    return &s_TWLakeList.records[u32Index];
}

bool prvFetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}

// A lake whose position the metadata does not give as degrees is never the nearest.
F32 prvDistance(const POINT& boat, const LAYER_RECORD& r)
{
    const POSITION pos = {r.dLat, r.dLon};
    POINT mm = {0, 0};
    if (!(std::fabs(r.dLat) <= 90.0) || !(std::fabs(r.dLon) <= 180.0) || !NV_OK(nv_DegrToMeter(&pos, &mm)))
        return FLT_MAX;
    return T_NAV_fDistanceBetweenPoints(&boat, &mm);
}
} // namespace

BOOLEAN U_CHART_GENERIC_bLoadTWLakeList(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    DD_PATH_Batch batch; // reads only: the groups' lists lie in the same folders
    s_RetiredLakes.swap(s_TWLakeList.records);
    s_TWLakeList.records.clear();
    s_TWLakeList.bIsLoaded = FALSE;
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    if (!s_state.s_AvailableLayers.bIsLoaded || s_state.s_AvailableLayers.u32NumGroups == 0) return TRUE;
    size_t start = 0;
    for (U32 g = 0; g < s_state.s_AvailableLayers.u32NumGroups; ++g)
        for (size_t i = start; i < v.size(); ++i)
        {
            if (v[i].u32Grouping != g) continue;
            const std::string name = std::string(v[i].cPath) + "tarnwold/lakelist.txt";
            // Most groups have no list, and the batch's lookup has already found that.
            if (DD_PATH_u8Attributes(name.c_str()) == 255) continue;
            std::unique_ptr<FILE, FILE_CLOSER> f(fopen(DD_PATH_sResolve(name.c_str()).c_str(), "r"));
            if (!f) continue;
            prvReadList(f.get(), v[i].eCardType == CHARTSELECT);
            start = i + 1;
            break;
        }
    s_TWLakeList.bIsLoaded = s_TWLakeList.records.empty() ? FALSE : TRUE;
    log_me("[%d]%s: %d lakes", __LINE__, __func__, (int)s_TWLakeList.records.size());
    return TRUE;
}

U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type)
{
    if (u32Type != 0) return U_SFS_u32NumberOfRecords();
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return prvKind() == CSM_TARNWOLDEN && s_TWLakeList.bIsLoaded ? (U32)s_TWLakeList.records.size() : 0;
}

BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 u32Index, U32 u32Type)
{
    if (u32Type != 0) return U_SFS_bIsRecordValid(u32Index);
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return prvValidLake(u32Index) ? TRUE : FALSE;
}

const char* U_CHART_GENERIC_pcLakeListGetName(U32 u32Index, U32 u32Type)
{
    if (u32Type != 0) return U_SFS_pGetLakeName(u32Index);
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    return p ? p->cLakeName : nullptr;
}

BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    return p ? p->bTreVun : FALSE;
}

const char* U_CHART_GENERIC_pcLakeListGetInfo1(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    if (!p)
        s_cInfo1[0] = 0;
    else if (p->u32Acres > 0)
        snprintf(s_cInfo1, sizeof s_cInfo1, "%s County", p->cCounty);
    else
        snprintf(s_cInfo1, sizeof s_cInfo1, "%s", p->cCounty);
    return s_cInfo1;
}

const char* U_CHART_GENERIC_pcLakeListGetInfo2(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    if (!p || p->u32Acres == 0)
        s_cInfo2[0] = 0;
    else
        snprintf(s_cInfo2, sizeof s_cInfo2, p->bTreVun ? "Hi-Def TreVun, %.0f Acres" : "%.0f Acres",
                 (double)p->u32Acres);
    return s_cInfo2;
}

double U_CHART_GENERIC_dLakeListGetLatitude(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    return p ? p->dLat : 0.0;
}

double U_CHART_GENERIC_dLakeListGetLongitude(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const TWLakeListItem* p = prvValidLake(u32Index);
    return p ? p->dLon : 0.0;
}

S32 U_CHART_GENERIC_s32LakeListGetChartScale(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (prvKind() != CSM_TARNWOLDEN) return 0;
    S32 v = 0;
    if (const TWLakeListItem* p = prvValidLake(u32Index))
    {
        // The screen's 800 x 480 pixels.
        const double w = (float)p->u32Width * 0.00125, h = (float)p->u32Height * 0.0020833333333333333;
        const double d = std::max(w, h) * 565.6;
        v = d >= 2147483647.0 ? 2147483647 : (S32)d;
    }
    return std::min(31, std::max(8, U_NAV_nIntLog2(v) + 4));
}

void U_CHART_GENERIC_vFindClosestLake(U32* u32BaseLayer, S32* s32OverlayLayer)
{
    *u32BaseLayer = 0;
    *s32OverlayLayer = -1;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    POINT boat = {0, 0};
    if (!s_state.s_AvailableLayers.bIsLoaded || v.empty() || !prvFetchS32(FCID("ILAT"), &boat.y) ||
        !prvFetchS32(FCID("ILON"), &boat.x))
        return;
    size_t first = 0;
    while (first < v.size() && v[first].eCardType != CHARTSELECT)
        ++first;
    F32 best = prvDistance(boat, v[first < v.size() ? first : 0]);
    size_t answer = 0, search = 0;
    for (U32 g = 1; g < s_state.s_AvailableLayers.u32NumGroups; ++g)
        for (size_t i = search; i < v.size(); ++i)
        {
            if (v[i].u32Grouping != g || v[i].eCardType != CHARTSELECT) continue;
            const F32 d = prvDistance(boat, v[i]);
            if (d < best) best = d, answer = i;
            search = i + 1;
            break;
        }
    *u32BaseLayer = (U32)answer;
    S32 aerial = -1;
    for (size_t i = answer; i < v.size() && v[i].u32Grouping == v[answer].u32Grouping; ++i)
        if (strncmp(v[i].cLayerType, "AER", 3) == 0) aerial = (S32)i;
    if (aerial >= 0)
    {
        *u32BaseLayer = (U32)aerial;
        *s32OverlayLayer = (S32)answer;
    }
}
