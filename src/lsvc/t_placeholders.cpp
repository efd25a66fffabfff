// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_task.h"

#define PLACEHOLDER(fn)                                                                                      \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }

PLACEHOLDER(T_UART_vMain)
PLACEHOLDER(T_DISPLAY_vMain)
PLACEHOLDER(T_VIEW_vMain)
PLACEHOLDER(T_VIEWKEY_vMain)
PLACEHOLDER(T_ADC_vMain)
PLACEHOLDER(T_KEYBOARD_vMain)
PLACEHOLDER(T_SPEED_vMain)
PLACEHOLDER(T_INFO_vMain)
PLACEHOLDER(T_CHART_vMain)
PLACEHOLDER(T_NVRAM_vMain)
PLACEHOLDER(T_MENU_vMain)
PLACEHOLDER(T_NAV_vMain)
PLACEHOLDER(T_STARTUP_vMain)
PLACEHOLDER(T_TONE_vMain)
PLACEHOLDER(T_NMEA_vMain)
PLACEHOLDER(T_ALARM_vMain)
PLACEHOLDER(T_PCC_vMain)
PLACEHOLDER(T_ACC_vMain)
PLACEHOLDER(T_TEMP_vMain)
PLACEHOLDER(T_BATTERY_vMain)
PLACEHOLDER(T_INLINETEST_vMain)
PLACEHOLDER(T_MMC_vMain)
PLACEHOLDER(T_CHART_INFO_vMain)
PLACEHOLDER(T_CHART_3D_vMain)
PLACEHOLDER(T_HTML_vMain)
PLACEHOLDER(T_BTREMOTE_vMain)
PLACEHOLDER(T_MESSAGEBOX_vMain)
PLACEHOLDER(T_PELLANDORIX_vMain)
PLACEHOLDER(T_CHART_SELECT_vMain)
