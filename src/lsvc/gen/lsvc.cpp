// The task, queue and other service tables with their name tables, derived from the .def rows;
// constant, read on any thread by the services and the logs.
#include "lsvc/gen/lsvc.h"

const QUEUE_PARAM QueueParams[nqueues] = {
#define X(id, name, width, depth) {width, depth},
#include "lsvc/gen/queues.def"
#undef X
};

const char* const str_tasks[ntasks + 2] = {"",
#define X(id, name, stack, prio, fn, kind) #name,
#include "lsvc/gen/tasks.def"
#undef X
                                           "MAINTHREAD"};

#define STUB true
#define STUB_TERMINATED true
#define STUB_CHIRP true
#define STUB_LWP true
#define REAL false
const bool task_is_stub[ntasks + 1] = {
    false,
#define X(id, name, stack, prio, fn, kind) kind,
#include "lsvc/gen/tasks.def"
#undef X
};
#undef STUB
#undef STUB_TERMINATED
#undef STUB_CHIRP
#undef STUB_LWP
#undef REAL

#define X(id, name) #name,
const char* const str_semaphores[nsemas + 1] = {
    "",
#include "lsvc/gen/semaphores.def"
};
const char* const str_mailboxes[nmboxes + 1] = {
    "",
#include "lsvc/gen/mailboxes.def"
};
const char* const str_mutexes[nres + 1] = {
    "",
#include "lsvc/gen/mutexes.def"
};
#undef X

const char* const str_queues[nqueues + 1] = {
    "",
#define X(id, name, width, depth) #name,
#include "lsvc/gen/queues.def"
#undef X
};
