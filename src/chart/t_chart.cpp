#include "chart/t_chart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"

// Until the chart task renders into its image cache there is nothing to invalidate or
// reload: these log the request so that a run shows it was made.
void T_CHART_vReRenderAll(void)
{
    log_me("chart: render all again");
}

BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight)
{
    static BOOLEAN s_abRegistered[2] = {FALSE, FALSE};
    s_abRegistered[bRight ? 1 : 0] = bRegister;
    return TRUE;
}

void T_CHART_vChartDeclutter(void)
{
    log_me("chart: declutter");
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_CHART_vReloadCharts(U32 language)
{
    log_me("chart: reload charts, language %u", (unsigned)language);
}
