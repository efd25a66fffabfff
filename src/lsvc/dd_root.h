// The one place where device, sysfs, mount and scratch paths are built. LORVAT_ROOT
// (empty on the board) is put in front of every absolute path the drivers use.
#pragma once
#include <string>

// "/dev/fb0" -> "$LORVAT_ROOT/dev/fb0". Relative paths are returned unchanged.
std::string DD_ROOT_Path(const char* pcAbsolute);
// True when running under a host root (LORVAT_ROOT set and not empty).
bool DD_ROOT_bHost(void);
// Re-reads LORVAT_ROOT (tests that lay out a root after start).
void DD_ROOT_vReload(void);
