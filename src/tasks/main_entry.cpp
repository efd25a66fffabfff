// The process entry of lorvat (the main thread, before any task): hands the system's Main down
// to the service layer, which parses the command line and starts it, and the control lines of
// the user interface and the task table down to the services. Not in the core library, so the
// test programs have their own entry.
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "tasks/main.h"
#include "tasks/task_table.h"
#include "ui/t_demo.h"
#include "ui/u_view.h"

int main(int argc, char** argv)
{
    U_VIEW_vRegisterControlLines();
    T_DEMO_vRegisterControlLines();
    L_TASK_vSetTable(TaskParams);
    L_UTILS_vRegisterMain(Main);
    return L_UTILS_nMain(argc, argv);
}
