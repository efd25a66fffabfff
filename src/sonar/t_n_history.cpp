// Which views show the 2D sonar history without a split, asked on the caller's thread;
// nothing in this build asks yet.
#include "sonar/t_n_history.h"

BOOLEAN T_N_HISTORY_bIs2DiewWithoutSplit(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    switch (eView)
    {
    case SONAR_VIEW_PRIORITY:
    case SONAR_ICE_VIEW_PRIORITY:
    case SONAR_ZOOM_VIEW_PRIORITY:
    case SONAR_ZOOM_ICE_VIEW_PRIORITY:
    case SONAR_2D_PLUS_SI_VIEW_PRIORITY:
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_2D_ICE_VIEW_PRIORITY:
    case SONAR_3D_PLUS_2D_VIEW_PRIORITY:
    case SONAR_SIDESCAN_PLUS_2D_PRIORITY:
        return TRUE;
    default:
        return FALSE;
    }
}
