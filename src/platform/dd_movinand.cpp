// Opens the internal flash store's raw content, on the card task's thread for the service
// card's compare, copy and image (u_movinand).
#include "platform/dd_movinand.h"
#include "lsvc/dd_root.h"
#include <cstring>

FILE* DD_MOVINAND_pOpenRaw(const char* pcMode)
{
    if (!pcMode) return nullptr;
    const std::string path = DD_ROOT_Path("/dev/mmcblk1");
    FILE* f = fopen(path.c_str(), pcMode);
    if (!f && DD_ROOT_bHost() && strcmp(pcMode, "r+b") == 0) f = fopen(path.c_str(), "w+b");
    return f;
}
