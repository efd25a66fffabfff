// The navigation task started afresh for one test case: an empty store (with the conversion
// tables, the run state, the alarm mailbox and a clock time), the task's start on its own
// thread and no navigation data.
#pragma once
#include "lsvc/gen/lsvc.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"

inline void NavStart_vFresh(void)
{
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    RunAsTask(NAVTASK, T_NAV_vInit);
    RunAsTask(NAVTASK, [] { T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE); });
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
}
