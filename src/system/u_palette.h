// Palette switching of models with several palettes; this build has one.
#pragma once

void U_PALETTE_vChangePalette(int ePalette); // no effect
void U_PALETTE_vRegisterMenuItem(void);      // no effect
