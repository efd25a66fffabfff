// Track identities of a networked chart service: empty in this build.
#include "system/u_unauvo_common.h"

void U_UNAUVO_COMMON_vGenerateVtrailUID(void*) {}
