#include "chart/u_chart_generic.h"
#include <atomic>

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
