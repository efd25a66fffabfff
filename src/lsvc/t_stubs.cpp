// Bodies of the tasks that exist in the table but have no work in this build: each ends
// its own task at once.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <sys/syscall.h>
#include <unistd.h>

// The macros from here on turn the rows of the task table into function bodies, chosen by the kind
// column. A row of kind REAL expands to nothing, because its function is defined elsewhere; a body
// here as well would define it twice.
#define REAL_BODY(fn)
#define STUB_BODY(fn)                                                                                        \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }
// Logs the kernel's thread id before ending, which lets the task be matched with the system's own
// thread listings. __func__ gives the name of the generated function.
#define STUB_LWP_BODY(fn)                                                                                    \
    void fn(void)                                                                                            \
    {                                                                                                        \
        log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));                         \
        L_TASK_Terminate(0);                                                                                 \
    }
// Like the plain stub, but leaves a line in the log first; the log call has to come before
// L_TASK_Terminate, which ends the task.
#define STUB_TERMINATED_BODY(fn)                                                                             \
    void fn(void)                                                                                            \
    {                                                                                                        \
        log_me("[%d] %s TERMINATED ----------------\n", __LINE__, __func__);                                 \
        L_TASK_Terminate(0);                                                                                 \
    }
#define STUB_CHIRP_BODY(fn)                                                                                  \
    void fn(void)                                                                                            \
    {                                                                                                        \
        log_me("[%d] %s !!!!!!!!!!!!!!!!! TERMINATING CHIRP RADAR TASK  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",    \
               __LINE__, __func__);                                                                          \
        L_TASK_Terminate(0);                                                                                 \
    }

// Pastes the kind onto _BODY: a row with kind STUB_LWP and function fn becomes STUB_LWP_BODY(fn).
// The other columns are dropped here. A new kind in the table needs a macro of that name above, or
// the build fails.
#define X(id, name, stack, prio, fn, kind) kind##_BODY(fn)
#include "lsvc/gen/tasks.def"
#undef X
