#include "platform/h_recselect.h"
void H_RECSELECT_vConnectElementToReceiver(int, U32) {}
