#pragma once
#include "system/datadict.h"

// The orderly shutdown: sends CMD_ID_SHUTDOWN to the mailbox of every task item (ids
// beginning with T) except TKBD, TNVR and the ids of pfcidNoKillList (ended by 0, may be
// null), waiting at most 500 ms for each acknowledgement; then to the NVRAM task, which saves
// the settings, waiting for it without limit. Returns afterwards; the caller ends the process
// (U_RESET_vReset) or goes on with its own work. One shutdown at a time.
void U_SHUTDOWN_vShutdown(const FOURCHARID* pfcidNoKillList);
