// The shoreline front end: forwards to the wrapper of the loaded card.
#include "chart/u_shorelineextractor.h"
#include "chart/u_tzwslwrapper.h"

// Keeps no state of its own: the box and cell list sit in the wrapper's static record, so tiling
// must come before fetching points.
BOOLEAN U_SHORELINEEXTRACTOR_bNilvardaSLAviable(void)
{
    return U_TZWSLWRAPPER_bNilvardaSLAviable();
}

BOOLEAN U_SHORELINEEXTRACTOR_bPrepareSLTiling(double dLatMin, double dLatMax, double dLongMin,
                                              double dLongMax)
{
    // Stops before the wrapper overwrites its box and empties its cell list, which it does ahead
    // of its own card check.
    if (!U_TZWSLWRAPPER_bNilvardaSLAviable()) return FALSE;
    return U_TZWSLWRAPPER_bPrepareSLTiling(dLatMin, dLatMax, dLongMin, dLongMax);
}

S32 U_SHORELINEEXTRACTOR_s32GetSL(double* pdAddLat, double* pdAddLong, float* pfAddDpt, float* pfAddBT,
                                  S32 s32AddIndex, S32 s32AddBufferSize)
{
    // Without a card the wrapper itself returns 0.
    return U_TZWSLWRAPPER_s32GetSL(pdAddLat, pdAddLong, pfAddDpt, pfAddBT, s32AddIndex, s32AddBufferSize);
}
