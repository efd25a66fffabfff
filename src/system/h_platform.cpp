#include "system/h_platform.h"

// The devices' set-up (palettes, card watcher, chart caches, fonts) joins here as each
// device is built; nothing of it is needed before the tasks start yet.
void H_PLATFORM_vSetup(void) {}
