#include "fishing/sfs.h"

// The card lake list is not read yet: no lake matches.
S32 U_SFS_s32ExistingLakeIndex(char* cNewLake, S32 s32Index)
{
    (void)cNewLake;
    (void)s32Index;
    return -1;
}
