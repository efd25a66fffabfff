// The version record and version-change detection.
#include "system/version.h"
#include <cstdio>
#include <cstring>
#include "graphics/u_wstring.h"
#include "system/h_database.h"

namespace
{
constexpr char VERSION_DATE[] = "Jan 21 2019";
constexpr int VERSION_CPU_MHZ = 800;

VERSION_INFO s_versionInfo;
BOOLEAN s_bVersionChanged = FALSE;
BOOLEAN s_bUpgradingToGroupedWaypointManagement = FALSE;

// Writes an ASCII text into a field in the current UI text form, cut to the field.
template <size_t N> void s_vSetField(char (&acField)[N], const char* pcAscii)
{
    std::memset(acField, 0, N);
    // Passing N - 2, 18 for the 20-byte rev, holds back two zeroed bytes, the size of a UTF-16
    // terminator.
    U_WSTRING_vAscii2Unicode(acField, pcAscii, N - 2, FALSE);
}

BOOLEAN s_bFetchValid(FOURCHARID id, U32* pu32)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(id, pu32, &bValid, nullptr) && bValid;
}
} // namespace

VERSION_INFO* VERSION_pversion_infoGetCurrentVersion(void)
{
    char acText[40];
    // The minor number is padded to three digits to match VERSION_NUMBER: 1 and 5 would read
    // "1.005" for 1005.
    std::snprintf(acText, sizeof acText, "%1d.%03d", static_cast<int>(VERSION_MAJOR),
                  static_cast<int>(VERSION_MINOR));
    s_vSetField(s_versionInfo.version, acText);
    s_vSetField(s_versionInfo.date, VERSION_DATE);
    std::snprintf(acText, sizeof acText, "%dMhz", VERSION_CPU_MHZ);
    s_vSetField(s_versionInfo.speed, acText);
    U32 u32Rev = 0;
    // Only presence counts here: no validity is asked for, unlike in s_bFetchValid.
    if (H_DATABASE_bFetchU32(FCID("CREV"), &u32Rev, nullptr, nullptr))
        std::snprintf(acText, sizeof acText, "%d", static_cast<int>(u32Rev));
    else
        std::strcpy(acText, "---");
    s_vSetField(s_versionInfo.rev, acText);
    return &s_versionInfo;
}

BOOLEAN VERSION_bDetectVersionChange(void)
{
    U32 u32Stored = 0, u32Age = 0, u32AgeCopy = 0;
    BOOLEAN bHaveVersion = s_bFetchValid(FCID("SFVR"), &u32Stored);
    // A missing or invalid SFVR counts as a change, so a first start with empty settings reports
    // TRUE.
    s_bVersionChanged = bHaveVersion && u32Stored == VERSION_NUMBER ? FALSE : TRUE;
    // FALSE needs a valid SFVR, SAGS and SAGE with the last two equal. The value of SFVR plays no
    // part: an older version with equal ages is no upgrade.
    s_bUpgradingToGroupedWaypointManagement = bHaveVersion && s_bFetchValid(FCID("SAGS"), &u32AgeCopy) &&
                                                      s_bFetchValid(FCID("SAGE"), &u32Age) &&
                                                      u32Age == u32AgeCopy
                                                  ? FALSE
                                                  : TRUE;
    // Written after the comparison, so the flag stays TRUE for this run and the next start finds
    // 1900 stored. A second call in the same run would compare against the new number and clear
    // the flag.
    if (s_bVersionChanged) (void)H_DATABASE_bUpdateValueU32(FCID("SFVR"), VERSION_NUMBER, P_NORMAL);
    return s_bVersionChanged;
}

BOOLEAN VERSION_bIsVersionChanged(void)
{
    // Reads FALSE until VERSION_bDetectVersionChange has run.
    return s_bVersionChanged;
}

BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void)
{
    return s_bUpgradingToGroupedWaypointManagement;
}
