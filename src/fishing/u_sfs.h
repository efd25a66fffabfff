// The fishing-spot card lake list: which slots hold fishing-spot cards and the lakes on them.
// The list is rebuilt by the navigation task only; readers take no lock (the chart adapter
// reads it under its own mutex).
#pragma once
#include "lsvc/l_types.h"

// One lake of a card's "lakes/lakelist.txt".
typedef struct PQLakeListItemTag
{
    char cLakeName[128]; // '[' and ']' among the first 40 characters made '-'
    char cPath[20];      // "/mnt/mmc0/lakes" or "/mnt/mmc1/lakes"
    char cLakeDir[20];   // the lake's directory inside cPath; empty when the card has too few
    double dLon1, dLat1; // south-west corner of the lake grid, degrees
    double dLon2, dLat2;
    double dLon3, dLat3;
    double dLon4, dLat4;
} PQLakeListItem;

typedef struct PQLakeListTag
{
    BOOLEAN bIsLoaded;
    U32 u32NumRecords;
    PQLakeListItem* pRecord; // one partition block of u32NumRecords records
} PQLakeList;

enum SFS_CARD_LOCATION : U32
{
    MMC0 = 0,
    MMC1 = 1,
    BOTH = 2
};

// TRUE when "/mnt/mmc<u32DeviceNum>/lakes/lakelist.txt" exists.
BOOLEAN U_SFS_bIsPellandorixCard(U32 u32DeviceNum);
// Rebuilds the list from slot 0, slot 1 or both (a lake on both cards is listed once, with
// slot 0's path). FALSE, with the list empty and unloaded, when a list file or lakes directory
// is missing or the list is larger than one partition block. Navigation task.
BOOLEAN U_SFS_bLoadLakeList(U32 eCardLocation);
// Index of the first record after s32Index whose whole name is cNewLake (trailing blanks of
// either ignored), or -1; the list is sorted by name, so the search stops at the first greater
// name. -1 searches from the start.
S32 U_SFS_s32ExistingLakeIndex(char* cNewLake, S32 s32Index);
BOOLEAN U_SFS_bIsRecordValid(U32 u32Index);
// Fields of a record; null when the list is not loaded or the index is out of range. Valid
// until the next U_SFS_bLoadLakeList.
char* U_SFS_pGetPath(U32 u32Index);
char* U_SFS_pGetLakeName(U32 u32Index);
char* U_SFS_pGetLakeDirectory(U32 u32Index);
// Records of the loaded list; 0 when it is not loaded.
U32 U_SFS_u32NumberOfRecords(void);
