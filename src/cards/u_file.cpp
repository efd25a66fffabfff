// File-name and device-name helpers on the system's own paths; any thread. Used by the card
// task, the chart and 3D chart tasks, the navigation-data stream and the review view.
#include "cards/u_file.h"
#include "platform/dd_path.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include "lsvc/h_memory.h"
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

static constexpr char DATA_DIR[] = "/usr/lorvat";

// A new block holding the formatted text, or null when it does not fit.
static char* prvBlock(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static char* prvBlock(const char* fmt, ...)
{
    char* p = static_cast<char*>(H_MEMORY_pvMalloc(U_FILE_NAME_BLOCK));
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(p, U_FILE_NAME_BLOCK, fmt, ap);
    va_end(ap);
    if (n < 0 || n >= U_FILE_NAME_BLOCK)
    {
        H_MEMORY_vFree(p);
        return nullptr;
    }
    return p;
}

char* U_FILE_psCreateDeviceName(const char* psDevice, int numUnit)
{
    if (!psDevice) return nullptr;
    const char unit = (char)('0' + numUnit);
    if (strcmp(psDevice, "mmc") == 0) return prvBlock("/mnt/mmc%c/", unit);
    if (strcmp(psDevice, "mvn") == 0)
        return numUnit == 0 ? prvBlock("%s/", DATA_DIR) : prvBlock("%s/data%c/", DATA_DIR, unit);
    return prvBlock("%s/%s%c/", DATA_DIR, psDevice, unit);
}

char* U_FILE_psComposeFileName(const char* psDevice, const char* psFileName)
{
    if (!psDevice || !psFileName) return nullptr;
    return prvBlock("%s%s", psDevice, psFileName);
}

BOOLEAN U_FILE_bCheckExtension(const char* pcFileName, const char* pcExtension)
{
    if (!pcFileName || !pcExtension) return FALSE;
    const size_t n = strlen(pcFileName), e = strlen(pcExtension);
    if (e == 0 || n <= e || pcFileName[n - e - 1] != '.') return FALSE;
    return strcasecmp(pcFileName + n - e, pcExtension) == 0;
}

BOOLEAN U_FILE_bAddExtension(char* pcFileName, size_t size, const char* pcExtension)
{
    if (!pcFileName || !pcExtension) return FALSE;
    const size_t n = strnlen(pcFileName, size), e = strlen(pcExtension);
    if (n + 1 + e + 1 > size) return FALSE;
    pcFileName[n] = '.';
    memcpy(pcFileName + n + 1, pcExtension, e + 1);
    return TRUE;
}

BOOLEAN U_FILE_bIsolateFileName(const char* pcFullName, char* pShortName, size_t size)
{
    if (!pShortName || size == 0) return FALSE;
    pShortName[0] = 0;
    if (!pcFullName) return FALSE;
    const char* slash = strrchr(pcFullName, '/');
    const char* name = slash ? slash + 1 : pcFullName;
    const size_t n = strlen(name);
    if (n + 1 > size) return FALSE;
    memcpy(pShortName, name, n + 1);
    return TRUE;
}

void U_FILE_vMarkDeviceName(char* pFileName)
{
    if (!pFileName || pFileName[0] != '/') return;
    if (strncmp(pFileName + 1, "mnt", 3) != 0)
    {
        pFileName[1] = 0;
        return;
    }
    for (char* p = pFileName; *p; ++p)
        if (isdigit((unsigned char)*p))
        {
            p[1] = 0;
            return;
        }
}

std::string U_FILE_sHostPath(const char* pcSystemPath)
{
    if (!pcSystemPath) return std::string();
    // Card and data-directory paths are matched as the cards' file system does (case-blind);
    // any other absolute path goes under the host root.
    const std::string resolved = DD_PATH_sResolve(pcSystemPath);
    return resolved != pcSystemPath ? resolved : DD_ROOT_Path(pcSystemPath);
}
