// The task table, derived from the rows of lsvc/gen/tasks.def, and its hand-down.
#include "tasks/task_table.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"

const TASK_PARAM TaskParams[ntasks] = {
#define X(id, name, stack, prio, fn, kind) {stack, prio, fn},
#include "lsvc/gen/tasks.def"
#undef X
};

void TASK_TABLE_vInitServices(void)
{
    L_TASK_vSetTable(TaskParams);
    L_UTILS_vInitServices();
}
