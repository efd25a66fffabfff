#include "system/u_unauvo_common.h"

void U_UNAUVO_COMMON_vGenerateVtrailUID(void*) {}
