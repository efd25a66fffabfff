// A stored column of sonar samples and its two operations.
#pragma once
#include "lsvc/l_types.h"
#include "sonar/h_ping.h"

struct TSU_STORE_COLUMN
{
    U8 u8SampleFactor;
    U32 u32SamplesInStore;
    U8* au8Data; // owned by whoever set up the column; never exchanged by the calls below
    SONAR_PING_LOCATION Location;
    float fDepthMetres;
    U32 u32SmoothedDepthInSamples;
    BOOLEAN bNoiseTooHighForBlend;
    U32 u32TimeStamp;
    U32 u32TSUDataLength; // bytes of au8Data
};

// Empties a column: factor 1, no samples, depth 0, position invalid, time 0, and the first
// u32TSUDataLength bytes of au8Data (when there is one) zero. The smoothed depth, the
// coordinates, the buffer and its length stay.
void S_TSU_vResetColumn(TSU_STORE_COLUMN* pTsuColumn);

// Makes DestColumn a copy of SrcColumn that keeps its own buffer: the record is copied, the
// buffer pointer restored, then the source's u32TSUDataLength bytes copied into it (so the
// destination also takes the source's length). TRUE when copied; FALSE, the destination
// untouched, when either buffer is missing or the destination's is smaller than the source's.
BOOLEAN S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN* DestColumn, TSU_STORE_COLUMN* SrcColumn);
