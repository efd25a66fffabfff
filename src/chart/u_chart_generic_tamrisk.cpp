// The chart-source adapter's built-in vector-tile chart: its instance and open, the render
// (not built yet: it draws nothing) and the base-map data queries (not built yet: no file
// passes their check).
#include "chart/u_chart_generic_priv.h"
#include "graphics/color.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "tamrisk/kimfile.h"
#include <atomic>
#include <cstdio>

using namespace chart_generic;

namespace
{
// The fixed directory of the built-in file set (not the data directory setting), its base name.
const char TAMRISK_DIRECTORY[] = "/usr/lorvat/";
const char TAMRISK_BASE_NAME[] = "jqbmus";
constexpr int TARGET_WIDTH = 1024, TARGET_HEIGHT = 768;

TamriskInstance s_ChartInstance_TBTestChartData;
COLOR s_acolTamriskTarget[TARGET_WIDTH * TARGET_HEIGHT];
} // namespace

void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)u32Index, (void)nMapX, (void)nMapY, (void)bBaseMap;
    U_CHART_GENERIC_vChartCardClose();
    char path[64];
    snprintf(path, sizeof path, "%s%s.kim", TAMRISK_DIRECTORY, TAMRISK_BASE_NAME);
    if (KimFile_Check(path))
    {
        {
            L_MUTEX_Guard lock(RES_CHART_GENERIC);
            TamriskInstance& t = s_ChartInstance_TBTestChartData;
            if (!t.kimFile) t.kimFile = KimFile_Open(path);
            const char* pcBuild = KimFile_BuildNumber(t.kimFile);
            fprintf(stderr, "part number is %d-%d\n", (int)KimFile_PartNumberMajor(t.kimFile),
                    (int)KimFile_PartNumberMinor(t.kimFile));
            fprintf(stderr, "build number is %s\n", pcBuild ? pcBuild : "** not defined **");
            t.Bitmap = {TARGET_WIDTH, TARGET_HEIGHT, s_acolTamriskTarget};
            const COLOR fill = gCOLOR_pcolColorTable[34];
            for (COLOR& c : s_acolTamriskTarget)
                c = fill;
        }
        prvSetKind(CSM_TAMRISKBASEMAP);
        prvNudgeZoom();
    }
    prvPublishKind();
}

namespace chart_generic
{
ERRORCODE U_CHART_GENERIC_vRenderChart_TsTestChartData(struct tag_NAV_VIEW_INFO* pNVI)
{
    (void)pNVI;
    return 0x8100;
}

const TamriskInstance* prvTamriskInstance(void)
{
    return &s_ChartInstance_TBTestChartData;
}
} // namespace chart_generic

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
