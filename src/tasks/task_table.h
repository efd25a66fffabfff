// The task table: each task's stack, priority and body, one row per id of lsvc/gen/tasks.def.
// The bodies live above the service layer, so the program hands the table down before the
// services start.
#pragma once
#include "lsvc/gen/lsvc.h"

// Every task body named by the table.
#define X(id, name, stack, prio, fn, kind) void fn(void);
#include "lsvc/gen/tasks.def"
#undef X

extern const TASK_PARAM TaskParams[ntasks];

// Hands the table down, then starts the services: what a program that starts tasks calls in
// place of L_UTILS_vInitServices (the process entry hands it down before L_UTILS_nMain).
void TASK_TABLE_vInitServices(void);
