// Sonar receiver select: no receiver switch on this platform.
#pragma once
#include "lsvc/l_types.h"
void H_RECSELECT_vConnectElementToReceiver(int Beam, U32 u32Frequency);
