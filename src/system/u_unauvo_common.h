#pragma once

// Track identities of a networked chart service; no effect in this build.
void U_UNAUVO_COMMON_vGenerateVtrailUID(void* pTrack);
