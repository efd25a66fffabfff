// A temporary data directory and host root for unit tests that touch files. Call
// TempDirs_vSetUp() before the services are set up (a gtest Environment does it); it points
// LORVAT_CWD and LORVAT_ROOT into one fresh folder that is removed at exit.
#pragma once
#include <string>

void TempDirs_vSetUp(void);
// The data directory (LORVAT_CWD) and the host root.
const std::string& TempDirs_sData(void);
const std::string& TempDirs_sRoot(void);
// Removes every file in the data directory (not the directory).
void TempDirs_vClearData(void);
