// The chart-source adapter's built-in vector-tile chart: its open, its render and the base-map
// data queries. The vector-tile engine is not part of this build: the file never passes its
// check, so the open leaves the kind of the close and a render draws nothing.
#include "chart/u_chart_generic_priv.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <atomic>

using namespace chart_generic;

void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)u32Index, (void)nMapX, (void)nMapY, (void)bBaseMap;
    U_CHART_GENERIC_vChartCardClose();
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), (U32)prvKind(), P_NORMAL);
}

namespace chart_generic
{
ERRORCODE U_CHART_GENERIC_vRenderChart_TsTestChartData(struct tag_NAV_VIEW_INFO* pNVI)
{
    (void)pNVI;
    return 0x8100;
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
