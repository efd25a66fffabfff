// The fishing-spot search criteria: the species definitions of a lake's "fish.xml" (species,
// seasons, times of day, their conditions and depth adjustments) and the advanced-search record
// the menu fills. Depths are whole feet; the cell codes are those of the lake's cell records.
#pragma once

constexpr int SFS_MAX_SPECIES = 15;
constexpr int SFS_MAX_SEASONS = 20;
constexpr int SFS_MAX_TIMES_OF_DAY = 23;
constexpr int SFS_MAX_CONDITIONS = 8;
constexpr int SFS_MAX_ADJUSTMENTS = 16;
constexpr int SFS_NO_PROXIMITY = 99; // a proximity type that tests no distance

// One condition: a cell matches when every range holds (signed comparisons) and, with a
// proximity type 0 to 12, the selected distance code is at most m_maxProximityValue.
typedef struct
{
    int m_minDepth, m_maxDepth;         // feet
    int m_minPlaniform, m_maxPlaniform; // plan-curvature code
    int m_minProfile, m_maxProfile;     // profile-curvature code
    int m_minSlope, m_maxSlope;
    int m_minProximityType; // 0 shoreline .. 12 sharp slope; any other value: no distance limit
    int m_maxProximityValue;
    int m_minRegion, m_maxRegion;
} FISH_INFO_SPECIES_SINGLE_SEARCH_INFO;

typedef struct
{
    int s32SearchInfo; // conditions used, at most 8
    FISH_INFO_SPECIES_SINGLE_SEARCH_INFO sSearchInfo[SFS_MAX_CONDITIONS];
    char* cMsg; // not filled
} FISH_INFO_SPECIES_SEARCH_INFO;

// A named adjustment ("Windy", "Murky/Stained"): feet added to every depth range.
typedef struct
{
    char cSearchInfoName[40];
    int s32ChangeInDepth;
    char* cMsg; // not filled
} FISH_INFO_SPECIES_SEARCH_INFO_OTHERS;

typedef struct
{
    FISH_INFO_SPECIES_SEARCH_INFO sFishSpeciesSearchInfo;
    int s32SearchInfoOthers; // adjustments used, at most 16
    FISH_INFO_SPECIES_SEARCH_INFO_OTHERS sOtherInfo[SFS_MAX_ADJUSTMENTS];
} FISH_INFO_SPECIES_CONDITION;

typedef struct
{
    char cFishInfoTimeofDay[30];
    FISH_INFO_SPECIES_CONDITION sSpeciesCondition;
} FISH_INFO_TIME_OF_DAY;

typedef struct
{
    char cFishInfoSeasonName[30];
    int s32FishTimeofDay; // at most 23
    FISH_INFO_TIME_OF_DAY sFishTimeofDay[SFS_MAX_TIMES_OF_DAY];
} FISH_INFO_SEASON;

typedef struct
{
    char cFishSpeciesName[50];
    int s32FishSeason; // at most 20
    FISH_INFO_SEASON sFishSeason[SFS_MAX_SEASONS];
} SINGLE_FISH_INFO;

typedef struct
{
    int s32MaxFishInfo; // species, at most 15
    SINGLE_FISH_INFO sFishInfo[SFS_MAX_SPECIES];
} SFS_FISH_SEARCH_INFO;

// The advanced-search criteria (flags 0 or not 0). Region codes: main lake/channel 1, inlets 2,
// coves/bays with inlets 3, coves/bays/side channel 4.
typedef struct
{
    int bEntireLake;
    int bInlets;
    int bMainLakeChannel;
    int bCovesBaysWithInlets;
    int bCovesBaysSideChannel;
    int s32DepthEnum; // 1 shallower than lower, 2 deeper than lower, 3 lower..higher, else none
    int s32DepthLower, s32DepthHigher; // feet
    int bFlat, bGradual, bModerate, bSharp, bVerySharp;
    int bNorth, bNortheast, bNorthwest, bSouth, bSoutheast, bSouthwest, bEast, bWest;
    int s32SunExposure;         // the code a cell must have: 1 sunniest, 2 shadiest
    int s32Season;              // 0 no test; 1 spring, 2 summer, 3 autumn
    int s32TimeOfDay;           // 1 morning, 2 midday, 3 afternoon
    int s32ProximityEnum;       // 1 closer than, 2 farther than, else any band
    int s32ProximityDistance;   // metres: 25, 50, 100, 250 or 500
    int s32ProximitySearchType; // 0..12 the distance attribute; any other value no test
    int bPointsHumps, bInsideBends, bLedgesLips, bBasesOfDropoffs;
    int bSpotsOnSpots;
} CAdvancedSearchData;
