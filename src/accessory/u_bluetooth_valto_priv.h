// Shared by the two files of the anchor protocol: the handlers the dispatch table names.
#pragma once
#include "accessory/valtotypes.h"

typedef int (*valtoMethodFunc)(valtoMessage*);

// One Cmd and one Rsp handler per method, the Notify handlers of the five notify methods,
// the error handler (Notify of every other method) and the NAK handler (every method).
#define VALTO_DECLARE_NOTIFY_NOTIFY(e) int U_BLUETOOTH_VALTO_nHandle##e##Notify(valtoMessage* pValtoMessage);
#define VALTO_DECLARE_NOTIFY_ERROR(e)
#define VALTO_DECLARE_HANDLERS(e, name, cmd, rsp, ntf, kind, once, hc, hn)                                   \
    int U_BLUETOOTH_VALTO_nHandle##e##Cmd(valtoMessage* pValtoMessage);                                      \
    int U_BLUETOOTH_VALTO_nHandle##e##Rsp(valtoMessage* pValtoMessage);                                      \
    VALTO_DECLARE_NOTIFY_##hn(e)
VALTO_METHOD_LIST(VALTO_DECLARE_HANDLERS)
#undef VALTO_DECLARE_HANDLERS
#undef VALTO_DECLARE_NOTIFY_NOTIFY
#undef VALTO_DECLARE_NOTIFY_ERROR
// Prints the record's ids and masks; -1.
int U_BLUETOOTH_VALTO_nHandleError(valtoMessage* pValtoMessage);
int U_BLUETOOTH_VALTO_nHandleNak(valtoMessage* pValtoMessage);

// The Notify cell of a method: its own handler or the error handler.
#define VALTO_NOTIFY_CELL_NOTIFY(e) U_BLUETOOTH_VALTO_nHandle##e##Notify
#define VALTO_NOTIFY_CELL_ERROR(e) U_BLUETOOTH_VALTO_nHandleError
