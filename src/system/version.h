// The build's version record (for the self-test view and the service links) and the check,
// once per start, whether the software changed since the settings were saved.
#pragma once
#include "lsvc/l_types.h"

// Each field a text in the current UI text form (8-bit, or UTF-16 in the wide-text
// languages), zero-filled.
struct VERSION_INFO
{
    char version[40]; // "1.900"
    char date[40];    // build date, "Jan 21 2019"
    char speed[20];   // processor speed, "800Mhz"
    char rev[20];     // hardware revision CREV as "%d", "---" when missing
};

// The build's version number as the settings keep it: major x 1000 + minor.
constexpr U32 VERSION_MAJOR = 1;
constexpr U32 VERSION_MINOR = 900;
constexpr U32 VERSION_NUMBER = VERSION_MAJOR * 1000 + VERSION_MINOR;

// Fills the record anew and returns it; one static record: copy what you keep, never free.
VERSION_INFO* VERSION_pversion_infoGetCurrentVersion(void);
// Compares SFVR with the build's number (writing it when it differs, priority 2) and tells
// whether the stored navigation data predates grouped waypoint management (SAGS missing or
// not equal to SAGE). Returns the changed flag. Start-up task, once, before SAGS is rewritten.
BOOLEAN VERSION_bDetectVersionChange(void);
BOOLEAN VERSION_bIsVersionChanged(void);
BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void);
