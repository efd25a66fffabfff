// The map generator's store function: a fishing-spot result waits while the chart cursor moves.
#pragma once
#include "lsvc/l_types.h"

// Publishes the boolean items CACD and CALL as TRUE (priority 2); TRUE. Any thread.
BOOLEAN U_MAPGENERATOR_bSetQzrUpdated(void);
