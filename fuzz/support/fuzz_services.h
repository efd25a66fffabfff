// Service set-up for fuzz targets whose parsers take partition blocks, mailboxes or locks:
// call FuzzServicesOnce() from LLVMFuzzerInitialize.
#pragma once
#include "tasks/task_table.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include <mutex>

inline void FuzzServicesOnce(void)
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { TASK_TABLE_vInitServices(); });
}

// No task runs in a target to take the notices and requests its code mails: dropped after each
// input, or the message partitions run dry after some thousands of inputs.
inline void FuzzDropAllMail(void)
{
    for (int box = 1; box <= nmboxes; ++box)
        while (GENERIC_MESSAGE* m = L_MBOX_Receive((MBOX)box))
            H_MEMORY_vDumpMail(m);
}
