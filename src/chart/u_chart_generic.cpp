#include "chart/u_chart_generic.h"
#include "system/h_database.h"
#include "system/state.h"
#include <atomic>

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

BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TARNWOLDEN;
}

BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TAMRISKBASEMAP;
}

// The lake-chart card reader keeps no lake list or layer list yet.
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type)
{
    (void)u32Type;
    return 0;
}

U32 U_CHART_GENERIC_u32NumOfRecords(void)
{
    return 0;
}

// Set by the base-map copy of the chart task; nothing copies in this build.
static std::atomic<U32> s_u32UpdatePercent{0};

U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath)
{
    (void)cPath;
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
