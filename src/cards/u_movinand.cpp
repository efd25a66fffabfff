#include "cards/u_movinand.h"

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId)
{
    // No internal chart storage is fitted: nothing to read.
    (void)u32DeviceId;
    return MOVINAND_STATE_UNKNOWN;
}
