// Integer sine and cosine times 64, indexed by the angle in 1/512 of a full turn.
#pragma once
#include <cstdint>

extern int32_t sinTable[512];
extern int32_t cosTable[512];

// Builds both tables once per process; later calls do nothing.
void InitCosSinTables(void);
