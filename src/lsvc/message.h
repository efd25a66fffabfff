// Commands and the header every inter-task message begins with.
#pragma once
#include "lsvc/l_types.h"

enum CMD_ID
{
#define X(id, name) name = id,
#include "lsvc/gen/commands.def"
#undef X
    CMD_ID_COUNT
};
static_assert(CMD_ID_COUNT == 148, "command table");

extern const char* const str_commands[CMD_ID_COUNT];

// Link header at the start of every message. The service sets MsgNext and task.
struct MsgHeader
{
    MsgHeader* MsgNext;   // next message in the box
    SEMA sema;            // acknowledgement semaphore of a synchronous send, 0 for none
    PRIORITY MsgPriority; // 1 most urgent to 5
    TASK task;            // sender
};
typedef MsgHeader MSGHEADER;
typedef MsgHeader RTXCMSG;

struct GENERIC_MESSAGE
{
    RTXCMSG msghdr;
    CMD_ID Cmd;
};

enum MESSAGE_PRIORITY
{
    EXTREMELY_HIGH_PRIORITY = 1,
    HIGH_PRIORITY = 2,
    NORMAL_PRIORITY = 3,
    DATABASE_PRIORITY = 3,
    SHUTDOWN_PRIORITY = 3,
    LOW_PRIORITY = 4,
    EXTREMELY_LOW_PRIORITY = 5
};
