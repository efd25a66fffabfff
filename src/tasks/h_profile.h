// Setting profiles: three chart profiles of 20 settings and three sonar profiles of 37, kept
// in memory and persisted through store items (profile p = 1..3: chart pair k in S p (k+1),
// e.g. S101..S120; the sonar pairs in Sp21..Sp59). SUPC / SUPS hold the current profile
// number 0..2 (other values count as 0). All calls return TRUE unless stated; store writes
// use priority 2.
#pragma once
#include "system/datadict.h"
#include "ui/menu_priority.h"

struct FCID_DB_PAIR
{
    FOURCHARID fcid;
    DB_DATA_TYPE value;
};
struct CHART_PROFILE_TYPE
{
    FCID_DB_PAIR Settings[20];
};
struct SONAR_PROFILE_TYPE
{
    FCID_DB_PAIR Settings[37];
};

// All three profiles set to the defaults, then each stored item replaces its value; the
// profile numbered by SUPC (SUPS) becomes current.
BOOLEAN H_PROFILE_bLoadChartProfile(void);
BOOLEAN H_PROFILE_bLoadSonarProfile(void);
// Every value of the three profiles into its store item.
BOOLEAN H_PROFILE_bSaveChartProfile(void);
BOOLEAN H_PROFILE_bSaveSonarProfile(void);
// Switch to profile nSelectProfile (0..2): writes each value that differs from the current
// profile's. FALSE, nothing done, before a profile is loaded or for another number.
BOOLEAN H_PROFILE_bUpdateChartMenuSetting(int nSelectProfile);
BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(int nSelectProfile);
// A menu item edited value: stored at its setting's pair of the current profile. FALSE when
// the item has no row, its setting is not in the profile, or no profile is current.
BOOLEAN H_PROFILE_bSaveChartMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value);
BOOLEAN H_PROFILE_bSaveSonarMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value);
// Settings changed outside the menus (SSMD, SSWA, SSSS, SSSN, SSSL, SITM, SDSS, SDSN, SDSL,
// SDSC for sonar; SLAY for chart). Other ids: TRUE, nothing changes. Sonar: FALSE when no
// profile is current.
BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
// Writes each value of the current profile that differs from the default table's.
BOOLEAN H_PROFILE_bRestoreChartMenuSetting(void);
BOOLEAN H_PROFILE_bRestoreSonarMenuSetting(void);
// The default table into all three profiles (the current one stays current).
BOOLEAN H_PROFILE_bResetChartMenuSetting(void);
BOOLEAN H_PROFILE_bResetSonarMenuSetting(void);
// Refresh the default tables from the store (a missing item keeps its default).
void H_PROFILE_vSetChartDefaultValue(void);
void H_PROFILE_vSetNavDefaultValue(void);
void H_PROFILE_vSetChartLayerDefaultValue(void);
void H_PROFILE_vSetSonarDefaultValue(void);
