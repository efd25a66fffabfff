#include "fishing/t_pellandorix.h"
#include "lsvc/l_utils.h"
#include <atomic>

static std::atomic<BOOLEAN> s_bPellandorixMenuUp{FALSE};

// The fishing-spot menu comes with its task; the request is logged.
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index)
{
    log_me("fishing: menu for lake %u", (unsigned)u32Index);
}

BOOLEAN T_PELLANDORIX_bMenuIsUp(void)
{
    return s_bPellandorixMenuUp.load();
}

void T_PELLANDORIX_vResetPellandorixMenuStatus(BOOLEAN bUp)
{
    s_bPellandorixMenuUp.store(bUp);
}
