// The command names for logs, derived from commands.def; read on any thread.
#include "lsvc/message.h"

const char* const str_commands[CMD_ID_COUNT] = {
#define X(id, name) #name,
#include "lsvc/gen/commands.def"
#undef X
};
