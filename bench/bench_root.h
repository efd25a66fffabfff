// A host root for a benchmark program: a fresh temporary folder laid out by
// scripts/simroot.sh, named by LORVAT_ROOT and LORVAT_CWD (its data directory) for the rest of
// the run. Aborts when it cannot be made.
#pragma once
#include "lsvc/dd_root.h"
#include <cstdlib>
#include <string>

inline std::string BenchRoot_sLayOut(void)
{
    char dir[] = "/dev/shm/lorvat-bench-XXXXXX";
    if (!mkdtemp(dir)) abort();
    const std::string script = std::string(LORVAT_DATA_DIR) + "/../scripts/simroot.sh";
    if (system(("bash " + script + " " + dir + " >/dev/null").c_str()) != 0) abort();
    setenv("LORVAT_ROOT", dir, 1);
    setenv("LORVAT_CWD", (std::string(dir) + "/usr/lorvat").c_str(), 1);
    DD_ROOT_vReload();
    return dir;
}
