#include "chart/t_chart_select.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"

// The layered card's layer lists are not read yet, so there is no layer to choose: the lists
// never open.
namespace
{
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
