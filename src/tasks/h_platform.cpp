// The platform set-up (the card watcher and the image toolkit), run once by Main on the main
// thread before the tasks start.
#include "tasks/h_platform.h"
#include "chart3d/t_chart_3d.h"
#include "platform/dd_sd.h"

// Run once by Main before the tasks start. The icon palette, the chart image cache, the
// chart kit's palette, fonts and patterns and the image toolkit join here with the
// graphics and chart code that owns them.
void H_PLATFORM_vSetup(void)
{
    DD_SD_vInit();
    T_CHART_3D_vInitImageToolkit();
}
