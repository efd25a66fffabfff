// The fishing-spot search and its menu, as far as the navigation task uses them.
#pragma once
#include "lsvc/l_types.h"

BOOLEAN Sfs_IsLakeLoaded(void);
void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                   BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage, S32* s32TotalResult);
// Index of the first lake-list record after s32Index whose name starts with cNewLake, or -1.
S32 U_SFS_s32ExistingLakeIndex(char* cNewLake, S32 s32Index);
// Opens the fishing-spot menu for lake u32Index of the card lake list.
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index);
