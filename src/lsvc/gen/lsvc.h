// Service ids, counts and name tables. The rows live once in the .def files beside this
// header; enums, names and counts are derived from them.
#pragma once
#include "lsvc/l_types.h"

enum
{
#define X(id, name, stack, prio, fn, kind) name = id,
#include "lsvc/gen/tasks.def"
#undef X
    MAINTHREAD = 72
};
enum
{
#define X(id, name) name = id,
#include "lsvc/gen/semaphores.def"
#undef X
};
enum
{
#define X(id, name) name = id,
#include "lsvc/gen/mailboxes.def"
#undef X
};
enum
{
#define X(id, name) name = id,
#include "lsvc/gen/mutexes.def"
#undef X
};
enum
{
#define X(id, name, width, depth) name = id,
#include "lsvc/gen/queues.def"
#undef X
};

constexpr int ntasks = 71;
constexpr int nsemas = 318;
constexpr int nmboxes = 81;
constexpr int nres = 117;
constexpr int nqueues = 13;
constexpr int ntmrs = 75;
constexpr int nmaps = 0;
constexpr int dnmaps = 8;

static_assert(VALTONETWORKTASK == ntasks, "task table");
static_assert(SEMA_STARTUP_LAYER_ACK == nsemas, "semaphore table");
static_assert(M_VALTO_NETWORKING == nmboxes, "mailbox table");
static_assert(RES_DEVICE_LIST == nres, "mutex table");
static_assert(Q_JSON_MSG == nqueues, "queue table");

typedef void (*TASK_ENTRY)(void);

struct TASK_PARAM
{
    U16 TParamStackSize;            // bytes the task asks for
    U16 TParamPriority;             // 1 most urgent, 100 and above least
    TASK_ENTRY TParamStartFunction; // the task's body
};

struct QUEUE_PARAM
{
    U32 QParamWidth; // bytes per element
    U32 QParamDepth; // elements
};

extern const QUEUE_PARAM QueueParams[nqueues];
extern const char* const str_tasks[ntasks + 2];
extern const char* const str_semaphores[nsemas + 1];
extern const char* const str_mailboxes[nmboxes + 1];
extern const char* const str_mutexes[nres + 1];
extern const char* const str_queues[nqueues + 1];
extern const bool task_is_stub[ntasks + 1];
