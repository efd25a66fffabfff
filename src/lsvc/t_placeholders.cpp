// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "lsvc/l_task.h"
#include "ui/u_view.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <cstdio>
#include <string>
#include <vector>

#define PLACEHOLDER(fn)                                                                                      \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }

#include "nav/t_nav.h"

