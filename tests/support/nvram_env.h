// For test programs that run a task needing the NVRAM task: the unit runs normally (CCST 3)
// as model 575, and the real NVRAM task is started on the program's host root. Call once the
// services and the store are set up (a gtest Environment does it).
#pragma once

void NvramEnv_vStart(void);
