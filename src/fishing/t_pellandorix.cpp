#include "fishing/sfs.h"
#include "lsvc/l_utils.h"

// The fishing-spot menu comes with its task; the request is logged.
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index)
{
    log_me("fishing: menu for lake %u", (unsigned)u32Index);
}
