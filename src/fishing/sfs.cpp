#include "fishing/sfs.h"
#include "fishing/latlong_utmconversion.h"
#include "system/h_database.h"

// No fishing-spot lake is loaded until the search is built.
BOOLEAN Sfs_IsLakeLoaded(void)
{
    return FALSE;
}

void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                   BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage, S32* s32TotalResult)
{
    if (pLakeName) pLakeName[0] = 0;
    if (bIsLoaded) *bIsLoaded = FALSE;
    if (pLoadingTimer) *pLoadingTimer = 0;
    if (pLoadingPercentage) *pLoadingPercentage = 0;
    if (bIsSearching) *bIsSearching = FALSE;
    if (pSearchingTimer) *pSearchingTimer = 0;
    if (pSearchPercentage) *pSearchPercentage = 0;
    if (s32TotalResult) *s32TotalResult = 0;
}

void Sfs_ClearSearchResult(void)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), TRUE, P_NORMAL);
}

void Sfs_vUTMtoLatLon(double dUTMx, double dUTMy, double* pdLat, double* pdLon, int u32Zone)
{
    ConvertUTMtoLatLonDouble(dUTMx, dUTMy, pdLat, pdLon, u32Zone);
}
