// Fish targets carried by a ping record: simulated pings bring their targets along. No step of
// the signal chain reads them.
#pragma once
#include "lsvc/l_types.h"

typedef U8 BEAM; // beam of a ping; the history of the average keeps rows 0 to 4

struct FISH_CRITERIA
{
    U8 u8MinPeakAmplitude;
    U8 u8MaxPeakAmplitude;
    BOOLEAN bRemovedFish;
    U32 u32MinElongationUs;
    U32 u32MaxElongationUs;
    U32 u32ElongationUs;
};

struct FISH_TARGET
{
    U32 u32DepthInSamples;
    U8 u8Size;
    U8 u8Peak;
    BEAM beam;
    BOOLEAN bIgnoreThisFish;
    BOOLEAN bMerged; // second per-target flag
    FISH_CRITERIA criteria;
    FISH_TARGET* pPreviousInstance; // the same target in the previous ping
};

struct FISH_TARGET_LIST
{
    U8 u8NumberOfTargets;
    BOOLEAN bSimulatedFishList;
    FISH_TARGET target[6];
};
