// The map generator's store function.
#include "chart/u_mapgenerator.h"
#include "system/h_database.h"

// Stores CACD before CALL and drops both results.
BOOLEAN U_MAPGENERATOR_bSetQzrUpdated(void)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CACD"), TRUE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CALL"), TRUE, P_NORMAL);
    // Returned even when a store fails.
    return TRUE;
}
