// Beside the sonar-history stub task: which views show the 2D sonar history without a split.
#pragma once
#include "ui/u_view.h"

// TRUE for the views 21, 68, 31, 69, 29, 51, 73, 60 and 28; UNKNOWN_VIEW means the current
// view. No side effects; nothing in this build calls it.
BOOLEAN T_N_HISTORY_bIs2DiewWithoutSplit(LAYER_ID eView);
