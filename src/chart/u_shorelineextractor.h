// The front end of the shoreline reader (chart/u_tzwslwrapper.h) for the shoreline of the card
// loaded there.
#pragma once
#include "lsvc/l_types.h"

// A card's shoreline is loaded.
BOOLEAN U_SHORELINEEXTRACTOR_bNilvardaSLAviable(void);
// FALSE without a loaded card; else the wrapper's tiling of the box.
BOOLEAN U_SHORELINEEXTRACTOR_bPrepareSLTiling(double dLatMin, double dLatMax, double dLongMin,
                                              double dLongMax);
// The wrapper's shoreline points.
S32 U_SHORELINEEXTRACTOR_s32GetSL(double* pdAddLat, double* pdAddLong, float* pfAddDpt, float* pfAddBT,
                                  S32 s32AddIndex, S32 s32AddBufferSize);
