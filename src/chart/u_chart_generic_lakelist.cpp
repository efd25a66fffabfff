// The lake lists' records for the lake selection: the fishing-spot card list (type 1) and the
// lake-chart card list (type 0) that U_CHART_GENERIC_bLoadTWLakeList loads. This build reads no
// lake-chart lake list, so type 0 has no record: names are null, info lines empty, positions
// and scales 0. Every reader takes RES_CHART_GENERIC, the lock of the lists.
#include "chart/u_chart_generic.h"
#include "fishing/u_sfs.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"

namespace
{
bool prvFishingSpot(U32 u32Type)
{
    return u32Type != 0;
}
} // namespace

BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 u32Index, U32 u32Type)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return prvFishingSpot(u32Type) ? U_SFS_bIsRecordValid(u32Index) : FALSE;
}

const char* U_CHART_GENERIC_pcLakeListGetName(U32 u32Index, U32 u32Type)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return prvFishingSpot(u32Type) ? U_SFS_pGetLakeName(u32Index) : nullptr;
}

BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return FALSE;
}

double U_CHART_GENERIC_dLakeListGetLatitude(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return 0.0;
}

double U_CHART_GENERIC_dLakeListGetLongitude(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return 0.0;
}

S32 U_CHART_GENERIC_s32LakeListGetChartScale(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return 0;
}

const char* U_CHART_GENERIC_pcLakeListGetInfo1(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return "";
}

const char* U_CHART_GENERIC_pcLakeListGetInfo2(U32 u32Index)
{
    (void)u32Index;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return "";
}
