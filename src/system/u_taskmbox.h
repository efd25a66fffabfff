// A task publishes its mailbox number under its T id once; a second publisher is fatal.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"

// Publishes mbox under fcid (priority 2, D_MAILBOX, never expires). When the id already
// holds a value or the write is refused: the fatal error pcFatalText.
void U_TASKMBOX_vPublish(FOURCHARID fcid, MBOX mbox, const char* pcFatalText);
// The mailbox published under fcid, or 0 when it is missing or not valid.
MBOX U_TASKMBOX_mboxFetch(FOURCHARID fcid);
