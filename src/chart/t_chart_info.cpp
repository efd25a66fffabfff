#include "chart/t_chart_info.h"
#include "lsvc/l_utils.h"

// The chart-information task comes later: requests are logged.
void T_CHART_INFO_vHandlePortInfoMenu(POINT* pptMM, POSITION* pPos)
{
    (void)pPos;
    log_me("chart info: port information at %d %d", pptMM ? (int)pptMM->x : 0, pptMM ? (int)pptMM->y : 0);
}

void T_CHART_INFO_vRequest(POINT* pptMM, POSITION* pPos)
{
    (void)pPos;
    log_me("chart info: objects at %d %d", pptMM ? (int)pptMM->x : 0, pptMM ? (int)pptMM->y : 0);
}

void T_CHART_INFO_vAddNearestTargetVessel(void)
{
    log_me("chart info: nearest target vessel offered");
}
