// The internal chart storage's state as the cards subsystem reports it.
#pragma once
#include "lsvc/l_types.h"

enum MOVINAND_STATE
{
    MOVINAND_STATE_UNKNOWN = 0,
    MOVINAND_STATE_TESSIVANE = 5,
};

// The state of internal chart storage u32DeviceId, read once and cached. A unit without such
// storage (the host) reports MOVINAND_STATE_UNKNOWN.
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
