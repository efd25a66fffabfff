// 3D chart task: so far the image toolkit's set-up and shutdown with the memory it owns
// (the 3 MB load buffer and three decoded-tile caches).
#pragma once

// Sets up the image toolkit under RES_IIT; called once by the platform set-up.
void T_CHART_3D_vInitImageToolkit(void);
// Shuts the toolkit down under RES_IIT.
void T_CHART_3D_vShutdownImageToolkit(void);
