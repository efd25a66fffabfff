// The message-box task's queueing calls used by the navigation task.
#pragma once
#include "lsvc/l_types.h"

void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char* pStatement, void (*pNo)(void), void (*pYes)(void),
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vRemoveAllMatching(const char* pStatement);
