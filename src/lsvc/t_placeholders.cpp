// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "lsvc/l_task.h"
#include "ui/u_view.h"

#define PLACEHOLDER(fn)                                                                                      \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }

PLACEHOLDER(T_INFO_vMain)
PLACEHOLDER(T_CHART_vMain)
PLACEHOLDER(T_NAV_vMain)
PLACEHOLDER(T_ALARM_vMain)
PLACEHOLDER(T_PCC_vMain)
PLACEHOLDER(T_INLINETEST_vMain)
PLACEHOLDER(T_MMC_vMain)
PLACEHOLDER(T_CHART_INFO_vMain)
PLACEHOLDER(T_CHART_3D_vMain)
PLACEHOLDER(T_HTML_vMain)
PLACEHOLDER(T_PELLANDORIX_vMain)
PLACEHOLDER(T_CHART_SELECT_vMain)

// stand-in until i13 lands: U_MENU_vDrawControlAction
void U_MENU_vDrawControlAction(BITMAP* pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                               U32 u32subMenuHeight)
{
    (void)u32value;
    (void)u32subMenuHeight;
    const POINT at = {anchor.x + (S32)u32menuWidth - 30 - 2, anchor.y};
    G_IMAGE32_vPutOld(pBitmap, &JQ_Tavix_Action_Arrow, &at);
}

// stand-in until i21 lands: T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)pBitmap;
    (void)psWindowSpec;
}
