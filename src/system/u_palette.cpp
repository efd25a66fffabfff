// Palette switching of models with several palettes: empty in this build, called by the
// display task.
#include "system/u_palette.h"

void U_PALETTE_vChangePalette(int) {}
void U_PALETTE_vRegisterMenuItem(void) {}
