// A host root and data directory of the fuzz process's own, so that a target never opens the
// machine's devices or files: call FuzzRootOnce() first in LLVMFuzzerInitialize. It lies in
// memory (/dev/shm) where the machine has it, as targets write their files for every input;
// TMPDIR, when set, chooses the place. It is removed when the process exits.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline const std::string& FuzzRootOnce(void)
{
    static std::string s_root;
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       const char* tmp = getenv("TMPDIR");
                       struct stat st;
                       const char* base = tmp && *tmp                                         ? tmp
                                          : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                                                                                              : "/tmp";
                       s_root = std::string(base) + "/lorvat-fuzz-" + std::to_string(getpid());
                       (void)mkdir(s_root.c_str(), 0755);
                       (void)mkdir((s_root + "/usr").c_str(), 0755);
                       (void)mkdir((s_root + "/usr/lorvat").c_str(), 0755);
                       std::atexit([] { std::filesystem::remove_all(s_root); });
                       setenv("LORVAT_ROOT", s_root.c_str(), 1);
                       setenv("LORVAT_CWD", (s_root + "/usr/lorvat").c_str(), 1);
                   });
    return s_root;
}
