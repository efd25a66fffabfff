#include "chart/t_chart_select.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include <atomic>

// The layered card's layer lists are not read yet, so there is no layer to choose: the lists
// never open.
namespace
{
// Set by a pick of the lists (none opens in this build), read and cleared by the chart task.
std::atomic<BOOLEAN> s_abManual[3];

void prvNoLayers(const char* pcList)
{
    log_me("chart select: no %s layers", pcList);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
} // namespace

void T_CHART_SELECT_vSetupMenuOverlayExpress(void)
{
    prvNoLayers("overlay");
}

void T_CHART_SELECT_vSetupMenuOverlayMain(void)
{
    prvNoLayers("overlay");
}

void T_CHART_SELECT_vSetupMenuBase(void)
{
    prvNoLayers("base");
}

BOOLEAN T_CHART_SELECT_bIsLayerListUp(void)
{
    return FALSE;
}

void T_CHART_SELECT_vCleanUp(void)
{
    log_me("chart select: lists cleaned up");
}

BOOLEAN T_CHART_SELECT_bIsManual(CS_LAYER_TYPE eLayer)
{
    return eLayer >= Base && eLayer <= OverlayR ? s_abManual[eLayer].load() : FALSE;
}

void T_CHART_SELECT_vResetManual(CS_LAYER_TYPE eLayer)
{
    if (eLayer >= Base && eLayer <= OverlayR) s_abManual[eLayer] = FALSE;
}
