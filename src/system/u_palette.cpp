#include "system/u_palette.h"

void U_PALETTE_vChangePalette(int) {}
void U_PALETTE_vRegisterMenuItem(void) {}
