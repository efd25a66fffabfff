#include "ui/t_menu.h"
#include "ui/u_menu_draw.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_taskmbox.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "nav/t_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include "system/error.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

// navigation core calls
extern void T_NAV_vClearGoToMenu(void);
extern void T_NAV_vGoToWaypointInMenu(void);
extern BOOLEAN T_NAV_bGPSDetected(void);
constexpr FOURCHARID TMNU = FCID("TMNU"), CMNU = FCID("CMNU"), CUSR = FCID("CUSR"), SUSR = FCID("SUSR"),
                     CCST = FCID("CCST"), CVEW = FCID("CVEW"), CVAS = FCID("CVAS"), SLNG = FCID("SLNG"),
                     SDBO = FCID("SDBO"), IPCS = FCID("IPCS"), SLNS = FCID("SLNS"), SDBV = FCID("SDBV"),
                     SRDF = FCID("SRDF"), SSRD = FCID("SSRD"), TNAV = FCID("TNAV");
constexpr U32 P_MENU = 2;
constexpr U32 KEYS_MENU = 0xFB8A, KEYS_QUICK = 0xFFEE, KEYS_CLOSE = 0xFB92, KEYS_SINGLE_CLOSE = 0xFB9A;
constexpr TICKS EXIT_HOLD_MS = 400;
constexpr U64 LEFT_RIGHT_QUIET_MS = 500;
constexpr U32 DATA_BOXES_ON = 2;

struct MSG_HEADER_ONLY
{
    GENERIC_MESSAGE Header;
};

MENU_TASK_STATE& S = s_state;
constexpr S32 ROW_H = 54, STRIP_Y = 440, TAB_W = 54, MORE_H = 24, SCREEN_W = 800;
constexpr FOURCHARID IRT0 = FCID("IRT0"), IRT4 = FCID("IRT4"), CLRT = FCID("CLRT"), CLWC = FCID("CLWC"),
                     ICWP = FCID("ICWP"), CCRT = FCID("CCRT"), ICIT = FCID("ICIT"), CPSM = FCID("CPSM"),
                     SBT1 = FCID("SBT1"), SBT2 = FCID("SBT2"), IBTV = FCID("IBTV");
struct ROW_TEXT
{
    char buf[80];
    const char* s;
};
