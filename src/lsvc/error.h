// The fatal-error report: ERROR_error(__FILE__, __LINE__, text) then U_RESET_vReset(0, 0).
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/u_reset.h"

// Appends the two-line record to FATAL.LOG in the data directory and logs the error line.
void ERROR_error(const char* pFilename, U32 u32LineNumber, const char* pDescription);
// Run-time error hook: a record "rt_raise", then the reset.
[[noreturn]] void __rt_raise(void);

// The report followed by the reset, at the caller's file and line.
#define ERROR_FATAL(pDescription) (ERROR_error(__FILE__, __LINE__, (pDescription)), U_RESET_vReset(0, 0))
