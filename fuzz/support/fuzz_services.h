// Service set-up for fuzz targets whose parsers take partition blocks, mailboxes or locks:
// call FuzzServicesOnce() from LLVMFuzzerInitialize.
#pragma once
#include "lsvc/l_utils.h"
#include <mutex>

inline void FuzzServicesOnce(void)
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { L_UTILS_vInitServices(); });
}
