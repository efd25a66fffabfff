// The record one ping carries from step to step of the sonar chain. Sample lines are plain
// byte arrays (one unsigned 8-bit amplitude per sample period) owned by the caller.
#pragma once
#include "lsvc/l_types.h"
#include "sonar/s_fishhistory.h"

struct SONAR_PING_LOCATION
{
    BOOLEAN bPositionValid;
    S32 s32LongitudeMM; // Mercator millimetres
    S32 s32LatitudeMM;
};

struct PING_DESCRIPTOR
{
    BEAM Beam;
    U8 u8AdcChannel;
    U8 u8TransmitCycles;
    U8 u8TransmitPower;
    U32 u32NumberOfSamples;
    U8* pu8RawSonarData; // caller-owned
    U8* pu8TvgdData;     // after time-varied gain, caller-owned
    BOOLEAN bSimulated;
    U32 u32SamplePeriodMicroSeconds;
    U16 u16MilliSecondsBetweenPings;
    U16 u16MilliSecondsBeforeNextPing;
    FISH_TARGET_LIST SimulatedFishList;
    SONAR_PING_LOCATION Location;
    float fDepthMetres;
    float fDepthOffsetFeet;
    U8 u8NoiseLevel;
    U8 u8PeakNoiseLevel;
    U8 u8Transducer;
    U32 u32TransmitFrequencyHertz;
    U32 u32TimeStampMilliSeconds;
    U8 u8BandwidthControl;
    U32 u32PingIndex;
    BOOLEAN bReversePing;
    U32 u32PPIPositionInfo; // for the plan-position display
};
