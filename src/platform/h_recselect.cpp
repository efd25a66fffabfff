// The sonar receiver select stub; nothing in this build calls it.
#include "platform/h_recselect.h"
void H_RECSELECT_vConnectElementToReceiver(int, U32) {}
