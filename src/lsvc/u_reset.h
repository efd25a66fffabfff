#pragma once
#include "lsvc/l_types.h"

// Ends the process with status 10 (the arguments are ignored). Does not return.
[[noreturn]] void U_RESET_vReset(BOOLEAN bUpload, BOOLEAN bBootROM);
