// The fishing-spot search and its menu, as far as the navigation task uses them.
#pragma once
#include "fishing/u_sfs.h"
#include "lsvc/l_types.h"

BOOLEAN Sfs_IsLakeLoaded(void);
void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                   BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage, S32* s32TotalResult);
// Clears the search result (none is kept until the search is built) and writes CSMR TRUE so
// that the chart images are rendered again.
void Sfs_ClearSearchResult(void);
// Degrees of an easting and northing in a UTM zone (WGS-84); zone 0 writes nothing.
void Sfs_vUTMtoLatLon(double dUTMx, double dUTMy, double* pdLat, double* pdLon, int u32Zone);
// Opens the fishing-spot menu for lake u32Index of the card lake list.
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index);
// TRUE while the fishing-spot menu layer is shown.
BOOLEAN T_PELLANDORIX_bMenuIsUp(void);
// Sets the shown flag; the navigation task clears it after taking the menu's keys and layer
// away. Any thread.
void T_PELLANDORIX_vResetPellandorixMenuStatus(BOOLEAN bUp);
