#include "chart/t_chart_select.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"

// The layered card's overlay list is not read yet, so there is no overlay to choose.
void T_CHART_SELECT_vSetupMenuOverlayExpress(void)
{
    log_me("chart select: no overlay layers");
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
